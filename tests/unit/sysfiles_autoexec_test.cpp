// The AUTOEXEC.BAT phase on the Windows 95 family (this test program runs
// as Windows 95): where the file and SHARE are found, the proposal, and the
// way back after Exit.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform.h"
#include "resources/resource.h"
#include "sysfiles/autoexec.h"
#include "tests/unit/selection_dialog_support.h"
#include "tests/unit/sysfiles_line_file_support.h"

using namespace selection_test;
using namespace line_file_test;

namespace {

// Runs the AUTOEXEC.BAT update against real files on drive C while scripted steps work its "File
// Change" dialog. Each test creates the files it needs with Make and names those the update will
// create with Forget; then Run starts the update and returns whether it changed anything. The
// steps copy control texts into locals while the dialog is open, and file contents are mostly
// checked after Run returns. TearDown deletes the recorded files before the directories and puts
// PATH back, so both lists must cover what a test leaves behind.
int g_exitQuestions = 0;
// Handed to the update as the question asked on Exit. Returning normally means that the user
// stays, so the dialog comes up again.
void CountExitQuestion() { ++g_exitQuestions; }

class AutoexecPhase : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }
    void SetUp() override {
        ASSERT_TRUE(IsWindows95());
        setup_.Load("[Setup]\r\nTitle=Autoexec Test\r\n", "[A\\@Windows]\r\n" + FileLine("a.txt", 10));
        char path[4096] = "";
        // PATH belongs to the whole process and one test changes it, so the value is saved here
        // and restored in TearDown.
        GetEnvironmentVariableA("PATH", path, sizeof path);
        path_ = path;
        g_exitQuestions = 0;
        BoxAnswerer::Instance().Install();
    }
    void TearDown() override {
        BoxAnswerer::Instance().Remove();
        SetEnvironmentVariableA("PATH", path_.c_str());
        for (const std::string& file : made_) {
            // DeleteFile fails on a read-only file, so the attributes are cleared first.
            SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(file.c_str());
        }
        // Removed in reverse order, so a directory recorded after its parent goes before it;
        // RemoveDirectory takes only empty directories.
        for (auto it = directories_.rbegin(); it != directories_.rend(); ++it) RemoveDirectoryA(it->c_str());
    }

    void Make(const std::string& path, const std::string& bytes) {
        std::string directory = path.substr(0, path.rfind('\\'));
        // For a file at the root the directory part is "C:", two characters, and there is nothing
        // to create. A directory that already exists is not recorded, so TearDown leaves it alone.
        if (directory.size() > 2 && !harness::DirectoryExists(directory)) {
            harness::MakeDirectories(directory);
            // Only the deepest directory is recorded, even when its parents were created along
            // with it.
            directories_.push_back(directory);
        }
        WriteTextFile(path, bytes);
        made_.push_back(path);
    }
    // Creates nothing: it records a file that the update itself will write, such as the backup,
    // for deletion in TearDown. If the file never appears, the deletion simply fails.
    void Forget(const std::string& path) { made_.push_back(path); }

    // Plays the steps on the dialog while the update runs. Pass ran to learn how many steps were
    // reached; 0 means that the dialog never opened.
    bool Run(std::vector<DialogScript::Step> steps, size_t* ran = nullptr) {
        DialogScript script("File Change", std::move(steps));
        bool changed = false;
        script.Run([&]() { changed = UpdateAutoexecBat(CountExitQuestion); });
        EXPECT_FALSE(script.Forced());
        if (ran) *ran = script.StepsRun();
        return changed;
    }

    ScratchSetup setup_;
    std::string path_;
    std::vector<std::string> made_;
    std::vector<std::string> directories_;
};

