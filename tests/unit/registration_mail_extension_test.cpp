// The mail client's extension entry on the real registry of the test's Wine
// prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "registration/mail_extension.h"
#include "tests/unit/registration_test_support.h"

using namespace harness;

namespace {

// Deletes the Exchange key before the test, registers one entry twice with different library paths
// and reads the value back after each call. The first call therefore has to create the whole key
// path, and the second finds a value already there.
class MailExtensionTest : public RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Exchange");
    }
};

TEST_F(MailExtensionTest, MailExtensionIsCreatedAndOverwritten) {
    const char key[] = "Software\\Microsoft\\Exchange\\Client\\Extensions";
    RegisterMailExtension("Ravelin Zozuver Extensions", "C:\\old\\rvext32.dll");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, key, "Ravelin Zozuver Extensions"),
              std::optional<std::string>("4.0;C:\\old\\rvext32.dll;;01000000000100;1100010"));
    // The entry name is the same, so the new path must replace the old one in the second field,
    // while the fields around it stay as they were.
    RegisterMailExtension("Ravelin Zozuver Extensions", "C:\\windows\\Ravelin\\rvext32.dll");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, key, "Ravelin Zozuver Extensions"),
              std::optional<std::string>("4.0;C:\\windows\\Ravelin\\rvext32.dll;;01000000000100;1100010"));
}

}  // namespace
