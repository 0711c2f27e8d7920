// Benchmark of the uninstaller's removal against a bare DeleteFileA loop.
//
// For 2,000 and 20,000 installed files (in 20 directories, listed in an
// install record together with 200 files of the Windows directory that the
// file pass keeps) it measures, on the same freshly made files each round:
//   uninstall  the file pass, the engine's removal and the directory
//              removal, as the uninstaller runs them
//   bare       DeleteFileA over the same files, then RemoveDirectoryA over
//              the directories
//   shared     the shared-file pass over as many counted files (each count
//              3, so no question), against a bare RegSetValueExA loop
//   last user  the same pass in a silent run over as many existing files at
//              count 1 (each at its last user: the question's default
//              deletes the file and its value, with its log line), against
//              a bare RegDeleteValueA and DeleteFileA loop
//   counting   the install's side of it: CountSharedFilesOfSection over a
//              section of as many files, into a record whose Files section
//              lists them, against a bare RegSetValueExA loop
// and prints the best of three rounds with the ratio (the uninstall against
// the bare loop: the median of five rounds in turn, with the spread;
// `bench_uninstall --files` for that alone). 10x the files should take
// about 10x the time.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "engine/unattended/answers.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/unattended/unattended.h"
#include "product/state.h"
#include "uninstall/install_record.h"
#include "uninstall/uninstaller.h"

namespace {

constexpr int kDirectories = 20;
constexpr int kKeptFiles = 200;
constexpr int kRounds = 3;
constexpr int kFileRounds = 5;
const char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

std::string TempDirectory() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return temp;
}

struct Installation {
    std::string root;
    std::string record;
    std::vector<std::string> files;
    std::vector<std::string> directories;
};

void WriteEmptyFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// Files, directories and the record of one installation of `count` files.
Installation MakeInstallation(int count) {
    Installation installation;
    installation.root = TempDirectory() + "uninstall bench";
    CreateDirectoryA(installation.root.c_str(), nullptr);
    installation.record = installation.root + "\\rvwunins.tal";
    std::string text = "[Info]\r\nTargetDir=C:\\RAVELIN\r\nNetworkInstall=0\r\nIDAPIDir=C:\\IDAPI\r\n[Files]\r\n";
    for (int d = 0; d < kDirectories; ++d) {
        std::string directory = installation.root + "\\dir" + std::to_string(d);
        CreateDirectoryA(directory.c_str(), nullptr);
        installation.directories.push_back(directory);
    }
    int number = 0;
    for (int i = 0; i < count; ++i) {
        std::string file = installation.directories[i % kDirectories] + "\\file" + std::to_string(i) + ".dll";
        WriteEmptyFile(file);
        installation.files.push_back(file);
        text += std::to_string(number++) + "=" + file + "\r\n";
        if (i % (count / kKeptFiles) == 0) {
            text += std::to_string(number++) + "=" + std::string(WindowsDirectory()) + "kept" + std::to_string(i) +
                    ".ini\r\n";
        }
    }
    text += "[Dirs]\r\n0=" + installation.root + "\r\n";
    for (int d = 0; d < kDirectories; ++d) text += std::to_string(d + 1) + "=" + installation.directories[d] + "\r\n";
    HANDLE file = CreateFileA(installation.record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return installation;
}

void RemoveLeftovers(const Installation& installation) {
    for (const std::string& file : installation.files) DeleteFileA(file.c_str());
    DeleteFileA(installation.record.c_str());
    for (const std::string& directory : installation.directories) RemoveDirectoryA(directory.c_str());
    RemoveDirectoryA(installation.root.c_str());
}

double TimeUninstall(int count) {
    Installation installation = MakeInstallation(count);
    double start = bench::Now();
    DeleteRecordFiles(installation.record.c_str(), "C:\\IDAPI");
    FUninstall(installation.record.c_str(), 0);
    RemoveRecordDirs(installation.record.c_str());
    double elapsed = bench::Now() - start;
    if (GetFileAttributesA(installation.root.c_str()) != INVALID_FILE_ATTRIBUTES) {
        std::printf("  (the installation was not removed whole)\n");
    }
    RemoveLeftovers(installation);
    return elapsed;
}

double TimeBare(int count) {
    Installation installation = MakeInstallation(count);
    double start = bench::Now();
    for (const std::string& file : installation.files) DeleteFileA(file.c_str());
    for (const std::string& directory : installation.directories) RemoveDirectoryA(directory.c_str());
    double elapsed = bench::Now() - start;
    RemoveLeftovers(installation);
    return elapsed;
}

// The path of counted file number i.
std::string SharedName(int i) { return "C:\\BENCH\\shared" + std::to_string(i) + ".dll"; }

// The bare peer of the shared-file steps: the counts stored with
// RegSetValueExA under one open key. Removes the record and the key after.
double TimeBareStores(const std::string& record, const std::vector<std::string>& names, DWORD value) {
    double start = bench::Now();
    HKEY key = nullptr;
    RegCreateKeyA(HKEY_LOCAL_MACHINE, kSharedDlls, &key);
    for (const std::string& name : names) {
        RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    RegCloseKey(key);
    double elapsed = bench::Now() - start;
    DeleteFileA(record.c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSharedDlls);
    return elapsed;
}

// A record at `record` whose UsageCount section lists the names, each
// counted `usage` in SharedDLLs.
std::string MakeCountedRecord(const std::string& record, const std::vector<std::string>& names, DWORD usage) {
    std::string text = "[Info]\r\nTargetDir=C:\\RAVELIN\r\n[UsageCount]\r\n";
    HKEY key = nullptr;
    RegCreateKeyA(HKEY_LOCAL_MACHINE, kSharedDlls, &key);
    for (size_t i = 0; i < names.size(); ++i) {
        RegSetValueExA(key, names[i].c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&usage), sizeof usage);
        text += std::to_string(i) + "=" + names[i] + "\r\n";
    }
    RegCloseKey(key);
    HANDLE file = CreateFileA(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return record;
}

// The shared-file pass's own loop over a record of `count` counted files.
std::string MakeSharedRecord(int count, std::vector<std::string>* names) {
    names->clear();
    for (int i = 0; i < count; ++i) names->push_back(SharedName(i));
    return MakeCountedRecord(TempDirectory() + "uninstall bench shared.tal", *names, 3);
}

double TimeSharedPass(int count) {
    std::vector<std::string> names;
    std::string record = MakeSharedRecord(count, &names);
    double start = bench::Now();
    ReleaseRecordSharedFiles(record.c_str());
    double elapsed = bench::Now() - start;
    DeleteFileA(record.c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSharedDlls);
    return elapsed;
}

double TimeSharedBare(int count) {
    std::vector<std::string> names;
    return TimeBareStores(MakeSharedRecord(count, &names), names, 2);
}

// Existing files at count 1 below one directory, listed in a record's
// UsageCount section.
std::string MakeLastUserRecord(int count, std::vector<std::string>* names) {
    std::string directory = TempDirectory() + "uninstall bench last";
    CreateDirectoryA(directory.c_str(), nullptr);
    names->clear();
    for (int i = 0; i < count; ++i) {
        std::string name = directory + "\\shared" + std::to_string(i) + ".dll";
        WriteEmptyFile(name);
        names->push_back(name);
    }
    return MakeCountedRecord(TempDirectory() + "uninstall bench last.tal", *names, 1);
}

void RemoveLastUserLeftovers(const std::string& record, const std::vector<std::string>& names) {
    for (const std::string& name : names) DeleteFileA(name.c_str());
    DeleteFileA(record.c_str());
    RemoveDirectoryA((TempDirectory() + "uninstall bench last").c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSharedDlls);
}

// The pass as a silent uninstall runs it: hidden windows, every question
// answered by its default, the setup log open.
double TimeLastUserPass(int count) {
    std::vector<std::string> names;
    std::string record = MakeLastUserRecord(count, &names);
    std::string log = TempDirectory() + "uninstall bench last.log";
    unattended::Switches switches;
    switches.silent = true;
    unattended::SetSwitches(switches);
    unattended::InstallSilentHook();
    answers::OpenUnattended();
    FOpenLogFile(log.c_str(), kLogNewFile);
    double start = bench::Now();
    ReleaseRecordSharedFiles(record.c_str());
    double elapsed = bench::Now() - start;
    FCloseLogFile();
    answers::Close();
    unattended::ResetForTests();
    if (GetFileAttributesA(names.front().c_str()) != INVALID_FILE_ATTRIBUTES) {
        std::printf("  (the shared files were not deleted)\n");
    }
    DeleteFileA(log.c_str());
    RemoveLastUserLeftovers(record, names);
    return elapsed;
}

double TimeLastUserBare(int count) {
    std::vector<std::string> names;
    std::string record = MakeLastUserRecord(count, &names);
    double start = bench::Now();
    HKEY key = nullptr;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_ALL_ACCESS, &key);
    for (const std::string& name : names) {
        RegDeleteValueA(key, name.c_str());
        DeleteFileA(name.c_str());
    }
    RegCloseKey(key);
    double elapsed = bench::Now() - start;
    RemoveLastUserLeftovers(record, names);
    return elapsed;
}

// An INF whose one section lists `count` files, opened, and a record that
// lists them under Files, as the record step finds it.
std::string MakeCountingRecord(int count) {
    std::string inf = TempDirectory() + "uninstall bench counting.inf";
    std::string record = TempDirectory() + "uninstall bench counting.tal";
    std::string infText = "[Shared\\@Winsys]\r\n";
    std::string recordText = "[Files]\r\n";
    for (int i = 0; i < count; ++i) {
        infText += "1,shared" + std::to_string(i) + ".dll\r\n";
        recordText += std::to_string(i) + "=" + SharedName(i) + "\r\n";
    }
    for (const auto& [path, text] : {std::make_pair(inf, infText), std::make_pair(record, recordText)}) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
    FOpenInf(inf.c_str(), 1, 0);
    return record;
}

double TimeCounting(int count) {
    std::string record = MakeCountingRecord(count);
    double start = bench::Now();
    CountSharedFilesOfSection(record.c_str(), "Shared\\@Winsys", "C:\\BENCH\\");
    double elapsed = bench::Now() - start;
    if (static_cast<int>(GetPrivateProfileIntA("UsageCount", "Last", -1, record.c_str())) != count - 1) {
        std::printf("  (the usage counts were not all recorded)\n");
    }
    DeleteFileA(record.c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSharedDlls);
    return elapsed;
}

double TimeCountingBare(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(SharedName(i));
    return TimeBareStores(MakeCountingRecord(count), names, 1);
}

// The file pass and the bare loop take turns for kFileRounds rounds; the
// medians count (the machine may be shared), with each round's own ratio
// for the spread.
void CompareFilePass(int count, double* medianPass, double* medianBare) {
    std::vector<double> pass, bare, ratio;
    for (int round = 0; round < kFileRounds; ++round) {
        pass.push_back(TimeUninstall(count));
        bare.push_back(TimeBare(count));
        ratio.push_back(pass.back() / bare.back());
    }
    auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        size_t middle = times.size() / 2;
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    };
    *medianPass = median(pass);
    *medianBare = median(bare);
    std::printf("  %6d files  uninstall %8.1f ms (%.0f-%.0f)  bare %8.1f ms (%.0f-%.0f)  ratio %5.2f "
                "(rounds %.2f-%.2f)",
                count, *medianPass, *std::min_element(pass.begin(), pass.end()),
                *std::max_element(pass.begin(), pass.end()), *medianBare, *std::min_element(bare.begin(), bare.end()),
                *std::max_element(bare.begin(), bare.end()), *medianPass / *medianBare,
                *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
}

double Best(double (*measure)(int), int count) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) best = std::min(best, measure(count));
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    SetSetupInstance(GetModuleHandleA(nullptr));
    SetSystemDirectories();
    if (!LoadRegistryLibrary()) return 1;
    bool filesOnly = argc > 1 && lstrcmpA(argv[1], "--files") == 0;
    std::printf("uninstall: file pass + engine removal + directories, against DeleteFileA (median of %d)\n",
                kFileRounds);
    double uninstallSmall = 0;
    double bareSmall = 0;
    for (int count : {2000, 20000}) {
        double uninstall = 0;
        double bare = 0;
        CompareFilePass(count, &uninstall, &bare);
        if (count == 2000) {
            uninstallSmall = uninstall;
            bareSmall = bare;
        }
        // Wine's own file lookups grow with the directory's size: the bare
        // loop's growth is the yardstick.
        if (count == 20000) {
            std::printf("  (10x files: %4.1fx time, bare %4.1fx)", uninstall / uninstallSmall, bare / bareSmall);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    if (filesOnly) return 0;
    std::printf("shared-file pass (counts 3 -> 2), against RegSetValueExA (best of %d)\n", kRounds);
    double sharedSmall = 0;
    for (int count : {2000, 20000}) {
        double pass = Best(TimeSharedPass, count);
        double bare = Best(TimeSharedBare, count);
        if (count == 2000) sharedSmall = pass;
        std::printf("  %6d files  pass      %8.1f ms  bare %8.1f ms  ratio %5.2f", count, pass, bare, pass / bare);
        if (count == 20000) std::printf("  (10x files: %4.1fx time)", pass / sharedSmall);
        std::printf("\n");
    }
    std::printf("shared-file pass at the last user (counts 1 -> 0, silent), against RegDeleteValueA + DeleteFileA "
                "(best of %d)\n",
                kRounds);
    double lastSmall = 0;
    for (int count : {2000, 20000}) {
        double pass = Best(TimeLastUserPass, count);
        double bare = Best(TimeLastUserBare, count);
        if (count == 2000) lastSmall = pass;
        std::printf("  %6d files  pass      %8.1f ms  bare %8.1f ms  ratio %5.2f", count, pass, bare, pass / bare);
        if (count == 20000) std::printf("  (10x files: %4.1fx time)", pass / lastSmall);
        std::printf("\n");
    }
    std::printf("counting shared files at install (counts 0 -> 1, recorded), against RegSetValueExA (best of %d)\n",
                kRounds);
    double countingSmall = 0;
    for (int count : {2000, 20000}) {
        double counting = Best(TimeCounting, count);
        double bare = Best(TimeCountingBare, count);
        if (count == 2000) countingSmall = counting;
        std::printf("  %6d files  counting  %8.1f ms  bare %8.1f ms  ratio %5.2f", count, counting, bare,
                    counting / bare);
        if (count == 20000) std::printf("  (10x files: %4.1fx time)", counting / countingSmall);
        std::printf("\n");
    }
    return 0;
}
