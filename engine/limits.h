// The fixed text buffers of the program, by what they hold. Each size counts
// the terminator, so a buffer of kTextBufferSize holds 255 characters. A
// buffer declared with one of these honours that limit; the bounded helpers
// (CopyBounded, FormatBounded, ...) never write past it.
#pragma once

#include <windows.h>

enum : int {
    // Settings texts, the setup mode, and the Windows and start-up
    // directories as the system reports them: 254 characters.
    kShortTextBufferSize = 255,
    // Symbol values, message formats, captions, dialog events and the
    // other one-line texts of the program: 255 characters.
    kTextBufferSize = 256,
    // A path the program builds: 259 characters (the system's limit).
    kPathBufferSize = MAX_PATH,
    // A path as a symbol, the INF or the environment gives it: 260
    // characters.
    kLongPathBufferSize = MAX_PATH + 1,
    // A composed message, a log line or a box text: 511 characters.
    kMessageBufferSize = 512,
    // A file in a directory the program reads into MAX_PATH characters (the
    // Windows, system or setup directory): the directory, then the file's
    // short name.
    kDirectoryFileBufferSize = MAX_PATH + 16,
};
