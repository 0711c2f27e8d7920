// Helpers for the tests of the engine's data side: scratch directories,
// the version-resource fixtures and a fixture that starts
// every test with empty engine data.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/harness/files.h"

#include <string>
#include <vector>

#include "engine/engine_data_internal.h"
#include "engine/registry.h"

namespace engdata_test {

using harness::ScratchDirectory;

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

}  // namespace engdata_test
