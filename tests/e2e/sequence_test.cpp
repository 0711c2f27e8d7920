// End-to-end: sequences of installations with random selections,
// reinstallations and uninstalls on one workstation, with another product
// changing its own counts, its own and our extensions and the ODBC core in
// between. After every step nothing of ours is registered on a file that is
// gone and every count of ours is what the installs since the last
// uninstall raised; after the last uninstall the workstation is as it was,
// with the other product's data as that product left it.
//
// The sequences come from a fixed seed: SETUP_SEQUENCE_SEED (default 17)
// and SETUP_SEQUENCE_COUNT (default 50) choose others (tools/sequences.sh).
// Each sequence is one test case, so it gets a fresh Wine prefix.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const char kSharedDlls[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kDriversKey[] = "Software\\ODBC\\ODBCINST.INI\\";
const char kCoreKey[] = "Software\\ODBC\\ODBCINST.INI\\ODBC Core";
const char kEngineKey[] = "Software\\Borland\\Database Engine";
const char kStandins[] = "Software\\Ravelin\\Standins";
const char kQuestion[] = "Are you sure you want to uninstall Ravelin Zozuver?";
const char kDone[] = "Ravelin Zozuver is removed from your system";
const char* const kOurDrivers[] = {"Ravelin Text Driver", "Ravelin SQL Driver"};
// The driver list's data sources and the fixed names the uninstall removes.
const char* const kListDataSources[] = {"RVTEXT"};
const char* const kTopSections[] = {"Programs",      "Report Control", "OLE Support", "Data Access",
                                    "Database Engine", "Btrieve",      "Bar Code Fonts", "ODBC",
                                    "Help",          "Charts",         "Truegrid",    "Workstation Image"};
const char kOtherDirectory[] = "C:\\OTHER";
const char kOtherLibrary[] = "C:\\OTHER\\other.dll";

unsigned SequenceSeed() {
    const char* seed = std::getenv("SETUP_SEQUENCE_SEED");
    return seed && *seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 17u;
}
int SequenceCount() {
    const char* count = std::getenv("SETUP_SEQUENCE_COUNT");
    int n = count && *count ? std::atoi(count) : 50;
    return n > 0 ? n : 50;
}

