// Names a player gives to what the game keeps in a file or a folder (a level, a profile)
// made into names every system the game meets accepts: Windows' NTFS, the FAT of a USB
// stick and Linux. The player's own words stay (Cyrillic too); only what one of them
// refuses is changed.
#pragma once

#include <cstddef>
#include <string>

// The longest name (extension included) in the file system's own units: UTF-16 code units
// for NTFS and FAT long names, bytes for Linux' ext4. A name must fit both.
constexpr size_t kMaxFileNameUnits = 255;

// The name (without Extension) that Wanted becomes: each of <>:"/\|?* and each control
// character made "_", a run of dots made one, dots and blanks taken off both ends, a
// device name of Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9, any letter case, also
// before a dot) given a "_", and characters taken off its end until the name with
// Extension fits kMaxFileNameUnits. Empty when nothing of Wanted is left.
std::string SafeFileName(const std::string& Wanted, const std::string& Extension);
// Name with Extension is one SafeFileName gives unchanged.
bool IsSafeFileName(const std::string& Name, const std::string& Extension);
// Name (extension included) fits kMaxFileNameUnits in UTF-16 code units and in bytes.
bool FitsFileSystems(const std::string& Name);
