// The Start menu's Programs folder, where program groups are folders and
// program items .lnk files inside them, and the names a group or an item
// may have there. Every part of the program that makes, finds or removes a
// group or an item finds the folder here, so they all agree on one folder.
#pragma once

#include <string>

// The "Programs" value of kShellFoldersKey (engine/well_known_keys.h) under
// HKEY_CURRENT_USER, read through the registry layer into 260 characters
// (a longer value ends setup with the "Buffer Overflow" box, as every
// registry read that does not fit).
// - REG_SZ: the folder as it stands.
// - REG_EXPAND_SZ: its environment references expanded
//   (ExpandEnvironmentStringsA); an expansion longer than 260 characters
//   counts as unreadable.
// - Unreadable: the registry library not loaded, the key or the value
//   missing, another type, an empty value. The result is then empty, and
//   callers find no group there and make or remove nothing. There is no
//   second source (the shell's own idea of the folder): the test for an
//   existing group, the group's creation and its removal must all look at
//   the same folder.
// The result has no trailing backslash, so a value that ends in one takes
// no second one when a name is joined to it (JoinDirectory); a drive root
// (C:\) keeps its own.
std::string StartMenuProgramsFolder();

// A name of one file or folder, such as a group's folder in the Programs
// folder or an item's title: not empty, shorter than a path (MAX_PATH), no
// path separator or drive, not "." or "..", and no character that a file
// name cannot hold. Only such a name keeps a group or item one level inside
// the Programs folder.
bool IsPlainName(const std::string& name);
