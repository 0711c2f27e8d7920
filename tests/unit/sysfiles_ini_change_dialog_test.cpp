// The INI File Change dialog (600), driven as a user would.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "resources/resource.h"
#include "sysfiles/ini_change_dialog.h"
#include "tests/unit/sysfiles_ini_support.h"

using namespace selection_test;
using namespace line_file_test;
using namespace ini_test;

namespace {

// --- dialog 600 ---------------------------------------------------------------

void SetIniChangeSymbols(const char* title) {
    // With an empty TITLE the caption is "INI File Change" without a leading blank; with "Ravelin
    // Setup" it becomes "Ravelin Setup INI File Change".
    FSetSymbolValue("TITLE", title);
    FSetSymbolValue("ORIGFILE", "C:\\WINDOWS\\WIN.INI");
    FSetSymbolValue("MESSAGE", "The report designer needs this entry.");
    FSetSymbolValue("INISECTION", "Ravelin");
    FSetSymbolValue("INIKEY", "Path");
    FSetSymbolValue("NEWSTRING", "C:\\RAVELIN");
    FSetSymbolValue("BCKFILE", "C:\\WINDOWS\\WIN.BAK");
    FSetSymbolValue("OLDSTRING", "C:\\OLD");
}

// Runs the steps against dialog 600 and returns the code it ended with. The caption must be the
// one TITLE leads to, because the script is given it to know its dialog.
INT_PTR ShowIniChange(const char* caption, std::vector<DialogScript::Step> steps) {
    DialogScript script(caption, std::move(steps));
    INT_PTR code = 0;
    script.Run([&]() { code = DoModalDialog(nullptr, IDD_INI_FILE_CHANGE, HwndFrame(), IniFileChangeDlgProc, 0); });
    // A forced end means that no button closed the dialog, and the returned code would then say
    // nothing about the step under test.
    EXPECT_FALSE(script.Forced());
    return code;
}

TEST_F(IniTest, IniChangeDialogShowsTheChangeAndAcceptsTheEditedValue) {
    SetIniChangeSymbols("");
    std::vector<std::string> shown;
    INT_PTR code = ShowIniChange("INI File Change", {[&](HWND dialog) {
        for (int item : {IDC_CHANGE_FILE, IDC_INI_MESSAGE, IDC_INI_NEW_SECTION, IDC_INI_NEW_KEY, IDC_NEW_CONTENTS,
                         IDC_CHANGE_BACKUP, IDC_INI_OLD_SECTION, IDC_INI_OLD_KEY, IDC_OLD_CONTENTS}) {
            // The texts are copied while the dialog is open, since its controls are gone once the
            // modal call returns.
            shown.push_back(ItemText(dialog, item));
        }
        SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, "D:\\RAVELIN");
        Press(dialog, IDC_CONTINUE);
    }});
    EXPECT_EQ(code, IDOK);
    // The section symbol "Ravelin" is shown as "Ravelin]" and the key "Path" as "Path=", and both
    // appear twice, once beside the new contents and once beside the old.
    EXPECT_EQ(shown, (std::vector<std::string>{"C:\\WINDOWS\\WIN.INI", "The report designer needs this entry.", "Ravelin]",
                                               "Path=", "C:\\RAVELIN", "C:\\WINDOWS\\WIN.BAK", "Ravelin]", "Path=",
                                               "C:\\OLD"}));
    // The edited text goes back through the symbol that brought the proposal, so the caller reads
    // the user's choice from NEWSTRING.
    EXPECT_EQ(Symbol("NEWSTRING"), "D:\\RAVELIN");
    EXPECT_EQ(Symbol("DLGEVENT"), "CONTINUE");
}

TEST_F(IniTest, IniChangeDialogTitleIsAPrefixOfItsCaption) {
    SetIniChangeSymbols("Ravelin Setup");
    EXPECT_EQ(ShowIniChange("Ravelin Setup INI File Change", {[](HWND dialog) { Press(dialog, IDC_EXIT); }}), IDCANCEL);
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
}

TEST_F(IniTest, IniChangeDialogOriginalBringsTheProposalBackAndNoChangeKeepsIt) {
    SetIniChangeSymbols("");
    std::string afterOriginal;
    INT_PTR code = ShowIniChange("INI File Change", {[&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, "typed");
        Press(dialog, IDC_ORIGINAL);
        afterOriginal = ItemText(dialog, IDC_NEW_CONTENTS);
        // This second edit is there to be dropped: NEWSTRING must still hold the proposal
        // afterwards, so leaving without a change must not store the field.
        SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, "typed again");
        Press(dialog, IDC_CONTINUE_NO_CHANGE);
    }});
    EXPECT_EQ(code, IDC_CONTINUE_NO_CHANGE);
    EXPECT_EQ(afterOriginal, "C:\\RAVELIN");
    EXPECT_EQ(Symbol("NEWSTRING"), "C:\\RAVELIN");
    // The event is "CANCEL" although the dialog code is IDC_CONTINUE_NO_CHANGE; "EXIT" goes with
    // IDCANCEL instead.
    EXPECT_EQ(Symbol("DLGEVENT"), "CANCEL");
}

TEST_F(IniTest, IniChangeDialogAcceptsAnEmptyValue) {
    SetIniChangeSymbols("");
    INT_PTR code = ShowIniChange("INI File Change", {[](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, "");
        // Enter has to act like the Continue button here, even with the field empty.
        PostKey(dialog, VK_RETURN, '\r');
    }, [](HWND) {}});
    EXPECT_EQ(code, IDOK);
    EXPECT_EQ(Symbol("NEWSTRING"), "");
}

}  // namespace
