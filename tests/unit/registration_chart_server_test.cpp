// The chart server on the real registry and RVChart.INI of the test's Wine
// prefix: its settings, its class and their removal.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "registration/chart_server.h"
#include "registration/product_document_types.h"
#include "tests/unit/registration_document_types_support.h"

using namespace harness;
using namespace document_types_test;

namespace {

TEST_F(DocumentTypesTest, ChartServerIniKeepsOtherKeysAndTheClassIsRegistered) {
    WriteTextFile(WinDir() + "RVChart.INI",
                  "[Win3d]\r\nDATA_PATH=C:\\old\r\nColours=256\r\n[FrameWindow]\r\nleft=100\r\n"
                  "[Printing]\r\nMargins=10\r\n");
    // With all arguments null this call flushes the cached INI contents, so the profile functions
    // see the file that was just written directly.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, "RVChart.INI");
    std::string chart = JoinPath(network_, "rvchart.exe");

    ConfigureChartServer(chart.c_str(), network_.c_str());

    struct IniRow {
        const char* section;
        const char* key;
        std::string value;
    };
    std::string ini = WinDir() + "RVChart.INI";
    // The planted file gives each outcome a witness: DATA_PATH and left=100 are replaced, the
    // window keys it lacks are added, and Colours and Margins stay although their sections are
    // written to or left alone.
    for (const IniRow& row : {IniRow{"Win3d", "DATA_PATH", network_}, IniRow{"Win3d", "Colours", "256"},
                              IniRow{"FrameWindow", "WindowState", "MAXIMIZED"}, IniRow{"FrameWindow", "left", "4"},
                              IniRow{"FrameWindow", "top", "4"}, IniRow{"FrameWindow", "right", "640"},
                              IniRow{"FrameWindow", "bottom", "480"}, IniRow{"Printing", "Margins", "10"}}) {
        EXPECT_EQ(IniValue(ini, row.section, row.key), row.value) << row.section << " " << row.key;
    }
    EXPECT_EQ(Default(".3df"), std::optional<std::string>("Ravelin.Chart"));
    EXPECT_EQ(Default("Ravelin.Chart"), std::optional<std::string>("Ravelin Charts"));
    // Both the program and "%1" are quoted, so that a path with blanks arrives as one argument.
    EXPECT_EQ(Default("Ravelin.Chart\\shell\\open\\command"), std::optional<std::string>("\"" + chart + "\" \"%1\""));
    EXPECT_EQ(Default("Ravelin.Chart\\shell\\open\\ddeexec"), std::optional<std::string>("[open(\"%1\")]"));
    EXPECT_EQ(Default("Ravelin.Chart\\CLSID"), std::optional<std::string>("{3F28A9C4-5D17-11D0-A3B6-00A0C91E2F58}"));
    // The type and the class refer to each other: CLSID below Ravelin.Chart leads to the class,
    // and ProgID below the class leads back.
    EXPECT_EQ(Default(std::string(kChartClass) + "\\ProgID"), std::optional<std::string>("Ravelin.Chart"));
    EXPECT_EQ(Default(std::string(kChartClass) + "\\InprocHandler32"), std::optional<std::string>("ole32.dll"));
    EXPECT_EQ(Default(std::string(kChartClass) + "\\LocalServer32"), std::optional<std::string>("\"" + chart + "\""));
}

TEST_F(DocumentTypesTest, ChartClassServedByAnotherProgramStays) {
    RegisterProductDocumentTypes(network_.c_str());
    std::string server = std::string(kChartClass) + "\\LocalServer32";
    // Replacing only LocalServer32 makes the class look taken over by another program after our
    // registration.
    WriteRegistryString(HKEY_CLASSES_ROOT, server, "", "\"C:\\Other\\charts.exe\"");
    RemoveChartServer();
    EXPECT_EQ(Default(server), std::optional<std::string>("\"C:\\Other\\charts.exe\""));
    // The extension and the type name are still ours and go, even though the class stays.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, ".3df"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, "Ravelin.Chart"));
}

TEST_F(DocumentTypesTest, ChartServerRemovalTakesTypeClassAndIni) {
    RegisterProductDocumentTypes(network_.c_str());
    // The old-style association in WIN.INI is planted by hand, so that the removal has an entry to
    // take there.
    WriteProfileStringA("Extensions", "3df", "rvchart.exe ^.3df");
    RemoveChartServer();
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, ".3df"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, "Ravelin.Chart"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kChartClass));
    EXPECT_FALSE(FileExists(WinDir() + "RVChart.INI"));
    EXPECT_EQ(WinIni("3df"), "<none>");
    // The report type came from the same registration call, so its survival shows that only the
    // chart's part is removed.
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, ".rpt"));
    // A second removal finds nothing and does nothing.
    EXPECT_EQ(-1, EndCodeOf([] { RemoveChartServer(); }));
}

}  // namespace
