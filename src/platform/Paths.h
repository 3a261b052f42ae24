// The program folder and the data paths beside it. Data paths are written with
// backslashes ("gui\interface.ini") and mapped to this platform's separator.
#pragma once

#include <string>

// The folder of the executable, with a trailing separator.
std::string ProgramFolder();
// Tests and tools point the program at another folder.
void SetProgramFolder(const std::string& folder);

// Backslashes to the platform's separator.
std::string NativePath(const std::string& path);
// ProgramFolder() + NativePath(relative).
std::string DataPath(const std::string& relative);

bool FileExists(const std::string& path);          // a regular file (not a folder)
std::string ExtractFileName(const std::string& path);  // after the last separator
std::string ExtractFilePath(const std::string& path);  // up to and with the last separator
std::string ExtractFileExt(const std::string& path);   // from the last dot of the name, "" if none
