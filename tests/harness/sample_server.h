// A copy of the build's sample server installation inside the test's Wine
// prefix, edited per test before setup runs from its setup directory:
//
//     SampleServer server = SampleServer::LayOut();          // C:\RAVELIN
//     server.Setting("Setup", "Title", "Test Setup");
//     RunResult result = server.Setup().Answers(...).Run();
#pragma once

#include <string>

#include "tests/harness/setup_run.h"

namespace harness {

class SampleServer {
public:
    // Copies the sample server to networkDirectory (any drive, e.g.
    // "N:\RAVELIN") and sets the special symbol TARGETDIR of its settings
    // file to that directory.
    static SampleServer LayOut(const std::string& networkDirectory = "C:\\RAVELIN");

    const std::string& NetworkDirectory() const { return network_; }
    std::string SetupDirectory() const;  // NetworkDirectory() + "\STNSETUP"
    std::string SetupProgram() const;    // ...\STNSETUP\setup.exe
    std::string InfPath() const;         // ...\STNSETUP\STNFILES.INF
    std::string SettingsPath() const;    // ...\STNSETUP\rvwsetup.ini
    // A path relative to the network directory ("STNSETUP\rvwd32.ini").
    std::string Path(const std::string& relative) const;

    // rvwsetup.ini edits.
    SampleServer& Setting(const std::string& section, const std::string& key, const std::string& value);
    SampleServer& RemoveSetting(const std::string& section, const std::string& key);

    // STNFILES.INF edits: text appended, the first occurrence of a text
    // replaced (a missing text fails the test), or the whole file.
    SampleServer& InfAppend(const std::string& text);
    SampleServer& InfReplace(const std::string& from, const std::string& to);
    SampleServer& InfWrite(const std::string& text);

    // Files of the server (paths relative to the network directory).
    SampleServer& WriteFile(const std::string& relative, const std::string& content);
    SampleServer& RemoveFile(const std::string& relative);

    // A run of this server's setup program.
    SetupRun Setup() const { return SetupRun(SetupProgram()); }

private:
    explicit SampleServer(std::string network) : network_(std::move(network)) {}
    std::string network_;
};

}  // namespace harness
