// The program's resources: message texts, dialog templates, the billboard
// bitmap, the icon and the version, as the running program loads them.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/unattended/answers.h"
#include "resources/resource.h"
#include "tests/harness/case_name.h"

namespace {

// The module is the running executable, so the resources under test must be linked into the test
// program.
HINSTANCE Self() { return GetModuleHandleA(nullptr); }

// LoadStringA returns 0 for a number without a text, so a missing text and an empty one both come
// back as "". The buffer is far larger than the 256 characters of the program's own, which lets an
// overlong text show its excess instead of being cut to fit.
std::string LoadText(UINT id) {
    char buffer[1024];
    int length = LoadStringA(Self(), id, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? length : 0);
}

// wsprintfA writes at most 1024 characters with the terminator, which is the size of the buffer. A
// text with one placeholder ignores the second argument, hence its default.
std::string Format(UINT id, const char* a1, const char* a2 = "") {
    char out[1024];
    wsprintfA(out, LoadText(id).c_str(), a1, a2);
    return out;
}

// ---------------------------------------------------------------------------
// Message texts
// ---------------------------------------------------------------------------

struct MessageCase {
    UINT id;
    const char* text;
};

// GoogleTest finds this function by the argument's type and uses it to name the parameter in its
// output, instead of dumping the bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << "message " << c.id; }

class MessageText : public ::testing::TestWithParam<MessageCase> {};

// The comparison is exact, so leading blanks and double blanks count. The placeholders are
// compared unformatted: "%1s" must still read "%1s".
TEST_P(MessageText, LoadsExactly) {
    EXPECT_EQ(LoadText(GetParam().id), GetParam().text) << "message " << GetParam().id;
}

// Texts whose blanks, placeholders, quotes, backslashes or line breaks matter.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, MessageText,
    ::testing::Values(
        MessageCase{MSG_CONTINUE_PRESSED, "Continue button was pressed."},
        MessageCase{MSG_ANSWER_YES, "  Answer is YES."},
        MessageCase{MSG_SETUP_ERROR_CAPTION, "Setup Error"},
        MessageCase{MSG_ERROR_LOG_FORMAT, "Error:  %s"},
        MessageCase{MSG_DIRECTORY_NOT_VALID,
                    "%1s is not a valid directory name!  Please enter a valid directory name, "
                    "such as C:\\IDAPI."},
        MessageCase{MSG_INF_SECTION, "  Section #%1s:  %2s"},
        MessageCase{MSG_ERROR_HANDLER_INVOKED, "ErrorHandler invoked.  ERR = %1s.  ERROR$ = %2s"},
        MessageCase{MSG_ADD_TO_EXISTING_GROUP,
                    "Would you like to add %1s items to your existing %2s group?\nOtherwise, the "
                    "icons will be put in the default \"Applications\" group."},
        MessageCase{MSG_NOT_COMPLETE_ERROR, "%1s.  Setup is not complete!"},
        MessageCase{MSG_DEVELOPER_HELP_ITEM, "Ravelin Zozuver Developer's Help"},
        MessageCase{MSG_SECTION_SELECTED, "     %1s selected."},
        MessageCase{MSG_VERSIONS, "Versions: STNSETUP.MST %1s.  STNSETUP.DLL %2s."},
        MessageCase{MSG_NETWORK_DIRECTORY, "Network directory is:    %1s"},
        MessageCase{MSG_UNINSTALLER_TITLE, "Ravelin Zozuver Uninstaller"},
        MessageCase{MSG_REGISTERED, "%1s registered successfully."}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return harness::CaseName(info.index, info.param.text); });

TEST(MessageCatalogue, NumbersWithoutTextLoadNothing) {
    // LoadStringA gives 0 both when the table lacks the number's whole block of sixteen and when
    // the block holds an empty entry, so either form of absence passes.
    for (UINT id : {6u, 43u, 288u, 289u}) {
        char buffer[64] = "unchanged";
        EXPECT_EQ(LoadStringA(Self(), id, buffer, sizeof buffer), 0) << "message " << id;
    }
}

TEST(MessageCatalogue, EveryTextFitsTheLoadersLimit) {
    // The program loads texts into buffers of 256 characters.
    for (UINT id = 0; id <= 0xFFFF; ++id) {
        // A number without a text yields an empty string and passes, so the loop can run through
        // the whole 16-bit range without a list of the numbers in use. The limit is 255 because
        // the 256th character is the terminator.
        std::string text = LoadText(id);
        EXPECT_LE(text.size(), 255u) << "message " << id;
    }
}

TEST(MessageCatalogue, PlaceholdersPadToTheirWidth) {
    // The digit in "%1s" and "%2s" is a minimum width, not the position of an argument. The empty
    // second argument is padded to two blanks, which with the blank in the text itself makes three
    // before the full stop.
    EXPECT_EQ(Format(MSG_VERSIONS, "4.5.0.01", ""),
              "Versions: STNSETUP.MST 4.5.0.01.  STNSETUP.DLL   .");
    EXPECT_EQ(Format(MSG_FOUND_LINE, "c:\\autoexec.bat", "7"),
              "Found in c:\\autoexec.bat file.  Line # 7:");
    // The first argument is itself a message text. The temporary string lives until the end of the
    // full expression, so its c_str() is valid during the call.
    EXPECT_EQ(Format(MSG_NOT_COMPLETE_ERROR, LoadText(MSG_SYSTEM_ERROR).c_str()),
              "Setup system error.  Setup is not complete!");
}

// ---------------------------------------------------------------------------
// Dialog templates
// ---------------------------------------------------------------------------

enum Kind { DefButton, Button, Static, RightStatic, HiddenStatic, Edit, ReadOnlyEdit, OptionList, Icon };

