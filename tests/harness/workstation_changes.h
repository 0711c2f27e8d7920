// What a run changed on the workstation, as lines that the end-to-end tests
// hold against the patterns of what may change.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/files.h"
#include "tests/harness/registry_probe.h"

namespace harness {

// The registry a run can touch: HKEY_LOCAL_MACHINE\Software and
// HKEY_CURRENT_USER\Software, taken when the object is made.
struct SoftwareRegistry {
    SoftwareRegistry();
    RegistrySnapshot machine;
    RegistrySnapshot user;

    // The changes, each as "HKLM <change>" or "HKCU <change>".
    std::vector<std::string> ChangesTo(const SoftwareRegistry& later) const;
};

// The files of drive C:, without the harness's own (C:\e2e) and the TEMP
// folders.
FileSnapshot DriveCFiles();

// The lines that match none of the patterns (ECMAScript, matched whole,
// without regard to case).
std::vector<std::string> Unexpected(const std::vector<std::string>& lines, const std::vector<std::string>& patterns);

// The patterns that no line matches.
std::vector<std::string> Unmet(const std::vector<std::string>& lines, const std::vector<std::string>& patterns);

// The file changes but the uninstall's report of itself, which every
// uninstall writes: its own log and the administrator status.
std::vector<std::string> WithoutTheUninstallReport(std::vector<std::string> changes);

// The text as a pattern that matches it alone.
std::string Escaped(const std::string& text);

// The lines, each ended by "\n", for a failure's message.
std::string Joined(const std::vector<std::string>& lines);

}  // namespace harness
