// The sample server itself: its INF matches its files, and its stand-ins
// behave as the tests and the demo rely on.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

// Splits at every comma and keeps empty fields, so n commas always give n + 1 fields: "a,,b"
// becomes "a", "", "b", and an empty line gives one empty field. Quotes have no special meaning.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// Strips spaces and tabs only. Text that is all blanks has no first position, so it yields ""
// before `last - first + 1` is used; for " ab " first is 1 and last is 2, which takes two
// characters.
std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// An exported function of a loaded module, as the given function type.
template <typename Function>
Function Export(HMODULE module, const char* name) {
    // The step through `void*` avoids the compiler's warning about casting between unlike function
    // types. A name that is not exported stays null, so callers check the result before calling
    // it.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Returns -1 when the file cannot be queried, which keeps a missing file apart from an empty one
// (0). The high half is widened before the shift, because shifting a 32-bit value by 32 is
// undefined.
long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

TEST(SampleServer, EveryInfFileLineHasSixteenCommasAndTheFileSizeInField15) {
    // The build's image, before any test edits it.
    std::string image = SampleServerImage();
    std::optional<std::string> inf = ReadTextFile(JoinPath(image, "STNSETUP\\STNFILES.INF"));
    ASSERT_TRUE(inf);

    std::string section;
    int fileLines = 0;
    for (const std::string& line : SplitLines(*inf)) {
        // The test for an empty line comes first because the lines below read `line[0]`.
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // Drops both brackets: "[ODBC]" has six characters, and four are taken from position
            // 1. This relies on nothing following the closing bracket.
            section = line.substr(1, line.size() - 2);
            continue;
        }
        if (section == "Source Media Descriptions" || section == "Default File Settings") continue;
        SCOPED_TRACE("[" + section + "] " + line);
        // A line may be "key = fields" or the fields alone; only the first '=' separates, so a
        // later one stays in its field.
        std::string fieldsText = line.find('=') == std::string::npos ? line : line.substr(line.find('=') + 1);
        std::vector<std::string> fields = Fields(Trimmed(fieldsText));
        // Sixteen commas make seventeen fields. This has to be fatal, since indexes 1 and 15 are
        // read below.
        ASSERT_EQ(fields.size(), 17u);
        std::string name = fields[1];
        long long size = FileSize(JoinPath(image, "STNSETUP\\" + name));
        // A file not in STNSETUP is looked for at the top of the image. If it is in neither place,
        // size stays -1 and the comparison fails with the file's name.
        if (size < 0) size = FileSize(JoinPath(image, name));
        EXPECT_EQ(std::atoll(fields[15].c_str()), size) << name;
        ++fileLines;
    }
    // Guards against an empty pass: if the INF were split or filtered wrongly, the loop would
    // check nothing and still succeed.
    EXPECT_GT(fileLines, 40);
}

TEST(SampleServer, EverySpecialKeyNamesASectionOfTheInf) {
    SampleServer server = SampleServer::LayOut();
    std::string inf = ReadTextFile(server.InfPath()).value_or("");
    for (const char* key : {"BDE", "RVW", "RVWHELP", "OCX", "ODBC", "OLE2", "Programs", "Btrieve", "BCFONTS",
                            "PGEditor", "Truegrid", "STNSETUP"}) {
        std::string section = IniValue(server.SettingsPath(), "Special Section", key);
        ASSERT_FALSE(section.empty()) << key;
        // The backslash is part of the search, so the value must be the whole first part of a
        // header: for "X", "[X\" counts, but "[XY\" and "[X]" do not.
        EXPECT_NE(inf.find("[" + section + "\\"), std::string::npos) << key << " = " << section;
    }
    EXPECT_EQ(IniValue(server.SettingsPath(), "Special Section", "TARGETDIR"), server.NetworkDirectory());
}

TEST(SampleServer, PrintEnginePiecesJoinToTheVersionedLibrary) {
    SampleServer server = SampleServer::LayOut();
    std::string joined;
    for (const char* piece : {"rvpedll.00", "rvpedll.01", "rvpedll.02"}) {
        std::optional<std::string> part = ReadTextFile(server.Path(std::string("STNSETUP\\") + piece));
        ASSERT_TRUE(part) << piece;
        joined += *part;
    }
    // A fourth piece would mean that the three joined above are not the whole library.
    EXPECT_FALSE(FileExists(server.Path("STNSETUP\\rvpedll.03")));
    std::string library = "C:\\e2e\\rvpe32.dll";
    WriteTextFile(library, joined);
    EXPECT_EQ(FileVersion(library), "4.5.0.1");

    HMODULE module = LoadLibraryA(library.c_str());
    ASSERT_TRUE(module);
    auto name = Export<const char*(WINAPI*)()>(module, "StandinName");
    ASSERT_TRUE(name);
    // The returned pointer may point into the module, so it is read before FreeLibrary.
    EXPECT_STREQ(name(), "rvpe32.dll");
    FreeLibrary(module);
}

TEST(SampleServer, ProgramsAndLibrariesCarryTheirVersions) {
    SampleServer server = SampleServer::LayOut();
    EXPECT_EQ(FileVersion(server.Path("rvw32.exe")), "4.5.0.1");
    EXPECT_EQ(FileVersion(server.Path("ZADERID.EXE")), "4.5.0.1");
    EXPECT_EQ(FileVersion(server.Path("STNSETUP\\wbtrv32.dll")), "6.15.0.1");
    EXPECT_EQ(FileVersion(server.Path("STNSETUP\\STNSETUP.DLL")), "4.5.0.1");
    EXPECT_EQ(FileVersion(server.Path("STNSETUP\\rvwd32.ini")), "");
}

