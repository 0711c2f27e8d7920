// Benchmark of the engine's copy and of the print engine's join, against
// peers over the same files in the same prefix, warm (the sources are read
// once before anything is timed):
//
//   engine    GrcCopyFilesInCopyList with its gauge over a shown frame and
//             its recording, then FStoreUninstallData
//   copyfile  a bare CopyFileA loop
//   setupapi  Wine's setupapi file queue (SetupQueueCopyA for every file,
//             SetupCommitFileQueueA with the default callback, no UI)
//
// for 2,000 files of 256 KB (500 MB) and 200 files of 5 MB, the median of
// five rounds with the least and the most (`copy_bench --copy`: these
// alone); then, to see how the per-file steps grow, 2,000 and 20,000 files
// of 4 KB through the engine and through a bare CopyFileA loop (best of
// two), the engine's time split into the copy and the record, and the
// 20,000's copy timed by 2,000; then JoinFilePieces on 64 MB in four pieces
// against a bare ReadFile/WriteFile loop over the same pieces (best of six).
// `copy_bench --where` shows the engine's copy of 200 x 5 MB with and
// without its gauge (best of three).
// Prints the times and the ratios.
#include <windows.h>
#include <setupapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "engine/copy_progress_internal.h"
#include "engine/engine.h"
#include "engine/engine_data_internal.h"
#include "sysfiles/print_engine_join.h"
#include "tests/harness/files.h"

namespace {

using harness::RemoveTree;

constexpr int kRuns = 3;
constexpr int kCopyRounds = 5;
constexpr int kScalingRuns = 2;
const char kRoot[] = "C:\\copybench";


std::string FileName(int number) {
    char name[32];
    wsprintfA(name, "f%05d.dll", number);
    return name;
}

void WriteFileOfSize(const std::string& path, DWORD size, char fill) {
    static std::vector<char> block(1 << 20);
    std::fill(block.begin(), block.end(), fill);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("cannot write %s\n", path.c_str());
        ExitProcess(1);
    }
    for (DWORD left = size; left > 0;) {
        DWORD chunk = std::min<DWORD>(left, static_cast<DWORD>(block.size()));
        DWORD written = 0;
        WriteFile(file, block.data(), chunk, &written, nullptr);
        left -= chunk;
    }
    // On the disk before anything is timed: no peer pays for its writeback.
    FlushFileBuffers(file);
    CloseHandle(file);
}

// A source directory of `count` files of `size` bytes and an INF that lists
// them in one section.
struct FileSet {
    std::string name;
    std::string source;
    std::string inf;
    int count;
    DWORD size;
};

// The files of a set lie in one directory, or in `parts` directories d0,
// d1, ... below the source (each listed by a section "Bench\\<n>\\@Winsys").
FileSet MakeFileSet(const std::string& name, int count, DWORD size, int parts = 0) {
    FileSet set{name, std::string(kRoot) + "\\" + name, std::string(kRoot) + "\\" + name + ".inf", count, size};
    CreateDirectoryA(set.source.c_str(), nullptr);
    std::string inf;
    for (int part = 0; part < (parts ? parts : 1); ++part) {
        inf += parts ? "[Bench\\" + std::to_string(part) + "\\@Winsys]\r\n" : "[Bench\\@Winsys]\r\n";
        if (parts) CreateDirectoryA((set.source + "\\d" + std::to_string(part)).c_str(), nullptr);
        int per = parts ? count / parts : count;
        for (int i = part * per; i < (part + 1) * per; ++i) {
            std::string directory = parts ? set.source + "\\d" + std::to_string(part) : set.source;
            WriteFileOfSize(directory + "\\" + FileName(i), size, static_cast<char>('a' + i % 26));
            inf += "1," + FileName(i) + ",,,,,,,,,,,,,," + std::to_string(size) + ",\r\n";
        }
    }
    HANDLE file = CreateFileA(set.inf.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, inf.data(), static_cast<DWORD>(inf.size()), &written, nullptr);
    CloseHandle(file);
    return set;
}

// Reads every source once, so that all peers start warm.
void Warm(const std::string& directory) {
    static std::vector<char> block(1 << 20);
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = entry.cFileName;
        if (name == "." || name == "..") continue;
        std::string path = directory + "\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Warm(path);
            continue;
        }
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD got = 0;
        while (ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got, nullptr) && got > 0) {
        }
        CloseHandle(file);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}
void Warm(const FileSet& set) { Warm(set.source); }

std::string Target() { return std::string(kRoot) + "\\target"; }

// The parts of the last engine run: the copy, then the record's writing.
double lastCopy = 0;
double lastStore = 0;

