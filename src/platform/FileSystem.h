// The file system with UTF-8 names. Names are UTF-8 everywhere inside the program; these
// calls hand them to the system as it wants them: the bytes as they are on Linux, UTF-16
// to the wide-character calls on Windows (a user folder is often Cyrillic, and the narrow
// calls would read a name in the ANSI code page). Everything that opens, lists, renames,
// removes or creates files goes through here or through a std::filesystem::path made by
// PathOf.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The system's path for a UTF-8 name. Bytes that are no UTF-8 become U+FFFD on Windows
// (no file has such a name), instead of an exception.
std::filesystem::path PathOf(const std::string& utf8);
// The UTF-8 name of a system path.
std::string Utf8Of(const std::filesystem::path& path);

// std::fopen for a UTF-8 name; nullptr with errno set on failure. Modes without 'x': not
// every Windows C library knows it (CreateNewFile does that).
std::FILE* OpenFile(const std::string& path, const char* mode);
// A file made for binary writing that was not there before, never through a link that is;
// nullptr with errno set (EEXIST when the name is taken) on failure.
std::FILE* CreateNewFile(const std::string& path);

bool PathExists(const std::string& path);
// A regular file, links followed (not a folder, not a device).
bool IsRegularFile(const std::string& path);
bool IsFolder(const std::string& path);
// The names of a folder's entries, unsorted; empty when it can't be read.
std::vector<std::string> FolderEntries(const std::string& folder);
// The folder and the folders above it that are missing; ec says why not.
void CreateFolders(const std::string& folder, std::error_code& ec);
// A file renamed over whatever has the new name; ec says why not.
void RenameFile(const std::string& from, const std::string& to, std::error_code& ec);
// True when the file was there and is removed; false with ec clear when it was not there.
bool RemoveFile(const std::string& path, std::error_code& ec);