// Position and size in dialog units, as a template states them, not in pixels; Mapped turns them
// into pixels for the font of the dialog.
struct Place {
    int x, y, cx, cy;
};
// Marks a control whose position is not checked. HasTheControlsOfItsTable looks at x alone, so a
// negative x is enough to skip the whole rectangle.
constexpr Place kAnywhere{-1, -1, -1, -1};

struct ControlSpec {
    int id;
    // Decides which window class and style bits the control must have, and whether it must be
    // visible.
    Kind kind;
    // The exact window text, with the "&" of a mnemonic. It is not compared for an Icon.
    const char* text;
    Place place;
};

enum Frame { EngineChild, ModalPopup, BillboardChild };

struct ExpectedDialog {
    int id;
    // Becomes the end of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    Frame frame;
    const char* caption;
    const char* font;
    // The client area in dialog units, without caption and border. A width of -1 leaves the size
    // unchecked.
    int cx, cy;
    std::vector<ControlSpec> controls;
    std::vector<std::string> fixedTexts;  // statics without an id, repeats included
    // The number of SS_GRAYFRAME statics without an id; 0 demands that there are none, while -1
    // leaves the number unchecked.
    int greyFrames;
};

// The table is built on the first call, so it is ready whenever the test registration asks for it,
// whatever the order in which static objects are initialised. A new dialog needs only a new row to
// go through the three DialogTemplate tests.
const std::vector<ExpectedDialog>& Dialogs() {
    static const std::vector<ExpectedDialog> dialogs = {
        {IDD_CUSTOM_OPTIONS, "CustomOptions", ModalPopup, "Custom Installation Options", "Helv", 301, 211,
         {{IDC_OPTION_LIST, OptionList, "", {7, 25, 153, 81}},
          {IDC_CONTINUE, DefButton, "&Continue", {61, 186, 50, 15}},
          {IDC_OPTION_BACK, Button, "&Back", {128, 186, 50, 15}},
          {IDC_EXIT, Button, "E&xit", {193, 186, 50, 15}},
          {IDC_CHANGE_OPTION, Button, "Change Option...", {170, 69, 117, 15}},
          {IDC_SELECT_ALL, Button, "Select All", {170, 88, 117, 15}},
          {IDC_OPTION_DESCRIPTION, Static, "", {169, 21, 120, 42}},
          {IDC_TARGET_DRIVE, Static, "C", {66, 121, 85, 8}},
          {IDC_TARGET_REQUIRED, RightStatic, "", {66, 132, 85, 8}},
          {IDC_TARGET_AVAILABLE, RightStatic, "", {66, 141, 85, 8}},
          {IDC_TARGET_REMAINING, RightStatic, "", {66, 150, 85, 8}},
          {IDC_SYSTEM_DRIVE, Static, "C", {165, 121, 85, 8}},
          {IDC_SYSTEM_REQUIRED, RightStatic, "", {165, 132, 85, 8}},
          {IDC_SYSTEM_AVAILABLE, RightStatic, "", {165, 141, 85, 8}},
          {IDC_SYSTEM_REMAINING, RightStatic, "", {165, 150, 85, 8}},
          {IDC_DRIVE_TYPE, RightStatic, "", {66, 159, 92, 8}}},
         {"Choose which items to install:", "Required:", "Available:", "Remaining:", "Destination:", "K",
          "K", "K", "K", "K", "K"},
         2},
        {IDD_BDE_LOCATION, "BdeLocation", EngineChild, "Borland Database Engine Location", "Helv", -1, -1,
         {{IDC_BDE_PROGRAM_DIR, Edit, "", kAnywhere},
          {IDC_BDE_CONFIG_DIR, Edit, "", kAnywhere},
          {IDC_CONTINUE, DefButton, "&Continue", kAnywhere},
          {IDC_EXIT, Button, "E&xit", kAnywhere}},
         {"Setup installs the Borland Database Engine with your PC Databases.",
          "The Borland Database Engine (BDE) is a shared software component that provides a common "
          "database layer for Borland applications.",
          "Please specify locations for the Borland Database Engine files below.", "&Program files:",
          "C&onfiguration file:"},
         -1},
        {IDD_FILE_CHANGE, "FileChange", ModalPopup, "File Change", "Helv", -1, -1,
         {{IDC_CHANGE_FILE, Static, "", kAnywhere},
          {IDC_CHANGE_BACKUP, Static, "", kAnywhere},
          {IDC_OLD_CONTENTS, ReadOnlyEdit, "", kAnywhere},
          {IDC_NEW_CONTENTS, Edit, "", kAnywhere},
          {IDC_UNDO, Button, "&Undo", kAnywhere},
          {IDC_ORIGINAL, Button, "&Original", kAnywhere},
          {IDC_CONTINUE, DefButton, "&Continue (with change)", kAnywhere},
          {IDC_CONTINUE_NO_CHANGE, Button, "Continue (&no change)", kAnywhere},
          {IDC_EXIT, Button, "E&xit", kAnywhere}},
         {"File to be changed:", "Backup of original:", "Old contents:", "New contents:"},
         -1},
        {IDD_INI_FILE_CHANGE, "IniFileChange", ModalPopup, "INI File Change", "Helv", -1, -1,
         {{IDC_CHANGE_FILE, Static, "", kAnywhere},
          {IDC_INI_MESSAGE, Static, "", kAnywhere},
          {IDC_INI_NEW_SECTION, Static, "", kAnywhere},
          {IDC_INI_NEW_KEY, RightStatic, "", kAnywhere},
          {IDC_NEW_CONTENTS, Edit, "", kAnywhere},
          {IDC_CHANGE_BACKUP, Static, "", kAnywhere},
          {IDC_INI_OLD_SECTION, Static, "", kAnywhere},
          {IDC_INI_OLD_KEY, RightStatic, "", kAnywhere},
          {IDC_OLD_CONTENTS, ReadOnlyEdit, "", kAnywhere},
          {IDC_UNDO, Button, "&Undo", kAnywhere},
          {IDC_ORIGINAL, Button, "&Original", kAnywhere},
          {IDC_CONTINUE, DefButton, "&Continue (with change)", kAnywhere},
          {IDC_CONTINUE_NO_CHANGE, Button, "Continue (&no change)", kAnywhere},
          {IDC_EXIT, Button, "E&xit", kAnywhere}},
         {"In order to configure your computer, we recommend that the following change be made to the "
          "listed file.  The old value is listed for reference.  You may edit the proposed new value if "
          "necessary.",
          "Proposed new value for:", "Old value contained in backup file:", "[", "["},
         -1},
        {IDD_SERVER_CONFIG, "ServerConfig", EngineChild, "Server Configuration", "Helv", 220, 174,
         {{IDC_UPGRADE, DefButton, "&Upgrade", {16, 148, 50, 14}},
          {IDC_NO_UPGRADE, Button, "&No Upgrade", {85, 148, 50, 14}},
          {IDC_SERVER_EXIT, Button, "E&xit", {154, 148, 50, 14}},
          {IDC_SERVER_TEXT_USE, Static,
           "If you currently use our Ravelin Server product and you would like to use it with your new "
           "RVW 4.0 reports, then Setup will need to upgrade your Server configuration.",
           {21, 19, 177, 32}},
          {IDC_SERVER_TEXT_UPGRADE, Static,
           "Press 'Upgrade' to do this upgrade now.  This could take a minute while Setup searches for "
           "the Server configuration files.",
           {21, 59, 177, 24}},
          {IDC_SERVER_TEXT_NO_UPGRADE, Static,
           "Press 'No Upgrade' if you don't use Ravelin Server with this computer.", {21, 91, 177, 16}},
          {IDC_SERVER_SEARCHING, HiddenStatic, "Searching:", {21, 123, 35, 8}},
          {IDC_SERVER_SEARCH_PATH, Static, "", {59, 123, 141, 8}}},
         {},
         2},
        {IDD_PLEASE_WAIT, "PleaseWait", ModalPopup, "Please Wait", "Helv", -1, -1,
         {{IDC_WAIT_MESSAGE, Static, "", kAnywhere}},
         {},
         -1},
        {IDD_OPTIONS, "Options", EngineChild, "Options", "Helv", 209, 133,
         {{IDC_CONTINUE, DefButton, "&Continue", {41, 109, 50, 15}},
          {IDC_EXIT, Button, "E&xit", {117, 109, 50, 15}},
          {IDC_APPLICATION_NAME, Static, "Ravelin Zozuver.", {17, 27, 121, 9}},
          {IDC_SYSTEM_REQUIRED, RightStatic, "", {122, 69, 60, 8}},
          {IDC_SYSTEM_AVAILABLE, RightStatic, "", {122, 78, 60, 8}},
          {IDC_SYSTEM_REMAINING, RightStatic, "", {122, 87, 60, 8}}},
         {"Work Station Setup will configure your computer for", "Press &Continue to begin.", "Disk space:",
          "Required:", "Available:", "Remaining:", "K", "K", "K"},
         2},
        {IDD_BILLBOARD, "Billboard", BillboardChild, "", "MS Sans Serif", 480, 278,
         {{IDC_BILLBOARD_BITMAP, HiddenStatic, "801", kAnywhere}},
         {},
         0},
        {IDD_DELETE_SHARED_FILE, "DeleteSharedFile", ModalPopup, "Ravelin Zozuver Uninstaller", "MS Sans Serif",
         300, 73,
         {{IDC_SHARED_FILE_ICON, Icon, "", kAnywhere},
          {IDC_SHARED_FILE_QUESTION, Static, "", kAnywhere},
          {IDC_DELETE_YES, DefButton, "&Yes", kAnywhere},
          {IDC_DELETE_YES_TO_ALL, Button, "Yes to &All", kAnywhere},
          {IDC_DELETE_NO, Button, "&No", kAnywhere},
          {IDC_DELETE_NO_TO_ALL, Button, "N&o to All", kAnywhere},
          {IDC_DELETE_CANCEL, Button, "Cancel", kAnywhere}},
         {"Other applications may use this file and will not work if it is missing."},
         0},
    };
    return dialogs;
}

