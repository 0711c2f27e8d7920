// The grid INI files on real files of the Windows directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "sysfiles/grid_ini.h"
#include "tests/unit/sysfiles_ini_support.h"

using namespace selection_test;
using namespace line_file_test;
using namespace ini_test;

namespace {

// --- the grid INI files -------------------------------------------------------

struct GridCase {
    const char* name;
    std::vector<const char*> libraries;  // present in the system directory
    std::vector<Expectation> expected;   // in each of the three files
};

// Each case gets IniTest's default setup, whose INF has the [Grid\@Windows] section, so the update
// has something to act on and the result depends on the libraries alone.
class GridIni : public IniTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridIni, ListsTheDriversOfThePresentLibrariesOnly) {
    const GridCase& c = GetParam();
    std::vector<std::string> made;
    for (const char* library : c.libraries) {
        // The path is kept for the deletion at the end. SystemDirectory() needs a separator added
        // here, while WindowsDirectory() below is joined to the file name directly.
        made.push_back(std::string(SystemDirectory()) + "\\" + library);
        WriteTextFile(made.back(), "MZ");
    }
    const char* files[] = {"TRUEGRID.INI", "LINKGRID.INI", "MARKGRID.INI", "TRUBRWSE.INI"};
    // A file left from an earlier run could hold a key that a case expects to be absent, so the
    // update must start with none of the four.
    for (const char* file : files) DeleteFileA((std::string(WindowsDirectory()) + file).c_str());

    EXPECT_EQ(UpdateTrueGridIni(), 1);
    EXPECT_EQ(Value(std::string(WindowsDirectory()) + "TRUEGRID.INI", "TrueGrid", "InstallDirectory"),
              "C:\\RAVELIN\\Truegrid\\");
    for (const char* file : {"LINKGRID.INI", "MARKGRID.INI", "TRUBRWSE.INI"}) {
        for (const Expectation& e : c.expected) {
            std::string value = e.value;
            // A case names the bare library, but the file holds its full path: "pdx200.dll" is
            // compared as the system directory, a backslash and "pdx200.dll". The two words
            // "<absent>" and "On" are no file names and are compared unchanged.
            if (value != "<absent>" && value != "On") value = std::string(SystemDirectory()) + "\\" + value;
            EXPECT_EQ(Value(std::string(WindowsDirectory()) + file, e.section.c_str(), e.key.c_str()), value) << file << " " << e.key;
        }
    }
    EXPECT_TRUE(setup_.LogHas("Updating TrueGrid INI files."));
    for (const std::string& path : made) DeleteFileA(path.c_str());
    for (const char* file : files) DeleteFileA((std::string(WindowsDirectory()) + file).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridIni,
    ::testing::Values(
        GridCase{"ParadoxOnly",
                 {"pdx200.dll"},
                 {{"Installable ISAMs", "Paradox 3.X", "pdx200.dll"}, {"Installable ISAMs", "Paradox 4.X", "pdx200.dll"},
                  {"Installable ISAMs", "dBASE IV", "<absent>"}, {"Installable ISAMs", "Btrieve", "<absent>"},
                  {"dBASE ISAM", "Deleted", "<absent>"}}},
        GridCase{"AllThree",
                 {"xbs200.dll", "btrv200.dll", "pdx200.dll"},
                 {{"Installable ISAMs", "FoxPro 2.0", "xbs200.dll"}, {"Installable ISAMs", "FoxPro 2.6", "xbs200.dll"},
                  {"Installable ISAMs", "dBASE III", "xbs200.dll"}, {"Installable ISAMs", "Btrieve", "btrv200.dll"},
                  {"Installable ISAMs", "Paradox 4.X", "pdx200.dll"}, {"dBASE ISAM", "Deleted", "On"}}},
        GridCase{"None", {}, {{"Installable ISAMs", "Paradox 3.X", "<absent>"}, {"dBASE ISAM", "Deleted", "<absent>"}}}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST_F(IniTest, GridIniNeedsItsSection) {
    // This second load takes the place of the one in SetUp. The settings still carry
    // Truegrid=Grid, but the INF now lacks the Grid section, so the missing section is what makes
    // the update return 0.
    setup_.Load(Settings(), Inf(false));
    DeleteFileA((std::string(WindowsDirectory()) + "TRUEGRID.INI").c_str());
    // Taken after the load, so that lines logged by loading do not count against the update.
    size_t logStart = setup_.LogLines().size();
    EXPECT_EQ(UpdateTrueGridIni(), 0);
    EXPECT_FALSE(harness::FileExists(std::string(WindowsDirectory()) + "TRUEGRID.INI"));
    EXPECT_TRUE(setup_.LogLinesFrom(logStart).empty());
}

}  // namespace
