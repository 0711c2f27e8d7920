// Unattended runs in the engine: the switches, the exit-code mapping, the
// result section, the answer-file check and the recorder (on a real dialog
// made in memory).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/answers.h"

#include "engine/engine_private.h"
#include "engine/unattended.h"

namespace {

std::string TempPath(const char* name) {
    char directory[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    return std::string(directory) + name;
}

void WriteText(const std::string& path, const std::string& text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadText(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(missing)";
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    return text;
}

// --- Switches ------------------------------------------------------------------

struct SwitchCase {
    const char* line;
    bool silent;
    bool strict;
    bool exitCodes;
    const char* record;
    const char* log;
};

class UnattendedSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(UnattendedSwitches, AreTakenFromTheCommandLine) {
    const SwitchCase& c = GetParam();
    EngineSwitches s = ParseEngineSwitches(c.line);
    EXPECT_EQ(s.silent, c.silent) << c.line;
    EXPECT_EQ(s.strict, c.strict) << c.line;
    EXPECT_EQ(s.exitCodes, c.exitCodes) << c.line;
    EXPECT_EQ(s.recordFile, c.record) << c.line;
    EXPECT_EQ(s.logFile, c.log) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UnattendedSwitches,
    ::testing::Values(SwitchCase{"", false, false, false, "", ""},
                      SwitchCase{"/SILENT /STRICT /EXITCODES", true, true, true, "", ""},
                      SwitchCase{"/silent /exitcodes", true, false, true, "", ""},
                      // A longer word is another switch, or none.
                      SwitchCase{"/SILENTLY /STRICTER /EXITCODES2", false, false, false, "", ""},
                      SwitchCase{"/RECORD=\"C:\\My Files\\answers.ini\" /LOG=C:\\deploy\\setup.log", false, false,
                                 false, "C:\\My Files\\answers.ini", "C:\\deploy\\setup.log"},
                      SwitchCase{"/RECORD=a.ini /RECORD=b.ini", false, false, false, "b.ini", ""}));

// --- Exit codes ------------------------------------------------------------------

struct ExitCodeCase {
    unattended::Outcome outcome;
    bool restart;
    bool exitCodes;
    int code;
};

class ExitCodes : public ::testing::TestWithParam<ExitCodeCase> {};

TEST_P(ExitCodes, MapTheOutcomeOnlyWithTheSwitch) {
    const ExitCodeCase& c = GetParam();
    EXPECT_EQ(unattended::ExitCodeFor(c.outcome, c.restart, c.exitCodes), c.code);
}

using unattended::Outcome;
INSTANTIATE_TEST_SUITE_P(Table, ExitCodes,
                         ::testing::Values(ExitCodeCase{Outcome::kSuccess, false, true, 0},
                                           ExitCodeCase{Outcome::kSuccess, true, true, 3010},
                                           ExitCodeCase{Outcome::kCancelled, false, true, 1602},
                                           // A cancelled or failed run needs no restart for its changes.
                                           ExitCodeCase{Outcome::kCancelled, true, true, 1602},
                                           ExitCodeCase{Outcome::kFailed, false, true, 1603},
                                           ExitCodeCase{Outcome::kFailed, true, true, 1603},
                                           ExitCodeCase{Outcome::kAlreadyRunning, false, true, 1618},
                                           ExitCodeCase{Outcome::kBadCommandLine, false, true, 1639},
                                           ExitCodeCase{Outcome::kAlreadyRunning, false, false, 0},
                                           ExitCodeCase{Outcome::kSuccess, true, false, 0},
                                           ExitCodeCase{Outcome::kCancelled, false, false, 0},
                                           ExitCodeCase{Outcome::kFailed, false, false, 0}));

// --- The run's notes and the result section ---------------------------------

class RunNotes : public ::testing::Test {
protected:
    void SetUp() override { unattended::ResetForTests(); }
    void TearDown() override { unattended::ResetForTests(); }
    static std::string StatusFile() {
        char directory[MAX_PATH];
        GetWindowsDirectoryA(directory, MAX_PATH);
        return std::string(directory) + "\\rvssetup.ini";
    }
    static std::string Value(const char* key) {
        char value[512] = "";
        GetPrivateProfileStringA("Unattended", key, "(none)", value, sizeof value, StatusFile().c_str());
        return value;
    }
};

TEST_F(RunNotes, TheFirstFailureIsKeptWithItsPhaseAndTheSectionHoldsOnlyThisRun) {
    // A section left by an earlier run, and the specified keys beside it.
    WritePrivateProfileStringA("stnsetup", "Status", "Success", StatusFile().c_str());
    WritePrivateProfileStringA("Unattended", "Refused", "entry 3: old", StatusFile().c_str());
    unattended::Switches switches;
    switches.silent = true;
    switches.exitCodes = true;
    switches.answers = true;
    switches.answerFile = "C:\\deploy\\answers.ini";
    unattended::SetSwitches(switches);

    unattended::SetPhase("Options dialogs");
    unattended::SetPhase("File copy");
    unattended::NoteFailedOperation("CopyOneFile", ERROR_ACCESS_DENIED);
    unattended::SetPhase("Completion");
    unattended::NoteFailedOperation("OpenLogFile", ERROR_FILE_NOT_FOUND);  // a later one
    unattended::NoteOutcome(Outcome::kFailed);
    unattended::NoteOutcome(Outcome::kCancelled);  // the first outcome stays
    unattended::NoteRestartNeeded();
    unattended::SetReportValue("Record", "C:\\nowhere\\rvwunins.tal", true);
    unattended::SetReportValue("Log", TempPath(""), true);
    EXPECT_EQ(unattended::FinishRun(), 1603);

    EXPECT_EQ(Value("Result"), "Error");
    EXPECT_EQ(Value("ExitCode"), "1603");
    EXPECT_EQ(Value("Phase"), "File copy");
    EXPECT_EQ(Value("Operation"), "CopyOneFile");
    EXPECT_EQ(Value("WindowsError"), "5");
    EXPECT_EQ(Value("RestartNeeded"), "1");
    EXPECT_EQ(Value("Answers"), "C:\\deploy\\answers.ini");
    EXPECT_EQ(Value("Record"), "(none)");  // no such file
    EXPECT_EQ(Value("Log"), TempPath(""));
    EXPECT_EQ(Value("Refused"), "(none)");
    char status[32] = "";
    GetPrivateProfileStringA("stnsetup", "Status", "", status, sizeof status, StatusFile().c_str());
    EXPECT_STREQ(status, "Success");
}

TEST_F(RunNotes, ARunWithoutSilentOrExitCodesWritesNoSection) {
    DeleteFileA(StatusFile().c_str());
    unattended::Switches switches;
    switches.answers = true;
    unattended::SetSwitches(switches);
    EXPECT_EQ(unattended::FinishRun(), 0);
    EXPECT_EQ(GetFileAttributesA(StatusFile().c_str()), INVALID_FILE_ATTRIBUTES);
}

// --- The answer-file check ------------------------------------------------------

struct CheckCase {
    const char* name;
    const char* file;
    std::vector<std::string> problems;
};

class AnswerCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(AnswerCheck, NamesEachEntryThatCannotBeReplayedAndWhy) {
    std::string inf = TempPath("check.inf");
    WriteText(inf, "[Programs\\Designer\\@Windows]\r\nfile1\r\n[Bar Code Fonts\\@Font]\r\n[@Always]\r\n");
    std::string file = TempPath("check-answers.ini");
    WriteText(file, GetParam().file);
    // Dialog 0 (one the trace cannot name) has no template to check its
    // controls against; this test program has no dialog templates at all.
    EXPECT_EQ(answers::CheckAnswerFile(file, inf), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AnswerCheck,
    ::testing::Values(
        CheckCase{"Replayable",
                  "; a comment\r\n[Other]\r\nanything at all\r\n[Answers]\r\n"
                  "1=box|Setup is complete.*|No\r\n2=box|a|b|7\r\n3=dialog|0|click 1; text 5 \"a; b\"; key RETURN\r\n"
                  "5=dialog|0|untick programs\\designer; tick Bar Code Fonts; select 3 2; close\r\n",
                  {}},
        CheckCase{"Empty", "", {}},
        CheckCase{"Malformed",
                  "[Answers]\r\nno equals sign\r\nx=box|a|OK\r\n1=box a OK\r\n2=box|no button\r\n3=window|0|click 1\r\n",
                  {"line 2: \"no equals sign\" is not N=<entry>", "line 3: \"x=box|a|OK\" is not N=<entry>",
                   "entry 1: not of the form box|<text>|<button> or dialog|<id>|<actions>",
                   "entry 2: a box entry needs |<button> after its text",
                   "entry 3: \"window\" is neither box nor dialog"}},
        CheckCase{"Duplicate", "[Answers]\r\n1=box|a|OK\r\n1=box|b|OK\r\n01=box|c|OK\r\n",
                  {"entry 1: the number is given twice", "entry 01: the number is given twice"}},
        CheckCase{"Buttons", "[Answers]\r\n1=box|a|Maybe\r\n2=box|a|12\r\n3=box|a|11\r\n",
                  {"entry 1: \"Maybe\" is no button of a box", "entry 2: \"12\" is no button of a box"}},
        CheckCase{"Dialogs", "[Answers]\r\n1=dialog|750|click 1\r\n2=dialog|x|click 1\r\n",
                  {"entry 1: setup has no dialog 750", "entry 2: \"x\" is no dialog number"}},
        CheckCase{"Actions",
                  "[Answers]\r\n1=dialog|0|press 1; click; click x; select 3; key F5; close 2; click 1 2; "
                  "untick Programs\\Query; tick\r\n",
                  {"entry 1: action \"press 1\": unknown action \"press\"", "entry 1: action \"click\" needs a control id",
                   "entry 1: action \"click x\" needs a control id", "entry 1: action \"select 3\" needs an entry index",
                   "entry 1: action \"key F5\" names no key this replay knows",
                   "entry 1: action \"close 2\" takes nothing after it",
                   "entry 1: action \"click 1 2\" takes nothing after the control id",
                   "entry 1: action \"untick Programs\\Query\": no section \"Programs\\Query\" in the INF",
                   "entry 1: action \"tick\" names no section"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(AnswerCheck, AFileThatCannotBeReadIsRefused) {
    std::vector<std::string> problems = answers::CheckAnswerFile(TempPath("no-such-answers.ini"), "");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot be read"), std::string::npos) << problems[0];
}

// --- The recorder -----------------------------------------------------------------

using recorder::ControlState;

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
    std::vector<ControlState> after = {
        Control(10, ControlState::kEdit, 0, "D:\\My Engine; new"), Control(11, ControlState::kCheck, BST_UNCHECKED),
        Control(12, ControlState::kCheck, BST_INDETERMINATE), Control(13, ControlState::kRadio, BST_UNCHECKED),
        Control(14, ControlState::kRadio, BST_CHECKED), Control(15, ControlState::kList, 3),
        Control(16, ControlState::kCombo, -1), Control(17, ControlState::kEdit, 0, "same")};
    std::vector<std::string> expected = {"text 10 \"D:\\My Engine; new\"", "uncheck 11", "check 14", "select 15 3"};
    EXPECT_EQ(recorder::ChangedControls(before, after), expected);
    EXPECT_TRUE(recorder::ChangedControls(after, after).empty());
}

// A dialog template in memory: an edit (10), a check box (11) and two push
// buttons (1, 2).
std::vector<WORD> DialogTemplate() {
    std::vector<WORD> t;
    auto dword = [&t](DWORD value) {
        t.push_back(LOWORD(value));
        t.push_back(HIWORD(value));
    };
    auto text = [&t](const char* s) {
        for (; *s; ++s) t.push_back(static_cast<WORD>(*s));
        t.push_back(0);
    };
    auto align = [&t]() {
        if (t.size() % 2) t.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    dword(0);
    t.push_back(4);
    t.insert(t.end(), {0, 0, 200, 100});
    t.push_back(0);  // menu
    t.push_back(0);  // class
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
        t.insert(t.end(), {5, static_cast<WORD>(y), 100, 12});
        y += 15;
        t.push_back(item.id);
        t.push_back(0xFFFF);
        t.push_back(item.atom);
        text(item.title);
        t.push_back(0);
    }
    return t;
}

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
    SendDlgItemMessageA(dialog, 11, BM_CLICK, 0, 0);
    SendDlgItemMessageA(dialog, 2, BM_CLICK, 0, 0);
    recorder::BoxEnded("Setup", "Really?\nC:\\new", IDNO);
    SendDlgItemMessageA(dialog, 11, BM_CLICK, 0, 0);
    SendDlgItemMessageA(dialog, 11, BM_CLICK, 0, 0);
    SendDlgItemMessageA(dialog, 1, BM_CLICK, 0, 0);
    // Shown again: a new entry from the state it has now.
    recorder::DialogShown(dialog, 375);
    SendDlgItemMessageA(dialog, 1, BM_CLICK, 0, 0);
    recorder::BoxEnded("Setup", "Gone without a button", 0);
    DestroyWindow(dialog);

    std::vector<std::string> expected = {
        "; dialog 375 \"Engine Location\": click 1", "1=dialog|375|text 10 \"D:\\Engine\"; check 11; click 1",
        "; box \"Setup\": Really?",                  "2=box|Really?\\nC:\\\\new|No",
        "; dialog 375 \"Engine Location\": click 1", "3=dialog|375|click 1"};
    EXPECT_EQ(recorder::Lines(), expected);
    std::string file = ReadText(path);
    std::string joined;
    for (const std::string& line : expected) joined += line + "\r\n";
    EXPECT_NE(file.find("[Answers]\r\n" + joined), std::string::npos) << file;
    recorder::Close();

    // What was recorded passes the check.
    EXPECT_TRUE(answers::CheckAnswerFile(path, "").size() == 2u);  // no dialog 375 in this program
}

}  // namespace
