// Unattended answers: with /ANSWERS=<file> message boxes and dialogs are
// answered from a human-readable INI file, and with /TRACE=<file> every box
// and dialog the run shows is written down, one line each.
//
// Answer file:
//   [Answers]
//   1=box|Do you want to exit Setup?|No
//   2=box|Setup is complete.*|OK
//
// Entries are numbered from 1 without gaps. A box takes the first unused
// "box" entry whose text matches the box's text (exactly, or as a prefix
// when the pattern ends in '*'); each entry answers once. An answer is a
// button word (OK, Cancel, Abort, Retry, Ignore, Yes, No) or a number.
// A box that no entry answers gets its default button and the trace says
// "unanswered".
//
// Trace file lines:  box|<caption>|<flags>|<text>|<answer>[|unanswered]
// (line breaks inside texts are written as \n).
#pragma once

#include <windows.h>

#include <string>

namespace answers {

void Open(const std::string& answerFile, const std::string& traceFile);
bool Active();           // an answer file was given
void Close();

// The button id for a box, or 0 when no answer file is in use.
int AnswerBox(LPCSTR text, LPCSTR caption, UINT flags);
// Writes one line to the trace file (when there is one).
void Trace(const std::string& line);

// Message boxes that the program shows with MessageBoxA directly are
// answered through a hook on the setup thread; installed while Active().
void InstallBoxHook();
void RemoveBoxHook();

}  // namespace answers
