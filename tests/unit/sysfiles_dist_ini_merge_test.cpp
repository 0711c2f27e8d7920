// The distribution INI merge on real files of the Windows directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "sysfiles/dist_ini_merge.h"
#include "tests/unit/sysfiles_ini_support.h"

using namespace selection_test;
using namespace line_file_test;
using namespace ini_test;

namespace {

// --- the merge ----------------------------------------------------------------

// A section of `count` keys "Key0000 of a long list" ... set to `value` and
// their number, and what the merge makes of each in the new file: the
// names alone fill more than 1,024 bytes from 45 keys on.
std::string ManyKeys(const std::string& section, int count, const std::string& value) {
    std::string text = "[" + section + "]\r\n";
    for (int i = 0; i < count; ++i) {
        // wsprintfA does not know the buffer's size, so value must stay short. A key takes 22
        // characters; with OldValue the line is 22 + 1 + 8 + 4 + 2 = 37 characters and a zero.
        // More than 34 characters in value would overrun the buffer.
        char line[64];
        wsprintfA(line, "Key%04d of a long list=%s%04d\r\n", i, value.c_str(), i);
        text += line;
    }
    return text;
}

// Builds the same key names as ManyKeys, so the two formats must be changed together. The value is
// given separately because a merged value arrives in lower case (OldValue0007 as oldvalue0007)
// while a copied one keeps its case.
std::vector<Expectation> EveryKey(const std::string& section, int count, const std::string& value) {
    std::vector<Expectation> expected;
    for (int i = 0; i < count; ++i) {
        char key[32];
        // Holds value, four digits and the zero, so value may have at most 27 characters here.
        char text[32];
        wsprintfA(key, "Key%04d of a long list", i);
        wsprintfA(text, "%s%04d", value.c_str(), i);
        expected.push_back({section, key, text});
    }
    return expected;
}

struct MergeCase {
    const char* name;
    std::string oldText;
    std::string newText;
    // Only the keys listed are checked; <absent> as the value means the key must be missing from
    // the new file.
    std::vector<Expectation> expected;
};

class DistIniMerge : public IniTest, public ::testing::WithParamInterface<MergeCase> {};

// Writes both files, merges once and reads the new file back key by key. Apart from the values it
// checks that the work lists TMP and INISECTION are empty again, so a later user of these names
// does not find old items.
TEST_P(DistIniMerge, CarriesOldSettingsOverWithoutOverridingNewOnes) {
    const MergeCase& c = GetParam();
    WriteTextFile(oldFile_, c.oldText);
    WriteTextFile(newFile_, c.newText);
    // Marked just before the merge, so the comparison below also fails on an additional line such
    // as an error.
    size_t logStart = setup_.LogLines().size();
    EXPECT_EQ(MergeRVWDistIni(), 1);
    for (const Expectation& e : c.expected) {
        EXPECT_EQ(Value(newFile_, e.section.c_str(), e.key.c_str()), e.value) << "[" << e.section << "] " << e.key;
    }
    EXPECT_EQ(setup_.LogLinesFrom(logStart), (std::vector<std::string>{"", "Merging RVWDIST.INI files."}));
    EXPECT_EQ(UsGetListLength("TMP"), 0u);
    EXPECT_EQ(UsGetListLength("INISECTION"), 0u);
    EXPECT_EQ(FileText(oldFile_), c.oldText) << "the old file is only read";
}

// Upper and lower case in the expected values tell which way a key took. A section unknown to the
// new file is copied and keeps C:\Out\Reports as it is; in a section both files have, OLDC arrives
// as oldc. In the row with [S] twice, the first [S] is copied, and at the second one the section
// already exists, so K is present and keeps First. With 23 bytes a key including its zero, 80 keys
// make 1,840 bytes and 720 make 16,560, just over the two sizes being tested.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistIniMerge,
    ::testing::Values(
        MergeCase{"SectionOnlyInTheOldFileArrivesWhole",
                  "[Export]\r\nFormat=Text\r\nPath=C:\\Out\\Reports\r\nEmpty=\r\n",
                  "[Main]\r\nA=1\r\n",
                  {{"Export", "Format", "Text"}, {"Export", "Path", "C:\\Out\\Reports"}, {"Export", "Empty", "<absent>"},
                   {"Main", "A", "1"}}},
        MergeCase{"NewValuesStayMissingOrEmptyOnesGetTheOldInLowerCase",
                  "[Main]\r\nA=Old\r\nB=OldB\r\nC=OLDC\r\nD=\r\n",
                  "[Main]\r\nA=New\r\nB=\r\n",
                  {{"Main", "A", "New"}, {"Main", "B", "oldb"}, {"Main", "C", "oldc"}, {"Main", "D", "<absent>"}}},
        MergeCase{"SectionNamesMatchWithoutCase", "[Fonts]\r\nDefault=Arial\r\n", "[FONTS]\r\nSize=10\r\n",
                  {{"FONTS", "Default", "arial"}, {"FONTS", "Size", "10"}}},
        // The new file's last header has no line end: it is still the same
        // section, so the old value is merged (lower case), not copied.
        MergeCase{"HeaderWithoutLineEndInTheNewFile", "[Tail]\r\nK=Value\r\n", "[A]\r\nx=1\r\n[Tail]",
                  {{"Tail", "K", "value"}}},
        MergeCase{"HeaderWithoutLineEndInTheOldFile", "[Main]\r\nA=1\r\n[Last]", "[Main]\r\nA=\r\n",
                  {{"Main", "A", "1"}}},
        MergeCase{"SectionNamedTwiceIsCopiedThenMerged", "[S]\r\nK=First\r\n[X]\r\nY=1\r\n[S]\r\nJ=Second\r\n",
                  "[Main]\r\n", {{"S", "K", "First"}, {"X", "Y", "1"}}},
        MergeCase{"ALoneBracketNamesNothing", "[\r\n[Main]\r\nA=Old\r\n", "[Main]\r\nB=2\r\n",
                  {{"Main", "A", "old"}, {"Main", "B", "2"}}},
        // Key lists longer than 1,024 bytes, and longer than the 16,384
        // characters set aside for one, keep every key.
        MergeCase{"AKeyListOver1024BytesIsMergedWhole", ManyKeys("Main", 80, "OldValue"), "[MAIN]\r\nB=2\r\n",
                  EveryKey("MAIN", 80, "oldvalue")},
        MergeCase{"AKeyListOver1024BytesIsCopiedWhole", ManyKeys("Extra", 80, "Kept"), "[Main]\r\nB=2\r\n",
                  EveryKey("Extra", 80, "Kept")},
        MergeCase{"AKeyListOver16384BytesIsCopiedWhole", ManyKeys("Huge", 720, "Kept"), "[Main]\r\nB=2\r\n",
                  EveryKey("Huge", 720, "Kept")}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// Counts headers in the file itself, because the profile functions read only the first section of
// a name and would not reveal a second [S].
TEST_F(IniTest, ASectionNamedTwiceAppearsOnceInTheNewFile) {
    WriteTextFile(oldFile_, "[S]\r\nK=First\r\n[S]\r\nK=Second\r\n");
    WriteTextFile(newFile_, "[Main]\r\n");
    MergeRVWDistIni();
    EXPECT_EQ(HeaderCount(newFile_, "S"), 1);
    EXPECT_EQ(HeaderCount(newFile_, "Main"), 1);
}

// Only the new file is written here. The result is still 1, so the caller cannot tell from it
// whether a merge took place; the log and the unchanged text show that none did.
TEST_F(IniTest, WithoutBothFilesNothingIsMergedOrLogged) {
    WriteTextFile(newFile_, "[Main]\r\nA=1\r\n");
    size_t logStart = setup_.LogLines().size();
    EXPECT_EQ(MergeRVWDistIni(), 1);
    EXPECT_TRUE(setup_.LogLinesFrom(logStart).empty());
    EXPECT_EQ(FileText(newFile_), "[Main]\r\nA=1\r\n");
}

TEST_F(IniTest, SectionNamesAreCollectedInFileOrder) {
    std::string file = std::string(WindowsDirectory()) + "names.ini";
    // The last header ends at the end of the file, at CR LF or at a bare LF, and must be found in
    // all three forms.
    for (const char* ending : {"", "\r\n", "\n"}) {
        WriteTextFile(file, std::string("[One]\r\nk=v\r\n  [NotAHeader]\r\n[Two Words]\r\n[Last]") + ending);
        // An item put in beforehand shows that the list is replaced: were the names appended,
        // stale would come first in the comparison.
        FAddListItem("NAMES", "stale");
        ASSERT_TRUE(CollectIniSectionNames(file.c_str(), "NAMES"));
        std::vector<std::string> names;
        // List items are numbered from 1, so the loop runs up to and including the length.
        for (unsigned i = 1; i <= UsGetListLength("NAMES"); ++i) {
            char name[128] = "";
            CbGetListItem("NAMES", i, name, sizeof name);
            names.push_back(name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"One", "Two Words", "Last"})) << "ending " << ending;
    }
    // With the file gone the same call takes its failure path, which returns false and logs one
    // error line with the full path.
    DeleteFileA(file.c_str());
    size_t logStart = setup_.LogLines().size();
    EXPECT_FALSE(CollectIniSectionNames(file.c_str(), "NAMES"));
    EXPECT_EQ(setup_.LogLinesFrom(logStart), std::vector<std::string>{"Error:  " + file + " could not be opened!"});
}

}  // namespace
