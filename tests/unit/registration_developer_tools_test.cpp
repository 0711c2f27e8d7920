// Developer Studio's tool entry and library path on the real registry of the
// test's Wine prefix; values of the wrong type or length get their documented
// reaction.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "registration/developer_tools.h"
#include "tests/unit/registration_test_support.h"

using namespace harness;

namespace {

// Adds the Report Designer to Developer Studio's tool list and the network directory to its
// library path, and checks the values in HKEY_CURRENT_USER. The tool list is a set of numbered
// values such as "MenuName#1", with NumTools holding the count; the library path is one text with
// semicolons between directories. The fixture deletes the whole Developer tree first, so a test
// plants what it needs and then makes the call. Three outcomes are told apart: result 1, result 0
// with the values untouched, and an overlong text that ends setup.
const char kTools[] = "Software\\Microsoft\\Developer\\Tools";
const char kDirectories[] =
    "Software\\Microsoft\\Developer\\Build System\\Components\\Platforms\\Win32 (x86)\\Directories";
const char kDesigner[] = "C:\\RegNet\\rvw32.exe";

// NumTools is not touched, so a test must set the count itself. That also lets a case announce
// more tools than it has planted.
void AddForeignTool(int index, const std::string& menuName) {
    WriteRegistryString(HKEY_CURRENT_USER, kTools, "MenuName#" + std::to_string(index), menuName);
    WriteRegistryString(HKEY_CURRENT_USER, kTools, "PathName#" + std::to_string(index), "C:\\tool.exe");
}

class DeveloperToolsTest : public RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Microsoft\\Developer");
    }
    // Joins name and index as the registry does: "MenuName" and 1 give "MenuName#1". A missing
    // value comes back as nullopt.
    static std::optional<std::string> Tool(const std::string& name, int index) {
        return ReadRegistryString(HKEY_CURRENT_USER, kTools, name + "#" + std::to_string(index));
    }
    static std::optional<DWORD> ToolNumber(const std::string& name, int index) {
        return ReadRegistryDword(HKEY_CURRENT_USER, kTools, name + "#" + std::to_string(index));
    }
};

// ---- the tool entry ------------------------------------------------------------

struct ToolCase {
    const char* name;
    // Runs after SetUp has deleted the Developer tree, so an empty function means that there is no
    // Tools key at all.
    std::function<void()> arrange;
    // 1 when an entry was added or replaced, 0 when the list was left alone.
    int expectedResult;
    int expectedIndex;                  // where the entry is written; -1 none
    std::optional<DWORD> expectedCount; // NumTools afterwards
};

class ToolEntry : public DeveloperToolsTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolEntry, WrittenWhereItBelongs) {
    const ToolCase& row = GetParam();
    row.arrange();
    // Taken after the row's own preparation, so that only changes made by the call under test can
    // show up.
    RegistrySnapshot before = RegistrySnapshot::Take(HKEY_CURRENT_USER, kTools);

    EXPECT_EQ(AddDeveloperStudioTool(kDesigner), row.expectedResult);

    // Comparing the whole key also catches a half-written entry or a raised NumTools, which is why
    // this branch can return before the single checks.
    if (row.expectedIndex < 0) {
        EXPECT_TRUE(before.ChangesTo(RegistrySnapshot::Take(HKEY_CURRENT_USER, kTools)).empty());
        return;
    }
    int i = row.expectedIndex;
    EXPECT_EQ(Tool("MenuName", i), std::optional<std::string>("Report Designer"));
    EXPECT_EQ(Tool("DialogName", i), std::optional<std::string>("Report Designer"));
    EXPECT_EQ(Tool("PathName", i), std::optional<std::string>(kDesigner));
    EXPECT_EQ(Tool("DefaultArguments", i), std::optional<std::string>(""));
    EXPECT_EQ(Tool("InitialDirectory", i), std::optional<std::string>(""));
    for (const char* number : {"AskArgument", "CloseWindow", "GUITool", "OutputRedirect", "ReloadNoPrompt",
                               "UseSearchPath"}) {
        EXPECT_EQ(ToolNumber(number, i), std::optional<DWORD>(0)) << number;
    }
    EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools"), row.expectedCount);
    // A row with an index above 0 must plant "Compiler Help" as entry 0; this check shows that the
    // neighbour was not overwritten.
    if (i > 0) {
        EXPECT_EQ(Tool("MenuName", 0), std::optional<std::string>("Compiler Help"));
    }
}

