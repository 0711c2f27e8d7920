// The hook on the setup thread that answers and traces every message box,
// those of DoMsgBox and those that other code shows with MessageBoxA
// directly.
//
// The hook sees a box when it becomes active (HCBT_ACTIVATE) and subclasses
// it; a message the box posts to itself then reads the box, fully set up by
// then (its text is the static with id 65535, its default button is set
// after the activation), and answers it by posting WM_COMMAND with the
// button's id: sending a message that clicks inside the hook would re-enter
// the activation, and WM_CLOSE does not end every box alike. The subclass
// also sees the button that really ended the box, which the trace names
// when the box goes.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/unattended/answers.h"
#include "engine/unattended/answers_internal.h"
#include "engine/unattended/box_hook_internal.h"
#include "engine/unattended/dialog_answers_internal.h"
#include "engine/unattended/recorder_internal.h"
#include "engine/unattended/unattended.h"
#include "engine/window_text_internal.h"

using engine_internal::HasClass;

namespace {

const char kBoxRecordProperty[] = "EngineBoxRecord";
const int kBoxTextId = 0xFFFF;
const UINT kReadBoxMessage = WM_APP + 0x41;

struct BoxRecord {
    HWND box = nullptr;
    WNDPROC oldProc = nullptr;
    std::string caption;
    std::string text;
    UINT flags = 0;
    bool flagsKnown = false;
    int endedBy = 0;
    const char* mark = "";
};

HHOOK g_hook = nullptr;
bool g_lastBoxByDefault = false;  // the last box answered got its default, unasked
std::vector<BoxRecord*> g_openBoxes;
UINT g_expectedFlags = 0;
bool g_haveExpectedFlags = false;

// A message box is a dialog whose text is the static with id 65535 and
// which holds nothing but statics (text, icon) and the buttons a box can
// have. Dialogs of the program also have statics with id 65535 (labels,
// frames), but other controls as well, and those the engine shows are marked.
bool IsMessageBox(HWND window) {
    if (!HasClass(window, "#32770") || GetPropA(window, dialog_answers::kKnownDialogProperty)) return false;
    HWND text = GetDlgItem(window, kBoxTextId);
    if (!text || !HasClass(text, "Static")) return false;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HasClass(child, "Static")) continue;
        int id = GetDlgCtrlID(child);
        if (!HasClass(child, "Button") || id < IDOK || id > IDCONTINUE) return false;
    }
    return true;
}

BoxRecord* FindRecord(HWND box) {
    for (BoxRecord* record : g_openBoxes) {
        if (record->box == box) return record;
    }
    return nullptr;
}

// The buttons of a box in the order they stand, as (type, ids).
struct BoxType {
    UINT type;
    int ids[3];
};
const BoxType kBoxTypes[] = {
    {MB_OK, {IDOK, 0, 0}},
    {MB_OKCANCEL, {IDOK, IDCANCEL, 0}},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
    {MB_YESNO, {IDYES, IDNO, 0}},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL, 0}},
    {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
};

std::vector<int> BoxButtons(HWND box) {
    std::vector<int> ids;
    for (int id = IDOK; id <= IDCONTINUE; ++id) {
        HWND button = GetDlgItem(box, id);
        if (button && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE)) ids.push_back(id);
    }
    return ids;
}

int DefaultButton(HWND box, const std::vector<int>& buttons) {
    for (int id : buttons) {
        LONG style = GetWindowLongA(GetDlgItem(box, id), GWL_STYLE);
        if ((style & 0x0F) == BS_DEFPUSHBUTTON) return id;
    }
    HWND focus = GetFocus();
    for (int id : buttons) {
        if (focus && GetDlgItem(box, id) == focus) return id;
    }
    for (int id : buttons) {
        if (id != IDHELP) return id;
    }
    return buttons.empty() ? IDOK : buttons.front();
}

UINT IconFlags(HWND box) {
    struct Icon {
        LPCSTR name;
        UINT flag;
    };
    const Icon icons[] = {{IDI_HAND, MB_ICONHAND},
                          {IDI_QUESTION, MB_ICONQUESTION},
                          {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
                          {IDI_ASTERISK, MB_ICONASTERISK}};
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        LONG style = GetWindowLongA(child, GWL_STYLE);
        if (!HasClass(child, "Static") || (style & SS_TYPEMASK) != SS_ICON || !(style & WS_VISIBLE)) {
            continue;
        }
        HICON shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        if (!shown) continue;
        for (const Icon& icon : icons) {
            if (LoadIconA(nullptr, icon.name) == shown) return icon.flag;
        }
    }
    return 0;
}

