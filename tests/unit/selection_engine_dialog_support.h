// The engine-hosted selection dialogs, 750 ("Options") and 650 ("Server
// Configuration"), shown through the engine's dialog host over a small
// section tree: the settings and INF, a watch on the copy list, and the
// fixture that shows a dialog with a script of steps.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "selection/costing_internal.h"
#include "tests/unit/selection_dialog_support.h"

namespace selection_test {

inline std::string Settings() {
    return "[Setup]\r\nTitle=Options Test Setup\r\nApplicationName=Test Designer\r\n"
           "[Special Section]\r\nTARGETDIR=C:\\RAVELIN\r\n";
}

inline std::string Inf() {
    return "[Designer\\@Windows]\r\n" + FileLine("rvw32.exe", 40960) + "\r\n" + "[Drivers\\@Winsys]\r\n" +
           FileLine("drv.dll", 20480) + "\r\n";
}

// What the costing hands to the engine's copy list, and what the dialog had
// done when the copy list was rebuilt.
struct CopyListWatch {
    std::vector<std::string> added;
    int resets = 0;
    std::string eventAtReset;
    bool continueLoggedAtReset = false;
    const ScratchSetup* setup = nullptr;
};
inline CopyListWatch g_watch;

inline BOOL WatchAdd(LPCSTR section, LPCSTR, LPCSTR) {
    g_watch.added.push_back(section);
    return TRUE;
}

inline void WatchReset() {
    ++g_watch.resets;
    g_watch.added.clear();
    g_watch.eventAtReset = Symbol("DLGEVENT");
    if (g_watch.setup) g_watch.continueLoggedAtReset = g_watch.setup->LogHas("Continue button was pressed.");
}

class EngineDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }

    void SetUp() override {
        setup_.Load(Settings(), Inf());
        g_watch = CopyListWatch();
        g_watch.setup = &setup_;
        SetCopyListFunctionsForTests(WatchAdd, WatchReset);
        FSetSymbolValue("DLGEVENT", "");
    }
    void TearDown() override {
        SetCopyListFunctionsForTests(nullptr, nullptr);
        FKillNDialogs(100);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }

    // Shows the dialog through the engine and runs the steps while the
    // script waits; returns how many steps ran before the wait ended.
    size_t Show(int templateId, const char* procedure, const char* caption, std::vector<DialogScript::Step> steps) {
        DialogScript script(caption, std::move(steps), true);
        BOOL shown = FALSE;
        script.Run([&]() { shown = FDoDialogExt(HwndFrame(), "setup.exe", templateId, procedure, "", 0, ""); });
        EXPECT_TRUE(shown);
        EXPECT_FALSE(script.Forced()) << "the wait did not end by the dialog's answer";
        return script.StepsRun();
    }

    ScratchSetup setup_;
};

}  // namespace selection_test
