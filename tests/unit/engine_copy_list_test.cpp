// The copy list: files of INF sections copied in list order, target
// directories created and recorded, newer versions kept, failures asked
// about, and the progress hooks.
#include <string>
#include <vector>

#include "engine/copy_progress_internal.h"
#include "engine/engine.h"
#include "engine/engine_data_internal.h"
#include "engine/unattended/answers.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

// Queues sections of a small INF on the engine's copy list, runs GrcCopyFilesInCopyList and checks
// the files on disk against the "Files" and "Dirs" entries that FStoreUninstallData then writes.
// SetUp makes the source files and opens the INF but leaves target_ unmade, so a test that needs
// it to exist beforehand creates it. A test that expects error boxes calls Answer before the copy
// and ErrorBoxes after it. The list, the open INF, the progress hooks and the answers are engine
// state that outlives a test body, which is why TearDown resets them.
class CopyListTest : public SourceAndTargetTest {
protected:
    void SetUp() override {
        SourceAndTargetTest::SetUp();
        // A fatal ASSERT in the base SetUp just returns from that function; without this check the
        // set-up would go on with no source directory.
        if (HasFatalFailure()) return;
        // Each file's text names it, so a copy can be traced to its source. The one-letter names
        // give 9 bytes ("new " plus "a.dll"), which the progress test counts on. lib.dll and
        // gone.dll, which the INF also names, are left out: the version tests supply the first,
        // and the second has to be missing.
        for (const char* name : {"a.dll", "b.dll", "c.dll", "ctl3d32.dll", "ctl3d95.dll"}) {
            WriteTextFile(source_ + "\\" + name, std::string("new ") + name);
        }
        std::string inf = dir_ / "STNFILES.INF";
        // b.dll stands before a.dll so that list order differs from alphabetical order. The
        // comment line and the bare "1" name no file and must add nothing to the list, and the
        // line with many fields must still yield b.dll.
        WriteTextFile(inf,
                                  "[Program\\@Windows]\r\n"
                                  "1,b.dll,,,,,,,,,,,,,,9\r\n"
                                  "; not a file\r\n"
                                  "1,a.dll\r\n"
                                  "1\r\n"
                                  "[Program\\@Winsys]\r\n"
                                  "1,c.dll\r\n"
                                  "[@Ctl3d]\r\n"
                                  "WIN95 = 1,ctl3d95.dll\r\n"
                                  "WINNT = 1,ctl3d32.dll\r\n"
                                  "NOFILE = 1\r\n"
                                  "[Versions]\r\n"
                                  "1,lib.dll\r\n"
                                  "[Missing]\r\n"
                                  "1,a.dll\r\n"
                                  "1,gone.dll\r\n"
                                  "1,b.dll\r\n");
        ASSERT_TRUE(FOpenInf(inf.c_str(), kInfOpenMode, kInfOpenReserved));
    }
    void TearDown() override {
        // A test's hooks structure is a local of its body and is gone by now, so the engine has to
        // let go of it before another copy runs.
        SetCopyProgressHooks(nullptr);
        answers::Close();
        EngineDataTest::TearDown();
    }

    // The entries FStoreUninstallData writes for this run.
    std::vector<std::string> Stored(const char* section) { return StoredEntries(dir_, section); }

    // Answers the copy's error boxes from these entries; the trace lands in
    // trace_.
    void Answer(const std::vector<std::string>& entries) {
        std::string file = "[Answers]\r\n";
        // Keys count from 1 in the order given: two entries become "1=..." and "2=...". An empty
        // vector leaves just the section header.
        for (size_t i = 0; i < entries.size(); ++i) file += std::to_string(i + 1) + "=" + entries[i] + "\r\n";
        std::string path = dir_ / "answers.ini";
        WriteTextFile(path, file);
        trace_ = dir_ / "trace.txt";
        answers::Open(path, trace_);
        // The answers must be active even with no entries, since one test opens an empty set. A
        // failure here returns from this helper, not from the test that called it.
        ASSERT_TRUE(answers::Active());
    }

