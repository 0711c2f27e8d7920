// The uninstaller's steps on hand-written install records: the shared-file
// question and its answer memory, the file pass with its protected
// directories and companions, shortcuts and group folders, directories and
// the record, and records that are damaged.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/unattended/answers.h"
#include "engine/unattended/unattended.h"
#include "product/messages.h"
#include "product/state.h"
#include "registration/chart_server.h"
#include "tests/harness/registry_probe.h"
#include "tests/unit/engine_data_test_support.h"
#include "uninstall/uninstall_progress.h"
#include "uninstall/uninstaller.h"

using namespace engdata_test;

namespace {

const char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kQuestion[] = "Are you sure you want to uninstall Ravelin Zozuver?";
const char kDone[] = "Ravelin Zozuver is removed from your system";

// The count under SharedDLLs; -1 when the value is missing.
long SharedCount(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    DWORD count = 0;
    // The size goes in as the buffer's room. A value longer than four bytes makes the query fail
    // with ERROR_MORE_DATA, so an eight-byte count reads as -1 here, the same as no value.
    DWORD size = sizeof count;
    DWORD type = 0;
    LONG status = RegQueryValueExA(key, path.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size);
    RegCloseKey(key);
    // The type has to be checked as well as the status: the text "1" with its NUL takes two bytes,
    // fits the buffer and is read successfully, yet is not a count. Without the check its
    // character codes would come back as a number.
    return status == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long>(count) : -1;
}

// Writes the value in whatever form the case needs, its size taken as given; for REG_SZ that size
// includes the closing NUL. The ASSERT macros return from the function they stand in, which must
// therefore be void, and a failure here ends this helper but not the calling test.
void SetSharedValue(const std::string& path, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_LOCAL_MACHINE, kSharedDlls, &key));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, path.c_str(), 0, type, static_cast<const BYTE*>(data), size));
    RegCloseKey(key);
}

void SetSharedCount(const std::string& path, DWORD count) { SetSharedValue(path, REG_DWORD, &count, sizeof count); }

// Matches whole lines, not parts of them: each comparison adds 1 or 0, so a line that merely
// contains the wanted text is not counted.
int CountLines(const std::vector<std::string>& lines, const std::string& line) {
    int count = 0;
    for (const std::string& seen : lines) count += seen == line;
    return count;
}

// Asks the registry for the current user's Programs folder. The buffer starts empty, so a missing
// key or value gives an empty string; a caller must check for that before building paths, or they
// would start at the root of the current drive.
std::string ProgramsFolder() {
    char folder[MAX_PATH] = "";
    DWORD size = sizeof folder;
    HKEY key = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                  KEY_READ, &key);
    RegQueryValueExA(key, "Programs", nullptr, nullptr, reinterpret_cast<BYTE*>(folder), &size);
    RegCloseKey(key);
    return folder;
}

// Gives each test a frame, an unattended answer source and a scratch directory. The record is at
// first only a path: no file stands there until a test writes its first entry, so a test can also
// run against a record that does not exist.
class UninstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitializeFrame(""), 1);
        SetSetupInstance(GetModuleHandleA(nullptr));
        SetMessageInstance(GetModuleHandleA(nullptr));
        SetSystemDirectories();
        ASSERT_TRUE(LoadRegistryLibrary());
        record_ = dir_ / "rvwunins.tal";
        // Opened for every test, since some never call Answer and still read the trace afterwards,
        // either to see that no dialog was shown or to follow a silent run that answers by
        // default.
        answers::OpenUnattended();
    }
    void TearDown() override {
        answers::Close();
        TerminateFrame();
        TerminateInstall();
        // The counts are values of this one key, named by the files' full paths, so deleting the
        // key clears them together. A count left behind would otherwise be there for a later test
        // that expects none.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSharedDlls);
    }
    // Boxes and dialogs of the test are answered by these entries.
    void Answer(const std::string& entries) {
        // Writes the entries to a file and opens that in place of what SetUp opened. An entry
        // reads kind, target, action: 1=dialog|900|click 7 presses button 7 of dialog 900, and
        // 2=box|*|OK accepts a box whatever its text. They have to stand in the order in which the
        // run asks.
        std::string path = dir_ / "answers.ini";
        WriteTextFile(path, "[Answers]\r\n" + entries);
        answers::Open(path, "");
    }
    void Write(const char* section, const std::string& key, const std::string& value) {
        ASSERT_TRUE(WritePrivateProfileStringA(section, key.c_str(), value.c_str(), record_.c_str()));
    }
    // Numbers the values from 0 without a gap: {a, b} becomes 0=a and 1=b. The passes stop at the
    // first missing number, so a test that wants a gap has to call Write itself. No Last entry is
    // written.
    void WriteList(const char* section, const std::vector<std::string>& values) {
        for (size_t i = 0; i < values.size(); ++i) Write(section, std::to_string(i), values[i]);
    }
    // A file that exists, below the scratch directory.
    std::string Made(const std::string& name, const std::string& content = "x") {
        // The full path returned is used unchanged as the record entry, as the name of the count
        // and for the check on disk, so the three always agree in spelling.
        std::string path = dir_ / name;
        WriteTextFile(path, content);
        return path;
    }
    // Counts showings in the trace, not windows: a silent run that answers by default also writes
    // this line, though it creates no dialog window. The silent tests count the windows separately
    // with a hook.
    static int DialogShowings() { return CountLines(answers::TraceLines(), "dialog|900|shown"); }

    ScratchDirectory dir_;
    std::string record_;
};

// ---------------------------------------------------------------------------
// One shared file
// ---------------------------------------------------------------------------

struct ReleaseCase {
    const char* name;
    long countBefore;              // -1: no value; -2: a text value; -3: eight bytes
    SharedFileAnswer memoryBefore;
    const char* actions;           // dialog 900's answer; null: none expected
    // 1 lets the pass go on to the next file, also when the file was kept or had no usable count.
    // 0 ends the pass; in the table it comes from Cancel, Escape and closing the dialog, which
    // leave count, file and memory as they were.
    int returns;
    long countAfter;               // -1: the value is gone
    bool fileKept;
    SharedFileAnswer memoryAfter;
};

// The fixture already derives from the plain test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second test base.
class ReleaseSharedFileCases : public UninstallerTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseSharedFileCases, CountFileAndMemory) {
    const ReleaseCase& c = GetParam();
    std::string file = Made("shared.dll");
    if (c.countBefore >= 0) SetSharedCount(file, static_cast<DWORD>(c.countBefore));
    if (c.countBefore == -2) SetSharedValue(file, REG_SZ, "1", 2);
    // Read as a little-endian DWORD, the first four of these bytes would be 1, a last user, and
    // the remembered Yes to all would then delete the file. Only the value's type and size tell
    // that it is no such count.
    if (c.countBefore == -3) SetSharedValue(file, REG_BINARY, "\1\0\0\0\0\0\0\0", 8);
    if (c.actions) Answer(std::string("1=dialog|900|") + c.actions + "\r\n");

    SharedFileAnswer memory = c.memoryBefore;
    EXPECT_EQ(c.returns, ReleaseSharedFile(file.c_str(), &memory));
    // For the text and the eight-byte value SharedCount gives -1 whether the value is still there
    // or not, so comparing it would show nothing. Those cases are judged by the return value, the
    // file and the memory.
    if (c.countBefore >= -1) {
        EXPECT_EQ(c.countAfter, SharedCount(file));
    }
    EXPECT_EQ(c.fileKept, FileExists(file));
    EXPECT_EQ(c.memoryAfter, memory);
    EXPECT_EQ(c.actions ? 1 : 0, DialogShowings()) << "dialog 900 is shown only for a last user without an answer for all";
}

