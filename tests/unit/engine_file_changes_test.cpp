// One-file copies, file removal, directory creation and INI values.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

// Runs the engine's copy, remove, create-directory and INI calls on real files in a scratch
// directory, and checks both the result and what is on disk afterwards. The copy and directory
// tests also read back the "Files" and "Dirs" entries through Stored: a change made with the
// record flag has to appear there, and a call that changed nothing must add no entry.
class FileChangesTest : public EngineDataTest {
protected:
    std::vector<std::string> Stored(const char* section) { return StoredEntries(dir_, section); }
    ScratchDirectory dir_;
};

TEST_F(FileChangesTest, CopiesToAFilePathOrIntoADirectory) {
    std::string source = dir_ / "stnsetup.log";
    WriteTextFile(source, "log");
    std::string copy = dir_ / "copy.log";
    EXPECT_TRUE(FCopyOneFile(source.c_str(), copy.c_str(), kCopyOverwrite, kCopyNoRecord));
    EXPECT_EQ("log", FileText(copy));

    // A target that is an existing directory takes the file under its source name, so the copy to
    // "into" ends up as into\stnsetup.log.
    std::string into = dir_ / "into";
    ASSERT_TRUE(CreateDirectoryA(into.c_str(), nullptr));
    EXPECT_TRUE(FCopyOneFile(source.c_str(), into.c_str(), kCopyOverwrite, kCopyNoRecord));
    EXPECT_EQ("log", FileText(into + "\\stnsetup.log"));
    EXPECT_TRUE(Stored("Files").empty()) << "flag 0 records nothing";
}

TEST_F(FileChangesTest, Flag1RecordsTheCopyAndTheDirectoriesItMade) {
    std::string source = dir_ / "stnsetup.log";
    WriteTextFile(source, "log");
    // Neither "made" nor "made\deeper" exists yet, so the copy has to create both. They are
    // expected parent first, the only order in which they can be made.
    std::string target = dir_ / "made\\deeper\\stnsetup.log";
    EXPECT_TRUE(FCopyOneFile(source.c_str(), target.c_str(), kCopyOverwrite, kCopyRecord));
    EXPECT_EQ("log", FileText(target));
    EXPECT_EQ(std::vector<std::string>{target}, Stored("Files"));
    EXPECT_EQ((std::vector<std::string>{dir_ / "made", dir_ / "made\\deeper"}), Stored("Dirs"));
}

TEST_F(FileChangesTest, WithoutTheOverwriteBitAnExistingTargetStays) {
    std::string source = dir_ / "new.txt";
    std::string target = dir_ / "old.txt";
    WriteTextFile(source, "new");
    WriteTextFile(target, "old");
    // Keeping the existing file counts as success, so the result alone does not tell whether
    // anything was copied. Both calls ask for recording, yet the list at the end holds the target
    // once.
    EXPECT_TRUE(FCopyOneFile(source.c_str(), target.c_str(), kCopyKeep, kCopyRecord));
    EXPECT_EQ("old", FileText(target));
    EXPECT_TRUE(FCopyOneFile(source.c_str(), target.c_str(), kCopyOverwrite | kCopyFatal, kCopyRecord));
    EXPECT_EQ("new", FileText(target));
    EXPECT_EQ(std::vector<std::string>{target}, Stored("Files"));
}

TEST_F(FileChangesTest, ANewerTargetIsKeptAndTheCopyStillSucceeds) {
    std::string target = dir_ / "ctl3d32.dll";
    ASSERT_TRUE(CopyFileA(FixturePath("version_2_0_0_0.dll").c_str(), target.c_str(), FALSE));
    std::string before = FileText(target);
    EXPECT_TRUE(FCopyOneFile(FixturePath("version_1_0_0_0.dll").c_str(), target.c_str(), kCopyOverwrite, kCopyRecord));
    // The comparison sits inside EXPECT_TRUE so that a failure does not print the bytes of two
    // whole DLLs.
    EXPECT_TRUE(before == FileText(target)) << "the newer file was replaced";
    EXPECT_TRUE(Stored("Files").empty()) << "a file left in place was not copied by this run";

    // The same version in use (readable, as a loaded library is) cannot be
    // replaced, and need not be.
    HANDLE busy = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, busy);
    // The open handle shares reading only: the target's version can still be read, but opening it
    // for writing or deleting it fails. TRUE here therefore means success without a replacement.
    EXPECT_TRUE(FCopyOneFile(FixturePath("version_2_0_0_0.dll").c_str(), target.c_str(), kCopyOverwrite, kCopyRecord));
    CloseHandle(busy);
}

