// The program folder and the data paths beside it. Data paths are written with
// backslashes ("gui\interface.ini") and mapped to this platform's separator. The Extract
// functions take both '/' and '\' as separators, so they work on either form.
#pragma once

#include <string>

// The folder of the game's data, with a trailing separator: the folder of the executable,
// or for an installed game whose executable has no data beside it, the shared data folder
// <prefix>/share/games/korvalin3d/ of the prefix the executable is in.
std::string ProgramFolder();
// Where the data of an executable in this folder is: the folder itself when it holds the
// levels (a build folder, an unpacked copy), else <prefix>/share/games/korvalin3d/ when the
// executable is in <prefix>/games and that folder holds them (an installed game), else the
// folder itself. With a trailing separator.
std::string DataFolderOf(const std::string& executableFolder);
// True when ProgramFolder() is the shared data folder of an installed game (not set by
// SetProgramFolder).
bool InstalledDataFolder();
// Tests and tools point the program at another folder; a trailing separator is added
// when missing.
void SetProgramFolder(const std::string& folder);

// Both separators to the platform's one.
std::string NativePath(const std::string& path);
// ProgramFolder() + NativePath(relative).
std::string DataPath(const std::string& relative);

// A regular file (not a folder) as FindFileNoCase finds it, so that the data's names are
// matched without regard to letter case wherever a file's existence is asked.
bool FileExists(const std::string& path);

// The game's folder among the user's data: $XDG_DATA_HOME/korvalin3d/, by default
// $HOME/.local/share/korvalin3d/, with a trailing separator; "" when neither is set. On
// Windows %APPDATA%\Korvalin3D\ (SDL's preference path, made when missing).
std::string UserDataFolder();
// The game's folder for files that can be made again (compiled shaders):
// $XDG_CACHE_HOME/korvalin3d/, by default $HOME/.cache/korvalin3d/; on Windows
// %LOCALAPPDATA%\Korvalin3D\cache\; "" when none is known.
std::string UserCacheFolder();
// Whether a file can be created in folder now. Tried rather than read from the
// permissions, so that read-only mounts, access lists and the super-user all count.
bool FolderWritable(const std::string& folder);
// The folder of the progress file and the warning log: the program folder when it is
// writable (an unpacked game) and not an installed game's shared data folder, otherwise the
// user's data folder, created when missing; the program folder again when neither can be
// written, so that the failure is reported where the game saves. On Windows the user's
// data folder first, for an unpacked game too.
std::string ProgressFolder();
// Data names files as a case-blind file system would: the path itself when it exists,
// otherwise the existing path whose components match it without regard to letter case
// (ASCII and Cyrillic; the first match in name order where several do), otherwise the
// path unchanged. Components that exist as written are not searched.
std::string FindFileNoCase(const std::string& path);
std::string ExtractFileName(const std::string& path);  // after the last separator
std::string ExtractFilePath(const std::string& path);  // up to and with the last separator
std::string ExtractFileExt(const std::string& path);   // from the last dot of the name, "" if none
