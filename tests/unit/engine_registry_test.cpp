// The registry layer on the real registry of the test's Wine prefix. Each
// test works below HKCU\Software\SetupTests\<test name> and removes it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "tests/harness/case_name.h"
#include "tests/unit/run_end_observer.h"

namespace {

// Runs the registry functions on real keys and verifies them by a second route, the helpers ending
// in Directly, which call Windows themselves so that a mistake in the layer cannot hide behind
// itself. The fixture gives each test a fresh key, loads the registry library first and releases
// it at the end. Missing keys and values are ordinary answers, while other failures end the setup.
// For those, EndCodeOf catches the end of the run, and the recorded events and message boxes show
// what was reported on the way.
bool KeyExistsDirectly(const std::string& path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Missing parents are created along with the key, so a test can name a deep path at once. It
// returns void because ASSERT needs that, and a failed ASSERT leaves just this helper, not the
// calling test.
void MakeKeyDirectly(const std::string& path) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS)
        << path;
    RegCloseKey(key);
}

// Opens the key without creating it, so the key must have been made before.
void SetStringDirectly(const std::string& path, const char* name, const std::string& value) {
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &key), ERROR_SUCCESS);
    // The stored size counts the terminator, as REG_SZ data should.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

// Failures come back as texts in angle brackets, so a failed comparison prints the reason. A value
// too long for the buffer also reads as "<missing>".
std::string ReadStringDirectly(const std::string& path, const char* name) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    char data[512] = "";
    // One byte is held back: the buffer starts zeroed, so the text ends properly even if the value
    // was stored without a terminator.
    DWORD size = sizeof data - 1;
    LONG result = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::string(data) : std::string("<missing>");
}

// The test's own cleanup, independent of the layer under test.
void DeleteTreeDirectly(const std::string& path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    std::vector<std::string> children;
    char name[512];
    // All names are collected before anything is deleted, because deleting a subkey shifts the
    // indexes of those after it.
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) children.push_back(name);
    RegCloseKey(key);
    // Children go first, since RegDeleteKeyA refuses a key that still has subkeys.
    for (const std::string& child : children) DeleteTreeDirectly(path + "\\" + child);
    RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

// Counts direct children, not deeper levels. A key that cannot be opened counts as 0, the same as
// one without children.
DWORD SubKeyCount(const std::string& path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD count = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
    RegCloseKey(key);
    return count;
}

class RegistryTest : public RunEndObserver {
protected:
    void SetUp() override {
        RunEndObserver::SetUp();
        // The test's name is part of the path, so tests do not see each other's keys.
        base_ = std::string("Software\\SetupTests\\") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted earlier run may have left, then starts from an empty key.
        DeleteTreeDirectly(base_);
        MakeKeyDirectly(base_);
        ASSERT_TRUE(LoadRegistryLibrary());
    }
    void TearDown() override {
        // Works even after a test has released the library itself, since a second release does
        // nothing.
        ReleaseRegistryLibrary();
        DeleteTreeDirectly(base_);
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\SetupTests");  // only when empty
        RunEndObserver::TearDown();
    }
    std::string Path(const std::string& below) const { return base_ + "\\" + below; }

    std::string base_;
};

TEST_F(RegistryTest, KeyExistsOnlyWhileTheLibraryIsLoaded) {
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, base_.c_str()));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Path("missing").c_str()));
    // From here the key is still in the registry, but the layer answers false because it has no
    // library to ask with.
    ReleaseRegistryLibrary();
    ReleaseRegistryLibrary();  // a second release does nothing
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, base_.c_str()));
    // The same key is found again, so releasing is not final and the library can be loaded anew.
    ASSERT_TRUE(LoadRegistryLibrary());
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, base_.c_str()));
}

TEST_F(RegistryTest, CreateRegKeyExMakesEveryLevel) {
    std::string deep = Path("one\\two\\three\\four");
    // None of the four levels exists yet; the single call has to make them all.
    CreateRegKeyEx(HKEY_CURRENT_USER, deep.c_str());
    EXPECT_TRUE(KeyExistsDirectly(Path("one")));
    EXPECT_TRUE(KeyExistsDirectly(Path("one\\two")));
    EXPECT_TRUE(KeyExistsDirectly(Path("one\\two\\three")));
    EXPECT_TRUE(KeyExistsDirectly(deep));
    // An existing key is opened, not a failure.
    CreateRegKeyEx(HKEY_CURRENT_USER, deep.c_str());
    EXPECT_TRUE(Events().empty());
}

