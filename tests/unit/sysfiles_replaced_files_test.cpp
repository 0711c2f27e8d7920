// Old files moved aside before the copy: the old names, what is never
// moved (directories, files that nothing replaces, files without a free old
// name) and the file list.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "product/messages.h"
#include "sysfiles/replaced_files.h"
#include "tests/harness/harness.h"

using namespace harness;

namespace {

class OldFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Directories of this test's own: the prefix serves the whole program.
        // A table's case is named "test/case": one directory level, not two.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        std::string base = "C:\\renametest\\" + name;
        system_ = base + "\\system";
        product_ = base + "\\product";
        systemDir_ = system_.c_str();
        productDir_ = product_.c_str();
        MakeDirectories(systemDir_);
        MakeDirectories(productDir_);
        // The copy list installs these two into the system directory.
        WriteTextFile("C:\\renametest\\STNFILES.INF", "[Libs\\@Winsys]\r\n1,rvxlat32.dll\r\n1,dxrvdb32.dll\r\n");
        ASSERT_TRUE(FOpenInf("C:\\renametest\\STNFILES.INF", 1, 0));
        ResetCopyList();
        ASSERT_TRUE(FAddSectionFilesToCopyList("Libs\\@Winsys", "C:\\renametest\\source", systemDir_));
    }
    std::string InSystem(const std::string& name) const { return JoinPath(systemDir_, name); }
    std::string InProduct(const std::string& name) const { return JoinPath(productDir_, name); }
    std::string system_;
    std::string product_;
    const char* systemDir_ = nullptr;
    const char* productDir_ = nullptr;
};

TEST_F(OldFiles, TakeTheFirstFreeOldName) {
    WriteTextFile(InSystem("RVXLAT32.DLL"), "old");
    WriteTextFile(InProduct("rvxlat32.old"), "older");
    EXPECT_EQ(RenameExistingFile(systemDir_, "rvxlat32.dll", productDir_), 1);
    EXPECT_FALSE(FileExists(InSystem("rvxlat32.dll")));
    EXPECT_EQ(ReadTextFile(InProduct("rvxlat32.ol1")).value_or(""), "old");
    EXPECT_EQ(ReadTextFile(InProduct("rvxlat32.old")).value_or(""), "older");
    // The list symbol is gone again.
    char value[8];
    EXPECT_EQ(CbGetSymbolValue("FILELIST", value, sizeof value), 0);
}

// The ten old names in the order they are tried: .old, then .ol1 to .ol9.
std::string OldName(int number) { return number == 0 ? "rvxlat32.old" : "rvxlat32.ol" + std::to_string(number); }

struct TakenCase {
    const char* name;
    int taken;            // the first `taken` old names exist already
    const char* movedTo;  // the old name the file gets; null: it stays
};

void PrintTo(const TakenCase& takenCase, std::ostream* out) { *out << takenCase.name; }

class OldNamesTaken : public OldFiles, public ::testing::WithParamInterface<TakenCase> {};

// The last of the ten names is used like the others; with all ten taken the
// file stays where it is, nothing taken is touched, and the log says that
// the file is left as it is.
TEST_P(OldNamesTaken, TheFileGetsTheFirstFreeOfTheTenNamesOrStays) {
    const TakenCase& c = GetParam();
    std::string log = JoinPath(productDir_, "..\\setup.log");
    OpenSetupLog(log.c_str(), 0);
    WriteTextFile(InSystem("rvxlat32.dll"), "old");
    for (int n = 0; n < c.taken; ++n) WriteTextFile(InProduct(OldName(n)), "taken " + std::to_string(n));

    int moved = RenameExistingFile(systemDir_, "rvxlat32.dll", productDir_);
    CloseSetupLog();

    std::vector<std::string> logged = SplitLines(ReadTextFile(log).value_or(""));
    for (int n = 0; n < c.taken; ++n) {
        EXPECT_EQ(ReadTextFile(InProduct(OldName(n))).value_or(""), "taken " + std::to_string(n)) << OldName(n);
    }
    if (c.movedTo) {
        EXPECT_EQ(moved, 1);
        EXPECT_FALSE(FileExists(InSystem("rvxlat32.dll")));
        EXPECT_EQ(ReadTextFile(InProduct(c.movedTo)).value_or(""), "old");
        EXPECT_EQ(logged, std::vector<std::string>{"Renaming file: '" + InSystem("rvxlat32.dll") + "',  to: '" +
                                                   InProduct(c.movedTo) + "'"});
    } else {
        EXPECT_EQ(moved, 0);
        EXPECT_EQ(ReadTextFile(InSystem("rvxlat32.dll")).value_or(""), "old");
        EXPECT_FALSE(FileExists(InProduct("rvxlat32.ol10")));
        // The copy leaves the file alone too, and the log says why.
        EXPECT_EQ(logged, std::vector<std::string>{"File '" + InSystem("rvxlat32.dll") +
                                                   "' could not be moved aside; it is left as it is and not replaced."});
    }
}

INSTANTIATE_TEST_SUITE_P(
    OldNames, OldNamesTaken,
    ::testing::Values(TakenCase{"NoneTakenGivesOld", 0, "rvxlat32.old"},
                      TakenCase{"OldToOl8TakenGivesOl9", 9, "rvxlat32.ol9"},
                      TakenCase{"AllTenTakenLeavesTheFile", 10, nullptr}),
    [](const ::testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.name); });

