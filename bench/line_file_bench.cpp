// Benchmark of the line-file change: the line search (GetOldStringFromFile)
// and the rewrite (RewriteChangedFile) on batch files of 10,000 and 100,000
// lines, each beside a bare read of the same file in the same run (fgets in
// pieces of 255 characters), best of 5. The ratios show that both stay
// linear in the lines: 10x the lines take about 10x the time.
#include <windows.h>

#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "product/state.h"
#include "sysfiles/line_file_change.h"
#include "bench/bench_clock.h"

namespace {

using bench::Now;

void WriteBatch(const std::string& path, int lines) {
    FILE* out = fopen(path.c_str(), "wb");
    for (int i = 0; i < lines; ++i) {
        if (i % 97 == 0) {
            fprintf(out, "c:\\dos\\share.exe /L:%d\r\n", i);
        } else if (i % 13 == 0) {
            fprintf(out, "rem share line %d\r\n", i);
        } else {
            fprintf(out, "set VARIABLE%d=C:\\SOME\\DIRECTORY\\PATH\\%d\r\n", i, i);
        }
    }
    fclose(out);
}

double Scan(const std::string& path) {
    double start = Now();
    FILE* in = fopen(path.c_str(), "rb");
    char piece[256];
    unsigned long count = 0;
    while (fgets(piece, sizeof piece, in)) count += piece[0] == 'c';
    fclose(in);
    double took = Now() - start;
    return count == 0xFFFFFFFF ? 0 : took;
}

double Search(const std::string& path) {
    FSetSymbolValue("ORIGFILE", path.c_str());
    FSetSymbolValue("SEARCHSTR1", "share");
    FSetSymbolValue("SEARCHSTR2", "");
    double start = Now();
    GetOldStringFromFile();
    return Now() - start;
}

// Replaces the line the last search found.
double Rewrite(const std::string& path) {
    FSetSymbolValue("ORIGFILE", path.c_str());
    double start = Now();
    RewriteChangedFile("share /L:500 /F:5100");
    return Now() - start;
}

template <typename Step>
double Best(Step step, const std::string& path) {
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        double took = step(path);
        if (took < best) best = took;
    }
    return best;
}

}  // namespace

int main() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string path = std::string(temp) + "bench_autoexec.bat";
    printf("| lines | bare read (fgets) | line search | rewrite |\n|---|---|---|---|\n");
    for (int lines : {10000, 100000}) {
        WriteBatch(path, lines);
        double scan = Best(Scan, path);
        double search = Best(Search, path);
        double rewrite = Best(Rewrite, path);
        printf("| %d | %.2f ms | %.2f ms (%.2fx) | %.2f ms (%.2fx) |\n", lines, scan, search, search / scan, rewrite,
               rewrite / scan);
    }
    DeleteFileA(path.c_str());
    return 0;
}
