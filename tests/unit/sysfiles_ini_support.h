// Shared fixture of the INI file tests: a scratch setup with the grid
// library selected, the frame, the box answerer, and the distribution INI
// file's old and new copies in the Windows directory, removed after each test;
// and a key the merged or written files must hold.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "product/state.h"
#include "tests/unit/selection_dialog_support.h"
#include "tests/unit/sysfiles_line_file_support.h"

namespace ini_test {

using namespace selection_test;
using namespace line_file_test;

inline std::string Value(const std::string& file, const char* section, const char* key) {
    char value[1024] = "";
    GetPrivateProfileStringA(section, key, "<absent>", value, sizeof value, file.c_str());
    return value;
}

// How many lines of the file name the section (any case).
inline int HeaderCount(const std::string& file, const std::string& section) {
    int count = 0;
    std::string wanted = "[" + section + "]";
    for (const std::string& line : harness::SplitLines(FileText(file))) {
        if (lstrcmpiA(line.c_str(), wanted.c_str()) == 0) ++count;
    }
    return count;
}

class IniTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }
    void SetUp() override {
        setup_.Load(Settings(), Inf());
        oldFile_ = std::string(WindowsDirectory()) + "rvwd32.old";
        newFile_ = std::string(WindowsDirectory()) + "rvwd32.ini";
        BoxAnswerer::Instance().Install();
    }
    void TearDown() override {
        BoxAnswerer::Instance().Remove();
        DeleteFileA(oldFile_.c_str());
        DeleteFileA(newFile_.c_str());
    }
    static std::string Settings() {
        return "[Setup]\r\nTitle=INI Test\r\n[Special Section]\r\nTARGETDIR=C:\\RAVELIN\r\nTruegrid=Grid\r\n";
    }
    static std::string Inf(bool grid = true) {
        std::string inf = "[Designer\\@Windows]\r\n" + FileLine("rvw32.exe", 10);
        if (grid) inf += "[Grid\\@Windows]\r\n" + FileLine("tgrid32.ocx", 10);
        return inf;
    }
    ScratchSetup setup_;
    std::string oldFile_;
    std::string newFile_;
};

struct Expectation {
    std::string section;
    std::string key;
    std::string value;  // "<absent>" for a key that must not be there
};

}  // namespace ini_test
