// Shared fixture of the document-type tests: the product's five types, the
// chart server's class, the driver's programs copied to the network
// directory and none of the types registered yet.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "product/settings.h"
#include "tests/unit/registration_test_support.h"

namespace document_types_test {

using namespace harness;

// Puts the registry and the file system into a known state before each document-type test. SetUp
// runs the base fixture first, then deletes what an earlier registration may have left, copies the
// programs to the network directory and last loads settings that carry an application name. Tests
// check the outcome through two readers, one for a key's default value under HKEY_CLASSES_ROOT and
// one for the Extensions section of WIN.INI.
constexpr char kChartClass[] = "CLSID\\{3F28A9C4-5D17-11D0-A3B6-00A0C91E2F58}";

struct TypeRow {
    const char* extension;
    const char* typeName;
    const char* program;
};
// Three extensions share RavelinZozuver, so SetUp asks for that key's deletion three times and
// must get along with a key already gone.
constexpr TypeRow kProductTypes[] = {{"rpt", "RavelinZozuver", "rvw32.exe"},
                                 {"rpc", "RavelinZozuver", "rvw32.exe"},
                                 {"rpl", "RavelinZozuver", "rvw32.exe"},
                                 {"qry", "RavelinQuery", "rvq32.exe"},
                                 {"dc5", "RavelinDictionaries", "rvd32.exe"}};

inline std::optional<std::string> Default(const std::string& key) { return ReadRegistryString(HKEY_CLASSES_ROOT, key, ""); }

inline std::string WinIni(const char* key) {
    char value[64];
    GetProfileStringA("Extensions", key, "<none>", value, sizeof value);
    return value;
}

class DocumentTypesTest : public RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        for (const TypeRow& row : kProductTypes) {
            DeleteRegistryTree(HKEY_CLASSES_ROOT, std::string(".") + row.extension);
            DeleteRegistryTree(HKEY_CLASSES_ROOT, row.typeName);
        }
        DeleteRegistryTree(HKEY_CLASSES_ROOT, ".3df");
        DeleteRegistryTree(HKEY_CLASSES_ROOT, "Ravelin.Chart");
        DeleteRegistryTree(HKEY_CLASSES_ROOT, kChartClass);
        RemoveFile(WinDir() + "RVChart.INI");
        for (const char* program : {"rvw32.exe", "rvq32.exe", "rvd32.exe", "rvchart.exe"}) {
            CopyStandin(program, network_);
        }
        UseApplicationName("Ravelin Zozuver");
    }

    void UseApplicationName(const std::string& name) {
        std::string directory = TempDirectory() + "doctypes_settings\\";
        WriteTextFile(directory + "rvwsetup.ini", "[Setup]\r\nApplicationName=" + name + "\r\n");
        // Null for section, key and value flushes the cached copy of this file, so that
        // ReadSettings sees the text just written.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, (directory + "rvwsetup.ini").c_str());
        ReadSettings(directory.c_str());
    }
};

}  // namespace document_types_test
