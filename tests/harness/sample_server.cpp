/*
 * Copies the built server image into a network directory, then changes the copy's settings, INF
 * and other files in place. LayOut comes first, because the constructor is private and the editing
 * methods build their paths from the directory it stored. Edits go straight to the files, so a
 * setup run has to be started after them.
 */
#include "tests/harness/sample_server.h"

#include <windows.h>

#include "tests/harness/files.h"
#include "tests/harness/harness_error.h"
#include "tests/harness/paths.h"

namespace harness {

SampleServer SampleServer::LayOut(const std::string& networkDirectory) {
    std::string image = SampleServerImage();
    if (!FileExists(JoinPath(image, "STNSETUP\\setup.exe"))) {
        Fail("the sample server is missing in " + image + " (build the target sample_server)");
    }
    CopyTree(image, networkDirectory);
    SampleServer server(networkDirectory);
    server.Setting("Special Section", "TARGETDIR", networkDirectory);
    return server;
}

std::string SampleServer::SetupDirectory() const { return JoinPath(network_, "STNSETUP"); }
std::string SampleServer::SetupProgram() const { return JoinPath(SetupDirectory(), "setup.exe"); }
std::string SampleServer::InfPath() const { return JoinPath(SetupDirectory(), "STNFILES.INF"); }
std::string SampleServer::SettingsPath() const { return JoinPath(SetupDirectory(), "rvwsetup.ini"); }
std::string SampleServer::Path(const std::string& relative) const { return JoinPath(network_, relative); }

SampleServer& SampleServer::Setting(const std::string& section, const std::string& key, const std::string& value) {
    WriteIniValue(SettingsPath(), section, key, value);
    return *this;
}

SampleServer& SampleServer::RemoveSetting(const std::string& section, const std::string& key) {
    // A null value deletes the key. The second call, with three nulls, flushes the cached copy of
    // the file, which another process is going to read.
    WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, SettingsPath().c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, SettingsPath().c_str());
    return *this;
}

SampleServer& SampleServer::InfAppend(const std::string& text) {
    // A missing INF counts as empty text. No line break is added at the seam, so the caller
    // supplies it.
    InfWrite(ReadTextFile(InfPath()).value_or("") + text);
    return *this;
}

SampleServer& SampleServer::InfReplace(const std::string& from, const std::string& to) {
    std::string text = ReadTextFile(InfPath()).value_or("");
    size_t at = text.find(from);
    // The replace below relies on Fail not returning, as the position would be npos.
    if (at == std::string::npos) Fail("STNFILES.INF does not hold \"" + from + "\"");
    text.replace(at, from.size(), to);
    return InfWrite(text);
}

SampleServer& SampleServer::InfWrite(const std::string& text) {
    WriteTextFile(InfPath(), text);
    return *this;
}

SampleServer& SampleServer::WriteFile(const std::string& relative, const std::string& content) {
    WriteTextFile(Path(relative), content);
    return *this;
}

SampleServer& SampleServer::RemoveFile(const std::string& relative) {
    // The qualifier is needed: the bare name would find this method and recurse.
    harness::RemoveFile(Path(relative));
    return *this;
}

}  // namespace harness
