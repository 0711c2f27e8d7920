// Numbered messages of the string table, the setup log and setup-error boxes.
//
// Message texts are wsprintfA formats; "%1s", "%2s", "%3s" are string
// conversions with a minimum width, taken in argument order.
#pragma once

#include <windows.h>

// The instance whose string table holds the messages (the program itself).
void SetMessageInstance(HINSTANCE instance);

// out becomes the formatted message ("" when the number has no text).
// Never writes past size; a text that does not fit is cut.
void FormatSetupMessage(LPSTR out, int size, UINT number, LPCSTR a1 = "", LPCSTR a2 = "", LPCSTR a3 = "");
// The formatted message in a shared 512-character buffer, valid until the next call.
LPCSTR SetupMessage(UINT number, LPCSTR a1 = "", LPCSTR a2 = "", LPCSTR a3 = "");
// Writes the formatted message as one log line (straight to the engine).
void LogSetupMessage(UINT number, LPCSTR a1 = "", LPCSTR a2 = "", LPCSTR a3 = "");
// "Error:  " and the text to the log, then a box captioned "Setup Error".
int ShowSetupError(UINT number, LPCSTR a1 = "", LPCSTR a2 = "", LPCSTR a3 = "");
// As ShowSetupError, and the box says more below the message, after a blank
// line: the detail (what was missing, say). The log line is the message alone.
int ShowSetupErrorWithDetail(UINT number, LPCSTR a1, LPCSTR detail);
int AskSetupError(UINT number, LPCSTR a1 = "", LPCSTR a2 = "", LPCSTR a3 = "");

extern "C" int WINAPI LogShowError(UINT number, LPCSTR a1, LPCSTR a2);

void OpenSetupLog(LPCSTR path, int mode);
void CloseSetupLog();
// Writes one line while the log is open; returns 0 while it is closed.
int WriteSetupLog(LPCSTR text);
bool SetupLogOpen();
// An empty line, as before every phase and dialog.
void WriteSetupLogBlank();

// The first line of a run's log: the date and time, the program's version
// and the whole command line as the program was given it.
void LogRunStart();
// The last line of a run's log: the date and time, the run's outcome
// (Success, Cancel or Error) and the exit code it ends with.
void LogRunEnd();