TEST_F(RegistryTest, ValuesAreCreatedSetAndRead) {
    std::string key = Path("values");
    CreateRegKeyEx(HKEY_CURRENT_USER, key.c_str());
    const char text[] = "C:\\Server\\rvw32.exe";
    // sizeof counts the terminator of the array, so the stored text is complete.
    CreateRegKeyValueEx(HKEY_CURRENT_USER, key.c_str(), "Path", REG_SZ, text, sizeof text);
    DWORD count = 7;
    // The value does not exist yet: setting creates it as well as replacing it.
    SetRegKeyValueEx(HKEY_CURRENT_USER, key.c_str(), "UseCount", REG_DWORD, &count, sizeof count);
    EXPECT_EQ(ReadStringDirectly(key, "Path"), text);

    char read[64] = "";
    DWORD type = 0;
    // The result 0 means the value was read; its type comes back separately, so callers can tell
    // text from numbers.
    EXPECT_EQ(GetRegKeyValueEx(HKEY_CURRENT_USER, key.c_str(), "Path", &type, read, sizeof read), 0);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_STREQ(read, text);

    DWORD number = 0;
    EXPECT_EQ(GetRegKeyValueEx(HKEY_CURRENT_USER, key.c_str(), "UseCount", &type, &number, sizeof number), 0);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(number, 7u);

    // Setting again replaces the value.
    const char other[] = "D:\\";
    // The new text is shorter than the old one (4 bytes against 21), so reading back exactly "D:\"
    // shows that nothing of the old value remains.
    SetRegKeyValueEx(HKEY_CURRENT_USER, key.c_str(), "Path", REG_SZ, other, sizeof other);
    EXPECT_EQ(ReadStringDirectly(key, "Path"), other);
    EXPECT_TRUE(Events().empty());
}

TEST_F(RegistryTest, DefaultValueByEmptyName) {
    std::string key = Path("default");
    CreateRegKeyEx(HKEY_CURRENT_USER, key.c_str());
    const char text[] = "Ravelin Document";
    SetRegKeyValueEx(HKEY_CURRENT_USER, key.c_str(), "", REG_SZ, text, sizeof text);
    char read[64] = "";
    DWORD type = 0;
    EXPECT_EQ(GetRegKeyValueEx(HKEY_CURRENT_USER, key.c_str(), "", &type, read, sizeof read), 0);
    EXPECT_STREQ(read, text);
}

// One row of the reading test. The key "exists" and its value "Present" are made for each row, and
// the row then decides which key and name are asked for.
struct ReadCase {
    const char* name;
    const char* key;     // below the test's key
    const char* value;   // the value named "Present" of key "exists"
    DWORD size;          // the caller's buffer
    // 0 when the value is read, otherwise the code telling whether the key or the value is
    // missing.
    LONG expected;
};

// Joins the registry fixture with gtest's parameters, so each row also gets its own fresh key and
// loaded library.
class GetRegKeyValueExTest : public RegistryTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(GetRegKeyValueExTest, ReadsOrTellsWhatIsMissing) {
    const ReadCase& c = GetParam();
    MakeKeyDirectly(Path("exists"));
    SetStringDirectly(Path("exists"), "Present", c.value);
    char data[300];
    // The filler leaves no terminator in the buffer, so the text comparison passes only if the
    // call wrote one.
    memset(data, 'x', sizeof data);
    DWORD type = 0;
    // The row's size is passed and not the real 300 bytes, which lets a row test an exact fit.
    EXPECT_EQ(GetRegKeyValueEx(HKEY_CURRENT_USER, Path(c.key).c_str(), c.name, &type, data, c.size), c.expected);
    if (c.expected == 0) {
        EXPECT_STREQ(data, c.value);
    }
    // Something missing is a normal answer here: it must neither report an error nor show a box.
    EXPECT_TRUE(Events().empty()) << "no failure report";
    EXPECT_TRUE(Boxes().empty());
}

// "12345" takes 5 characters and a terminator, exactly the 6 bytes offered. An unknown name in an
// existing key gives kRegValueMissing; a key that cannot be opened gives kRegKeyMissing, even when
// its parent exists as with "exists\deeper".
INSTANTIATE_TEST_SUITE_P(Cases, GetRegKeyValueExTest,
                         ::testing::Values(ReadCase{"Present", "exists", "value", 64, 0},
                                           ReadCase{"Present", "exists", "12345", 6, 0},  // exactly fits
                                           ReadCase{"Absent", "exists", "value", 64, kRegValueMissing},
                                           ReadCase{"Present", "no-such-key", "value", 64, kRegKeyMissing},
                                           ReadCase{"Present", "exists\\deeper", "value", 64, kRegKeyMissing}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
        return harness::CaseName(info.index, std::string(info.param.name) + " " + info.param.key + " " + std::to_string(info.param.size));
    });

