// The Start menu's Programs folder as the user's Shell Folders value gives
// it: plain and expandable texts, a trailing backslash, and the values that
// give no folder at all; and the folder of the prefix's own value.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/paths.h"
#include "engine/registry.h"
#include "engine/start_menu_folder.h"
#include "tests/harness/files.h"

namespace {

// Writes different contents into the user's "Programs" value and checks which folder the lookup
// derives from each, then checks the lookup once more on the value that was there already. The
// table drives the first part: a row is stored, the folder is looked up, and a group name is
// joined to it. As this is the live value that the shell uses, the first fixture saves its type
// and bytes beforehand and puts them back afterwards. Both fixtures load the registry library
// before the lookup.
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Set by the fixture to the directory below, so that expansion gives a known result on any
// machine.
const char kMenuVariable[] = "STARTMENUTEST";
const char kMenuDirectory[] = "C:\\Users\\Tester\\Start Menu";
// Set to MAX_PATH letters, so a path built from it is too long.
const char kLongVariable[] = "STARTMENULONG";

// One stored value and what must come of it. An empty folder means the lookup gives none.
struct FolderCase {
    const char* name;
    DWORD type;          // REG_NONE: no value at all
    const char* value;   // REG_DWORD rows store the number 1
    const char* folder;  // what the lookup gives
    const char* group;   // a group named "Group" in that folder; "" when there is no folder
};

// The type decides about expansion: "%STARTMENUTEST%\Programs" stays as it is under REG_SZ and
// becomes "C:\Users\Tester\Start Menu\Programs" under REG_EXPAND_SZ. A closing backslash is
// removed, except for "D:\", because "D:" alone would mean the current directory of that drive.
// The long row expands to 260 letters plus the 9 characters of "\Programs", 269 in all and above
// MAX_PATH, so it gives no folder.
const FolderCase kFolderCases[] = {
    {"PlainText", REG_SZ, "C:\\Menu\\Programs", "C:\\Menu\\Programs", "C:\\Menu\\Programs\\Group"},
    {"TrailingBackslashTakesNoSecond", REG_SZ, "C:\\Menu\\Programs\\", "C:\\Menu\\Programs",
     "C:\\Menu\\Programs\\Group"},
    {"DriveRootKeepsItsBackslash", REG_SZ, "D:\\", "D:\\", "D:\\Group"},
    {"PlainTextIsNotExpanded", REG_SZ, "%STARTMENUTEST%\\Programs", "%STARTMENUTEST%\\Programs",
     "%STARTMENUTEST%\\Programs\\Group"},
    {"ExpandableText", REG_EXPAND_SZ, "%STARTMENUTEST%\\Programs\\", "C:\\Users\\Tester\\Start Menu\\Programs",
     "C:\\Users\\Tester\\Start Menu\\Programs\\Group"},
    {"ExpansionLongerThanAPath", REG_EXPAND_SZ, "%STARTMENULONG%\\Programs", "", ""},
    {"MissingValue", REG_NONE, nullptr, "", ""},
    {"EmptyValue", REG_SZ, "", "", ""},
    {"NotAText", REG_DWORD, nullptr, "", ""},
};

class StartMenuFolderTest : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadRegistryLibrary());
        // Opens the key, or creates it where it does not exist yet, so the rows can be stored
        // either way.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, kShellFolders, &key_));
        DWORD size = 0;
        // Without a buffer the query reports just type and size. Failure is taken to mean that
        // there was no value to restore.
        saved_ = RegQueryValueExA(key_, "Programs", nullptr, &savedType_, nullptr, &size) == ERROR_SUCCESS;
        if (saved_) {
            savedData_.resize(size);
            // The second query fetches the bytes, now that the buffer has the right size.
            ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key_, "Programs", nullptr, &savedType_, savedData_.data(), &size));
        }
        SetEnvironmentVariableA(kMenuVariable, kMenuDirectory);
        SetEnvironmentVariableA(kLongVariable, std::string(MAX_PATH, 'L').c_str());
    }
    void TearDown() override {
        // The saved type goes back with the bytes, so an expandable text remains expandable.
        if (saved_) {
            RegSetValueExA(key_, "Programs", 0, savedType_, savedData_.data(), static_cast<DWORD>(savedData_.size()));
        } else {
            // There was no value before the test, so the row's value must not stay behind.
            RegDeleteValueA(key_, "Programs");
        }
        RegCloseKey(key_);
        // A null value removes the variable from the process.
        SetEnvironmentVariableA(kMenuVariable, nullptr);
        SetEnvironmentVariableA(kLongVariable, nullptr);
    }
    void Store(const FolderCase& row) {
        // Deleting first makes the REG_NONE row work: it stores nothing, so the value is really
        // absent.
        RegDeleteValueA(key_, "Programs");
        if (row.type == REG_DWORD) {
            DWORD one = 1;
            ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key_, "Programs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                                                    sizeof one));
        } else if (row.type != REG_NONE) {
            // The size counts the terminator, so the lookup meets a properly ended text.
            ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key_, "Programs", 0, row.type,
                                                    reinterpret_cast<const BYTE*>(row.value),
                                                    static_cast<DWORD>(lstrlenA(row.value) + 1)));
        }
    }

    // Stays open from SetUp to TearDown; storing a row and restoring the old value both go through
    // it.
    HKEY key_ = nullptr;
    // Tells TearDown whether to write the old value back or to delete the row's.
    bool saved_ = false;
    DWORD savedType_ = 0;
    std::vector<BYTE> savedData_;
};

TEST_P(StartMenuFolderTest, TheFolderComesFromTheProgramsValue) {
    const FolderCase& row = GetParam();
    // Must come before the lookup, which reads the value from the registry.
    Store(row);
    std::string folder = StartMenuProgramsFolder();
    EXPECT_EQ(row.folder, folder);
    // The join is made only when there is a folder. It must add a backslash after
    // "C:\Menu\Programs" but none after "D:\", giving "D:\Group".
    EXPECT_EQ(row.group, folder.empty() ? std::string() : JoinDirectory(folder.c_str(), "Group"));
}

INSTANTIATE_TEST_SUITE_P(Values, StartMenuFolderTest, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// The folder the prefix's own Shell Folders value names, as the program
// groups and the uninstall use it.
class StartMenuProgramsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadRegistryLibrary());
        // Looked up from the user's own value, as this fixture stores nothing.
        programs_ = StartMenuProgramsFolder();
        ASSERT_FALSE(programs_.empty());
        ASSERT_TRUE(harness::DirectoryExists(programs_));
    }
    std::string programs_;
};

// Reads the value past the layer and compares it as stored. This holds for a plain path without a
// closing backslash, since the lookup would expand or shorten other forms.
TEST_F(StartMenuProgramsFolderTest, TheProgramsFolderIsTheShellFoldersValue) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_QUERY_VALUE, &key));
    char value[MAX_PATH] = "";
    DWORD size = sizeof value;
    LONG result = RegQueryValueExA(key, "Programs", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    // Closed before the result is asserted, so a failed read does not leave the key open.
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS, result);
    // Without regard to case, as Windows compares paths.
    EXPECT_EQ(0, lstrcmpiA(value, programs_.c_str())) << value << " / " << programs_;
}

}  // namespace