    // The error boxes that the trace shows.
    int ErrorBoxes() {
        // The answers are closed before the trace is read, so call this after the copy; a later
        // copy in the same test would need Answer again.
        answers::Close();
        std::string trace = FileText(trace_);
        int boxes = 0;
        // Starting again one past each hit counts repeated boxes separately, so a box that is
        // retried once and then ignored gives 2.
        for (size_t at = trace.find("box|Setup Error|"); at != std::string::npos;
             at = trace.find("box|Setup Error|", at + 1)) {
            ++boxes;
        }
        return boxes;
    }

    // Set by Answer and read by ErrorBoxes, which therefore has nothing to read in a test that
    // never called Answer.
    std::string trace_;
};

TEST_F(CopyListTest, CopiesInListOrderAndRecordsEveryFile) {
    ASSERT_TRUE(CreateDirectoryA(target_.c_str(), nullptr));
    // Directories with and without a trailing backslash.
    ASSERT_TRUE(FAddSectionFilesToCopyList("program\\@windows", source_.c_str(), (target_ + "\\").c_str()));
    // Here the source has the trailing backslash and the target has none, the reverse of the call
    // above; both forms must give the same paths.
    ASSERT_TRUE(FAddSectionFilesToCopyList("Program\\@Winsys", (source_ + "\\").c_str(), target_.c_str()));
    EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    for (const char* name : {"a.dll", "b.dll", "c.dll"}) {
        EXPECT_EQ(std::string("new ") + name, FileText(target_ + "\\" + name));
    }
    // Records follow the lines within a section and then the order of the calls: b.dll and a.dll
    // from the first section, c.dll from the second. A target given with a trailing backslash must
    // not show up with a doubled one.
    EXPECT_EQ((std::vector<std::string>{target_ + "\\b.dll", target_ + "\\a.dll", target_ + "\\c.dll"}),
              Stored("Files"));
    EXPECT_TRUE(Stored("Dirs").empty()) << "the target existed";
}

// A target that the copy is told to leave keeps its file and is not
// recorded; the list's other files are copied as before.
TEST_F(CopyListTest, ALeftTargetKeepsItsFileAndIsNotRecorded) {
    ASSERT_TRUE(CreateDirectoryA(target_.c_str(), nullptr));
    WriteTextFile(target_ + "\\a.dll", "kept");
    ASSERT_TRUE(FAddSectionFilesToCopyList("Program\\@Windows", source_.c_str(), target_.c_str()));
    // c.dll does exist in the source, but its section was not queued, so no entry has this target.
    EXPECT_FALSE(FLeaveCopyListTarget((target_ + "\\c.dll").c_str())) << "the list copies nothing there";
    // The entry was made from "a.dll" and is asked for as "A.DLL": targets are matched without
    // regard to case.
    ASSERT_TRUE(FCopyListReplaces((target_ + "\\A.DLL").c_str()));
    EXPECT_TRUE(FLeaveCopyListTarget((target_ + "\\A.DLL").c_str()));
    // Once left, the entry no longer counts as replacing the file, whichever case the path is
    // asked in.
    EXPECT_FALSE(FCopyListReplaces((target_ + "\\a.dll").c_str()));
    EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    EXPECT_EQ("kept", FileText(target_ + "\\a.dll"));
    EXPECT_EQ("new b.dll", FileText(target_ + "\\b.dll"));
    EXPECT_EQ((std::vector<std::string>{target_ + "\\b.dll"}), Stored("Files"));
}

// The deepest directory is queued first, so a single entry makes the copy create three levels. The
// second section then goes to target_, which exists by that time, and must not add a fourth "Dirs"
// record.
TEST_F(CopyListTest, MissingTargetDirectoriesAreCreatedAndRecordedParentsFirst) {
    std::string deepest = target_ + "\\StnStp32\\BDE32";
    ASSERT_TRUE(FAddSectionFilesToCopyList("Program\\@Winsys", source_.c_str(), deepest.c_str()));
    ASSERT_TRUE(FAddSectionFilesToCopyList("Program\\@Windows", source_.c_str(), target_.c_str()));
    EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    EXPECT_TRUE(FileExists(deepest + "\\c.dll"));
    EXPECT_EQ((std::vector<std::string>{target_, target_ + "\\StnStp32", deepest}), Stored("Dirs"));
}

