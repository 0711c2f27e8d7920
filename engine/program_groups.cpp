// Program groups and items: folders in the Start menu's Programs folder and
// shortcuts (.lnk files) inside them.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "engine/journal.h"
#include "engine/detection_internal.h"
#include "engine/engine.h"
#include "engine/file_changes_internal.h"
#include "engine/paths.h"
#include "engine/start_menu_folder.h"
#include "engine/uninstall_data_internal.h"

namespace {

// The group's folder; makes it (and a missing Programs folder) when asked.
// Records the group only when this call really created its folder, so a
// group that existed before - perhaps another product's - is never listed
// for removal.
bool MakeGroupFolder(const std::string& name, std::string* folder) {
    if (!IsPlainName(name)) return false;
    std::string programs = StartMenuProgramsFolder();
    if (programs.empty()) return false;
    if (!engine_internal::IsDirectoryPath(programs)) {
        // The Programs folder itself is the user's, not ours: made, not recorded.
        if (!engine_internal::CreateDirectoryTree(programs.c_str(), false)) return false;
    }
    *folder = JoinDirectory(programs.c_str(), name);
    if (engine_internal::IsDirectoryPath(*folder)) return true;
    JournalNewDirectory(folder->c_str());
    if (!CreateDirectoryA(folder->c_str(), nullptr)) return engine_internal::IsDirectoryPath(*folder);
    engine_internal::RecordCreatedGroup(name);
    return true;
}

// Splits a command line into the program's path and its arguments. A quoted
// program runs to its closing quote. Unquoted, the program is the longest
// part before a blank that names an existing file, so a path with blanks
// (C:\Program Files\app.exe arg) is not cut at its first blank; when no part
// names a file the whole text is the program.
void SplitCommand(const std::string& command, std::string* program, std::string* arguments) {
    size_t start = command.find_first_not_of(" \t");
    if (start == std::string::npos) {
        program->clear();
        arguments->clear();
        return;
    }
    std::string text = command.substr(start);
    if (text[0] == '"') {
        size_t close = text.find('"', 1);
        *program = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        std::string rest = close == std::string::npos ? "" : text.substr(close + 1);
        size_t first = rest.find_first_not_of(" \t");
        *arguments = first == std::string::npos ? "" : rest.substr(first);
        return;
    }
    *program = text;
    arguments->clear();
    if (engine_internal::IsFilePath(text)) return;
    for (size_t blank = text.find_last_of(' '); blank != std::string::npos && blank > 0;
         blank = text.find_last_of(' ', blank - 1)) {
        std::string head = text.substr(0, blank);
        size_t end = head.find_last_not_of(" \t");
        if (end == std::string::npos) break;
        head.resize(end + 1);
        if (engine_internal::IsFilePath(head)) {
            *program = head;
            size_t first = text.find_first_not_of(" \t", blank);
            *arguments = first == std::string::npos ? "" : text.substr(first);
            return;
        }
    }
}

std::string DirectoryOf(const std::string& path) {
    const char* lastSeparator = nullptr;
    for (const char* p = path.c_str(); *p; p = CharNextA(p)) {
        if (*p == '\\') lastSeparator = p;
    }
    if (!lastSeparator) return "";
    std::string directory = path.substr(0, lastSeparator - path.c_str());
    if (directory.size() == 2 && directory[1] == ':') directory += '\\';
    return directory;
}

// Inside a ProgManItemBatch the apartment is already open: the call only
// counts up and down.
bool SaveShortcut(const std::string& linkPath, const std::string& program, const std::string& arguments) {
    HRESULT initialized = CoInitialize(nullptr);
    bool saved = false;
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        link->SetPath(program.c_str());
        link->SetArguments(arguments.c_str());
        link->SetWorkingDirectory(DirectoryOf(program).c_str());
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR widePath[MAX_PATH];
            if (MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, widePath, MAX_PATH) > 0) {
                JournalFileContents(linkPath.c_str());
                saved = SUCCEEDED(file->Save(widePath, TRUE));
            }
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(initialized)) CoUninitialize();
    return saved;
}

}  // namespace


ProgManItemBatch::ProgManItemBatch() : initialized_(CoInitialize(nullptr)) {}

ProgManItemBatch::~ProgManItemBatch() {
    if (SUCCEEDED(initialized_)) CoUninitialize();
}

// Makes the group's folder in the Programs folder; true when it exists
// afterwards.
BOOL FCreateProgManGroup(LPCSTR name, LPCSTR, int) {
    std::string folder;
    return name && MakeGroupFolder(name, &folder);
}

// Makes "<title>.lnk" in the group's folder (the folder too when missing),
// pointing at the command's program with its arguments and the program's
// directory as working directory. The item is recorded as "group,title".
BOOL FCreateProgManItem(LPCSTR group, LPCSTR title, LPCSTR command, int) {
    if (!group || !title || !IsPlainName(title) || !command) return FALSE;
    std::string folder;
    if (!MakeGroupFolder(group, &folder)) return FALSE;
    std::string program;
    std::string arguments;
    SplitCommand(command, &program, &arguments);
    if (program.empty()) return FALSE;
    std::string linkPath = JoinDirectory(folder.c_str(), std::string(title) + ".lnk");
    if (linkPath.size() >= MAX_PATH || !SaveShortcut(linkPath, program, arguments)) return FALSE;
    engine_internal::RecordCreatedItem(group, title);
    return TRUE;
}
