// Counting one section's shared files: SharedDLLs raised by one per listing,
// UsageCount numbered on after the stored Last, the print engine's first
// piece standing for the joined library and its other pieces passed over;
// and the exit step's log copy, listed where the uninstall finds it.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/registry.h"
#include "product/state.h"
#include "tests/harness/harness.h"
#include "uninstall/install_record.h"
#include "uninstall/record_reader.h"

using namespace harness;

namespace {

const char kSharedDlls[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kDestination[] = "C:\\counted\\";

struct CountCase {
    const char* name;
    std::vector<std::string> files;     // the section's file names
    std::string storedLast;             // UsageCount Last before ("" for none)
    std::vector<std::string> expected;  // new UsageCount entries, in order
    int firstNumber;                    // the number of the first of them
    std::string last;                   // Last afterwards ("" for none)
};

void PrintTo(const CountCase& countCase, std::ostream* out) { *out << countCase.name; }

class CountSection : public ::testing::TestWithParam<CountCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadRegistryLibrary());
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSharedDlls);
        MakeDirectories("C:\\counttest");
        record_ = "C:\\counttest\\rvwunins.tal";
        harness::RemoveFile(record_);
        std::string inf = "[Shared\\@Winsys]\r\n";
        for (const std::string& file : GetParam().files) inf += "1," + file + "\r\n";
        WriteTextFile("C:\\counttest\\STNFILES.INF", inf);
        ASSERT_TRUE(FOpenInf("C:\\counttest\\STNFILES.INF", 1, 0));
    }
    std::string record_;
};

TEST_P(CountSection, NumbersOnAndRaisesEachCountByOne) {
    const CountCase& c = GetParam();
    if (!c.storedLast.empty()) {
        WriteIniValue(record_, "UsageCount", c.storedLast, "C:\\earlier\\one.dll");
        WriteIniValue(record_, "UsageCount", "Last", c.storedLast);
    }
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, std::string(kDestination) + "known.dll", 4);

    CountSharedFilesOfSection(record_.c_str(), "Shared\\@Winsys", kDestination);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, record_.c_str());

    for (size_t i = 0; i < c.expected.size(); ++i) {
        std::string path = std::string(kDestination) + c.expected[i];
        EXPECT_EQ(IniValue(record_, "UsageCount", std::to_string(c.firstNumber + i)), path) << i;
    }
    EXPECT_EQ(IniValue(record_, "UsageCount", std::to_string(c.firstNumber + c.expected.size())), "");
    EXPECT_EQ(IniValue(record_, "UsageCount", "Last"), c.last);
    for (const std::string& file : c.expected) {
        DWORD listed = 0;
        for (const std::string& other : c.expected) listed += other == file;
        DWORD before = file == "known.dll" ? 4 : 0;
        EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, std::string(kDestination) + file).value_or(0),
                  before + listed)
            << file;
    }
    EXPECT_FALSE(ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, std::string(kDestination) + "rvpedll.01"));
}