// The copy writes each file in a hidden folder of the target directory and
// removes that folder at the end; a folder of that name that was there
// before is someone else's and stays as it was.
TEST_F(CopyListTest, AFolderOfTheCopyFoldersNameThatWasThereIsLeftAlone) {
    ASSERT_TRUE(CreateDirectoryA(target_.c_str(), nullptr));
    std::string theirs = target_ + "\\~stncopy.tmp";
    ASSERT_TRUE(CreateDirectoryA(theirs.c_str(), nullptr));
    WriteTextFile(theirs + "\\kept.txt", "kept");
    ASSERT_TRUE(FAddSectionFilesToCopyList("Program\\@Windows", source_.c_str(), target_.c_str()));
    EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    EXPECT_EQ("new a.dll", FileText(target_ + "\\a.dll"));
    EXPECT_EQ("kept", FileText(theirs + "\\kept.txt"));
    // The archive bit is masked out because it may or may not be set on a directory. What remains
    // must be exactly the directory bit, so a hidden attribute put on this folder, or the folder's
    // removal (which yields INVALID_FILE_ATTRIBUTES), fails the check.
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA(theirs.c_str()) & ~FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ((std::vector<std::string>{target_ + "\\b.dll", target_ + "\\a.dll"}), Stored("Files"));
}

// Copying an empty list succeeds and does nothing. The missing target also shows that adding files
// creates no directory by itself.
TEST_F(CopyListTest, ResetEmptiesTheList) {
    ASSERT_TRUE(FAddSectionFilesToCopyList("Program\\@Windows", source_.c_str(), target_.c_str()));
    ResetCopyList();
    EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    EXPECT_FALSE(DirectoryExists(target_));
    EXPECT_TRUE(Stored("Files").empty());
}

// Section and key match without regard to case, so "winnt" finds "WINNT = 1,ctl3d32.dll". The
// three refused calls cover a key that is absent, a key whose line names no file and a section
// that is absent; none of them may spoil the entry already queued.
TEST_F(CopyListTest, AKeyNamesTheOneLineToCopy) {
    ASSERT_TRUE(FAddSectionKeyFileToCopyList("@CTL3D", "winnt", source_.c_str(), target_.c_str()));
    EXPECT_FALSE(FAddSectionKeyFileToCopyList("@Ctl3d", "WIN31", source_.c_str(), target_.c_str()));
    EXPECT_FALSE(FAddSectionKeyFileToCopyList("@Ctl3d", "NOFILE", source_.c_str(), target_.c_str()));
    EXPECT_FALSE(FAddSectionKeyFileToCopyList("Nowhere", "WINNT", source_.c_str(), target_.c_str()));
    EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    EXPECT_TRUE(FileExists(target_ + "\\ctl3d32.dll"));
    EXPECT_FALSE(FileExists(target_ + "\\ctl3d95.dll"));
}

TEST_F(CopyListTest, AnAbsentSectionOrInfAddsNothing) {
    EXPECT_FALSE(FAddSectionFilesToCopyList("Nowhere", source_.c_str(), target_.c_str()));
    // Resetting the engine data also drops the open INF, so a section that SetUp made available
    // can no longer be found.
    ResetEngineData();
    EXPECT_FALSE(FAddSectionFilesToCopyList("Program\\@Windows", source_.c_str(), target_.c_str()));
    EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    EXPECT_FALSE(DirectoryExists(target_));
}