TEST_F(RegistryTest, ValueLargerThanTheBufferEndsSetupAfterTheReport) {
    MakeKeyDirectly(Path("big"));
    // 200 characters and a terminator make 201 bytes, far more than the 50 offered below.
    SetStringDirectly(Path("big"), "Long", std::string(200, 'v'));
    // The real buffer is larger than the size passed on, so a write beyond byte 50 would land in
    // the filler and be noticed.
    char data[300];
    memset(data, 0x7F, sizeof data);
    DWORD type = 0;
    EXPECT_EQ(EndCodeOf([&] { GetRegKeyValueEx(HKEY_CURRENT_USER, Path("big").c_str(), "Long", &type, data, 50); }),
              0);
    EXPECT_EQ(ReportedCodes(), std::vector<int>{1024});
    // The order matters: the error is reported first, then the exit step runs, then the shutdown.
    EXPECT_EQ(Events(), (std::vector<std::string>{"report 1024", "exitStep", "shutDown"}));
    // Starts at 50 because the first 50 bytes belong to the call, which may have written there.
    for (int i = 50; i < 300; ++i) ASSERT_EQ(data[i], 0x7F) << "written past the caller's buffer at " << i;
    // The query itself failed (more data): the engine's report, not the box.
    EXPECT_EQ(BoxesHolding("\"GetRegKeyValueEx\""), 1);
    EXPECT_EQ(BoxesHolding("Buffer Overflow"), 0);
}

TEST_F(RegistryTest, SizeAboveTheCallersAfterASuccessfulQueryShowsTheBox) {
    MakeKeyDirectly(Path("sized"));
    // 9 characters and a terminator need 10 bytes, more than the 0 the caller offers below.
    SetStringDirectly(Path("sized"), "Text", "some text");
    DWORD type = 0;
    // Without a data buffer the query succeeds and reports the size it needs.
    EXPECT_EQ(EndCodeOf([&] { GetRegKeyValueEx(HKEY_CURRENT_USER, Path("sized").c_str(), "Text", &type, nullptr, 0); }),
              0);
    EXPECT_EQ(ReportedCodes(), std::vector<int>{1024});
    std::vector<std::string> boxes = Boxes();
    // Exactly one box: the size check speaks for itself, without a second message from the failure
    // report.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(IsOverflowBox(boxes[0])) << boxes[0];
}

TEST_F(RegistryTest, WritingIntoAMissingKeyEndsSetup) {
    const char text[] = "x";
    std::string missing = Path("not-created");
    // The size 2 covers "x" and its terminator. The failure comes from the missing key, not from
    // the data.
    EXPECT_EQ(EndCodeOf([&] { SetRegKeyValueEx(HKEY_CURRENT_USER, missing.c_str(), "V", REG_SZ, text, 2); }), 0);
    EXPECT_EQ(ReportedCodes(), std::vector<int>{1024});
    // Resets the error handler and the event list so the second failure is judged on its own. The
    // boxes are kept, which is why both names can be counted at the end.
    ResetErrorHandlerForTests();
    Events().clear();
    EXPECT_EQ(EndCodeOf([&] { CreateRegKeyValueEx(HKEY_CURRENT_USER, missing.c_str(), "V", REG_SZ, text, 2); }), 0);
    EXPECT_EQ(ReportedCodes(), std::vector<int>{1024});
    // Each under its own name, the open step marked.
    EXPECT_EQ(BoxesHolding("\"SetRegKeyValueEx:open\""), 1);
    EXPECT_EQ(BoxesHolding("\"CreateRegKeyValueEx:open\""), 1);
    EXPECT_FALSE(KeyExistsDirectly(missing)) << "the value operations never create keys";
}

TEST_F(RegistryTest, FailedCreateIsReportedUnderItsNameAndEndsSetup) {
    // An arbitrary number that is not an open registry handle, so Windows rejects it.
    HKEY invalidRoot = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234));
    // Creating under a bad root is a real failure and ends the setup, unlike reading or deleting
    // under the same root in the next test.
    EXPECT_EQ(EndCodeOf([&] { CreateRegKeyEx(invalidRoot, "Software\\SetupTests\\x"); }), 0);
    EXPECT_EQ(ReportedCodes(), std::vector<int>{1024});
    EXPECT_EQ(BoxesHolding("\"CreateRegKeyEx\""), 1);
}