TEST_F(OldFiles, OnlyWhatTheCopyReplacesIsMoved) {
    WriteTextFile(InSystem("dxrvdb32.dll"), "ours");
    WriteTextFile(InSystem("dxforeign.dll"), "someone else's");
    MakeDirectories(InSystem("dxdir.dll"));
    EXPECT_EQ(RenameExistingFile(systemDir_, "dx*.dll", productDir_), 1);
    EXPECT_EQ(ReadTextFile(InProduct("dxrvdb32.old")).value_or(""), "ours");
    EXPECT_EQ(ReadTextFile(InSystem("dxforeign.dll")).value_or(""), "someone else's");
    EXPECT_TRUE(DirectoryExists(InSystem("dxdir.dll")));
    EXPECT_FALSE(FileExists(InProduct("dxforeign.old")));
    // Nothing left to replace: nothing moves.
    EXPECT_EQ(RenameExistingFile(systemDir_, "dx*.dll", productDir_), 0);
}

TEST_F(OldFiles, TheFileListHoldsLowerCasedFileNamesOnly) {
    WriteTextFile(InSystem("DXONE.DLL"), "");
    WriteTextFile(InSystem("dxTwo.dll"), "");
    MakeDirectories(InSystem("dxdir.dll"));
    ASSERT_TRUE(FSetSymbolValue("FOUND", ""));
    EXPECT_EQ(BuildFileList(systemDir_, "dx*.dll", "FOUND"), 1);
    std::vector<std::string> names;
    for (unsigned i = 1; i <= UsGetListLength("FOUND"); ++i) {
        char name[64];
        CbGetListItem("FOUND", i, name, sizeof name);
        if (name[0]) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dxone.dll", "dxtwo.dll"}));
    EXPECT_EQ(BuildFileList(systemDir_, "none*.dll", "FOUND"), 0);
    // A directory alone matches too, and adds no name.
    unsigned listed = UsGetListLength("FOUND");
    EXPECT_EQ(BuildFileList(systemDir_, "dxdir*", "FOUND"), 1);
    EXPECT_EQ(UsGetListLength("FOUND"), listed);
}

// The directory of the fixture libraries, beside the test program.
std::string Fixture(const std::string& name) {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string directory = program;
    directory.resize(directory.find_last_of('\\'));
    return directory + "\\fixtures\\engdata\\" + name;
}

// The Btrieve library on the workstation against the server's: it is moved
// aside only when the copy will replace it, and a file that stays is the
// one the copy leaves.
struct VersionCase {
    const char* name;
    const char* onWorkstation;  // fixture library
    const char* onServer;
    bool moved;
};

void PrintTo(const VersionCase& versionCase, std::ostream* out) { *out << versionCase.name; }

class BtrieveLibrary : public OldFiles, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(BtrieveLibrary, IsMovedOnlyWhenTheCopyReplacesIt) {
    const VersionCase& c = GetParam();
    std::string source = "C:\\renametest\\server-" + std::string(c.name);
    MakeDirectories(source);
    ASSERT_TRUE(CopyFileA(Fixture(c.onServer).c_str(), JoinPath(source, "wbtrv32.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(Fixture(c.onWorkstation).c_str(), InSystem("wbtrv32.dll").c_str(), FALSE));
    const std::string before = FileVersion(InSystem("wbtrv32.dll"));
    WriteTextFile("C:\\renametest\\BTRIEVE.INF", "[Btrieve\\@Winsys]\r\n1,wbtrv32.dll\r\n");
    ASSERT_TRUE(FOpenInf("C:\\renametest\\BTRIEVE.INF", 1, 0));
    ResetCopyList();
    ASSERT_TRUE(FAddSectionFilesToCopyList("Btrieve\\@Winsys", source.c_str(), systemDir_));

    EXPECT_EQ(RenameExistingFile(systemDir_, "wbtrv32.dll", productDir_), c.moved ? 1 : 0);
    EXPECT_EQ(FileExists(InProduct("wbtrv32.old")), c.moved);
    if (c.moved) {
        EXPECT_EQ(FileVersion(InProduct("wbtrv32.old")), before);
    } else {
        EXPECT_EQ(FileVersion(InSystem("wbtrv32.dll")), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, BtrieveLibrary,
    ::testing::Values(VersionCase{"NewerOfAnotherProductStays", "version_8_0_0_0.dll", "version_6_15_0_0.dll", false},
                      VersionCase{"TheSameVersionStays", "version_6_15_0_0.dll", "version_6_15_0_0.dll", false},
                      VersionCase{"AnOlderOneIsMoved", "version_6_15_0_0.dll", "version_8_0_0_0.dll", true},
                      VersionCase{"OneWithoutAVersionIsMoved", "no_version.dll", "version_6_15_0_0.dll", true}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// A file that cannot be moved aside (here: the backup directory is missing)
// stays whole where it was, and the copy then leaves it as it is.
TEST_F(OldFiles, AFileThatCannotBeMovedIsNotReplaced) {
    WriteTextFile(InSystem("rvxlat32.dll"), "old");
    const std::string nowhere = product_ + "\\missing";
    ASSERT_TRUE(FCopyListReplaces(InSystem("rvxlat32.dll").c_str()));

    EXPECT_EQ(RenameExistingFile(systemDir_, "rvxlat32.dll", nowhere.c_str()), 0);
    EXPECT_EQ(ReadTextFile(InSystem("rvxlat32.dll")).value_or(""), "old");
    EXPECT_FALSE(FCopyListReplaces(InSystem("rvxlat32.dll").c_str()));
    EXPECT_TRUE(FCopyListReplaces(InSystem("dxrvdb32.dll").c_str()));
}

}  // namespace
