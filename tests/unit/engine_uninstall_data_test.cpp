// The uninstall data: numbering in a new or an existing record, and the
// removal of what a record lists.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/start_menu_folder.h"
#include "tests/harness/case_name.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

class UninstallDataTest : public EngineDataTest {
protected:
    // The base class sets up first, before this test's own files are made. The record gets only a
    // name here, so it does not exist until a test writes it or stores to it.
    void SetUp() override {
        EngineDataTest::SetUp();
        record_ = dir_ / "rvwunins.tal";
        source_ = dir_ / "source.txt";
        WriteTextFile(source_, "content");
    }
    // Copies the source to these names below dir_, recorded for uninstall.
    void Install(const std::vector<std::string>& names) {
        // kCopyRecord is what makes the engine remember the copy for the next FStoreUninstallData;
        // directories the copy has to create are remembered too. A failed ASSERT here leaves only
        // this helper, and the calling test runs on.
        for (const std::string& name : names) ASSERT_TRUE(FCopyOneFile(source_.c_str(), (dir_ / name).c_str(), kCopyOverwrite, kCopyRecord));
    }
    void Write(const char* section, const char* key, const std::string& value) {
        // The record has the format of an INI file, so a test can lay down earlier entries with
        // the Windows profile function, which creates the file when needed.
        ASSERT_TRUE(WritePrivateProfileStringA(section, key, value.c_str(), record_.c_str()));
    }
    ScratchDirectory dir_;
    std::string record_;
    std::string source_;
};

TEST_F(UninstallDataTest, ANewRecordIsNumberedFromZeroWithoutGaps) {
    Install({"app\\a.dll", "app\\b.dll", "c.dll"});
    ASSERT_TRUE(FStoreUninstallData(record_.c_str()));
    EXPECT_EQ((std::vector<std::string>{dir_ / "app\\a.dll", dir_ / "app\\b.dll", dir_ / "c.dll"}),
              RecordEntries(record_, "Files"));
    // "app" is listed once although two files went into it. The scratch directory that holds c.dll
    // already existed, so it is not the installation's to remove.
    EXPECT_EQ(std::vector<std::string>{dir_ / "app"}, RecordEntries(record_, "Dirs"));
    EXPECT_TRUE(RecordEntries(record_, "Progman Groups").empty());
    EXPECT_TRUE(RecordEntries(record_, "Progman Items").empty());
}

TEST_F(UninstallDataTest, AnExistingRecordIsContinuedAfterItsLastEntry) {
    Write("Files", "0", "C:\\EARLIER\\ONE.DLL");
    Write("Files", "1", "C:\\EARLIER\\TWO.DLL");
    Write("Files", "2", dir_ / "c.dll");  // the same file, in other case below
    Write("Info", "TargetDir", "N:\\RAV");
    // Entries 0 to 2 are taken. C.DLL names the same file as entry 2 and gets no new number, and
    // that entry keeps its earlier spelling, so a.dll becomes entry 3.
    Install({"a.dll", "C.DLL"});
    ASSERT_TRUE(FStoreUninstallData(record_.c_str()));
    EXPECT_EQ((std::vector<std::string>{"C:\\EARLIER\\ONE.DLL", "C:\\EARLIER\\TWO.DLL", dir_ / "c.dll", dir_ / "a.dll"}),
              RecordEntries(record_, "Files"));
    char value[64];
    GetPrivateProfileStringA("Info", "TargetDir", "", value, sizeof value, record_.c_str());
    EXPECT_STREQ("N:\\RAV", value) << "other sections are left alone";
}

TEST_F(UninstallDataTest, NumberingContinuesAtTheFirstEmptyEntry) {
    Write("Files", "0", "C:\\EARLIER\\ONE.DLL");
    // An empty value ends the list just as a missing one does, so the number is used again and
    // a.dll becomes entry 1, not 2.
    Write("Files", "1", "");
    Install({"a.dll"});
    ASSERT_TRUE(FStoreUninstallData(record_.c_str()));
    EXPECT_EQ((std::vector<std::string>{"C:\\EARLIER\\ONE.DLL", dir_ / "a.dll"}), RecordEntries(record_, "Files"));
}

TEST_F(UninstallDataTest, StoringTwiceWritesNothingTwice) {
    Install({"a.dll"});
    ASSERT_TRUE(FStoreUninstallData(record_.c_str()));
    // The second store adds only b.dll, as entry 1; a.dll, stored before, is neither repeated nor
    // renumbered.
    Install({"b.dll"});
    ASSERT_TRUE(FStoreUninstallData(record_.c_str()));
    EXPECT_EQ((std::vector<std::string>{dir_ / "a.dll", dir_ / "b.dll"}), RecordEntries(record_, "Files"));
}