// The entries from 0 to NumTools - 1 are searched for our caption. Without a match the new entry
// takes the index NumTools and the count rises by one; with a match the entry is rewritten and the
// count stays. A NumTools that is missing or not a number stops the call with 0, even when it is a
// text of 300 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolEntry,
    ::testing::Values(
        ToolCase{"NoToolsKey", [] {}, 0, -1, std::nullopt},
        ToolCase{"NoNumTools", [] { WriteRegistryString(HKEY_CURRENT_USER, kTools, "Other", "x"); }, 0, -1,
                 std::nullopt},
        ToolCase{"NumToolsAsText", [] { WriteRegistryString(HKEY_CURRENT_USER, kTools, "NumTools", "2"); }, 0, -1,
                 std::nullopt},
        ToolCase{"NumToolsOf300Characters",
                 [] { WriteRegistryString(HKEY_CURRENT_USER, kTools, "NumTools", std::string(300, '7')); }, 0, -1,
                 std::nullopt},
        ToolCase{"EmptyListGetsEntryZero", [] { WriteRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools", 0); }, 1,
                 0, 1},
        ToolCase{"NewEntryAfterOthers",
                 [] {
                     AddForeignTool(0, "Compiler Help");
                     // With NumTools at 2 neither entry matches exactly, so ours becomes number 2
                     // and the count 3.
                     AddForeignTool(1, "report designer");  // not the same: case matters
                     WriteRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools", 2);
                 },
                 1, 2, 3},
        ToolCase{"ExistingEntryReplacedInPlace",
                 [] {
                     AddForeignTool(0, "Compiler Help");
                     // The match is at index 1 of 3, so this entry is rewritten, "Spy" keeps its
                     // number and NumTools stays 3.
                     AddForeignTool(1, "Report Designer");
                     AddForeignTool(2, "Spy");
                     WriteRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools", 3);
                 },
                 1, 1, 3},
        ToolCase{"MissingEarlierMenuNameWritesNothing",
                 [] {
                     AddForeignTool(0, "Compiler Help");
                     // The count promises two entries but only MenuName#0 exists. The search fails
                     // at index 1, and nothing is written even though a free number is at hand.
                     WriteRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools", 2);
                 },
                 0, -1, 2},
        ToolCase{"MenuNameOfWrongTypeWritesNothing",
                 [] {
                     WriteRegistryDword(HKEY_CURRENT_USER, kTools, "MenuName#0", 5);
                     WriteRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools", 1);
                 },
                 0, -1, 1},
        // Only a plain text is a menu name: an expandable one, even our own
        // caption, abandons the entry.
        ToolCase{"ExpandableMenuNameWritesNothing",
                 [] {
                     // This write comes first because it creates the key; RegOpenKeyExA only opens
                     // an existing one.
                     WriteRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools", 1);
                     HKEY key = nullptr;
                     ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kTools, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
                     const char text[] = "Report Designer";
                     // The value is set through the API directly because its type has to be
                     // REG_EXPAND_SZ; sizeof text includes the terminator.
                     RegSetValueExA(key, "MenuName#0", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text),
                                    sizeof text);
                     RegCloseKey(key);
                 },
                 0, -1, 1}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

// The first run adds entry 1 and raises NumTools from 1 to 2. The second finds its own caption
// there and rewrites it, so no entry 2 appears.
TEST_F(DeveloperToolsTest, TwoRunsLeaveOneEntryAndRaiseNumToolsOnce) {
    AddForeignTool(0, "Compiler Help");
    WriteRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools", 1);
    EXPECT_EQ(AddDeveloperStudioTool(kDesigner), 1);
    EXPECT_EQ(AddDeveloperStudioTool(kDesigner), 1);
    EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools"), std::optional<DWORD>(2));
    EXPECT_EQ(Tool("MenuName", 1), std::optional<std::string>("Report Designer"));
    EXPECT_FALSE(Tool("MenuName", 2));
}

TEST_F(DeveloperToolsTest, MenuNameLongerThan256BytesEndsSetupBeforeAnythingIsWritten) {
    WriteRegistryString(HKEY_CURRENT_USER, kTools, "MenuName#0", std::string(300, 'm'));
    WriteRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools", 1);
    // EndCodeOf lets the test go on after setup has been ended and hands back the exit code, here
    // 0; the error itself is checked through ReportedCodes.
    EXPECT_EQ(EndCodeOf([] { AddDeveloperStudioTool(kDesigner); }), 0);
    EXPECT_EQ(ReportedCodes(), std::vector<int>{1024});
    // Index 1 is where a new entry would have gone with NumTools at 1.
    EXPECT_FALSE(Tool("MenuName", 1));
    EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools"), std::optional<DWORD>(1));
}

// ---- the library path ------------------------------------------------------------

struct LibraryCase {
    const char* name;
    std::optional<std::string> before;  // nullopt: no value (the key exists)
    // 1 also covers a path that already contains the directory and is left as it is; 0 means that
    // there was no usable value.
    int expectedResult;
    std::optional<std::string> after;
};

class LibraryPath : public DeveloperToolsTest, public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(LibraryPath, ChangedOnlyWhenTheNetworkDirectoryIsNotInIt) {
    const LibraryCase& row = GetParam();
    // This value creates the key, so a row without "Library Dirs" tests a missing value and not a
    // missing key.
    WriteRegistryString(HKEY_CURRENT_USER, kDirectories, "Include Dirs", "C:\\VC\\include");
    if (row.before) WriteRegistryString(HKEY_CURRENT_USER, kDirectories, "Library Dirs", *row.before);
    EXPECT_EQ(AddLibraryDirectory(network_.c_str()), row.expectedResult);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kDirectories, "Library Dirs"), row.after);
}