// The flags of a box that other code showed, read off the box itself.
UINT FlagsSeenOnBox(HWND box, const std::vector<int>& buttons, int defaultId) {
    UINT flags = IconFlags(box);
    bool help = false;
    std::vector<int> plain;
    for (int id : buttons) {
        if (id == IDHELP) {
            help = true;
        } else {
            plain.push_back(id);
        }
    }
    if (help) flags |= MB_HELP;
    for (const BoxType& type : kBoxTypes) {
        std::vector<int> ids;
        for (int id : type.ids) {
            if (id) ids.push_back(id);
        }
        std::vector<int> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        if (sorted != plain) continue;
        flags |= type.type;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == defaultId) flags |= static_cast<UINT>(i) << 8;
        }
        break;
    }
    return flags;
}

void TraceBox(const BoxRecord& record) {
    std::string line = "box|" + answers::EscapeText(record.caption) + "|" + std::to_string(record.flags) + "|" +
                       answers::EscapeText(record.text) + "|" +
                       (record.endedBy ? answers::ButtonWord(record.endedBy) : std::string("none"));
    if (*record.mark) line += std::string("|") + record.mark;
    answers::Trace(line);
    recorder::BoxEnded(record.caption, record.text, record.endedBy);
}

// The answer to a box (its buttons in the order of their ids), with what the
// trace and the log say of it.
int AnswerOf(BoxRecord* record, const std::vector<int>& buttons, int defaultId) {
    answers::BoxAnswer answer = answers::AnswerBox(record->text.c_str(), buttons, defaultId);
    g_lastBoxByDefault = answer.status != answers::BoxAnswer::kAnswered;
    if (answer.status == answers::BoxAnswer::kUnanswered) {
        record->mark = "unanswered";
        std::string what = "box \"" + answers::EscapeText(record->text) + "\"";
        if (unattended::StopForUnanswered(what)) unattended::EndRun();
        unattended::LogAnsweredByDefault(what, answers::ButtonWord(answer.id));
    }
    if (answer.status == answers::BoxAnswer::kBadAnswer) record->mark = "bad answer";
    return answer.id;
}

// Reads the box once it is fully set up (its default button is set after it
// became active) and, while answers are in use, answers it.
void ReadAndAnswerBox(BoxRecord* record) {
    HWND box = record->box;
    record->caption = engine_internal::WindowText(box);
    record->text = engine_internal::WindowText(GetDlgItem(box, kBoxTextId));
    std::vector<int> buttons = BoxButtons(box);
    int defaultId = DefaultButton(box, buttons);
    if (!record->flagsKnown) record->flags = FlagsSeenOnBox(box, buttons, defaultId);
    g_lastBoxByDefault = false;
    if (!answers::Active()) return;
    int id = AnswerOf(record, buttons, defaultId);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

// The buttons a box of these flags shows, in the order of their ids, and its
// default button; none for a type of box this does not know.
std::vector<int> ButtonsOfFlags(UINT flags, int* defaultId) {
    std::vector<int> shown;
    for (const BoxType& type : kBoxTypes) {
        if (type.type != (flags & MB_TYPEMASK)) continue;
        for (int id : type.ids) {
            if (id) shown.push_back(id);
        }
    }
    if (shown.empty()) return shown;
    if (flags & MB_HELP) shown.push_back(IDHELP);
    size_t index = (flags & MB_DEFMASK) >> 8;
    *defaultId = shown[index < shown.size() ? index : 0];
    std::sort(shown.begin(), shown.end());
    return shown;
}

LRESULT BoxSpyProcBody(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK BoxSpyProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    return unattended::CatchAtEntry("BoxSpyProc", BoxSpyProcBody, box, message, wParam, lParam);
}

LRESULT BoxSpyProcBody(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    BoxRecord* record = static_cast<BoxRecord*>(GetPropA(box, kBoxRecordProperty));
    if (!record) return DefWindowProcA(box, message, wParam, lParam);
    WNDPROC oldProc = record->oldProc;
    if (message == kReadBoxMessage) {
        ReadAndAnswerBox(record);
        return 0;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= IDOK &&
        LOWORD(wParam) <= IDCONTINUE) {
        record->endedBy = LOWORD(wParam);
    }
    if (message == WM_NCDESTROY) {
        TraceBox(*record);
        RemovePropA(box, kBoxRecordProperty);
        SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        for (size_t i = 0; i < g_openBoxes.size(); ++i) {
            if (g_openBoxes[i] == record) {
                g_openBoxes.erase(g_openBoxes.begin() + i);
                dialog_answers::NoteBoxesOpen(!g_openBoxes.empty());
                break;
            }
        }
        delete record;
    }
    return CallWindowProcA(oldProc, box, message, wParam, lParam);
}

// Inside the hook only what cannot wait is done: the box is noted and
// subclassed, and a message to itself reads and answers it afterwards.
void OnBoxActivated(HWND box) {
    if (FindRecord(box)) return;
    BoxRecord* record = new BoxRecord;
    record->box = box;
    if (g_haveExpectedFlags) {
        record->flags = g_expectedFlags;
        record->flagsKnown = true;
        g_haveExpectedFlags = false;
    }
    g_openBoxes.push_back(record);
    dialog_answers::NoteBoxesOpen(true);
    SetPropA(box, kBoxRecordProperty, record);
    record->oldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxSpyProc)));
    PostMessageA(box, kReadBoxMessage, 0, 0);
}