void PrintTo(const ExpectedDialog& dialogCase, std::ostream* os) { *os << "dialog " << dialogCase.id; }

// Remembers the commands that reach a dialog; answers nothing else.
std::vector<int>* g_commands = nullptr;

// TRUE for WM_INITDIALOG lets the dialog manager give the focus to the first tab stop. For
// WM_COMMAND only the low word, the id of the control, is kept; the notification code in the high
// word is dropped, so any notification of a control counts as its command. Commands that arrive
// while g_commands is null are ignored.
INT_PTR CALLBACK RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && g_commands) g_commands->push_back(LOWORD(wParam));
    return FALSE;
}

// A dialog made from its template, with a plain owner window for the engine
// dialogs, which are children.
class OpenDialog {
  public:
    explicit OpenDialog(int id) {
        // A template with WS_CHILD can't be created without a parent, so each dialog gets this
        // window; for a popup template it is the owner instead.
        owner_ = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                                 Self(), nullptr);
        // The dialog is made modeless even where the program may run it modally, so the
        // constructor returns and the test can inspect the windows. If the template is missing or
        // can't be created the handle is null, which the tests check before they go on.
        dialog_ = CreateDialogParamA(Self(), MAKEINTRESOURCEA(id), owner_, RecordingProc, 0);
    }
    // The dialog goes first. Destroying the owner would take the dialog with it and leave dialog_
    // naming a window that no longer exists.
    ~OpenDialog() {
        if (dialog_) DestroyWindow(dialog_);
        if (owner_) DestroyWindow(owner_);
    }
    HWND get() const { return dialog_; }

  private:
    HWND owner_ = nullptr;
    HWND dialog_ = nullptr;
};

