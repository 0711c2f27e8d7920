// End-to-end: one Setup run at a time on a workstation. While another run
// holds the workstation (the fixture program hold_mutex stands in for it),
// an installation and an uninstall each end at once with 1618, say why and
// change nothing; once it lets go, the same run completes. An installation
// and an uninstall started together: one ends with 1618, the other completes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

// The name every Setup run of the product takes at start-up.
const char kWorkstationMutex[] = "Global\\RavelinZozuverWorkstationSetup";
const char kRefusal[] = "Another installation or removal of Ravelin Zozuver is running on this workstation.";
const char kQuestion[] = "Are you sure you want to uninstall*";

std::string StatusFile() { return WindowsDirectory() + "rvssetup.ini"; }
std::string Result(const char* key) { return IniValue(StatusFile(), "Unattended", key); }
std::string RecordPath() { return WindowsDirectory() + "Ravelin\\rvwunins.tal"; }

// Another process that owns the workstation's mutex until Release or the end
// of the object.
class HeldWorkstation {
public:
    // True once the other process owns the mutex.
    bool Hold() {
        return process_.Start(JoinPath(BuildDirectory(), "tests\\fixtures\\engdata\\hold_mutex.exe"), kWorkstationMutex,
                              "single-run");
    }
    void Release() { process_.Release(); }

private:
    HoldingProcess process_;
};

// The files of drive C: and the registry under Software, but for the tests'
// own files, the temporary directories and Wine's own keys.
class Workstation {
public:
    Workstation()
        : files_(Files()), machine_(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, "Software")),
          user_(RegistrySnapshot::Take(HKEY_CURRENT_USER, "Software")) {}

    // What changed since, but for the result section's file.
    std::vector<std::string> Changes() const {
        std::vector<std::string> changes;
        for (const std::string& line : files_.ChangesTo(Files())) {
            if (line.substr(2) != ToLower(StatusFile())) changes.push_back(line);
        }
        for (const std::string& line : machine_.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, "Software"))) {
            if (!IsWines(line)) changes.push_back("HKLM " + line);
        }
        for (const std::string& line : user_.ChangesTo(RegistrySnapshot::Take(HKEY_CURRENT_USER, "Software"))) {
            if (!IsWines(line)) changes.push_back("HKCU " + line);
        }
        return changes;
    }

private:
    // Wine's own keys, which any program's windows touch ("+ Wine\...").
    static bool IsWines(const std::string& line) {
        return line.compare(2, 5, "Wine\\") == 0 || line.find("\\Wine\\") != std::string::npos;
    }
    static FileSnapshot Files() {
        std::string temp = TempDirectory();
        return FileSnapshot::Take("C:\\", {"C:\\e2e", temp.substr(0, temp.size() - 1), "C:\\windows\\Temp", "C:\\users"});
    }
    FileSnapshot files_;
    RegistrySnapshot machine_;
    RegistrySnapshot user_;
};

std::string Listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

SetupRun Installation(const SampleServer& server, const std::string& log) {
    return server.Setup().Answers(AnswerFile::WholeInstallation()).Arguments("/SILENT /EXITCODES /LOG=" + log);
}

SetupRun Removal(const SampleServer& server, const std::string& log) {
    return server.Setup()
        .Uninstall(RecordPath())
        .Answers(AnswerFile().Box(kQuestion, "Yes"))
        .Arguments("/SILENT /EXITCODES /LOG=" + log);
}

struct SecondRun {
    const char* name;
    bool uninstall;
};

class WhileAnotherRunHoldsTheWorkstation : public ::testing::TestWithParam<SecondRun> {};

TEST_P(WhileAnotherRunHoldsTheWorkstation, ARunEndsWith1618AndChangesNothing) {
    SampleServer server = SampleServer::LayOut();
    if (GetParam().uninstall) {
        ASSERT_ENDED_NORMALLY(Installation(server, "C:\\e2e\\first.log").Run());
    }
    auto run = [&](const std::string& log) {
        return GetParam().uninstall ? Removal(server, log) : Installation(server, log);
    };

    Workstation before;
    HeldWorkstation other;
    ASSERT_TRUE(other.Hold()) << "the fixture could not take " << kWorkstationMutex;
    RunResult refused = run("C:\\e2e\\refused.log").TimeoutSeconds(60).Run();
    ASSERT_TRUE(refused.finished) << refused.Describe();
    EXPECT_EQ(refused.exitCode, 1618u) << refused.Describe();
    EXPECT_EQ(Result("Result"), "Error");
    EXPECT_EQ(Result("ExitCode"), "1618");
    EXPECT_EQ(Result("Phase"), "Start-up");
    EXPECT_EQ(Result("Refused").rfind(kRefusal, 0), 0u) << Result("Refused");
    EXPECT_NE(FileText("C:\\e2e\\refused.log").find(kRefusal), std::string::npos) << FileText("C:\\e2e\\refused.log");
    std::optional<TraceBox> box = refused.FindBox(kRefusal);
    ASSERT_TRUE(box) << refused.Describe();
    EXPECT_TRUE(box->flags & MB_ICONSTOP);
    EXPECT_EQ(refused.Boxes().size(), 1u) << "the run went on after the refusal:\n" << refused.Describe();
    std::vector<std::string> changes = before.Changes();
    EXPECT_TRUE(changes.empty()) << Listed(changes);

    // Once the other run has ended, the same run completes.
    other.Release();
    RunResult after = run("C:\\e2e\\after.log").Run();
    EXPECT_ENDED_NORMALLY(after);
    EXPECT_EQ(Result("Result"), "Success");
    EXPECT_EQ(FileExists(RecordPath()), !GetParam().uninstall);
}

INSTANTIATE_TEST_SUITE_P(Runs, WhileAnotherRunHoldsTheWorkstation,
                         ::testing::Values(SecondRun{"Installation", false}, SecondRun{"Uninstall", true}),
                         [](const ::testing::TestParamInfo<SecondRun>& info) { return info.param.name; });

// Both started at the same moment: whichever takes the workstation first
// completes, the other ends with 1618 and says so in its log. The record is
// there after all exactly when the installation was the one that ran.
TEST(StartedTogether, AnInstallationAndAnUninstallOneEndsWith1618TheOtherCompletes) {
    SampleServer server = SampleServer::LayOut();
    ASSERT_ENDED_NORMALLY(Installation(server, "C:\\e2e\\first.log").Run());

    SetupRun installation = Installation(server, "C:\\e2e\\install.log");
    SetupRun removal = Removal(server, "C:\\e2e\\uninstall.log");
    std::future<RunResult> installing = std::async(std::launch::async, [&] { return installation.Run(); });
    std::future<RunResult> removing = std::async(std::launch::async, [&] { return removal.Run(); });
    RunResult installed = installing.get();
    RunResult removed = removing.get();
    ASSERT_TRUE(installed.finished) << installed.Describe();
    ASSERT_TRUE(removed.finished) << removed.Describe();

    std::vector<DWORD> codes = {installed.exitCode, removed.exitCode};
    std::sort(codes.begin(), codes.end());
    ASSERT_EQ(codes, (std::vector<DWORD>{0, 1618})) << installed.Describe() << "\n" << removed.Describe();
    bool installationRan = installed.exitCode == 0;
    std::string loserLog = FileText(installationRan ? "C:\\e2e\\uninstall.log" : "C:\\e2e\\install.log");
    EXPECT_NE(loserLog.find(kRefusal), std::string::npos) << loserLog;
    EXPECT_EQ(FileExists(RecordPath()), installationRan);
}

}  // namespace
