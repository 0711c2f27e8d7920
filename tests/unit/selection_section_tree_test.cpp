// The section tree: reading the INF, lookups, pruning, selection states and
// descriptions.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/unattended/answers.h"
#include "product/settings.h"
#include "selection/destinations.h"
#include "selection/inf_line_parser.h"
#include "selection/section_list.h"
#include "selection/section_tree.h"
#include "selection/section_tree_internal.h"
#include "selection/special_keys.h"
#include "tests/harness/case_name.h"
#include "tests/harness/files.h"
#include "tests/harness/paths.h"

namespace {

// A file line whose field 15 (counted from 0) holds `size`.
std::string FileLine(const std::string& name, const std::string& size) {
    // Field 0 is the "1" and field 1 the name, so the 13 commas of the loop and the one before the
    // size put the size in field 15. The closing comma is the sixteenth; without it ParseFileLine
    // gives size 0, as the case "fewer than 16 commas" shows.
    std::string line = "1," + name;
    for (int field = 2; field <= 14; ++field) line += ",";
    return line + "," + size + ",";
}

// The text is copied into a string before the local buffer goes away. The root gives the empty
// path.
std::string Path(const SectionNode* node) {
    char buffer[kSectionPathSize];
    return GetSectionPath(node, buffer);
}

std::vector<LONG> Sizes(const SectionNode* node) {
    std::vector<LONG> sizes;
    for (const FileEntry* entry = node->files; entry; entry = entry->next) sizes.push_back(entry->size);
    return sizes;
}

// Every node below `node`, depth first in sibling order, one line each:
// path, sectionActive, installableChildren, state, and the file sizes.
void DumpInto(const SectionNode* node, std::string* out) {
    // The start node itself is left out, so a test that cares about the root's state or count has
    // to check them apart from the dump. A line reads like "G\@OLE2 a1 i0 s1 1 2 4": active, no
    // installable children, checked, three files of sizes 1, 2 and 4.
    for (const SectionNode* child = node->firstChild; child; child = child->nextSibling) {
        *out += Path(child) + " a" + std::to_string(child->sectionActive) + " i" +
                std::to_string(child->installableChildren) + " s" + std::to_string(child->state);
        for (LONG size : Sizes(child)) *out += " " + std::to_string(size);
        *out += "\n";
        // A child's line stands in front of the lines of its own children; the expected texts rely
        // on that order.
        DumpInto(child, out);
    }
}

std::string Dump(const SectionNode* node) {
    std::string out;
    if (node) DumpInto(node, &out);
    return out;
}

std::vector<std::string> ChildNames(const SectionNode* node) {
    std::vector<std::string> names;
    for (const SectionNode* child = node->firstChild; child; child = child->nextSibling) names.push_back(child->name);
    return names;
}

// Gives each test a directory of its own and points STF_SRCDIR at it, so that an INF or
// rvwsetup.ini written there belongs to that test alone. The tree itself is global: Read replaces
// it and hands back the new root.
class SectionTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char unique[MAX_PATH];
        GetTempFileNameA(harness::TempDirectory().c_str(), "inf", 0, unique);
        // GetTempFileNameA with 0 creates the file to reserve the name; it has to go before a
        // directory can take that name.
        DeleteFileA(unique);
        directory_ = std::string(unique) + "\\";
        harness::MakeDirectories(directory_);
        FSetSymbolValue("STF_SRCDIR", directory_.c_str());
        SetSettingNetworkInstall(0);
    }
    // The network setting is global, so the value that PruneTest sets must not reach later tests.
    void TearDown() override { SetSettingNetworkInstall(0); }

    // Writes the INF (lines joined with CR LF) and reads it into the tree.
    SectionNode* Read(const std::vector<std::string>& lines, bool lastLineEnd = true) {
        // With lastLineEnd false the last line is written without CR LF, for the rules that hold
        // at the very end of the file.
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i) {
            text += lines[i];
            if (i + 1 < lines.size() || lastLineEnd) text += "\r\n";
        }
        return ReadText(text);
    }
    SectionNode* ReadText(const std::string& text) {
        std::string inf = directory_ + "STNFILES.INF";
        harness::WriteTextFile(inf, text);
        // 0 says nothing about success: an INF that cannot be opened gives 0 too, with a null
        // root. Tests that need the tree therefore look at the root.
        EXPECT_EQ(MakeSectionList(inf.c_str()), 0);
        return SectionTreeRoot();
    }
    // Call this before Read, as the descriptions are filled in while the tree is made.
    void WriteSettings(const std::string& text) { harness::WriteTextFile(directory_ + "rvwsetup.ini", text); }

    std::string directory_;
};

// --- reading headers -------------------------------------------------------------

