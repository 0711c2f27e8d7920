// One document type on the real registry of the test's Wine prefix: the
// registered command line opening a document through the shell, and which
// command lines name a program.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "registration/document_types.h"
#include "tests/unit/registration_document_types_support.h"

using namespace harness;
using namespace document_types_test;

namespace {

// Registers a type whose program lies in a directory with a blank, opens a document whose path has
// blanks too, and reads from the start log which program ran and what it was given. The second
// group calls CommandNamesProgram directly with command lines in several forms and checks that the
// name is matched as a whole file name, without regard to letter case.
TEST_F(DocumentTypesTest, ProgramPathWithBlanksOpensTheDocumentThroughTheShell) {
    // Unquoted, "C:\Ravelin Server\rvw32.exe %1" would start C:\Ravelin.exe.
    std::string server = "C:\\Ravelin Server";
    CopyStandin("rvw32.exe", server);
    // Without this file the test would prove little: Windows would fail to find C:\Ravelin.exe,
    // try the longer path next and reach the right program even from an unquoted command.
    ASSERT_TRUE(CopyFileA(JoinPath(network_, "rvq32.exe").c_str(), "C:\\Ravelin.exe", FALSE));
    std::string document = "C:\\Ravelin Reports\\sales by region.rpt";
    WriteTextFile(document, "a report\r\n");
    std::string startLog = TempDirectory() + "doctypes_started.txt";

    RegisterDocumentType("rpt", "RavelinZozuver", "Ravelin Zozuver", JoinPath(server, "rvw32.exe").c_str());
    std::vector<std::string> started;
    ASSERT_NO_FATAL_FAILURE(OpenThroughTheShell(document, startLog, &started));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].substr(0, started[0].find('|')), "rvw32.exe");
    // The quotes around the path show that its blanks did not split it into several arguments.
    EXPECT_NE(started[0].find("\"" + document + "\""), std::string::npos) << started[0];
    DeleteFileA("C:\\Ravelin.exe");
}

TEST(CommandNamesProgram, FindsTheProgramQuotedOrNot) {
    EXPECT_TRUE(CommandNamesProgram("\"C:\\Program Files\\R\\rvq32.exe\" \"%1\"", "rvq32.exe"));
    EXPECT_TRUE(CommandNamesProgram("C:\\Program Files\\R\\RVQ32.EXE %1", "rvq32.exe"));
    EXPECT_TRUE(CommandNamesProgram("N:\\RV\\rvq32.exe,0", "rvq32.exe"));
    EXPECT_TRUE(CommandNamesProgram("rvq32.exe ^.qry", "rvq32.exe"));
    // The sought name is only the tail of a longer file name here; in the next line it goes on
    // with .bak and is part of a directory.
    EXPECT_FALSE(CommandNamesProgram("C:\\Other\\xrvq32.exe %1", "rvq32.exe"));
    EXPECT_FALSE(CommandNamesProgram("C:\\rvq32.exe.bak\\other.exe %1", "rvq32.exe"));
    EXPECT_FALSE(CommandNamesProgram("", "rvq32.exe"));
}

}  // namespace
