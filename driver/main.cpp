// The Windows entry point of setup.exe.
#include <windows.h>

#include "driver/sequence.h"
#include "engine/error_handler.h"

// Nothing may leave the program's entry: an exception (memory exhausted by an
// input far beyond any real one) ends the run as a reported error.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    return CatchAtEntry("WinMain", [&] { return SetupMain(instance, commandLine); });
}
