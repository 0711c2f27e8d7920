// Dialog answers (dialog_answers.cpp)
//
// The actions of answer-file "dialog" entries, run on the
// dialogs the engine shows, and the dialog lines of the trace. Used by the
// dialog host, the modal dialog call, the billboards and the box hook.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace dialog_answers {

// The window property that marks a dialog whose template the engine knows
// (the box hook leaves such dialogs to their showing).
extern const char kKnownDialogProperty[];

// A dialog was shown (created, or an open engine dialog shown again). Traces
// the showing and, while answers are in use, runs its entry's actions (or
// presses its default button) one posted message at a time. stillWaiting
// tells whether the program still waits on this showing; actions stop when
// it says no.
void DialogShown(HWND dialog, int templateId, bool reactivated,
                 std::function<bool()> stillWaiting);
void DialogClosed(int templateId);

// A modal dialog that was not shown through DoModalDialog became active (the
// box hook saw it), and its destruction.
void UnknownDialogActivated(HWND dialog);
void UnknownDialogDestroyed(HWND dialog);

// One action as the answer file writes it, run on the dialog now; false when
// its control was not found or the action is not understood.
bool RunAction(HWND dialog, const std::string& action, int templateId = 0);
// Splits an entry's action list at ';' (outside double quotes), trimmed,
// empty actions dropped.
std::vector<std::string> SplitActions(const std::string& actions);

// The box hook tells whether a box that it saw is still open; runs wait
// while one is.
void NoteBoxesOpen(bool open);

// Drops every pending run (answers closed).
void ForgetRuns();

}  // namespace dialog_answers
