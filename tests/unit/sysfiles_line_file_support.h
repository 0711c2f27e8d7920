// Helpers for the tests of the line-file change: scratch directories and
// the File Change dialog driven from a script.
#pragma once

#include <windows.h>

#include <string>

#include "tests/harness/files.h"
#include "tests/unit/selection_dialog_support.h"

namespace line_file_test {

using harness::FileText;
using harness::WriteTextFile;

// The names of the files in the directory.
inline std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((directory + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

// A fresh directory for one test.
inline std::string FreshDirectory(const std::string& stem) {
    static int counter = 0;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string directory = std::string(temp) + stem + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
    harness::MakeDirectories(directory);
    return directory;
}

}  // namespace line_file_test
