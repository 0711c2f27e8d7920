// Program groups (folders in the Programs folder) and items (shortcuts).
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/start_menu_folder.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

// Makes program groups and items in the real Programs folder and checks both what lands on disk
// and what is written to the record that the uninstall reads. The fixture looks the folder up,
// puts a dummy program into a scratch directory and reads the record's sections back from there.
// Shortcuts are loaded through the shell's own COM objects and compared field by field with the
// expected Shortcut. Since the groups are made outside the scratch directory, TearDown removes
// them by a fixed list of names, and a test using another group name has to add it there.
struct Shortcut {
    std::string path;
    std::string arguments;
    std::string workingDirectory;
};

// Reads a shortcut back; an empty path when it cannot be loaded.
Shortcut LoadShortcut(const std::string& file) {
    Shortcut shortcut;
    // COM must be started on this thread before the object is created; the matching CoUninitialize
    // comes after both interfaces are released.
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* persist = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
            WCHAR wide[MAX_PATH];
            // IPersistFile takes wide text. The length -1 converts the terminator too, so the
            // result is a complete string.
            MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide, MAX_PATH);
            // When the load fails the fields are left empty, which no expected path matches.
            if (SUCCEEDED(persist->Load(wide, STGM_READ))) {
                char text[MAX_PATH] = "";
                WIN32_FIND_DATAA data;
                // SLGP_RAWPATH asks for the path as it is stored, with environment variables left
                // unexpanded.
                if (SUCCEEDED(link->GetPath(text, sizeof text, &data, SLGP_RAWPATH))) shortcut.path = text;
                // The buffer is shared by the three reads; emptying it keeps the path from showing
                // up as the arguments if a call succeeds without writing.
                text[0] = '\0';
                if (SUCCEEDED(link->GetArguments(text, sizeof text))) shortcut.arguments = text;
                text[0] = '\0';
                if (SUCCEEDED(link->GetWorkingDirectory(text, sizeof text))) shortcut.workingDirectory = text;
            }
            persist->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return shortcut;
}

class ProgramGroupsTest : public EngineDataTest {
protected:
    void SetUp() override {
        EngineDataTest::SetUp();
        programs_ = StartMenuProgramsFolder();
        // A failed assertion here skips the test body, so no test runs with an unknown folder.
        ASSERT_FALSE(programs_.empty());
        ASSERT_TRUE(DirectoryExists(programs_));
        // The blank in the directory name is deliberate: it makes an unquoted command ambiguous,
        // which the item test relies on.
        program_ = dir_ / "Ravelin Zozuver\\rvw32.exe";
        ASSERT_TRUE(CreateDirectoryA((dir_ / "Ravelin Zozuver").c_str(), nullptr));
        // Two bytes are enough, because these tests make shortcuts to the file and do not run it.
        WriteTextFile(program_, "MZ");
    }
    void TearDown() override {
        for (const char* group : {"Engdata Group", "Engdata Existing", "Engdata Items"}) RemoveTree(Group(group));
        EngineDataTest::TearDown();
    }
    std::string Group(const std::string& name) { return programs_ + "\\" + name; }
    std::vector<std::string> Stored(const char* section) { return StoredEntries(dir_, section); }

    ScratchDirectory dir_;
    std::string programs_;
    std::string program_;
};

TEST_F(ProgramGroupsTest, ANewGroupIsMadeAndRecorded) {
    EXPECT_TRUE(FCreateProgManGroup("Engdata Group", "", kProgManGroupMode));
    EXPECT_TRUE(DirectoryExists(Group("Engdata Group")));
    EXPECT_TRUE(FCreateProgManGroup("Engdata Group", "", kProgManGroupMode)) << "asked again, it exists";
    // Two successful calls leave a single entry, so asking for a group that is already there adds
    // nothing to the record.
    EXPECT_EQ(std::vector<std::string>{"Engdata Group"}, Stored("Progman Groups"));
}