TEST_F(UninstallDataTest, StoringNeedsARecordPath) {
    EXPECT_FALSE(FStoreUninstallData(""));
    EXPECT_FALSE(FStoreUninstallData(nullptr));
    // With a file copied there is something to store, so the failure comes from the path: the
    // directory for the record is not created on demand.
    Install({"a.dll"});
    EXPECT_FALSE(FStoreUninstallData((dir_ / "no such dir\\record.tal").c_str()));
}

TEST_F(UninstallDataTest, UninstallRemovesFilesAndEmptyDirectoriesNewestFirst) {
    // The copies create "app" and "app\\sub", in that order. A directory can be removed only when
    // it is empty, so the removal has to go backwards: in the recorded order "app" would still
    // hold "sub" and would stay behind.
    Install({"app\\sub\\a.dll", "app\\b.dll", "shared\\c.dll"});
    ASSERT_TRUE(FStoreUninstallData(record_.c_str()));
    // Someone else's file keeps its directory.
    WriteTextFile(dir_ / "shared\\foreign.txt", "not ours");
    EXPECT_TRUE(FUninstall(record_.c_str(), kUninstallPlain));
    EXPECT_FALSE(FileExists(dir_ / "app\\sub\\a.dll"));
    EXPECT_FALSE(FileExists(dir_ / "app\\b.dll"));
    EXPECT_FALSE(FileExists(dir_ / "shared\\c.dll"));
    EXPECT_FALSE(DirectoryExists(dir_ / "app"));
    EXPECT_TRUE(FileExists(dir_ / "shared\\foreign.txt"));
    EXPECT_TRUE(FileExists(record_)) << "the record is the uninstaller's to delete";
}

TEST_F(UninstallDataTest, UninstallPassesOverRelativeEntriesAndStopsAtAnEmptyOne) {
    // The uninstaller empties the entries it keeps (files under the Windows
    // directory): whatever follows an empty entry is not deleted.
    Write("Files", "0", dir_ / "gone.dll");
    WriteTextFile(dir_ / "gone.dll", "x");
    // The current directory is set to dir_ below, so this relative entry would really name
    // source.txt there. The file's survival therefore shows that the entry was passed over, not
    // merely that nothing was found; the "relative" directory entry works the same way.
    Write("Files", "1", "source.txt");
    Write("Files", "2", "");
    Write("Files", "3", dir_ / "kept.dll");
    WriteTextFile(dir_ / "kept.dll", "x");
    Write("Dirs", "0", "relative");
    ASSERT_TRUE(CreateDirectoryA((dir_ / "relative").c_str(), nullptr));
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    // The change affects the whole process and is undone right after the call. Nothing in between
    // can leave the test early, since EXPECT goes on after a failure; Windows would also refuse to
    // delete a directory that is still the current one.
    SetCurrentDirectoryA(dir_.Path().c_str());
    EXPECT_TRUE(FUninstall(record_.c_str(), kUninstallPlain));
    SetCurrentDirectoryA(current);
    EXPECT_FALSE(FileExists(dir_ / "gone.dll"));
    EXPECT_TRUE(FileExists(source_));
    EXPECT_TRUE(FileExists(dir_ / "kept.dll"));
    EXPECT_TRUE(DirectoryExists(dir_ / "relative"));
}

TEST_F(UninstallDataTest, UninstallOfNoRecordChangesNothing) {
    // A missing record and an empty path both mean that nothing was installed, so there is nothing
    // to do and the call succeeds. Storing, by contrast, refuses an empty path.
    EXPECT_TRUE(FUninstall((dir_ / "missing.tal").c_str(), kUninstallPlain));
    EXPECT_TRUE(FUninstall("", kUninstallPlain));
    EXPECT_TRUE(FileExists(source_));
}

TEST_F(UninstallDataTest, UninstallRemovesShortcutsAndEmptyGroupsOnly) {
    std::string programs = StartMenuProgramsFolder();
    ASSERT_FALSE(programs.empty());
    ASSERT_TRUE(FCreateProgManGroup("Engdata Ours", "", kProgManGroupMode));
    ASSERT_TRUE(FCreateProgManItem("Engdata Ours", "Designer", source_.c_str(), kProgManItemMode));
    ASSERT_TRUE(FCreateProgManGroup("Engdata Shared", "", kProgManGroupMode));
    ASSERT_TRUE(FCreateProgManItem("Engdata Shared", "Viewer", source_.c_str(), kProgManItemMode));
    // This shortcut is written straight into the folder without the engine, so it appears in no
    // record and must keep its group alive.
    WriteTextFile(programs + "\\Engdata Shared\\Other.lnk", "someone else's");
    ASSERT_TRUE(FStoreUninstallData(record_.c_str()));
    EXPECT_EQ((std::vector<std::string>{"Engdata Ours", "Engdata Shared"}), RecordEntries(record_, "Progman Groups"));
    // An item is recorded as its group and its title joined by a comma, without the .lnk that the
    // file carries.
    EXPECT_EQ((std::vector<std::string>{"Engdata Ours,Designer", "Engdata Shared,Viewer"}),
              RecordEntries(record_, "Progman Items"));

    EXPECT_TRUE(FUninstall(record_.c_str(), kUninstallPlain));
    EXPECT_FALSE(DirectoryExists(programs + "\\Engdata Ours"));
    EXPECT_FALSE(FileExists(programs + "\\Engdata Shared\\Viewer.lnk"));
    EXPECT_TRUE(FileExists(programs + "\\Engdata Shared\\Other.lnk"));
    // The group lies in the real Start menu and not under dir_, so the test has to remove what the
    // uninstall rightly left.
    harness::RemoveTree(programs + "\\Engdata Shared");
}