TEST_F(FileChangesTest, AnUnversionedTargetIsReplacedUnlessItHoldsTheSameBytes) {
    // Wine's own ctl3d32.dll carries no version: the start-up copy of the
    // same file must neither rewrite it nor fail while it is in use.
    std::string target = dir_ / "ctl3d32.dll";
    ASSERT_TRUE(CopyFileA(FixturePath("no_version.dll").c_str(), target.c_str(), FALSE));
    HANDLE busy = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, busy);
    // With no version to compare, equal contents have to be found by reading the target, which the
    // handle's read sharing still allows.
    EXPECT_TRUE(FCopyOneFile(FixturePath("no_version.dll").c_str(), target.c_str(), kCopyOverwrite, kCopyRecord));
    CloseHandle(busy);
    EXPECT_TRUE(Stored("Files").empty()) << "a file left in place was not copied by this run";

    std::string other = dir_ / "other.txt";
    WriteTextFile(other, "different bytes");
    // The handle is closed by now, the bytes differ and the target has no version to protect it,
    // so this copy replaces the file and records it.
    EXPECT_TRUE(FCopyOneFile(other.c_str(), target.c_str(), kCopyOverwrite, kCopyRecord));
    EXPECT_EQ("different bytes", FileText(target));
    EXPECT_EQ(std::vector<std::string>{target}, Stored("Files"));
}

TEST_F(FileChangesTest, AMissingSourceOrAnUnwritableTargetFails) {
    std::string source = dir_ / "there.txt";
    WriteTextFile(source, "x");
    // The failing inputs in turn are a missing source, a directory as source, a target whose
    // parent is a plain file, and an empty target. None of them may leave a "Files" entry.
    EXPECT_FALSE(FCopyOneFile((dir_ / "missing.txt").c_str(), (dir_ / "t.txt").c_str(), kCopyOverwrite, kCopyRecord));
    EXPECT_FALSE(FCopyOneFile(dir_.Path().c_str(), (dir_ / "t.txt").c_str(), kCopyOverwrite, kCopyRecord));
    WriteTextFile(dir_ / "file", "a file, not a directory");
    EXPECT_FALSE(FCopyOneFile(source.c_str(), (dir_ / "file\\t.txt").c_str(), kCopyOverwrite, kCopyRecord));
    EXPECT_FALSE(FCopyOneFile(source.c_str(), "", kCopyOverwrite, kCopyRecord));
    EXPECT_TRUE(Stored("Files").empty());
}

TEST_F(FileChangesTest, RemovingReportsWhetherTheFileIsGone) {
    std::string file = dir_ / "file.txt";
    WriteTextFile(file, "x");
    // Nonzero means that the file is gone afterwards, whether or not this call removed it; zero
    // means that something is still there.
    EXPECT_NE(0, YnrcRemoveFile(file.c_str(), kRemoveFilePlain));
    EXPECT_FALSE(FileExists(file));
    EXPECT_NE(0, YnrcRemoveFile(file.c_str(), kRemoveFilePlain)) << "a file that is not there is gone";

    WriteTextFile(file, "x");
    // Share mode 0 refuses any other open, the one needed for deletion included, so the removal
    // fails for as long as this handle is held.
    HANDLE busy = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, busy);
    EXPECT_EQ(0, YnrcRemoveFile(file.c_str(), 256));
    CloseHandle(busy);
    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(0, YnrcRemoveFile(dir_.Path().c_str(), kRemoveFilePlain)) << "a directory is not removed as a file";
}

