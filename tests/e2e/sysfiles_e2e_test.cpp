// End-to-end: the system file changes in real runs of setup.exe from the
// sample server: the database engine dialog and keys, the distribution INI
// merge, the bar-code fonts, and AUTOEXEC.BAT on Windows 95 and Windows NT.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const char kConfirmExit[] = "Do you want to exit Setup?";
const char kEngine[] = "SOFTWARE\\Borland\\Database Engine";
const char kLanguage[] = "SOFTWARE\\Borland\\BLW32";
// A fragment of the completion text, used to prove the notice absent from the boxes and the log.
const char kRebootNotice[] = "remember to reboot";
const char kAutoexec[] = "C:\\AUTOEXEC.BAT";
// The SHARE line is commented out with REM, so it must not count as present: the Windows 95 test
// still expects a share line to be added. The CRLF ends matter, as whole files are compared.
const char kAutoexecText[] = "@ECHO OFF\r\nPROMPT $P$G\r\nREM C:\\DOS\\SHARE.EXE\r\n";

// The default "<absent>" tells a missing key from one with an empty value, which "" could not.
// Values over 511 characters would be cut to the buffer.
std::string Ini(const std::string& file, const char* section, const char* key) {
    char value[512] = "";
    GetPrivateProfileStringA(section, key, "<absent>", value, sizeof value, file.c_str());
    return value;
}

