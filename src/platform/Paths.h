// The program folder and the data paths beside it. Data paths are written with
// backslashes ("gui\interface.ini") and mapped to this platform's separator. The Extract
// functions take both '/' and '\' as separators, so they work on either form.
#pragma once

#include <string>

// The folder of the executable, with a trailing separator.
std::string ProgramFolder();
// Tests and tools point the program at another folder; a trailing separator is added
// when missing.
void SetProgramFolder(const std::string& folder);

// Both separators to the platform's one.
std::string NativePath(const std::string& path);
// ProgramFolder() + NativePath(relative).
std::string DataPath(const std::string& relative);

bool FileExists(const std::string& path);          // a regular file (not a folder)

// The game's folder among the user's data: $XDG_DATA_HOME/korvalin3d/, by default
// $HOME/.local/share/korvalin3d/, with a trailing separator; "" when neither is set.
std::string UserDataFolder();
// Whether a file can be created in folder now. Tried rather than read from the
// permissions, so that read-only mounts, access lists and the super-user all count.
bool FolderWritable(const std::string& folder);
// The folder of the progress file and the warning log: the program folder when it is
// writable (an unpacked game), otherwise the user's data folder, created when missing (an
// installed game); the program folder again when neither can be written, so that the
// failure is reported where the game saves.
std::string ProgressFolder();
// Data names files as a case-blind file system would: the path itself when it exists,
// otherwise the existing path whose components match it without regard to letter case
// (ASCII and Cyrillic; the first match in name order where several do), otherwise the
// path unchanged. Components that exist as written are not searched.
std::string FindFileNoCase(const std::string& path);
std::string ExtractFileName(const std::string& path);  // after the last separator
std::string ExtractFilePath(const std::string& path);  // up to and with the last separator
std::string ExtractFileExt(const std::string& path);   // from the last dot of the name, "" if none
