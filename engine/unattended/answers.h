// Unattended answers: with /ANSWERS=<file> message boxes and dialogs are
// answered from a human-readable INI file, and with /TRACE=<file> every box
// and dialog the run shows is written down, one line each.
//
// Answer file:
//   [Answers]
//   1=box|Do you want to exit Setup?|No
//   2=box|Setup is complete.*|OK
//   3=dialog|750|click 1
//   4=dialog|300|uncheck 402; click 1
//
// Entries are numbered from 1 and taken in the order of their numbers (a
// gap is allowed; a number given twice keeps its first entry). Lines outside
// [Answers], empty lines and lines starting with ';' are ignored.
//
// Boxes: a box takes the first unused "box" entry whose text matches the
// box's text (exactly, case and all, or as a prefix when the pattern ends in
// '*'); each entry answers once. An answer is a button word (OK, Cancel,
// Abort, Retry, Ignore, Yes, No, Try, Continue, Help) or a button id. A box
// that no entry answers gets its default button and the trace says
// "unanswered"; an entry naming a button the box does not have is used up,
// the box gets its default button and the trace says "bad answer". So a run
// with answers can never hang on a box. In patterns and in the trace a line
// break is written \n, and a backslash that stands before 'n' or before
// another backslash is doubled (C:\new is written C:\\new).
//
// Dialogs: each showing of a dialog template (created, or an open engine
// dialog shown again) takes the first unused "dialog" entry of that template
// id. Its actions, separated by ';', run one at a time through the same
// window messages a user's clicks and keys send, so the real dialog
// procedures run; a box an action opens is answered before the next action.
//   click <id>            BM_CLICK to the control (any descendant of the dialog)
//   check <id>            click until the box is checked (when it is not)
//   uncheck <id>          click until the box is unchecked (when it is not)
//   text <id> <value>     WM_SETTEXT, then EN_CHANGE to the control's owner;
//                         the value may stand in double quotes (then ';' may
//                         be part of it)
//   select <id> <index>   LB_SETCURSEL, then LBN_SELCHANGE to the owner
//   dblclick <id> <index> as select, then LBN_DBLCLK
//   key <name>            RETURN, ESCAPE, TAB, SPACE, a letter or a digit,
//                         posted as WM_KEYDOWN and WM_KEYUP to the focused
//                         window; the message loop's TranslateMessage makes
//                         the WM_CHAR as for a real key (a letter comes out
//                         as typed without Shift)
//   close                 WM_CLOSE to the dialog
//   wait <milliseconds>   the next action runs that much later (at most
//                         60000), the dialog painted and on screen meanwhile:
//                         to watch a run or take pictures of its dialogs
//   tick <section path>   the section tree of the dialog (when its template
//   untick <section path> has tree hooks, SetSectionTreeHooks): the section
//                         ticked (fully) or unticked, through the clicks a
//                         user makes in the dialog to reach and tick it
// A showing that no entry answers, or whose actions are used up while the
// program still waits on it, gets a click on its default push button (when
// it has one) and the trace says "unanswered". Actions left over when the
// program no longer waits on the showing are skipped.
//
// Trace file lines (texts with line breaks written as above):
//   box|<caption>|<flags>|<text>|<answer>[|unanswered|bad answer]
//     flags are those the program gave DoMsgBox; for a box shown with
//     MessageBoxA directly they are read off the box (buttons, icon,
//     default button). The answer is the button that ended the box
//     ("none" when it went without one).
//   dialog|<id>|shown          dialog|<id>|reactivated
//   dialog|<id>|unanswered     dialog|<id>|closed
//   action|<id>|<action>[|not found|skipped]
//   billboard|<id>|shown|<duration>   billboard|<id>|closed
// A modal dialog not shown through DoModalDialog has the id 0.
//
// Boxes shown with MessageBoxA directly are seen by a hook on the setup
// thread (box_hook.cpp) that Open and OpenUnattended install and Close
// removes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace answers {

