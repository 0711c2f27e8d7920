/*
 * Takes the state of the registry and of drive C:, turns registry differences into lines of text
 * and holds change lines against regular expressions. Unexpected and Unmet look at the same match
 * from both sides: the first returns lines that no pattern covers, the second patterns that no
 * line covers. A run did what was foretold when both come back empty.
 */
#include "tests/harness/workstation_changes.h"

#include <windows.h>

#include <algorithm>
#include <regex>

#include "tests/harness/paths.h"

namespace harness {

SoftwareRegistry::SoftwareRegistry()
    : machine(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, "Software")),
      user(RegistrySnapshot::Take(HKEY_CURRENT_USER, "Software")) {}

// The earlier state is the object and the later one the argument. Machine changes come first, and
// the prefix keeps equal paths in the two hives apart.
std::vector<std::string> SoftwareRegistry::ChangesTo(const SoftwareRegistry& later) const {
    std::vector<std::string> changes;
    for (const std::string& line : machine.ChangesTo(later.machine)) changes.push_back("HKLM " + line);
    for (const std::string& line : user.ChangesTo(later.user)) changes.push_back("HKCU " + line);
    return changes;
}

FileSnapshot DriveCFiles() {
    std::string temp = TempDirectory();
    // The last character of the TEMP path is cut off, so TempDirectory() must end in a separator.
    return FileSnapshot::Take("C:\\", {"C:\\e2e", temp.substr(0, temp.size() - 1), WindowsDirectory() + "temp"});
}

std::vector<std::string> Unexpected(const std::vector<std::string>& lines, const std::vector<std::string>& patterns) {
    std::vector<std::regex> expressions;
    for (const std::string& pattern : patterns) expressions.emplace_back(pattern, std::regex::icase);
    std::vector<std::string> left;
    for (const std::string& line : lines) {
        bool expected = std::any_of(expressions.begin(), expressions.end(),
                                    [&](const std::regex& e) { return std::regex_match(line, e); });
        if (!expected) left.push_back(line);
    }
    return left;
}

std::vector<std::string> Unmet(const std::vector<std::string>& lines, const std::vector<std::string>& patterns) {
    std::vector<std::string> unmet;
    for (const std::string& pattern : patterns) {
        std::regex expression(pattern, std::regex::icase);
        if (std::none_of(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_match(l, expression); })) {
            unmet.push_back(pattern);
        }
    }
    return unmet;
}

std::string Escaped(const std::string& text) {
    // In the replacement, $& stands for the matched character, so "a.b" becomes "a\.b".
    return std::regex_replace(text, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)");
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> WithoutTheUninstallReport(std::vector<std::string> changes) {
    const std::string windows = ToLower(WindowsDirectory());
    for (const char* report : {"+ stnunins.log", "~ stnunins.log", "+ rvssetup.ini", "~ rvssetup.ini"}) {
        // The first two characters are the change mark; the folder goes between mark and name, as
        // in "+ c:\windows\stnunins.log".
        std::string line = std::string(report, 2) + windows + (report + 2);
        changes.erase(std::remove(changes.begin(), changes.end(), line), changes.end());
    }
    return changes;
}

}  // namespace harness
