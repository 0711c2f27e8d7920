// The costing over a section tree read from a scratch INF: a watch on what
// it hands to the engine's copy list and the fixture that sets the symbols
// and the directories it reads. Shared by the tests of the costing and of
// the destination classes.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

#include "product/settings.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/platform.h"
#include "selection/costing_internal.h"
#include "selection/section_list.h"
#include "selection/section_tree.h"
#include "tests/harness/files.h"
#include "tests/harness/paths.h"

namespace costing_test {

inline std::string Str(LPCSTR text) { return text ? std::string(text) : std::string("<none>"); }

inline std::string FileLine(const std::string& name, LONG size) {
    std::string line = "1," + name;
    for (int field = 2; field <= 14; ++field) line += ",";
    return line + "," + std::to_string(size) + ",";
}

// What the costing hands to the engine's copy list.
inline std::vector<std::string> g_copyList;
inline BOOL RecordAdd(LPCSTR section, LPCSTR source, LPCSTR target) {
    g_copyList.push_back(std::string(section) + " | " + source + " | " + target);
    return TRUE;
}
inline void RecordReset() { g_copyList.push_back("reset"); }

inline int Drive(char letter) { return toupper(static_cast<unsigned char>(letter)) - 'A'; }

inline std::string Symbol(LPCSTR name) {
    char value[300] = "";
    CbGetSymbolValue(name, value, sizeof value);
    return value;
}

class CostingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetSystemDirectories();
        ASSERT_TRUE(LoadRegistryLibrary());
    }

    void SetUp() override {
        char unique[MAX_PATH];
        GetTempFileNameA(harness::TempDirectory().c_str(), "cst", 0, unique);
        DeleteFileA(unique);
        directory_ = std::string(unique) + "\\";
        harness::MakeDirectories(directory_);
        FSetSymbolValue("STF_SRCDIR", directory_.c_str());
        FSetSymbolValue("TARGETDIR", "Q:\\Image");
        FSetSymbolValue("BDEPROGDIR", "R:\\BDE");
        FSetSymbolValue("BDECONFDIR", "S:\\Config");
        FSetSymbolValue("DRIVETYPE", "");
        SetSettingNetworkInstall(0);
        g_copyList.clear();
        SetCopyListFunctionsForTests(RecordAdd, RecordReset);
        ForgetFontsFolderForTests();
    }
    void TearDown() override {
        SetCopyListFunctionsForTests(nullptr, nullptr);
        SetSettingNetworkInstall(0);
    }

    SectionNode* Read(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        std::string inf = directory_ + "STNFILES.INF";
        harness::WriteTextFile(inf, text);
        MakeSectionList(inf.c_str());
        return SectionTreeRoot();
    }

    static void Untick(LPCSTR path) {
        SetSectionState(FindSection(SectionTreeRoot(), path), nullptr, BST_UNCHECKED, true);
    }

    std::string Source() const { return directory_; }
    std::string directory_;
};

inline std::string SystemDir() { return std::string(SystemDirectory()) + "\\"; }

}  // namespace costing_test
