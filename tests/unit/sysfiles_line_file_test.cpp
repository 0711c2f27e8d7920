// The line-file change against real files: the line search, the File Change
// dialog, the rewrite and its failures; the AUTOEXEC.BAT phase on Windows NT.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform.h"
#include "resources/resource.h"
#include "sysfiles/autoexec.h"
#include "engine/journal.h"
#include "sysfiles/line_file_change.h"
#include "tests/unit/selection_dialog_support.h"
#include "tests/unit/sysfiles_line_file_support.h"

using namespace selection_test;
using namespace line_file_test;

namespace {

// The text that Update proposes by default. It has "share" after a backslash, so the written line
// would itself be found by the same search, and at 31 characters it is well below the limit of
// 127.
const char kShare[] = "c:\\dos\\share.exe /L:500 /F:5100";

// Gives each test its own directory with an AUTOEXEC.BAT path in it. The file itself is not
// created here, so a test writes the contents it needs first.
class LineFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }
    void SetUp() override {
        setup_.Load("[Setup]\r\nTitle=Line Test\r\n", "[A\\@Windows]\r\n" + FileLine("a.txt", 10));
        directory_ = FreshDirectory("linefile");
        file_ = directory_ + "\\AUTOEXEC.BAT";
        // Update passes this name as "AUTOEXEC.B~2". Windows compares file names without regard to
        // case, so both spellings reach the same file.
        backup_ = directory_ + "\\autoexec.b~2";
        BoxAnswerer::Instance().Install();
    }
    void TearDown() override {
        BoxAnswerer::Instance().Remove();
        // The replacement function outlives a test. Without this reset, a test that installed a
        // failing one would make the rewrites of later tests fail too.
        SetFileReplaceForTests(nullptr);
        for (const std::string& name : FilesIn(directory_)) {
            // DeleteFileA refuses a read-only file, and some tests set that attribute. A file left
            // here would also keep RemoveDirectoryA from removing the directory, which must be
            // empty.
            SetFileAttributesA((directory_ + "\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA((directory_ + "\\" + name).c_str());
        }
        RemoveDirectoryA(directory_.c_str());
    }

    // UpdateFile for the SHARE line with the dialog's steps; returns its
    // result and how many steps ran.
    int Update(std::vector<DialogScript::Step> steps, size_t* ran = nullptr, const char* contents = kShare,
               const char* mode = "APPEND") {
        DialogScript script("File Change", std::move(steps));
        // Stays 99 if the script does not get as far as calling UpdateFile.
        int result = 99;
        // UpdateFile runs inside the script because it may open the modal dialog and returns only
        // after that has closed. The second search string is empty, so "share" alone decides which
        // line is found.
        script.Run([&]() { result = UpdateFile("AUTOEXEC.BAT", file_.c_str(), "AUTOEXEC.B~2", "share", "", contents, mode); });
        EXPECT_FALSE(script.Forced()) << "the dialog did not end by a button";
        // A count of 0 tells a test that the dialog did not appear, which the result alone cannot
        // show: kFileUnchanged also comes from the button that continues without a change.
        if (ran) *ran = script.StepsRun();
        return result;
    }

    ScratchSetup setup_;
    std::string directory_;
    std::string file_;
    std::string backup_;
};

// --- the line search ----------------------------------------------------------

struct SearchCase {
    const char* name;
    std::string bytes;
    // The whole line expected in OLDSTRING, in the file's own case, or "" when no line matches.
    const char* oldString;
    // Kept as text because the symbol holds text. It counts lines as the search reads them, so a
    // long line can add more than one.
    const char* lineNumber;
};

class LineSearch : public LineFileTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(LineSearch, FindsTheLastLineThatNamesTheProgram) {
    const SearchCase& c = GetParam();
    WriteTextFile(file_, c.bytes);
    std::string lower = file_;
    // UpdateFile hands the path on in lower case, as the log and the dialog show in the tests
    // below. This test calls the search directly and so lowers the path itself.
    CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
    FSetSymbolValue("ORIGFILE", lower.c_str());
    FSetSymbolValue("SEARCHSTR1", "share");
    FSetSymbolValue("SEARCHSTR2", "");
    // Symbols outlive a test. Both results are emptied first, so that a case without a match reads
    // "" and not the line found by the case before it.
    FSetSymbolValue("OLDSTRING", "");
    FSetSymbolValue("LINENUM", "");
    // The return value is 1 with or without a match, so a caller has to look at the symbols to
    // learn whether a line was found.
    EXPECT_EQ(GetOldStringFromFile(), 1);
    EXPECT_EQ(Symbol("OLDSTRING"), c.oldString);
    EXPECT_EQ(Symbol("LINENUM"), c.lineNumber);
}

const std::string kLongLine = std::string(260, 'x') + " share.exe";

// The name matches in any case at the start of a line or after a character such as a blank or
// backslash, but not after a letter. A line is passed over when its first word is REM or when it
// starts with a colon, leading blanks and tabs aside.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineSearch,
    ::testing::Values(
        SearchCase{"PlainLine", "@echo off\r\nC:\\DOS\\SHARE.EXE /L:200\r\npath c:\\dos\r\n", "C:\\DOS\\SHARE.EXE /L:200", "2"},
        SearchCase{"AtLineStart", "share\r\n", "share", "1"},
        SearchCase{"AfterABlank", "loadhigh share.exe\r\n", "loadhigh share.exe", "1"},
        SearchCase{"RemarkNeverMatches", "rem c:\\dos\\share.exe\r\n  REM\tshare\r\n", "", ""},
        SearchCase{"RemarkNeedsAWholeWord", "remark share\r\n", "remark share", "1"},
        SearchCase{"LabelNeverMatches", ":share\r\n \t:share_again\r\n", "", ""},
        SearchCase{"AfterALetterNoMatch", "c:\\noshare\\x.exe\r\n", "", ""},
        // Only the first occurrence counts, and it follows a letter.
        SearchCase{"FirstOccurrenceDecides", "c:\\noshare\\share.exe\r\n", "", ""},
        SearchCase{"LastMatchWins", "c:\\a\\share.exe\r\necho\r\nc:\\b\\share.exe /F:1\r\nexit\r\n",
                   "c:\\b\\share.exe /F:1", "3"},
        SearchCase{"LineFeedsAlone", "echo\nc:\\dos\\share.exe\n", "c:\\dos\\share.exe", "2"},
        SearchCase{"LastLineWithoutLineEnd", "echo\r\nshare", "share", "2"},
        // A line of more than 255 characters is read as two.
        SearchCase{"LongLineCountsTwice", kLongLine + "\r\nshare\r\n", "share", "3"},
        SearchCase{"LongLineMatchInItsSecondPiece", kLongLine + "\r\n", "xxxxx share.exe", "2"},
        SearchCase{"EmptyFile", "", "", ""}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(LineFileTest, SearchOfAMissingFileSetsNothing) {
    FSetSymbolValue("ORIGFILE", (directory_ + "\\none.bat").c_str());
    FSetSymbolValue("SEARCHSTR1", "share");
    // A value set beforehand tells "left untouched" from "emptied": a missing file must not clear
    // a line that is already in the symbol.
    FSetSymbolValue("OLDSTRING", "kept");
    EXPECT_EQ(GetOldStringFromFile(), 1);
    EXPECT_EQ(Symbol("OLDSTRING"), "kept");
}

TEST_F(LineFileTest, SecondSearchStringMatchesWhenNotEmpty) {
    // The first "share" in this line follows the letter v, so SEARCHSTR1 cannot match. "vshare"
    // follows a backslash, so the match has to come from SEARCHSTR2.
    WriteTextFile(file_, "c:\\dos\\vshare.exe\r\n");
    FSetSymbolValue("ORIGFILE", file_.c_str());
    FSetSymbolValue("SEARCHSTR1", "share");
    FSetSymbolValue("SEARCHSTR2", "vshare");
    FSetSymbolValue("OLDSTRING", "");
    FSetSymbolValue("LINENUM", "");
    EXPECT_EQ(GetOldStringFromFile(), 1);
    EXPECT_EQ(Symbol("OLDSTRING"), "c:\\dos\\vshare.exe");
}

// --- UpdateFile and the dialog ------------------------------------------------

// The proposal is shown whole up to the 127 characters a line may hold, so
// accepting it never writes a cut SHARE line.
TEST_F(LineFileTest, AProposalOf127CharactersIsShownAndWrittenWhole) {
    WriteTextFile(file_, "@ECHO OFF\r\n");
    const std::string options = " /L:500 /F:5100";
    // The 13 counts the fixed parts, 3 characters of "c:\" and 10 of "\share.exe". The options
    // take 15, which leaves 99 d's: 3 + 99 + 10 + 15 = 127.
    const std::string share = "c:\\" + std::string(127 - options.size() - 13, 'd') + "\\share.exe" + options;
    ASSERT_EQ(share.size(), 127u);
    std::string proposal;
    int result = Update({[&](HWND dialog) {
                            proposal = ItemText(dialog, IDC_NEW_CONTENTS);
                            Press(dialog, IDC_CONTINUE);
                        }},
                        nullptr, share.c_str());
    EXPECT_EQ(result, kFileChanged);
    EXPECT_EQ(proposal, share);
    EXPECT_EQ(FileText(file_), "@ECHO OFF\r\n" + share + "\r\n");
}

TEST_F(LineFileTest, AcceptedChangeReplacesTheLastMatchAndKeepsEverythingElse) {
    const std::string original = "@ECHO OFF\r\nC:\\DOS\\SHARE.EXE\r\nPATH C:\\DOS\nC:\\OLD\\SHARE.EXE /L:1\r\n\x1A";
    WriteTextFile(file_, original);
    std::string file, backup, oldShown, proposal;
    bool focusOnNew = false;
    bool backupBeforeAccept = false;
    size_t logStart = setup_.LogLines().size();
    int result = Update({[&](HWND dialog) {
        file = ItemText(dialog, IDC_CHANGE_FILE);
        backup = ItemText(dialog, IDC_CHANGE_BACKUP);
        oldShown = ItemText(dialog, IDC_OLD_CONTENTS);
        proposal = ItemText(dialog, IDC_NEW_CONTENTS);
        focusOnNew = GetFocus() == GetDlgItem(dialog, IDC_NEW_CONTENTS);
        // Compared before the button is pressed, because the backup must already hold the full
        // original when the rewrite begins.
        backupBeforeAccept = FileText(backup_) == original;
        Press(dialog, IDC_CONTINUE);
    }});
    EXPECT_EQ(result, kFileChanged);
    std::string lower = file_;
    CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
    EXPECT_EQ(file, lower);
    // The 12 is the length of "autoexec.bat". Cutting it off leaves the directory with its
    // backslash, to which the backup name is added.
    EXPECT_EQ(backup, lower.substr(0, lower.size() - 12) + "autoexec.b~2");
    EXPECT_EQ(oldShown, "C:\\OLD\\SHARE.EXE /L:1");
    EXPECT_EQ(proposal, kShare);
    EXPECT_TRUE(focusOnNew);
    EXPECT_TRUE(backupBeforeAccept);
    EXPECT_EQ(FileText(file_), "@ECHO OFF\r\nC:\\DOS\\SHARE.EXE\r\nPATH C:\\DOS\r\n" + std::string(kShare) + "\r\n\x1A");
    EXPECT_EQ(FileText(backup_), original) << "the backup stays after a change";
    // The two files are the changed AUTOEXEC.BAT and its backup.
    EXPECT_EQ(FilesIn(directory_).size(), 2u) << "no temporary file is left";
    std::vector<std::string> log = setup_.LogLinesFrom(logStart);
    // The whole log of one accepted change, in order, starting with an empty line. The first path
    // keeps the caller's case, while the "Found in" line has the lowered path.
    std::vector<std::string> expected = {
        "",
        "Starting UpdateFile",
        "Original file is: " + file_ + ".  Backup file is: AUTOEXEC.B~2.",
        "Change is:  APPEND " + std::string(kShare),
        "Found in " + lower + " file.  Line # 4:",  // "%2s" pads to two
        "C:\\OLD\\SHARE.EXE /L:1",
        "Starting Change File Dialog",
        "Continue (with change) button was pressed.",
        "  Old contents:  C:\\OLD\\SHARE.EXE /L:1",
        "  New contents:  " + std::string(kShare),
    };
    EXPECT_EQ(log, expected);
    // UpdateFile passes its data to the search and the dialog through these symbols and has to
    // remove them at the end, or the next change could pick up old values. DLGEVENT is not in the
    // list; other tests read it after UpdateFile has returned.
    for (const char* name : {"ORIGFILE", "BCKFILE", "SEARCHSTR1", "SEARCHSTR2", "NEWSTRING", "OLDSTRING", "LINENUM",
                             "REPLACEMODE"}) {
        EXPECT_EQ(CbGetSymbolValue(name, nullptr, 0), 0) << name << " is left behind";
    }
}

struct AppendCase {
    const char* name;
    std::string before;
    std::string after;
};

class AppendWithoutMatch : public LineFileTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendWithoutMatch, AddsTheTextAsANewLastLine) {
    WriteTextFile(file_, GetParam().before);
    int result = Update({[](HWND dialog) { Press(dialog, IDC_CONTINUE); }});
    EXPECT_EQ(result, kFileChanged);
    EXPECT_EQ(FileText(file_), GetParam().after);
}

// In the second case the last line names share but is a remark, so it does not match and the text
// is added. That line has no line end, so it gets a CR LF first; otherwise the new text would run
// on from "rem share". An empty file needs no such line end.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendWithoutMatch,
    ::testing::Values(AppendCase{"WithLineEnd", "@echo off\r\npath c:\\dos\r\n",
                                 "@echo off\r\npath c:\\dos\r\n" + std::string(kShare) + "\r\n"},
                      AppendCase{"LastLineWithoutLineEnd", "@echo off\r\nrem share",
                                 "@echo off\r\nrem share\r\n" + std::string(kShare) + "\r\n"},
                      AppendCase{"EmptyFile", "", std::string(kShare) + "\r\n"}),
    [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

// The file is read and written as text: a CR LF is one line end and no
// character of the line, a Ctrl-Z ends the text and stays last, and every
// line is written back with CR LF.
struct TextCase {
    const char* name;
    // The bytes on disk before the change, including any Ctrl-Z and whatever follows it.
    std::string before;
    std::string after;    // once the proposal is accepted
    const char* line;     // the number of the line found; "" for none
    std::string oldLine;  // the line found, as logged
};

class TextModeChange : public LineFileTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextModeChange, ReadsAndWritesTheFileAsText) {
    const TextCase& c = GetParam();
    WriteTextFile(file_, c.before);
    size_t logStart = setup_.LogLines().size();
    std::string oldShown;
    int result = Update({[&](HWND dialog) {
        // When no line matches, the old contents must be shown empty, which is why oldLine is ""
        // in those cases.
        oldShown = ItemText(dialog, IDC_OLD_CONTENTS);
        Press(dialog, IDC_CONTINUE);
    }});
    EXPECT_EQ(result, kFileChanged);
    EXPECT_EQ(FileText(file_), c.after);
    EXPECT_EQ(oldShown, c.oldLine);
    std::string lower = file_;
    CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
    std::vector<std::string> log = setup_.LogLinesFrom(logStart);
    // Entries 4 and 5 are read below, so a shorter log has to end the test here instead of being
    // indexed past its end.
    ASSERT_GE(log.size(), 6u);
    if (c.line[0]) {
        std::string number = c.line;
        if (number.size() < 2) number = " " + number;  // "%2s" pads to two
        EXPECT_EQ(log[4], "Found in " + lower + " file.  Line #" + number + ":");
        EXPECT_EQ(log[5], c.oldLine);
    } else {
        EXPECT_EQ(log[4], "No matching lines found in " + lower + " file.");
    }
}

const std::string kNewLine = std::string(kShare) + "\r\n";
// Lines of 254, 255 and 256 characters before their CR LF; the first
// matches the search.
const std::string kShare254 = "c:\\" + std::string(254 - 3 - 10, 'd') + "\\share.exe";
const std::string kLine255(255, 'x');
// Read as 255 y's and then one y with the line end, so the next line is number 3 here as well.
// Both pieces must be written back without a break between them.
const std::string kLine256(256, 'y');

// A replaced line takes the new text in its own place, as in the case with "echo" after a 254
// character line; without a match the text becomes the last line before any Ctrl-Z. What stands
// behind the Ctrl-Z comes back byte for byte, even the "\n\r" that is no proper line end, and a
// match there counts for nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextModeChange,
    ::testing::Values(
        TextCase{"CtrlZLastAfterALineEnd", "echo\r\n\x1A", "echo\r\n" + kNewLine + "\x1A", "", ""},
        TextCase{"CtrlZLastWithoutALineEnd", "echo\x1A", "echo\r\n" + kNewLine + "\x1A", "", ""},
        TextCase{"CtrlZStaysAfterAReplacedLine", "c:\\dos\\share.exe\r\n\x1A", kNewLine + "\x1A", "1",
                 "c:\\dos\\share.exe"},
        // After the mark there is no text: nothing there is searched, and
        // it is kept as it is after the mark.
        TextCase{"WhatFollowsTheMarkIsNoText", "echo\r\n\x1Ashare.exe\n\r", "echo\r\n" + kNewLine + "\x1Ashare.exe\n\r",
                 "", ""},
        TextCase{"A254CharacterLineIsReplacedWhole", kShare254 + "\r\necho\r\n", kNewLine + "echo\r\n", "1", kShare254},
        TextCase{"A254CharacterLineIsOneLine", std::string(254, 'z') + "\r\nshare\r\n",
                 std::string(254, 'z') + "\r\n" + kNewLine, "2", "share"},
        // 255 characters and a line end are two pieces: the line end is a
        // line of its own.
        TextCase{"A255CharacterLineIsTwoLines", kLine255 + "\r\nshare\r\n", kLine255 + "\r\n" + kNewLine, "3", "share"},
        TextCase{"A256CharacterLineIsTwoLines", kLine256 + "\r\nshare\r\n", kLine256 + "\r\n" + kNewLine, "3", "share"},
        TextCase{"LineFeedsAloneAreWrittenWithCrLf", "echo\nc:\\dos\\share.exe\npath c:\\dos\n",
                 "echo\r\n" + kNewLine + "path c:\\dos\r\n", "2", "c:\\dos\\share.exe"},
        TextCase{"ALastLineFeedLineWithoutEnd", "echo\npath", "echo\r\npath\r\n" + kNewLine, "", ""},
        TextCase{"ACarriageReturnAloneStays", "echo a\rb\r\n", "echo a\rb\r\n" + kNewLine, "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(LineFileTest, AMissingFileBecomesTheTextAlone) {
    // This name is not written to disk, so UpdateFile meets a path with no file behind it.
    file_ = directory_ + "\\NEWFILE.BAT";
    DialogScript script("File Change", {[](HWND dialog) { Press(dialog, IDC_CONTINUE); }});
    int result = 99;
    // Called directly and not through Update, which would pass the AUTOEXEC names.
    script.Run([&]() { result = UpdateFile("NEWFILE.BAT", file_.c_str(), "NEWFILE.B~2", "share", "", kShare, "APPEND"); });
    EXPECT_EQ(result, kFileChanged);
    // No line end follows the text here. An existing but empty file differs: it ends up with the
    // text and a CR LF.
    EXPECT_EQ(FileText(file_), kShare);
}

TEST_F(LineFileTest, TheProposedTextAlreadyThereInAnyCaseNeedsNoDialog) {
    // The line holds the proposed text in another case, with "LH " before it and " /NOHMA" after
    // it. The proposal has to be looked for inside the line; comparing whole lines would ask for a
    // change that is not needed.
    WriteTextFile(file_, "LH C:\\DOS\\SHARE.EXE /l:500 /f:5100 /NOHMA\r\n");
    size_t logStart = setup_.LogLines().size();
    size_t ran = 0;
    // The step would accept the change if the dialog did open, so a wrong decision would show in
    // the result as well as in the count.
    int result = Update({[](HWND dialog) { Press(dialog, IDC_CONTINUE); }}, &ran);
    EXPECT_EQ(result, kFileUnchanged);
    EXPECT_EQ(ran, 0u) << "no dialog";
    EXPECT_FALSE(harness::FileExists(backup_));
    std::vector<std::string> log = setup_.LogLinesFrom(logStart);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Continue, no change is required.");
}

TEST_F(LineFileTest, ContinueWithoutChangeLeavesTheFileAndRemovesTheBackup) {
    const std::string original = "c:\\dos\\share.exe\r\n";
    WriteTextFile(file_, original);
    bool backupWhileOpen = false;
    int result = Update({[&](HWND dialog) {
        // The backup is made before the user decides, so declining has to delete it again. Looking
        // only at the end could not tell a removed backup from one that was not made.
        backupWhileOpen = harness::FileExists(backup_);
        Press(dialog, IDC_CONTINUE_NO_CHANGE);
    }});
    EXPECT_EQ(result, kFileUnchanged);
    EXPECT_TRUE(backupWhileOpen);
    EXPECT_FALSE(harness::FileExists(backup_));
    EXPECT_EQ(FileText(file_), original);
    EXPECT_EQ(Symbol("DLGEVENT"), "CANCEL");
    EXPECT_TRUE(setup_.LogHas("Continue (no change) button was pressed."));
}

TEST_F(LineFileTest, ExitRemovesTheBackupAndAsksToLeave) {
    const std::string original = "c:\\dos\\share.exe\r\n";
    WriteTextFile(file_, original);
    int result = Update({[](HWND dialog) { Press(dialog, IDC_EXIT); }});
    // A result of its own, so that the caller can tell leaving the setup from merely declining
    // this change, although the file is untouched in both.
    EXPECT_EQ(result, kFileChangeExit);
    EXPECT_FALSE(harness::FileExists(backup_));
    EXPECT_EQ(FileText(file_), original);
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
    EXPECT_TRUE(setup_.LogHas("Exit button was pressed."));
}

TEST_F(LineFileTest, MoreThan127CharactersAreRefusedAnd127Accepted) {
    WriteTextFile(file_, "echo\r\n");
    // The two lengths stand on either side of the limit: 128 must be refused and 127 accepted.
    const std::string text128(128, 'a');
    const std::string text127(127, 'b');
    bool stillOpen = false;
    bool focusOnNew = false;
    std::string originalAfterRefusal;
    // Two steps are needed because the first Continue is refused and the dialog stays open; the
    // second step then ends it with a text that fits.
    int result = Update({[&](HWND dialog) {
                             SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, text128.c_str());
                             // The refusal shows a message box. The box answerer installed in
                             // SetUp replies to it and keeps its text for the check below.
                             Press(dialog, IDC_CONTINUE);
                             stillOpen = IsWindow(dialog) != FALSE;
                             focusOnNew = GetFocus() == GetDlgItem(dialog, IDC_NEW_CONTENTS);
                             // The refused text is what "Original" brings back now.
                             SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, "");
                             Press(dialog, IDC_ORIGINAL);
                             originalAfterRefusal = ItemText(dialog, IDC_NEW_CONTENTS);
                         },
                         [&](HWND dialog) {
                             SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, text127.c_str());
                             Press(dialog, IDC_CONTINUE);
                         }});
    EXPECT_EQ(result, kFileChanged);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusOnNew);
    EXPECT_EQ(originalAfterRefusal, text128);
    // The count in the message is the length of the typed text, and exactly one box may appear, so
    // the 127 characters must pass without one.
    EXPECT_EQ(BoxAnswerer::Instance().Texts(),
              std::vector<std::string>{"The length of 'New contents' is 128 characters!  Since MS-DOS will ignore all "
                                       "characters beyond 127, you should eliminate characters or press the "
                                       "'Continue (no change)' button."});
    EXPECT_EQ(FileText(file_), "echo\r\n" + text127 + "\r\n");
}