TEST_F(UninstallDataTest, UninstallNeverLeavesTheProgramsFolder) {
    std::string programs = StartMenuProgramsFolder();
    ASSERT_FALSE(programs.empty());
    // The folder is a sibling of Programs, one step up, and so just within reach of an entry that
    // is joined to the path without a check.
    std::string outside = programs + "\\..\\Engdata Outside";
    ASSERT_TRUE(CreateDirectoryA(outside.c_str(), nullptr));
    WriteTextFile(outside + "\\x.lnk", "x");
    // The first entry climbs out through its group, the second through its title, and the group
    // entry is the parent folder itself. The uninstall still returns true, so such entries are
    // passed over and not treated as failures.
    Write("Progman Items", "0", "..\\Engdata Outside,x");
    Write("Progman Items", "1", "Engdata Outside,..\\x");
    Write("Progman Groups", "0", "..");
    EXPECT_TRUE(FUninstall(record_.c_str(), kUninstallPlain));
    EXPECT_TRUE(FileExists(outside + "\\x.lnk"));
    EXPECT_TRUE(DirectoryExists(programs));
    harness::RemoveTree(outside);
}

// However a record spells a file's path, the file it names goes: the
// removal's shortcut past files that are gone must never pass over one that
// is there.
struct Spelling {
    const char* label;
    // Builds the entry to be recorded from the scratch directory and the full path of the file.
    // The lambdas below capture nothing, which is what lets them convert to a plain function
    // pointer.
    std::string (*entry)(const std::string& dir, const std::string& file);
};

// The base is an ordinary fixture, so the parameter comes in through the second base class;
// deriving from TestWithParam as well would bring in the Test base twice.
class UninstallSpellingTest : public UninstallDataTest, public ::testing::WithParamInterface<Spelling> {};

std::string LowerCase(std::string text) {
    // The text is changed in place, which is why the parameter is taken by value and the caller's
    // path keeps its case.
    CharLowerA(text.data());
    return text;
}

const Spelling kSpellings[] = {
    {"as stored", [](const std::string&, const std::string& file) { return file; }},
    {"other case", [](const std::string&, const std::string& file) { return LowerCase(file); }},
    {"short name",
     [](const std::string&, const std::string& file) {
         char brief[MAX_PATH];
         DWORD got = GetShortPathNameA(file.c_str(), brief, sizeof brief);
         // When the buffer is too small the function returns the size it needs, so a result above
         // 0 is not enough to show success. If no short path can be had, the case falls back to
         // the stored spelling and still runs.
         return got > 0 && got < sizeof brief ? std::string(brief) : file;
     }},
    {"through a parent step",
     [](const std::string& dir, const std::string&) {
         // The path leaves the folder and enters it again, so it ends at the same file although
         // the text differs; comparing strings alone would take it for another one.
         return dir + "\\Long Named Folder\\..\\Long Named Folder\\Long File Name.dll";
     }},
};

TEST_P(UninstallSpellingTest, TheNamedFileIsDeleted) {
    Install({"Long Named Folder\\Long File Name.dll", "Long Named Folder\\other.dll"});
    std::string file = dir_ / "Long Named Folder\\Long File Name.dll";
    // The other entry of the same directory, already gone, is listed first.
    ASSERT_TRUE(DeleteFileA((dir_ / "Long Named Folder\\other.dll").c_str()));
    // This entry comes first so that the removal meets a missing file in the directory before it
    // reaches the one that is there. Wrongly concluding that the rest of the directory is gone as
    // well would leave the second file behind.
    Write("Files", "0", dir_ / "Long Named Folder\\other.dll");
    // The entry is built while the file still exists, as Windows can give a short name only for an
    // existing path. In the check below the message is built only on failure, when the file is
    // still there too.
    Write("Files", "1", GetParam().entry(dir_.Path(), file));
    EXPECT_TRUE(FUninstall(record_.c_str(), kUninstallPlain));
    EXPECT_FALSE(FileExists(file)) << GetParam().entry(dir_.Path(), file);
}

INSTANTIATE_TEST_SUITE_P(Spellings, UninstallSpellingTest, ::testing::ValuesIn(kSpellings),
                         [](const ::testing::TestParamInfo<Spelling>& info) {
                             return harness::CaseName(info.index, info.param.label);
                         });

}  // namespace