TEST(SampleServer, SelfRegisteringLibraryWritesAndRemovesItsKey) {
    SampleServer server = SampleServer::LayOut();
    const std::string key = "Software\\Ravelin\\Standins\\ravlin32.ocx";
    std::string control = server.Path("STNSETUP\\ravlin32.ocx");
    HMODULE module = LoadLibraryA(control.c_str());
    ASSERT_TRUE(module);
    using Entry = HRESULT(WINAPI*)();
    auto registerServer = Export<Entry>(module, "DllRegisterServer");
    auto unregisterServer = Export<Entry>(module, "DllUnregisterServer");
    ASSERT_TRUE(registerServer && unregisterServer);

    EXPECT_EQ(registerServer(), S_OK);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, key, "Path").value_or(""), control);
    EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, key, "Registered").value_or(0), 1u);
    EXPECT_EQ(unregisterServer(), S_OK);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, key));

    // With the ".fail" marker beside it, both entry points fail and change nothing.
    server.WriteFile("STNSETUP\\ravlin32.fail", "");
    // The library is still loaded from the first half, so the entry points must notice the marker
    // at the call, not at load time.
    EXPECT_EQ(registerServer(), static_cast<HRESULT>(0x80040201L));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, key));
    // The failed registration left no key, so one is written by hand; otherwise a failing
    // unregistration would have nothing to leave in place.
    WriteRegistryString(HKEY_CURRENT_USER, key, "Path", control);
    EXPECT_EQ(unregisterServer(), static_cast<HRESULT>(0x80040201L));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, key));
    FreeLibrary(module);
}

// ZADERID.EXE takes the rest of its command line as the record path and
// starts the setup program of the setup directory beside it in uninstall
// mode. A program stand-in in setup.exe's place writes down how it was started.
struct ZaderidCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* arguments;
    const char* expectedRecord;  // nullptr: nothing is started
    // Defaults to "" and not to null because the test reads its first character.
    const char* passedOn = "";   // the switches after the record
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const ZaderidCase& zaderidCase, std::ostream* out) { *out << zaderidCase.name; }

class Zaderid : public ::testing::TestWithParam<ZaderidCase> {};

TEST_P(Zaderid, StartsSetupInUninstallModeWithTheRecordPath) {
    // The blank in the directory makes the quotes around the setup program's path matter.
    SampleServer server = SampleServer::LayOut("C:\\Ravelin Server");
    ASSERT_TRUE(CopyFileA(server.Path("rvw32.exe").c_str(), server.SetupProgram().c_str(), FALSE));
    std::string startLog = "C:\\e2e\\started.txt";
    MakeDirectories("C:\\e2e");
    // A log left by an earlier case would look like a start in the case that expects none.
    harness::RemoveFile(startLog);
    SetEnvironmentVariableA("RAVELIN_STANDIN_LOG", startLog.c_str());
    ProcessOutcome outcome = RunProcess(server.Path("ZADERID.EXE"), GetParam().arguments, "C:\\", 60);
    SetEnvironmentVariableA("RAVELIN_STANDIN_LOG", nullptr);
    ASSERT_TRUE(outcome.finished);

    std::optional<std::string> started = ReadTextFile(startLog);
    if (!GetParam().expectedRecord) {
        EXPECT_EQ(outcome.exitCode, 1u);
        // The message is evaluated only when the check fails, that is when `started` holds a
        // value, so the dereference is valid.
        EXPECT_FALSE(started) << *started;
        return;
    }
    EXPECT_EQ(outcome.exitCode, 0u);
    ASSERT_TRUE(started);
    EXPECT_EQ(*started, "rvw32.exe|\"C:\\Ravelin Server\\STNSETUP\\setup.exe\" /U \"" +
                            std::string(GetParam().expectedRecord) + "\"" +
                            (GetParam().passedOn[0] ? std::string(" ") + GetParam().passedOn : "") + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Zaderid,
    ::testing::Values(ZaderidCase{"Plain", "C:\\WINDOWS\\Ravelin\\rvwunins.tal", "C:\\WINDOWS\\Ravelin\\rvwunins.tal"},
                      ZaderidCase{"WithBlanks", "C:\\My Windows\\Ravelin\\rvwunins.tal  ",
                                  "C:\\My Windows\\Ravelin\\rvwunins.tal"},
                      ZaderidCase{"Quoted", "\"C:\\My Windows\\rvwunins.tal\"", "C:\\My Windows\\rvwunins.tal"},
                      // The quiet uninstall command: switches after the record.
                      ZaderidCase{"WithSwitches", "C:\\My Windows\\Ravelin\\rvwunins.tal /SILENT /LOG=C:\\u.log",
                                  "C:\\My Windows\\Ravelin\\rvwunins.tal", "/SILENT /LOG=C:\\u.log"},
                      ZaderidCase{"QuotedWithASwitch", "\"C:\\My Windows\\rvwunins.tal\" /SILENT",
                                  "C:\\My Windows\\rvwunins.tal", "/SILENT"},
                      ZaderidCase{"NoRecord", "", nullptr}),
    [](const ::testing::TestParamInfo<ZaderidCase>& info) { return std::string(info.param.name); });
