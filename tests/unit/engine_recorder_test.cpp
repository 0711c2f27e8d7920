// The recorder: boxes and dialog showings written down as an answer file
// (on a real dialog made in memory).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/unattended/answers.h"
#include "engine/unattended/recorder_internal.h"
#include "tests/harness/files.h"
#include "tests/harness/paths.h"

namespace {

// Checks the recorder at two levels: first the comparison of two lists of control states, which
// yields action texts, then a whole recording made on a live dialog. For the latter a template is
// assembled word by word, the dialog is created from it, and messages sent to its controls play
// the user. The recorder is opened before the first showing, told of each showing and each ended
// box, and closed after its lines and its file have been compared. The finished file then goes
// through the answer file check, so what is recorded stays readable to the other side.
std::string TempPath(const char* name) { return harness::TempDirectory() + name; }

using recorder::ControlState;

// The value holds a check state or a selected index, depending on the kind; edits use the text and
// leave the value at 0.
ControlState Control(int id, ControlState::Kind kind, int value, const char* text = "") {
    ControlState state;
    state.id = id;
    state.kind = kind;
    state.value = value;
    state.text = text;
    return state;
}

TEST(RecordedChanges, OnlyWhatDiffersFromTheShowingsStartBecomesAnAction) {
    std::vector<ControlState> before = {
        Control(10, ControlState::kEdit, 0, "C:\\IDAPI"), Control(11, ControlState::kCheck, BST_CHECKED),
        Control(12, ControlState::kCheck, BST_UNCHECKED), Control(13, ControlState::kRadio, BST_CHECKED),
        Control(14, ControlState::kRadio, BST_UNCHECKED), Control(15, ControlState::kList, 0),
        Control(16, ControlState::kCombo, 2), Control(17, ControlState::kEdit, 0, "same")};
    // Matched with the list above by id. 10 has new text and 11 lost its check, so both give an
    // action. 12 became indeterminate and 16 lost its selection (2 to -1), for which no action is
    // written. 13 was unchecked because 14 was checked, so "check 14" alone covers both. 15 went
    // from 0 to 3, giving "select 15 3", and 17 is unchanged.
    std::vector<ControlState> after = {
        Control(10, ControlState::kEdit, 0, "D:\\My Engine; new"), Control(11, ControlState::kCheck, BST_UNCHECKED),
        Control(12, ControlState::kCheck, BST_INDETERMINATE), Control(13, ControlState::kRadio, BST_UNCHECKED),
        Control(14, ControlState::kRadio, BST_CHECKED), Control(15, ControlState::kList, 3),
        Control(16, ControlState::kCombo, -1), Control(17, ControlState::kEdit, 0, "same")};
    // The text is quoted because a recorded line separates its actions with semicolons, and this
    // text holds one itself.
    std::vector<std::string> expected = {"text 10 \"D:\\My Engine; new\"", "uncheck 11", "check 14", "select 15 3"};
    EXPECT_EQ(recorder::ChangedControls(before, after), expected);
    EXPECT_TRUE(recorder::ChangedControls(after, after).empty());
}

// A dialog template in memory: an edit (10), a check box (11) and two push
// buttons (1, 2).
std::vector<WORD> DialogTemplate() {
    std::vector<WORD> t;
    // Low word first, the order in which Windows reads a 32-bit value from memory.
    auto dword = [&t](DWORD value) {
        t.push_back(LOWORD(value));
        t.push_back(HIWORD(value));
    };
    // Widens character by character, which is right for plain ASCII titles such as those used
    // here.
    auto text = [&t](const char* s) {
        for (; *s; ++s) t.push_back(static_cast<WORD>(*s));
        t.push_back(0);
    };
    // Each item must start on a 32-bit boundary. The header takes 27 words (11 fixed ones and 16
    // for the title with its terminator), so one padding word moves the first item to word 28.
    auto align = [&t]() {
        if (t.size() % 2) t.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    dword(0);
    // The item count; it must equal the number of entries in the items table below.
    t.push_back(4);
    t.insert(t.end(), {0, 0, 200, 100});
    t.push_back(0);  // menu
    t.push_back(0);  // class
    // The style lacks DS_SETFONT, so no font size or face name may follow the title.
    text("Engine Location");
    struct Item {
        DWORD style;
        WORD id;
        WORD atom;
        const char* title;
    };
    const Item items[] = {{WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 0x0081, "C:\\IDAPI"},
                          {WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 11, 0x0080, "Keep"},
                          {WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 1, 0x0080, "OK"},
                          {WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 2, 0x0080, "Cancel"}};
    int y = 0;
    for (const Item& item : items) {
        align();
        dword(item.style);
        dword(0);
        // Position and size in dialog units: 12 high and 15 apart, so the controls do not overlap.
        t.insert(t.end(), {5, static_cast<WORD>(y), 100, 12});
        y += 15;
        t.push_back(item.id);
        // 0xFFFF announces that the class follows as a predefined number and not as a string.
        t.push_back(0xFFFF);
        t.push_back(item.atom);
        text(item.title);
        // No creation data follows this item.
        t.push_back(0);
    }
    return t;
}

// Handles no button, so clicking OK or Cancel leaves the dialog open and the test can go on
// sending messages to it.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST(Recorder, WritesEachBoxAndEachShowingWithItsFinalStateAndClosingButton) {
    std::string path = TempPath("recorded\\answers.ini");  // the directory is made
    recorder::Open(path);
    std::vector<WORD> tmpl = DialogTemplate();
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()),
                                             nullptr, PlainDialogProc, 0);
    ASSERT_TRUE(dialog);

    recorder::DialogShown(dialog, 375);
    // The user types, ticks, thinks again, presses Cancel (which does not
    // end this dialog), then OK: the entry is the state at OK.
    SendDlgItemMessageA(dialog, 10, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("D:\\Engine"));
    // The check box starts unchecked, so this click alone would record "check 11".
    SendDlgItemMessageA(dialog, 11, BM_CLICK, 0, 0);
    SendDlgItemMessageA(dialog, 2, BM_CLICK, 0, 0);
    // This box ends between the Cancel and the OK of the dialog. The dialog still stays entry 1
    // and the box becomes entry 2: a later click updates the dialog's entry in place.
    recorder::BoxEnded("Setup", "Really?\nC:\\new", IDNO);
    // Two clicks cancel each other out, so the entry still says "check 11", and says it once.
    SendDlgItemMessageA(dialog, 11, BM_CLICK, 0, 0);
    SendDlgItemMessageA(dialog, 11, BM_CLICK, 0, 0);
    SendDlgItemMessageA(dialog, 1, BM_CLICK, 0, 0);
    // Shown again: a new entry from the state it has now.
    recorder::DialogShown(dialog, 375);
    // Nothing changed since the second showing began, so that entry holds the click alone.
    SendDlgItemMessageA(dialog, 1, BM_CLICK, 0, 0);
    // A result of 0 names no button, so there is nothing to answer with and no fourth entry
    // appears.
    recorder::BoxEnded("Setup", "Gone without a button", 0);
    DestroyWindow(dialog);

    // A comment line precedes each entry and shows just the first line of a box's text. In a box
    // entry the line break becomes \n and a backslash is doubled, so the entry stays on one line;
    // the quoted text of a control keeps its single backslash.
    std::vector<std::string> expected = {
        "; dialog 375 \"Engine Location\": click 1", "1=dialog|375|text 10 \"D:\\Engine\"; check 11; click 1",
        "; box \"Setup\": Really?",                  "2=box|Really?\\nC:\\\\new|No",
        "; dialog 375 \"Engine Location\": click 1", "3=dialog|375|click 1"};
    EXPECT_EQ(recorder::Lines(), expected);
    // Read while the recorder is still open: the lines must be in the file before Close.
    std::string file = harness::FileText(path);
    std::string joined;
    for (const std::string& line : expected) joined += line + "\r\n";
    EXPECT_NE(file.find("[Answers]\r\n" + joined), std::string::npos) << file;
    recorder::Close();

    // What was recorded passes the check.
    EXPECT_TRUE(answers::CheckAnswerFile(path, "").size() == 2u);  // no dialog 375 in this program
}

}  // namespace
