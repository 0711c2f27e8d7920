// The Access extensions and the database options on the real registry of
// the test's Wine prefix, and the extensions' removal, which leaves a list
// that is not ours.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "registration/access_extensions.h"
#include "tests/unit/registration_test_support.h"

using namespace harness;

namespace {

// Writes the Access extensions and the DebugMode option below HKEY_CURRENT_USER, removes the
// extensions and reads back what is left. One test follows the normal course of setting, removing
// and removing again; the parameterised one plants a list itself and checks whether the removal
// respects it. Both clear the product's tree through the same SetUp, so values left by an earlier
// run cannot decide a result.
const char kAccessKey[] = "Software\\Ravelin Software\\Access Extensions";

class AccessExtensionsTest : public RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Ravelin Software");
    }
};

TEST_F(AccessExtensionsTest, AccessExtensionsAndDebugModeAndOnlyTheFormerIsRemoved) {
    const char access[] = "Software\\Ravelin Software\\Access Extensions";
    const char options[] = "Software\\Ravelin Software\\Ravelin Zozuver\\DatabaseOptions";
    // The subkey makes the removal prove that it takes the whole tree, not just a key without
    // children.
    WriteRegistryString(HKEY_CURRENT_USER, std::string(access) + "\\Sub", "x", "y");
    SetAccessExtensions();
    // Writing "No" first and "Yes" afterwards shows that the second call replaces the value.
    SetDatabaseDebugMode(false);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, options, "DebugMode"), std::optional<std::string>("No"));
    SetDatabaseDebugMode(true);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, access, "Extensions"), std::optional<std::string>("mdb"));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, options, "DebugMode"), std::optional<std::string>("Yes"));

    RemoveAccessExtensions();
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, access));
    // The options lie in a sibling key, "Ravelin Zozuver", so removing the extensions must not
    // reach them.
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, options, "DebugMode"), std::optional<std::string>("Yes"));
    RemoveAccessExtensions();  // gone already: nothing happens
    EXPECT_TRUE(Events().empty());
}

// The key and its value have separate expectations, because a key can stay while its Extensions
// value goes.
struct AccessCase {
    const char* name;
    const char* extensions;
    bool otherValue;
    bool keyStays;
    bool valueStays;
};

class AccessRemoval : public AccessExtensionsTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AccessRemoval, GoesOnlyWhileItListsOurExtensions) {
    const AccessCase& row = GetParam();
    WriteRegistryString(HKEY_CURRENT_USER, kAccessKey, "Extensions", row.extensions);
    if (row.otherValue) WriteRegistryString(HKEY_CURRENT_USER, kAccessKey, "Other", "x");
    RemoveAccessExtensions();
    EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER, kAccessKey), row.keyStays);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kAccessKey, "Extensions").has_value(), row.valueStays);
    if (row.otherValue) {
        EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kAccessKey, "Other"), std::optional<std::string>("x"));
    }
    // The key is still there in the rows where it is meant to stay, so it is cleaned up here.
    DeleteRegistryTree(HKEY_CURRENT_USER, kAccessKey);
}

// The list must match as a whole: "mdb" alone is ours and the key goes, while "mdb;xls" contains
// "mdb" but leaves the key, the list and the other value in place.
INSTANTIATE_TEST_SUITE_P(Cases, AccessRemoval,
                         ::testing::Values(AccessCase{"Ours", "mdb", false, false, false},
                                           AccessCase{"AnotherList", "mdb;xls", true, true, true}),
                         [](const ::testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

}  // namespace
