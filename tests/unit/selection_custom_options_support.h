// The custom options dialog (300) run for real over a small section tree:
// its settings and INF, the helpers that read and click its list, and the
// fixture that runs it as the driver does. Shared by the tests of the dialog
// and of the warnings it shows.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "resources/resource.h"
#include "selection/custom_options.h"
#include "selection/section_tree.h"
#include "tests/unit/selection_dialog_support.h"

namespace selection_test {

// Builds the settings and section tree the dialog works on, then offers helpers that read it or
// act on it by entry name. The fixture loads both before each test, and Run opens the dialog,
// carries out the steps inside it and returns the dialog's result. The helpers work on the level
// the list shows at that moment, so a step must open a section before it can name the children.
// The tree outlives the dialog, which lets a test look at it through Node afterwards.
inline constexpr char kCaption[] = "Custom Installation Options";
inline constexpr char kTitle[] = "Dialog Test Setup";
inline constexpr char kEssential[] =
    "This component is an essential part of the application. If it is not installed, the application will not "
    "run properly.";
inline constexpr char kBtrieve[] =
    "Ravelin Zozuver requires Btrieve connectivity in order to use older version of Ravelin Dictionaries (dct). "
    "If it is not installed, Ravelin Zozuver will not be able to read the old Ravelin Dictionaries.";
inline constexpr char kDesignerDescription[] = "The report designer and its help.";

inline std::string Settings() {
    // The paths under Special Section and the name under Description must match sections in Inf.
    // Only Designer gets a description, so the other entries show what the dialog does without
    // one.
    return std::string("[Setup]\r\nTitle=") + kTitle +
           "\r\nApplicationName=Test Designer\r\n"
           "[Special Section]\r\nRVW=Designer\r\nPrograms=Extras\\Programs\r\nBtrieve=Database\\Btrieve\r\n"
           "TARGETDIR=C:\\RAVELIN\r\n"
           "[Description]\r\nDesigner=" +
           kDesignerDescription + "\r\n";
}

// Everything lands on drive C: 88 K in all.
inline std::string Inf() {
    // In bytes the sections down to Fonts add up to 90112, which is 88 * 1024. The 100 bytes of
    // Readme are not part of that sum, so a change to any other size changes the figures the tests
    // expect.
    return "[Source Media Descriptions]\r\n1,Disk 1,,\r\n\r\n"
           "[Database\\Btrieve\\@Winsys]\r\n" + FileLine("btrv.dll", 10240) + "\r\n"
           "[Database\\ODBC\\@Winsys]\r\n" + FileLine("odbc.dll", 20480) + "\r\n"
           "[Designer\\@Windows]\r\n" + FileLine("rvw32.exe", 40960) + "\r\n"
           "[Designer\\Help\\@Windows]\r\n" + FileLine("rvw.hlp", 8192) + "\r\n"
           "[Designer\\Help\\Tutorial\\@Windows]\r\n" + FileLine("tutor.hlp", 4096) + "\r\n"
           "[Extras\\Programs\\@WinRav]\r\n" + FileLine("tool.exe", 2048) + "\r\n"
           "[Extras\\Samples\\@Windows]\r\n" + FileLine("sample.rvw", 1024) + "\r\n"
           "[Fonts\\@Font]\r\n" + FileLine("bars.ttf", 3072) + "\r\n"
           "[Readme\\@NeverCopy]\r\n" + FileLine("readme.txt", 100) + "\r\n";
}

inline HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_OPTION_LIST); }

inline std::vector<std::string> Entries(HWND dialog) {
    std::vector<std::string> names;
    int count = static_cast<int>(SendMessageA(List(dialog), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT is given no buffer size, so this must stay longer than the longest entry a
        // test lists, which is 120 characters.
        char name[300] = "";
        SendMessageA(List(dialog), LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
        names.push_back(name);
    }
    return names;
}

inline int EntryIndex(HWND dialog, const std::string& name) {
    // Starting from -1 searches the whole list, and only a full match counts, though case is
    // ignored.
    return static_cast<int>(SendMessageA(List(dialog), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(name.c_str())));
}

inline HWND Box(HWND dialog, const std::string& name) {
    // The boxes are children of the list, numbered by entry index: index 3 has the first id plus
    // 3. The name must be on the level shown, because LB_ERR would be added as -1.
    return GetDlgItem(List(dialog), IDC_OPTION_CHECK_FIRST + EntryIndex(dialog, name));
}

inline int BoxState(HWND dialog, const std::string& name) {
    return static_cast<int>(SendMessageA(Box(dialog, name), BM_GETCHECK, 0, 0));
}

// A click on the entry's check box, as the mouse gives it.
inline void ClickBox(HWND dialog, const std::string& name) { SendMessageA(Box(dialog, name), BM_CLICK, 0, 0); }

// The user selects the entry in the list.
inline void SelectEntry(HWND dialog, const std::string& name) {
    // LB_SETCURSEL sends no notification to the parent, so the next message delivers the one a
    // user's selection would cause.
    SendMessageA(List(dialog), LB_SETCURSEL, EntryIndex(dialog, name), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_OPTION_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(List(dialog)));
}

inline void DoubleClickEntry(HWND dialog, const std::string& name) {
    SelectEntry(dialog, name);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_OPTION_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(List(dialog)));
}

inline void Open(HWND dialog, const std::string& name) {
    SelectEntry(dialog, name);
    Press(dialog, IDC_CHANGE_OPTION);
}

inline bool Visible(HWND dialog, int item) {
    // The style bit tells whether the control itself is hidden, whatever the state of its parent
    // windows; IsWindowVisible would depend on those too.
    return (GetWindowLongA(GetDlgItem(dialog, item), GWL_STYLE) & WS_VISIBLE) != 0;
}
inline bool Enabled(HWND dialog, int item) { return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE; }

inline SectionNode* Node(const char* path) { return FindSection(SectionTreeRoot(), path); }

class CustomOptionsDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }

    void SetUp() override {
        setup_.Load(Settings(), Inf());
        // A directory that Continue accepts, so that only tests which set another one meet its
        // error.
        SetNetworkDirectory("C:\\RAVELIN");
        BoxAnswerer::Instance().Install();
    }
    void TearDown() override { BoxAnswerer::Instance().Remove(); }

    // Runs the dialog as the driver does, with the steps inside it.
    int Run(std::vector<DialogScript::Step> steps) {
        DialogScript script(kCaption, std::move(steps));
        int result = 0;
        // The call returns only when the dialog has ended, so steps may safely capture a test's
        // locals by reference.
        script.Run([&result]() { result = RunCustomOptionsDialog(); });
        EXPECT_FALSE(script.Forced()) << "the dialog did not end by its own buttons";
        return result;
    }

    std::vector<std::string> Boxes() const { return BoxAnswerer::Instance().Texts(); }

    ScratchSetup setup_;
};

}  // namespace selection_test
