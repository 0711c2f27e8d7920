// Shared fixture of the answer tests: an answer file with the given entries
// and a trace file, both in the temporary directory, open for one test.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/unattended/answers.h"
#include "tests/harness/files.h"

namespace answers_test {

using harness::WriteTextFile;

inline std::string TempPath(const char* name) {
    char directory[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    return std::string(directory) + name;
}

class AnswerFile : public ::testing::Test {
protected:
    void Answer(const std::string& entries) {
        answerPath_ = TempPath("engui answers.ini");
        tracePath_ = TempPath("engui trace.txt");
        WriteTextFile(answerPath_, "; test answers\r\n[Other]\r\n1=box|Ignored|Yes\r\n[Answers]\r\n" + entries);
        answers::Open(answerPath_, tracePath_);
    }
    void TearDown() override { answers::Close(); }
    std::string answerPath_, tracePath_;
};

}  // namespace answers_test
