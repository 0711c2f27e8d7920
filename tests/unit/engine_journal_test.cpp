// The run's journal: each kind of change made through the engine while a
// journal is open is undone by playing it backwards, a completed journal
// keeps the changes and leaves nothing of itself, and a journal cut short
// by a kill is read up to its last whole line.
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/journal.h"
#include "engine/registry.h"
#include "tests/unit/engine_data_test_support.h"

using engdata_test::EngineDataTest;
using engdata_test::FixturePath;
using engdata_test::ScratchDirectory;
using harness::FileExists;
using harness::FileText;
using harness::WriteTextFile;

namespace {

// The tests take a snapshot of a scratch directory and a registry key, open a journal, make
// changes through the engine and compare a second snapshot. A table of changes runs through three
// endings: rolled back in the same run, abandoned as if killed and then rolled back from the
// journal file, and completed. The remaining tests look at the journal's own lines, its escaping
// and the states a kill can leave behind. The starting state must be in place before the journal
// opens, since earlier changes are not undone.
const char kTestKeyRoot[] = "Software\\SetupTests\\Journal";

// Every file below the directory (hidden ones too) with its contents, and
// every key and value below the test's registry key.
std::map<std::string, std::string> FilesBelow(const std::string& directory) {
    // Directories are listed with a trailing backslash and empty contents, so an empty directory
    // left behind shows up as a difference. A directory that cannot be searched gives an empty
    // map.
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        std::string name = found.cFileName;
        // Without this the recursion would enter the same directory again and again.
        if (name == "." || name == "..") continue;
        std::string path = directory + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            files[path + "\\"] = "";
            for (const auto& inner : FilesBelow(path)) files.insert(inner);
        } else {
            files[path] = FileText(path);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

void KeysBelow(const std::string& path, std::vector<std::string>* out) {
    HKEY key;
    // A missing key adds nothing, while an empty one still adds its "key" line, so the two differ
    // in a comparison.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    out->push_back("key " + path);
    for (DWORD i = 0;; ++i) {
        char name[256];
        BYTE data[1024];
        // RegEnumValueA overwrites both sizes with the actual lengths, so they are set anew for
        // each value.
        DWORD nameSize = sizeof name;
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        // Any result but success ends the list, not just the end of the values, so a value used in
        // these tests has to fit the 256 name bytes and 1024 data bytes to be compared.
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        out->push_back(path + "|" + name + "|" + std::to_string(type) + "|" +
                       std::string(reinterpret_cast<char*>(data), dataSize));
    }
    // The names are gathered first so that the key can be closed before the recursion; otherwise
    // each level would hold a handle open.
    std::vector<std::string> children;
    char name[256];
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) children.push_back(name);
    RegCloseKey(key);
    for (const std::string& child : children) KeysBelow(path + "\\" + child, out);
}

// Files compare by path, whatever order the search gave; the registry lines compare in the order
// in which they were listed.
struct Workstation {
    std::map<std::string, std::string> files;
    std::vector<std::string> registry;
    bool operator==(const Workstation& other) const { return files == other.files && registry == other.registry; }
};

std::string Describe(const Workstation& state) {
    std::string text;
    // Just the first 40 characters of a file are shown, so two states that differ further on print
    // alike.
    for (const auto& file : state.files) text += "  " + file.first + " = " + file.second.substr(0, 40) + "\n";
    for (const std::string& line : state.registry) text += "  " + line + "\n";
    return text;
}

class JournalTest : public EngineDataTest {
protected:
    void SetUp() override {
        EngineDataTest::SetUp();
        // The static counter gives each test in the process a key of its own. It starts over in
        // the next process, so the key is deleted before use in case a run that stopped early left
        // it.
        static int counter = 0;
        key_ = std::string(kTestKeyRoot) + "\\Case" + std::to_string(++counter);
        SHDeleteKeyA(HKEY_CURRENT_USER, key_.c_str());
        work_ = dir_ / "work";
        CreateDirectoryA(work_.c_str(), nullptr);
        // The journal and its folder lie beside the work directory, not in it, so snapshots leave
        // them out and JournalLeftovers looks for them separately.
        journal_ = dir_ / "setup.jnl";
        kept_ = dir_ / "setup.jnd";
    }
    void TearDown() override {
        // A test stopped by a failed ASSERT may leave its journal open. The rollback comes before
        // the key is deleted, because it may put registry values back.
        RollBackRunJournal();
        SHDeleteKeyA(HKEY_CURRENT_USER, kTestKeyRoot);
        EngineDataTest::TearDown();
    }
    // The work directory and the test's key: what a run may change.
    Workstation Now() {
        Workstation state;
        state.files = FilesBelow(work_);
        KeysBelow(key_, &state.registry);
        return state;
    }
    // What the journal leaves of itself.
    bool JournalLeftovers() { return FileExists(journal_) || GetFileAttributesA(kept_.c_str()) != INVALID_FILE_ATTRIBUTES; }