TEST_F(SectionTreeTest, NestedHeaderMakesIntermediateNodes) {
    SectionNode* root = Read({"[A\\B\\C]", FileLine("c.dll", "10"), "[A\\B\\C\\@INI]", FileLine("c.ini", "20")});
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->name, "root");
    EXPECT_EQ(root->parent, nullptr);
    // A and B exist just as prefixes and stay inactive (a0); C has a header of its own (a1). C is
    // of no class, but its installable child @INI keeps it from being pruned.
    EXPECT_EQ(Dump(root),
              "A a0 i1 s1\n"
              "A\\B a0 i1 s1\n"
              "A\\B\\C a1 i1 s1 10\n"
              "A\\B\\C\\@INI a1 i0 s1 20\n");
    SectionNode* c = FindSection(root, "A\\B\\C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parent, FindSection(root, "A\\B"));
    EXPECT_EQ(c->parent->parent->parent, root);
}

struct InsertCase {
    const char* title;
    std::vector<std::string> paths;
    const char* expected;  // path, sectionActive and child count of every node
};

class InsertSectionTest : public ::testing::TestWithParam<InsertCase> {};

// Calls InsertSection directly, so there is no pruning and no selecting: plain names such as
// "beta" keep their active mark and count as children.
TEST_P(InsertSectionTest, BuildsTheTree) {
    SectionNode* root = NewSectionNode("root", 4);
    for (const std::string& path : GetParam().paths) ASSERT_NE(InsertSection(root, path.c_str(), 1), nullptr);
    std::string out;
    std::string dump = Dump(root);
    // Keep path, active and count only (the state is not set here).
    for (size_t start = 0; start < dump.size();) {
        size_t end = dump.find('\n', start);
        std::string line = dump.substr(start, end - start);
        // Cuts the line at the first " s", so "A a1 i1 s0" becomes "A a1 i1". A name in the cases
        // must therefore not contain a blank followed by an s.
        out += line.substr(0, line.find(" s")) + "\n";
        start = end + 1;
    }
    EXPECT_EQ(out, GetParam().expected);
    EXPECT_EQ(root->installableChildren, static_cast<int>(ChildNames(root).size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertSectionTest,
    ::testing::Values(
        InsertCase{"explicit after prefix", {"A\\B", "A"}, "A a1 i1\nA\\B a1 i0\n"},
        InsertCase{"prefix after explicit", {"A", "A\\B"}, "A a1 i1\nA\\B a1 i0\n"},
        InsertCase{"same header twice", {"A\\B", "A\\B"}, "A a0 i1\nA\\B a1 i0\n"},
        InsertCase{"shared prefix", {"A\\X\\1", "A\\Y", "A\\X\\2"},
                   "A a0 i2\nA\\X a0 i2\nA\\X\\1 a1 i0\nA\\X\\2 a1 i0\nA\\Y a1 i0\n"},
        // lstrcmpA: punctuation first, then letters without regard to case,
        // lower case in front of upper case.
        InsertCase{"lstrcmpA order", {"Zeta", "beta", "Beta", "@OLE2", "alpha"},
                   "@OLE2 a1 i0\nalpha a1 i0\nbeta a1 i0\nBeta a1 i0\nZeta a1 i0\n"},
        // A nameless first-level node has the empty path, like the root.
        InsertCase{"empty components", {"A\\", "\\B"}, " a0 i1\nB a1 i0\nA a0 i1\nA\\ a1 i0\n"}),
    [](const ::testing::TestParamInfo<InsertCase>& info) {
        // gtest takes letters, digits and underscores in case names, so "lstrcmpA order" becomes
        // "lstrcmpA_order". The cast keeps isalnum within its range for bytes above 127.
        std::string name;
        for (const char* c = info.param.title; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(SectionTreeTest, ChildrenComeOutInLstrcmpOrderWhateverTheFileOrder) {
    SectionNode* root = Read({"[Zeta\\@INI]", "[beta\\@INI]", "[Beta\\@INI]", "[alpha\\@INI]", "[@OLE2]"});
    // beta and Beta are two nodes: case decides whether names are the same, though the sorting
    // looks at it last.
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"@OLE2", "alpha", "beta", "Beta", "Zeta"}));
}

TEST_F(SectionTreeTest, ExplicitHeaderAfterItsPrefixAddsNoNode) {
    SectionNode* root = Read({"[A\\@OLE2]", FileLine("a.dll", "1"), "[A]", FileLine("own.dll", "7")});
    ASSERT_EQ(root->installableChildren, 1);
    SectionNode* a = FindSection(root, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->sectionActive, 1);
    // The file line after [A] goes to the node that the first header had made as a prefix; the
    // size 1 of a.dll stays with the child @OLE2.
    EXPECT_EQ(Sizes(a), std::vector<LONG>{7});
    EXPECT_EQ(a->nextSibling, nullptr);
}

TEST_F(SectionTreeTest, SameHeaderTwiceAppendsInFileOrder) {
    SectionNode* root = Read({"[G\\@OLE2]", FileLine("a", "1"), FileLine("b", "2"), "[G\\@INI]", FileLine("c", "3"),
                              "[G\\@OLE2]", FileLine("d", "4")});
    // The second [G\@OLE2] goes on with the node of the first, so 4 stands behind 1 and 2 although
    // @INI came between.
    EXPECT_EQ(Dump(root),
              "G a0 i2 s1\n"
              "G\\@INI a1 i0 s1 3\n"
              "G\\@OLE2 a1 i0 s1 1 2 4\n");
}

TEST_F(SectionTreeTest, LinesOutsideASectionBelongToNoNode) {
    SectionNode* root = Read({FileLine("before", "1"), "[G\\@OLE2]", FileLine("a", "2"), "", FileLine("after blank", "3"),
                              "[Files]", FileLine("skipped", "4"), "[G\\@INI]", FileLine("b", "5"),
                              "[Source Media Descriptions]", FileLine("m", "6"), "[Default File Settings]",
                              FileLine("s", "7"), "   \t", FileLine("after blanks", "8")});
    // Of eight file lines two are kept. A blank line ends a section, and [Files], [Source Media
    // Descriptions] and [Default File Settings] make no node, so the lines below them are dropped
    // instead of going to the section before.
    EXPECT_EQ(Dump(root),
              "G a0 i2 s1\n"
              "G\\@INI a1 i0 s1 5\n"
              "G\\@OLE2 a1 i0 s1 2\n");
}

struct HeaderCase {
    const char* line;
    bool header;
    const char* name;
};

class HeaderNameTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderNameTest, TakesTheTextBetweenTheBrackets) {
    char name[256];
    // Filled with x, so the function has to write the terminator itself for the comparison to
    // hold.
    memset(name, 'x', sizeof name);
    EXPECT_EQ(SectionHeaderName(GetParam().line, name, sizeof name), GetParam().header) << GetParam().line;
    if (GetParam().header) {
        EXPECT_STREQ(name, GetParam().name) << GetParam().line;
    }
}

// After blanks, "[" must come first. The line end and the one character before it are then cut
// off, without a look at what that character is: "[AB" loses its B, and "[A] " loses the blank and
// keeps the bracket.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderNameTest,
                         ::testing::Values(HeaderCase{"[A\\B]\n", true, "A\\B"},
                                           HeaderCase{" \t[A]\n", true, "A"},
                                           HeaderCase{"[A]", true, "A"},    // last line without line end
                                           HeaderCase{"[AB\n", true, "A"},  // no bracket: a character goes
                                           HeaderCase{"[A] \n", true, "A]"},
                                           HeaderCase{"[\n", true, ""},  // nothing before the "[" is read
                                           HeaderCase{"[", true, ""}, HeaderCase{"[]\n", true, ""},
                                           HeaderCase{"x[A]\n", false, ""}, HeaderCase{"\n", false, ""}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return harness::CaseName(info.index, info.param.line); });