double RunEngine(const FileSet& set, int parts) {
    ResetEngineData();
    bool queued = FOpenInf(set.inf.c_str(), 1, 0);
    if (!parts) queued = queued && FAddSectionFilesToCopyList("Bench\\@Winsys", set.source.c_str(), Target().c_str());
    for (int part = 0; part < parts && queued; ++part) {
        std::string section = "Bench\\" + std::to_string(part) + "\\@Winsys";
        std::string sub = "\\d" + std::to_string(part);
        queued = FAddSectionFilesToCopyList(section.c_str(), (set.source + sub).c_str(), (Target() + sub).c_str());
    }
    if (!queued) {
        std::printf("engine: the INF could not be read\n");
        ExitProcess(1);
    }
    std::string record = std::string(kRoot) + "\\record.tal";
    DeleteFileA(record.c_str());
    double start = bench::Now();
    int result = GrcCopyFilesInCopyList(HinstFrame());
    double copied = bench::Now();
    BOOL stored = FStoreUninstallData(record.c_str());
    double elapsed = bench::Now() - start;
    lastCopy = copied - start;
    lastStore = elapsed - lastCopy;
    if (result != grcOkay || !stored) {
        std::printf("engine: copy %d, store %d\n", result, stored);
        ExitProcess(1);
    }
    return elapsed;
}

double RunEngine(const FileSet& set) { return RunEngine(set, 0); }

// The gauge's hooks, with the time at every 2,000th file: whether a file
// costs more as more have been copied before it.
std::vector<double> stepTimes;
int steps = 0;
bool TimedStep(LPCSTR file, DWORDLONG bytes) {
    static const CopyProgressHooks gauge = copy_gauge::Hooks();
    if (++steps % 2000 == 0) stepTimes.push_back(bench::Now());
    return !gauge.step || gauge.step(file, bytes);
}

// The 20,000 files' copy in tenths: the milliseconds of each 2,000.
std::vector<double> TimedTenths(const FileSet& set) {
    CopyProgressHooks timed = copy_gauge::Hooks();
    timed.step = TimedStep;
    SetCopyProgressHooks(&timed);
    stepTimes.clear();
    steps = 0;
    RemoveTree(Target());
    double start = bench::Now();
    RunEngine(set, 10);
    SetCopyProgressHooks(nullptr);
    std::vector<double> tenths;
    for (double at : stepTimes) {
        tenths.push_back(at - start);
        start = at;
    }
    return tenths;
}

// With `parts`, the files lie in the set's directories d0, d1, ... and go to
// the same directories below the target, as the engine copies them.
double RunCopyFile(const FileSet& set, int parts = 0) {
    CreateDirectoryA(Target().c_str(), nullptr);
    int per = parts ? set.count / parts : set.count;
    double start = bench::Now();
    for (int part = 0; part < (parts ? parts : 1); ++part) {
        std::string sub = parts ? "\\d" + std::to_string(part) : "";
        std::string from = set.source + sub;
        std::string to = Target() + sub;
        if (parts) CreateDirectoryA(to.c_str(), nullptr);
        for (int i = part * per; i < (part + 1) * per; ++i) {
            std::string name = FileName(i);
            if (!CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE)) {
                std::printf("copyfile: %s failed\n", name.c_str());
                ExitProcess(1);
            }
        }
    }
    return bench::Now() - start;
}

double RunSetupApi(const FileSet& set) {
    double start = bench::Now();
    HSPFILEQ queue = SetupOpenFileQueue();
    for (int i = 0; i < set.count; ++i) {
        std::string name = FileName(i);
        SetupQueueCopyA(queue, set.source.c_str(), nullptr, name.c_str(), nullptr, nullptr, Target().c_str(), nullptr,
                        0);
    }
    PVOID context = SetupInitDefaultQueueCallbackEx(nullptr, static_cast<HWND>(INVALID_HANDLE_VALUE), 0, 0, nullptr);
    BOOL committed = SetupCommitFileQueueA(nullptr, queue, SetupDefaultQueueCallbackA, context);
    SetupTermDefaultQueueCallback(context);
    SetupCloseFileQueue(queue);
    double elapsed = bench::Now() - start;
    if (!committed) {
        std::printf("setupapi: commit failed (%lu)\n", GetLastError());
        ExitProcess(1);
    }
    return elapsed;
}

// The print engine's pieces, made again from masters before each join.
struct Pieces {
    std::string directory = std::string(kRoot) + "\\pieces";
    std::string masters = std::string(kRoot) + "\\masters";
    int count = 4;
    DWORD size = 16 << 20;
};

std::string PieceName(int number) {
    char name[32];
    wsprintfA(name, "rvpedll.%02d", number);
    return name;
}