    ScratchDirectory dir_;
    std::string key_;
    std::string work_;
    std::string journal_;
    std::string kept_;
};

// One kind of change: what the workstation holds before, and the change made
// through the engine as a run makes it.
struct ChangeCase {
    // Becomes part of the GoogleTest name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void(const std::string& work, const std::string& key)> before;
    std::function<void(const std::string& work, const std::string& key)> change;
};

// Goes through the engine's registry calls, so the same helper sets up a state while no journal is
// open and makes an undoable change while one is. The key is made first if it is missing, and the
// size counts the string's terminator.
void SetString(const std::string& key, const char* name, const char* value) {
    if (!RegKeyExists(HKEY_CURRENT_USER, key.c_str())) CreateRegKeyEx(HKEY_CURRENT_USER, key.c_str());
    SetRegKeyValueEx(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value, lstrlenA(value) + 1);
}

// For cases that begin with an empty work directory and no registry key, so a rollback has to
// remove even the key itself.
void Nothing(const std::string&, const std::string&) {}

const ChangeCase kChanges[] = {
    {"NewFileInNewDirectories", Nothing,
     [](const std::string& work, const std::string&) {
         // The source lies one level above the work directory, outside the snapshot, so it is not
         // taken for a leftover.
         WriteTextFile(work + "\\..\\source.txt", "new");
         // Neither a nor a\b exists yet: undoing this copy has to remove the file and both
         // directories.
         ASSERT_TRUE(FCopyOneFile((work + "\\..\\source.txt").c_str(), (work + "\\a\\b\\new.txt").c_str(),
                                  kCopyOverwrite, kCopyRecord));
     }},
    {"FilesAndDirectoriesInANewDirectory", Nothing,
     [](const std::string& work, const std::string&) {
         WriteTextFile(work + "\\..\\source.txt", "new");
         std::string source = work + "\\..\\source.txt";
         // one.txt is named twice, so the second copy replaces a file that the run itself made.
         for (const char* target : {"\\app\\one.txt", "\\app\\bin\\two.txt", "\\app\\bin\\deep\\three.txt",
                                    "\\app\\one.txt"}) {
             ASSERT_TRUE(FCopyOneFile(source.c_str(), (work + target).c_str(), kCopyOverwrite, kCopyRecord)) << target;
         }
         ASSERT_TRUE(FCreateIniKeyValue((work + "\\app\\app.ini").c_str(), "S", "A", "1", kIniOverwrite));
         ASSERT_TRUE(FCreateIniKeyValue((work + "\\app\\app.ini").c_str(), "S", "A", "2", kIniOverwrite));
         // Windows does not delete a file while it is read-only, so the rollback has to deal with
         // the attribute to clear the directory.
         SetFileAttributesA((work + "\\app\\bin\\two.txt").c_str(), FILE_ATTRIBUTE_READONLY);
     }},
    {"NewFileBesideOthersInADirectoryThatWasThere",
     [](const std::string& work, const std::string&) {
         CreateDirectoryA((work + "\\lib").c_str(), nullptr);
         // A rollback that removed the whole directory would take this file along.
         WriteTextFile(work + "\\lib\\theirs.txt", "someone else's");
         CreateDirectoryA((work + "\\lib\\inner").c_str(), nullptr);
     },
     [](const std::string& work, const std::string&) {
         WriteTextFile(work + "\\..\\source.txt", "new");
         std::string source = work + "\\..\\source.txt";
         ASSERT_TRUE(FCopyOneFile(source.c_str(), (work + "\\lib\\ours.txt").c_str(), kCopyOverwrite, kCopyRecord));
         ASSERT_TRUE(FCopyOneFile(source.c_str(), (work + "\\lib\\inner\\new\\ours.txt").c_str(), kCopyOverwrite,
                                  kCopyRecord));
     }},
    {"ReplacedFile",
     [](const std::string& work, const std::string&) { WriteTextFile(work + "\\file.txt", "old contents"); },
     [](const std::string& work, const std::string&) {
         WriteTextFile(work + "\\..\\source.txt", "new contents");
         ASSERT_TRUE(FCopyOneFile((work + "\\..\\source.txt").c_str(), (work + "\\file.txt").c_str(),
                                  kCopyOverwrite, kCopyRecord));
         ASSERT_EQ("new contents", FileText(work + "\\file.txt"));
     }},
    {"ReplacedVersionedLibrary",
     [](const std::string& work, const std::string&) {
         ASSERT_TRUE(CopyFileA(FixturePath("version_1_0_0_0.dll").c_str(), (work + "\\lib.dll").c_str(), FALSE));
     },
     [](const std::string& work, const std::string&) {
         ASSERT_TRUE(FCopyOneFile(FixturePath("version_2_0_0_0.dll").c_str(), (work + "\\lib.dll").c_str(), kCopyOverwrite,
                                  kCopyRecord));
     }},
    {"RemovedFile", [](const std::string& work, const std::string&) { WriteTextFile(work + "\\gone.txt", "kept"); },
     [](const std::string& work, const std::string&) {
         ASSERT_NE(0, YnrcRemoveFile((work + "\\gone.txt").c_str(), 0));
         ASSERT_FALSE(FileExists(work + "\\gone.txt"));
     }},
    {"IniValueWrittenAndAdded",
     [](const std::string& work, const std::string&) { WriteTextFile(work + "\\app.ini", "[S]\r\nA=1\r\n"); },
     [](const std::string& work, const std::string&) {
         // The first call changes a value that was there, the second adds a section. Undoing both
         // must give back the old contents of the file, not just the old value.
         ASSERT_TRUE(FCreateIniKeyValue((work + "\\app.ini").c_str(), "S", "A", "2", kIniOverwrite));
         ASSERT_TRUE(FCreateIniKeyValue((work + "\\app.ini").c_str(), "T", "B", "3", kIniOverwrite));
     }},
    {"IniFileMade", Nothing,
     [](const std::string& work, const std::string&) {
         ASSERT_TRUE(FCreateIniKeyValue((work + "\\made.ini").c_str(), "S", "A", "1", kIniOverwrite));
     }},
    {"RegistryValueChanged", [](const std::string&, const std::string& key) { SetString(key, "Count", "1"); },
     [](const std::string&, const std::string& key) { SetString(key, "Count", "2"); }},
    {"RegistryValueAdded", [](const std::string&, const std::string& key) { SetString(key, "Other", "x"); },
     [](const std::string&, const std::string& key) {
         DWORD count = 7;
         CreateRegKeyValueEx(HKEY_CURRENT_USER, key.c_str(), "Count", REG_DWORD, &count, sizeof count);
     }},
    {"RegistryKeysCreated", Nothing,
     [](const std::string&, const std::string& key) { SetString(key + "\\Deeper\\Deepest", "V", "1"); }},
    {"RegistryTreeDeleted",
     [](const std::string&, const std::string& key) {
         SetString(key + "\\Tree", "", "default");
         // The bar, the percent sign and the line break have a meaning in the journal's own lines,
         // so this value must survive escaping and unescaping.
         SetString(key + "\\Tree\\Child", "Name", "value|with%bars\r\n");
         // This key holds no value, so it comes back just if the journal records keys as well as
         // values.
         CreateRegKeyEx(HKEY_CURRENT_USER, (key + "\\Tree\\Empty").c_str());
     },
     [](const std::string&, const std::string& key) {
         DeleteAllSubKeys(HKEY_CURRENT_USER, (key + "\\Tree").c_str());
         ASSERT_FALSE(RegKeyExists(HKEY_CURRENT_USER, (key + "\\Tree").c_str()));
     }},
    {"RegistryKeyMadeThenChangedInside", Nothing,
     [](const std::string&, const std::string& key) {
         // The run makes a tree, changes it, deletes part and makes that part again. None of it
         // existed before, so after the rollback no key may remain.
         SetString(key + "\\Made", "V", "1");
         SetString(key + "\\Made\\Tree\\Child", "W", "2");
         SetString(key + "\\Made", "V", "3");
         DeleteAllSubKeys(HKEY_CURRENT_USER, (key + "\\Made\\Tree").c_str());
         SetString(key + "\\Made\\Tree", "X", "4");
     }},
    {"ChangedTwiceInOneRun", [](const std::string&, const std::string& key) { SetString(key, "Count", "1"); },
     [](const std::string& work, const std::string& key) {
         // Count goes 1, 2, 3. Undone latest first, it returns to 2 and then to 1; undone in the
         // order of the writes, it would end at 2.
         SetString(key, "Count", "2");
         SetString(key, "Count", "3");
         ASSERT_TRUE(FCreateIniKeyValue((work + "\\twice.ini").c_str(), "S", "A", "1", kIniOverwrite));
         ASSERT_TRUE(FCreateIniKeyValue((work + "\\twice.ini").c_str(), "S", "A", "2", kIniOverwrite));
     }},
};

class JournalChangeTest : public JournalTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(JournalChangeTest, RollBackLeavesTheWorkstationAsBefore) {
    GetParam().before(work_, key_);
    Workstation before = Now();
    ASSERT_TRUE(BeginJournal(journal_.c_str(), kept_.c_str()));
    GetParam().change(work_, key_);
    // A failed ASSERT inside a change returns from that lambda alone and the test goes on. This
    // check stops a change that did nothing from passing as one rolled back.
    ASSERT_FALSE(Now() == before) << "the change changed nothing";
    EXPECT_GT(RollBackRunJournal(), 0);
    Workstation after = Now();
    EXPECT_TRUE(after == before) << "before:\n" << Describe(before) << "after:\n" << Describe(after);
    EXPECT_FALSE(JournalLeftovers());
    EXPECT_FALSE(JournalActive());
}

TEST_P(JournalChangeTest, AKilledRunIsRolledBackByTheNextStart) {
    GetParam().before(work_, key_);
    Workstation before = Now();
    ASSERT_TRUE(BeginJournal(journal_.c_str(), kept_.c_str()));
    GetParam().change(work_, key_);
    AbandonJournalForTests();  // the process ends here, as if killed
    ASSERT_TRUE(FileExists(journal_));
    // The call gets the journal's path and nothing else, so the place of the kept files has to
    // come from the journal itself.
    EXPECT_GT(RollBackJournalFile(journal_.c_str()), 0);
    Workstation after = Now();
    EXPECT_TRUE(after == before) << "before:\n" << Describe(before) << "after:\n" << Describe(after);
    EXPECT_FALSE(JournalLeftovers());
}

TEST_P(JournalChangeTest, ACompletedRunKeepsItsChangesAndNoJournal) {
    GetParam().before(work_, key_);
    ASSERT_TRUE(BeginJournal(journal_.c_str(), kept_.c_str()));
    GetParam().change(work_, key_);
    // Taken while the journal is still open, so it may include folders of kept files inside the
    // work directory; the loop below strikes them out before the comparison.
    Workstation changed = Now();
    EndJournal();
    Workstation after = Now();
    // The hidden folders that held replaced files go with the journal.
    for (auto it = changed.files.begin(); it != changed.files.end();) {
        it = it->first.find("~stnkeep.tmp") != std::string::npos ? changed.files.erase(it) : std::next(it);
    }
    EXPECT_TRUE(after == changed) << "changed:\n" << Describe(changed) << "after:\n" << Describe(after);
    EXPECT_FALSE(JournalLeftovers());
    // -1 says that there was no journal to play, as opposed to a count of steps undone.
    EXPECT_EQ(-1, RollBackJournalFile(journal_.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, JournalChangeTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// The journal's lines that name a path below the directory.
std::vector<std::string> LinesBelow(const std::string& journal, const std::string& directory) {
    // Field 0 is the kind of line, so paths are sought from field 1 on, and a line with two such
    // paths is listed twice. The directory is matched as a plain prefix without regard to case:
    // "new" would also match "newer".
    std::vector<std::string> found;
    for (const std::vector<std::string>& line : ReadJournalLines(journal.c_str())) {
        for (size_t i = 1; i < line.size(); ++i) {
            if (lstrcmpiA(line[i].substr(0, directory.size()).c_str(), directory.c_str()) == 0) {
                found.push_back(line[0] + "|" + line[i]);
            }
        }
    }
    return found;
}

// A directory the run made carries its files: one line for it, none for
// what goes in it; a directory that was there gets one line per new file.
TEST_F(JournalTest, OnlyFilesOutsideTheRunsDirectoriesHaveLines) {
    CreateDirectoryA((work_ + "\\old").c_str(), nullptr);
    ASSERT_TRUE(BeginJournal(journal_.c_str(), kept_.c_str()));
    WriteTextFile(work_ + "\\..\\source.txt", "new");
    std::string source = work_ + "\\..\\source.txt";
    for (const char* target : {"\\new\\a.txt", "\\new\\b.txt", "\\new\\sub\\c.txt", "\\old\\d.txt"}) {
        ASSERT_TRUE(FCopyOneFile(source.c_str(), (work_ + target).c_str(), kCopyOverwrite, kCopyRecord)) << target;
    }
    AbandonJournalForTests();  // its lines as a killed run leaves them
    std::vector<std::string> made = LinesBelow(journal_, work_ + "\\new");
    // Three files went below the new directory, one of them in a subdirectory, yet a single line
    // stands for them.
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ("D|" + work_ + "\\new", made[0]);
    // Beside the copy's own line, the temporary file it is written to
    // first (beside the target, where no copy folder takes it along).
    std::vector<std::string> old = LinesBelow(journal_, work_ + "\\old");
    old.erase(std::remove_if(old.begin(), old.end(),
                             [](const std::string& line) { return line.find("\\~sc") != std::string::npos; }),
              old.end());
    ASSERT_EQ(1u, old.size());
    EXPECT_EQ("N|" + work_ + "\\old\\d.txt", old[0]);
    EXPECT_GT(RollBackJournalFile(journal_.c_str()), 0);
    // The old directory was there before the journal opened, so it stays, now empty.
    std::map<std::string, std::string> left = {{work_ + "\\old\\", ""}};
    EXPECT_EQ(left, FilesBelow(work_));
}

TEST_F(JournalTest, APartialLastLineIsPassedOver) {
    WriteTextFile(work_ + "\\made.txt", "made by the run");
    WriteTextFile(work_ + "\\other.txt", "not the run's");
    // The second line was cut short by a kill: its change was never made.
    WriteTextFile(journal_, "J|1|" + kept_ + "\nN|" + work_ + "\\made.txt\nN|" + work_ + "\\other.txt");
    EXPECT_EQ(1, RollBackJournalFile(journal_.c_str()));
    EXPECT_FALSE(FileExists(work_ + "\\made.txt"));
    EXPECT_EQ("not the run's", FileText(work_ + "\\other.txt"));
    EXPECT_FALSE(FileExists(journal_));
}

TEST_F(JournalTest, AFileMovedAsideThenReplacedComesBack) {
    WriteTextFile(work_ + "\\lib.dll", "old library");
    Workstation before = Now();
    ASSERT_TRUE(BeginJournal(journal_.c_str(), kept_.c_str()));
    std::string backup = work_ + "\\lib.old";
    // The move is announced before it is made. In the other order, a kill in between would leave a
    // moved file that no line tells of.
    JournalMovedFile((work_ + "\\lib.dll").c_str(), backup.c_str());
    ASSERT_TRUE(MoveFileA((work_ + "\\lib.dll").c_str(), backup.c_str()));
    WriteTextFile(work_ + "\\..\\source.txt", "new library");
    ASSERT_TRUE(FCopyOneFile((work_ + "\\..\\source.txt").c_str(), (work_ + "\\lib.dll").c_str(), kCopyOverwrite,
                             kCopyRecord));
    // Played backwards, the copy is undone first, which frees the name lib.dll for lib.old to
    // return to.
    RollBackRunJournal();
    EXPECT_TRUE(Now() == before) << Describe(Now());
}

TEST_F(JournalTest, ABackupCutShortLeavesTheOriginal) {
    WriteTextFile(work_ + "\\lib.dll", "old library");
    Workstation before = Now();
    ASSERT_TRUE(BeginJournal(journal_.c_str(), kept_.c_str()));
    JournalMovedFile((work_ + "\\lib.dll").c_str(), (work_ + "\\lib.old").c_str());
    // Both files exist now. Moving the backup back without a check would put the 7 characters "old
    // lib" in place of the 11 of the original.
    WriteTextFile(work_ + "\\lib.old", "old lib");  // the copy of a cross-volume move, killed half-way
    RollBackRunJournal();
    EXPECT_TRUE(Now() == before) << Describe(Now());
}

// A copy outside a copy list writes its bytes to a temporary file beside the
// target first: a kill before the move leaves that file, and the next
// start's rollback takes it away.
TEST_F(JournalTest, ACopysTemporaryFileLeftByAKillIsRemoved) {
    WriteTextFile(work_ + "\\..\\source.txt", "new file");
    Workstation before = Now();
    ASSERT_TRUE(BeginJournal(journal_.c_str(), kept_.c_str()));
    // The copy runs to its end; the test then takes the temporary file's name from the journal and
    // puts that file back to stand for the kill.
    ASSERT_TRUE(FCopyOneFile((work_ + "\\..\\source.txt").c_str(), (work_ + "\\one.txt").c_str(), kCopyOverwrite,
                             kCopyRecord));
    AbandonJournalForTests();  // the process ends here, as if killed
    std::string temporary;
    for (const std::string& line : harness::SplitLines(FileText(journal_))) {
        std::size_t at = line.find("~sc");
        if (line.compare(0, 2, "N|") == 0 && at != std::string::npos) temporary = line.substr(2);
    }
    ASSERT_FALSE(temporary.empty()) << FileText(journal_);
    WriteTextFile(temporary, "new f");  // as the kill left it, half-written
    RollBackJournalFile(journal_.c_str());
    EXPECT_TRUE(Now() == before) << Describe(Now());
}

TEST_F(JournalTest, FieldsSurviveEscaping) {
    // "%7C" is the telling case: if the percent sign were not escaped itself, unescaping would
    // turn this text into a bar.
    for (const std::string& field : {std::string("plain"), std::string("a|b"), std::string("100%"),
                                     std::string("line\r\nbreak"), std::string("%7C"), std::string("")}) {
        std::string escaped = EscapeJournalField(field);
        // A bar left in the text would split the field on reading, and a line break would split
        // the line.
        EXPECT_EQ(std::string::npos, escaped.find_first_of("|\r\n")) << field;
        EXPECT_EQ(field, UnescapeJournalField(escaped));
    }
}

TEST_F(JournalTest, NothingIsJournalledWithoutAnOpenJournal) {
    WriteTextFile(work_ + "\\gone.txt", "x");
    ASSERT_NE(0, YnrcRemoveFile((work_ + "\\gone.txt").c_str(), 0));
    SetString(key_, "V", "1");
    // 0 means that nothing was undone, so the file removed above stays gone.
    EXPECT_EQ(0, RollBackRunJournal());
    EXPECT_FALSE(FileExists(work_ + "\\gone.txt"));
    EXPECT_FALSE(JournalLeftovers());
}

}  // namespace