TEST_F(AutoexecPhase, TheFileAtTheRootGetsTheShareLineOfTheShareProgramFound) {
    Make("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nPROMPT $P$G\r\n");
    Make("C:\\DOS\\SHARE.EXE", "MZ");
    Forget("C:\\autoexec.b~2");
    std::string proposal, file;
    size_t logStart = setup_.LogLines().size();
    bool changed = Run({[&](HWND dialog) {
        // The texts must be read before the press, since the controls are gone once the dialog has
        // closed.
        proposal = ItemText(dialog, IDC_NEW_CONTENTS);
        file = ItemText(dialog, IDC_CHANGE_FILE);
        Press(dialog, IDC_CONTINUE);
    }});
    EXPECT_TRUE(changed);
    // The path of the program found is proposed in lower case, although the file was created in
    // upper case.
    EXPECT_EQ(proposal, "c:\\dos\\share.exe /L:500 /F:5100");
    EXPECT_EQ(file, "c:\\autoexec.bat");
    // The new line goes after the existing ones, which stay untouched, and the backup holds the
    // text from before the change.
    EXPECT_EQ(FileText("C:\\AUTOEXEC.BAT"), "@ECHO OFF\r\nPROMPT $P$G\r\nc:\\dos\\share.exe /L:500 /F:5100\r\n");
    EXPECT_EQ(FileText("C:\\autoexec.b~2"), "@ECHO OFF\r\nPROMPT $P$G\r\n");
    std::vector<std::string> log = setup_.LogLinesFrom(logStart);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "");
    EXPECT_EQ(log[1], "Starting updating of autoexec.bat.");
}

// The drive is searched from its root, wherever on it setup was started.
TEST_F(AutoexecPhase, ShareIsFoundFromASubfolderOfTheSameDrive) {
    Make("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\n");
    Make("C:\\DOS\\SHARE.EXE", "MZ");
    // An empty file whose only use is to bring its folder into being.
    Make("C:\\SERVER\\STNSETUP\\here.txt", "");
    Forget("C:\\autoexec.b~2");
    char before[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof before, before);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\SERVER\\STNSETUP"));
    std::string proposal;
    Run({[&](HWND dialog) {
        proposal = ItemText(dialog, IDC_NEW_CONTENTS);
        Press(dialog, IDC_CONTINUE_NO_CHANGE);
    }});
    // Restored before TearDown, because Windows does not remove a directory that is a process's
    // current one.
    SetCurrentDirectoryA(before);
    EXPECT_EQ(proposal, "c:\\dos\\share.exe /L:500 /F:5100");
}

TEST_F(AutoexecPhase, WithoutShareAnywhereTheBareNameIsProposed) {
    Make("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\n");
    std::string proposal;
    bool changed = Run({[&](HWND dialog) {
        proposal = ItemText(dialog, IDC_NEW_CONTENTS);
        Press(dialog, IDC_CONTINUE_NO_CHANGE);
    }});
    EXPECT_FALSE(changed);
    EXPECT_EQ(proposal, "share /L:500 /F:5100");
    EXPECT_EQ(FileText("C:\\AUTOEXEC.BAT"), "@ECHO OFF\r\n");
    // Continuing without the change leaves no backup behind.
    EXPECT_FALSE(harness::FileExists("C:\\autoexec.b~2"));
}

TEST_F(AutoexecPhase, ExitThenStayingShowsTheSameProposalWithAFreshBackup) {
    // This file already has a SHARE line, so the proposal replaces that line instead of adding
    // one. The program it names is not created here, so the bare name is proposed.
    Make("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nc:\\old\\share.exe\r\n");
    Forget("C:\\autoexec.b~2");
    std::string first, second;
    bool backupAtSecond = false;
    bool changed = Run({[&](HWND dialog) {
                            first = ItemText(dialog, IDC_NEW_CONTENTS);
                            // An edit made before Exit must be lost: the second showing has to
                            // start from the first proposal again.
                            SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, "edited before exit");
                            Press(dialog, IDC_EXIT);
                        },
                        [&](HWND dialog) {
                            second = ItemText(dialog, IDC_NEW_CONTENTS);
                            // Checked while the second dialog is still open, to show that the
                            // backup exists by then and holds the original text.
                            backupAtSecond = FileText("C:\\autoexec.b~2") == "@ECHO OFF\r\nc:\\old\\share.exe\r\n";
                            Press(dialog, IDC_CONTINUE);
                        }});
    EXPECT_TRUE(changed);
    EXPECT_EQ(g_exitQuestions, 1);
    EXPECT_EQ(first, "share /L:500 /F:5100");
    EXPECT_EQ(second, first);
    EXPECT_TRUE(backupAtSecond);
    EXPECT_EQ(FileText("C:\\AUTOEXEC.BAT"), "@ECHO OFF\r\nshare /L:500 /F:5100\r\n");
}