// A count above one never asks and keeps the file, even under a remembered Yes to all: 3 becomes
// 2, and 2 becomes 1. A count of 1, or a stored 0, is a last user: Yes takes file and value
// together, while No keeps the file and leaves the value at 0. A missing or foreign count changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReleaseSharedFileCases,
    ::testing::Values(
        ReleaseCase{"CountThreeBecomesTwoWithoutAQuestion", 3, kAnswerNone, nullptr, 1, 2, true, kAnswerNone},
        ReleaseCase{"YesDeletesFileAndValue", 1, kAnswerNone, "click 6", 1, -1, false, kAnswerNone},
        ReleaseCase{"NoKeepsTheFileWithCountZero", 1, kAnswerNone, "click 7", 1, 0, true, kAnswerNone},
        ReleaseCase{"YesToAllIsRemembered", 1, kAnswerNone, "click 9472", 1, -1, false, kAnswerYesToAll},
        ReleaseCase{"NoToAllIsRemembered", 1, kAnswerNone, "click 9473", 1, 0, true, kAnswerNoToAll},
        ReleaseCase{"CancelChangesNothingAndStopsThePass", 1, kAnswerNone, "click 2", 0, 1, true, kAnswerNone},
        ReleaseCase{"EscapeIsCancel", 1, kAnswerNone, "key ESCAPE", 0, 1, true, kAnswerNone},
        ReleaseCase{"CloseIsCancel", 1, kAnswerNone, "close", 0, 1, true, kAnswerNone},
        // Enter answers for this file only: Yes is the one default button.
        ReleaseCase{"EnterIsYesForThisFileOnly", 1, kAnswerNone, "key RETURN", 1, -1, false, kAnswerNone},
        ReleaseCase{"AStoredZeroIsALastUser", 0, kAnswerNone, "click 7", 1, 0, true, kAnswerNone},
        ReleaseCase{"YesToAllAnswersWithoutAsking", 1, kAnswerYesToAll, nullptr, 1, -1, false, kAnswerYesToAll},
        ReleaseCase{"NoToAllAnswersWithoutAsking", 1, kAnswerNoToAll, nullptr, 1, 0, true, kAnswerNoToAll},
        ReleaseCase{"AnAnswerForAllLeavesOtherUsersAlone", 2, kAnswerYesToAll, nullptr, 1, 1, true, kAnswerYesToAll},
        ReleaseCase{"NoCountLeavesTheFileAlone", -1, kAnswerYesToAll, nullptr, 1, -1, true, kAnswerYesToAll},
        ReleaseCase{"ATextCountLeavesTheFileAlone", -2, kAnswerYesToAll, nullptr, 1, -1, true, kAnswerYesToAll},
        ReleaseCase{"AnEightByteCountLeavesTheFileAlone", -3, kAnswerYesToAll, nullptr, 1, -1, true, kAnswerYesToAll}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

// The question names the file, in the dialog's text line, over the frame.
HHOOK g_questionHook = nullptr;
std::string g_questionText;
HWND g_questionOwner = nullptr;
// The hook procedure has no parameter for the test's own data, so what it reads goes into globals.
// It waits for the activation, and takes a window for the question only if it has the text control
// 8273, so other windows activated meanwhile are passed over.
LRESULT CALLBACK ReadQuestion(int code, WPARAM wParam, LPARAM lParam) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && GetDlgItem(window, 8273)) {
        char text[512] = "";
        GetDlgItemTextA(window, 8273, text, sizeof text);
        g_questionText = text;
        g_questionOwner = GetWindow(window, GW_OWNER);
    }
    // The result has to be handed on: a nonzero return from a CBT hook would forbid the
    // activation.
    return CallNextHookEx(g_questionHook, code, wParam, lParam);
}

TEST_F(UninstallerTest, TheQuestionNamesTheFile) {
    std::string file = Made("named.dll");
    SetSharedCount(file, 1);
    Answer("1=dialog|900|click 7\r\n");
    // The dialog runs inside ReleaseSharedFile and is closed again before that returns, so its
    // text can only be caught by a hook set beforehand. The hook covers this thread alone, and
    // with a procedure in the same process it takes no module handle.
    g_questionHook = SetWindowsHookExA(WH_CBT, ReadQuestion, nullptr, GetCurrentThreadId());
    SharedFileAnswer memory = kAnswerNone;
    ReleaseSharedFile(file.c_str(), &memory);
    UnhookWindowsHookEx(g_questionHook);
    EXPECT_EQ("Do you want to delete '" + file + "'?", g_questionText);
    EXPECT_EQ(HwndFrame(), g_questionOwner);
}

TEST_F(UninstallerTest, TheDialogProcedureIsExportedByItsName) {
    // The lookup uses the bare name. An export carrying the decoration of its calling convention,
    // as 32-bit stdcall functions get by default, would not be found, and the comparison would
    // fail on a null pointer.
    void* exported = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "DeleteSharedFileDlgProc"));
    EXPECT_EQ(reinterpret_cast<void*>(&DeleteSharedFileDlgProc), exported);
}

// ---------------------------------------------------------------------------
// The shared-file pass of a silent run
// ---------------------------------------------------------------------------

// Dialog windows created on the setup thread.
HHOOK g_dialogCountHook = nullptr;
int g_dialogsCreated = 0;
LRESULT CALLBACK CountDialogs(int code, WPARAM wParam, LPARAM lParam) {
    // Only for this code does lParam point to a CBT_CREATEWNDA, so the cast must stay inside the
    // test. The call comes while the window is being created, so a dialog that is never made
    // visible counts too.
    if (code == HCBT_CREATEWND) {
        const CBT_CREATEWNDA* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        LPCSTR name = create->lpcs->lpszClass;
        // A window class can be given as a name or as an atom packed into the pointer. An atom
        // must be compared as a number, since reading it as a string would follow an invalid
        // address; 32770 and "#32770" both mean the system's dialog class.
        bool dialog = IS_INTRESOURCE(name) ? LOWORD(reinterpret_cast<ULONG_PTR>(name)) == 32770
                                           : lstrcmpiA(name, "#32770") == 0;
        if (dialog) ++g_dialogsCreated;
    }
    return CallNextHookEx(g_dialogCountHook, code, wParam, lParam);
}

