// The engine's INF reader: sections, keys, fields and their edge cases.
#include <string>

#include "engine/engine.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

// The tests write an INF into a scratch directory, open it with FOpenInf and read it back through
// CbGetInfSectionKeyField. No handle passes between the two calls: the engine keeps the open INF
// itself, so what a read finds depends on the latest FOpenInf. The fixture opens a sample text
// before each test and a table of lookups checks it; later tests open INFs of their own for broken
// headers, replacement, failed opens and a list made from a section.
const std::string kLongName(300, 'n');

// One INF holding every line that the cases below read.
std::string SampleInf() {
    // Lines end with CR LF down to the blank line and with LF alone after it, so one file covers
    // both endings. The last line has neither a closing bracket nor a line end.
    return "; a comment before any section\r\n"
           "orphan = 1,orphan.dll\r\n"
           "[@Always]\r\n"
           "Readme = 1,readme.hlp,,,,,,,,,,,,,,2048\r\n"
           "\"Quoted Key\" = 1, \"a, b\" , c\r\n"
           "  spaced   =   1 ,  file.dll  ,,  \r\n"
           "empty =\r\n"
           "quotedempty = 1,\"\",after.dll\r\n"
           "; commented = 1,hidden.dll\r\n"
           "long = 1," + kLongName + ",x\r\n"
           "eq = 1,a=b\r\n"
           "\r\n"
           "afterblank = 1,after.dll\n"
           "[@Ctl3d]\n"
           "WIN95 = 1,ctl3d95.dll\n"
           "WINNT = 1,ctl3d32.dll\n"
           "[@ALWAYS]\n"
           "again = 1,again.dll\n"
           "[Unclosed";
}

class InfTest : public EngineDataTest {
protected:
    // A failed ASSERT_TRUE here makes GoogleTest skip the test body, so no case reads from an INF
    // that did not open.
    void SetUp() override {
        EngineDataTest::SetUp();
        path_ = dir_ / "STNFILES.INF";
        WriteTextFile(path_, SampleInf());
        ASSERT_TRUE(FOpenInf(path_.c_str(), kInfOpenMode, kInfOpenReserved));
    }
    ScratchDirectory dir_;
    std::string path_;
};

struct FieldCase {
    const char* section;
    const char* key;
    int field;
    int length;            // -1: absent
    std::string expected;  // the text when present
};

TEST_F(InfTest, ReadsKeyedFieldsAsTheTableSays) {
    // Fields count from 0 after the "=", so the fourteen commas behind readme.hlp put 2048 in
    // field 15, and 16 is absent. The three commas of the "spaced" line make fields 0 to 3.
    const FieldCase cases[] = {
        {"@Always", "Readme", 0, 1, "1"},
        {"@Always", "Readme", 1, 10, "readme.hlp"},
        {"@Always", "Readme", 15, 4, "2048"},
        {"@Always", "Readme", 16, -1, ""},
        {"@always", "README", 1, 10, "readme.hlp"},       // names without regard to case
        {"@Always", "Quoted Key", 1, 4, "a, b"},           // quotes kept the comma, then went
        {"@Always", "quoted key", 2, 1, "c"},
        {"@Always", "spaced", 0, 1, "1"},
        {"@Always", "spaced", 1, 8, "file.dll"},           // trimmed
        {"@Always", "spaced", 2, 0, ""},                   // present but empty
        {"@Always", "spaced", 3, 0, ""},                   // the trailing empty field
        {"@Always", "spaced", 4, -1, ""},
        {"@Always", "empty", 0, 0, ""},
        {"@Always", "empty", 1, -1, ""},
        {"@Always", "quotedempty", 1, 0, ""},             // "" is an empty value, not two quotes
        {"@Always", "; commented", 1, -1, ""},             // comment lines hold nothing
        {"@Always", "commented", 1, -1, ""},
        {"@Always", "long", 1, 300, kLongName},            // far beyond 255 characters
        {"@Always", "long", 2, 1, "x"},
        {"@Always", "eq", 1, 3, "a=b"},                    // "=" after a comma is data
        {"@Always", "afterblank", 1, 9, "after.dll"},      // a blank line does not end a section
        {"@Always", "again", 1, 9, "again.dll"},           // a repeated header continues the section
        {"@Ctl3d", "winnt", 1, 11, "ctl3d32.dll"},
        {"@Ctl3d", "WIN95", 1, 11, "ctl3d95.dll"},
        {"@Ctl3d", "WIN31", 1, -1, ""},
        {"Nowhere", "Readme", 1, -1, ""},
        {"@Always", "orphan", 1, -1, ""},                  // lines before the first header
        {"@Always", "Readme", -1, -1, ""},
        {"@Always", "", 1, -1, ""},
        {"@Always", nullptr, 1, -1, ""},
    };
    for (const FieldCase& c : cases) {
        // A std::string must not be built from a null pointer, so the row with a null key gets a
        // printable name.
        SCOPED_TRACE(std::string(c.section) + " / " + (c.key ? c.key : "(null)") + " / " + std::to_string(c.field));
        // The filler shows whether the call writes to the buffer: for an absent field it must give
        // way to empty text. 512 bytes hold the longest value, 300 characters, uncut.
        char buffer[512] = "untouched";
        int length = CbGetInfSectionKeyField(c.section, c.key, c.field, buffer, sizeof buffer);
        EXPECT_EQ(c.length, length);
        EXPECT_EQ(c.expected, buffer);
    }
}

