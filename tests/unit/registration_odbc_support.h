// Shared fixture of the ODBC tests: no ODBC keys or files yet, the driver
// list's stand-in libraries in the system and network directories, the
// sample driver list, and registry and odbcinst.ini helpers.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "tests/unit/registration_test_support.h"

namespace odbc_test {

using namespace harness;

constexpr char kDrivers[] = "SOFTWARE\\ODBC\\ODBCINST.INI";
constexpr char kDriverList[] = "SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers";
constexpr char kCore[] = "SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Core";
constexpr char kText[] = "Ravelin Text Driver";
constexpr char kSql[] = "Ravelin SQL Driver";
constexpr char kConfigRecord[] = "Software\\Ravelin\\Standins\\ConfigDSN\\rvtxts32.dll";

// The four library names must match the files that SetUp copies; a name changed in one place only
// makes the list point at a library that SetUp did not provide.
constexpr char kSampleList[] =
    "[ODBC Drivers]\r\n"
    "\"Ravelin Text Driver\"=\r\n"
    "\"Ravelin SQL Driver\"=\r\n"
    "\r\n"
    "[Ravelin Text Driver]\r\n"
    "\"Driver\"=1,rvtxt32.dll,,,,,\r\n"
    "\"Setup\"=1, rvtxts32.dll,,,,,\r\n"
    "\r\n"
    "[Ravelin SQL Driver]\r\n"
    "\"Driver\"=1,rvsql32.dll\r\n"
    "\"Setup\"=1,rvsqls32.dll,,\r\n"
    "\r\n"
    "[ODBC Data Sources]\r\n"
    "RVSS=Ravelin SQL Driver\r\n"
    "RVTEXT=Ravelin Text Driver\r\n"
    "RVDB2=*\r\n";

inline std::string DriverKey(const std::string& description) { return std::string(kDrivers) + "\\" + description; }

// Stores exactly data.size() bytes, so a caller writing a string type must put the terminating
// null into data itself.
inline void WriteRawValue(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& data) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

inline void CreateKey(HKEY root, const std::string& path) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(root, path.c_str(), &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

class OdbcTest : public RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        // Registry names ignore case, so this also covers the SOFTWARE\ODBC constants above.
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) DeleteRegistryTree(root, "Software\\ODBC");
        DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Ravelin\\Standins\\ConfigDSN");
        for (const char* name : {"odbcinst.ini", "ODBC.INI", "ODBC.B~1", "ODBCINST.B~1"}) {
            RemoveFile(WinDir() + name);
        }
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, "odbcinst.ini");  // forget cached copies
        for (const char* name : {"rvtxt32.dll", "rvtxts32.dll", "rvsql32.dll", "rvsqls32.dll"}) {
            CopyStandin(name, SysDir());
            CopyStandin(name, network_);
        }
        WriteList(kSampleList);
    }

    void WriteList(const std::string& text) {
        WriteTextFile(JoinPath(network_, "rvodbc32.inf"), text);
        // The file was written without the profile functions, so their cached copy has to be
        // dropped or a later read could return the old list.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, JoinPath(network_, "rvodbc32.inf").c_str());
    }
    std::string ListPath() const { return JoinPath(network_, "rvodbc32.inf"); }
};

}  // namespace odbc_test
