// Start-up benchmark: the time from starting setup.exe to its first dialog
// (750) and the process's peak working set then, on the sample server's INF
// and on INFs with generated sections behind the sample server's, against a
// minimal program that shows one dialog and a bare scan of each INF.
//
//   startup_bench.exe SETUP.EXE MINIMAL.EXE WORKDIR [--runs N] [--sizes 1000,10000,...]
//                     [--long N] [--timeout SECONDS]
//
// SETUP.EXE lies in the server's setup directory, beside its STNFILES.INF;
// the generated INFs are written to WORKDIR (the sample server's sections
// first, then N generated sections of 20 file lines; --long adds an INF of
// N sections whose last file line in each section is 1,000 characters). A
// run starts the program with /TRACE= (and /INF= for a generated INF),
// watches the trace for the line "dialog|750|shown", reads the process's
// peak working set and ends it. Each figure is the best of N runs.
//
// Child mode: startup_bench.exe --scan INF OUT writes "<milliseconds>" of
// one bare scan to OUT (a file, not a pipe: a pipe that a process of Wine's
// inherits can stay open after the child has ended).
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_inf.h"
#include "bench/bench_clock.h"
#include "tests/harness/files.h"
#include "tests/harness/paths.h"

namespace {

const char kShown[] = "dialog|750|shown";

using bench::Now;

using harness::DirectoryOf;
using harness::JoinPath;

unsigned long long FileBytes(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct Figure {
    bool ok = false;
    double milliseconds = 0;
    unsigned long peakWorkingSetKb = 0;
};

// Starts the command line and waits for the trace line; the figure is the
// time from CreateProcess to the line, and the process's peak working set
// when it was seen. The process is ended then.
Figure TimeToDialog(const std::string& commandLine, const std::string& directory, const std::string& trace,
                    unsigned timeoutSeconds) {
    Figure figure;
    DeleteFileA(trace.c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    double begin = Now();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &startup,
                        &process)) {
        fprintf(stderr, "cannot start %s (error %lu)\n", commandLine.c_str(), GetLastError());
        return figure;
    }
    for (;;) {
        std::optional<std::string> text = harness::ReadTextFile(trace);
        if (text && text->find(kShown) != std::string::npos) {
            figure.milliseconds = Now() - begin;
            PROCESS_MEMORY_COUNTERS counters{};
            counters.cb = sizeof counters;
            if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters)) {
                figure.peakWorkingSetKb = static_cast<unsigned long>(counters.PeakWorkingSetSize / 1024);
                figure.ok = true;
            } else {
                fprintf(stderr, "no memory figures for %s (error %lu)\n", commandLine.c_str(), GetLastError());
            }
            break;
        }
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            fprintf(stderr, "%s ended (exit %lu) without \"%s\"\n", commandLine.c_str(), code, kShown);
            break;
        }
        if (Now() - begin > timeoutSeconds * 1000.0) {
            fprintf(stderr, "%s: no \"%s\" after %u s\n", commandLine.c_str(), kShown, timeoutSeconds);
            break;
        }
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return figure;
}

// One bare scan in a fresh process, as the programs meet the file.
Figure ScanInChild(const std::string& inf) {
    Figure figure;
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string out = inf + ".scan.out";
    DeleteFileA(out.c_str());
    std::string command = "\"" + std::string(self) + "\" --scan \"" + inf + "\" \"" + out + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return figure;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    std::optional<std::string> text = harness::ReadTextFile(out);
    if (text && sscanf(text->c_str(), "%lf", &figure.milliseconds) == 1) figure.ok = true;
    DeleteFileA(out.c_str());
    return figure;
}

bool g_verbose = false;  // --verbose: every run's figure on stderr

template <typename Measure>
Figure Best(int runs, Measure measure) {
    Figure best;
    for (int i = 0; i < runs; ++i) {
        Figure f = measure();
        if (g_verbose) fprintf(stderr, "    run %d: %.1f ms, peak WS %lu KB\n", i + 1, f.milliseconds, f.peakWorkingSetKb);
        if (!f.ok) return f;
        if (!best.ok || f.milliseconds < best.milliseconds) best = f;
    }
    return best;
}

struct Input {
    std::string label;
    std::string inf;  // "" for the server's own STNFILES.INF
    int sections = 0;
    bool longLines = false;
    Figure setup;
    Figure scan;
};

bool WriteServerInf(const std::string& serverInf, const std::string& path, int sections, bool longLines) {
    std::optional<std::string> text = harness::ReadTextFile(serverInf);
    if (!text) return false;
    const std::string& server = *text;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    fwrite(server.data(), 1, server.size(), file);
    fputs("\r\n", file);
    bench::WriteSections(file, sections, longLines);
    return fclose(file) == 0;
}

std::vector<int> ParseSizes(const char* text) {
    std::vector<int> sizes;
    for (const char* p = text; *p;) {
        sizes.push_back(atoi(p));
        while (*p && *p != ',') ++p;
        if (*p == ',') ++p;
    }
    return sizes;
}