// Names in C:\ that a rewrite may have left (its temporary files).
std::vector<std::string> TemporaryFilesAtRoot() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA("C:\\stn*.tmp", &data);
    // A search without a match ends here too, so an empty list is the normal result after a run
    // that cleaned up.
    if (find == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already filled in the first name, hence a loop that stores before it asks
    // for the next.
    do names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

// The last box of the run: the completion notice or question.
std::string LastBoxText(const RunResult& result) {
    std::vector<TraceBox> boxes = result.Boxes();
    // With no box at all the text is empty, and the caller's test for the completion sentence then
    // fails instead of reading back() of an empty vector.
    return boxes.empty() ? "" : boxes.back().text;
}

TEST(DatabaseEngine, TheDialogRefusesBadEntriesThenTheKeysFollowTheGoodOnes) {
    SampleServer server = SampleServer::LayOut();
    // Dialog 375 is scripted twice. The first showing presses exit and the No brings it back. In
    // the second, a blank 376 is refused, then C:BAD in 377, which lacks the backslash after the
    // drive, and the third click 1 passes with both directories good. That gives two error boxes
    // within one showing.
    RunResult result =
        server.Setup()
            .Answers(AnswerFile()
                         .Dialog(750, "click 1")
                         .Dialog(300, "click 1")
                         // Exit first, then staying: the dialog comes back.
                         .Dialog(375, "click 2")
                         .Box(kConfirmExit, "No")
                         .Dialog(375, "text 376 \"\"; click 1; text 376 C:\\BDEPROG; text 377 C:BAD; click 1; "
                                      "text 377 C:\\BDECFG; click 1")
                         .Box("Directory name cannot be blank!", "OK")
                         .Box("C:BAD is not a valid directory name!*", "OK"))
            .Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(result.DialogShown(375));
    EXPECT_TRUE(result.LogContains("Starting BDE Location Dialog."));
    EXPECT_TRUE(result.LogContains("Error:  Directory name cannot be blank!"));
    EXPECT_TRUE(result.LogContains("Error:  C:BAD is not a valid directory name!  Please enter a valid directory "
                                   "name, such as C:\\IDAPI."));
    for (const char* box : {"Directory name cannot be blank!", "C:BAD is not a valid directory name!"}) {
        std::optional<TraceBox> shown = result.FindBox(box);
        ASSERT_TRUE(shown) << box;
        // A box that was shown but found no entry in the script would be marked unanswered, so
        // this ties each refusal to its scripted OK.
        EXPECT_FALSE(shown->unanswered);
    }

    // A missing value becomes "" and fails the comparison with a readable message. Control 376
    // sets DLLPath and the BLW32 paths, control 377 the directory of the configuration file:
    // C:\BDECFG gives C:\BDECFG\idapi32.cfg.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kEngine, "DLLPath").value_or(""), "C:\\BDEPROG");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kEngine, "CONFIGFILE01").value_or(""), "C:\\BDECFG\\idapi32.cfg");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kEngine, "UseCount").value_or(""), "1");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kLanguage, "BLAPIPATH").value_or(""), "C:\\BDEPROG");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kLanguage, "LOCALE_LIB3").value_or(""), "C:\\BDEPROG\\charset.bll");
    // The engine's files went where the dialog said.
    EXPECT_TRUE(FileExists("C:\\BDEPROG\\idapi32.dll"));
    EXPECT_TRUE(FileExists("C:\\BDECFG\\idapi32.cfg"));
}

// A name with a character that Windows refuses is refused in the dialog at
// once; a target the copy cannot replace (read-only) is asked about, and
// Abort there ends the run as the user's cancel, not as a system error.
TEST(DatabaseEngine, AForbiddenNameIsRefusedAndAnAbortAtTheCopyIsACancel) {
    SampleServer server = SampleServer::LayOut();
    // The directory and the foreign file must exist before the run, so that the copy meets a
    // read-only target under the name of the engine's own DLL.
    ASSERT_TRUE(CreateDirectoryA("C:\\BDEPROG", nullptr));
    WriteTextFile("C:\\BDEPROG\\idapi32.dll", "a file of another program");
    ASSERT_TRUE(SetFileAttributesA("C:\\BDEPROG\\idapi32.dll", FILE_ATTRIBUTE_READONLY));
    // The < makes the first name invalid, so the dialog stays open and the same action list goes
    // on with C:\BDEPROG. That name is valid, and the trouble appears later, at the copy, where
    // the last entry answers Abort.
    RunResult result =
        server.Setup()
            .Answers(AnswerFile()
                         .Dialog(750, "click 1")
                         .Dialog(300, "click 1")
                         .Dialog(375, "text 376 C:\\bad<dir; click 1; text 376 C:\\BDEPROG; text 377 C:\\BDECFG; click 1")
                         .Box("C:\\bad<dir is not a valid directory name!*", "OK")
                         .Dialog(400, "click 1")
                         .Box("Setup cannot copy the file *", "Abort"))
            .Arguments("/SILENT /ADMIN /EXITCODES")
            .Run();
    // The run is meant to exit with 1602, so here it is enough that it finished.
    ASSERT_TRUE(result.finished) << result.Describe();
    std::optional<TraceBox> refused = result.FindBox("C:\\bad<dir is not a valid directory name!");
    ASSERT_TRUE(refused) << result.Describe();
    EXPECT_FALSE(refused->unanswered);
    std::optional<TraceBox> asked = result.FindBox("Setup cannot copy the file ");
    ASSERT_TRUE(asked) << result.Describe();
    EXPECT_EQ(asked->answer, "Abort");

    EXPECT_EQ(result.exitCode, 1602u) << result.Describe();
    std::string status = WindowsDirectory() + "rvssetup.ini";
    EXPECT_EQ(IniValue(status, "Unattended", "Result"), "Cancel");
    // A cancel records no failed operation, which separates it from a system error in the same
    // section.
    EXPECT_EQ(IniValue(status, "Unattended", "Operation"), "");
    EXPECT_EQ(IniValue(status, "stnsetup", "Status"), "Cancel");
    EXPECT_TRUE(result.LogContains("You have chosen to terminate Setup prematurely.")) << result.log;
    EXPECT_FALSE(result.LogContains("Setup system error")) << result.log;
    // The other program's file must keep its content: an abort may not leave it replaced or half
    // written.
    EXPECT_EQ(ReadTextFile("C:\\BDEPROG\\idapi32.dll").value_or(""), "a file of another program");
}

TEST(DatabaseEngine, WithoutItsSectionNoDialogAndNoKeys) {
    SampleServer server = SampleServer::LayOut();
    // The database engine is entry 402 + 4 of the top level of dialog 300.
    RunResult result = server.Setup()
                           .Answers(AnswerFile().Dialog(750, "click 1").Dialog(300, "uncheck 406; click 1"))
                           .Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_FALSE(result.DialogShown(375));
    // Tests that the value does not exist; one that existed but was empty would fail here.
    EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, kEngine, "UseCount"));
    EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, kLanguage, "BLAPIPATH"));
}

TEST(DistributionIni, TheOldSettingsAreMergedIntoTheNewFile) {
    SampleServer server = SampleServer::LayOut();
    std::string windows = WindowsDirectory();
    // Put into the Windows directory before the run, as the merge takes the old settings from
    // there. FALSE lets the copy overwrite a file of that name.
    ASSERT_TRUE(CopyFileA(server.Path("STNSETUP\\rvwd32.old").c_str(), (windows + "rvwd32.old").c_str(), FALSE));
    RunResult result = server.Setup().Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(result.LogContains("Merging RVWDIST.INI files."));
    std::string ini = windows + "rvwd32.ini";
    EXPECT_EQ(Ini(ini, "Ravelin Zozuver", "Version"), "4.5") << "a new value stays";
    // Expected in lower case, as is LastReport below, while File1 keeps its capitals: a value
    // merged into an existing section and a section copied whole come out differently.
    EXPECT_EQ(Ini(ini, "Ravelin Zozuver", "DefaultDirectory"), "c:\\reports\\sales") << "an empty one gets the old";
    EXPECT_EQ(Ini(ini, "Ravelin Zozuver", "LastReport"), "q3 summary");
    EXPECT_EQ(Ini(ini, "Fonts", "Default"), "Arial");
    EXPECT_EQ(Ini(ini, "Fonts", "Charset"), "western") << "[FONTS] merges into [Fonts]";
    EXPECT_EQ(Ini(ini, "Recent Files", "File1"), "C:\\Reports\\Sales\\Q3 Summary.rpt") << "a copied section keeps case";
    // "<absent>" means that the key was not created at all, not even with an empty value.
    EXPECT_EQ(Ini(ini, "Recent Files", "File2"), "<absent>");
}

