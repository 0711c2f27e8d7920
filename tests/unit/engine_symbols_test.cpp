// Script symbols and lists: names without regard to case, reads that copy
// what fits and return the full length, and lists made from INF sections.
#include <string>

#include "engine/engine.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

using SymbolsTest = EngineDataTest;

// A second set under another casing replaces the value instead of making a second symbol: once
// "D:\\" is stored as "targetdir", "TargetDir" reads 3 characters, no longer the 6 of "C:\\RAV".
TEST_F(SymbolsTest, NamesCompareWithoutRegardToCase) {
    ASSERT_TRUE(FSetSymbolValue("TargetDir", "C:\\RAV"));
    char buffer[64];
    EXPECT_EQ(6, CbGetSymbolValue("TARGETDIR", buffer, sizeof buffer));
    EXPECT_STREQ("C:\\RAV", buffer);
    ASSERT_TRUE(FSetSymbolValue("targetdir", "D:\\"));
    EXPECT_EQ(3, CbGetSymbolValue("TargetDir", buffer, sizeof buffer));
    EXPECT_STREQ("D:\\", buffer);
}

TEST_F(SymbolsTest, MissingSymbolsReadAsEmpty) {
    // The buffer starts with text, so the empty string seen afterwards must have been written by
    // the read; one that only returned 0 would leave "untouched" in place.
    char buffer[16] = "untouched";
    EXPECT_EQ(0, CbGetSymbolValue("NOSUCH", buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
    // An empty or null name counts as a missing symbol, not as an error of its own.
    EXPECT_EQ(0, CbGetSymbolValue("", buffer, sizeof buffer));
    EXPECT_EQ(0, CbGetSymbolValue(nullptr, buffer, sizeof buffer));
}

TEST_F(SymbolsTest, AReadCopiesWhatFitsAndReturnsTheFullLength) {
    ASSERT_TRUE(FSetSymbolValue("S", "abcdefgh"));
    struct Case {
        int size;
        const char* expected;
    };
    // The size counts the terminating zero. Size 1 has room for nothing else, size 8 holds seven
    // characters, and 9 is the smallest that takes all of "abcdefgh".
    const Case cases[] = {{1, ""}, {2, "a"}, {8, "abcdefg"}, {9, "abcdefgh"}, {64, "abcdefgh"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[64];
        memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(8, CbGetSymbolValue("S", buffer, c.size));
        EXPECT_STREQ(c.expected, buffer);
        // buffer[c.size] is the first byte past the size the call was given, so for size 2 it is
        // buffer[2]. Size 64 is left out because buffer[64] lies outside the array.
        if (c.size < 64) {
            EXPECT_EQ('Z', buffer[c.size]) << "wrote past the buffer";
        }
    }
    // With no buffer at all the call still returns the length, so a caller can ask first and then
    // allocate 8 + 1 bytes.
    EXPECT_EQ(8, CbGetSymbolValue("S", nullptr, 0));
}

TEST_F(SymbolsTest, ValuesFarBeyond255CharactersAreKeptWhole) {
    std::string value(1000, 'v');
    ASSERT_TRUE(FSetSymbolValue("BIG", value.c_str()));
    // Exactly the 1000 characters and their terminator fit. The comparison with the string below
    // checks the content, not just the length.
    char buffer[1001];
    EXPECT_EQ(1000, CbGetSymbolValue("BIG", buffer, sizeof buffer));
    EXPECT_EQ(value, buffer);
}

TEST_F(SymbolsTest, SettingNeedsAName) {
    EXPECT_FALSE(FSetSymbolValue("", "x"));
    EXPECT_FALSE(FSetSymbolValue(nullptr, "x"));
    // A null value is accepted and stored as empty, whereas a null name is refused.
    EXPECT_TRUE(FSetSymbolValue("NULLVALUE", nullptr));
    char buffer[8] = "x";
    EXPECT_EQ(0, CbGetSymbolValue("NULLVALUE", buffer, sizeof buffer));
}

TEST_F(SymbolsTest, ListsAreANamespaceOfTheirOwn) {
    ASSERT_TRUE(FSetSymbolValue("TMP", "a string"));
    ASSERT_TRUE(FAddListItem("tmp", "first"));
    ASSERT_TRUE(FAddListItem("TMP", "second"));
    char buffer[64];
    // The two list items have left the string under the same name alone: it still has the 8
    // characters of "a string".
    EXPECT_EQ(8, CbGetSymbolValue("TMP", buffer, sizeof buffer));
    EXPECT_STREQ("a string", buffer);
    EXPECT_EQ(2u, UsGetListLength("Tmp"));
    // Items are numbered from 1 in the order they were added, even though the two were added under
    // different casings of the name.
    EXPECT_EQ(5, CbGetListItem("TMP", 1, buffer, sizeof buffer));
    EXPECT_STREQ("first", buffer);
    EXPECT_EQ(6, CbGetListItem("TMP", 2, buffer, sizeof buffer));
    EXPECT_STREQ("second", buffer);
}

TEST_F(SymbolsTest, ListItemsOutsideTheListReadAsEmpty) {
    ASSERT_TRUE(FAddListItem("L", "only"));
    // Index 0 lies before the first item, 2 is one past the end of this one-item list, and 100 is
    // far beyond it.
    for (unsigned index : {0u, 2u, 100u}) {
        char buffer[8] = "x";
        EXPECT_EQ(0, CbGetListItem("L", index, buffer, sizeof buffer)) << index;
        EXPECT_STREQ("", buffer);
    }
    EXPECT_EQ(0u, UsGetListLength("NOLIST"));
    char small[3];
    // List reads follow the same rule as symbol reads: three bytes take "on" and the terminator,
    // while the result is still the full length, 4.
    EXPECT_EQ(4, CbGetListItem("L", 1, small, sizeof small));
    EXPECT_STREQ("on", small);
}

TEST_F(SymbolsTest, RemovingASymbolRemovesItsListToo) {
    ASSERT_TRUE(FSetSymbolValue("TMP", "v"));
    ASSERT_TRUE(FAddListItem("TMP", "item"));
    ASSERT_TRUE(FSetSymbolValue("KEEP", "k"));
    EXPECT_TRUE(FRemoveSymbol("tmp"));
    char buffer[8];
    EXPECT_EQ(0, CbGetSymbolValue("TMP", buffer, sizeof buffer));
    EXPECT_EQ(0u, UsGetListLength("TMP"));
    EXPECT_EQ(1, CbGetSymbolValue("KEEP", buffer, sizeof buffer));
    // Removing a name that was never set counts as success; only the empty name is refused here.
    EXPECT_TRUE(FRemoveSymbol("NEVERSET"));
    EXPECT_FALSE(FRemoveSymbol(""));
}

TEST_F(SymbolsTest, ResetClearsSymbolsAndLists) {
    ASSERT_TRUE(FSetSymbolValue("A", "1"));
    ASSERT_TRUE(FAddListItem("B", "2"));
    ResetEngineData();
    char buffer[8];
    EXPECT_EQ(0, CbGetSymbolValue("A", buffer, sizeof buffer));
    EXPECT_EQ(0u, UsGetListLength("B"));
}

class ListFromInfTest : public EngineDataTest {
protected:
    void SetUp() override {
        EngineDataTest::SetUp();
        std::string path = dir_ / "STNFILES.INF";
        // Only three of these lines yield an item. The key before "=" is not part of the fields,
        // quotes and surrounding spaces are dropped, and lines whose field 1 is missing ("1") or
        // empty ("1,,nothing") are passed over.
        WriteTextFile(path,
                                  "[Program\\@Font]\r\n"
                                  "; fonts of the bar code set\r\n"
                                  "1,BC39.TTF,,,,,,,,,,,,,,1200\r\n"
                                  "key = 1,\"BC128.TTF\"\r\n"
                                  "1\r\n"
                                  "1,,nothing\r\n"
                                  "  1 , BCEAN.TTF \r\n"
                                  "[Empty]\r\n");
        ASSERT_TRUE(FOpenInf(path.c_str(), kInfOpenMode, kInfOpenReserved));
    }
    ScratchDirectory dir_;
};

TEST_F(ListFromInfTest, TheListBecomesField1OfEveryLine) {
    // The stale item shows that the call replaces the list: appending would give 4 items, not 3.
    // The section is also asked for in lower case, so its name matches without regard to case.
    ASSERT_TRUE(FAddListItem("TMP", "stale"));
    ASSERT_TRUE(FMakeListInfSectionField("TMP", "program\\@font", 1));
    ASSERT_EQ(3u, UsGetListLength("TMP"));
    const char* expected[] = {"BC39.TTF", "BC128.TTF", "BCEAN.TTF"};
    for (unsigned i = 0; i < 3; ++i) {
        char item[64];
        CbGetListItem("TMP", i + 1, item, sizeof item);
        EXPECT_STREQ(expected[i], item) << i;
    }
}

TEST_F(ListFromInfTest, AnEmptySectionGivesAnEmptyList) {
    ASSERT_TRUE(FAddListItem("TMP", "stale"));
    EXPECT_TRUE(FMakeListInfSectionField("TMP", "Empty", 1));
    EXPECT_EQ(0u, UsGetListLength("TMP"));
}

// Failure still clears the list, so a script that ignores the result does not go on with items
// from an earlier section.
TEST_F(ListFromInfTest, AnAbsentSectionFailsWithAnEmptyList) {
    ASSERT_TRUE(FAddListItem("TMP", "stale"));
    EXPECT_FALSE(FMakeListInfSectionField("TMP", "Nowhere", 1));
    EXPECT_EQ(0u, UsGetListLength("TMP"));
}

TEST(ListWithoutInfTest, FailsWhenNoInfIsOpen) {
    // No fixture prepares this test, so it clears the engine's process-wide state itself; an INF
    // opened by an earlier test would otherwise still be there to read.
    ResetEngineData();
    EXPECT_FALSE(FMakeListInfSectionField("TMP", "Program\\@Font", 1));
}

}  // namespace