TEST_F(ProgramGroupsTest, AGroupThatExistedBeforeIsNotRecorded) {
    // Made with the Windows call directly, so the function under test meets a folder it did not
    // make.
    ASSERT_TRUE(CreateDirectoryA(Group("Engdata Existing").c_str(), nullptr));
    EXPECT_TRUE(FCreateProgManGroup("Engdata Existing", "", kProgManGroupMode));
    EXPECT_TRUE(FCreateProgManItem("Engdata Existing", "Designer", program_.c_str(), kProgManItemMode));
    EXPECT_TRUE(Stored("Progman Groups").empty());
    // The item is recorded as group, comma, title even though its group is not: the two sections
    // are independent.
    EXPECT_EQ(std::vector<std::string>{"Engdata Existing,Designer"}, Stored("Progman Items"));

    // So the uninstall leaves the folder, even once it is empty.
    std::string record = dir_ / "record.tal";
    EXPECT_TRUE(FUninstall(record.c_str(), kUninstallPlain));
    EXPECT_FALSE(FileExists(Group("Engdata Existing") + "\\Designer.lnk"));
    EXPECT_TRUE(DirectoryExists(Group("Engdata Existing")));
}

TEST_F(ProgramGroupsTest, NamesThatLeaveTheProgramsFolderAreRefused) {
    // These are names that are empty, climb out, add a level, name a drive or hold a character
    // Windows forbids in file names. A group must be one plain name directly below the Programs
    // folder.
    for (const char* name : {"", "..", ".", "..\\Outside", "Sub\\Group", "C:\\Group", "a/b", "a:b", "a*b"}) {
        EXPECT_FALSE(FCreateProgManGroup(name, "", kProgManGroupMode)) << name;
    }
    EXPECT_FALSE(FCreateProgManGroup(nullptr, "", kProgManGroupMode));
    // The title becomes a file name as well, so it is held to the same rule as the group name.
    EXPECT_FALSE(FCreateProgManItem("Engdata Items", "..\\Escape", program_.c_str(), kProgManItemMode));
    EXPECT_FALSE(FCreateProgManItem("Engdata Items", "", program_.c_str(), kProgManItemMode));
    EXPECT_TRUE(Stored("Progman Items").empty());
}

TEST_F(ProgramGroupsTest, AnItemIsAShortcutToTheCommandsProgram) {
    std::string directory = dir_ / "Ravelin Zozuver";
    struct Case {
        std::string title;
        std::string command;
        Shortcut expected;
    };
    // The program path itself holds a blank, so cutting an unquoted command at its first blank
    // would give a path ending in "\Ravelin". The whole path up to "rvw32.exe" has to be found
    // instead. Quotes around the program are dropped, while those inside the arguments stay: "/x
    // "a b"" comes back unchanged. Blanks between program and arguments are dropped too, so two
    // blanks before "a b" yield "a b". The working directory is the program's directory.
    const Case cases[] = {
        {"Plain", program_, {program_, "", directory}},
        {"Quoted", "\"" + program_ + "\" /x \"a b\"", {program_, "/x \"a b\"", directory}},
        {"Unquoted", program_ + " C:\\Windows\\Ravelin\\rvwunins.tal", {program_, "C:\\Windows\\Ravelin\\rvwunins.tal", directory}},
        {"Unquoted blanks", program_ + "  a b", {program_, "a b", directory}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(FCreateProgManItem("Engdata Items", c.title.c_str(), c.command.c_str(), kProgManItemMode));
        std::string link = Group("Engdata Items") + "\\" + c.title + ".lnk";
        ASSERT_TRUE(FileExists(link));
        Shortcut shortcut = LoadShortcut(link);
        // Paths are compared without regard to case, as Windows treats them; the arguments must
        // match exactly.
        EXPECT_EQ(0, lstrcmpiA(c.expected.path.c_str(), shortcut.path.c_str())) << shortcut.path;
        EXPECT_EQ(c.expected.arguments, shortcut.arguments);
        EXPECT_EQ(0, lstrcmpiA(c.expected.workingDirectory.c_str(), shortcut.workingDirectory.c_str()))
            << shortcut.workingDirectory;
    }
    // The group did not exist: the first item made it.
    EXPECT_EQ(std::vector<std::string>{"Engdata Items"}, Stored("Progman Groups"));
    // The record keeps the items in the order they were made.
    EXPECT_EQ((std::vector<std::string>{"Engdata Items,Plain", "Engdata Items,Quoted", "Engdata Items,Unquoted",
                                        "Engdata Items,Unquoted blanks"}),
              Stored("Progman Items"));
}

}  // namespace