// The directory goes in front with a semicolon, which stays even before an empty value. The search
// compares plain text with case: "C:\RegNet2\lib" contains "C:\RegNet" and is unchanged, while
// "c:\regnet" does not match and gets the new directory. The limit concerns the old value: 1023
// characters are accepted, and the result grows by 10 to 1033.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryPath,
    ::testing::Values(
        LibraryCase{"NoValue", std::nullopt, 0, std::nullopt},
        LibraryCase{"PutInFront", std::string("C:\\VC\\lib;C:\\SDK\\lib"), 1,
                    std::string("C:\\RegNet;C:\\VC\\lib;C:\\SDK\\lib")},
        LibraryCase{"EmptyValue", std::string(""), 1, std::string("C:\\RegNet;")},
        LibraryCase{"AlreadyThere", std::string("C:\\VC\\lib;C:\\RegNet"), 1, std::string("C:\\VC\\lib;C:\\RegNet")},
        LibraryCase{"PrefixOfALongerPath", std::string("C:\\RegNet2\\lib"), 1, std::string("C:\\RegNet2\\lib")},
        LibraryCase{"OtherCaseIsNotTheSame", std::string("c:\\regnet"), 1, std::string("C:\\RegNet;c:\\regnet")},
        LibraryCase{"ExactlyAtTheLimit", std::string(1023, 'x'), 1,
                    std::string("C:\\RegNet;") + std::string(1023, 'x')}),
    [](const ::testing::TestParamInfo<LibraryCase>& info) { return std::string(info.param.name); });

TEST_F(DeveloperToolsTest, LibraryPathMissingKeyOrWrongTypeIsLeftAlone) {
    EXPECT_EQ(AddLibraryDirectory(network_.c_str()), 0);
    // The call must not create the key when it finds none.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kDirectories));
    WriteRegistryDword(HKEY_CURRENT_USER, kDirectories, "Library Dirs", 7);
    EXPECT_EQ(AddLibraryDirectory(network_.c_str()), 0);
    // A value of another type keeps both its type and its content.
    EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, kDirectories, "Library Dirs"), std::optional<DWORD>(7));
}

// Past the limit setup ends instead of working with a cut path, since writing back a shortened
// text would lose directories. The old value of 1100 characters must therefore still be complete.
TEST_F(DeveloperToolsTest, LibraryPathLongerThan1024CharactersEndsSetupUnchanged) {
    std::string longValue(1100, 'y');
    WriteRegistryString(HKEY_CURRENT_USER, kDirectories, "Library Dirs", longValue);
    EXPECT_EQ(EndCodeOf([this] { AddLibraryDirectory(network_.c_str()); }), 0);
    EXPECT_EQ(ReportedCodes(), std::vector<int>{1024});
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kDirectories, "Library Dirs"), std::optional<std::string>(longValue));
}

}  // namespace
