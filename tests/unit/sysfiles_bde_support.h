// Shared fixture of the database engine tests: a scratch setup whose
// sections include the engine, the frame and the box answerer, and the
// engine's registry trees.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/registry.h"
#include "tests/harness/registry_probe.h"
#include "tests/unit/selection_dialog_support.h"

namespace bde_test {

using namespace selection_test;
using harness::ReadRegistryString;

constexpr char kEngine[] = "SOFTWARE\\Borland\\Database Engine";
constexpr char kLanguage[] = "SOFTWARE\\Borland\\BLW32";

// The [Special Section] entries tie the short names to INF sections: BDE names Database Engine,
// which is the section that Inf() adds when asked for the engine.
inline std::string Settings() {
    return "[Setup]\r\nTitle=Engine Test Setup\r\nApplicationName=Test Designer\r\n"
           "[Special Section]\r\nBDE=Database Engine\r\nRVW=Designer\r\n";
}

// With false the engine's section is left out altogether, which gives a setup that installs only
// the designer file.
inline std::string Inf(bool withEngine) {
    std::string inf = "[Designer\\@Windows]\r\n" + FileLine("rvw32.exe", 4096);
    if (withEngine) inf += "[Database Engine\\@IDAPI]\r\n" + FileLine("idapi32.dll", 8192);
    return inf;
}

inline std::optional<std::string> EngineValue(const char* name) { return ReadRegistryString(HKEY_LOCAL_MACHINE, kEngine, name); }
inline std::optional<std::string> LanguageValue(const char* name) {
    return ReadRegistryString(HKEY_LOCAL_MACHINE, kLanguage, name);
}

// Both trees gone, then the given engine values written (null: absent).
inline void ResetEngineKeys(const char* dllPath, const char* config, const char* useCount) {
    // Whole trees are deleted, not single values, so that nothing a former test or the tested code
    // wrote there survives.
    harness::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEngine);
    harness::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kLanguage);
    // Null and an empty string differ: null leaves the value absent, "" writes it with empty text.
    if (dllPath) harness::WriteRegistryString(HKEY_LOCAL_MACHINE, kEngine, "DLLPath", dllPath);
    if (config) harness::WriteRegistryString(HKEY_LOCAL_MACHINE, kEngine, "CONFIGFILE01", config);
    if (useCount) harness::WriteRegistryString(HKEY_LOCAL_MACHINE, kEngine, "UseCount", useCount);
}

class EngineTest : public ::testing::Test {
protected:
    // Runs once for a suite, before the first SetUp.
    static void SetUpTestSuite() {
        ASSERT_TRUE(LoadRegistryLibrary());
        EnsureFrame();
    }
    void SetUp() override {
        setup_.Load(Settings(), Inf(true));
        // Installed before the test body, so that a message box raised there finds its answerer
        // and its text can be read from Texts().
        BoxAnswerer::Instance().Install();
    }
    void TearDown() override {
        BoxAnswerer::Instance().Remove();
        // Dialogs a test left open are cleared here, so they do not reach the next one.
        FKillNDialogs(100);
    }
    ScratchSetup setup_;
};

}  // namespace bde_test