class SilentSharedFilePass : public UninstallerTest {
protected:
    void SetUp() override {
        UninstallerTest::SetUp();
        unattended::Switches switches;
        switches.silent = true;
        unattended::SetSwitches(switches);
        unattended::InstallSilentHook();
        log_ = dir_ / "setup.log";
        ASSERT_TRUE(FOpenLogFile(log_.c_str(), kLogNewFile));
        // The counter is a global that outlives a test, so it starts from zero each time. The hook
        // comes last, so that no window of the preparation is counted.
        g_dialogsCreated = 0;
        g_dialogCountHook = SetWindowsHookExA(WH_CBT, CountDialogs, nullptr, GetCurrentThreadId());
    }
    void TearDown() override {
        UnhookWindowsHookEx(g_dialogCountHook);
        // Tests that read the log have closed it already, so this is then the second closing in a
        // row and has to do no harm.
        FCloseLogFile();
        unattended::ResetForTests();
        UninstallerTest::TearDown();
    }
    // The trace of one showing of dialog 900 that ended with the click.
    static std::vector<std::string> Showing(const std::string& click, bool byDefault) {
        std::vector<std::string> lines = {"dialog|900|shown"};
        // The extra line marks a showing for which the answer file had no entry. Showing("7",
        // false) gives three lines, Showing("6", true) gives four, and the click itself looks the
        // same in both.
        if (byDefault) lines.push_back("dialog|900|unanswered");
        lines.push_back("action|900|click " + click);
        lines.push_back("dialog|900|closed");
        return lines;
    }
    static std::vector<std::string> DialogLines() {
        std::vector<std::string> lines;
        for (const std::string& line : answers::TraceLines()) {
            // Keeps the lines of dialog 900 in the order they were written and drops those of
            // boxes and other dialogs, so the result can be compared with a list joined from
            // Showing.
            if (line.find("|900|") != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    int DefaultAnswerLogLines() const {
        // The log is closed before it is read, so whatever the engine still held is in the file.
        // This also ends the logging of the test: the count must be taken after the pass it is
        // about.
        FCloseLogFile();
        std::string text = ReadTextFile(log_).value_or("");
        const std::string line = "  Answered by default (no answer in the file): dialog 900 -> click 6\r\n";
        int count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
        return count;
    }
    // Shared files at count 1 and one that another product still counts.
    void MakeSharedFiles() {
        files_ = {Made("a.dll"), Made("b.dll"), Made("c.dll"), Made("other.dll")};
        for (const std::string& file : files_) SetSharedCount(file, 1);
        // Overwrites the 1 the loop has just given this file. With 2 it has another user, so a
        // pass lowers it to 1, asks nothing and keeps it, and it adds no lines to the dialog
        // trace.
        SetSharedCount(files_[3], 2);
        WriteList("UsageCount", files_);
    }

    std::string log_;
    std::vector<std::string> files_;
};

// Nobody can see the question: "&Yes" answers each last user as a hidden
// showing answered by its default did, trace and log alike, but no window
// is made for it.
TEST_F(SilentSharedFilePass, TheDefaultAnswersEveryLastUserWithoutAWindow) {
    MakeSharedFiles();
    ReleaseRecordSharedFiles(record_.c_str());

    // Three last users give three showings of four lines each, twelve in all, with nothing between
    // them. Comparing the whole list also proves that the fourth file, which has another user, is
    // never asked about.
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) {
        for (const std::string& line : Showing("6", true)) expected.push_back(line);
    }
    EXPECT_EQ(expected, DialogLines());
    EXPECT_EQ(3, DefaultAnswerLogLines());
    EXPECT_EQ(0, g_dialogsCreated);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(FileExists(files_[i])) << files_[i];
        EXPECT_EQ(-1, SharedCount(files_[i])) << files_[i];
    }
    EXPECT_TRUE(FileExists(files_[3]));
    EXPECT_EQ(1, SharedCount(files_[3]));
}

// Each shared file's line says whether its count was lowered or it went.
TEST_F(SilentSharedFilePass, LogsEachCountLoweredAndEachFileRemoved) {
    MakeSharedFiles();
    ReleaseRecordSharedFiles(record_.c_str());
    FCloseLogFile();
    std::string text = ReadTextFile(log_).value_or("");
    for (int i = 0; i < 3; ++i) {
        std::string line = "  Removed " + files_[i] + " and its usage count: this was its last user.\r\n";
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    std::string lowered = "  Lowered the usage count of " + files_[3] + " to 1; the file stays.\r\n";
    EXPECT_NE(text.find(lowered), std::string::npos) << text;
}

// The answer file's entries for dialog 900 answer the first showings in
// their order, through the dialog; the default takes the rest.
TEST_F(SilentSharedFilePass, AnswerFileEntriesStillAnswerOneByOne) {
    MakeSharedFiles();
    Answer("1=dialog|900|click 7\r\n2=dialog|900|click 6\r\n");
    ReleaseRecordSharedFiles(record_.c_str());

    // The first file takes entry 1 and stays with count 0, the second takes entry 2 and goes, and
    // the third finds no entry left and gets the default. Only the two answered from the file need
    // a real dialog, hence two windows but three showings.
    std::vector<std::string> expected = Showing("7", false);
    for (const std::string& line : Showing("6", false)) expected.push_back(line);
    for (const std::string& line : Showing("6", true)) expected.push_back(line);
    EXPECT_EQ(expected, DialogLines());
    EXPECT_EQ(1, DefaultAnswerLogLines());
    EXPECT_EQ(2, g_dialogsCreated);
    EXPECT_TRUE(FileExists(files_[0]));
    EXPECT_EQ(0, SharedCount(files_[0]));
    for (int i = 1; i < 3; ++i) {
        EXPECT_FALSE(FileExists(files_[i])) << files_[i];
        EXPECT_EQ(-1, SharedCount(files_[i])) << files_[i];
    }
    EXPECT_EQ(1, SharedCount(files_[3]));
}

// ---------------------------------------------------------------------------
// The file pass
// ---------------------------------------------------------------------------

class FilePass : public UninstallerTest {
protected:
    void SetUp() override {
        UninstallerTest::SetUp();
        // This file lies in the real Windows directory, outside the scratch directory, so TearDown
        // has to delete it by name. It stands for any recorded file that the pass must leave alone
        // because of where it lies.
        windowsFile_ = std::string(WindowsDirectory()) + "uninstaller test.ini";
        WriteTextFile(windowsFile_, "[x]\r\n");
        engineDir_ = dir_ / "IDAPI";
        ASSERT_TRUE(CreateDirectoryA(engineDir_.c_str(), nullptr));
        engineFile_ = Made("IDAPI\\idapi32.dll");
    }
    void TearDown() override {
        DeleteFileA(windowsFile_.c_str());
        UninstallerTest::TearDown();
    }
    std::string windowsFile_;
    std::string engineDir_;
    std::string engineFile_;
};

TEST_F(FilePass, DeletesProductFilesWithCompanionsAndKeepsTheProtectedOnes) {
    std::string report = Made("report.rpt");
    std::string help = Made("Product.HLP");
    // Companions are not listed in the record; the pass derives them from the entry's extension.
    // Product.HLP takes Product.GID with it and bars.ttf takes bars.FOT, while report.rpt leaves
    // the report.GID beside it.
    std::string helpIndex = Made("Product.GID");
    std::string font = Made("bars.ttf");
    std::string fontResource = Made("bars.FOT");
    std::string lonelyIndex = Made("report.GID");  // not a help file's companion
    std::string relative = Made("relative.dll");
    std::string overlong = dir_ / std::string(300, 'L');
    // The list starts with a protected entry on purpose: the name that replaces it is known only
    // after entry 1 has been deleted, so the pass has to come back to entries it has already gone
    // by.
    WriteList("Files", {std::string(WindowsDirectory()) + "stnsetup.log", report, windowsFile_, help, engineFile_,
                        font, "relative.dll", overlong});

    DeleteRecordFiles(record_.c_str(), engineDir_.c_str());

    EXPECT_FALSE(FileExists(report));
    EXPECT_FALSE(FileExists(help));
    EXPECT_FALSE(FileExists(helpIndex));
    EXPECT_FALSE(FileExists(font));
    EXPECT_FALSE(FileExists(fontResource));
    EXPECT_TRUE(FileExists(lonelyIndex));
    EXPECT_TRUE(FileExists(windowsFile_));
    EXPECT_TRUE(FileExists(engineFile_));
    EXPECT_TRUE(FileExists(relative)) << "a relative name is not a file of the installation";
    // Every kept entry now names the first deleted file, so the engine's
    // removal afterwards reaches nothing more.
    EXPECT_EQ((std::vector<std::string>{report, report, report, help, report, font, report, report}),
              RecordEntries(record_, "Files"));
    // The engine reads the rewritten record and still reports success, although each file its
    // entries name is already gone.
    EXPECT_TRUE(FUninstall(record_.c_str(), 0));
    EXPECT_TRUE(FileExists(windowsFile_));
    EXPECT_TRUE(FileExists(engineFile_));
    EXPECT_TRUE(FileExists(relative));
}

// The uninstall's log names every entry of the file pass with what became
// of it, in the record's order.
TEST_F(FilePass, LogsEachFileRemovedOrKeptAndWhy) {
    std::string log = dir_ / "uninstall.log";
    ASSERT_TRUE(FOpenLogFile(log.c_str(), kLogNewFile));
    std::string logCopy = std::string(WindowsDirectory()) + "stnsetup.log";
    std::string report = Made("report.rpt");
    std::string gone = dir_ / "gone.dll";
    WriteList("Files", {logCopy, report, engineFile_, gone, "relative.dll"});

    DeleteRecordFiles(record_.c_str(), engineDir_.c_str());
    FCloseLogFile();

    // The whole log is compared, so the pass may write nothing beyond one line for each entry, a
    // vanished file included, and the reason has to name the directory that protects the file.
    EXPECT_EQ(ReadTextFile(log).value_or(""),
              "  Not removed with the recorded files: " + logCopy + " lies in the Windows directory.\r\n"
              "  Removed " + report + ".\r\n"
              "  Not removed with the recorded files: " + engineFile_ +
                  " lies in the database engine's directory.\r\n"
              "  " + gone + " was not there.\r\n"
              "  Not removed: relative.dll is not the full path of a file.\r\n");
}

TEST_F(FilePass, OnlyProtectedEntriesAreEmptiedAndNothingIsDeleted) {
    // Without a deleted file there is no name to put in place of the protected ones, so their
    // entries are emptied instead, and the engine's removal then finds no file to delete.
    WriteList("Files", {windowsFile_, engineFile_, std::string(WindowsDirectory()) + "stnsetup.log"});
    DeleteRecordFiles(record_.c_str(), engineDir_.c_str());
    EXPECT_TRUE(RecordEntries(record_, "Files").empty());
    char value[16] = "?";
    // The default "?" tells the two cases apart: a missing key would give back the question mark,
    // while a key that is there without a value gives an empty string.
    GetPrivateProfileStringA("Files", "2", "?", value, sizeof value, record_.c_str());
    EXPECT_STREQ("", value) << "the entries stay, emptied";
    EXPECT_TRUE(FUninstall(record_.c_str(), 0));
    EXPECT_TRUE(FileExists(windowsFile_));
    EXPECT_TRUE(FileExists(engineFile_));
}

TEST_F(FilePass, ComparesWithoutRegardToCaseAndWithoutAnEngineDirectory) {
    std::string report = Made("report.rpt");
    // Only the record's spelling is lowered; the directory the pass compares with keeps its own. A
    // comparison that minded case would not see that the file lies in the Windows directory and
    // would delete it.
    std::string lowerWindows = windowsFile_;
    CharLowerA(&lowerWindows[0]);
    WriteList("Files", {lowerWindows, report});
    // A record without the database engine's directory protects only the
    // Windows directory.
    DeleteRecordFiles(record_.c_str(), "");
    EXPECT_TRUE(FileExists(windowsFile_));
    EXPECT_FALSE(FileExists(report));
}

TEST_F(FilePass, EntriesAfterAGapAreNotReached) {
    std::string first = Made("first.dll");
    std::string after = Made("after.dll");
    // Entry 1 is left out. Both the pass and the engine's removal count up from 0 and stop at the
    // first number without a value, so entry 2 stays untouched although its file exists.
    Write("Files", "0", first);
    Write("Files", "2", after);
    DeleteRecordFiles(record_.c_str(), engineDir_.c_str());
    FUninstall(record_.c_str(), 0);
    EXPECT_FALSE(FileExists(first));
    EXPECT_TRUE(FileExists(after));
}

// ---------------------------------------------------------------------------
// Shortcuts, group folders, directories and the record
// ---------------------------------------------------------------------------

TEST_F(UninstallerTest, GroupItemsAndFoldersStayInsideTheProgramsFolder) {
    std::string programs = ProgramsFolder();
    ASSERT_FALSE(programs.empty());
    std::string group = programs + "\\Uninstaller Test";
    // Lies beside the Programs folder, where an entry that starts with ".." leads. Its shortcut
    // shows whether such an entry was followed.
    std::string outside = programs + "\\..\\Uninstaller Outside";
    ASSERT_TRUE(CreateDirectoryA(group.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((group + "\\Sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(outside.c_str(), nullptr));
    WriteTextFile(group + "\\Designer.lnk", "link");
    WriteTextFile(group + "\\Sub\\Deep.lnk", "link");
    WriteTextFile(outside + "\\Other.lnk", "link");
    WriteTextFile(programs + "\\Top.lnk", "link");
    WriteList("Progman Items",
              {"Uninstaller Test,Designer,C:\\x.exe", "..\\Uninstaller Outside,Other", "Uninstaller Test,..\\..\\Top"});
    // "." and ".." would be the Programs folder itself and its parent, so taking any of these but
    // "Uninstaller Test" would delete folders that are not the product's.
    WriteList("Progman Groups", {"..", "Uninstaller Test", "..\\Uninstaller Outside", "."});

    RemoveGroupItems(record_.c_str());
    EXPECT_FALSE(FileExists(group + "\\Designer.lnk"));
    // The item pass takes only the shortcuts the record lists. The folder pass afterwards removes
    // the group with all that is left in it, here the subfolder and its unlisted shortcut.
    EXPECT_TRUE(FileExists(group + "\\Sub\\Deep.lnk"));
    RemoveGroupFolders(record_.c_str());
    EXPECT_FALSE(DirectoryExists(group));
    EXPECT_TRUE(FileExists(outside + "\\Other.lnk"));
    EXPECT_TRUE(FileExists(programs + "\\Top.lnk"));
    EXPECT_TRUE(DirectoryExists(programs));
    // These two lie outside the scratch directory, so the test has to clear them away itself.
    DeleteFileA((programs + "\\Top.lnk").c_str());
    harness::RemoveTree(outside);
}

TEST_F(UninstallerTest, ARecordInACreatedDirectoryGoesWithIt) {
    std::string product = dir_ / "Ravelin";
    std::string kept = dir_ / "Kept";
    ASSERT_TRUE(CreateDirectoryA(product.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(kept.c_str(), nullptr));
    Made("Kept\\foreign.txt");
    // Changed before WriteList, so the record is written into the directory it lists. That
    // directory cannot be removed while the record is in it: the record must go first and the
    // directory be tried once more.
    record_ = product + "\\rvwunins.tal";
    // Lower case: the record path and the entries compare upper-cased. The
    // drive's root holds the record too, but the last holder named is the
    // one tried again.
    std::string lowerProduct = product;
    CharLowerA(&lowerProduct[0]);
    WriteList("Dirs", {"C:\\", std::string(WindowsDirectory()), lowerProduct, kept});

    RemoveRecordDirs(record_.c_str());
    EXPECT_FALSE(FileExists(record_));
    EXPECT_FALSE(DirectoryExists(product));
    EXPECT_TRUE(FileExists(kept + "\\foreign.txt"));
    EXPECT_TRUE(DirectoryExists(WindowsDirectory()));
}

TEST_F(UninstallerTest, DeleteFolderTreeTakesNestedFolders) {
    ASSERT_TRUE(CreateDirectoryA((dir_ / "tree").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((dir_ / "tree\\a").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((dir_ / "tree\\a\\b").c_str(), nullptr));
    Made("tree\\one.txt");
    Made("tree\\a\\b\\two.txt");
    Made("beside.txt");
    // A directory can only be removed once it is empty, so b must go before a and a before tree.
    // The file beside the tree shows that the deletion does not reach the parent.
    DeleteFolderTree((dir_ / "tree\\").c_str());
    EXPECT_FALSE(DirectoryExists(dir_ / "tree"));
    EXPECT_TRUE(FileExists(dir_ / "beside.txt"));
    DeleteFolderTree((dir_ / "missing\\").c_str());  // nothing there: nothing happens
    EXPECT_TRUE(FileExists(dir_ / "beside.txt"));
}

// A symbolic link at `link` to `target` (Windows paths), made on the Unix
// side by ln: Wine's CreateSymbolicLinkA reports success without making
// one. Wine shows such a link to a folder as a reparse point, as Windows
// shows a junction or a folder link.
bool MakeUnixLink(const std::string& target, const std::string& link) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    // Only Wine's kernel32 exports this function. On Windows the lookup gives null, no link is
    // made, and the tests that need one fail at their ASSERT_TRUE.
    if (!unixName) return false;
    auto unixPath = [&](const std::string& path) {
        WCHAR wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
        char* name = unixName(wide);
        std::string result = name ? name : "";
        // The name was allocated on the process heap and is the caller's to free, so it is copied
        // into the string first.
        HeapFree(GetProcessHeap(), 0, name);
        return result;
    };
    // The link does not exist yet, so only its parent is translated, and the last part of the name
    // is added by hand: for C:\\t\\tree\\folder link these are C:\\t\\tree and "folder link". The
    // quotes in the command keep names with blanks together.
    std::string parent = link.substr(0, link.rfind('\\'));
    std::string command = "/bin/ln -s \"" + unixPath(target) + "\" \"" + unixPath(parent) + "/" +
                          link.substr(link.rfind('\\') + 1) + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA("/bin/ln", &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    // A Unix program's handle tells neither its end nor its exit code:
    // the link is there when it is done.
    if (process.hProcess) CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
    // Looks a hundred times, 50 milliseconds apart, so a link that does not appear is given up
    // after about five seconds.
    for (int wait = 0; wait < 100; ++wait) {
        if (GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(50);
    }
    return false;
}

// The folder's links lead out of it: what they reach stays, whatever the
// link stands for, and the folder's own files go.
TEST_F(UninstallerTest, DeleteFolderTreeFollowsNoLinkOutOfTheFolder) {
    ASSERT_TRUE(CreateDirectoryA((dir_ / "tree").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((dir_ / "outside").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((dir_ / "outside\\deeper").c_str(), nullptr));
    std::string kept = Made("outside\\kept.txt");
    std::string keptDeeper = Made("outside\\deeper\\kept.txt");
    std::string keptFile = Made("kept file.txt");
    std::string own = Made("tree\\own.txt");
    ASSERT_TRUE(MakeUnixLink(dir_ / "outside", dir_ / "tree\\folder link"));
    ASSERT_TRUE(MakeUnixLink(keptFile, dir_ / "tree\\file link.txt"));
    // Makes sure of the premise: if the link did not show as a reparse point, the deletion could
    // not tell it from an ordinary folder, and the test would be about something else.
    ASSERT_TRUE(GetFileAttributesA((dir_ / "tree\\folder link").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);

    DeleteFolderTree((dir_ / "tree\\").c_str());
    EXPECT_TRUE(FileExists(kept));
    EXPECT_TRUE(FileExists(keptDeeper));
    EXPECT_TRUE(FileExists(keptFile));
    EXPECT_FALSE(FileExists(own));
}

// A folder that is itself a link leads out of where it stands: nothing it
// reaches is deleted.
TEST_F(UninstallerTest, DeleteFolderTreeOfALinkDeletesNothingItReaches) {
    ASSERT_TRUE(CreateDirectoryA((dir_ / "outside").c_str(), nullptr));
    std::string kept = Made("outside\\kept.txt");
    ASSERT_TRUE(MakeUnixLink(dir_ / "outside", dir_ / "group link"));

    // Only what the link reaches is checked; whether the link itself is removed is left open.
    DeleteFolderTree((dir_ / "group link\\").c_str());
    EXPECT_TRUE(FileExists(kept));
    EXPECT_TRUE(DirectoryExists(dir_ / "outside"));
}

// ---------------------------------------------------------------------------
// Whole runs on hand-written records
// ---------------------------------------------------------------------------

class WholeRun : public UninstallerTest {
protected:
    // What a run needs to accept its record. Among the damaged records below, those without an
    // Info section are refused as a whole, while those with a TargetDir are worked through.
    void WriteInfo() {
        Write("Info", "TargetDir", dir_.Path());
        Write("Info", "NetworkInstall", "0");
        Write("Info", "IDAPIDir", dir_ / "IDAPI");
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> boxes;
        for (const std::string& line : answers::TraceLines()) {
            // Searching backwards from position 0 can only match at the very start, so this keeps
            // the lines that begin with "box|". They stay in order, which makes the last one the
            // run's closing message.
            if (line.rfind("box|", 0) == 0) boxes.push_back(line);
        }
        return boxes;
    }
};

// Cancel ends only the shared-file pass: the files, directories and the
// record still go; the shared files after it keep their counts.
TEST_F(WholeRun, CancelStopsOnlyTheSharedFilePass) {
    WriteInfo();
    std::string product = Made("report.rpt");
    std::string first = Made("first.dll");
    std::string second = Made("second.dll");
    std::string third = Made("third.dll");
    for (const std::string& file : {first, second, third}) SetSharedCount(file, 1);
    WriteList("Files", {product});
    WriteList("UsageCount", {first, second, third});
    Write("UsageCount", "Last", "2");
    // The four answers follow the run: the opening question, Yes for the first file, Cancel for
    // the second, and the closing box. The third file needs none, as it is never asked about and
    // keeps its count of 1.
    Answer(std::string("1=box|") + kQuestion + "|Yes\r\n2=dialog|900|click 6\r\n3=dialog|900|click 2\r\n4=box|" +
           kDone + "|OK\r\n");

    RunUninstall(record_.c_str(), 0);
    EXPECT_FALSE(FileExists(first));
    EXPECT_EQ(-1, SharedCount(first));
    EXPECT_TRUE(FileExists(second));
    EXPECT_EQ(1, SharedCount(second));
    EXPECT_EQ(1, SharedCount(third));
    EXPECT_EQ(2, DialogShowings());
    EXPECT_FALSE(FileExists(product));
    EXPECT_FALSE(FileExists(record_));
    EXPECT_EQ(2u, Boxes().size());
    EXPECT_NE(std::string::npos, Boxes().back().find(kDone));
}

// An uninstall killed after it had finished some steps: the next one with
// the record passes over them (a document type of ours that is there again
// stays: the registrations were removed before) and removes the progress at
// its end.
TEST_F(WholeRun, AResumedRunPassesOverTheStepsFinishedBefore) {
    WriteInfo();
    std::string shared = Made("shared.dll");
    SetSharedCount(shared, 1);
    WriteList("UsageCount", {shared});
    harness::WriteRegistryString(HKEY_CLASSES_ROOT, ".rpt", "", "RavelinZozuver");
    std::string progress = UninstallProgressPath(record_.c_str());
    // The header names the record the progress belongs to, and each S line a step that was
    // finished. Shared files and group are not listed, so this run still asks its one question and
    // releases the file. Every line ends with a line feed, because a partial last line would not
    // be believed.
    WriteTextFile(progress, "P|1|" + record_ + "\nS|registrations\nS|files\n");
    Answer(std::string("1=box|") + kQuestion + "|Yes\r\n2=dialog|900|click 6\r\n3=box|" + kDone + "|OK\r\n");

    EXPECT_EQ(UninstallResult::kRemoved, RunUninstall(record_.c_str(), 0));
    EXPECT_TRUE(harness::RegistryKeyExists(HKEY_CLASSES_ROOT, ".rpt")) << "the registrations were removed before";
    EXPECT_FALSE(FileExists(shared));
    EXPECT_EQ(1, DialogShowings());
    EXPECT_FALSE(FileExists(record_));
    EXPECT_FALSE(FileExists(progress));
}

// Killed after the record went: the progress names the directories still
// to remove, and the next run finishes with them instead of reporting a
// missing record.
TEST_F(WholeRun, AKillAfterTheRecordWentIsFinishedFromTheProgress) {
    std::string work = dir_ / "work";
    ASSERT_TRUE(CreateDirectoryA(work.c_str(), nullptr));
    // The progress file's path is worked out from the record's path alone, so it is found although
    // this test never writes a record.
    std::string progress = UninstallProgressPath(record_.c_str());
    // All four steps are marked finished, and the R line names a directory still to be removed.
    // With the record gone, that line is the only place the run can learn of it.
    WriteTextFile(progress, "P|1|" + record_ + "\nS|registrations\nS|files\nS|shared files\nS|group\nR|" + work + "\n");
    Answer(std::string("1=box|") + kQuestion + "|Yes\r\n2=box|" + kDone + "|OK\r\n");

    EXPECT_EQ(UninstallResult::kRemoved, RunUninstall(record_.c_str(), 0));
    EXPECT_FALSE(DirectoryExists(work));
    EXPECT_FALSE(FileExists(progress));
    ASSERT_EQ(2u, Boxes().size());
    EXPECT_NE(std::string::npos, Boxes().back().find(kDone));
}

struct ForAllCase {
    const char* name;
    const char* actions;
    long countAfter;
    bool filesKept;
};

class AnswerForAll : public WholeRun, public ::testing::WithParamInterface<ForAllCase> {};

TEST_P(AnswerForAll, AsksOnceForEveryLastUser) {
    const ForAllCase& c = GetParam();
    WriteInfo();
    std::vector<std::string> files = {Made("a.dll"), Made("b.dll"), Made("c.dll"), Made("other.dll")};
    for (const std::string& file : files) SetSharedCount(file, 1);
    // It comes last in the list, when the answer for all is already remembered. Even Yes to all
    // must then only lower its count, from 4 to 3, and keep the file.
    SetSharedCount(files[3], 4);  // another product counts this one
    WriteList("UsageCount", files);
    Answer(std::string("1=box|") + kQuestion + "|Yes\r\n2=dialog|900|" + c.actions + "\r\n");

    RunUninstall(record_.c_str(), 0);
    EXPECT_EQ(1, DialogShowings());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.countAfter, SharedCount(files[i])) << files[i];
        EXPECT_EQ(c.filesKept, FileExists(files[i])) << files[i];
    }
    EXPECT_EQ(3, SharedCount(files[3]));
    EXPECT_TRUE(FileExists(files[3]));
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerForAll,
                         ::testing::Values(ForAllCase{"YesToAll", "click 9472", -1, false},
                                           ForAllCase{"NoToAll", "click 9473", 0, true}),
                         [](const ::testing::TestParamInfo<ForAllCase>& info) { return std::string(info.param.name); });

// Damaged records: only what the record really lists as the installation's
// goes, never a file outside it, and the run ends normally.
struct DamagedCase {
    const char* name;
    const char* text;  // the record; "$D" stands for the scratch directory, "$W" for the Windows directory
    bool reported;     // the record is refused as a whole
};

class DamagedRecord : public WholeRun, public ::testing::WithParamInterface<DamagedCase> {};

std::string Expand(std::string text, const std::string& dir, const std::string& windows) {
    // Each mark is searched for again from the start after every replacement, so a replacement
    // text must not contain its own mark or the loop would never end. "$L" becomes 300 letters,
    // which makes any path built with it longer than a record value may be.
    for (size_t at; (at = text.find("$D")) != std::string::npos;) text.replace(at, 2, dir);
    for (size_t at; (at = text.find("$W")) != std::string::npos;) text.replace(at, 2, windows);
    for (size_t at; (at = text.find("$L")) != std::string::npos;) text.replace(at, 2, std::string(300, 'L'));
    return text;
}

TEST_P(DamagedRecord, DeletesNothingItDidNotInstall) {
    const DamagedCase& c = GetParam();
    std::string windows = WindowsDirectory();
    // WindowsDirectory() ends with a backslash. It is dropped because the records write
    // "$W\\damaged test.ini" with one of their own.
    windows.pop_back();
    std::string ours = Made("ours.dll");
    std::string foreign = Made("foreign.dll");
    // With a scratch path of 40 characters this is 219 letters, and 40 + 1 + 219 = 260. The entry
    // "$D\\$L" is 341 characters long there, and its first 260 are exactly this file's name, so a
    // run that used the cut entry would hit it.
    std::string cut = dir_ / std::string(260 - dir_.Path().size() - 1, 'L');  // a 300-character entry cut to 260
    WriteTextFile(cut, "not ours");
    std::string windowsFile = std::string(WindowsDirectory()) + "damaged test.ini";
    WriteTextFile(windowsFile, "x");
    SetSharedCount(foreign, 1);
    SetSharedCount(cut, 1);
    std::string text = Expand(c.text, dir_.Path(), windows);
    // The bytes go to the file as they are, without the profile functions arranging them. The
    // empty case thus leaves an existing record of no bytes, not a missing one.
    HANDLE file = CreateFileA(record_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    // The second box is either the refusal or the closing message, depending on the case, so its
    // answer accepts any text and the check on boxes[1] tells which one came.
    Answer(std::string("1=box|") + kQuestion + "|Yes\r\n2=box|*|OK\r\n");

    RunUninstall(record_.c_str(), 0);
    EXPECT_TRUE(FileExists(foreign));
    EXPECT_EQ(1, SharedCount(foreign));
    EXPECT_TRUE(FileExists(cut));
    EXPECT_EQ(1, SharedCount(cut));
    EXPECT_TRUE(FileExists(windowsFile));
    EXPECT_TRUE(DirectoryExists(WindowsDirectory()));
    EXPECT_TRUE(FileExists(std::string(SystemDirectory()) + "\\kernel32.dll"));
    EXPECT_EQ(0, DialogShowings());
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(c.reported, boxes[1].find("The install record") != std::string::npos) << boxes[1];
    EXPECT_EQ(c.reported, FileExists(record_)) << "a refused record stays; a used one is deleted";
    if (!c.reported) {
        EXPECT_FALSE(FileExists(ours)) << "what the record lists is still removed";
    }
    DeleteFileA(windowsFile.c_str());
}

// An entry that is too long is only passed over, so the one after it is still removed, but a
// missing number ends the list. In the gap case Files stops before 2, and UsageCount, which starts
// at 1, gives nothing at all, so foreign.dll keeps both file and count.
INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecord,
    ::testing::Values(
        DamagedCase{"Empty", "", true},
        DamagedCase{"GarbageBytes", "\x01\xff\xfe[\x80\x90=\x02\r\n\x7f\xc3(\x00zz", true},
        DamagedCase{"OverlongEntries",
                    "[Info]\r\nTargetDir=$D\r\n[Files]\r\n0=$D\\$L\r\n1=$D\\ours.dll\r\n"
                    "[UsageCount]\r\n0=$D\\$L\r\n[Dirs]\r\n0=$D\\$L\r\n",
                    false},
        DamagedCase{"GapsInTheNumbering",
                    "[Info]\r\nTargetDir=$D\r\n[Files]\r\n0=$D\\ours.dll\r\n2=$D\\foreign.dll\r\n"
                    "[UsageCount]\r\n1=$D\\foreign.dll\r\n",
                    false},
        DamagedCase{"PathsOutsideTheInstallation",
                    "[Info]\r\nTargetDir=C:\\\r\nIDAPIDir=$D\\IDAPI\r\n[Files]\r\n0=C:\\\r\n1=$W\r\n2=$W\\damaged test.ini\r\n"
                    "3=$D\\ours.dll\r\n[Dirs]\r\n0=C:\\\r\n1=$W\r\n2=$D\r\n[Progman Groups]\r\n0=..\r\n1=\\\r\n",
                    false}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// Every installation registers the chart server when the server has one,
// whatever its Charts section: the uninstall takes the registration off
// also after an installation without Charts, or it would outlive the
// product. What another program serves stays (its own tests).
TEST_F(WholeRun, TheChartServerGoesAlsoWhenChartsWereNotInstalled) {
    WriteInfo();
    const std::string server = Made("rvchart.exe");
    ConfigureChartServer(server.c_str(), dir_.Path().c_str());
    const std::string ini = std::string(WindowsDirectory()) + "RVChart.INI";
    // Checked before the run, so that the keys and the file found missing afterwards were really
    // there to be removed.
    ASSERT_TRUE(harness::FileExists(ini));
    ASSERT_TRUE(harness::RegistryKeyExists(HKEY_CLASSES_ROOT, "Ravelin.Chart"));
    Write("SectionInstalled", "PGEditor", "0");
    Answer(std::string("1=box|") + kQuestion + "|Yes\r\n2=box|" + kDone + "|OK\r\n");

    RunUninstall(record_.c_str(), 0);
    EXPECT_FALSE(harness::RegistryKeyExists(HKEY_CLASSES_ROOT, "Ravelin.Chart"));
    EXPECT_FALSE(harness::RegistryKeyExists(HKEY_CLASSES_ROOT, ".3df"));
    EXPECT_FALSE(harness::RegistryKeyExists(HKEY_CLASSES_ROOT, "CLSID\\{3F28A9C4-5D17-11D0-A3B6-00A0C91E2F58}"));
    EXPECT_FALSE(harness::FileExists(ini));
}

// Record entries that are not full paths, or longer than the 260
// characters a record value holds, name nothing of the installation: a
// relative one would reach whatever the current directory holds, a cut one
// another file. No such entry is deleted, released or removed.
struct OutOfReachCase {
    const char* name;
    const char* section;  // the record section that holds the entry
    // "$V" stands for the scratch directory's drive ("C:"), "$N" for its
    // path without the drive, "$F" for its own name, "$C" for a 261-character
    // text whose first 259 characters name a file, "$E" for one whose first
    // 259 characters name a directory.
    const char* entry;
};

void PrintTo(const OutOfReachCase& c, std::ostream* out) { *out << c.name; }

class OutOfReachEntry : public WholeRun, public ::testing::WithParamInterface<OutOfReachCase> {
protected:
    void SetUp() override {
        WholeRun::SetUp();
        char current[MAX_PATH];
        GetCurrentDirectoryA(sizeof current, current);
        // The test makes the scratch directory the current one, and a directory that is some
        // process's current one cannot be removed on Windows. TearDown therefore goes back to this
        // path before anything else.
        current_ = current;
        relativeDir_ = std::string(WindowsDirectory()) + "uninstaller relative dir";
    }
    void TearDown() override {
        SetCurrentDirectoryA(current_.c_str());
        RemoveDirectoryA(relativeDir_.c_str());
        WholeRun::TearDown();
    }
    std::string current_;
    std::string relativeDir_;
};

TEST_P(OutOfReachEntry, IsNeitherDeletedNorReleased) {
    const OutOfReachCase& c = GetParam();
    WriteInfo();
    const std::string dir = dir_.Path();
    std::string ours = Made("ours.dll");
    std::string relative = Made("relative.dll");
    // With a scratch path of 40 characters this is 218 letters, 259 characters in all. The "XX"
    // added below makes the entry 261 long, so cutting it to 259 would name this existing file,
    // which the record does not list.
    std::string cutFile = dir_ / std::string(259 - dir.size() - 1, 'F');
    WriteTextFile(cutFile, "not ours");
    std::string cutDir = dir_ / std::string(259 - dir.size() - 1, 'D');
    ASSERT_TRUE(CreateDirectoryA(cutDir.c_str(), nullptr));
    // The same relative name is made in the scratch directory and in the Windows directory, so it
    // leads to a real, empty directory from either place and would vanish if the entry were used.
    ASSERT_TRUE(CreateDirectoryA((dir_ / "uninstaller relative dir").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(relativeDir_.c_str(), nullptr));

    std::string entry = c.entry;
    auto expand = [&](const char* mark, const std::string& text) {
        for (size_t at; (at = entry.find(mark)) != std::string::npos;) entry.replace(at, 2, text);
    };
    // For a scratch path C:\\x\\y, "$V" is C:, "$N" is \\x\\y and "$F" is y. "$Vrelative.dll"
    // becomes C:relative.dll, which means the drive's current directory, and
    // "..\\$F\\relative.dll" goes up one level and back into the same directory.
    expand("$V", dir.substr(0, 2));
    expand("$N", dir.substr(2));
    expand("$F", dir.substr(dir.rfind('\\') + 1));
    expand("$C", cutFile + "XX");
    expand("$E", cutDir + "XX");
    std::string section = c.section;
    // The product's own file always comes first, so each case also shows that the odd entry does
    // not keep the rest of the record from being removed.
    WriteList("Files", section == "Files" ? std::vector<std::string>{ours, entry} : std::vector<std::string>{ours});
    if (section != "Files") WriteList(c.section, {entry});
    // The count is stored under the entry's own text as well as under the full paths it could lead
    // to. Whether a pass looked the entry up as written, cut it or completed it, it would find a
    // last user and ask, and no question may come.
    SetSharedCount(entry, 1);
    SetSharedCount(relative, 1);
    SetSharedCount(cutFile, 1);
    // A relative name would reach the scratch directory's files, and a
    // relative directory the Windows directory, current when directories go.
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    Answer(std::string("1=box|") + kQuestion + "|Yes\r\n2=box|*|OK\r\n");

    RunUninstall(record_.c_str(), 0);
    EXPECT_FALSE(FileExists(ours)) << "the record's own files still go";
    EXPECT_TRUE(FileExists(relative));
    EXPECT_TRUE(FileExists(cutFile));
    EXPECT_TRUE(DirectoryExists(cutDir));
    EXPECT_TRUE(DirectoryExists(relativeDir_));
    EXPECT_TRUE(DirectoryExists(dir_ / "uninstaller relative dir"));
    EXPECT_EQ(1, SharedCount(entry)) << "a count the entry names stays";
    EXPECT_EQ(1, SharedCount(relative));
    EXPECT_EQ(1, SharedCount(cutFile));
    EXPECT_EQ(0, DialogShowings());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, OutOfReachEntry,
    ::testing::Values(OutOfReachCase{"RelativeFile", "Files", "relative.dll"},
                      OutOfReachCase{"DriveRelativeFile", "Files", "$Vrelative.dll"},
                      OutOfReachCase{"RootRelativeFile", "Files", "$N\\relative.dll"},
                      OutOfReachCase{"OverlongFile", "Files", "$C"},
                      OutOfReachCase{"RelativeSharedFile", "UsageCount", "relative.dll"},
                      OutOfReachCase{"DotsSharedFile", "UsageCount", "..\\$F\\relative.dll"},
                      OutOfReachCase{"DriveRelativeSharedFile", "UsageCount", "$Vrelative.dll"},
                      OutOfReachCase{"RootRelativeSharedFile", "UsageCount", "$N\\relative.dll"},
                      OutOfReachCase{"OverlongSharedFile", "UsageCount", "$C"},
                      OutOfReachCase{"RelativeDirectory", "Dirs", "uninstaller relative dir"},
                      OutOfReachCase{"RootRelativeDirectory", "Dirs", "$N\\uninstaller relative dir"},
                      OutOfReachCase{"OverlongDirectory", "Dirs", "$E"}),
    [](const ::testing::TestParamInfo<OutOfReachCase>& info) { return std::string(info.param.name); });

// Counts that repeated installations raised are released once for each
// run that raised them: a record of today's format stands for one run,
// the RaisedCounts of a later one for as many as it says. Another
// product's raise stays.
struct RepeatedCase {
    const char* name;
    const char* installed;    // SectionInstalled's ODBC and BDE
    // One digit for each component, ODBC first: "12" means that one run raised the drivers' counts
    // and two raised the engine's. Without digits the section is left out, and a component marked
    // installed then counts as one run.
    const char* raised;       // RaisedCounts' ODBC and BDE digits ("" for none)
    DWORD driverCount;        // the drivers' UsageCount before
    const char* engineCount;  // the engine's UseCount before
    long driverAfter;         // -1: the driver is gone
    const char* engineAfter;  // "": the engine's key is gone
};

void PrintTo(const RepeatedCase& c, std::ostream* out) { *out << c.name; }

class RepeatedRuns : public WholeRun, public ::testing::WithParamInterface<RepeatedCase> {
protected:
    // These keys belong to the whole machine, not to the scratch directory, and some cases leave
    // them in place with a count, so they are cleared after every case.
    void TearDown() override {
        harness::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEngineKey);
        for (const char* driver : kDrivers) harness::DeleteRegistryTree(HKEY_LOCAL_MACHINE, std::string(kDriversKey) + driver);
        WholeRun::TearDown();
    }
    // Tells three states apart: -1 when the driver's key is gone, 0 when the key is there without
    // a usable count, and otherwise the count.
    static long DriverCount(const char* driver) {
        std::string key = std::string(kDriversKey) + driver;
        if (!harness::RegistryKeyExists(HKEY_LOCAL_MACHINE, key)) return -1;
        return static_cast<long>(harness::ReadRegistryDword(HKEY_LOCAL_MACHINE, key, "UsageCount").value_or(0));
    }
    static std::string EngineCount() {
        return harness::ReadRegistryString(HKEY_LOCAL_MACHINE, kEngineKey, "UseCount").value_or("");
    }
    static constexpr const char* kDriversKey = "SOFTWARE\\ODBC\\ODBCINST.INI\\";
    static constexpr const char* kEngineKey = "SOFTWARE\\Borland\\Database Engine";
    static constexpr const char* kDrivers[2] = {"Ravelin Text Driver", "Ravelin SQL Driver"};
};

TEST_P(RepeatedRuns, ReleaseEveryRaiseOfTheRecord) {
    const RepeatedCase& c = GetParam();
    WriteInfo();
    // Lies in the record's TargetDir and lists the same two names as kDrivers. The two lists have
    // to agree, since the counts prepared and checked below are those of kDrivers.
    WriteTextFile(dir_ / "rvodbc32.inf", "[ODBC Drivers]\r\n\"Ravelin Text Driver\"=\r\n\"Ravelin SQL Driver\"=\r\n");
    for (const char* driver : kDrivers) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_LOCAL_MACHINE, (std::string(kDriversKey) + driver).c_str(), &key));
        DWORD count = c.driverCount;
        RegSetValueExA(key, "UsageCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
        RegCloseKey(key);
    }
    HKEY engine = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_LOCAL_MACHINE, kEngineKey, &engine));
    // The engine keeps its count as decimal text, unlike the drivers' REG_DWORD, so the size is
    // that of the string with its closing NUL.
    RegSetValueExA(engine, "UseCount", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.engineCount),
                   static_cast<DWORD>(strlen(c.engineCount) + 1));
    RegCloseKey(engine);
    Write("SectionInstalled", "ODBC", c.installed);
    Write("SectionInstalled", "BDE", c.installed);
    if (*c.raised) {
        Write("RaisedCounts", "ODBC", std::string(c.raised, 1));
        Write("RaisedCounts", "BDE", std::string(c.raised + 1, 1));
    }
    Answer(std::string("1=box|") + kQuestion + "|Yes\r\n2=box|" + kDone + "|OK\r\n");

    RunUninstall(record_.c_str(), 0);
    for (const char* driver : kDrivers) EXPECT_EQ(c.driverAfter, DriverCount(driver)) << driver;
    EXPECT_EQ(c.engineAfter, EngineCount());
}

// What remains is the count before less the recorded raises: 3 - 2 leaves 1 for the other product,
// and 2 - 2 leaves nothing, so the key goes. With "12" and counts of 2 the drivers keep 1 while
// the engine's key is removed. A component marked as not installed releases nothing, even where
// the count is 1.
INSTANTIATE_TEST_SUITE_P(
    Records, RepeatedRuns,
    ::testing::Values(
        RepeatedCase{"OneRunOfTodaysFormat", "1", "", 1, "1", -1, ""},
        RepeatedCase{"OneRunOfTodaysFormatBesideAnotherProduct", "1", "", 2, "2", 1, "1"},
        RepeatedCase{"TwoRuns", "1", "22", 2, "2", -1, ""},
        RepeatedCase{"TwoRunsBesideAnotherProduct", "1", "22", 3, "3", 1, "1"},
        RepeatedCase{"OdbcByOneRunOfTwo", "1", "12", 2, "2", 1, ""},
        RepeatedCase{"NotInstalled", "0", "00", 1, "1", 1, "1"}),
    [](const ::testing::TestParamInfo<RepeatedCase>& info) { return std::string(info.param.name); });

}  // namespace