TEST_F(InfTest, CutsAFieldToTheBufferAndReturnsItsFullLength) {
    // Five bytes take four characters and the terminator: "readme.hlp" becomes "read", while the
    // result is still 10.
    char small[5] = "xxxx";
    EXPECT_EQ(10, CbGetInfSectionKeyField("@Always", "Readme", 1, small, sizeof small));
    EXPECT_STREQ("read", small);
    char buffer[256];
    EXPECT_EQ(300, CbGetInfSectionKeyField("@Always", "long", 1, buffer, sizeof buffer));
    EXPECT_EQ(std::string(255, 'n'), buffer);
    // With no buffer the call just measures the field.
    EXPECT_EQ(10, CbGetInfSectionKeyField("@Always", "Readme", 1, nullptr, 0));
}

TEST_F(InfTest, AHeaderWithoutClosingBracketStillNamesItsSection) {
    // Without a bracket the name runs to the line end, so "Last Section" is found with its space.
    WriteTextFile(path_, "[Last Section\nkey = 0,last.dll");
    ASSERT_TRUE(FOpenInf(path_.c_str(), kInfOpenMode, kInfOpenReserved));
    char buffer[64];
    EXPECT_EQ(8, CbGetInfSectionKeyField("Last Section", "key", 1, buffer, sizeof buffer));
    EXPECT_STREQ("last.dll", buffer);
}

TEST_F(InfTest, AHeaderThatIsOnlyABracketIsHarmless) {
    // A lone bracket still opens a section whose lines can be read, and the empty pair of brackets
    // after it must not hide them.
    WriteTextFile(path_, "[\nkey = 0,a.dll\n[]\n");
    ASSERT_TRUE(FOpenInf(path_.c_str(), kInfOpenMode, kInfOpenReserved));
    char buffer[64];
    EXPECT_EQ(5, CbGetInfSectionKeyField("", "key", 1, buffer, sizeof buffer));
}

TEST_F(InfTest, ALaterInfReplacesTheEarlierOne) {
    std::string other = dir_ / "OTHER.INF";
    WriteTextFile(other, "[Other]\nk = 0,o.dll\n");
    ASSERT_TRUE(FOpenInf(other.c_str(), kInfOpenMode, kInfOpenReserved));
    char buffer[64];
    EXPECT_EQ(-1, CbGetInfSectionKeyField("@Always", "Readme", 1, buffer, sizeof buffer));
    EXPECT_EQ(5, CbGetInfSectionKeyField("Other", "k", 1, buffer, sizeof buffer));
}

TEST_F(InfTest, AnUnreadableInfFailsAndLeavesNoInfOpen) {
    std::string missing = dir_ / "MISSING.INF";
    EXPECT_FALSE(FOpenInf(missing.c_str(), kInfOpenMode, kInfOpenReserved));
    EXPECT_FALSE(FOpenInf("", kInfOpenMode, kInfOpenReserved));
    EXPECT_FALSE(FOpenInf(nullptr, kInfOpenMode, kInfOpenReserved));
    char buffer[64];
    // SetUp had opened the sample, so -1 shows that it did not stay open behind the failed opens.
    EXPECT_EQ(-1, CbGetInfSectionKeyField("@Always", "Readme", 1, buffer, sizeof buffer));
}

TEST_F(InfTest, FieldsOfKeyedAndUnkeyedLinesAreNumberedAlike) {
    // A leading key, quoted or not, is no field: field 1 is one.dll, plain.dll and quoted.dll.
    // Just the first two lines have a field 2.
    WriteTextFile(path_, "[S]\nkeyed = 0,one.dll,two\n0,plain.dll,three\n\"q\" = 0,quoted.dll\n");
    ASSERT_TRUE(FOpenInf(path_.c_str(), kInfOpenMode, kInfOpenReserved));
    ASSERT_TRUE(FMakeListInfSectionField("FILES", "S", 1));
    ASSERT_EQ(3u, UsGetListLength("FILES"));
    const char* expected[] = {"one.dll", "plain.dll", "quoted.dll"};
    for (unsigned i = 0; i < 3; ++i) {
        char item[64];
        CbGetListItem("FILES", i + 1, item, sizeof item);
        EXPECT_STREQ(expected[i], item);
    }
    // Making the list again under the same name replaces it, and the line without a field 2 adds
    // no item: 2 remain, not 5 or 3.
    ASSERT_TRUE(FMakeListInfSectionField("FILES", "S", 2));
    ASSERT_EQ(2u, UsGetListLength("FILES"));
}

}  // namespace