TEST_F(FileChangesTest, CreatesDirectoriesAndRecordsOnlyThoseItMade) {
    std::string existing = dir_ / "existing";
    ASSERT_TRUE(CreateDirectoryA(existing.c_str(), nullptr));
    std::string deep = existing + "\\Ravelin\\Sub";
    // Of existing\Ravelin\Sub only the last two levels are missing, so just these are made and
    // recorded. The trailing backslash must not reach the record: the expected entry is spelled
    // without it.
    EXPECT_TRUE(FCreateDir((deep + "\\").c_str(), kCreateDirRecord));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(FCreateDir(deep.c_str(), kCreateDirRecord)) << "an existing directory is fine";
    // Made without the record flag, this directory exists afterwards but is absent from the "Dirs"
    // list below.
    EXPECT_TRUE(FCreateDir((dir_ / "unrecorded").c_str(), kCreateDirPlain));
    EXPECT_EQ((std::vector<std::string>{existing + "\\Ravelin", deep}), Stored("Dirs"));
}

TEST_F(FileChangesTest, ADirectoryCannotGoWhereAFileIs) {
    WriteTextFile(dir_ / "file", "x");
    // The path itself is a file, then a parent is a file, then the path is empty. Each must fail
    // before anything is recorded.
    EXPECT_FALSE(FCreateDir((dir_ / "file").c_str(), kCreateDirRecord));
    EXPECT_FALSE(FCreateDir((dir_ / "file\\below").c_str(), kCreateDirRecord));
    EXPECT_FALSE(FCreateDir("", kCreateDirRecord));
    EXPECT_TRUE(Stored("Dirs").empty());
}

TEST_F(FileChangesTest, IniValuesAreWrittenAndKeptByMode) {
    std::string ini = dir_ / "rvssetup.ini";
    char value[64];
    EXPECT_TRUE(FCreateIniKeyValue(ini.c_str(), "stnsetup", "Status", "Cancel", kIniOverwrite));
    GetPrivateProfileStringA("stnsetup", "Status", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ("Cancel", value);

    // The call returns TRUE although the new value is dropped, so a caller that needs to know what
    // the key holds has to read it back.
    EXPECT_TRUE(FCreateIniKeyValue(ini.c_str(), "stnsetup", "Status", "Kept?", kIniKeep));
    GetPrivateProfileStringA("stnsetup", "Status", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ("Cancel", value) << "other modes keep an existing value";

    // GetPrivateProfileStringA strips one pair of enclosing quotes, so the value written with
    // quotes reads back without them.
    EXPECT_TRUE(FCreateIniKeyValue(ini.c_str(), "stnsetup", "Error", "\"Setup system error\"", kIniKeep));
    GetPrivateProfileStringA("stnsetup", "Error", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ("Setup system error", value) << "a new key is written in any mode";

    EXPECT_TRUE(FCreateIniKeyValue(ini.c_str(), "stnsetup", "Status", "Error", kIniOverwrite));
    GetPrivateProfileStringA("stnsetup", "Status", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ("Error", value);
}

TEST_F(FileChangesTest, IniValuesNeedFileSectionAndKey) {
    std::string ini = dir_ / "x.ini";
    // Each call lacks one thing while the rest is valid: the key, the section, the file name, and
    // last the directory of the file, which writing an INI value does not create.
    EXPECT_FALSE(FCreateIniKeyValue(ini.c_str(), "s", nullptr, "v", kIniOverwrite));
    EXPECT_FALSE(FCreateIniKeyValue(ini.c_str(), "", "k", "v", kIniOverwrite));
    EXPECT_FALSE(FCreateIniKeyValue("", "s", "k", "v", kIniOverwrite));
    EXPECT_FALSE(FCreateIniKeyValue((dir_ / "no such dir\\x.ini").c_str(), "s", "k", "v", kIniOverwrite));
}

}  // namespace