TEST_F(LineFileTest, OriginalBringsTheProposalBackAndUndoTakesTheEditBack) {
    WriteTextFile(file_, "echo\r\n");
    std::string afterOriginal, afterUndo;
    bool focusAfterUndo = false;
    int result = Update({[&](HWND dialog) {
        HWND edit = GetDlgItem(dialog, IDC_NEW_CONTENTS);
        // Selects the whole field, so the next message replaces all of the proposal and does not
        // insert into it.
        SendMessageA(edit, EM_SETSEL, 0, -1);
        // TRUE makes the replacement undoable. Setting the text with SetDlgItemTextA would clear
        // the edit control's undo state and leave the Undo button nothing to take back.
        SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("typed"));
        Press(dialog, IDC_UNDO);
        afterUndo = ItemText(dialog, IDC_NEW_CONTENTS);
        focusAfterUndo = GetFocus() == edit;
        SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, "something else");
        Press(dialog, IDC_ORIGINAL);
        afterOriginal = ItemText(dialog, IDC_NEW_CONTENTS);
        Press(dialog, IDC_CONTINUE_NO_CHANGE);
    }});
    EXPECT_EQ(result, kFileUnchanged);
    EXPECT_EQ(afterUndo, kShare);
    EXPECT_TRUE(focusAfterUndo);
    EXPECT_EQ(afterOriginal, kShare);
}