TEST_F(SectionTreeTest, HeaderThatIsOnlyABracketIsHarmless) {
    // The first "[" has a line end and the last has none; both give the empty name. The file line
    // a must not turn up in G\@OLE2.
    SectionNode* root = Read({"[", FileLine("a", "1"), "[G\\@OLE2]", FileLine("b", "2"), "["}, false);
    ASSERT_NE(root, nullptr);
    // The nameless section is a leaf of no class: never installable.
    SectionNode* nameless = root->firstChild;
    ASSERT_NE(nameless, nullptr);
    EXPECT_STREQ(nameless->name, "");
    EXPECT_EQ(nameless->sectionActive, 0);
    EXPECT_EQ(nameless->state, BST_UNCHECKED);
    EXPECT_EQ(root->installableChildren, 1);
    EXPECT_EQ(Sizes(FindSection(root, "G\\@OLE2")), std::vector<LONG>{2});
}

TEST_F(SectionTreeTest, LastHeaderWithoutLineEndLosesOnlyItsBracket) {
    SectionNode* root = Read({"[G\\@OLE2]", FileLine("a", "1"), "[G\\@INI]"}, false);
    // If the cut took two characters here, as it does for a line with its end, the name would come
    // out as G\@IN and the lookup would fail.
    ASSERT_NE(FindSection(root, "G\\@INI"), nullptr);
}

// --- file lines ----------------------------------------------------------------------

struct LineCase {
    const char* title;
    std::string line;
    // Tells whether the line gives a file entry at all; the size counts only if it does. An entry
    // of size 0 is not the same as a dropped line.
    bool yields;
    LONG size;
};

class ParseFileLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseFileLineTest, ReadsField15) {
    // No case expects -99, so a size that was not written shows up.
    LONG size = -99;
    EXPECT_EQ(ParseFileLine(GetParam().line.c_str(), &size), GetParam().yields) << GetParam().line;
    if (GetParam().yields) {
        EXPECT_EQ(size, GetParam().size) << GetParam().line;
    }
}

// Leaves the line end to the case, as some rules depend on it. The comma after field15 is the
// sixteenth.
std::string Fields(const std::string& field15, const std::string& rest = "") {
    return "1,rvw32.exe,,,,,,,,,,,,,," + field15 + "," + rest;
}

