// Files, directories and INI values as the tests set them up and check them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace harness {

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// The bytes of a file; nullopt when it cannot be opened.
std::optional<std::string> ReadTextFile(const std::string& path);
// The bytes of a file, "<missing>" when it cannot be opened: for checks that
// compare a file's text in one expression.
std::string FileText(const std::string& path);
// Writes text as it stands (no line-end conversion); makes the directories.
void WriteTextFile(const std::string& path, const std::string& text);
void RemoveFile(const std::string& path);  // a missing file is no error
void MakeDirectories(const std::string& path);
// Removes a directory with everything in it, read-only files too; what is
// missing or cannot be removed is left (a clean-up, never a failure).
void RemoveTree(const std::string& path);
// The names of the files (not the directories) in a directory.
std::vector<std::string> FilesIn(const std::string& directory);

// A new, empty directory below TEMP named after the stem, the process and a
// counter, so that no two tests (nor two programs at once) share one; it
// stays when the test ends.
std::string FreshDirectory(const std::string& stem);

// A fresh directory (FreshDirectory) that is removed with everything in it
// when the object goes.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& stem = "engdata") : path_(FreshDirectory(stem)) {}
    ~ScratchDirectory() { RemoveTree(path_); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Without trailing backslash.
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

// Copies a directory tree; the target's directories are made as needed.
void CopyTree(const std::string& from, const std::string& to);
// The lines of a text, without their CR LF or LF ends.
std::vector<std::string> SplitLines(const std::string& text);

// A value of an INI file ("" when absent).
std::string IniValue(const std::string& file, const std::string& section, const std::string& key);
void WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value);
// The dotted file version of a version resource ("" when there is none).
std::string FileVersion(const std::string& path);

// Every file below a directory with its size and last write time, to tell
// what a run added, removed or changed. Paths compare without case.
class FileSnapshot {
public:
    struct Entry {
        uint64_t size = 0;
        uint64_t writeTime = 0;
        bool operator==(const Entry& other) const {
            return size == other.size && writeTime == other.writeTime;
        }
    };
    // Directories whose path starts with one of the excluded prefixes are skipped.
    static FileSnapshot Take(const std::string& root, const std::set<std::string>& excluded = {});

    // Lines "+ path", "- path" and "~ path" for what differs in later.
    std::vector<std::string> ChangesTo(const FileSnapshot& later) const;
    const std::map<std::string, Entry>& Entries() const { return entries_; }

private:
    std::map<std::string, Entry> entries_;
};

}  // namespace harness
