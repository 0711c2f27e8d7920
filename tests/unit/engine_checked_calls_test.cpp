// Checked engine calls: each failing call ends setup with its code, the
// succeeding ones hand back their results and never end it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/checked.h"
#include "engine/copy_progress_internal.h"
#include "engine/dialog_wait.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "tests/harness/case_name.h"
#include "tests/unit/run_end_observer.h"

namespace {

// Files the failing and succeeding calls work on, made once per program.
struct Fixture {
    // Stays empty until SetUpTestSuite has run, which takes that as the sign that nothing is made
    // yet.
    std::string directory;  // with trailing backslash
    std::string inf;
    std::string existing;   // a small text file
    std::string locked;     // open without sharing for as long as the program runs
    // Written to the INF as one field; 300 characters cannot fit the 256-byte buffer of the "INF
    // field too long" case.
    std::string longField = std::string(300, 'f');
    // Has to stay open while the tests run: once closed, the "remove, file in use" case could
    // delete the file.
    HANDLE lockedHandle = INVALID_HANDLE_VALUE;
};

// The object is made on the first call and shared by both suites, so one setup serves them all.
Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

// Hides the Windows function of the same name inside this namespace. Binary mode keeps each "\r\n"
// as given, and an existing file is replaced.
void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Reads the bytes unchanged, so line ends can be compared exactly. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files, symbols, the list and the environment variables are made once and stay, while the INF is
// opened again before each test.
class CheckedCallsTest : public RunEndObserver {
public:
    // GoogleTest calls this once per suite, and CheckedFailureTest inherits it, so a full run
    // comes here twice.
    static void SetUpTestSuite() {
        Fixture& f = Files();
        // A second pass would append to CHECKED_LIST again and make it four items long, and
        // locked.txt could not be rewritten while its handle is open.
        if (!f.directory.empty()) return;
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        f.directory = std::string(temp) + "checked-calls\\";
        CreateDirectoryA(f.directory.c_str(), nullptr);
        CreateDirectoryA((f.directory + "target").c_str(), nullptr);
        f.inf = f.directory + "checked.inf";
        // The key "missing" names a file that is never written, so its line is valid while its
        // source does not exist. [Other] has a line without a key.
        WriteFile(f.inf,
                  "[Files]\r\n"
                  "short = 1, short.dll\r\n"
                  "long = 1, " + f.longField + "\r\n"
                  "missing = 1, not-there.dll\r\n"
                  "[Other]\r\n"
                  "1, other.dll\r\n");
        f.existing = f.directory + "existing.txt";
        WriteFile(f.existing, "existing\r\n");
        WriteFile(f.directory + "short.dll", "not really a library\r\n");
        f.locked = f.directory + "locked.txt";
        WriteFile(f.locked, "locked\r\n");
        // Share mode 0 makes later opens and deletes of the file fail. The content must be written
        // before this line, since afterwards this program is shut out as well.
        f.lockedHandle = CreateFileA(f.locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        SetEnvironmentVariableA("CHECKED_LONG", std::string(300, 'e').c_str());
        // The first directory does not exist, so a search has to go past it to find existing.txt
        // in the second.
        SetEnvironmentVariableA("CHECKED_DIRS", ("C:\\no-such-dir;" + f.directory).c_str());
        FSetSymbolValue("CHECKED_LONG", std::string(100, 's').c_str());
        // Nine characters need ten bytes with the ending zero: the succeeding read passes 10, the
        // failing one 9.
        FSetSymbolValue("CHECKED_EXACT", "123456789");
        FAddListItem("CHECKED_LIST", "one");
        // Two items make index 3 the first one above the length. This one needs 101 bytes, so a
        // 100-byte buffer is one short.
        FAddListItem("CHECKED_LIST", std::string(100, 'i').c_str());
    }

protected:
    void SetUp() override {
        RunEndObserver::SetUp();
        // A failure here is fatal, so GoogleTest skips the test body instead of running it without
        // an open INF.
        ASSERT_TRUE(FOpenInf(Files().inf.c_str(), kInfOpenMode, kInfOpenReserved));
    }
};

// --- failing calls: each ends setup with its code -----------------------------------

char g_buffer[300];

struct FailureCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture; the calls work on
    // g_buffer and Files() instead.
    void (*call)();
    // The code in the "report" event, not the exit code of the process: 1025 for a cancel or
    // WM_QUIT, 1024 in the other rows.
    int code;
    // True when a box must also say that the text was too long. The environment, version and path
    // reads expect no such box, although their texts do not fit either.
    bool overflowBox;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.what; }

class CheckedFailureTest : public CheckedCallsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CheckedFailureTest, EndsSetupWithItsCode) {
    const FailureCase& c = GetParam();
    // The cases share this buffer, so text from the one before is cleared first.
    memset(g_buffer, 0, sizeof g_buffer);
    EXPECT_EQ(EndCodeOf(c.call), 0) << "the run ends, with exit code 0";
    // The whole list is compared, so an extra event, a missing one or another order fails.
    EXPECT_EQ(Events(), (std::vector<std::string>{"report " + std::to_string(c.code), "exitStep", "shutDown"}));
    int overflowBoxes = 0;
    // Counting makes a box shown twice fail as well as a missing one; other boxes are ignored.
    for (const std::string& box : Boxes()) overflowBoxes += IsOverflowBox(box) ? 1 : 0;
    EXPECT_EQ(overflowBoxes, c.overflowBox ? 1 : 0);
}

