// The copy when a target cannot be written: a read-only target, a target
// held open without sharing by another program, a disk that fills up during the write. Nothing
// that was there is lost, no half-written file is left or counted as
// installed, and the user's choice decides what follows.
#include <string>
#include <vector>

#include "engine/checked.h"
#include "engine/copy_progress_internal.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/file_changes_internal.h"
#include "engine/unattended/answers.h"
#include "engine/unattended/unattended.h"
#include "tests/harness/process.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

const char kOld[] = "the installed file, which must survive";

enum class Fault { kReadOnly, kHeldOpen, kDiskFull };

struct FaultCase {
    const char* name;
    Fault fault;
    const char* answer;  // to "Setup cannot copy the file ..."
    int expected;        // GrcCopyFilesInCopyList's result
    DWORD error;         // the Windows error a failed copy leaves for the report
};

void PrintTo(const FaultCase& faultCase, std::ostream* out) { *out << faultCase.name; }

// Another process that holds a file open with no sharing (the fixture
// program hold_file) until Release or the end of the object.
class HeldByAnotherProcess {
public:
    // True once the other process has the file open.
    bool Hold(const std::string& path) {
        return process_.Start(engdata_test::FixturePath("hold_file.exe"), "\"" + path + "\"", "copy-faults");
    }
    // Lets the other process close the file and end.
    void Release() { process_.Release(); }

private:
    harness::HoldingProcess process_;
};

// The process end of a checked copy that fails, caught as an exception.
struct RunEnded {};
[[noreturn]] void ThrowRunEnded(int) { throw RunEnded(); }

