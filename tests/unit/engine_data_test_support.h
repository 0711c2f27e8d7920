// Helpers for the tests of the engine's data side: scratch directories,
// the version-resource fixtures and a fixture that starts
// every test with empty engine data.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/harness/files.h"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_data_internal.h"
#include "engine/registry.h"

namespace engdata_test {

using harness::DirectoryExists;
using harness::FileExists;
using harness::FileText;
using harness::ReadTextFile;
using harness::RemoveTree;
using harness::ScratchDirectory;
using harness::WriteTextFile;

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

// The entries of a section of the record that FStoreUninstallData writes
// now, as dir\record.tal (written anew each time).
inline std::vector<std::string> StoredEntries(const ScratchDirectory& dir, const char* section) {
    std::string record = dir / "record.tal";
    DeleteFileA(record.c_str());
    EXPECT_TRUE(FStoreUninstallData(record.c_str()));
    return RecordEntries(record, section);
}

// Every test starts and ends with empty engine data, with the registry layer
// loaded as the program loads it at start-up (the Start menu's Programs
// folder is read through it).
class EngineDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineData();
        ASSERT_TRUE(LoadRegistryLibrary());
    }
    void TearDown() override { ResetEngineData(); }
};

// A copy's scratch directory: "source" made, empty, and "target" beside it
// named but left to the test or the copy to make.
class SourceAndTargetTest : public EngineDataTest {
protected:
    void SetUp() override {
        EngineDataTest::SetUp();
        source_ = dir_ / "source";
        target_ = dir_ / "target";
        ASSERT_TRUE(CreateDirectoryA(source_.c_str(), nullptr));
    }
    ScratchDirectory dir_;
    std::string source_;
    std::string target_;
};

}  // namespace engdata_test