TEST(BarCodeFonts, TheSectionsTrueTypeFontsAreKnownToWindows) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup().Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(result.LogContains("Adding Bar Code Fonts to Windows."));
    char value[256] = "";
    // Asks Windows for the [fonts] entry instead of reading a file, since Windows versions differ
    // in where they keep that section.
    GetProfileStringA("fonts", "DejaVu Sans Mono (TrueType)", "<absent>", value, sizeof value);
    // The registered name is the .FOT resource file, which refers to the .ttf, so both files have
    // to be in the Fonts directory for the font to work.
    EXPECT_STREQ(value, "DejaVuSansMono.FOT");
    EXPECT_TRUE(FileExists(WindowsDirectory() + "Fonts\\DejaVuSansMono.FOT"));
    EXPECT_TRUE(FileExists(WindowsDirectory() + "Fonts\\DejaVuSansMono.ttf"));
}

TEST(Autoexec, OnWindows95TheShareLineIsAddedThroughTheFileChangeDialog) {
    SampleServer server = SampleServer::LayOut();
    WriteTextFile(kAutoexec, kAutoexecText);
    RunResult result = server.Setup().WindowsVersion("win95").Answers(AnswerFile().Dialog(400, "click 1")).Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(result.DialogShown(400));
    // The old text must come first, byte for byte, with the new line at its end; the backup
    // checked below holds the text without that line.
    EXPECT_EQ(FileText(kAutoexec), std::string(kAutoexecText) + "share /L:500 /F:5100\r\n");
    EXPECT_EQ(FileText("C:\\autoexec.b~2"), kAutoexecText);
    EXPECT_TRUE(result.LogContains("Continue (with change) button was pressed."));
    std::string last = LastBoxText(result);
    // 343 (with the readme question) or 365.
    EXPECT_TRUE(last.rfind("Setup is complete.  Your AUTOEXEC.BAT file has been changed, remember to reboot so the "
                           "changes will take effect.",
                           0) == 0)
        << last;
}

TEST(Autoexec, AReplaceThatFailsLeavesTheFileWholeAndNoRebootNotice) {
    SampleServer server = SampleServer::LayOut();
    WriteTextFile(kAutoexec, kAutoexecText);
    // Held open without delete sharing while setup runs: the replace of the
    // file fails, its reading does not.
    HANDLE held = CreateFileA(kAutoexec, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // If the file could not be held open, the replace would succeed and the test would check the
    // wrong path, so it stops here.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    RunResult result = server.Setup().WindowsVersion("win95").Answers(AnswerFile().Dialog(400, "click 1")).Run();
    // Closed before the first assertion that can leave the test; otherwise a failed run would leak
    // the handle and keep AUTOEXEC.BAT blocked for later tests.
    CloseHandle(held);
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(result.DialogShown(400));
    // The failed replace must leave no trace: the original text stays, no stn*.tmp lies in the
    // root and no backup exists.
    EXPECT_EQ(FileText(kAutoexec), kAutoexecText);
    EXPECT_TRUE(TemporaryFilesAtRoot().empty());
    EXPECT_FALSE(FileExists("C:\\autoexec.b~2"));
    EXPECT_TRUE(result.FindBox("Temporary file could not be renamed!"));
    // Goes through the boxes one by one, as the notice could stand inside the completion text and
    // not at the start of a box.
    for (const TraceBox& box : result.Boxes()) {
        EXPECT_EQ(box.text.find(kRebootNotice), std::string::npos) << box.text;
    }
    EXPECT_FALSE(result.LogContains(kRebootNotice));
}

TEST(Autoexec, OnWindowsNTTheFileIsUntouched) {
    SampleServer server = SampleServer::LayOut();
    // The same text that gets a share line on Windows 95, so the difference in outcome comes from
    // the Windows version alone.
    WriteTextFile(kAutoexec, kAutoexecText);
    RunResult result = server.Setup().WindowsVersion("nt40").Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_FALSE(result.DialogShown(400));
    EXPECT_EQ(FileText(kAutoexec), kAutoexecText);
    EXPECT_FALSE(FileExists("C:\\autoexec.b~2"));
    // The log shows that the step was never begun, which an unchanged file alone would not prove.
    EXPECT_FALSE(result.LogContains("Starting updating of autoexec.bat."));
}

}  // namespace
