// Helpers for the tests of the engine's data side: scratch directories,
// small text files, the version-resource fixtures and a fixture that starts
// every test with empty engine data.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_data_internal.h"

namespace engdata_test {

inline void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            if (name == "." || name == "..") continue;
            std::string child = path + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

// A fresh directory below TEMP, removed with everything in it at the end.
class ScratchDirectory {
public:
    ScratchDirectory() {
        static int counter = 0;
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        char name[64];
        wsprintfA(name, "engdata%lu_%d", GetCurrentProcessId(), ++counter);
        path_ = std::string(temp) + name;
        RemoveTree(path_);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~ScratchDirectory() { RemoveTree(path_); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Without trailing backslash.
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

inline bool WriteFileText(const std::string& path, const std::string& text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
              written == text.size();
    CloseHandle(file);
    return ok;
}

inline std::string ReadFileText(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
    CloseHandle(file);
    return text;
}

inline bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

inline bool DirectoryExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The fixtures built by tests/fixtures/engdata beside the test programs.
inline std::string FixturePath(const std::string& name) {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string directory = program;
    directory.resize(directory.find_last_of('\\'));
    return directory + "\\fixtures\\engdata\\" + name;
}

// The numbered entries "0", "1", ... of a record section up to the first
// missing or empty one.
inline std::vector<std::string> RecordEntries(const std::string& record, const char* section) {
    std::vector<std::string> entries;
    for (int number = 0;; ++number) {
        char key[16];
        char value[1024];
        wsprintfA(key, "%d", number);
        GetPrivateProfileStringA(section, key, "", value, sizeof value, record.c_str());
        if (!value[0]) break;
        entries.push_back(value);
    }
    return entries;
}

// Every test starts and ends with empty engine data.
class EngineDataTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineData(); }
    void TearDown() override { ResetEngineData(); }
};

}  // namespace engdata_test
