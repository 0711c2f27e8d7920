// Where things are, seen from a test program running under Wine.
#pragma once

#include <string>

namespace harness {

// A Unix path as Wine's drive Z: shows it ("/a/b" -> "Z:\a\b").
std::string UnixToWindowsPath(const std::string& unixPath);
// The build directory (SETUP_BUILD_DIR) as a Windows path.
std::string BuildDirectory();
// The sample server's network directory that the build laid out.
std::string SampleServerImage();

// Directories of the running Windows. The Windows and TEMP directories end
// with a backslash, the system directory does not.
std::string WindowsDirectory();
std::string SystemDirectory();
std::string TempDirectory();

// directory + "\" + name, with one backslash between them.
std::string JoinPath(const std::string& directory, const std::string& name);
std::string FileNameOf(const std::string& path);
std::string DirectoryOf(const std::string& path);
std::string ToLower(std::string text);

}  // namespace harness