// A window without text, or a failed call, gives "", since the buffer starts out empty.
std::string WindowText(HWND window) {
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Windows reports its control classes in mixed case, such as "Button" or "ListBox", so the name is
// lowered and the tests can compare with one spelling. The cast to unsigned char is there because
// tolower is undefined for negative values.
std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> children;
    // Only direct children are visited, from the top of the Z order down. The dialog manager
    // creates controls in the order of the template, so this is also the template's order and thus
    // the tab order.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

LONG StyleOf(HWND window) { return GetWindowLongA(window, GWL_STYLE); }

bool IsPushButton(HWND window) {
    // The low style bits mean something different in each window class: BS_PUSHBUTTON and SS_LEFT
    // are both 0, so by type alone a left-aligned static would pass for a push button. That is why
    // the class is checked too.
    LONG type = StyleOf(window) & BS_TYPEMASK;
    return ClassOf(window) == "button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// The window's rectangle in the dialog's client area, and the one that a
// place in dialog units maps to.
RECT PlaceOf(HWND dialog, HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    // A null source window means screen coordinates, which is what GetWindowRect returns. The RECT
    // is passed as two points, so both corners are moved.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
RECT Mapped(HWND dialog, int x, int y, int cx, int cy) {
    // The dialog manager maps the origin and the size each on its own.
    RECT rect{x, y, cx, cy};
    MapDialogRect(dialog, &rect);
    // With a base of 6 pixels to 4 horizontal units, x 21 becomes 31.5, rounded to 32, and width
    // 35 becomes 52.5, rounded to 53, so the right edge is 85. Mapping the right edge 56 directly
    // would give 84 and miss by one pixel.
    return RECT{rect.left, rect.top, rect.left + rect.right, rect.top + rect.bottom};
}
::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
    // Returning an AssertionResult lets EXPECT_TRUE print both rectangles on a failure instead of
    // a bare "false".
    if (EqualRect(&actual, &expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << actual.left << "," << actual.top << "-" << actual.right << ","
                                         << actual.bottom << " instead of " << expected.left << "," << expected.top
                                         << "-" << expected.right << "," << expected.bottom;
}

class DialogTemplate : public ::testing::TestWithParam<ExpectedDialog> {};

TEST_P(DialogTemplate, HasItsFrameCaptionFontAndSize) {
    const ExpectedDialog& dialogCase = GetParam();
    OpenDialog dialog(dialogCase.id);
    ASSERT_TRUE(dialog.get()) << "dialog " << dialogCase.id << " does not load, error " << GetLastError();

    LONG style = StyleOf(dialog.get());
    switch (dialogCase.frame) {
    case EngineChild:
    case ModalPopup: {
        // The two frames differ in one point: an engine dialog is a child and no popup, a modal
        // one the reverse. Both bits are checked, so a template with both or neither fails.
        bool child = dialogCase.frame == EngineChild;
        EXPECT_EQ((style & WS_CHILD) != 0, child);
        EXPECT_EQ((style & WS_POPUP) != 0, !child);
        // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. The whole mask is compared
        // because a window with only a border would also give a value other than zero.
        EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
        EXPECT_TRUE(style & DS_MODALFRAME);
        // The wait dialog ends itself; it offers no Close.
        EXPECT_EQ((style & WS_SYSMENU) != 0, dialogCase.id != IDD_PLEASE_WAIT);
        break;
    }
    case BillboardChild:
        EXPECT_TRUE(style & WS_CHILD);
        EXPECT_TRUE(style & WS_VISIBLE);
        // For the same reason this compares with the full mask: a border alone is allowed, a
        // caption is not.
        EXPECT_NE(style & WS_CAPTION, WS_CAPTION);
        break;
    }
    EXPECT_EQ(WindowText(dialog.get()), dialogCase.caption);

    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog.get(), WM_GETFONT, 0, 0));
    // WM_GETFONT gives null when the dialog uses the system font, that is, when its template names
    // no font.
    ASSERT_TRUE(font);
    LOGFONTA logFont{};
    ASSERT_TRUE(GetObjectA(font, sizeof logFont, &logFont));
    // The LOGFONT holds the face name that was asked for, not the face the system chose in its
    // place, so "Helv" can be compared even where another font is drawn for it.
    EXPECT_STREQ(logFont.lfFaceName, dialogCase.font);
    HDC screen = GetDC(nullptr);
    // A negative height means the height of the characters without internal leading. At 96 dots
    // per inch, 8 points are 8 * 96 / 72 = 10.67, so the expected value is -11.
    EXPECT_EQ(logFont.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72)) << "not 8 points";
    ReleaseDC(nullptr, screen);

    // The size in a template is that of the client area, so it is compared with GetClientRect,
    // which starts at 0,0 like the mapped rectangle.
    if (dialogCase.cx > 0) {
        RECT client;
        GetClientRect(dialog.get(), &client);
        EXPECT_TRUE(SameRect(client, Mapped(dialog.get(), 0, 0, dialogCase.cx, dialogCase.cy)));
    }
}

TEST_P(DialogTemplate, HasTheControlsOfItsTable) {
    const ExpectedDialog& dialogCase = GetParam();
    OpenDialog dialog(dialogCase.id);
    ASSERT_TRUE(dialog.get());

    for (const ControlSpec& control : dialogCase.controls) {
        SCOPED_TRACE("dialog " + std::to_string(dialogCase.id) + ", item " + std::to_string(control.id));
        HWND item = GetDlgItem(dialog.get(), control.id);
        // A missing control ends the test for this dialog, since the checks below all need its
        // window.
        ASSERT_TRUE(item);
        char text[1024] = "";
        GetDlgItemTextA(dialog.get(), control.id, text, sizeof text);
        if (control.kind != Icon) {
            EXPECT_STREQ(text, control.text);
        }

        LONG style = StyleOf(item);
        // This reads the control's own style bit. IsWindowVisible would also depend on the parents
        // and report false inside a dialog that isn't shown.
        EXPECT_EQ((style & WS_VISIBLE) != 0, control.kind != HiddenStatic);
        switch (control.kind) {
        case DefButton:
        case Button:
            EXPECT_EQ(ClassOf(item), "button");
            EXPECT_EQ(style & BS_TYPEMASK, control.kind == DefButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case Static:
        case HiddenStatic:
            EXPECT_EQ(ClassOf(item), "static");
            // Any alignment but the right one passes here, so a left-aligned and a centred text
            // are not told apart.
            EXPECT_NE(style & SS_TYPEMASK, SS_RIGHT);
            break;
        case RightStatic:
            EXPECT_EQ(ClassOf(item), "static");
            EXPECT_EQ(style & SS_TYPEMASK, SS_RIGHT);
            break;
        case Edit:
        case ReadOnlyEdit:
            EXPECT_EQ(ClassOf(item), "edit");
            EXPECT_EQ((style & ES_READONLY) != 0, control.kind == ReadOnlyEdit);
            EXPECT_TRUE(style & ES_AUTOHSCROLL);
            break;
        case OptionList:
            EXPECT_EQ(ClassOf(item), "listbox");
            // All four bits must be set, so the masked value is compared with the full set.
            // LBS_HASSTRINGS matters most: without it an owner-drawn list keeps the passed
            // pointers and no text.
            EXPECT_EQ(style & (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT),
                      LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
            EXPECT_TRUE(style & WS_TABSTOP);
            // A sorted list would move entries away from the order in which they were added.
            EXPECT_FALSE(style & LBS_SORT);
            break;
        case Icon:
            EXPECT_EQ(ClassOf(item), "static");
            EXPECT_EQ(style & SS_TYPEMASK, SS_ICON);
            // The style alone only says that the control can show an icon; this asks for the one
            // it has loaded from the resource its template names.
            EXPECT_TRUE(SendMessageA(item, STM_GETICON, 0, 0)) << "no icon shown";
            break;
        }
        if (control.place.x >= 0) {
            EXPECT_TRUE(SameRect(PlaceOf(dialog.get(), item), Mapped(dialog.get(), control.place.x, control.place.y,
                                                                       control.place.cx, control.place.cy)));
        }
    }

    std::vector<std::string> fixed;
    int greyFrames = 0;
    for (HWND child : Children(dialog.get())) {
        // A plain dialog template stores ids in 16 bits, so the customary id -1 of a static reads
        // back as 0xFFFF. Statics with an id of their own are covered by the table above and
        // skipped here.
        if (GetDlgCtrlID(child) != 0xFFFF || ClassOf(child) != "static") continue;
        // Grey frames are counted and etched lines are passed over, as neither carries a text; the
        // text of the other statics goes into the list.
        if ((StyleOf(child) & SS_TYPEMASK) == SS_GRAYFRAME)
            ++greyFrames;
        else if ((StyleOf(child) & SS_TYPEMASK) != SS_ETCHEDHORZ)
            fixed.push_back(WindowText(child));
    }
    std::vector<std::string> expected = dialogCase.fixedTexts;
    // Both lists are sorted so that order doesn't matter but repeats do: the Options dialog needs
    // its "K" three times, and a missing or additional one makes the lists differ.
    std::sort(fixed.begin(), fixed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fixed, expected) << "texts without an id";
    if (dialogCase.greyFrames >= 0) {
        EXPECT_EQ(greyFrames, dialogCase.greyFrames);
    }
}

TEST_P(DialogTemplate, WorksFromTheKeyboard) {
    const ExpectedDialog& dialogCase = GetParam();
    OpenDialog dialog(dialogCase.id);
    ASSERT_TRUE(dialog.get());

    // Maps each button's mnemonic, in lower case, to the id of the button that claimed it first,
    // so that a clash can name both buttons. Mnemonics in the labels of edits are not entered.
    std::map<char, int> mnemonics;
    for (HWND child : Children(dialog.get())) {
        int id = GetDlgCtrlID(child);
        std::string text = WindowText(child);
        bool edit = ClassOf(child) == "edit";
        // Without WS_TABSTOP the Tab key would pass the control by.
        if (IsPushButton(child) || edit) {
            EXPECT_TRUE(StyleOf(child) & WS_TABSTOP) << "item " << id << " \"" << text << "\" is not a tab stop";
        }
        if (!IsPushButton(child)) continue;
        size_t amp = text.find('&');
        // A button without "&" has no mnemonic, and a "&" at the very end has no letter after it,
        // which would make the index below run past the text.
        if (amp == std::string::npos || amp + 1 >= text.size()) continue;
        // The letter after "&" is the key: "E&xit" gives 'x' and "Continue (&no change)" gives
        // 'n'. Case is dropped because Alt+N and Alt+n press the same button.
        char key = static_cast<char>(std::tolower(static_cast<unsigned char>(text[amp + 1])));
        EXPECT_EQ(mnemonics.count(key), 0u) << "buttons " << mnemonics[key] << " and " << id << " share Alt+" << key;
        mnemonics[key] = id;
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, DialogTemplate, ::testing::ValuesIn(Dialogs()),
                         [](const ::testing::TestParamInfo<ExpectedDialog>& info) { return std::string(info.param.name); });

// The dialog manager's answer to a key pressed in a dialog.
std::vector<int> CommandsForKey(HWND dialog, UINT message, WPARAM key) {
    // Collects what RecordingProc sees during this one call. The global must be cleared before the
    // function returns, as it points to a local vector.
    std::vector<int> commands;
    g_commands = &commands;
    MSG msg{};
    // IsDialogMessageA asks the window that the message is for how it treats keys, so the key goes
    // to the focused control as it would in real use. Without a focus in this thread the dialog
    // itself stands in.
    msg.hwnd = GetFocus() ? GetFocus() : dialog;
    msg.message = message;
    msg.wParam = key;
    IsDialogMessageA(dialog, &msg);
    MSG pending;
    // Pressing a button may post messages rather than send them. Emptying the queue before the
    // vector is returned makes sure that commands which come about that way are recorded too.
    while (PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&pending);
        DispatchMessageA(&pending);
    }
    g_commands = nullptr;
    return commands;
}

TEST(DeleteSharedFileDialog, OnlyYesIsTheDefaultButton) {
    OpenDialog dialog(IDD_DELETE_SHARED_FILE);
    ASSERT_TRUE(dialog.get());
    std::vector<int> defaults;
    for (HWND child : Children(dialog.get()))
        if (IsPushButton(child) && (StyleOf(child) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            defaults.push_back(GetDlgCtrlID(child));
    // A list and not a yes/no answer, so that a second default button would show up here by its
    // id.
    EXPECT_EQ(defaults, std::vector<int>{IDC_DELETE_YES});
    // The style decides how the button is drawn; the id kept by the dialog manager decides what
    // Enter presses. The two are checked separately, and the id is in the low word of the answer.
    EXPECT_EQ(LOWORD(SendMessageA(dialog.get(), DM_GETDEFID, 0, 0)), IDC_DELETE_YES);
}

TEST(DeleteSharedFileDialog, EnterAnswersOneFileAndEscapeCancels) {
    OpenDialog dialog(IDD_DELETE_SHARED_FILE);
    ASSERT_TRUE(dialog.get());
    EXPECT_EQ(CommandsForKey(dialog.get(), WM_KEYDOWN, VK_RETURN), std::vector<int>{IDC_DELETE_YES});
    // The dialog manager turns Escape into a command with the id IDCANCEL, whether or not such a
    // button exists. This holds only while IDC_DELETE_CANCEL has that same value. The comparison
    // with a one-element list also rules out a command sent twice.
    EXPECT_EQ(CommandsForKey(dialog.get(), WM_KEYDOWN, VK_ESCAPE), std::vector<int>{IDC_DELETE_CANCEL});
}

TEST(DeleteSharedFileDialog, MnemonicsPressTheirButtons) {
    OpenDialog dialog(IDD_DELETE_SHARED_FILE);
    ASSERT_TRUE(dialog.get());
    const std::pair<char, int> cases[] = {{'y', IDC_DELETE_YES},
                                          {'a', IDC_DELETE_YES_TO_ALL},
                                          {'n', IDC_DELETE_NO},
                                          {'o', IDC_DELETE_NO_TO_ALL}};
    // One dialog serves all four keys, so the focus may have moved between them; a mnemonic has to
    // work from wherever the focus is. Each call records afresh, so no earlier command is left in
    // the list.
    for (const auto& [key, id] : cases)
        EXPECT_EQ(CommandsForKey(dialog.get(), WM_SYSCHAR, key), std::vector<int>{id}) << "Alt+" << key;
}

TEST(DeleteSharedFileDialog, QuestionShowsAPathAsItIs) {
    OpenDialog dialog(IDD_DELETE_SHARED_FILE);
    ASSERT_TRUE(dialog.get());
    // Without SS_NOPREFIX a static takes "&" as a mnemonic mark, and a path such as C:\A&B would
    // be shown as C:\AB with an underlined B.
    EXPECT_TRUE(StyleOf(GetDlgItem(dialog.get(), IDC_SHARED_FILE_QUESTION)) & SS_NOPREFIX);
}

TEST(BdeLocationDialog, LabelMnemonicsMoveIntoTheirEdits) {
    OpenDialog dialog(IDD_BDE_LOCATION);
    ASSERT_TRUE(dialog.get());
    // The focus starts on a button so that it has to move for the first check to pass.
    SetFocus(GetDlgItem(dialog.get(), IDC_CONTINUE));
    // The mnemonic belongs to a static label, which can't take the focus, so the dialog manager
    // hands it to the next control that can. The template must therefore list each label just
    // before its edit; reordering the controls breaks this without any change on the screen.
    CommandsForKey(dialog.get(), WM_SYSCHAR, 'p');
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog.get(), IDC_BDE_PROGRAM_DIR));
    CommandsForKey(dialog.get(), WM_SYSCHAR, 'o');
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog.get(), IDC_BDE_CONFIG_DIR));
}

TEST(CustomOptionsDialog, ListKeepsTheStringsOfItsOwnerDrawnEntries) {
    OpenDialog dialog(IDD_CUSTOM_OPTIONS);
    ASSERT_TRUE(dialog.get());
    HWND list = GetDlgItem(dialog.get(), IDC_OPTION_LIST);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Program Files"));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Borland Database Engine"));
    char text[64] = "";
    // Index 1 is the second entry added. In a sorted list "Borland Database Engine" would come
    // before "Program Files" and index 1 would give the other text; without stored strings no text
    // would come back at all.
    SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Borland Database Engine") << "entries are kept in the order added, with their text";
}