class CopyFault : public SourceAndTargetTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        SourceAndTargetTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(CreateDirectoryA(target_.c_str(), nullptr));
        // Large enough for several write blocks.
        WriteTextFile(source_ + "\\big.dll", std::string(3 << 20, 'n'));
        WriteTextFile(source_ + "\\next.dll", "the next file");
        WriteTextFile(target_ + "\\big.dll", kOld);
        std::string inf = dir_ / "STNFILES.INF";
        WriteTextFile(inf, "[Files\\@Winsys]\r\n1,big.dll\r\n1,next.dll\r\n");
        ASSERT_TRUE(FOpenInf(inf.c_str(), 1, 0));
        ASSERT_TRUE(FAddSectionFilesToCopyList("Files\\@Winsys", source_.c_str(), target_.c_str()));
    }
    void TearDown() override {
        engine_internal::FailCopyWritesAfterForTests(-1);
        held_.Release();
        SetFileAttributesA((target_ + "\\big.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
        answers::Close();
        EngineDataTest::TearDown();
    }

    void Inject(Fault fault) {
        std::string big = target_ + "\\big.dll";
        switch (fault) {
            case Fault::kReadOnly:
                ASSERT_TRUE(SetFileAttributesA(big.c_str(), FILE_ATTRIBUTE_READONLY));
                break;
            case Fault::kHeldOpen:
                ASSERT_TRUE(held_.Hold(big));
                // Really held: this process cannot open it for writing either.
                {
                    HANDLE probe = CreateFileA(big.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, OPEN_EXISTING, 0, nullptr);
                    EXPECT_EQ(probe, INVALID_HANDLE_VALUE);
                    if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
                }
                break;
            case Fault::kDiskFull:
                engine_internal::FailCopyWritesAfterForTests(1 << 20);
                break;
        }
    }

    // The answer to the copy's box; none: the box gets its default.
    void Answer(const char* answer) {
        std::string path = dir_ / "answers.ini";
        std::string entry = answer ? std::string("1=box|Setup cannot copy the file*|") + answer + "\r\n" : "";
        WriteTextFile(path, "[Answers]\r\n" + entry);
        answers::Open(path, dir_ / "trace.txt");
    }
    // The checked copy of the list with the fault in place, the box answered
    // `answer` (null: unanswered), under /EXITCODES; the run's end is caught.
    void RunCheckedCopyWithExitCodes(Fault fault, const char* answer) {
        unattended::Switches switches;
        switches.exitCodes = true;
        unattended::SetSwitches(switches);
        SetProcessEndForTests(ThrowRunEnded);
        Inject(fault);
        Answer(answer);
        SetCopyProgressHooks(nullptr);
        EXPECT_THROW(CheckedCopyFilesInCopyList(), RunEnded);
        SetProcessEndForTests(nullptr);
        ResetErrorHandlerForTests();
        unattended::ResetForTests();
    }

    // A value of the result section the run wrote.
    static std::string ResultValue(const char* key) {
        char windows[MAX_PATH] = "";
        GetWindowsDirectoryA(windows, MAX_PATH);
        char value[64] = "";
        GetPrivateProfileStringA("Unattended", key, "", value, sizeof value, (std::string(windows) + "\\rvssetup.ini").c_str());
        return value;
    }

    // Files in the target directory other than the two of the list.
    std::vector<std::string> Leftovers() {
        std::vector<std::string> names;
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA((target_ + "\\*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            std::string name = entry.cFileName;
            if (name != "." && name != ".." && name != "big.dll" && name != "next.dll") names.push_back(name);
        } while (FindNextFileA(search, &entry));
        FindClose(search);
        return names;
    }

    HeldByAnotherProcess held_;
};

TEST_P(CopyFault, NothingIsLostAndNothingHalfWrittenCounts) {
    Inject(GetParam().fault);
    Answer(GetParam().answer);
    SetCopyProgressHooks(nullptr);
    EXPECT_EQ(GrcCopyFilesInCopyList(nullptr), GetParam().expected);
    DWORD error = GetLastError();
    if (GetParam().expected == grcCopyFailed) {
        EXPECT_EQ(error, GetParam().error);
    }
    engine_internal::FailCopyWritesAfterForTests(-1);
    held_.Release();

    // The box was asked, the old file is whole, no temporary copy is left.
    std::vector<std::string> trace = answers::TraceLines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().rfind("box|Setup Error|" + std::to_string(MB_ABORTRETRYIGNORE | MB_ICONSTOP) +
                                      "|Setup cannot copy the file ",
                                  0),
              0u)
        << trace.front();
    EXPECT_TRUE(FileText(target_ + "\\big.dll") == kOld);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});

    // Only what was really copied is recorded: the next file after Ignore,
    // nothing after Abort.
    std::string record = dir_ / "record.tal";
    ASSERT_TRUE(FStoreUninstallData(record.c_str()));
    bool ignored = GetParam().expected == grcOkay;
    EXPECT_EQ(FileExists(target_ + "\\next.dll"), ignored);
    EXPECT_EQ(RecordEntries(record, "Files"),
              ignored ? std::vector<std::string>{target_ + "\\next.dll"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CopyFault,
    ::testing::Values(FaultCase{"ReadOnlyTargetIgnored", Fault::kReadOnly, "Ignore", grcOkay, 0},
                      FaultCase{"ReadOnlyTargetAborted", Fault::kReadOnly, "Abort", grcUserQuit, 0},
                      // No answer: the box's default Abort, which nobody chose, fails the copy.
                      FaultCase{"ReadOnlyTargetUnanswered", Fault::kReadOnly, nullptr, grcCopyFailed,
                                ERROR_ACCESS_DENIED},
                      FaultCase{"HeldOpenTargetIgnored", Fault::kHeldOpen, "Ignore", grcOkay, 0},
                      FaultCase{"HeldOpenTargetAborted", Fault::kHeldOpen, "Abort", grcUserQuit, 0},
                      FaultCase{"HeldOpenTargetUnanswered", Fault::kHeldOpen, nullptr, grcCopyFailed,
                                ERROR_ACCESS_DENIED},  // the move over a file open elsewhere
                      FaultCase{"DiskFullIgnored", Fault::kDiskFull, "Ignore", grcOkay, 0},
                      FaultCase{"DiskFullAborted", Fault::kDiskFull, "Abort", grcUserQuit, 0},
                      FaultCase{"DiskFullUnanswered", Fault::kDiskFull, nullptr, grcCopyFailed, ERROR_DISK_FULL}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The checked copy that the run's copy phase makes: a failed copy (the box
// unanswered in an unattended run) ends the run, and its result section
// names the copy and the real Windows error of the failed write, not that of
// the box or the log that followed it.
TEST_F(CopyFault, AFailedCopyReportsItsWindowsErrorInTheResult) {
    RunCheckedCopyWithExitCodes(Fault::kDiskFull, nullptr);
    EXPECT_STREQ(ResultValue("Operation").c_str(), "CopyFilesInCopyList");
    EXPECT_STREQ(ResultValue("WindowsError").c_str(), "112");
}

// Abort chosen in the box ends the run as the user's cancel: the result
// says Cancel with its exit code and names no failed operation.
TEST_F(CopyFault, AnAbortChosenEndsTheRunAsACancel) {
    RunCheckedCopyWithExitCodes(Fault::kReadOnly, "Abort");
    EXPECT_STREQ(ResultValue("Result").c_str(), "Cancel");
    EXPECT_STREQ(ResultValue("ExitCode").c_str(), "1602");
    EXPECT_STREQ(ResultValue("Operation").c_str(), "");
    EXPECT_TRUE(FileText(target_ + "\\big.dll") == kOld);
}

// A single copy (FCopyOneFile) fails the same way and leaves the target.
TEST_F(CopyFault, OneFileCopyLeavesTheTargetOnFailure) {
    std::string big = target_ + "\\big.dll";
    engine_internal::FailCopyWritesAfterForTests(1 << 20);
    EXPECT_FALSE(FCopyOneFile((source_ + "\\big.dll").c_str(), big.c_str(), 2, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_TRUE(FileText(big) == kOld);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    engine_internal::FailCopyWritesAfterForTests(-1);
    ASSERT_TRUE(SetFileAttributesA(big.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(FCopyOneFile((source_ + "\\big.dll").c_str(), big.c_str(), 2, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(FileText(big) == kOld);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A complete copy keeps the source's times and attributes.
TEST_F(CopyFault, ACompleteCopyTakesTheSourcesTimeAndAttributes) {
    std::string source = source_ + "\\next.dll";
    FILETIME old = {0x12345678, 0x01c00000};
    HANDLE file = CreateFileA(source.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &old));
    CloseHandle(file);
    ASSERT_TRUE(SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
    std::string target = target_ + "\\next.dll";
    ASSERT_TRUE(FCopyOneFile(source.c_str(), target.c_str(), 2, 1));
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &old), 0);
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(FileText(target), "the next file");
}

// A source marked read-only, as on a CD or a server directory made
// read-only, gives an installed file that a later installation replaces and
// the uninstall removes.
TEST_F(CopyFault, AReadOnlySourceGivesAWritableCopy) {
    std::string source = source_ + "\\next.dll";
    ASSERT_TRUE(SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    std::string target = target_ + "\\next.dll";
    ASSERT_TRUE(FCopyOneFile(source.c_str(), target.c_str(), 2, 1));
    DWORD attributes = GetFileAttributesA(target.c_str());
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << "the other attributes stay";

    std::string newer = source_ + "\\newer.dll";
    WriteTextFile(newer, "a later release");
    ASSERT_TRUE(SetFileAttributesA(newer.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(FCopyOneFile(newer.c_str(), target.c_str(), 2, 1));
    EXPECT_EQ(FileText(target), "a later release");
    EXPECT_TRUE(DeleteFileA(target.c_str()));
    SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(newer.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
