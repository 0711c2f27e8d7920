// Benchmark of reading the engine INF into the section tree and of costing.
//
// Without arguments: generates INFs of 1,000 and 10,000 sections with 20
// file lines each and, for each, measures in a fresh child process
//   make      MakeSectionList
//   open      FOpenInf, the engine's INF
//   scan      a bare fgets scan of the same file (headers and field 15 only)
//   setupapi  SetupOpenInfFileA with INF_STYLE_OLDNT
// (best time of several runs, peak memory of the process), then costing
// with CalculateDiskSpace(0, 1) on the big tree, per call (best of three
// processes), with its two parts: the walk of the tree, and the free-space
// query of the drives; and CalculateDiskSpace(0, 0), which rebuilds the
// engine's copy list as well (copylist).
//
// Child mode: bench.exe --run <make|open|scan|setupapi|cost|walk|free|copylist> <inf> <out> writes
// one line to the file out: "<milliseconds> <peak working set KB> <peak
// pagefile KB> <pagefile KB at the start>". (A file, not a pipe: a pipe that
// a process of Wine's inherits can stay open after the child has ended.)
#include <windows.h>
#include <psapi.h>
#include <setupapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_inf.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "selection/costing_internal.h"
#include "selection/disk_space.h"
#include "selection/section_list.h"
#include "selection/section_tree.h"
#include "bench/bench_clock.h"

namespace {

using bench::kFilesPerSection;
constexpr int kRuns = 5;
constexpr int kCostCalls = 2000;
constexpr int kCopyListCalls = 200;

using bench::Now;

struct Memory {
    unsigned long peakWorkingSetKb;
    unsigned long peakPagefileKb;
};

Memory ProcessMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return {static_cast<unsigned long>(counters.PeakWorkingSetSize / 1024),
            static_cast<unsigned long>(counters.PeakPagefileUsage / 1024)};
}

// --- the INF ---------------------------------------------------------------------------

void WriteInf(const std::string& path, int sections) {
    if (!bench::WriteInf(path, sections)) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        exit(1);
    }
}

using bench::BareScan;

FILE* g_out = nullptr;

int RunChild(const std::string& what, const char* path) {
    Memory start = ProcessMemory();
    double begin = Now();
    double elapsed = 0;
    if (what == "make") {
        MakeSectionList(path);
        elapsed = Now() - begin;
        if (SectionTreeRoot() == nullptr) return 1;
    } else if (what == "open") {
        BOOL opened = FOpenInf(path, kInfOpenMode, kInfOpenReserved);
        elapsed = Now() - begin;
        if (!opened) return 1;
    } else if (what == "scan") {
        if (BareScan(path) < 0) return 1;
        elapsed = Now() - begin;
    } else if (what == "setupapi") {
        UINT errorLine = 0;
        HINF inf = SetupOpenInfFileA(path, nullptr, INF_STYLE_OLDNT, &errorLine);
        elapsed = Now() - begin;
        if (inf == INVALID_HANDLE_VALUE) {
            fprintf(g_out, "failed %lu\n", GetLastError());
            return 1;
        }
        Memory peak = ProcessMemory();
        SetupCloseInfFile(inf);
        fprintf(g_out, "%.3f %lu %lu %lu\n", elapsed, peak.peakWorkingSetKb, peak.peakPagefileKb,
                start.peakPagefileKb);
        return 0;
    } else if (what == "cost" || what == "walk" || what == "free" || what == "copylist") {
        if (what == "copylist" && !FOpenInf(path, kInfOpenMode, kInfOpenReserved)) return 1;
        MakeSectionList(path);
        if (SectionTreeRoot() == nullptr) return 1;
        LoadRegistryLibrary();  // as the driver does at start-up (the "@Font" folder)
        FSetSymbolValue("TARGETDIR", "C:\\Ravelin");
        FSetSymbolValue("BDEPROGDIR", "C:\\Ravelin\\BDE");
        CalculateDiskSpace(0, 1);  // the first run meets every name once
        // Some sections unticked, as after a few clicks.
        for (SectionNode* group = SectionTreeRoot()->firstChild; group; group = group->nextSibling) {
            if (group->firstChild) SetSectionState(group->firstChild, nullptr, BST_UNCHECKED, true);
        }
        int calls = what == "copylist" ? kCopyListCalls : kCostCalls;
        begin = Now();
        for (int i = 0; i < calls; ++i) {
            if (what == "copylist") {
                CalculateDiskSpace(0, 0);  // the copy list rebuilt, as dialog 750 does
            } else if (what == "cost") {
                CalculateDiskSpace(0, 1);
            } else if (what == "walk") {
                // The walk of the tree alone, without the drives' free space.
                BeginDestinationRun();
                AddTreeToCopyList(SectionTreeRoot(), "", "C:\\Ravelin", GetDestinationDir, 1);
                EndDestinationRun();
            } else {
                ReadDriveSpace("C:\\Ravelin");  // the free-space query of a costing
            }
        }
        elapsed = (Now() - begin) / calls;
    } else {
        return 2;
    }
    Memory peak = ProcessMemory();
    fprintf(g_out, "%.3f %lu %lu %lu\n", elapsed, peak.peakWorkingSetKb, peak.peakPagefileKb, start.peakPagefileKb);
    return 0;
}