TEST(CustomOptionsDialog, ListScrollsBothWaysWhenItsEntriesDoNotFit) {
    OpenDialog dialog(IDD_CUSTOM_OPTIONS);
    ASSERT_TRUE(dialog.get());
    HWND list = GetDlgItem(dialog.get(), IDC_OPTION_LIST);
    // The border may come from the plain style or from the sunken client edge; either one sets the
    // list off from the dialog.
    EXPECT_TRUE((StyleOf(list) & WS_BORDER) || (GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
    for (int i = 0; i < 40; ++i) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Section"));
    // A list box doesn't measure its entries, so it offers horizontal scrolling only after it has
    // been told their width in pixels; 2000 is far wider than the box.
    SendMessageA(list, LB_SETHORIZONTALEXTENT, 2000, 0);
    // The list box shows a scroll bar when its contents don't fit, and the style bit is set while
    // the bar is shown. That is why the list is filled before the styles are read.
    EXPECT_TRUE(StyleOf(list) & WS_VSCROLL);
    EXPECT_TRUE(StyleOf(list) & WS_HSCROLL);
}

TEST(OptionsDialog, FirstTabStopIsContinue) {
    OpenDialog dialog(IDD_OPTIONS);
    ASSERT_TRUE(dialog.get());
    // With no starting control the search begins at the edge of the dialog, so the result is its
    // first tab stop, where the focus lands when the dialog opens.
    EXPECT_EQ(GetNextDlgTabItem(dialog.get(), nullptr, FALSE), GetDlgItem(dialog.get(), IDC_CONTINUE));
}

TEST(BillboardDialog, NamesTheBillboardBitmap) {
    OpenDialog dialog(IDD_BILLBOARD);
    ASSERT_TRUE(dialog.get());
    BOOL ok = FALSE;
    // The text of the hidden static is a decimal number, the resource id of the bitmap.
    // Renumbering IDB_BILLBOARD therefore means changing the template's text as well.
    EXPECT_EQ(GetDlgItemInt(dialog.get(), IDC_BILLBOARD_BITMAP, &ok, FALSE), static_cast<UINT>(IDB_BILLBOARD));
    // GetDlgItemInt returns 0 for a text that isn't a number, so the flag is needed to tell that
    // from a real 0.
    EXPECT_TRUE(ok);
}

// ---------------------------------------------------------------------------
// Bitmap, icon, version
// ---------------------------------------------------------------------------

const void* ResourceData(LPCSTR type, int id, DWORD* size) {
    HRSRC found = FindResourceA(Self(), MAKEINTRESOURCEA(id), type);
    // The size is left untouched when the resource is not found, so callers must check the pointer
    // before they use it.
    if (!found) return nullptr;
    *size = SizeofResource(Self(), found);
    // The pointer leads into the loaded module itself. It stays valid while the program runs and
    // needs no release.
    return LockResource(LoadResource(Self(), found));
}

TEST(BillboardBitmap, Is400By250With16Colours) {
    DWORD size = 0;
    // A bitmap resource starts with the info header; the file header of a .bmp file is not stored
    // with it.
    auto header = static_cast<const BITMAPINFOHEADER*>(ResourceData(RT_BITMAP, IDB_BILLBOARD, &size));
    ASSERT_TRUE(header);
    ASSERT_GE(size, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header->biWidth, 400);
    EXPECT_EQ(header->biHeight, 250);
    EXPECT_EQ(header->biBitCount, 4);
    EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
    // 0 is allowed too, as it means the full palette of the bit depth, here 16 colours.
    EXPECT_LE(header->biClrUsed, 16u);

    // The header could be right and the data still unusable, so GDI has to load the bitmap as
    // well.
    HBITMAP bitmap = LoadBitmapA(Self(), MAKEINTRESOURCEA(IDB_BILLBOARD));
    ASSERT_TRUE(bitmap);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 400);
    EXPECT_EQ(info.bmHeight, 250);
    DeleteObject(bitmap);
}

#pragma pack(push, 2)
// An entry of an icon group as the resource stores it, 14 bytes long. With the usual alignment the
// struct would be padded to 16 bytes, and each entry after the first would be read from the wrong
// place. The last field is the number of the RT_ICON resource that holds the image.
struct IconDirEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct IconDir {
    WORD reserved, type, count;
    // Declared with one element, but as many entries as count says follow in the resource. The
    // packing also keeps them at offset 6, right after the three words.
    IconDirEntry entries[1];
};
#pragma pack(pop)

TEST(DeleteSharedFileIcon, Is32By32With16Colours) {
    DWORD size = 0;
    auto group = static_cast<const IconDir*>(ResourceData(RT_GROUP_ICON, IDI_DELETE_SHARED_FILE, &size));
    ASSERT_TRUE(group);
    ASSERT_GE(group->count, 1);
    const IconDirEntry& entry = group->entries[0];
    EXPECT_EQ(entry.width, 32);
    EXPECT_EQ(entry.height, 32);
    EXPECT_EQ(entry.bitCount, 4);

    // The group holds only the directory; the image is a resource of its own, found by the id in
    // the entry.
    auto image = static_cast<const BITMAPINFOHEADER*>(ResourceData(RT_ICON, entry.id, &size));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->biWidth, 32);
    // The header of an icon image counts both parts stacked on each other: 32 rows of colour and
    // 32 of mask.
    EXPECT_EQ(image->biHeight, 64) << "colour image and mask";
    EXPECT_EQ(image->biBitCount, 4);
    EXPECT_TRUE(LoadIconA(Self(), MAKEINTRESOURCEA(IDI_DELETE_SHARED_FILE)));
}