// Counting starts behind a leading key and its "=", so the commas in "key,with,commas" do not
// shift the fields. The number is read as far as its digits go (-12k gives -12) and is held at
// 2147483647. A blank between the number and the comma makes the field count as 0. Blanks at the
// end do no harm in front of a line end, but without one the line is dropped. A semicolon starts
// no comment.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseFileLineTest,
    ::testing::Values(
        LineCase{"plain", Fields("4096") + "\n", true, 4096},
        LineCase{"blanks before the number", Fields("  \t4096") + "\n", true, 4096},
        LineCase{"blank before the comma", Fields("4096 ") + "\n", true, 0},
        LineCase{"fewer than 16 commas", "1,rvw32.exe,,,,,,,,,,,,,,4096\n", true, 0},
        LineCase{"one comma", "1,a\n", true, 0},
        LineCase{"later fields ignored", Fields("12", "99,98,") + "\n", true, 12},
        LineCase{"sign and trailing text", Fields("-12k") + "\n", true, -12},
        LineCase{"plus sign", Fields("+7") + "\n", true, 7},
        LineCase{"no digits", Fields("x1") + "\n", true, 0},
        LineCase{"too big for 32 bits", Fields("99999999999") + "\n", true, 2147483647},
        LineCase{"quoted key", "\"key,with,commas\" = " + Fields("55") + "\n", true, 55},
        LineCase{"bare key", "key = " + Fields("56") + "\n", true, 56},
        LineCase{"unclosed key quote", "\"key = " + Fields("1") + "\n", false, 0},
        LineCase{"key without equals", "\"key\" " + Fields("1") + "\n", false, 0},
        LineCase{"quote in a later field", "1,\"my file\"" + std::string(14, ',') + "9,\n", false, 0},
        LineCase{"blanks before the line end", Fields("3") + "  \n", true, 3},
        LineCase{"blanks up to the very end", Fields("3") + "  ", false, 0},
        LineCase{"comment line", "; " + Fields("8") + "\n", true, 8},
        LineCase{"empty", "", true, 0}),
    [](const ::testing::TestParamInfo<LineCase>& info) {
        std::string name;
        for (const char* c = info.param.title; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(SectionTreeTest, DroppedLinesAddNoEntry) {
    SectionNode* root = Read({"[G\\@OLE2]", FileLine("a", "1"), "\"open = " + FileLine("b", "2"), FileLine("c", "3"),
                              FileLine("d", "4") + "   "},
                             false);
    // The line b has a quote that is never closed, and d ends the file in blanks without a line
    // end, so 2 and 4 are missing and no entry of size 0 stands in for them.
    EXPECT_EQ(Sizes(FindSection(root, "G\\@OLE2")), (std::vector<LONG>{1, 3}));
}

TEST_F(SectionTreeTest, LongLinesAreReadIn255CharacterPieces) {
    // A line of 300 characters: its first 255 are one file line, the rest
    // another (of size 0, it has no 16 commas).
    std::string longLine = FileLine("long", "300");
    // The filling comes after the sixteenth comma, where it no longer matters to ParseFileLine, so
    // the first piece still gives 300. The other 45 characters form the second piece.
    longLine += std::string(300 - longLine.size(), 'x');
    // A line of exactly 255 characters: what follows its cut is only the
    // line end, which does not end the section.
    std::string exact = FileLine("exact", "255");
    // Were the left-over line end taken for a blank line, the section would end here and the 7
    // that follows would be lost.
    exact += std::string(255 - exact.size(), 'y');
    // A piece that starts with "[" after a cut reads as a header.
    std::string header = FileLine("header", "5");
    // The filling must bring the text to exactly 255 characters; with one more or one less, "["
    // would not be the first character of its piece.
    header += std::string(255 - header.size(), 'z') + "[G\\@INI]";
    SectionNode* root = Read({"[G\\@OLE2]", longLine, exact, FileLine("after", "7"), header, FileLine("ini", "8")});
    EXPECT_EQ(Sizes(FindSection(root, "G\\@OLE2")), (std::vector<LONG>{300, 0, 255, 7, 5}));
    EXPECT_EQ(Sizes(FindSection(root, "G\\@INI")), std::vector<LONG>{8});
}

TEST_F(SectionTreeTest, SumOfSizesIs32BitSigned) {
    SectionNode* root = Read({"[G\\@OLE2]", FileLine("a", "3000"), FileLine("b", "-1000"), FileLine("c", "2000"),
                              "[G\\@INI]", FileLine("d", "2147483647"), FileLine("e", "1")});
    EXPECT_EQ(SumSectionFileSizes(FindSection(root, "G\\@OLE2")), 4000);
    // 2147483647 + 1 wraps around to 0x80000000, which is -2147483648 as a LONG; the sum is not
    // held at the top as a parsed number is.
    EXPECT_EQ(SumSectionFileSizes(FindSection(root, "G\\@INI")), LONG(0x80000000u));
    EXPECT_EQ(SumSectionFileSizes(nullptr), 0);
}

// --- the fast build gives what the plain insertion gives ------------------------------

TEST_F(SectionTreeTest, BuildMatchesPlainInsertionOnAMixedInf) {
    // Components that lstrcmpA orders differently from strcmp, prefixes,
    // repeats, classes, and texts that differ only in case or accents.
    const char* parts[] = {"a", "B", "b", "@OLE2", "@INI", "_x", "x-y", "xy", "Caf\xe9", "Cafe", "cafe",
                           "10", "9", "@Windows", "co-op", "coop", "Z", "\xe9t\xe9"};
    const int count = sizeof parts / sizeof parts[0];
    std::vector<std::string> headers;
    // A fixed seed gives the same INF in each run, so a failure can be repeated. The generator
    // hands out its upper 16 bits.
    unsigned seed = 12345;
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
        std::string path;
        int depth = 1 + next() % 4;
        // With 400 paths of one to four parts out of 18, repeated headers and shared prefixes
        // occur often, and a prefix may get its own header before or after the longer path.
        for (int d = 0; d < depth; ++d) path += std::string(d ? "\\" : "") + parts[next() % count];
        headers.push_back(path);
        lines.push_back("[" + path + "]");
        for (unsigned f = next() % 3; f > 0; --f) lines.push_back(FileLine("f", std::to_string(next() % 5000)));
    }
    SectionNode* built = Read(lines);

    // The reference tree: one InsertSection from the root for each header, and each file entry
    // hung on by hand.
    SectionNode* plain = NewSectionNode("root", 4);
    SectionNode* current = nullptr;
    for (size_t i = 0, h = 0; i < lines.size(); ++i) {
        if (lines[i][0] == '[') {
            // h counts the headers alone and moves on with each line that starts with "["; the
            // vector holds the same paths without brackets, in the same order.
            current = InsertSection(plain, headers[h++].c_str(), 1);
        } else {
            LONG size;
            ASSERT_TRUE(ParseFileLine(lines[i].c_str(), &size));
            auto* entry = new FileEntry{nullptr, size};
            // Walks to the link at the end of the list, so that the entries keep the file order
            // that the dump shows.
            FileEntry** end = &current->files;
            while (*end) end = &(*end)->next;
            *end = entry;
        }
    }
    // Pruning comes before selecting, because a leaf that pruning has made inactive stays
    // unchecked when the tree above it is ticked. The other way round such leaves would differ
    // from the built tree.
    PruneSectionTree(plain, IsWorkstationClass);
    SetSectionState(plain, nullptr, BST_CHECKED, true);
    EXPECT_EQ(Dump(built), Dump(plain));
    // The dump leaves out the root, so its count is compared here.
    EXPECT_EQ(built->installableChildren, plain->installableChildren);
}

// --- pruning -----------------------------------------------------------------------------

struct PruneCase {
    int networkInstall;
    const char* expected;
};

class PruneTest : public SectionTreeTest, public ::testing::WithParamInterface<PruneCase> {};

TEST_P(PruneTest, OnlyWorkstationClassesAreInstallable) {
    // Set before Read, because the tree is pruned while it is made.
    SetSettingNetworkInstall(GetParam().networkInstall);
    SectionNode* root = Read({"[Local\\@Windows]", "[Local\\@Winsys]", "[Local\\@winrav]", "[Local\\@Winsys16]",
                              "[Mixed\\@OLE2]", "[Mixed\\@Windows]", "[Mixed\\@Help]", "[Group]", "[Group\\Docs]",
                              "[@idapi]"});
    EXPECT_EQ(Dump(root), GetParam().expected);
}

// A pruned node stays in the tree as a0 i0 s0 and drops out of its parent's count. With
// NetworkInstall 1 the four classes below Local go, so Local falls from i4 to i0 and is unchecked;
// Mixed falls from i2 to i1 and stays checked through @OLE2. Group has a header of its own, but
// neither a class name nor an installable child, so it is inactive in both cases.
INSTANTIATE_TEST_SUITE_P(Cases, PruneTest,
                         ::testing::Values(PruneCase{0,
                                                     "@idapi a1 i0 s1\n"
                                                     "Group a0 i0 s0\n"
                                                     "Group\\Docs a0 i0 s0\n"
                                                     "Local a0 i4 s1\n"
                                                     "Local\\@Windows a1 i0 s1\n"
                                                     "Local\\@winrav a1 i0 s1\n"
                                                     "Local\\@Winsys a1 i0 s1\n"
                                                     "Local\\@Winsys16 a1 i0 s1\n"
                                                     "Mixed a0 i2 s1\n"
                                                     "Mixed\\@Help a0 i0 s0\n"
                                                     "Mixed\\@OLE2 a1 i0 s1\n"
                                                     "Mixed\\@Windows a1 i0 s1\n"},
                                           PruneCase{1,
                                                     "@idapi a1 i0 s1\n"
                                                     "Group a0 i0 s0\n"
                                                     "Group\\Docs a0 i0 s0\n"
                                                     "Local a0 i0 s0\n"
                                                     "Local\\@Windows a0 i0 s0\n"
                                                     "Local\\@winrav a0 i0 s0\n"
                                                     "Local\\@Winsys a0 i0 s0\n"
                                                     "Local\\@Winsys16 a0 i0 s0\n"
                                                     "Mixed a0 i1 s1\n"
                                                     "Mixed\\@Help a0 i0 s0\n"
                                                     "Mixed\\@OLE2 a1 i0 s1\n"
                                                     "Mixed\\@Windows a0 i0 s0\n"}),
    [](const ::testing::TestParamInfo<PruneCase>& info) {
        return harness::CaseName(info.index, "NetworkInstall " + std::to_string(info.param.networkInstall));
    });

TEST_F(SectionTreeTest, InfWithoutInstallableSectionLeavesTheRootUnchecked) {
    SectionNode* root = Read({"[Programs]", FileLine("rvw32.exe", "10"), "[Programs\\@Help]"});
    // Programs has a header and a file, yet its name is no class and its child @Help is not
    // installable. Nothing is left to count, so the root itself is a leaf.
    EXPECT_TRUE(IsLeafSection(root));
    EXPECT_EQ(root->sectionActive, 0);
    EXPECT_EQ(root->state, BST_UNCHECKED);
}

TEST_F(SectionTreeTest, LeafAndExpandableQueries) {
    SectionNode* root = Read({"[A\\B\\@OLE2]", "[C\\@INI]", "[D\\Docs]"});
    // A child is expandable if it has installable children itself: A has B, which holds @OLE2,
    // while the one child of C is a leaf. D is a leaf although Docs is still in the tree, as a
    // leaf is a node without installable children.
    EXPECT_TRUE(HasExpandableChild(root));
    EXPECT_TRUE(HasExpandableChild(FindSection(root, "A")));
    EXPECT_FALSE(HasExpandableChild(FindSection(root, "C")));
    EXPECT_FALSE(HasExpandableChild(nullptr));
    EXPECT_TRUE(IsLeafSection(FindSection(root, "D")));
    EXPECT_FALSE(IsLeafSection(FindSection(root, "A\\B")));
    EXPECT_TRUE(IsLeafSection(nullptr));
}

// --- lookups -----------------------------------------------------------------------------

TEST_F(SectionTreeTest, FindSectionFollowsThePathLevelByLevel) {
    SectionNode* root = Read({"[A\\B\\@OLE2]", "[A\\C\\@INI]", "[AB\\@INI]"});
    EXPECT_EQ(Path(FindSection(root, "A\\B\\@OLE2")), "A\\B\\@OLE2");
    EXPECT_EQ(Path(FindSection(root, "AB")), "AB");
    // The path is taken relative to the start node, so the rest of a path can be looked up from a
    // node found before.
    EXPECT_EQ(FindSection(FindSection(root, "A"), "C"), FindSection(root, "A\\C"));
    EXPECT_EQ(FindSection(root, "a\\b"), nullptr);  // case matters
    EXPECT_EQ(FindSection(root, "A\\X"), nullptr);
    // This path ends in an empty name, for which A has no child; the lookup does not fall back to
    // A.
    EXPECT_EQ(FindSection(root, "A\\"), nullptr);
    EXPECT_EQ(FindSection(root, "root"), nullptr);  // the start node never matches
    EXPECT_EQ(FindSection(root, ""), nullptr);
    EXPECT_EQ(FindSection(nullptr, "A"), nullptr);
    EXPECT_EQ(FindSection(root, std::string(300, 'A').c_str()), nullptr);
    EXPECT_EQ(Path(root), "");
}

// --- selection states ------------------------------------------------------------------

std::string Calls;
// The recorders add a letter and the state they were called with to Calls, so its text shows the
// order of the calls: "B1 A1 " means B before A.
void RecordA(HWND, int state) { Calls += "A" + std::to_string(state) + " "; }
void RecordB(HWND, int state) { Calls += "B" + std::to_string(state) + " "; }
void RecordOle(HWND, int state) { Calls += "@" + std::to_string(state) + " "; }

TEST_F(SectionTreeTest, EverythingInstallableStartsSelected) {
    SectionNode* root = Read({"[P\\@Windows]", "[P\\Q\\@INI]", "[P\\Docs]"});
    // P is checked although Docs is not: a child that cannot be installed has no say in its
    // parent's state.
    EXPECT_EQ(Dump(root),
              "P a0 i2 s1\n"
              "P\\@Windows a1 i0 s1\n"
              "P\\Docs a0 i0 s0\n"
              "P\\Q a0 i1 s1\n"
              "P\\Q\\@INI a1 i0 s1\n");
    EXPECT_EQ(root->state, BST_CHECKED);
}

TEST_F(SectionTreeTest, DestinationClassesFollowTheirSiblings) {
    SectionNode* root = Read({"[P\\@Windows]", "[P\\Q\\@INI]", "[P\\R\\@INI]"});
    SectionNode* p = FindSection(root, "P");
    SectionNode* windows = FindSection(p, "@Windows");
    SectionNode* q = FindSection(p, "Q");
    SectionNode* r = FindSection(p, "R");

    // p, windows and root are the states expected after the step, not states that the step sets.
    struct Step {
        SectionNode* node;
        int state;
        int p, windows, root;
    };
    // A node with "@" children is never fully checked by recomputation.
    const Step steps[] = {
        {q, BST_UNCHECKED, BST_INDETERMINATE, BST_CHECKED, BST_INDETERMINATE},
        {r, BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED},
        {r, BST_CHECKED, BST_INDETERMINATE, BST_CHECKED, BST_INDETERMINATE},
        {q, BST_CHECKED, BST_INDETERMINATE, BST_CHECKED, BST_INDETERMINATE},
    };
    // The steps build on each other. With Q off and R on, P is partly selected and @Windows stays
    // checked. With R off too, no sibling is left that needs @Windows, so it goes off and P is
    // unchecked. Ticking R brings @Windows back; ticking Q as well still leaves P indeterminate.
    for (const Step& step : steps) {
        EXPECT_EQ(SetSectionState(step.node, nullptr, step.state, true), 1);
        EXPECT_EQ(step.node->state, step.state);
        // The first child is @INI here: a state set on a node goes down to its children as well as
        // changing the nodes above.
        EXPECT_EQ(step.node->firstChild->state, step.state);
        EXPECT_EQ(p->state, step.p) << step.node->name << " " << step.state;
        EXPECT_EQ(windows->state, step.windows) << step.node->name << " " << step.state;
        EXPECT_EQ(root->state, step.root) << step.node->name << " " << step.state;
    }
    EXPECT_EQ(SetSectionState(nullptr, nullptr, BST_CHECKED, true), 0);
}

TEST_F(SectionTreeTest, TickingDeepBelowAnUntickedTreeReachesTheRoot) {
    SectionNode* root = Read({"[A\\B\\C\\@INI]", "[A\\B\\D\\@INI]", "[E\\@OLE2]"});
    SetSectionState(root, nullptr, BST_UNCHECKED, true);
    ASSERT_EQ(root->state, BST_UNCHECKED);

    // Going up, B has one of its two children checked and becomes indeterminate, and that passes
    // on to A and the root. E is not on the way from C to the root and keeps its state.
    SetSectionState(FindSection(root, "A\\B\\C"), nullptr, BST_CHECKED, true);
    EXPECT_EQ(FindSection(root, "A\\B\\C\\@INI")->state, BST_CHECKED);
    EXPECT_EQ(FindSection(root, "A\\B")->state, BST_INDETERMINATE);
    EXPECT_EQ(FindSection(root, "A")->state, BST_INDETERMINATE);
    EXPECT_EQ(root->state, BST_INDETERMINATE);
    EXPECT_EQ(FindSection(root, "E")->state, BST_UNCHECKED);

    // Unticking it again clears the way back up.
    SetSectionState(FindSection(root, "A\\B\\C"), nullptr, BST_UNCHECKED, true);
    EXPECT_EQ(FindSection(root, "A")->state, BST_UNCHECKED);
    EXPECT_EQ(root->state, BST_UNCHECKED);
}

TEST_F(SectionTreeTest, PartlySelectedChildStillUpdatesLaterClassChildren) {
    // "!" sorts in front of "@" by lstrcmpA; a partly selected "!X" must not
    // leave the class child after it behind.
    SectionNode* root = Read({"[P\\!X\\@INI]", "[P\\!X\\@OLE2]", "[P\\!X\\Y\\@INI]", "[P\\@Windows]"});
    SectionNode* p = FindSection(root, "P");
    // The test means something only if !X is handled before @Windows, so the sort order is checked
    // first.
    ASSERT_STREQ(p->firstChild->name, "!X");
    SetSectionState(p, nullptr, BST_UNCHECKED, true);
    SetSectionState(FindSection(root, "P\\!X\\Y"), nullptr, BST_CHECKED, true);
    EXPECT_EQ(FindSection(root, "P\\!X")->state, BST_INDETERMINATE);
    EXPECT_EQ(FindSection(root, "P\\@Windows")->state, BST_CHECKED);
    EXPECT_EQ(p->state, BST_INDETERMINATE);
}

TEST_F(SectionTreeTest, StateChangesRunFromTheLeavesUpWithTheRequestedState) {
    SectionNode* root = Read({"[P\\@OLE2]", "[P\\Q\\@INI]", "[P\\Docs]"});
    SectionNode* p = FindSection(root, "P");
    p->onStateChange = RecordA;
    FindSection(root, "P\\Q")->onStateChange = RecordB;
    FindSection(root, "P\\@OLE2")->onStateChange = RecordOle;
    // "Docs" is a leaf of no class: it stays unchecked, and its function
    // still hears the state that was asked for.
    FindSection(root, "P\\Docs")->onStateChange = RecordB;
    // Calls is global and keeps what was recorded before; it has to be empty for the exact
    // comparison below.
    Calls.clear();
    SetSectionState(p, nullptr, BST_CHECKED, true);
    // @OLE2 comes first, then Docs and Q, which share RecordB and cannot be told apart here, and P
    // last, after its children.
    EXPECT_EQ(Calls, "@1 B1 B1 A1 ");
    EXPECT_EQ(FindSection(root, "P\\Docs")->state, BST_UNCHECKED);
}

// --- descriptions and special keys -------------------------------------------------------

TEST_F(SectionTreeTest, DescriptionsMatchFullPathsByCase) {
    // The keys are full paths. a\c does not reach A\C, A\Missing has no node and is passed over,
    // and the empty value of C leaves a null pointer, not an empty text.
    WriteSettings(
        "[Description]\r\n"
        "A=Top level\r\n"
        "A\\B=Nested\r\n"
        "a\\c=Wrong case\r\n"
        "A\\Missing=No such section\r\n"
        "C=\r\n");
    SectionNode* root = Read({"[A\\B\\@OLE2]", "[A\\C\\@OLE2]", "[C\\@INI]"});
    EXPECT_STREQ(FindSection(root, "A")->description, "Top level");
    EXPECT_STREQ(FindSection(root, "A\\B")->description, "Nested");
    EXPECT_EQ(FindSection(root, "A\\C")->description, nullptr);
    EXPECT_EQ(FindSection(root, "C")->description, nullptr);
    EXPECT_EQ(root->description, nullptr);
}

TEST_F(SectionTreeTest, SpecialKeysTestTheirSections) {
    // Takes the tree away, as one from an earlier test may still be there.
    SetSectionTreeRoot(nullptr);
    FSetSymbolValue("BDE", "Engine\\@IDAPI");
    EXPECT_EQ(SpecialKeyState("BDE"), 0);  // before the tree exists

    // The symbol's value is a section path, and the key gives the state of the section at that
    // path.
    FSetSymbolValue("BDE", "Engine\\Core");
    SectionNode* root = Read({"[Engine\\Core\\@IDAPI]", "[Engine\\Config\\@IDAPIConfig]", "[Help\\@INI]"});
    FSetSymbolValue("ENGINE", "Engine");
    FSetSymbolValue("EMPTY", "");
    FSetSymbolValue("NOSUCH", "Nothing\\Here");
    EXPECT_EQ(SpecialKeyState("BDE"), BST_CHECKED);
    // An empty value, an unknown symbol, a path without a node and a null name all give 0, the
    // same as an unchecked section, so 0 does not tell a caller which of them it was.
    EXPECT_EQ(SpecialKeyState("EMPTY"), 0);
    EXPECT_EQ(SpecialKeyState("UNDEFINED"), 0);
    EXPECT_EQ(SpecialKeyState("NOSUCH"), 0);
    EXPECT_EQ(SpecialKeyState(nullptr), 0);

    SetSectionState(FindSection(root, "Engine\\Config"), nullptr, BST_UNCHECKED, true);
    // Core is still on while Config is off, so the key passes on the third state; a caller that
    // compares with BST_CHECKED alone would miss a partly selected Engine.
    EXPECT_EQ(SpecialKeyState("ENGINE"), BST_INDETERMINATE);
    EXPECT_EQ(SpecialKeyState("BDE"), BST_CHECKED);
    SetSectionState(FindSection(root, "Engine"), nullptr, BST_UNCHECKED, true);
    EXPECT_EQ(SpecialKeyState("ENGINE"), 0);
    EXPECT_EQ(SpecialKeyState("BDE"), 0);
}

TEST_F(SectionTreeTest, InfThatCannotBeOpenedIsReportedAndLeavesNoTree) {
    // Builds a tree first, so that the null root afterwards is due to the failed read.
    Read({"[G\\@OLE2]"});
    ASSERT_NE(SectionTreeRoot(), nullptr);
    // A value to be wiped: the failed read must leave OPTIONLIST empty.
    FSetSymbolValue("OPTIONLIST", "x");
    // In unattended mode the message box becomes a line of the trace, which the checks below can
    // read.
    answers::OpenUnattended();
    std::string missing = directory_ + "missing\\STNFILES.INF";
    EXPECT_EQ(MakeSectionList(missing.c_str()), 0);
    // Copied out before Close, so that the checks can run after the session has ended.
    std::vector<std::string> trace = answers::TraceLines();
    answers::Close();

    EXPECT_EQ(SectionTreeRoot(), nullptr);
    ASSERT_EQ(trace.size(), 1u);
    // rfind with position 0 tests whether the line starts with this text.
    EXPECT_EQ(trace[0].rfind("box|Setup Error|", 0), 0u) << trace[0];
    EXPECT_NE(trace[0].find("|INF file could not be opened!|"), std::string::npos) << trace[0];
    // Starts as "?", so that an untouched buffer is not taken for an empty value.
    char value[16] = "?";
    CbGetSymbolValue("OPTIONLIST", value, sizeof value);
    EXPECT_STREQ(value, "");
    // Callers can meet a null tree after a failed read; lookups and state changes must answer 0
    // instead of following the pointer.
    EXPECT_EQ(SpecialKeyState("BDE"), 0);
    EXPECT_EQ(SetSectionState(SectionTreeRoot(), nullptr, BST_CHECKED, true), 0);
}

TEST_F(SectionTreeTest, InfOpenedByAnotherWriterCanBeRead) {
    std::string inf = directory_ + "STNFILES.INF";
    harness::WriteTextFile(inf, "[G\\@OLE2]\r\n" + FileLine("a", "5") + "\r\n");
    // Windows refuses an open whose share mode does not allow the access that another handle
    // already has. This handle has write access, so the INF can be read only if the reader shares
    // writing.
    HANDLE writer = CreateFileA(inf.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // The return value is 0 on failure as well, so the root is checked instead.
    MakeSectionList(inf.c_str());
    // Closed before the ASSERT, which leaves the function when it fails and would keep the handle
    // open.
    CloseHandle(writer);
    ASSERT_NE(SectionTreeRoot(), nullptr);
    EXPECT_EQ(Sizes(FindSection(SectionTreeRoot(), "G\\@OLE2")), std::vector<LONG>{5});
}

}  // namespace
