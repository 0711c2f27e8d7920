// The Windows entry point of setup.exe.
#include <windows.h>

#include "driver/sequence.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    return SetupMain(instance, commandLine);
}