// --- the parent ---------------------------------------------------------------------------

struct Result {
    bool ok = false;
    double milliseconds = 0;
    unsigned long peakWorkingSetKb = 0;
    unsigned long peakPagefileKb = 0;
    unsigned long startPagefileKb = 0;
};

Result RunInChild(const std::string& what, const std::string& inf) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string out = inf + "." + what + ".out";
    DeleteFileA(out.c_str());
    std::string command = "\"" + std::string(self) + "\" --run " + what + " \"" + inf + "\" \"" + out + "\"";

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    Result result;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        fprintf(stderr, "cannot start %s\n", command.c_str());
        return result;
    }
    if (WaitForSingleObject(process.hProcess, 300 * 1000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 4);  // a run that hangs gives no figure
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    char text[256] = "";
    if (FILE* file = fopen(out.c_str(), "r")) {
        if (!fgets(text, sizeof text, file)) text[0] = '\0';
        fclose(file);
    }
    DeleteFileA(out.c_str());
    if (code != 0 || sscanf(text, "%lf %lu %lu %lu", &result.milliseconds, &result.peakWorkingSetKb,
                            &result.peakPagefileKb, &result.startPagefileKb) != 4) {
        fprintf(stderr, "%s on %s: exit %lu, result: %s\n", what.c_str(), inf.c_str(), code, text);
        return result;
    }
    result.ok = true;
    return result;
}

// The fastest of several runs; memory of that run.
Result Best(const std::string& what, const std::string& inf, int runs) {
    Result best;
    for (int i = 0; i < runs; ++i) {
        Result r = RunInChild(what, inf);
        if (!r.ok) return r;
        if (!best.ok || r.milliseconds < best.milliseconds) best = r;
    }
    return best;
}

void PrintRow(const char* label, const Result& r, double scanMs) {
    if (!r.ok) {
        printf("  %-34s failed\n", label);
        return;
    }
    printf("  %-34s %10.1f ms  %5.2fx scan  peak WS %7lu KB  peak private %7lu KB (+%lu)\n", label, r.milliseconds,
           scanMs > 0 ? r.milliseconds / scanMs : 0.0, r.peakWorkingSetKb, r.peakPagefileKb,
           r.peakPagefileKb - r.startPagefileKb);
}

int RunAll() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    printf("Section tree benchmark (%d file lines a section, best of %d runs, each in a fresh process)\n\n",
           kFilesPerSection, kRuns);
    bool allOk = true;
    std::string big;
    for (int sections : {1000, 10000}) {
        std::string inf = std::string(temp) + "bench_" + std::to_string(sections) + ".inf";
        WriteInf(inf, sections);
        WIN32_FILE_ATTRIBUTE_DATA data;
        GetFileAttributesExA(inf.c_str(), GetFileExInfoStandard, &data);
        printf("%d sections, %d lines, %lu KB:\n", sections, sections * (kFilesPerSection + 2) + 7,
               data.nFileSizeLow / 1024);
        Result scan = Best("scan", inf, kRuns);
        Result make = Best("make", inf, kRuns);
        Result open = Best("open", inf, kRuns);
        // Wine's setupapi takes long on the big file: fewer runs there.
        Result setupapi = Best("setupapi", inf, sections > 1000 ? 1 : kRuns);
        PrintRow("bare scan (fgets, headers, field 15)", scan, scan.milliseconds);
        PrintRow("MakeSectionList", make, scan.milliseconds);
        PrintRow("FOpenInf (the engine's INF)", open, scan.milliseconds);
        PrintRow("SetupOpenInfFileA (INF_STYLE_OLDNT)", setupapi, scan.milliseconds);
        allOk = allOk && scan.ok && make.ok && open.ok;
        if (sections == 10000) big = inf;
        printf("\n");
    }
    Result cost = Best("cost", big, 3);
    Result walk = Best("walk", big, 3);
    Result free = Best("free", big, 3);
    Result copyList = Best("copylist", big, 3);
    if (cost.ok && walk.ok && free.ok && copyList.ok) {
        printf("CalculateDiskSpace(0, 1) on the 10000-section tree: %.3f ms a call (%d calls)\n", cost.milliseconds,
               kCostCalls);
        printf("  the walk of the tree alone:            %.3f ms a call\n", walk.milliseconds);
        printf("  the drives' free space alone:         %.3f ms a call, back to back (remembered for a second)\n", free.milliseconds);
        printf("CalculateDiskSpace(0, 0) (the copy list rebuilt): %.3f ms a call (%d calls)\n", copyList.milliseconds,
               kCopyListCalls);
    } else {
        printf("CalculateDiskSpace: failed\n");
        allOk = false;
    }
    return allOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "--run") == 0) {
        g_out = fopen(argv[4], "w");
        if (g_out == nullptr) return 3;
        int code = RunChild(argv[2], argv[3]);
        fclose(g_out);
        return code;
    }
    if (argc != 1) {
        fprintf(stderr, "usage: bench [--run make|open|scan|setupapi|cost|walk|free|copylist INF OUT]\n");
        return 2;
    }
    return RunAll();
}