TEST_F(RegistryTest, UnopenableRootReadsAsMissingKeyAndDeletesNothing) {
    HKEY invalidRoot = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234));
    DWORD type = 0;
    char data[8];
    EXPECT_FALSE(RegKeyExists(invalidRoot, "Software"));
    // A root that cannot be opened gives the same answer as a missing key, so the caller handles
    // both alike.
    EXPECT_EQ(GetRegKeyValueEx(invalidRoot, "Software", "x", &type, data, sizeof data), kRegKeyMissing);
    // Returns without a report: there is nothing to delete below a root that does not open.
    DeleteAllSubKeys(invalidRoot, "Software");
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RegistryTest, DeleteAllSubKeysRemovesTheWholeTree) {
    // Three levels below the key, several siblings on each, values on some.
    std::string top = Path("tree");
    // The 100-character name, with a subkey of its own, checks that long names are enumerated
    // whole; a cut name would leave that branch behind.
    std::vector<std::string> keys = {"a", "a\\a1", "a\\a2", "a\\a2\\deep1", "a\\a2\\deep2", "a\\a2\\deep3",
                                     "b", "b\\b1", "b\\b1\\x", "c", std::string(100, 'n'),
                                     std::string(100, 'n') + "\\s"};
    for (const std::string& k : keys) MakeKeyDirectly(top + "\\" + k);
    SetStringDirectly(top, "TopValue", "1");
    SetStringDirectly(top + "\\a\\a2", "Inner", "2");
    // Lies beside the tree and not in it, to show that the deletion stays below the named key.
    MakeKeyDirectly(Path("sibling-kept\\child"));
    // The four direct children are a, b, c and the long name. Checked first, because the later
    // checks for absence would also pass on a tree that was never made.
    ASSERT_EQ(SubKeyCount(top), 4u);

    DeleteAllSubKeys(HKEY_CURRENT_USER, top.c_str());

    // The named key itself goes too, not just what is below it.
    EXPECT_FALSE(KeyExistsDirectly(top));
    for (const std::string& k : keys) EXPECT_FALSE(KeyExistsDirectly(top + "\\" + k)) << k;
    EXPECT_TRUE(KeyExistsDirectly(base_)) << "the parent stays";
    EXPECT_TRUE(KeyExistsDirectly(Path("sibling-kept\\child"))) << "a sibling tree stays";
    EXPECT_TRUE(Events().empty());
}

TEST_F(RegistryTest, DeleteAllSubKeysOfManySiblings) {
    std::string top = Path("many");
    // Many siblings expose an index that moves on while keys vanish: once key 0 is deleted, the
    // former key 1 sits at index 0 and would be skipped. Each sibling has a child, so none can be
    // removed in one step.
    for (int i = 0; i < 40; ++i) MakeKeyDirectly(top + "\\key" + std::to_string(i) + "\\inner");
    DeleteAllSubKeys(HKEY_CURRENT_USER, top.c_str());
    EXPECT_FALSE(KeyExistsDirectly(top));
    EXPECT_TRUE(Events().empty());
}

TEST_F(RegistryTest, DeleteAllSubKeysOfAKeyWithoutSubkeys) {
    std::string leaf = Path("leaf");
    MakeKeyDirectly(leaf);
    SetStringDirectly(leaf, "V", "1");
    // With no children to walk through, the key and its value must still be removed.
    DeleteAllSubKeys(HKEY_CURRENT_USER, leaf.c_str());
    EXPECT_FALSE(KeyExistsDirectly(leaf));
}

TEST_F(RegistryTest, DeleteAllSubKeysOfAMissingKeyDoesNothing) {
    MakeKeyDirectly(Path("other"));
    DeleteAllSubKeys(HKEY_CURRENT_USER, Path("no-such-key").c_str());
    // Here the parent is missing as well, which must end just as quietly.
    DeleteAllSubKeys(HKEY_CURRENT_USER, Path("no-such-key\\below").c_str());
    EXPECT_TRUE(KeyExistsDirectly(Path("other")));
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RegistryTest, DeleteAllSubKeysNeverEmptiesAWholeRoot) {
    // An empty or null path would stand for the root itself, so the call has to refuse it instead
    // of clearing the user's whole registry.
    DeleteAllSubKeys(HKEY_CURRENT_USER, "");
    DeleteAllSubKeys(HKEY_CURRENT_USER, nullptr);
    EXPECT_TRUE(KeyExistsDirectly(base_));
    // A key next to the tests' own data must survive as well.
    EXPECT_TRUE(KeyExistsDirectly("Software"));
    EXPECT_TRUE(Events().empty());
}

}  // namespace
