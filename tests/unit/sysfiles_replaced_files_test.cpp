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
// file stays where it is, nothing taken is touched and nothing is logged.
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
        EXPECT_EQ(logged, std::vector<std::string>{});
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
}

}  // namespace
