// End-to-end: unattended runs. A silent run shows no window, seen from this
// process while it runs; an answer file that cannot be replayed is refused
// before anything changes; each exit code comes from a real run; a strict
// run stops at the first question its file does not answer; and a run that
// this test drives through window messages, as a user would, is recorded and
// replays silently to the same selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "tests/harness/case_name.h"
#include "tests/harness/harness.h"

using namespace harness;

namespace {

const char kCopyNote[] = "File installation is complete.";

std::string StatusFile() { return WindowsDirectory() + "rvssetup.ini"; }
std::string Result(const char* key) { return IniValue(StatusFile(), "Unattended", key); }
std::string AdminStatus(const char* key) { return IniValue(StatusFile(), "stnsetup", key); }

AnswerFile WholeRun() { return AnswerFile::WholeInstallation(); }

FileSnapshot DriveC() {
    return FileSnapshot::Take("C:\\", {"C:\\e2e", TempDirectory().substr(0, TempDirectory().size() - 1),
                                       "C:\\windows\\Temp", "C:\\users"});
}

bool HasLine(const RunResult& result, const std::string& prefix) {
    return std::any_of(result.trace.begin(), result.trace.end(),
                       [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
}

// --- No window in a silent run ---------------------------------------------

struct WindowCase {
    const char* name;
    const char* switches;
    bool windowsExpected;
};

class Windows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(Windows, ASilentRunShowsNoneAndTheSameRunWithoutTheSwitchShowsThem) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup().Answers(WholeRun()).Arguments(GetParam().switches).WatchWindows().Run();
    ASSERT_ENDED_NORMALLY(result);
    ASSERT_GT(result.windowLooks, 5u) << "the run was too short to be watched";
    // The dialogs and boxes still ran, answered through their procedures.
    EXPECT_TRUE(result.DialogShown(750)) << result.Describe();
    EXPECT_TRUE(result.DialogShown(300)) << result.Describe();
    EXPECT_TRUE(result.FindBox("ODBC was installed.")) << result.Describe();
    EXPECT_TRUE(result.LogContains(kCopyNote)) << result.Describe();
    std::string seen;
    for (const std::string& window : result.visibleWindows) seen += "\n  " + window;
    if (GetParam().windowsExpected) {
        EXPECT_FALSE(result.visibleWindows.empty()) << "the watch saw no window of an ordinary run";
    } else {
        EXPECT_TRUE(result.visibleWindows.empty()) << "visible windows:" << seen;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Windows,
                         ::testing::Values(WindowCase{"Silent", "/SILENT", false},
                                           WindowCase{"SilentAdmin", "/SILENT /ADMIN /EXITCODES", false},
                                           WindowCase{"Answered", "", true}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

// --- Refused answer files ----------------------------------------------------

struct BadFile {
    const char* name;
    AnswerFile (*file)();
    const char* refusal;  // the start of the reason the result section gives
};

const BadFile kBadFiles[] = {
    {"UnknownDialog", [] { return WholeRun().Dialog(757, "click 1"); }, "entry 9: setup has no dialog 757"},
    {"UnknownControl", [] { return AnswerFile().Dialog(750, "click 1").Dialog(375, "text 999 C:\\X"); },
     "entry 2: action \"text 999 C:\\X\": dialog 375 has no control 999"},
    {"UnknownAction", [] { return AnswerFile().Dialog(750, "press 1"); }, "entry 1: action \"press 1\": unknown action"},
    {"UnknownButton", [] { return AnswerFile().Box("Setup is complete.*", "Maybe"); },
     "entry 1: \"Maybe\" is no button of a box"},
    {"UnknownSection", [] { return AnswerFile().Dialog(300, "untick Programs\\Nothing; click 1"); },
     "entry 1: action \"untick Programs\\Nothing\": no section \"Programs\\Nothing\" in the INF"},
    {"MalformedLine", [] { return WholeRun().Raw("this is no entry"); }, "line 10: \"this is no entry\" is not N=<entry>"},
    {"NoKind", [] { return AnswerFile().Raw("1=750|click 1"); }, "entry 1: \"750\" is neither box nor dialog"},
    {"DuplicateNumber", [] { return AnswerFile().Raw("4=dialog|750|click 1").Raw("4=dialog|750|click 2"); },
     "entry 4: the number is given twice"},
};

class BadAnswerFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadAnswerFile, IsRefusedNamingTheEntryAndNothingChanges) {
    SampleServer server = SampleServer::LayOut();
    RemoveFile(StatusFile());
    FileSnapshot before = DriveC();
    RunResult result =
        server.Setup().Answers(GetParam().file()).Arguments("/SILENT /ADMIN /EXITCODES /LOG=C:\\e2e\\refused.log").Run();
    ASSERT_TRUE(result.finished) << result.Describe();
    EXPECT_EQ(result.exitCode, 1603u) << result.Describe();
    // The log the switch names says why; no setup log was begun.
    std::string log = ReadTextFile("C:\\e2e\\refused.log").value_or("");
    EXPECT_NE(log.find(GetParam().refusal), std::string::npos) << log;
    EXPECT_TRUE(result.log.empty()) << result.log;

    EXPECT_EQ(Result("Result"), "Error");
    EXPECT_EQ(Result("Refused").rfind(GetParam().refusal, 0), 0u) << Result("Refused");
    EXPECT_EQ(Result("Phase"), "Answer file check");
    EXPECT_EQ(AdminStatus("Status"), "Error");
    // The box (hidden in a silent run) names the entry too.
    std::optional<TraceBox> box = result.FindBox("The answer file ");
    ASSERT_TRUE(box) << result.Describe();
    EXPECT_EQ(box->caption, "Setup Error");
    EXPECT_NE(box->text.find(GetParam().refusal), std::string::npos) << box->text;
    EXPECT_FALSE(result.DialogShown(750)) << result.Describe();

    // Only the result itself was written.
    std::vector<std::string> changes = before.ChangesTo(DriveC());
    changes.erase(std::remove(changes.begin(), changes.end(), "+ " + ToLower(StatusFile())), changes.end());
    std::string listed;
    for (const std::string& change : changes) listed += "\n" + change;
    EXPECT_TRUE(changes.empty()) << listed;
}

INSTANTIATE_TEST_SUITE_P(Files, BadAnswerFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// --- Switches ------------------------------------------------------------------

// The spellings administrators type from other installers run silently to
// the end, as /SILENT does.
class SilentSpelling : public ::testing::TestWithParam<const char*> {};

TEST_P(SilentSpelling, RunsSilentlyToItsEnd) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup().Answers(WholeRun()).Arguments(GetParam()).WatchWindows().TimeoutSeconds(120).Run();
    ASSERT_TRUE(result.finished) << result.Describe();
    EXPECT_EQ(result.exitCode, 0u) << result.Describe();
    EXPECT_EQ(Result("Result"), "Success");
    EXPECT_TRUE(result.DialogShown(750)) << result.Describe();
    EXPECT_NE(result.log.find(kCopyNote), std::string::npos) << result.log;
    EXPECT_TRUE(result.visibleWindows.empty()) << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(Spellings, SilentSpelling, ::testing::Values("/VERYSILENT", "/qn"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return harness::CaseName(info.index, info.param); });

TEST(UnknownSwitch, EndsWith1639ChangesNothingAndLogsTheSwitch) {
    SampleServer server = SampleServer::LayOut();
    RemoveFile(StatusFile());
    FileSnapshot before = DriveC();
    RunResult result =
        server.Setup().Answers(WholeRun()).Arguments("/BOGUS /SILENT /LOG=C:\\e2e\\bogus.log").Run();
    ASSERT_TRUE(result.finished) << result.Describe();
    EXPECT_EQ(result.exitCode, 1639u) << result.Describe();
    EXPECT_EQ(Result("Result"), "Error");
    EXPECT_EQ(Result("ExitCode"), "1639");
    EXPECT_EQ(Result("Switch"), "/BOGUS");
    EXPECT_NE(Result("Refused").find("/BOGUS"), std::string::npos) << Result("Refused");
    std::string log = ReadTextFile("C:\\e2e\\bogus.log").value_or("");
    EXPECT_NE(log.find("the switch /BOGUS"), std::string::npos) << log;
    EXPECT_NE(log.find("/VERYSILENT"), std::string::npos) << "the usage is logged too:\n" << log;
    std::optional<TraceBox> box = result.FindBox("Setup cannot take the switch /BOGUS");
    ASSERT_TRUE(box) << result.Describe();
    EXPECT_EQ(box->caption, "Ravelin Zozuver Setup");
    EXPECT_FALSE(result.DialogShown(750)) << result.Describe();
    EXPECT_TRUE(result.log.empty()) << "a setup log was begun:\n" << result.log;

    std::vector<std::string> changes = before.ChangesTo(DriveC());
    changes.erase(std::remove(changes.begin(), changes.end(), "+ " + ToLower(StatusFile())), changes.end());
    std::string listed;
    for (const std::string& change : changes) listed += "\n" + change;
    EXPECT_TRUE(changes.empty()) << listed;
}

TEST(HelpSwitch, ShowsTheWholeUsageUnderTheProgramsTitle) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup().Arguments("/HELP").Run();
    ASSERT_TRUE(result.finished) << result.Describe();
    EXPECT_EQ(result.exitCode, 0u) << result.Describe();
    std::optional<TraceBox> box = result.FindBox("Setup switches:");
    ASSERT_TRUE(box) << result.Describe();
    EXPECT_EQ(box->caption, "Ravelin Zozuver Setup");
    for (const char* line : {"/U <install record>", "/SILENT   (also /VERYSILENT", "/LOG=<file>   (also /L=",
                             "/? or /HELP"}) {
        EXPECT_NE(box->text.find(line), std::string::npos) << line << " in\n" << box->text;
    }
    EXPECT_FALSE(result.DialogShown(750)) << result.Describe();
}

// --- Exit codes --------------------------------------------------------------

struct ExitCase {
    const char* name;
    AnswerFile (*file)();
    const char* switches;
    DWORD exitCode;
    const char* result;
    const char* phase;      // "" when none is written
    const char* operation;  // "" when none is written
};

const ExitCase kExitCases[] = {
    {"Success", WholeRun, "/SILENT /EXITCODES", 0, "Success", "", ""},
    {"Cancelled", [] { return AnswerFile().ExitFromOptionsDialog(); }, "/SILENT /EXITCODES", 1602, "Cancel",
     "Options dialogs", ""},
    {"Fatal", WholeRun, "/SILENT /EXITCODES /INF=C:\\nowhere\\STNFILES.INF", 1603, "Error", "Start-up", "OpenInf"},
    {"StrictWithoutAnAnswer", [] { return AnswerFile().Dialog(750, "click 1"); }, "/SILENT /STRICT /EXITCODES", 1603,
     "Error", "Options dialogs", "answer file: no answer for dialog 300"},
    {"StrictWithoutABoxAnswer",
     [] {
         return AnswerFile()
             .Dialog(750, "click 1")
             .Dialog(300, "click 1")
             .Dialog(375, "click 1")
             .Dialog(400, "click 1")
             .Box("Would you like to create a new*", "Yes");
     },
     "/SILENT /STRICT /EXITCODES", 1603, "Error", "Program group and notices",
     "answer file: no answer for box \"ODBC was installed.  We recommend that you run ODBC Administrator to correctly "
     "configure your system.\""},
    // A silent run tells its outcome without /EXITCODES too.
    {"SilentCancelledWithoutTheSwitch", [] { return AnswerFile().ExitFromOptionsDialog(); }, "/SILENT", 1602,
     "Cancel", "Options dialogs", ""},
    {"SilentFatalWithoutTheSwitch", WholeRun, "/SILENT /INF=C:\\nowhere\\STNFILES.INF", 1603, "Error", "Start-up",
     "OpenInf"},
};

class ExitCode : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitCode, ComesFromTheRunsOutcome) {
    SampleServer server = SampleServer::LayOut();
    const ExitCase& c = GetParam();
    RunResult result = server.Setup().Answers(c.file()).Arguments(c.switches).Run();
    ASSERT_TRUE(result.finished) << result.Describe();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.Describe();
    EXPECT_EQ(Result("Result"), c.result);
    EXPECT_EQ(Result("ExitCode"), std::to_string(c.exitCode));
    EXPECT_EQ(Result("Phase"), c.phase);
    EXPECT_EQ(Result("Operation"), c.operation);
    EXPECT_EQ(Result("RestartNeeded"), "0");
}

INSTANTIATE_TEST_SUITE_P(Runs, ExitCode, ::testing::ValuesIn(kExitCases),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

TEST(ExitCode, IsZeroForAnInteractiveRunWithoutTheSwitch) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup().Answers(AnswerFile().ExitFromOptionsDialog()).Run();
    ASSERT_TRUE(result.finished) << result.Describe();
    ASSERT_TRUE(result.DialogShown(750)) << result.Describe();
    EXPECT_EQ(result.exitCode, 0u) << result.Describe();
    EXPECT_EQ(Result("Result"), "");  // and no result section
}

TEST(SilentRun, AnUninstallShowsNoWindowEither) {
    SampleServer server = SampleServer::LayOut();
    RunResult installed = server.Setup().Answers(WholeRun()).Arguments("/SILENT").Run();
    ASSERT_ENDED_NORMALLY(installed);
    RunResult removed = server.Setup()
                            .Uninstall(WindowsDirectory() + "Ravelin\\rvwunins.tal")
                            .Answers(AnswerFile().Box("Are you sure you want to uninstall*", "Yes"))
                            .Arguments("/SILENT /EXITCODES")
                            .WatchWindows()
                            .Run();
    ASSERT_ENDED_NORMALLY(removed);
    ASSERT_GT(removed.windowLooks, 0u);
    EXPECT_FALSE(removed.trace.empty()) << "the uninstaller asked nothing";
    std::string seen;
    for (const std::string& window : removed.visibleWindows) seen += "\n  " + window;
    EXPECT_TRUE(removed.visibleWindows.empty()) << "visible windows:" << seen;
    EXPECT_EQ(Result("Result"), "Success");
}

// A silent installation and its silent uninstall leave both logs side by
// side in the Windows directory, each framed by its run's start and end and
// copied to its /LOG= file; the uninstall's names each file it removed or
// kept and why, and the counts it lowered.
TEST(UninstallLog, ASilentInstallAndUninstallLeaveBothLogs) {
    SampleServer server = SampleServer::LayOut();
    RunResult installed =
        server.Setup().Answers(WholeRun()).Arguments("/SILENT /ADMIN /LOG=C:\\e2e\\install.log").Run();
    ASSERT_ENDED_NORMALLY(installed);
    EXPECT_EQ(AdminStatus("Action"), "Install");
    std::string record = WindowsDirectory() + "Ravelin\\rvwunins.tal";
    RunResult removed = server.Setup()
                            .Uninstall(record)
                            .Answers(AnswerFile().Box("Are you sure you want to uninstall*", "Yes"))
                            .Arguments("/SILENT /LOG=C:\\e2e\\uninstall.log")
                            .Run();
    ASSERT_ENDED_NORMALLY(removed);

    struct Log {
        std::string path;
        std::string copy;
        const RunResult* run;
    };
    const std::string uninstallLog = WindowsDirectory() + "stnunins.log";
    for (const Log& log : {Log{WindowsDirectory() + "stnsetup.log", "C:\\e2e\\install.log", &installed},
                           Log{uninstallLog, "C:\\e2e\\uninstall.log", &removed}}) {
        std::string text = FileText(log.path);
        EXPECT_EQ(FileText(log.copy), text) << log.copy;
        std::vector<std::string> lines = SplitLines(text);
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        ASSERT_GE(lines.size(), 2u) << log.path;
        EXPECT_EQ(lines.front().rfind("Setup started ", 0), 0u) << lines.front();
        EXPECT_NE(lines.front().find("command line: " + log.run->commandLine), std::string::npos) << lines.front();
        EXPECT_EQ(lines.back().rfind("Setup ended ", 0), 0u) << lines.back();
        EXPECT_NE(lines.back().find(": Success, exit code 0."), std::string::npos) << lines.back();
    }

    std::string text = FileText(uninstallLog);
    for (const std::string& line :
         {"Uninstalling what the install record " + record + " lists.", std::string("Removing the recorded files."),
          "  Not removed with the recorded files: " + WindowsDirectory() + "stnsetup.log lies in the Windows directory.",
          std::string("Releasing the shared files."), "  Removed the install record " + record + ".",
          std::string("The uninstall is complete.")}) {
        EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << line << " in\n" << text;
    }
    EXPECT_NE(text.find("\r\n  Removed "), std::string::npos) << text;
    EXPECT_NE(text.find(": this was its last user."), std::string::npos) << text;
    EXPECT_EQ(text.find("Files removed: 0."), std::string::npos) << text;
    EXPECT_EQ(text.find("Usage counts lowered: 0."), std::string::npos) << text;
    EXPECT_NE(Result("FilesRemoved"), "0");
    EXPECT_NE(Result("UsageCountsLowered"), "0");
    EXPECT_EQ(Result("Log"), "C:\\e2e\\uninstall.log");
    EXPECT_EQ(AdminStatus("Status"), "Success");
    EXPECT_EQ(AdminStatus("Action"), "Uninstall");
}

// An uninstall's outcome: removed, declined at the question, or refused
// because the record is not one.
struct UninstallExitCase {
    const char* name;
    const char* answer;  // to "Are you sure you want to uninstall*"
    bool realRecord;
    DWORD exitCode;
    const char* result;
};

const UninstallExitCase kUninstallExitCases[] = {
    {"Removed", "Yes", true, 0, "Success"},
    {"Declined", "No", true, 1602, "Cancel"},
    {"NotARecord", "Yes", false, 1603, "Error"},
};

class UninstallExitCode : public ::testing::TestWithParam<UninstallExitCase> {};

TEST_P(UninstallExitCode, ComesFromTheUninstallsOutcome) {
    const UninstallExitCase& c = GetParam();
    SampleServer server = SampleServer::LayOut();
    RunResult installed = server.Setup().Answers(WholeRun()).Arguments("/SILENT").Run();
    ASSERT_ENDED_NORMALLY(installed);
    std::string record = WindowsDirectory() + (c.realRecord ? "Ravelin\\rvwunins.tal" : "Ravelin\\nothing.tal");
    RunResult removed = server.Setup()
                            .Uninstall(record)
                            .Answers(AnswerFile().Box("Are you sure you want to uninstall*", c.answer))
                            .Arguments("/SILENT /EXITCODES")
                            .Run();
    ASSERT_TRUE(removed.finished) << removed.Describe();
    EXPECT_EQ(removed.exitCode, c.exitCode) << removed.Describe();
    EXPECT_EQ(Result("Result"), c.result);
    // Only a removal takes the record away.
    EXPECT_EQ(FileExists(WindowsDirectory() + "Ravelin\\rvwunins.tal"), std::string(c.name) != "Removed");
    // The administrator status and the uninstall's log say what it did.
    EXPECT_EQ(AdminStatus("Status"), c.result);
    EXPECT_EQ(AdminStatus("Action"), "Uninstall");
    EXPECT_EQ(Result("Action"), "Uninstall");
    std::vector<std::string> lines = SplitLines(FileText(WindowsDirectory() + "stnunins.log"));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    ASSERT_FALSE(lines.empty());
    std::string end = ": " + std::string(c.result) + ", exit code " + std::to_string(c.exitCode) + ".";
    EXPECT_NE(lines.back().find(end), std::string::npos) << lines.back();
}

INSTANTIATE_TEST_SUITE_P(Runs, UninstallExitCode, ::testing::ValuesIn(kUninstallExitCases),
                         [](const ::testing::TestParamInfo<UninstallExitCase>& info) { return info.param.name; });

TEST(ExitCode, IsRestartNeededAfterTheAutoexecChange) {
    SampleServer server = SampleServer::LayOut();
    WriteTextFile("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\WINDOWS\\COMMAND\r\n");
    RunResult result = server.Setup().WindowsVersion("win95").Answers(WholeRun()).Arguments("/SILENT /EXITCODES").Run();
    ASSERT_TRUE(result.finished) << result.Describe();
    ASSERT_TRUE(result.DialogShown(400)) << result.Describe();
    EXPECT_EQ(result.exitCode, 3010u) << result.Describe();
    EXPECT_EQ(Result("Result"), "Success");
    EXPECT_EQ(Result("RestartNeeded"), "1");
}

TEST(SilentRun, LogsEachQuestionAnsweredByDefaultAndWritesTheLogWhereAsked) {
    SampleServer server = SampleServer::LayOut();
    // No answer for dialog 300, the ODBC notice and the readme question:
    // their defaults (for the readme question, No in a silent run).
    AnswerFile answers = AnswerFile().Dialog(750, "click 1").Dialog(375, "click 1").Dialog(400, "click 1");
    RunResult result = server.Setup().Answers(answers).Arguments("/SILENT /LOG=C:\\deploy\\setup.log").Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(result.LogContains("  Answered by default (no answer in the file): dialog 300 -> click 1"))
        << result.Describe();
    EXPECT_TRUE(result.LogContains("  Answered by default (no answer in the file): box \"ODBC was installed."))
        << result.Describe();
    std::optional<TraceBox> readme = result.FindBox("Setup is complete.");
    ASSERT_TRUE(readme) << result.Describe();
    EXPECT_EQ(readme->answer, "No");
    EXPECT_TRUE(result.LogContains("  Answer is NO.")) << result.Describe();
    std::optional<std::string> copy = ReadTextFile("C:\\deploy\\setup.log");
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, result.log);
    EXPECT_EQ(ToLower(Result("Log")), "c:\\deploy\\setup.log");
}

// --- Recording ---------------------------------------------------------------

// Plays the user of an installation through window messages from this
// process: Continue in the options dialog, "Programs\Query" and "Bar Code
// Fonts" unticked in the custom dialog (one level down and on the top
// level), another configuration directory for the database engine, No to
// the readme question, each box's default otherwise.
class User {
public:
    void operator()(DWORD process) {
        process_ = process;
        EnumWindows(TopLevel, reinterpret_cast<LPARAM>(this));
    }
    int customShowings = 0;

private:
    static BOOL CALLBACK TopLevel(HWND window, LPARAM parameter) {
        User* user = reinterpret_cast<User*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != user->process_ || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
        user->Consider(window);
        EnumChildWindows(window, Child, parameter);
        return TRUE;
    }
    static BOOL CALLBACK Child(HWND window, LPARAM parameter) {
        User* user = reinterpret_cast<User*>(parameter);
        if (IsWindowVisible(window) && IsWindowEnabled(window)) user->Consider(window);
        return TRUE;
    }
    static bool IsDialog(HWND window) {
        char name[16] = "";
        GetClassNameA(window, name, sizeof name);
        return lstrcmpA(name, "#32770") == 0;
    }
    static std::string Text(HWND window) {
        char text[512] = "";
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    // A box's text is the static 65535; it holds nothing but statics and
    // the buttons a box can have.
    static bool IsMessageBox(HWND window) {
        if (!GetDlgItem(window, 0xFFFF)) return false;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char name[16] = "";
            GetClassNameA(child, name, sizeof name);
            if (lstrcmpiA(name, "Static") == 0) continue;
            int id = GetDlgCtrlID(child);
            if (lstrcmpiA(name, "Button") != 0 || id < IDOK || id > IDCONTINUE) return false;
        }
        return true;
    }
    // Sent, not waited on for ever: a box the message opens is answered by
    // a later look.
    static void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 5000, &result);
    }
    void Click(HWND dialog, int id) {
        if (HWND button = GetDlgItem(dialog, id)) Send(button, BM_CLICK, 0, 0);
    }
    // The list entry whose description is `description`, selected.
    HWND SelectEntry(HWND dialog, const char* description) {
        HWND list = GetDlgItem(dialog, 401);
        int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            Send(list, LB_SETCURSEL, i, 0);
            Send(dialog, WM_COMMAND, MAKEWPARAM(401, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            if (Text(GetDlgItem(dialog, 306)) == description) return GetDlgItem(list, 402 + i);
        }
        return nullptr;
    }
    void Consider(HWND window) {
        if (!IsDialog(window) || done_.count(window)) return;
        if (IsMessageBox(window)) {
            // A message box.
            done_.insert(window);
            std::string text = Text(GetDlgItem(window, 0xFFFF));
            if (text.rfind("Setup is complete.", 0) == 0 && GetDlgItem(window, IDNO)) {
                PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(window, IDNO)));
                return;
            }
            // The default button, as a user's Enter presses it.
            int id = 0;
            for (int button = IDOK; button <= IDCONTINUE; ++button) {
                HWND control = GetDlgItem(window, button);
                if (!control || !(GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE)) continue;
                if (!id || (GetWindowLongA(control, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) id = button;
                if ((GetWindowLongA(control, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) break;
            }
            if (!id) id = IDOK;
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
            return;
        }
        if (GetDlgItem(window, 401) && GetDlgItem(window, 308)) {  // custom installation options
            done_.insert(window);
            ++customShowings;
            if (HWND box = SelectEntry(window, "TrueType fonts for bar codes.")) Send(box, BM_CLICK, 0, 0);
            if (HWND programs = SelectEntry(window, "The report designer, the query designer and the dictionaries.")) {
                (void)programs;
                Click(window, 308);
                if (HWND query = SelectEntry(window, "The query designer.")) Send(query, BM_CLICK, 0, 0);
                Click(window, 305);
            }
            PostMessageA(GetDlgItem(window, 1), BM_CLICK, 0, 0);
            return;
        }
        if (GetDlgItem(window, 376) && GetDlgItem(window, 377)) {  // database engine location
            done_.insert(window);
            Send(GetDlgItem(window, 377), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:\\RVCONFIG"));
            PostMessageA(GetDlgItem(window, 1), BM_CLICK, 0, 0);
            return;
        }
        if (GetDlgItem(window, 114) || GetDlgItem(window, 404)) {  // options, file change
            done_.insert(window);
            PostMessageA(GetDlgItem(window, 1), BM_CLICK, 0, 0);
        }
    }
    DWORD process_ = 0;
    std::set<HWND> done_;
};

TEST(Recording, ADrivenRunIsWrittenAsAnswersThatReplaySilently) {
    SampleServer server = SampleServer::LayOut();
    const std::string recordPath = "C:\\deploy\\recorded.ini";
    User user;
    RunResult recorded = server.Setup().Interactive(std::ref(user)).Arguments("/RECORD=" + recordPath).Run();
    ASSERT_ENDED_NORMALLY(recorded);
    ASSERT_EQ(user.customShowings, 1) << recorded.Describe();
    std::optional<std::string> file = ReadTextFile(recordPath);
    ASSERT_TRUE(file);

    std::vector<std::string> entries;
    for (const std::string& line : SplitLines(*file)) {
        if (!line.empty() && line[0] != ';' && line[0] != '[') entries.push_back(line.substr(line.find('=') + 1));
    }
    // The tree's changes by section, the edit by its text, the buttons.
    EXPECT_NE(std::find(entries.begin(), entries.end(), "dialog|750|click 1"), entries.end()) << *file;
    EXPECT_NE(std::find(entries.begin(), entries.end(), "dialog|300|untick Bar Code Fonts; untick Programs\\Query; click 1"),
              entries.end())
        << *file;
    if (recorded.DialogShown(375)) {
        EXPECT_NE(std::find(entries.begin(), entries.end(), "dialog|375|text 377 \"C:\\RVCONFIG\"; click 1"),
                  entries.end())
            << *file;
    }
    EXPECT_NE(std::find_if(entries.begin(), entries.end(),
                           [](const std::string& e) { return e.rfind("box|Setup is complete.", 0) == 0 && e.size() > 3 &&
                                                             e.compare(e.size() - 3, 3, "|No") == 0; }),
              entries.end())
        << *file;
    // Each entry has a comment naming it in words.
    EXPECT_NE(file->find("; dialog 300 \"Custom Installation Options\": click 1"), std::string::npos) << *file;

    // The replay, silent, makes the same choices. (Not strict: in the same
    // workstation the group question is another, the group being there.)
    WriteTextFile(server.Path("replay.ini"), *file);
    AnswerFile none;
    RunResult replay = server.Setup()
                           .Answers(none)
                           .Arguments("/SILENT /EXITCODES /ANSWERS=\"" + server.Path("replay.ini") +
                                      "\" /LOG=C:\\deploy\\replay.log")
                           .Run();
    ASSERT_ENDED_NORMALLY(replay);
    // In the same workstation the replay finds the first run's work done
    // (FreshWorkstation compares whole workstations); the choices agree.
    std::string replayLog = ReadTextFile("C:\\deploy\\replay.log").value_or("");
    for (const char* choice : {"     Bar Code Fonts de-selected.", "     Query de-selected.", "  Answer is YES."}) {
        EXPECT_NE(replayLog.find(choice), std::string::npos) << choice << "\n" << replayLog;
    }
    EXPECT_NE(recorded.log.find("     Query de-selected."), std::string::npos) << recorded.log;
    EXPECT_FALSE(HasLine(replay, "dialog|300|unanswered")) << replay.Describe();
    EXPECT_EQ(Result("Result"), "Success");
}

// --- A recording replayed in a fresh workstation ------------------------------

// What a run changed on the workstation, as text that two workstations set
// up alike can compare: files added or changed with their sizes (not their
// times), registry values under Software, and the setup log.
class WorkstationChanges {
public:
    WorkstationChanges()
        : files_(Files()), machine_(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, "Software")),
          user_(RegistrySnapshot::Take(HKEY_CURRENT_USER, "Software")) {}

    std::string Since(const RunResult& run) const {
        std::string text = "[files]\n";
        FileSnapshot now = Files();
        for (const auto& [path, entry] : now.Entries()) {
            auto before = files_.Entries().find(path);
            if (before != files_.Entries().end() && before->second == entry) continue;
            if (path == ToLower(StatusFile())) continue;  // the replay's result section
            // The log copy's size tells its run's own lines too: its text is compared below.
            std::string size = path == ToLower(WindowsDirectory() + "stnsetup.log") ? "" : " " + std::to_string(entry.size);
            text += (before == files_.Entries().end() ? "+ " : "~ ") + path + size + "\n";
        }
        for (const auto& [path, entry] : files_.Entries()) {
            if (!now.Entries().count(path)) text += "- " + path + "\n";
        }
        text += "[registry]\n";
        for (const std::string& line : machine_.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, "Software"))) {
            if (line.find("\\Wine\\") == std::string::npos) text += "HKLM " + line + "\n";
        }
        for (const std::string& line : user_.ChangesTo(RegistrySnapshot::Take(HKEY_CURRENT_USER, "Software"))) {
            if (line.find("\\Wine\\") == std::string::npos) text += "HKCU " + line + "\n";
        }
        text += "[log]\n" + WithoutTheRunsOwnLines(run.log);
        return text;
    }

private:
    static FileSnapshot Files() {
        return FileSnapshot::Take("C:\\", {"C:\\e2e", TempDirectory().substr(0, TempDirectory().size() - 1),
                                            "C:\\windows\\Temp", "C:\\users", "C:\\deploy"});
    }
    // The log's first and last lines tell when and how its run was started
    // and ended, which differs between a recording and its replay.
    static std::string WithoutTheRunsOwnLines(const std::string& log) {
        std::vector<std::string> lines = SplitLines(log);
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        if (!lines.empty() && lines.back().rfind("Setup ended ", 0) == 0) lines.pop_back();
        if (!lines.empty() && lines.front().rfind("Setup started ", 0) == 0) lines.erase(lines.begin());
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }
    FileSnapshot files_;
    RegistrySnapshot machine_;
    RegistrySnapshot user_;
};

// Two steps in two fresh prefixes that share drive S:, run by
// tests/e2e/fresh_workstation_replay.sh: "record" drives a run as a user
// and keeps its recording and changes on S:; "replay" replays the recording
// silently and compares its changes with the recorded run's. The case is
// there only when the script names its step in SETUP_REPLAY_STEP: a single
// step in one prefix proves nothing, so neither ctest's listing nor a run of
// the whole program sees it (ctest runs the script as its own test).
class FreshWorkstation : public ::testing::Test {
public:
    explicit FreshWorkstation(std::string step) : step_(std::move(step)) {}
    void TestBody() override;

private:
    std::string step_;
};

[[maybe_unused]] const bool kFreshWorkstationRegistered = [] {
    const char* step = std::getenv("SETUP_REPLAY_STEP");
    if (step) {
        std::string name = step;
        ::testing::RegisterTest("FreshWorkstation", "ReplaysTheRecordingToTheSameFilesRegistryAndLog", nullptr,
                                nullptr, __FILE__, __LINE__, [name]() { return new FreshWorkstation(name); });
    }
    return true;
}();

void FreshWorkstation::TestBody() {
    SampleServer server = SampleServer::LayOut();
    WorkstationChanges changes;
    if (step_ == "record") {
        User user;
        RunResult recorded = server.Setup().Interactive(std::ref(user)).Arguments("/RECORD=S:\\recorded.ini").Run();
        ASSERT_ENDED_NORMALLY(recorded);
        ASSERT_EQ(user.customShowings, 1) << recorded.Describe();
        WriteTextFile("S:\\recorded-changes.txt", changes.Since(recorded));
        return;
    }
    std::optional<std::string> recording = ReadTextFile("S:\\recorded.ini");
    std::optional<std::string> recordedChanges = ReadTextFile("S:\\recorded-changes.txt");
    ASSERT_TRUE(recording && recordedChanges) << "the record step left nothing on S:";
    WriteTextFile("C:\\deploy\\answers.ini", *recording);
    RunResult replay = server.Setup()
                           .Answers(AnswerFile())
                           .Arguments("/SILENT /STRICT /EXITCODES /ANSWERS=C:\\deploy\\answers.ini")
                           .Run();
    ASSERT_ENDED_NORMALLY(replay);
    std::string replayed = changes.Since(replay);
    WriteTextFile("S:\\replayed-changes.txt", replayed);
    EXPECT_EQ(replayed, *recordedChanges);
    EXPECT_NE(replayed.find("Query de-selected."), std::string::npos) << replayed;
    EXPECT_NE(replayed.find("\nHKLM + "), std::string::npos) << "no registry value was written: " << replayed;
    EXPECT_EQ(Result("Result"), "Success");
}

}  // namespace