TEST_F(LineFileTest, KeyboardEnterAcceptsAndEscapeLeaves) {
    WriteTextFile(file_, "echo\r\n");
    // Escape must leave the file as it was, since the second run starts from the same "echo" line
    // and the final contents show the text added once.
    EXPECT_EQ(Update({[](HWND dialog) { PostKey(dialog, VK_ESCAPE, 0x1B); }, [](HWND) {}}), kFileChangeExit);
    EXPECT_EQ(Update({[](HWND dialog) { PostKey(dialog, VK_RETURN, '\r'); }, [](HWND) {}}), kFileChanged);
    EXPECT_EQ(FileText(file_), "echo\r\n" + std::string(kShare) + "\r\n");
}

TEST_F(LineFileTest, AReadOnlyFileIsChangedToo) {
    WriteTextFile(file_, "c:\\dos\\share.exe\r\n");
    // The attribute is set after the file is written. An ordinary open for writing would fail from
    // here on, yet the change must still get through.
    SetFileAttributesA(file_.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Update({[](HWND dialog) { Press(dialog, IDC_CONTINUE); }}), kFileChanged);
    EXPECT_EQ(FileText(file_), std::string(kShare) + "\r\n");
}

// --- the rewrite failing ------------------------------------------------------

BOOL FailingReplace(LPCSTR, LPCSTR) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

