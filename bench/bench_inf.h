// What the benchmarks share: generated INF sections and the bare line scan
// that every INF reader is measured against.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

constexpr int kFilesPerSection = 20;

inline const char* const kClasses[] = {"@Windows", "@Winsys", "@OLE2",       "@INI",
                                       "@Font",    "@IDAPI",  "@ODBCDriver", "@Help"};

// Groups of components, each component with four destination classes, in
// the order a distribution lists them (grouped, not sorted), 20 file lines
// a section. With longLines, the last file line of every section is made
// 1,000 characters long by a long description after the size fields.
inline void WriteSections(FILE* file, int sections, bool longLines) {
    int components = (sections + 3) / 4;
    int perGroup = std::max(1, components / 40);
    int written = 0;
    const std::string description(1000, 'd');
    for (int component = 0; written < sections; ++component) {
        for (int k = 0; k < 4 && written < sections; ++k, ++written) {
            const char* cls = kClasses[(component + k * 2) % 8];
            fprintf(file, "[Group%02d\\Component%05d\\%s]\r\n", component / perGroup, component, cls);
            for (int f = 0; f < kFilesPerSection; ++f) {
                int number = written * kFilesPerSection + f;
                char line[128];
                int length = snprintf(line, sizeof line,
                                      "    1,rv%06d.dll,,,,1996-05-14,,1033,OLDER,,,SHARED,,,,%d,4.50.0.%d,,,",
                                      number, 1000 + (number * 7919) % 400000, number % 100);
                fputs(line, file);
                if (longLines && f == kFilesPerSection - 1) {
                    // Up to exactly 1,000 characters before the line end.
                    fprintf(file, "%.*s", 1000 - length, description.c_str());
                }
                fputs("\r\n", file);
            }
            fputs("\r\n", file);
        }
    }
}

// A whole INF of generated sections. False when it cannot be written.
inline bool WriteInf(const std::string& path, int sections, bool longLines = false) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    fprintf(file, "[Source Media Descriptions]\r\n    \"1\",\"Ravelin Zozuver Disk 1\",\"disk1\",\"\"\r\n\r\n");
    fprintf(file, "[Default File Settings]\r\n\"STF_BACKUP\" = \"\"\r\n\"STF_OVERWRITE\" = \"ALWAYS\"\r\n\r\n");
    WriteSections(file, sections, longLines);
    return fclose(file) == 0;
}

// The bare scan: every line read with fgets, headers found and field 15 of
// file lines read, nothing kept. The peer that INF readers are measured
// against.
inline long long BareScan(const char* path) {
    FILE* file = fopen(path, "rt");
    if (file == nullptr) return -1;
    char line[256];
    long long total = 0;
    int headers = 0;
    while (fgets(line, sizeof line, file) != nullptr) {
        const char* p = line;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '[') {
            ++headers;
            continue;
        }
        int field = 0;
        const char* start = p;
        for (; *p != '\0'; ++p) {
            if (*p == ',') {
                if (field == 15) total += atol(start);
                ++field;
                start = p + 1;
            }
        }
    }
    fclose(file);
    return total + headers;
}

}  // namespace bench