BOOL CALLBACK TakeFirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
    *reinterpret_cast<LPSTR*>(found) = name;
    // FALSE ends the enumeration, so the first name found is the one that stays.
    return FALSE;
}

// The program's own icon is its first icon group, which the shell shows for
// "setup.exe,0", in the sizes the frame, the taskbar and lists use, each in
// 16 colours with a mask.
TEST(ProgramIcon, IsTheFirstIconGroupIn48And32And16Pixels) {
    LPSTR first = nullptr;
    // The address of first travels as the callback's LONG_PTR. The return value is not used,
    // because stopping early makes the call report failure even though a name was found.
    EnumResourceNamesA(Self(), RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&first));
    ASSERT_TRUE(first);
    // A numbered resource has its number in place of a name pointer, and such a value outlives the
    // callback. The check comes first because the comparison below would mean nothing for a string
    // name.
    ASSERT_TRUE(IS_INTRESOURCE(first));
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(first), static_cast<UINT_PTR>(IDI_SETUP));

    DWORD size = 0;
    auto group = static_cast<const IconDir*>(ResourceData(RT_GROUP_ICON, IDI_SETUP, &size));
    ASSERT_TRUE(group);
    // An ASSERT, since the loop below reads as many entries as the group claims to have.
    ASSERT_EQ(group->count, 3);
    std::vector<int> widths;
    for (int i = 0; i < group->count; ++i) {
        const IconDirEntry& entry = group->entries[i];
        widths.push_back(entry.width);
        EXPECT_EQ(entry.height, entry.width);
        EXPECT_EQ(entry.bitCount, 4);
        // Makes sure that the entry's id leads to an image that is really there.
        EXPECT_TRUE(ResourceData(RT_ICON, entry.id, &size));
    }
    // The order in the group is checked along with the sizes, as the list is built in the order of
    // the entries.
    EXPECT_EQ(widths, (std::vector<int>{48, 32, 16}));
    EXPECT_TRUE(LoadIconA(Self(), MAKEINTRESOURCEA(IDI_SETUP)));
}