// Opens the answer file and the trace file; either may be empty. An answer
// file that cannot be read leaves no entries (every box and dialog gets its
// default) and the trace says so. Replaces what was open.
void Open(const std::string& answerFile, const std::string& traceFile);
// Answers every box and dialog by its default button, without a file (for
// tests); the trace file is optional.
void OpenUnattended(const std::string& traceFile = std::string());
// Boxes and dialogs are answered (an answer file or unattended).
bool Active();
// Boxes and dialogs are written down (trace file or answers in use).
bool Tracing();
void Close();

// The answer entry for a box: the button id among `buttons` (the ids the
// box has) and how it was chosen. Uses the entry up.
struct BoxAnswer {
    int id = 0;
    enum Status { kAnswered, kUnanswered, kBadAnswer } status = kUnanswered;
};
BoxAnswer AnswerBox(LPCSTR text, const std::vector<int>& buttons, int defaultId);
// The last box that was answered got its default button because no entry
// answered it (or named a button it lacks): nobody chose that button. False
// for a box a person or an answer entry answered.
bool LastBoxTookItsDefault();

// A question whose default in a silent run is not its default button (the
// readme question: No, so that a silent run opens no viewer). The pattern
// matches as a box entry's does; the word names the button.
void DeclareSilentDefault(const std::string& textPattern, const std::string& buttonWord);

// The actions of the next unused dialog entry of the template; false when
// there is none.
bool TakeDialogEntry(int templateId, std::string* actions);

// A silent run's question that nobody can see, answered by its default
// without making its window: when no unused dialog entry waits for the
// template (and no recording is made), the showing is traced and logged as
// a hidden showing that got its default push button (defaultButton, the
// template's default) is, and /STRICT stops the run as it would. Returns
// defaultButton then; 0 when the dialog is to be shown. For dialogs whose
// procedure does nothing but end with the button pressed.
int AnswerUnseenByDefault(int templateId, int defaultButton);

// Writes one line to the trace file (when there is one) and keeps it for
// TraceLines while answers or a trace are in use.
void Trace(const std::string& line);
// The lines traced since the last Open or OpenUnattended.
std::vector<std::string> TraceLines();
// A text as the trace and the patterns write it (line breaks as \n).
std::string EscapeText(const std::string& text);
std::string UnescapeText(const std::string& text);
// The button id of an answer word or number; 0 for none.
int ButtonIdOfWord(const std::string& word);
std::string ButtonWord(int id);

// The section tree of a dialog (the custom options dialog): whoever owns
// the dialog tells the answers how its tree is ticked and how it changed.
struct SectionTreeHooks {
    // Takes the tree's state when a showing starts (recording).
    void (*snapshot)(HWND dialog) = nullptr;
    // The tick/untick actions that bring the tree from the snapshot to its
    // state now, in the order they are to run; each with the words that
    // name its section, for the comment.
    std::vector<std::string> (*changes)(HWND dialog) = nullptr;
    // Ticks (fully) or unticks the section through the dialog's own
    // controls; false when the section is not in the dialog's tree.
    bool (*run)(HWND dialog, bool tick, const std::string& path) = nullptr;
};
void SetSectionTreeHooks(int templateId, const SectionTreeHooks& hooks);
const SectionTreeHooks* SectionTreeHooksOf(int templateId);

// The answer file checked against this installation before anything is
// changed: every line of [Answers] understood, no number given twice, each
// dialog a template of the program and each action known, its control one
// of the template's (or a control the template's dialog makes itself:
// DeclareMadeControls), each box answer a button word, each section of
// tick/untick a section of the INF at infPath (not checked when infPath is
// empty or cannot be read). Returns the problems, each "entry N: why"
// (empty when the file can be replayed).
std::vector<std::string> CheckAnswerFile(const std::string& answerFile, const std::string& infPath);
// Controls that a dialog creates at run time (ids first..last), so that the
// check accepts actions on them.
void DeclareMadeControls(int templateId, int first, int last);

}  // namespace answers