TEST_F(CopyListTest, AnOlderVersionNeverReplacesTheSameOrANewerOne) {
    // One round: what lies in the target, what is offered, and whether the offer wins. Rows that
    // omit the last field get an empty string from its initializer.
    struct Case {
        const char* existing;  // nullptr: no target file
        const char* incoming;
        bool replaced;
        const char* appended = "";  // bytes added to the end of the incoming file
    };
    const Case cases[] = {
        {"version_2_0_0_0.dll", "version_1_0_0_0.dll", false},
        {"version_2_0_0_1.dll", "version_2_0_0_0.dll", false},
        {"version_2_0_0_0.dll", "version_2_0_0_0.dll", false},
        // The same version is kept for its version, not for holding the same bytes.
        {"version_2_0_0_0.dll", "version_2_0_0_0.dll", false, "other bytes"},
        {"version_1_0_0_0.dll", "version_2_0_0_1.dll", true},
        {"no_version.dll", "version_1_0_0_0.dll", true},
        {"version_2_0_0_0.dll", "no_version.dll", true},
        {nullptr, "version_1_0_0_0.dll", true},
    };
    ASSERT_TRUE(CreateDirectoryA(target_.c_str(), nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.existing ? c.existing : "(none)") + " <- " + c.incoming + " " + c.appended);
        // Clears the records of the round before, so that Stored shows this round alone. The reset
        // closes the INF as well, hence the reopening below.
        ResetEngineData();
        std::string inf = dir_ / "STNFILES.INF";
        ASSERT_TRUE(FOpenInf(inf.c_str(), kInfOpenMode, kInfOpenReserved));
        std::string source = source_ + "\\lib.dll";
        std::string target = target_ + "\\lib.dll";
        // The result is ignored because the first round has no file to delete. Without this the
        // row with no existing file would find the one from the previous round.
        DeleteFileA(target.c_str());
        ASSERT_TRUE(CopyFileA(FixturePath(c.incoming).c_str(), source.c_str(), FALSE));
        if (*c.appended) {
            // Bytes added after the end of a library leave its version resource readable, so
            // source and target differ in content while their versions stay equal.
            WriteTextFile(source, FileText(source) + c.appended);
        }
        if (c.existing) {
            ASSERT_TRUE(CopyFileA(FixturePath(c.existing).c_str(), target.c_str(), FALSE));
        }
        std::string before = FileText(target);

        ASSERT_TRUE(FAddSectionFilesToCopyList("Versions", source_.c_str(), target_.c_str()));
        EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binaries into the
        // test output.
        EXPECT_TRUE((c.replaced ? FileText(source) : before) == FileText(target));
        std::vector<std::string> recorded = Stored("Files");
        // A file that is kept was not installed by this copy, so it must be absent from the
        // uninstall record.
        EXPECT_EQ(c.replaced ? std::vector<std::string>{target} : std::vector<std::string>{}, recorded);
    }
}