// The copy list outlives a test, so it is emptied before the one entry with the missing source
// goes in.
void CopyListWithMissingSource() {
    ResetCopyList();
    FAddSectionKeyFileToCopyList("Files", "missing", Files().directory.c_str(),
                                 (Files().directory + "target\\").c_str());
    CheckedCopyFilesInCopyList();
}

bool CancelAtOnce(LPCSTR, DWORDLONG) { return false; }

// The source, short.dll, exists, so the copy can reach the hook instead of failing on a missing
// file; the code is then 1025, not 1024.
void CopyListCancelled() {
    ResetCopyList();
    FAddSectionKeyFileToCopyList("Files", "short", Files().directory.c_str(),
                                 (Files().directory + "target\\").c_str());
    CopyProgressHooks cancel = {nullptr, CancelAtOnce, nullptr, nullptr};
    // The hooks are a local object, so they must be unset on each way out of this function.
    SetCopyProgressHooks(&cancel);
    try {
        CheckedCopyFilesInCopyList();
    } catch (...) {
        SetCopyProgressHooks(nullptr);
        // Passed on so that EndCodeOf sees the end of the run; if it were swallowed, the call
        // would look like one that returned.
        throw;
    }
    SetCopyProgressHooks(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CheckedFailureTest,
    ::testing::Values(
        FailureCase{"symbol set, no name", [] { CheckedSetSymbolValue(nullptr, "x"); }, 1024, false},
        FailureCase{"symbol set, empty name", [] { CheckedSetSymbolValue("", "x"); }, 1024, false},
        FailureCase{"symbol read, empty name", [] { CheckedGetSymbolValue("", g_buffer, 64); }, 1024, false},
        FailureCase{"symbol read, no name", [] { CheckedGetSymbolValue(nullptr, g_buffer, 64); }, 1024, false},
        FailureCase{"symbol read, value too long", [] { CheckedGetSymbolValue("CHECKED_LONG", g_buffer, 100); },
                    1024, true},
        FailureCase{"symbol read, one short", [] { CheckedGetSymbolValue("CHECKED_EXACT", g_buffer, 9); }, 1024,
                    true},
        FailureCase{"list length, empty name", [] { CheckedGetListLength(""); }, 1024, false},
        FailureCase{"list length, no name", [] { CheckedGetListLength(nullptr); }, 1024, false},
        FailureCase{"list item, empty name", [] { CheckedGetListItem("", 1, g_buffer, 64); }, 1024, false},
        FailureCase{"list item, index 0", [] { CheckedGetListItem("CHECKED_LIST", 0, g_buffer, 64); }, 1024, false},
        FailureCase{"list item, index above the length",
                    [] { CheckedGetListItem("CHECKED_LIST", 3, g_buffer, 200); }, 1024, false},
        FailureCase{"list item, unknown list", [] { CheckedGetListItem("CHECKED_NONE", 1, g_buffer, 64); }, 1024,
                    false},
        FailureCase{"list item too long", [] { CheckedGetListItem("CHECKED_LIST", 2, g_buffer, 100); }, 1024, true},
        FailureCase{"INF field, missing key", [] { CheckedGetInfSectionKeyField("Files", "nokey", g_buffer, 64); },
                    1024, false},
        FailureCase{"INF field, missing section",
                    [] { CheckedGetInfSectionKeyField("NoSection", "short", g_buffer, 64); }, 1024, false},
        FailureCase{"INF field too long", [] { CheckedGetInfSectionKeyField("Files", "long", g_buffer, 256); }, 1024,
                    true},
        FailureCase{"list from INF, missing section",
                    [] { CheckedMakeListInfSectionField("CHECKED_TMP", "NoSection"); }, 1024, false},
        FailureCase{"INF open, missing file", [] { CheckedOpenInf("C:\\no-such-dir\\none.inf"); }, 1024, false},
        FailureCase{"INI value, missing directory",
                    [] { CheckedCreateIniKeyValue("C:\\no-such-dir\\x.ini", "s", "k", "v", kIniOverwrite); }, 1024, false},
        FailureCase{"copy-list entry, missing key",
                    [] {
                        // Files() is called when the case runs, not when the table is built; at
                        // that earlier time the directory is still empty.
                        CheckedAddSectionKeyFileToCopyList("Files", "nokey", Files().directory.c_str(),
                                                           Files().directory.c_str());
                    },
                    1024, false},
        FailureCase{"copy list, source missing and the copy aborted", CopyListWithMissingSource, 1024, false},
        FailureCase{"copy list cancelled by the user", CopyListCancelled, 1025, false},
        FailureCase{"one file, missing source",
                    [] {
                        // The target directory exists, so the missing source is the one thing
                        // wrong.
                        CheckedCopyOneFile((Files().directory + "not-there.txt").c_str(),
                                           (Files().directory + "target\\x.txt").c_str(), kCopyKeep, kCopyNoRecord);
                    },
                    1024, false},
        FailureCase{"remove, file in use", [] { CheckedRemoveFile(Files().locked.c_str(), kRemoveFilePlain); }, 1024, false},
        FailureCase{"environment read too long", [] { CheckedGetEnvVariableValue("CHECKED_LONG", g_buffer, 256); },
                    1024, false},
        FailureCase{"version read too long",
                    [] { CheckedGetVersionOfFile("C:\\windows\\system32\\kernel32.dll", g_buffer, 3); }, 1024,
                    false},
        FailureCase{"path search too long",
                    [] { CheckedFindTargetOnEnvVar("existing.txt", "CHECKED_DIRS", g_buffer, 5); }, 1024, false},
        FailureCase{"log open, missing directory", [] { CheckedOpenLogFile("C:\\no-such-dir\\setup.log", kLogAppend); }, 1024,
                    false},
        FailureCase{"log write, none open", [] { CheckedWriteToLogFile("line"); }, 1024, false},
        FailureCase{"log close, none open", [] { CheckedCloseLogFile(); }, 1024, false},
        FailureCase{"kill dialogs, none open", [] { CheckedKillNDialogs(1); }, 1024, false},
        FailureCase{"close dialogs, none open", [] { CloseDialogs(1); }, 1024, false},
        FailureCase{"dialog wait, no such dialog",
                    [] { ShowDialogAndWait("setup.exe", 9999, "NoSuchDlgProc", 0, "", g_buffer, 256); }, 1024,
                    false},
        FailureCase{"pump meets WM_QUIT",
                    [] {
                        // Must come before the pump, on the same thread: it makes the pump meet
                        // WM_QUIT instead of waiting for messages.
                        PostQuitMessage(0);
                        PumpMessages();
                    },
                    1025, false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return harness::CaseName(info.index, info.param.what); });

// --- succeeding calls -------------------------------------------------------------------

TEST_F(CheckedCallsTest, TextReadsReturnTheCallersBuffer) {
    char buffer[128];
    // Compares addresses, not text: the call must return the very buffer it was given.
    EXPECT_EQ(CheckedGetSymbolValue("CHECKED_EXACT", buffer, 10), buffer);  // exactly fits
    EXPECT_STREQ(buffer, "123456789");
    EXPECT_EQ(CheckedGetListLength("CHECKED_LIST"), 2u);
    // Three letters and the ending zero fill the four bytes exactly.
    EXPECT_EQ(CheckedGetListItem("CHECKED_LIST", 1, buffer, 4), buffer);
    EXPECT_STREQ(buffer, "one");
    EXPECT_EQ(CheckedGetInfSectionKeyField("Files", "short", buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "short.dll");
    EXPECT_EQ(CheckedFindTargetOnEnvVar("existing.txt", "CHECKED_DIRS", buffer, sizeof buffer), buffer);
    EXPECT_STRCASEEQ(buffer, Files().existing.c_str());
    EXPECT_TRUE(Events().empty());
}

TEST_F(CheckedCallsTest, LogOpensTakesLinesAndCloses) {
    std::string log = Files().directory + "checked.log";
    // The log is opened for appending, so lines from an earlier run would break the exact
    // comparison below.
    DeleteFileA(log.c_str());
    EXPECT_TRUE(CheckedOpenLogFile(log.c_str(), kLogAppend));
    EXPECT_TRUE(CheckedWriteToLogFile("first line"));
    EXPECT_TRUE(CheckedWriteToLogFile(""));
    EXPECT_TRUE(CheckedCloseLogFile());
    // The empty text still adds a line end, hence the second "\r\n".
    EXPECT_EQ(ReadFile(log), "first line\r\n\r\n");
    EXPECT_TRUE(Events().empty());
}

TEST_F(CheckedCallsTest, ListFromInfSectionTakesField1) {
    EXPECT_TRUE(CheckedMakeListInfSectionField("CHECKED_TMP", "Other"));
    char buffer[64];
    // The section's single line, "1, other.dll", makes one item; the leading 1 is not part of it.
    EXPECT_EQ(CheckedGetListLength("CHECKED_TMP"), 1u);
    EXPECT_STREQ(CheckedGetListItem("CHECKED_TMP", 1, buffer, sizeof buffer), "other.dll");
}

TEST_F(CheckedCallsTest, EnvironmentVersionAndSearchReadsStartFromAnEmptyText) {
    char buffer[64];
    // Old text is put in so that an empty result shows the call cleared the buffer.
    strcpy(buffer, "stale");
    // A variable that is not set is no failure, unlike one too long for the buffer.
    CheckedGetEnvVariableValue("CHECKED_NO_SUCH_VARIABLE", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    strcpy(buffer, "stale");
    CheckedGetVersionOfFile(Files().existing.c_str(), buffer, sizeof buffer);  // a file without version
    EXPECT_STREQ(buffer, "");
    strcpy(buffer, "stale");
    CheckedFindTargetOnEnvVar("no-such-file.txt", "CHECKED_DIRS", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(Events().empty());
}

TEST_F(CheckedCallsTest, OneFileCopyAlwaysOverwrites) {
    std::string source = Files().directory + "new.txt";
    std::string target = Files().directory + "target\\old.txt";
    WriteFile(source, "new content");
    WriteFile(target, "old content");
    // The engine keeps an existing target without the overwrite bit...
    FCopyOneFile(source.c_str(), target.c_str(), kCopyKeep, kCopyNoRecord);
    EXPECT_EQ(ReadFile(target), "old content");
    // ...and the checked form always adds it.
    EXPECT_TRUE(CheckedCopyOneFile(source.c_str(), target.c_str(), kCopyKeep, kCopyNoRecord));
    // Both calls had the same arguments, so the change comes from the checked form alone.
    EXPECT_EQ(ReadFile(target), "new content");
    EXPECT_TRUE(Events().empty());
}

TEST_F(CheckedCallsTest, RemovingAFileThatIsGoneOrRemovableSucceeds) {
    std::string doomed = Files().directory + "doomed.txt";
    WriteFile(doomed, "x");
    EXPECT_NE(CheckedRemoveFile(doomed.c_str(), kRemoveFilePlain), 0);
    EXPECT_EQ(GetFileAttributesA(doomed.c_str()), INVALID_FILE_ATTRIBUTES);
    // The file is already gone here, and that counts as success too.
    EXPECT_NE(CheckedRemoveFile(doomed.c_str(), kRemoveFilePlain), 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(CheckedCallsTest, EmptyCopyListCopiesNothing) {
    // Entries left by an earlier test would otherwise be copied here.
    ResetCopyList();
    EXPECT_EQ(CheckedCopyFilesInCopyList(), 0);
    EXPECT_TRUE(Events().empty());
}

// The calls the driver makes without a checked form fail quietly.
TEST_F(CheckedCallsTest, UncheckedCallsNeverEndSetup) {
    char buffer[8];
    strcpy(buffer, "x");
    // No match gives 0 and an empty text in place of the "x".
    EXPECT_EQ(CbFindFileInTree("no-such-file.txt", Files().directory.c_str(), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(FDirExists("C:\\no-such-dir"));
    EXPECT_TRUE(FDirExists(Files().directory.c_str()));
    EXPECT_FALSE(FIsDirWritable("C:\\no-such-dir"));
    ResetCopyList();
    ProSetPos(1, 175);
    EXPECT_TRUE(Events().empty());
}

}  // namespace
