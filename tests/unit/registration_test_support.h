// Shared fixture of the registration tests: the driver's directories, a
// network directory of the test's own, the sample server's stand-in
// libraries copied where the tests need them, the setup log opened in a file
// the test reads, and registry and file helpers.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "product/messages.h"
#include "product/settings.h"
#include "product/state.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "tests/harness/harness.h"
#include "tests/unit/run_end_observer.h"

class RegistrationTest : public RunEndObserver {
protected:
    void SetUp() override {
        RunEndObserver::SetUp();
        ASSERT_TRUE(LoadRegistryLibrary());
        SetSystemDirectories();
        network_ = "C:\\RegNet";
        harness::MakeDirectories(network_);
        SetNetworkDirectory(network_.c_str());
        SetSettingNetworkInstall(0);
        FSetSymbolValue("TARGETDIR", network_.c_str());
        logPath_ = harness::TempDirectory() + "registration_test.log";
        harness::RemoveFile(logPath_);
        OpenSetupLog(logPath_.c_str(), 0);
        char directory[MAX_PATH];
        GetCurrentDirectoryA(sizeof directory, directory);
        startDirectory_ = directory;
    }

    void TearDown() override {
        CloseSetupLog();
        SetCurrentDirectoryA(startDirectory_.c_str());
        RunEndObserver::TearDown();
    }

    // The lines the setup log holds so far.
    std::vector<std::string> LogLines() {
        CloseSetupLog();
        std::vector<std::string> lines = harness::SplitLines(harness::ReadTextFile(logPath_).value_or(""));
        OpenSetupLog(logPath_.c_str(), kLogAppend);
        return lines;
    }

    // A stand-in of the build's sample server (found in its setup or network
    // directory) copied to directory\name.
    static void CopyStandin(const std::string& name, const std::string& directory) {
        std::string image = harness::SampleServerImage();
        std::string from = harness::JoinPath(image, "STNSETUP\\" + name);
        if (!harness::FileExists(from)) from = harness::JoinPath(image, name);
        harness::MakeDirectories(directory);
        ASSERT_TRUE(CopyFileA(from.c_str(), harness::JoinPath(directory, name).c_str(), FALSE)) << from;
    }

    static std::string CurrentDirectory() {
        char directory[MAX_PATH];
        GetCurrentDirectoryA(sizeof directory, directory);
        return directory;
    }

    // The driver's directories (the Windows directory with its backslash).
    static std::string WinDir() { return ::WindowsDirectory(); }
    static std::string SysDir() { return ::SystemDirectory(); }

    static std::string Lower(const std::string& text) { return harness::ToLower(text); }

    std::string network_;
    std::string logPath_;
    std::string startDirectory_;
};
