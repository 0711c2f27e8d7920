// Uninstall data (uninstall_data.cpp)
//
// What this run did that the uninstall data lists: recorded by the copy
// operations, directories and program groups, written by
// FStoreUninstallData.
#pragma once

#include <string>
#include <vector>

namespace engine_internal {

// Each records one entry; an entry already recorded (compared without
// regard to case) is not recorded twice. Files are recorded by full path.
void RecordInstalledFile(const std::string& path);
void RecordCreatedDirectory(const std::string& path);
void RecordCreatedGroup(const std::string& name);
void RecordCreatedItem(const std::string& group, const std::string& title);

// The entries recorded so far, in recording order.
const std::vector<std::string>& RecordedFiles();
const std::vector<std::string>& RecordedDirectories();
const std::vector<std::string>& RecordedGroups();
const std::vector<std::string>& RecordedItems();

}  // namespace engine_internal