INSTANTIATE_TEST_SUITE_P(
    Sections, CountSection,
    ::testing::Values(
        CountCase{"FreshRecordStartsAtZero", {"a.dll", "known.dll"}, "", {"a.dll", "known.dll"}, 0, "1"},
        CountCase{"ContinuesAfterTheStoredLast", {"a.dll", "b.dll"}, "2", {"a.dll", "b.dll"}, 3, "4"},
        CountCase{"FirstPieceStandsForTheLibrary",
                  {"rvpedll.00", "rvpedll.01", "x.dll", "rvpedll.02"},
                  "",
                  {"rvpe32.dll", "x.dll"},
                  0,
                  "1"},
        CountCase{"APieceAsTheLastItemLeavesNoGap", {"x.dll", "rvpedll.07"}, "0", {"x.dll"}, 1, "1"},
        CountCase{"ListedTwiceCountsTwice", {"a.dll", "a.dll"}, "", {"a.dll", "a.dll"}, 0, "1"},
        CountCase{"OnlyPiecesWriteNothingAndKeepLast", {"rvpedll.01"}, "5", {}, 6, "5"},
        CountCase{"EmptySectionKeepsNoLast", {}, "", {}, 0, ""}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// The section's lines as the profile returns them, in their order.
std::vector<std::string> SectionLines(const std::string& file, const char* section) {
    std::vector<char> buffer(65536);
    GetPrivateProfileSectionA(section, buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    std::vector<std::string> lines;
    for (const char* line = buffer.data(); *line; line += lstrlenA(line) + 1) lines.push_back(line);
    return lines;
}

// The entries are written in one go, but the section ends as one profile
// write per entry would leave it: keys already there keep their places,
// new ones follow in order, and lines that are not entries stay.
TEST(CountSectionLines, EndAsOneWritePerEntryWouldLeaveThem) {
    ASSERT_TRUE(LoadRegistryLibrary());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSharedDlls);
    MakeDirectories("C:\\counttest");
    const std::string record = "C:\\counttest\\order.tal";
    const std::string reference = "C:\\counttest\\reference.tal";
    const std::string before =
        "[Files]\r\n0=C:\\APP\\A.DLL\r\n[UsageCount]\r\n0=C:\\earlier\\zero.dll\r\nLast=2\r\nNote=kept\r\n"
        "4=C:\\stale\\four.dll\r\n[Info]\r\nTargetDir=N:\\RAV\r\n";
    WriteTextFile(record, before);
    WriteTextFile(reference, before);
    WriteTextFile("C:\\counttest\\STNFILES.INF", "[Shared\\@Winsys]\r\n1,a.dll\r\n1,b.dll\r\n1,c.dll\r\n");
    ASSERT_TRUE(FOpenInf("C:\\counttest\\STNFILES.INF", 1, 0));

    CountSharedFilesOfSection(record.c_str(), "Shared\\@Winsys", kDestination);
    int entry = 3;
    for (const char* file : {"a.dll", "b.dll", "c.dll"}) {
        WritePrivateProfileStringA("UsageCount", std::to_string(entry++).c_str(),
                                   (std::string(kDestination) + file).c_str(), reference.c_str());
    }
    WritePrivateProfileStringA("UsageCount", "Last", "5", reference.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, reference.c_str());

    for (const char* section : {"Files", "UsageCount", "Info"}) {
        EXPECT_EQ(SectionLines(reference, section), SectionLines(record, section)) << section;
    }
    EXPECT_EQ(IniValue(record, "UsageCount", "4"), std::string(kDestination) + "b.dll");
}

struct ExitStepEnded {};

// The exit step over a record left by an earlier run whose Files section has
// an emptied entry (the uninstall empties the entries it keeps): the log copy
// takes that first empty number, for the uninstall reads Files from 0 up to
// the first empty entry and would never reach a copy listed after it. The
// exit step runs once per process, so this is the program's only test of it.
TEST(ExitStep, ListsTheLogCopyUnderTheFirstEmptyNumberOfFiles) {
    SetSystemDirectories();
    MakeDirectories(ProductWindowsDirectory());
    char recordPath[MAX_PATH + 16];
    InstallRecordPath(recordPath, sizeof recordPath);
    const std::string record = recordPath;
    WriteTextFile(record, "[Files]\r\n0=C:\\APP\\KEPT.DLL\r\n1=\r\n2=C:\\APP\\LATER.DLL\r\n");
    MakeDirectories("C:\\counttest");
    const std::string log = "C:\\counttest\\stnsetup.log";
    WriteTextFile(log, "the run's log\r\n");
    SetLogPath(log.c_str());
    SetCopyPassedFlag();
    SetProcessEndForTests([](int) { throw ExitStepEnded(); });

    EXPECT_THROW(FinishInstallRecord(), ExitStepEnded);
    SetProcessEndForTests(nullptr);
    EXPECT_FALSE(ErrorHandlerRunning());

    const std::string logCopy = std::string(::WindowsDirectory()) + "stnsetup.log";
    EXPECT_EQ(ReadTextFile(logCopy).value_or(""), "the run's log\r\n");
    EXPECT_EQ(IniValue(record, "Files", "0"), "C:\\APP\\KEPT.DLL");
    EXPECT_EQ(IniValue(record, "Files", "1"), logCopy);
    EXPECT_EQ(IniValue(record, "Files", "2"), "C:\\APP\\LATER.DLL");
    EXPECT_EQ(IniValue(record, "Files", "3"), "");
    EXPECT_EQ(RecordSection(record.c_str(), "Files").Entries(),
              (std::vector<std::string>{"C:\\APP\\KEPT.DLL", logCopy, "C:\\APP\\LATER.DLL"}));
}

// A count that another product keeps in a form of its own (not a 4-byte
// REG_DWORD) is neither read as one nor rewritten: the value stays byte for
// byte, the file gets no UsageCount entry (so the uninstall never releases
// it), and the setup log, already closed at the exit step, says so.
struct ForeignCase {
    const char* name;
    DWORD type;
    std::string data;
};

void PrintTo(const ForeignCase& foreignCase, std::ostream* out) { *out << foreignCase.name; }

struct RawValue {
    DWORD type = 0;
    std::string data;
    bool operator==(const RawValue& other) const { return type == other.type && data == other.data; }
};

std::optional<RawValue> ReadRaw(const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    char data[64];
    DWORD size = sizeof data;
    RawValue value;
    LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &value.type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::nullopt;
    value.data.assign(data, size);
    return value;
}

class ForeignCount : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignCount, IsLeftAsItIsAndNotRecorded) {
    const ForeignCase& c = GetParam();
    ASSERT_TRUE(LoadRegistryLibrary());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSharedDlls);
    MakeDirectories("C:\\counttest");
    const std::string record = "C:\\counttest\\foreign.tal";
    const std::string log = "C:\\counttest\\foreign.log";
    harness::RemoveFile(record);
    WriteTextFile(log, "Closing log file.\r\n");
    SetLogPath(log.c_str());
    WriteTextFile("C:\\counttest\\STNFILES.INF", "[Shared\\@Winsys]\r\n1,theirs.dll\r\n1,ours.dll\r\n");
    ASSERT_TRUE(FOpenInf("C:\\counttest\\STNFILES.INF", 1, 0));
    const std::string theirs = std::string(kDestination) + "theirs.dll";
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, "placeholder", 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, theirs.c_str(), 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                             static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
    std::optional<RawValue> before = ReadRaw(theirs);
    ASSERT_TRUE(before);

    CountSharedFilesOfSection(record.c_str(), "Shared\\@Winsys", kDestination);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, record.c_str());

    std::optional<RawValue> after = ReadRaw(theirs);
    ASSERT_TRUE(after);
    EXPECT_TRUE(*before == *after) << "type " << after->type << ", " << after->data.size() << " bytes";
    EXPECT_EQ(IniValue(record, "UsageCount", "0"), std::string(kDestination) + "ours.dll");
    EXPECT_EQ(IniValue(record, "UsageCount", "1"), "");
    EXPECT_EQ(IniValue(record, "UsageCount", "Last"), "0");
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, std::string(kDestination) + "ours.dll"),
              std::optional<DWORD>(1));
    std::string text = ReadTextFile(log).value_or("");
    EXPECT_NE(text.find(theirs), std::string::npos) << text;
    EXPECT_EQ(text.rfind("Closing log file.\r\n", 0), 0u) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Values, ForeignCount,
    ::testing::Values(ForeignCase{"TextSeven", REG_SZ, std::string("7\0", 2)},
                      ForeignCase{"EightBytes", REG_BINARY, std::string("\1\0\0\0\0\0\0\0", 8)},
                      ForeignCase{"TwoByteDword", REG_DWORD, std::string("\3\0", 2)},
                      ForeignCase{"FourBinaryBytes", REG_BINARY, std::string("\2\0\0\0", 4)}),
    [](const ::testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });

}  // namespace
