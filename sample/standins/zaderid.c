/* ZADERID.EXE: the server's uninstall starter. The uninstall entry runs it as
 *
 *     <network directory>\ZADERID.EXE <install record path>
 *
 * It takes the rest of its command line (blanks included, surrounding quotes
 * removed) as the record path and runs the setup program of the server's
 * setup directory, <its own directory>\STNSETUP\setup.exe, as
 *
 *     "<...>\STNSETUP\setup.exe" /U "<record path>" [switches]
 *
 * Switches may follow the record path (the uninstall entry's quiet command
 * adds /SILENT): the record ends at the first blank followed by a '/' outside
 * quotes, which no Windows path holds (a name never ends with a blank and
 * never holds a '/'); the rest goes to the setup program as it stands.
 * waits for it and ends with its exit code. Without a record path, or when
 * the setup program cannot be started, it starts nothing and ends with 1.
 */
#include <windows.h>

#define COMMAND_MOST 1024

/* The command line after the program's own name, leading blanks skipped. */
static const char* Arguments(const char* line) {
    if (*line == '"') {
        ++line;
        while (*line && *line != '"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != ' ' && *line != '\t') ++line;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

/* Appends text to out (of size COMMAND_MOST); FALSE when it does not fit. */
static BOOL Append(char* out, const char* text, int length) {
    int used = lstrlenA(out);
    if (length < 0) length = lstrlenA(text);
    if (used + length >= COMMAND_MOST) return FALSE;
    CopyMemory(out + used, text, (SIZE_T)length);
    out[used + length] = '\0';
    return TRUE;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;

    /* The record path: the rest of the line up to the switches, without
     * trailing blanks and without one pair of surrounding quotes. */
    const char* record = Arguments(GetCommandLineA());
    const char* switches = "";
    int length = 0;
    BOOL quoted = FALSE;
    while (record[length]) {
        if (record[length] == '"') quoted = !quoted;
        if (!quoted && (record[length] == ' ' || record[length] == '\t') && record[length + 1] == '/') {
            switches = record + length + 1;
            break;
        }
        ++length;
    }
    while (length > 0 && (record[length - 1] == ' ' || record[length - 1] == '\t')) --length;
    if (length >= 2 && record[0] == '"' && record[length - 1] == '"') {
        ++record;
        length -= 2;
    }
    if (length <= 0) return 1;

    /* The setup program: this program's directory + "STNSETUP\setup.exe". */
    char setup[MAX_PATH];
    DWORD got = GetModuleFileNameA(NULL, setup, sizeof setup);
    if (got == 0 || got >= sizeof setup) return 1;
    char* lastSlash = NULL;
    for (char* p = setup; *p; p = CharNextA(p)) {
        if (*p == '\\') lastSlash = p;
    }
    if (!lastSlash) return 1;
    lastSlash[1] = '\0';
    if (lstrlenA(setup) + lstrlenA("STNSETUP\\setup.exe") >= (int)sizeof setup) return 1;
    lstrcatA(setup, "STNSETUP\\setup.exe");

    char command[COMMAND_MOST] = "";
    if (!Append(command, "\"", -1) || !Append(command, setup, -1) || !Append(command, "\" /U \"", -1) ||
        !Append(command, record, length) || !Append(command, "\"", -1) ||
        (*switches && (!Append(command, " ", -1) || !Append(command, switches, -1)))) {
        return 1;
    }

    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    if (!CreateProcessA(setup, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) return 1;
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    return (int)exitCode;
}