bool IsUnknownTopLevelDialog(HWND window) {
    if (!HasClass(window, "#32770")) return false;
    if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) return false;
    return GetPropA(window, dialog_answers::kKnownDialogProperty) == nullptr;
}

LRESULT CbtHookBody(int, WPARAM, LPARAM);
LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    return unattended::CatchAtEntry("CbtHook", CbtHookBody, code, wParam, lParam);
}

LRESULT CbtHookBody(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        if (IsMessageBox(window)) {
            OnBoxActivated(window);
        } else if (IsUnknownTopLevelDialog(window)) {
            dialog_answers::UnknownDialogActivated(window);
        }
    } else if (code == HCBT_DESTROYWND) {
        dialog_answers::UnknownDialogDestroyed(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

namespace answers {

void InstallBoxHook() {
    if (g_hook) return;
    g_hook = SetWindowsHookExA(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
}

void RemoveBoxHook() {
    if (g_hook) UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    dialog_answers::ForgetRuns();
}

void ExpectBoxFlags(UINT flags) {
    g_expectedFlags = flags;
    g_haveExpectedFlags = true;
}

void ForgetBoxFlags() { g_haveExpectedFlags = false; }

// Nobody sees a box of a silent run, and its answer does not depend on the
// window: it is answered from its flags as the hook would answer it shown,
// and traced alike, without the window Wine would build for it (about 20 ms
// a box).
bool AnswerUnshownBox(LPCSTR text, LPCSTR caption, UINT flags, int* result) {
    if (!unattended::CurrentSwitches().silent || !Active()) return false;
    int defaultId = IDOK;
    std::vector<int> buttons = ButtonsOfFlags(flags, &defaultId);
    if (buttons.empty()) return false;
    BoxRecord record;
    record.caption = caption ? caption : "";
    record.text = text ? text : "";
    record.flags = flags;
    record.flagsKnown = true;
    g_lastBoxByDefault = false;
    record.endedBy = AnswerOf(&record, buttons, defaultId);
    TraceBox(record);
    *result = record.endedBy;
    return true;
}

bool LastBoxTookItsDefault() { return g_lastBoxByDefault; }

void Open(const std::string& answerFile, const std::string& traceFile) {
    Close();
    if (OpenFiles(answerFile, traceFile)) InstallBoxHook();
}

void OpenUnattended(const std::string& traceFile) {
    Close();
    OpenWithoutFile(traceFile);
    InstallBoxHook();
}

void Close() {
    RemoveBoxHook();
    CloseFiles();
}

}  // namespace answers

bool recorder::Open(const std::string& file) {
    OpenFile(file);
    answers::InstallBoxHook();
    return true;
}