TEST_F(LineFileTest, AFailedReplaceLeavesTheFileWholeAndCountsAsUnchanged) {
    const std::string original = "@echo off\r\nc:\\old\\share.exe\r\npath c:\\dos\r\n";
    WriteTextFile(file_, original);
    // Read-only on purpose: a failed change must leave the attribute as it found it, not just the
    // contents.
    SetFileAttributesA(file_.c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileReplaceForTests(FailingReplace);
    int result = Update({[](HWND dialog) { Press(dialog, IDC_CONTINUE); }});
    EXPECT_EQ(result, kFileUnchanged);
    EXPECT_FALSE(LastRewriteSucceeded());
    EXPECT_EQ(FileText(file_), original);
    EXPECT_EQ(GetFileAttributesA(file_.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // The exact list shows that both the rewritten copy and the backup are cleaned up when the
    // replace fails.
    EXPECT_EQ(FilesIn(directory_), std::vector<std::string>{"AUTOEXEC.BAT"}) << "no temporary file, no backup";
    EXPECT_EQ(BoxAnswerer::Instance().Texts(), std::vector<std::string>{"Temporary file could not be renamed!"});
    EXPECT_TRUE(setup_.LogHas("Error:  Temporary file could not be renamed!"));
}

// A kill just before the rewritten copy replaces the file: the next start's
// rollback leaves neither the copy nor a change behind.
std::string g_journal;
// Starts as true, so the test also fails if the replacement function is not called at all.
bool g_copyLeft = true;
// The order matters here. The journal is abandoned, then rolled back as the next start would do
// it, and only then is the copy looked for. The results pass through globals because a plain
// function pointer can carry no state of its own.
BOOL KilledBeforeTheReplace(LPCSTR temporary, LPCSTR) {
    AbandonJournalForTests();  // the process ends here, as if killed
    RollBackJournalFile(g_journal.c_str());
    g_copyLeft = harness::FileExists(temporary);
    // The process in fact lives on, so the rewrite is told that the replace failed and must not
    // carry on as if the file had been changed.
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

TEST_F(LineFileTest, AKillBeforeTheReplaceLeavesNoTemporaryFile) {
    WriteTextFile(file_, "c:\\old\\share.exe\r\n");
    g_journal = directory_ + "\\run.jnl";
    // The journal has to be running before the change starts, since the rollback can undo only
    // what was recorded in it.
    ASSERT_TRUE(BeginJournal(g_journal.c_str(), (directory_ + "\\kept").c_str()));
    SetFileReplaceForTests(KilledBeforeTheReplace);
    // The result is not checked: what happens after the pretended kill is no part of this test.
    Update({[](HWND dialog) { Press(dialog, IDC_CONTINUE); }});
    EXPECT_FALSE(g_copyLeft);
}

TEST_F(LineFileTest, ATemporaryFileThatCannotBeMadeLeavesTheFileWhole) {
    const std::string original = "c:\\old\\share.exe\r\n";
    WriteTextFile(file_, original);
    // The directory is gone by the time the user accepts: nothing can be
    // created beside the file.
    std::string missing = directory_ + "\\gone\\AUTOEXEC.BAT";
    // The "gone" directory does not exist, so no temporary file can be created beside this path.
    // The symbols are set by hand because the rewrite is called directly, without the search and
    // the dialog that come before it in UpdateFile.
    FSetSymbolValue("ORIGFILE", missing.c_str());
    FSetSymbolValue("LINENUM", "1");
    EXPECT_FALSE(RewriteChangedFile(kShare));
    EXPECT_EQ(BoxAnswerer::Instance().Texts(), std::vector<std::string>{"Temporary file could not be opened!"});
    EXPECT_EQ(FileText(file_), original);
}

TEST_F(LineFileTest, APathLongerThanTheRewriteTakesIsRefusedBeforeAnything) {
    // Each round adds 11 characters until the directory has at least 170, for example from 50 to
    // 171. With the 13 of "\AUTOEXEC.BAT" that makes 184, still short enough for ordinary Windows
    // file calls, so the file can be created while the rewrite refuses it.
    std::string deep = directory_;
    while (deep.size() < 170) deep += "\\abcdefghij";
    harness::MakeDirectories(deep);
    std::string path = deep + "\\AUTOEXEC.BAT";
    WriteTextFile(path, "echo\r\n");
    DialogScript script("File Change", {[](HWND dialog) { Press(dialog, IDC_CONTINUE); }});
    int result = 99;
    script.Run([&]() { result = UpdateFile("AUTOEXEC.BAT", path.c_str(), "AUTOEXEC.B~2", "share", "", kShare, "APPEND"); });
    EXPECT_EQ(result, kFileUnchanged);
    EXPECT_EQ(script.StepsRun(), 0u);
    EXPECT_EQ(FileText(path), "echo\r\n");
    EXPECT_EQ(FilesIn(deep), std::vector<std::string>{"AUTOEXEC.BAT"});
    DeleteFileA(path.c_str());
    // Removes the directories from the deepest upwards, because RemoveDirectoryA takes only an
    // empty one. It stops at the scratch directory, which TearDown removes and could not if these
    // were still inside.
    while (deep.size() > directory_.size()) {
        RemoveDirectoryA(deep.c_str());
        deep = deep.substr(0, deep.rfind('\\'));
    }
}

TEST_F(LineFileTest, AFileThatCannotBeOpenedIsLoggedAndLeftAlone) {
    WriteTextFile(file_, "c:\\dos\\share.exe\r\n");
    // A share mode of 0 makes any other attempt to open the file fail until this handle is closed.
    HANDLE locked = CreateFileA(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    size_t logStart = setup_.LogLines().size();
    size_t ran = 0;
    int result = Update({[](HWND dialog) { Press(dialog, IDC_CONTINUE); }}, &ran);
    // Closed before the checks, as TearDown could not delete the file while this handle is open.
    CloseHandle(locked);
    EXPECT_EQ(result, kFileUnchanged);
    EXPECT_EQ(ran, 0u);
    std::string lower = file_;
    CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
    std::vector<std::string> log = setup_.LogLinesFrom(logStart);
    ASSERT_GE(log.size(), 2u);
    // The two messages must be the last ones in the log, so nothing more may be tried after the
    // open fails.
    EXPECT_EQ(log[log.size() - 2], "Original file could not be opened!");
    EXPECT_EQ(log.back(), "Error:  " + lower + " could not be opened.");
    EXPECT_FALSE(harness::FileExists(backup_));
}

TEST_F(LineFileTest, APathWithoutDirectoryIsLeftAlone) {
    // The path has no backslash, so there is no directory to take from it for the backup. No
    // script is running either, so the call has to return without opening the dialog.
    EXPECT_EQ(UpdateFile("AUTOEXEC.BAT", "AUTOEXEC.BAT", "AUTOEXEC.B~2", "share", "", kShare, "APPEND"), kFileUnchanged);
}

TEST_F(LineFileTest, TheDialogKeepsItsStateInTheContextItIsGiven) {
    WriteTextFile(file_, "c:\\old\\share.exe\r\n");
    // The dialog is opened directly in this test, so the symbols that UpdateFile and the search
    // would fill are set by hand.
    FSetSymbolValue("ORIGFILE", file_.c_str());
    FSetSymbolValue("BCKFILE", backup_.c_str());
    FSetSymbolValue("OLDSTRING", "c:\\old\\share.exe");
    FSetSymbolValue("LINENUM", "1");
    FSetSymbolValue("NEWSTRING", kShare);
    FSetSymbolValue("REPLACEMODE", "APPEND");
    FileChangeContext context;
    // Both members get stale values on purpose, to show that opening the dialog fills the proposal
    // anew and clears the success mark.
    lstrcpyA(context.proposal, "left from before");
    context.rewriteSucceeded = true;
    // Opens the dialog anew on the same context for each call and hands it over as the dialog's
    // parameter. The INSERT tests below pass 0 instead, so the dialog must also work without a
    // context.
    auto show = [&](DialogScript::Step step) {
        DialogScript script("File Change", {std::move(step)});
        INT_PTR code = 0;
        script.Run([&]() {
            code = DoModalDialog(nullptr, IDD_FILE_CHANGE, HwndFrame(), FileChangeDlgProc,
                                 reinterpret_cast<LPARAM>(&context));
        });
        return code;
    };
    EXPECT_EQ(show([](HWND dialog) { Press(dialog, IDC_CONTINUE_NO_CHANGE); }), IDC_CONTINUE_NO_CHANGE);
    EXPECT_FALSE(context.rewriteSucceeded) << "emptied when the dialog opened";
    EXPECT_STREQ(context.proposal, kShare);
    EXPECT_EQ(show([](HWND dialog) { Press(dialog, IDC_CONTINUE); }), IDOK);
    // Set by the rewrite that Continue started, so the caller can read from its own context
    // whether the file was really changed.
    EXPECT_TRUE(context.rewriteSucceeded);
    EXPECT_EQ(FileText(file_), std::string(kShare) + "\r\n");
}

// --- INSERT proposals of the exported procedure ---------------------------------

struct InsertCase {
    const char* name;
    const char* oldString;
    const char* search1;
    const char* newString;
    const char* proposal;
    // The part of the proposal that must be selected when the dialog opens, so that the user sees
    // what was added.
    const char* selected;
};

class InsertProposal : public LineFileTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertProposal, PutsTheNewTextAfterTheNameAndItsReferences) {
    const InsertCase& c = GetParam();
    FSetSymbolValue("ORIGFILE", file_.c_str());
    FSetSymbolValue("BCKFILE", backup_.c_str());
    FSetSymbolValue("OLDSTRING", c.oldString);
    FSetSymbolValue("SEARCHSTR1", c.search1);
    FSetSymbolValue("SEARCHSTR2", "");
    FSetSymbolValue("NEWSTRING", c.newString);
    // INSERT keeps the old line and puts the new text into it, while APPEND in the tests above
    // proposes the new text in place of the whole line.
    FSetSymbolValue("REPLACEMODE", "INSERT");
    std::string proposal, selected;
    DialogScript script("File Change", {[&](HWND dialog) {
        proposal = ItemText(dialog, IDC_NEW_CONTENTS);
        DWORD from = 0, to = 0;
        // Reads the start and the end of the selection, the end being one past the last character.
        // In the first case they are 5 and 12, and the 7 characters between them are "C:\NEW;".
        SendDlgItemMessageA(dialog, IDC_NEW_CONTENTS, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                            reinterpret_cast<LPARAM>(&to));
        selected = proposal.substr(from, to - from);
        // Leaves without a change, so no file has to exist behind ORIGFILE for these cases.
        Press(dialog, IDC_CONTINUE_NO_CHANGE);
    }});
    INT_PTR code = 0;
    script.Run([&]() { code = DoModalDialog(nullptr, IDD_FILE_CHANGE, HwndFrame(), FileChangeDlgProc, 0); });
    EXPECT_EQ(code, IDC_CONTINUE_NO_CHANGE);
    EXPECT_EQ(proposal, c.proposal);
    EXPECT_EQ(selected, c.selected);
}

// The text goes behind the name and its equals sign, and in the second case also behind "%PATH%;",
// so the reference keeps its place in front. With no old line the proposal is built from the
// search string and the new text, "path=" and "C:\NEW", and all of it is selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertProposal,
    ::testing::Values(InsertCase{"AfterTheEqualsSign", "PATH=C:\\DOS;C:\\WINDOWS", "path", "C:\\NEW;",
                                 "PATH=C:\\NEW;C:\\DOS;C:\\WINDOWS", "C:\\NEW;"},
                      InsertCase{"PastAReference", "path %PATH%;c:\\x", "path", "C:\\NEW;", "path %PATH%;C:\\NEW;c:\\x",
                                 "C:\\NEW;"},
                      InsertCase{"AtTheEnd", "SET PATH=", "path", "C:\\NEW", "SET PATH=C:\\NEW", "C:\\NEW"},
                      InsertCase{"NoOldLine", "", "path=", "C:\\NEW", "path=C:\\NEW", "path=C:\\NEW"}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

// --- the AUTOEXEC.BAT phase on Windows NT ---------------------------------------

TEST_F(LineFileTest, OnWindowsNTThePhaseDoesNothing) {
    // Ends the test on any other system before a file is written to the root of drive C.
    ASSERT_TRUE(IsWindowsNT());
    const std::string original = "@echo off\r\n";
    // UpdateAutoexecBat takes no path, so this test has to use the file in the root. TearDown
    // cleans only the scratch directory, which is why the file is deleted by hand at the end.
    WriteTextFile("C:\\AUTOEXEC.BAT", original);
    size_t logStart = setup_.LogLines().size();
    int asked = 0;
    // The callback lambda captures nothing, so it cannot reach the local counter. A static pointer
    // needs no capture and is set to the counter before the call.
    static int* askedCount = nullptr;
    askedCount = &asked;
    DialogScript script("File Change", {[](HWND dialog) { Press(dialog, IDC_CONTINUE); }});
    // Starts as true, so the false that is expected must come from the call itself.
    bool changed = true;
    script.Run([&]() { changed = UpdateAutoexecBat([]() { ++*askedCount; }); });
    EXPECT_FALSE(changed);
    EXPECT_EQ(script.StepsRun(), 0u);
    // The callback must not run either: the phase has to return before it asks for anything.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(FileText("C:\\AUTOEXEC.BAT"), original);
    EXPECT_FALSE(harness::FileExists("C:\\autoexec.b~2"));
    EXPECT_TRUE(setup_.LogLinesFrom(logStart).empty()) << "nothing is logged";
    DeleteFileA("C:\\AUTOEXEC.BAT");
}

}  // namespace