void LayOutPieces(const Pieces& pieces) {
    CreateDirectoryA(pieces.directory.c_str(), nullptr);
    for (int i = 0; i < pieces.count; ++i) {
        CopyFileA((pieces.masters + "\\" + PieceName(i)).c_str(), (pieces.directory + "\\" + PieceName(i)).c_str(),
                  FALSE);
    }
    DeleteFileA((pieces.directory + "\\rvpe32.dll").c_str());
    DeleteFileA((pieces.directory + "\\bare.dll").c_str());
}

double RunJoin(const Pieces& pieces) {
    LayOutPieces(pieces);
    double start = bench::Now();
    int joined = JoinFilePieces(pieces.directory.c_str(), "rvpedll", "rvpe32.dll");
    double elapsed = bench::Now() - start;
    SetCurrentDirectoryA(kRoot);
    if (joined != 1) {
        std::printf("join failed\n");
        ExitProcess(1);
    }
    return elapsed;
}

double RunBareJoin(const Pieces& pieces) {
    LayOutPieces(pieces);
    static std::vector<char> buffer(65536);
    double start = bench::Now();
    HANDLE target = CreateFileA((pieces.directory + "\\bare.dll").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                0, nullptr);
    for (int i = 0; i < pieces.count; ++i) {
        HANDLE piece = CreateFileA((pieces.directory + "\\" + PieceName(i)).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD got = 0;
        while (ReadFile(piece, buffer.data(), 65535, &got, nullptr) && got > 0) {
            DWORD written = 0;
            WriteFile(target, buffer.data(), got, &written, nullptr);
        }
        CloseHandle(piece);
    }
    CloseHandle(target);
    // The same work as the join: the pieces go when the library is whole.
    for (int i = 0; i < pieces.count; ++i) DeleteFileA((pieces.directory + "\\" + PieceName(i)).c_str());
    return bench::Now() - start;
}

// The median of the rounds' times, with their least and most.
struct Spread {
    double median;
    double least;
    double most;
};

Spread SpreadOf(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    size_t middle = times.size() / 2;
    double median = times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    return {median, times.front(), times.back()};
}

// The peers take turns, round after round, so that none of them always runs
// first after the files were made; on a machine that other work shares, the
// median of each counts, and each round's own ratio shows the spread.
void CompareCopies(const FileSet& set) {
    Warm(set);
    std::vector<double> engine, copyfile, setupapi, timeRatio, throughputRatio;
    for (int round = 0; round < kCopyRounds; ++round) {
        RemoveTree(Target());
        engine.push_back(RunEngine(set));
        RemoveTree(Target());
        copyfile.push_back(RunCopyFile(set));
        RemoveTree(Target());
        setupapi.push_back(RunSetupApi(set));
        timeRatio.push_back(engine.back() / copyfile.back());
        throughputRatio.push_back(setupapi.back() / engine.back());
    }
    RemoveTree(Target());
    Spread e = SpreadOf(engine), c = SpreadOf(copyfile), s = SpreadOf(setupapi);
    Spread t = SpreadOf(timeRatio), r = SpreadOf(throughputRatio);
    double megabytes = static_cast<double>(set.count) * set.size / (1 << 20);
    std::printf("%-14s engine %8.1f ms (%.0f-%.0f, %5.0f MB/s)  CopyFileA %8.1f ms (%.0f-%.0f)  setupapi %8.1f ms "
                "(%.0f-%.0f)\n",
                set.name.c_str(), e.median, e.least, e.most, megabytes / e.median * 1000, c.median, c.least, c.most,
                s.median, s.least, s.most);
    std::printf("%-14s engine %.2fx CopyFileA's time (rounds %.2f-%.2f), %.2fx setupapi's throughput "
                "(rounds %.2f-%.2f)\n",
                "", e.median / c.median, t.least, t.most, s.median / e.median, r.least, r.most);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    RemoveTree(kRoot);
    CreateDirectoryA(kRoot, nullptr);
    SetCurrentDirectoryA(kRoot);

    // The engine's frame, shown, so that the copy shows its gauge.
    if (InitializeFrame("") <= 0) {
        std::printf("the frame did not start\n");
        return 1;
    }
    FInitializeInstall(HinstFrame(), HwndFrame());
    ShowWindow(HwndFrame(), SW_SHOWMAXIMIZED);

    if (argc > 1 && lstrcmpA(argv[1], "--where") == 0) {
        // Where the engine's time goes: with and without the gauge.
        FileSet set = MakeFileSet("200 x 5 MB", 200, 5 << 20);
        Warm(set);
        CopyProgressHooks silent = {nullptr, nullptr, nullptr, nullptr};
        CopyProgressHooks shownOnly = copy_gauge::Hooks();
        shownOnly.step = nullptr;
        shownOnly.progress = nullptr;
        for (int round = 0; round < kRuns; ++round) {
            RemoveTree(Target());
            double gauge = RunEngine(set);
            RemoveTree(Target());
            SetCopyProgressHooks(&shownOnly);
            double shown = RunEngine(set);
            RemoveTree(Target());
            SetCopyProgressHooks(&silent);
            double quiet = RunEngine(set);
            SetCopyProgressHooks(nullptr);
            RemoveTree(Target());
            double copyfile = RunCopyFile(set);
            std::printf("engine %.1f ms, gauge shown but not fed %.1f ms, without gauge %.1f ms, CopyFileA %.1f ms\n",
                        gauge, shown, quiet, copyfile);
            std::fflush(stdout);
        }
        RemoveTree(kRoot);
        return 0;
    }

    bool joinOnly = argc > 1 && lstrcmpA(argv[1], "--join") == 0;
    bool scalingOnly = argc > 1 && lstrcmpA(argv[1], "--scaling") == 0;
    bool copyOnly = argc > 1 && lstrcmpA(argv[1], "--copy") == 0;
    if (!scalingOnly && !joinOnly) {
        std::printf("copy (median of %d rounds, warm)\n", kCopyRounds);
        CompareCopies(MakeFileSet("2000 x 256 KB", 2000, 256 << 10));
        RemoveTree(std::string(kRoot) + "\\2000 x 256 KB");
        CompareCopies(MakeFileSet("200 x 5 MB", 200, 5 << 20));
        RemoveTree(std::string(kRoot) + "\\200 x 5 MB");
    }

    // Ten times the files in ten times the directories: Wine looks a name
    // that is not there up in its whole directory (its names compare
    // without case), so one directory of 20,000 would measure Wine's
    // lookups, not the engine's own steps per file.
    if (copyOnly) return 0;
    if (!joinOnly) {
        FileSet small = MakeFileSet("2000 x 4 KB", 2000, 4 << 10, 1);
        FileSet many = MakeFileSet("20000 x 4 KB", 20000, 4 << 10, 10);
        Warm(small);
        Warm(many);
        double smallTime = 1e30;
        double manyTime = 1e30;
        double smallCopy = 0, smallStore = 0, manyCopy = 0, manyStore = 0;
        double smallBare = 1e30;
        double manyBare = 1e30;
        for (int round = 0; round < kScalingRuns; ++round) {
            RemoveTree(Target());
            double time = RunEngine(small, 1);
            if (time < smallTime) smallTime = time, smallCopy = lastCopy, smallStore = lastStore;
            RemoveTree(Target());
            time = RunEngine(many, 10);
            if (time < manyTime) manyTime = time, manyCopy = lastCopy, manyStore = lastStore;
            RemoveTree(Target());
            smallBare = std::min(smallBare, RunCopyFile(small, 1));
            RemoveTree(Target());
            manyBare = std::min(manyBare, RunCopyFile(many, 10));
        }
        std::vector<double> tenths = TimedTenths(many);
        RemoveTree(Target());
        std::printf("engine per-file growth: 2,000 files %.1f ms, 20,000 files %.1f ms: %.2fx the time for 10x the files\n",
                    smallTime, manyTime, manyTime / smallTime);
        std::printf("  of it the copy %.1f ms -> %.1f ms (%.2fx), the record %.1f ms -> %.1f ms (%.2fx); "
                    "a bare CopyFileA loop %.1f ms -> %.1f ms (%.2fx)\n",
                    smallCopy, manyCopy, manyCopy / smallCopy, smallStore, manyStore, manyStore / smallStore,
                    smallBare, manyBare, manyBare / smallBare);
        std::printf("  the 20,000 files' copy by 2,000 (ms):");
        for (double tenth : tenths) std::printf(" %.0f", tenth);
        std::printf("\n");
        std::fflush(stdout);
        RemoveTree(small.source);
        RemoveTree(many.source);
    }

    Pieces pieces;
    CreateDirectoryA(pieces.masters.c_str(), nullptr);
    for (int i = 0; i < pieces.count; ++i) {
        WriteFileOfSize(pieces.masters + "\\" + PieceName(i), pieces.size, static_cast<char>('p' + i));
    }
    double join = 1e30;
    double bare = 1e30;
    for (int round = 0; round < 2 * kRuns; ++round) {
        join = std::min(join, RunJoin(pieces));
        bare = std::min(bare, RunBareJoin(pieces));
    }
    std::printf("join of 64 MB in %d pieces (best of %d): JoinFilePieces %.1f ms, bare ReadFile/WriteFile %.1f ms: "
                "%.2fx the bare loop's throughput\n",
                pieces.count, 2 * kRuns, join, bare, bare / join);
    RemoveTree(kRoot);
    return 0;
}