// The frame's window class carries that icon, which the frame and the
// taskbar show.
TEST(ProgramIcon, IsTheFramesIcon) {
    answers::OpenUnattended();
    ASSERT_EQ(InitializeFrame(""), 1);
    // The class is reached through the frame's window, so the icon must be read before
    // TerminateFrame. The expectations wait until everything has been closed, so a mismatch
    // doesn't leave the frame open for later tests.
    HICON shown = reinterpret_cast<HICON>(GetClassLongPtrA(HwndFrame(), GCLP_HICON));
    TerminateFrame();
    TerminateInstall();
    answers::Close();
    // LoadIconA returns a shared icon, the same handle each time for the same resource, so
    // comparing handles is enough. The second check rules out the stock application icon.
    EXPECT_EQ(shown, LoadIconA(Self(), MAKEINTRESOURCEA(IDI_SETUP)));
    EXPECT_NE(shown, LoadIconA(nullptr, IDI_APPLICATION));
}

TEST(DeleteSharedFileIcon, CornersAreTransparentAndTheMiddleIsNot) {
    DWORD size = 0;
    auto group = static_cast<const IconDir*>(ResourceData(RT_GROUP_ICON, IDI_DELETE_SHARED_FILE, &size));
    ASSERT_TRUE(group);
    auto image = static_cast<const BYTE*>(ResourceData(RT_ICON, group->entries[0].id, &size));
    ASSERT_TRUE(image);
    // Header, 16 palette entries, 4-bit colour rows, then the 1-bit mask
    // (rows of 4 bytes, bottom row first; a set bit lets the screen show).
    const DWORD maskOffset = sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD) + 32 * 32 / 2;
    // The offset is 40 + 64 + 512 = 616, and the mask takes 32 rows of 4 bytes, so the resource
    // must have at least 744 bytes before any bit is read.
    ASSERT_GE(size, maskOffset + 32 * 4);
    const BYTE* mask = image + maskOffset;
    // The row is counted from the bottom and the highest bit of a byte is its leftmost pixel. For
    // (31, 0) that is byte 31 * 4 + 3 = 127, bit 0, the last bit of the mask; for (16, 16) it is
    // byte 15 * 4 + 2 = 62, bit 7.
    auto transparent = [&](int x, int y) { return (mask[(31 - y) * 4 + x / 8] >> (7 - x % 8)) & 1; };
    EXPECT_TRUE(transparent(0, 0));
    EXPECT_TRUE(transparent(31, 0));
    EXPECT_TRUE(transparent(0, 31));
    EXPECT_TRUE(transparent(31, 31));
    EXPECT_FALSE(transparent(16, 16));
}

std::string VersionString(const std::vector<char>& block, const char* name) {
    char path[128];
    // The eight hex digits name the string table by language and code page and must agree with the
    // table in the version resource, or no string is found.
    wsprintfA(path, "\\StringFileInfo\\040904E4\\%s", name);
    void* value = nullptr;
    UINT length = 0;
    // A missing string gives "", which then fails the comparison with the expected text. The value
    // found points into the block, so it is copied into the returned string.
    if (!VerQueryValueA(block.data(), path, &value, &length) || !value) return "";
    return static_cast<const char*>(value);
}

TEST(VersionResource, NamesTheSetupProgram) {
    char path[MAX_PATH];
    // A null module gives the path of the running test program, whose version resource is the one
    // examined.
    ASSERT_TRUE(GetModuleFileNameA(nullptr, path, sizeof path));
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));

    // Will point into block, so the vector has to live as long as the fields are read.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(5, 4)));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(1, 0)));
    EXPECT_EQ(VersionString(block, "FileVersion"), "4.5.0.1");
    EXPECT_EQ(VersionString(block, "ProductName"), "Ravelin Zozuver Work Station Setup");
    EXPECT_EQ(VersionString(block, "CompanyName"), "Ravelin");
}

}  // namespace