// A directory the copy makes holds only what the copy puts there, so its
// files are not looked for first; a name copied twice into it still follows
// the version rules, and no temporary file is left.
TEST_F(CopyListTest, TheVersionRulesHoldInADirectoryTheCopyMade) {
    // Both fixtures are copied to the same target name, first and then second; kept is the one
    // whose bytes must be there at the end.
    struct Case {
        const char* first;
        const char* second;
        const char* kept;
    };
    const Case cases[] = {
        {"version_2_0_0_1.dll", "version_1_0_0_0.dll", "version_2_0_0_1.dll"},
        {"version_1_0_0_0.dll", "version_2_0_0_1.dll", "version_2_0_0_1.dll"},
        {"no_version.dll", "version_1_0_0_0.dll", "version_1_0_0_0.dll"},
    };
    std::string first = dir_ / "first";
    std::string second = dir_ / "second";
    ASSERT_TRUE(CreateDirectoryA(first.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(second.c_str(), nullptr));
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        ResetEngineData();
        std::string inf = dir_ / "STNFILES.INF";
        ASSERT_TRUE(FOpenInf(inf.c_str(), kInfOpenMode, kInfOpenReserved));
        ASSERT_TRUE(CopyFileA(FixturePath(c.first).c_str(), (first + "\\lib.dll").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(FixturePath(c.second).c_str(), (second + "\\lib.dll").c_str(), FALSE));
        // The number makes a new directory each round (made1, made2, made3), so the copy has to
        // create it. A reused name would exist already and miss the case under test.
        std::string made = target_ + "\\made" + std::to_string(++round);
        // The section always names lib.dll, so the two versions have to come from two source
        // directories. Both are queued before the single copy, which makes the second entry meet
        // the file that the first one wrote.
        ASSERT_TRUE(FAddSectionFilesToCopyList("Versions", first.c_str(), made.c_str()));
        ASSERT_TRUE(FAddSectionFilesToCopyList("Versions", second.c_str(), made.c_str()));
        // The pattern matches whatever box might appear and aborts, so an unexpected error ends
        // the copy and is then counted by ErrorBoxes.
        Answer({"box|*|Abort"});

        EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
        EXPECT_EQ(0, ErrorBoxes());
        EXPECT_TRUE(FileText(FixturePath(c.kept)) == FileText(made + "\\lib.dll"));
        std::vector<std::string> names;
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA((made + "\\*").c_str(), &entry);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        do {
            // Skips "." and ".."; a leftover such as "~stncopy.tmp" starts with another character
            // and would be listed, hidden or not.
            if (entry.cFileName[0] != '.') names.push_back(entry.cFileName);
        } while (FindNextFileA(search, &entry));
        FindClose(search);
        EXPECT_EQ(names, std::vector<std::string>{"lib.dll"});
        // Two entries went to this path, yet it is recorded once, also in the round where the
        // second file replaces the first.
        EXPECT_EQ(Stored("Files"), std::vector<std::string>{made + "\\lib.dll"});
    }
}

// Collects what the progress hooks are told. The hooks are lambdas without captures, so they reach
// the log through the global g_progress, which a test must reset before each copy.
struct ProgressLog {
    DWORDLONG total = 0;
    std::vector<std::string> files;
    std::vector<DWORDLONG> bytes;
    // The file hook returns false once this many files are logged; 1000 is far above the three
    // files here and so means no cancel.
    size_t cancelAt = 1000;
};
ProgressLog g_progress;

TEST_F(CopyListTest, ProgressSeesEveryFileAndCanCancel) {
    g_progress = ProgressLog();
    CopyProgressHooks hooks = {[](DWORDLONG total) { g_progress.total = total; },
                               [](LPCSTR file, DWORDLONG bytes) {
                                   g_progress.files.push_back(file);
                                   g_progress.bytes.push_back(bytes);
                                   // With cancelAt 1 the first call has logged one file, 1 < 1 is
                                   // false, and the copy is told to stop.
                                   return g_progress.files.size() < g_progress.cancelAt;
                               },
                               nullptr, nullptr};
    SetCopyProgressHooks(&hooks);
    ASSERT_TRUE(FAddSectionFilesToCopyList("Program\\@Windows", source_.c_str(), target_.c_str()));
    ASSERT_TRUE(FAddSectionFilesToCopyList("Program\\@Winsys", source_.c_str(), target_.c_str()));
    EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    // Three files of 9 bytes each make 27.
    EXPECT_EQ(27u, g_progress.total);
    EXPECT_EQ((std::vector<std::string>{"b.dll", "a.dll", "c.dll"}), g_progress.files);
    EXPECT_EQ((std::vector<DWORDLONG>{9, 9, 9}), g_progress.bytes);

    // Cancelled after the first file: nothing more is copied.
    for (const char* name : {"a.dll", "b.dll", "c.dll"}) DeleteFileA((target_ + "\\" + name).c_str());
    g_progress = ProgressLog();
    g_progress.cancelAt = 1;
    // Nothing is queued again: the list outlives a copy, and this run starts over with b.dll. That
    // file stays in place although the hook cancelled at it.
    EXPECT_EQ(grcUserQuit, GrcCopyFilesInCopyList(nullptr));
    EXPECT_TRUE(FileExists(target_ + "\\b.dll"));
    EXPECT_FALSE(FileExists(target_ + "\\a.dll"));
    EXPECT_FALSE(FileExists(target_ + "\\c.dll"));
}

// The section lists a.dll, gone.dll and b.dll, so the missing file sits between two good ones:
// a.dll shows what came before the box and b.dll whether the copy went on.
TEST_F(CopyListTest, IgnoreSkipsAMissingFileAndTheCopyGoesOn) {
    Answer({"box|Setup cannot find the file*|Ignore"});
    ASSERT_TRUE(FAddSectionFilesToCopyList("Missing", source_.c_str(), target_.c_str()));
    EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    EXPECT_TRUE(FileExists(target_ + "\\a.dll"));
    EXPECT_TRUE(FileExists(target_ + "\\b.dll"));
    EXPECT_FALSE(FileExists(target_ + "\\gone.dll"));
    EXPECT_EQ(1, ErrorBoxes());
    EXPECT_EQ((std::vector<std::string>{target_ + "\\a.dll", target_ + "\\b.dll"}), Stored("Files"));
}

TEST_F(CopyListTest, RetryAsksAgain) {
    // Both entries match the same text and are used up in order, one per box. If the first kept
    // answering, the copy would retry without end.
    Answer({"box|Setup cannot find the file*|Retry", "box|Setup cannot find the file*|Ignore"});
    ASSERT_TRUE(FAddSectionFilesToCopyList("Missing", source_.c_str(), target_.c_str()));
    EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    EXPECT_EQ(2, ErrorBoxes());
    EXPECT_TRUE(FileExists(target_ + "\\b.dll"));
}

// Abort chosen in the box is the user's cancel; the copy stops there.
TEST_F(CopyListTest, AbortChosenEndsTheCopyAsTheUsersCancel) {
    Answer({"box|Setup cannot find the file*|Abort"});
    ASSERT_TRUE(FAddSectionFilesToCopyList("Missing", source_.c_str(), target_.c_str()));
    EXPECT_EQ(grcUserQuit, GrcCopyFilesInCopyList(nullptr));
    // What was copied before the box stays; a cancel does not roll it back.
    EXPECT_TRUE(FileExists(target_ + "\\a.dll"));
    EXPECT_FALSE(FileExists(target_ + "\\b.dll"));
}

// The box that no answer covers gets its default, Abort, which nobody
// chose: the copy ends as failed, not as a cancel.
TEST_F(CopyListTest, AnUnansweredBoxEndsTheCopyAsFailed) {
    // With no entries the answers are still active, so the box takes its default instead of
    // waiting for someone.
    Answer({});
    ASSERT_TRUE(FAddSectionFilesToCopyList("Missing", source_.c_str(), target_.c_str()));
    int result = GrcCopyFilesInCopyList(nullptr);
    // A failure is a positive code other than grcUserQuit; that difference is how a caller tells
    // it from the user's cancel.
    EXPECT_GT(result, 0);
    EXPECT_NE(grcUserQuit, result);
    EXPECT_EQ(1, ErrorBoxes());
    EXPECT_TRUE(FileExists(target_ + "\\a.dll"));
    EXPECT_FALSE(FileExists(target_ + "\\b.dll"));
}

TEST_F(CopyListTest, ACopyThatFailsIsAskedAboutToo) {
    // A directory where the file should go: the copy cannot replace it.
    ASSERT_TRUE(CreateDirectoryA(target_.c_str(), nullptr));
    // The source c.dll exists, so this is not the "cannot find" case: the failure comes from
    // writing the target and brings up the other message.
    ASSERT_TRUE(CreateDirectoryA((target_ + "\\c.dll").c_str(), nullptr));
    Answer({"box|Setup cannot copy the file*|Ignore"});
    ASSERT_TRUE(FAddSectionFilesToCopyList("Program\\@Winsys", source_.c_str(), target_.c_str()));
    EXPECT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    EXPECT_EQ(1, ErrorBoxes());
    // An ignored failure leaves no record, although the copy as a whole returns grcOkay.
    EXPECT_TRUE(Stored("Files").empty());
}

}  // namespace