// A registry value as "sz:text" or "dword:N" (other types by number).
std::optional<std::string> Value(HKEY root, const std::string& path, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    BYTE data[1024];
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type, data, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    if (type == REG_DWORD && size == 4) return "dword:" + std::to_string(*reinterpret_cast<DWORD*>(data));
    if (type == REG_SZ) {
        data[size] = 0;
        return std::string("sz:") + reinterpret_cast<char*>(data);
    }
    return "type" + std::to_string(type);
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

enum class StepKind { kInstall, kUninstall, kOther };

// What the other product does in one step.
enum OtherAction : unsigned {
    kCountOwnLibrary = 1,    // its own file's SharedDLLs count
    kCountOurLibrary = 2,    // one more use of one of our shared files (a DWORD)
    kCountOurAsText = 4,     // one of our shared files counted as text "7"
    kCountOdbcCore = 8,      // the ODBC core's count and a value of its own
    kTakeQueryExtension = 16,  // .qry and its WIN.INI entry taken over
    kOwnExtension = 32,      // an extension of its own
};

struct Step {
    StepKind kind;
    std::set<std::string> unticked;  // kInstall: sections left out
    unsigned actions = 0;            // kOther
    unsigned number = 0;             // kOther: the value it writes

    std::string Describe() const {
        if (kind == StepKind::kUninstall) return "uninstall";
        if (kind == StepKind::kInstall) {
            std::string text = "install";
            for (const std::string& section : unticked) text += " -" + section;
            return text;
        }
        return "other product: actions " + std::to_string(actions) + " value " + std::to_string(number);
    }
};

struct Sequence {
    std::string version;
    std::vector<Step> steps;

    std::string Describe() const {
        std::string text = version + ":";
        for (const Step& step : steps) text += "\n  " + step.Describe();
        return text;
    }
};

// The sequence of the given index: 4 to 8 steps, the last an uninstall
// after at least one install.
Sequence MakeSequence(unsigned seed, int index) {
    std::mt19937 random(seed * 7919u + static_cast<unsigned>(index));
    auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    Sequence sequence;
    sequence.version = below(2) ? "nt40" : "win95";
    int length = 4 + static_cast<int>(below(5));
    bool installed = false;
    for (int i = 0; i < length; ++i) {
        Step step{StepKind::kOther, {}, 0, 0};
        unsigned roll = below(100);
        if (i == length - 1) {
            step.kind = StepKind::kUninstall;
        } else if (i == length - 2 && !installed) {
            step.kind = StepKind::kInstall;
        } else if (i == length - 2) {  // the last uninstall follows
            step.kind = roll < 50 ? StepKind::kInstall : StepKind::kOther;
        } else if (installed) {
            step.kind = roll < 35 ? StepKind::kInstall : roll < 65 ? StepKind::kUninstall : StepKind::kOther;
        } else {
            step.kind = roll < 55 ? StepKind::kInstall : StepKind::kOther;
        }
        if (step.kind == StepKind::kInstall) {
            // Most installations leave a few sections out; some take all.
            unsigned leaveOut = below(3) == 0 ? 0 : 1 + below(5);
            for (unsigned n = 0; n < leaveOut; ++n) step.unticked.insert(kTopSections[below(std::size(kTopSections))]);
            installed = true;
        } else if (step.kind == StepKind::kUninstall) {
            installed = false;
        } else {
            step.actions = 1 + below(63);
            step.number = 1 + below(5);
        }
        sequence.steps.push_back(step);
    }
    return sequence;
}

AnswerFile InstallAnswers(const std::set<std::string>& unticked) {
    std::string actions;
    for (const char* section : kTopSections) {
        actions += (unticked.count(section) ? "untick " : "tick ") + std::string(section) + "; ";
    }
    return AnswerFile()
        .Dialog(750, "click 1")
        .Dialog(300, actions + "click 1")
        .Dialog(375, "click 1")
        .Dialog(400, "click 1")
        .Box("Would you like to create a new*", "Yes")
        .Box("Would you like to add *", "Yes")
        .Box("ODBC was installed.*", "OK")
        .Box("Setup is complete.*", "No");
}

// The other product's data as it last wrote it, and what our runs since
// the last uninstall raised.
struct Workstation {
    std::map<std::string, DWORD> otherCounts;  // upper-cased path -> its SharedDLLs count
    std::set<std::string> textCounted;         // upper-cased paths it counts as text
    std::map<std::string, std::string> textCounts;
    std::optional<DWORD> otherCore;            // its ODBC core count
    bool queryTaken = false;                   // .qry is its own since our last install
    bool ownExtension = false;
    int odbcRuns = 0;
    int engineRuns = 0;
};

class Sequences : public ::testing::TestWithParam<int> {
protected:
    std::string Record() const { return WindowsDirectory() + "Ravelin\\rvwunins.tal"; }

    void Install(const SampleServer& server, const Sequence& sequence, const Step& step) {
        RunResult run = server.Setup().WindowsVersion(sequence.version).Answers(InstallAnswers(step.unticked)).Run();
        ASSERT_ENDED_NORMALLY(run);
        ASSERT_TRUE(FileExists(Record())) << run.Describe();
        if (!step.unticked.count("ODBC")) ++state_.odbcRuns;
        if (!step.unticked.count("Database Engine")) ++state_.engineRuns;
        state_.queryTaken = false;  // our install takes .qry back
    }

    void Uninstall(const SampleServer& server, const Sequence& sequence) {
        RunResult run = server.Setup()
                            .WindowsVersion(sequence.version)
                            .Uninstall(Record())
                            .Answers(AnswerFile().Box(kQuestion, "Yes").Dialog(900, "click 9472").Box(kDone, "OK"))
                            .Run();
        ASSERT_ENDED_NORMALLY(run);
        ASSERT_FALSE(FileExists(Record())) << run.Describe();
        state_.odbcRuns = 0;
        state_.engineRuns = 0;
    }

    // A file of ours the other product uses too: it lays its own copy (the
    // same version) there when it is missing.
    void UseOurLibrary(const SampleServer& server, const std::string& name) {
        std::string path = SystemDirectory() + "\\" + name;
        if (!FileExists(path)) CopyFileA(server.Path("STNSETUP\\" + name).c_str(), path.c_str(), FALSE);
    }

    void Other(const SampleServer& server, const Step& step) {
        if (step.actions & kCountOwnLibrary) {
            MakeDirectories(kOtherDirectory);
            WriteTextFile(kOtherLibrary, "the other product's library");
            WriteRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, kOtherLibrary, step.number);
            state_.otherCounts[Upper(kOtherLibrary)] = step.number;
        }
        if (step.actions & kCountOurLibrary) {
            std::string path = SystemDirectory() + "\\rvxlat32.dll";
            UseOurLibrary(server, "rvxlat32.dll");
            std::optional<std::string> now = Value(HKEY_LOCAL_MACHINE, kSharedDlls, path);
            DWORD count = now && now->rfind("dword:", 0) == 0 ? std::stoul(now->substr(6)) : 0;
            WriteRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, path, count + 1);
            state_.otherCounts[Upper(path)] += 1;
        }
        if (step.actions & kCountOurAsText) {
            std::string path = SystemDirectory() + "\\rvchrt32.dll";
            UseOurLibrary(server, "rvchrt32.dll");
            WriteRegistryString(HKEY_LOCAL_MACHINE, kSharedDlls, path, "7");
            state_.textCounted.insert(Upper(path));
            state_.textCounts[Upper(path)] = "sz:7";
        }
        if (step.actions & kCountOdbcCore) {
            std::optional<std::string> now = Value(HKEY_LOCAL_MACHINE, kCoreKey, "UsageCount");
            DWORD count = now && now->rfind("dword:", 0) == 0 ? std::stoul(now->substr(6)) : 0;
            WriteRegistryDword(HKEY_LOCAL_MACHINE, kCoreKey, "UsageCount", count + 1);
            WriteRegistryString(HKEY_LOCAL_MACHINE, kCoreKey, "OtherDriverManager", "C:\\OTHER\\odbc.dll");
            state_.otherCore = state_.otherCore.value_or(0) + 1;
        }
        if (step.actions & kTakeQueryExtension) {
            WriteRegistryString(HKEY_CLASSES_ROOT, ".qry", "", "OtherQuery");
            WriteProfileStringA("Extensions", "qry", "C:\\OTHER\\other.exe ^.qry");
            state_.queryTaken = true;
        }
        if (step.actions & kOwnExtension) {
            WriteRegistryString(HKEY_CLASSES_ROOT, ".oth", "", "OtherDocument");
            WriteProfileStringA("Extensions", "oth", "C:\\OTHER\\other.exe ^.oth");
            state_.ownExtension = true;
        }
    }

    // Nothing of ours registered on a file that is gone; every count of
    // ours what the installs since the last uninstall raised.
    void CheckCoherent(const std::string& after) {
        SCOPED_TRACE("after " + after);
        for (const char* driver : kOurDrivers) {
            std::string key = std::string(kDriversKey) + driver;
            std::optional<std::string> count = Value(HKEY_LOCAL_MACHINE, key, "UsageCount");
            if (state_.odbcRuns == 0) {
                EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, key)) << driver;
            } else {
                EXPECT_EQ(count.value_or("none"), "dword:" + std::to_string(state_.odbcRuns)) << driver;
            }
            for (const char* file : {"Driver", "Setup"}) {
                std::optional<std::string> path = ReadRegistryString(HKEY_LOCAL_MACHINE, key, file);
                if (path) {
                    EXPECT_TRUE(FileExists(*path)) << driver << " is registered on the missing " << *path;
                }
            }
        }
        {  // data sources of the driver list go with their driver
            for (const char* source : kListDataSources) {
                for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
                    std::optional<std::string> driver =
                        ReadRegistryString(root, "Software\\ODBC\\ODBC.INI\\ODBC Data Sources", source);
                    if (!driver) continue;
                    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, std::string(kDriversKey) + *driver))
                        << source << " names the driver " << *driver << ", which is not registered";
                }
            }
        }
        // Self-registered libraries and the control.
        HKEY standins = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kStandins, 0, KEY_READ, &standins) == ERROR_SUCCESS) {
            char name[MAX_PATH];
            for (DWORD index = 0; RegEnumKeyA(standins, index, name, sizeof name) == ERROR_SUCCESS; ++index) {
                std::optional<std::string> path =
                    ReadRegistryString(HKEY_CURRENT_USER, std::string(kStandins) + "\\" + name, "Path");
                if (path) {
                    EXPECT_TRUE(FileExists(*path)) << name << " is registered on the missing " << *path;
                }
            }
            RegCloseKey(standins);
        }
        // The database engine.
        std::optional<std::string> useCount = ReadRegistryString(HKEY_LOCAL_MACHINE, kEngineKey, "UseCount");
        if (state_.engineRuns == 0) {
            EXPECT_FALSE(useCount) << "the engine's use count " << *useCount;
        } else {
            EXPECT_EQ(useCount.value_or("none"), std::to_string(state_.engineRuns));
        }
        std::optional<std::string> dllPath = ReadRegistryString(HKEY_LOCAL_MACHINE, kEngineKey, "DLLPath");
        if (dllPath) {
            EXPECT_TRUE(FileExists(*dllPath + "\\idapi32.dll")) << "the engine is registered in " << *dllPath;
        }
        // The document types name programs that are there.
        for (const char* extension : {".rpt", ".qry", ".dc5"}) {
            std::optional<std::string> type = ReadRegistryString(HKEY_CLASSES_ROOT, extension, "");
            if (!type || type->rfind("Ravelin", 0) != 0) continue;
            EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, *type)) << extension << " names the missing type " << *type;
        }
        // SharedDLLs: the other product's count plus one per record entry.
        std::map<std::string, DWORD> raised;
        if (FileExists(Record())) {
            for (int number = 0;; ++number) {
                std::string entry = IniValue(Record(), "UsageCount", std::to_string(number));
                if (entry.empty()) break;
                raised[Upper(entry)] += 1;
            }
        }
        std::map<std::string, DWORD> expected = state_.otherCounts;
        for (const auto& [path, count] : raised) expected[path] += count;
        RegistrySnapshot shared = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kSharedDlls);
        std::map<std::string, std::string> seen;
        for (const auto& [entry, data] : shared.Entries()) {
            size_t bar = entry.find('|');
            if (bar != std::string::npos) seen[Upper(entry.substr(bar + 1))] = data;
        }
        for (const auto& [path, count] : expected) {
            if (state_.textCounted.count(path)) continue;
            auto found = seen.find(path);
            EXPECT_EQ(found == seen.end() ? "none" : found->second, "dword:" + std::to_string(count)) << path;
            if (count > 0) {
                EXPECT_TRUE(FileExists(path)) << path << " is counted but gone";
            }
        }
        for (const auto& [path, data] : seen) {
            if (!expected.count(path) && !state_.textCounted.count(path)) ADD_FAILURE() << "stray count " << path << " " << data;
        }
        {  // a count the other product keeps as text is never ours to change
            for (const auto& [path, data] : state_.textCounts) {
                auto found = seen.find(path);
                EXPECT_EQ(found == seen.end() ? "none" : found->second, data) << path;
                EXPECT_TRUE(FileExists(path)) << path;
            }
        }
        if (state_.otherCore) {  // the other product's count plus one per install of ours with ODBC
            EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kCoreKey, "UsageCount").value_or("none"),
                      "dword:" + std::to_string(*state_.otherCore + state_.odbcRuns));
            EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kCoreKey, "OtherDriverManager").value_or("none"),
                      "C:\\OTHER\\odbc.dll");
        }
        if (state_.queryTaken) {  // an extension taken over stays the other product's
            EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, ".qry", "").value_or("none"), "OtherQuery");
            char entry[MAX_PATH] = "";
            GetProfileStringA("Extensions", "qry", "", entry, sizeof entry);
            EXPECT_STREQ(entry, "C:\\OTHER\\other.exe ^.qry");
        }
        if (state_.ownExtension) {
            EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, ".oth", "").value_or("none"), "OtherDocument");
        }
    }

    Workstation state_;
};

}  // namespace

