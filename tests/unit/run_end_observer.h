// A fixture that lets a test watch setup end: the error handler's hooks are
// recorders, the process end throws RunEnded instead of ending the test
// program, and every message box is answered by its default button and
// written to the trace that the test reads.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/error_handler.h"
#include "engine/unattended/answers.h"

struct RunEnded {
    int exitCode;
};

class RunEndObserver : public ::testing::Test {
public:
    // What the hooks saw, in order: "report <code>", "exitStep", "shutDown".
    static std::vector<std::string>& Events() {
        static std::vector<std::string> events;
        return events;
    }
    // Run by the hooks when set (e.g. a failing checked call).
    static void (*&DuringShutDown())() {
        static void (*action)() = nullptr;
        return action;
    }
    static void (*&DuringReport())() {
        static void (*action)() = nullptr;
        return action;
    }
    static void (*&DuringExitStep())() {
        static void (*action)() = nullptr;
        return action;
    }

protected:
    void SetUp() override {
        Events().clear();
        DuringShutDown() = nullptr;
        DuringReport() = nullptr;
        DuringExitStep() = nullptr;
        ResetErrorHandlerForTests();
        SetScriptErrorHooks({RecordReport, RecordExitStep, RecordShutDown});
        SetProcessEndForTests(ThrowRunEnded);

        // Every box gets its default button and is written down.
        answers::OpenUnattended();
    }

    void TearDown() override {
        answers::Close();
        SetScriptErrorHooks({});
        SetProcessEndForTests(nullptr);
        ResetErrorHandlerForTests();
    }

    // The trace lines of the boxes shown so far.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> lines;
        for (const std::string& line : answers::TraceLines()) {
            if (line.rfind("box|", 0) == 0) lines.push_back(line);
        }
        return lines;
    }

    // How many traced boxes hold `text` anywhere in their line.
    static int BoxesHolding(const std::string& text) {
        int count = 0;
        for (const std::string& line : Boxes()) {
            if (line.find(text) != std::string::npos) ++count;
        }
        return count;
    }

    static bool IsOverflowBox(const std::string& line) {
        return line.rfind("box|MS-Setup Error|16|Buffer Overflow|", 0) == 0;
    }

    // The exit code of the run that `action` ended; -1 when it did not end.
    template <typename Action>
    static int EndCodeOf(Action action) {
        try {
            action();
        } catch (const RunEnded& ended) {
            return ended.exitCode;
        }
        return -1;
    }

    // The codes the report hook was given.
    static std::vector<int> ReportedCodes() {
        std::vector<int> codes;
        for (const std::string& event : Events()) {
            if (event.rfind("report ", 0) == 0) codes.push_back(std::stoi(event.substr(7)));
        }
        return codes;
    }

private:
    static void RecordReport(int code) {
        Events().push_back("report " + std::to_string(code));
        if (DuringReport()) DuringReport()();
    }
    static void RecordExitStep() {
        Events().push_back("exitStep");
        if (DuringExitStep()) DuringExitStep()();
    }
    static void RecordShutDown() {
        Events().push_back("shutDown");
        if (DuringShutDown()) DuringShutDown()();
    }
    static void ThrowRunEnded(int exitCode) { throw RunEnded{exitCode}; }

};