TEST_F(AutoexecPhase, NotAtTheRootTheFileOnPathIsChangedWithItsBackupBesideIt) {
    Make("C:\\BOOT\\AUTOEXEC.BAT", "@ECHO OFF\r\n");
    Forget("C:\\BOOT\\autoexec.b~2");
    // The first entry is a directory this test does not create, so the search has to move on to
    // the second. The old PATH is kept behind them.
    SetEnvironmentVariableA("PATH", ("C:\\NOWHERE;C:\\BOOT;" + path_).c_str());
    std::string backup;
    bool changed = Run({[&](HWND dialog) {
        backup = ItemText(dialog, IDC_CHANGE_BACKUP);
        Press(dialog, IDC_CONTINUE);
    }});
    EXPECT_TRUE(changed);
    EXPECT_EQ(backup, "c:\\boot\\autoexec.b~2");
    EXPECT_EQ(FileText("C:\\BOOT\\AUTOEXEC.BAT"), "@ECHO OFF\r\nshare /L:500 /F:5100\r\n");
    EXPECT_TRUE(harness::FileExists("C:\\BOOT\\autoexec.b~2"));
}

TEST_F(AutoexecPhase, NeitherAtTheRootNorOnPathTheDriveIsSearched) {
    Make("C:\\DEEP\\ER\\AUTOEXEC.BAT", "echo\r\n");
    Forget("C:\\DEEP\\ER\\autoexec.b~2");
    // Make recorded only C:\DEEP\ER. The parent is put at the front of the list so that the
    // reverse removal reaches it last, when it is empty.
    directories_.insert(directories_.begin(), "C:\\DEEP");
    bool changed = Run({[](HWND dialog) { Press(dialog, IDC_CONTINUE); }});
    EXPECT_TRUE(changed);
    EXPECT_EQ(FileText("C:\\DEEP\\ER\\AUTOEXEC.BAT"), "echo\r\nshare /L:500 /F:5100\r\n");
}

TEST_F(AutoexecPhase, FoundNowhereNothingIsShownOrChanged) {
    size_t ran = 0;
    bool changed = Run({[](HWND dialog) { Press(dialog, IDC_CONTINUE); }}, &ran);
    EXPECT_FALSE(changed);
    // The step would have run had the dialog opened. The log shows the phase beginning but never
    // reaching the update of a file.
    EXPECT_EQ(ran, 0u);
    EXPECT_TRUE(setup_.LogHas("Starting updating of autoexec.bat."));
    EXPECT_FALSE(setup_.LogHas("Starting UpdateFile"));
}

TEST_F(AutoexecPhase, AShareLineAlreadyInPlaceNeedsNoDialog) {
    // The letter case differs from the proposal "share /L:500 /F:5100", yet the line counts as
    // already there, so the comparison must ignore case.
    Make("C:\\AUTOEXEC.BAT", "SHARE /l:500 /f:5100\r\n");
    size_t ran = 0;
    EXPECT_FALSE(Run({[](HWND dialog) { Press(dialog, IDC_CONTINUE); }}, &ran));
    EXPECT_EQ(ran, 0u);
    EXPECT_FALSE(harness::FileExists("C:\\autoexec.b~2"));
}

}  // namespace