TEST_P(Sequences, KeepTheWorkstationCoherent) {
    const Sequence sequence = MakeSequence(SequenceSeed(), GetParam());
    SCOPED_TRACE("sequence " + std::to_string(GetParam()) + " of seed " + std::to_string(SequenceSeed()) + ", " +
                 sequence.Describe());
    SampleServer server = SampleServer::LayOut();
    WriteTextFile("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\WINDOWS\\COMMAND\r\n");
    SoftwareRegistry registryBefore;
    FileSnapshot filesBefore = DriveCFiles();

    for (size_t i = 0; i < sequence.steps.size(); ++i) {
        const Step& step = sequence.steps[i];
        std::string name = "step " + std::to_string(i + 1) + " (" + step.Describe() + ")";
        switch (step.kind) {
        case StepKind::kInstall:
            Install(server, sequence, step);
            break;
        case StepKind::kUninstall:
            Uninstall(server, sequence);
            break;
        case StepKind::kOther:
            Other(server, step);
            break;
        }
        if (HasFatalFailure()) return;
        CheckCoherent(name);
    }

    // As it was, but for what the round trip leaves and the other
    // product's own data, which CheckCoherent compared.
    std::string w = Escaped(WindowsDirectory());
    std::string s = Escaped(SystemDirectory());
    std::vector<std::string> allowedFiles = {
        "\\+ " + w + "stnsetup\\.log",
        "\\+ " + w + "stnunins\\.log",  // the uninstall's own log
        "[+~] " + w + "rvssetup\\.ini",   // and its administrator status
        "\\+ " + w + "ODBC(INST)?\\.B~1",
        "[+~] " + w + "(win|system|odbc|odbcinst)\\.ini",
        "\\+ " + w + "Ravelin\\\\(.*\\.ol.)?",
        "\\+ " + w + "fonts\\\\.*\\.fot",
        "~ " + s + "\\\\ctl3d32\\.dll",
        "\\+ C:\\\\AUTOEXEC\\.B~.",
        "~ C:\\\\AUTOEXEC\\.BAT",
        "\\+ C:\\\\OTHER\\\\.*",
        "\\+ " + s + "\\\\(rvxlat32|rvchrt32)\\.dll",  // the other product's copies
    };
    std::vector<std::string> leftFiles = Unexpected(filesBefore.ChangesTo(DriveCFiles()), allowedFiles);
    EXPECT_TRUE(leftFiles.empty()) << Joined(leftFiles);

    std::vector<std::string> allowedKeys = {
        "HKCU [+~] Microsoft\\\\Developer.*",
        "HKLM \\+ Microsoft\\\\Exchange.*",
        "HKCU \\+ Ravelin Software.*",
        "HKLM \\+ Classes\\\\Typelib\\\\\\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22\\}.*",
        "HKLM \\+ ODBC\\\\ODBC\\.INI.*",
        "HKLM \\+ ODBC\\\\ODBCINST\\.INI\\\\ODBC Drivers\\\\.*",
        "HKLM \\+ ODBC\\\\(ODBCINST\\.INI\\\\)? = key",
        "HKLM \\+ Microsoft\\\\Windows\\\\CurrentVersion\\\\SharedDLLs\\\\ = key",
        "HKCU \\+ Microsoft\\\\Windows NT\\\\CurrentVersion\\\\Extensions.*",
        "HKLM - Borland\\\\Database Engine.*",
        "HKCU \\+ Ravelin\\\\(Standins\\\\)? = key",
        "HKCU . Wine.*",
        "HKLM . Wine.*",
        // The other product's own data, compared on its own.
        "HKLM . Microsoft\\\\Windows\\\\CurrentVersion\\\\SharedDLLs\\|.*",
        "HKLM . ODBC\\\\ODBCINST\\.INI\\\\ODBC Core.*",
        "HKLM . Classes\\\\\\.(qry|oth).*",
    };
    std::vector<std::string> leftKeys = Unexpected(registryBefore.ChangesTo(SoftwareRegistry()), allowedKeys);
    EXPECT_TRUE(leftKeys.empty()) << Joined(leftKeys);
}

// Named by the sequence's number, platform and length ("S14_win95_6_steps").
INSTANTIATE_TEST_SUITE_P(Seeded, Sequences, ::testing::Range(0, SequenceCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const Sequence sequence = MakeSequence(SequenceSeed(), info.param);
                             return "S" + std::to_string(info.param) + "_" + sequence.version + "_" +
                                    std::to_string(sequence.steps.size()) + "_steps";
                         });
