/* Stand-in for one of the product's programs on the server (the report
 * designer, the query designer, the chart server and the others).
 *
 * It opens no window. When the environment variable RAVELIN_STANDIN_LOG
 * names a file, it appends one line to it: its own file name and the
 * command line it was started with, so that tests can see which program a
 * shortcut or a document type started and with what arguments. Exit code 0.
 */
#include <windows.h>

static void AppendStartLine(void) {
    char logPath[MAX_PATH];
    DWORD got = GetEnvironmentVariableA("RAVELIN_STANDIN_LOG", logPath, sizeof logPath);
    if (got == 0 || got >= sizeof logPath) return;

    HANDLE log = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (log == INVALID_HANDLE_VALUE) return;

    const char* parts[] = {STANDIN_FILE, "|", GetCommandLineA(), "\r\n"};
    for (unsigned i = 0; i < sizeof parts / sizeof parts[0]; ++i) {
        DWORD written = 0;
        WriteFile(log, parts[i], (DWORD)lstrlenA(parts[i]), &written, NULL);
    }
    CloseHandle(log);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    AppendStartLine();
    return 0;
}