int RunAll(int argc, char** argv) {
    std::string setup = argv[1];
    std::string minimal = argv[2];
    std::string work = argv[3];
    int runs = 3;
    std::vector<int> sizes = {1000, 10000, 50000};
    int longSections = 50000;
    unsigned timeout = 900;
    for (int i = 4; i < argc; ++i) {
        if (strcmp(argv[i], "--verbose") == 0) g_verbose = true;
    }
    for (int i = 4; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--runs") == 0) runs = atoi(argv[i + 1]);
        if (strcmp(argv[i], "--sizes") == 0) sizes = ParseSizes(argv[i + 1]);
        if (strcmp(argv[i], "--long") == 0) longSections = atoi(argv[i + 1]);
        if (strcmp(argv[i], "--timeout") == 0) timeout = static_cast<unsigned>(atoi(argv[i + 1]));
    }
    std::string setupDirectory = DirectoryOf(setup);
    std::string serverInf = JoinPath(setupDirectory, "STNFILES.INF");
    CreateDirectoryA(work.c_str(), nullptr);

    std::vector<Input> inputs;
    inputs.push_back({"sample server", "", 0, false, {}, {}});
    for (int sections : sizes) {
        inputs.push_back({"+" + std::to_string(sections) + " sections",
                          JoinPath(work, "bench" + std::to_string(sections) + ".inf"), sections, false, {}, {}});
    }
    if (longSections > 0) {
        inputs.push_back({"+" + std::to_string(longSections) + " sections, 1,000-char lines",
                          JoinPath(work, "bench" + std::to_string(longSections) + "long.inf"), longSections, true, {},
                          {}});
    }
    for (const Input& input : inputs) {
        if (!input.inf.empty() && !WriteServerInf(serverInf, input.inf, input.sections, input.longLines)) {
            fprintf(stderr, "cannot write %s\n", input.inf.c_str());
            return 1;
        }
    }

    std::string trace = JoinPath(work, "trace.txt");
    printf("Start-up benchmark: process start to \"%s\" in the trace, best of %d runs\n\n", kShown, runs);
    // One run of each program first, unmeasured: the first process of a
    // Wine session loads what later ones find ready.
    std::string minimalCommand = "\"" + minimal + "\" /TRACE=\"" + trace + "\"";
    TimeToDialog(minimalCommand, DirectoryOf(minimal), trace, 60);
    TimeToDialog("\"" + setup + "\" /TRACE=\"" + trace + "\"", setupDirectory, trace, 60);
    Figure bare = Best(runs, [&] { return TimeToDialog(minimalCommand, DirectoryOf(minimal), trace, 60); });
    if (!bare.ok) {
        fprintf(stderr, "the minimal dialog program failed\n");
        return 1;
    }
    printf("  minimal program with one dialog       %9.1f ms  peak WS %7lu KB\n\n", bare.milliseconds,
           bare.peakWorkingSetKb);

    bool allOk = true;
    for (Input& input : inputs) {
        std::string command = "\"" + setup + "\" /TRACE=\"" + trace + "\"";
        if (!input.inf.empty()) command += " /INF=\"" + input.inf + "\"";
        input.setup = Best(runs, [&] { return TimeToDialog(command, setupDirectory, trace, timeout); });
        input.scan = Best(runs, [&] { return ScanInChild(input.inf.empty() ? serverInf : input.inf); });
        allOk = allOk && input.setup.ok && input.scan.ok;
    }

    const Figure& sample = inputs[0].setup;
    printf("  %-36s %10s %9s %9s %12s %14s %10s %13s\n", "INF", "size", "scan", "to 750", "/(min+scan)",
           "(-sample)/scan", "peak WS", "+WS/INF size");
    for (const Input& input : inputs) {
        unsigned long long bytes = FileBytes(input.inf.empty() ? serverInf : input.inf);
        if (!input.setup.ok || !input.scan.ok) {
            printf("  %-36s %7.1f MB  failed\n", input.label.c_str(), bytes / 1048576.0);
            continue;
        }
        double ratio = input.setup.milliseconds / (bare.milliseconds + input.scan.milliseconds);
        long aboveKb = static_cast<long>(input.setup.peakWorkingSetKb) - static_cast<long>(sample.peakWorkingSetKb);
        printf("  %-36s %7.1f MB %6.1f ms %6.0f ms %11.2fx", input.label.c_str(), bytes / 1048576.0,
               input.scan.milliseconds, input.setup.milliseconds, ratio);
        if (input.inf.empty()) {
            printf(" %15s %7lu KB\n", "", input.setup.peakWorkingSetKb);
        } else {
            // What the INF itself costs: the time and memory above the
            // sample server's run.
            printf(" %14.2fx %7lu KB %12.2fx\n", (input.setup.milliseconds - sample.milliseconds) / input.scan.milliseconds,
                   input.setup.peakWorkingSetKb, aboveKb * 1024.0 / static_cast<double>(bytes));
        }
    }
    const Input* ten = nullptr;
    for (const Input& input : inputs) {
        if (input.sections == 10000 && !input.longLines) ten = &input;
    }
    if (ten && ten->setup.ok) {
        for (const Input& input : inputs) {
            if (input.sections > 10000 && input.setup.ok) {
                printf("\n  %s / +10000 sections: %.2fx", input.label.c_str(),
                       input.setup.milliseconds / ten->setup.milliseconds);
            }
        }
        printf("\n");
    }
    return allOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--scan") == 0) {
        double begin = Now();
        if (bench::BareScan(argv[2]) < 0) return 1;
        double elapsed = Now() - begin;
        FILE* out = fopen(argv[3], "w");
        if (out == nullptr) return 3;
        fprintf(out, "%.3f\n", elapsed);
        fclose(out);
        return 0;
    }
    if (argc < 4) {
        fprintf(stderr,
                "usage: startup_bench SETUP.EXE MINIMAL.EXE WORKDIR [--runs N] [--sizes A,B,...] [--long N] "
                "[--timeout S]\n");
        return 2;
    }
    return RunAll(argc, argv);
}
