// Numbered INI sections (BLOCK1, LIGHT2, ANIMATION3 ...): which of the numbers 1..count a
// file actually holds, found from its list of sections, so that a count of two billion
// costs no more than the sections that are there.
#pragma once

#include "platform/IniFile.h"

#include <string>
#include <vector>

// The numbers n, 1 <= n <= count, in increasing order and each once, for which the file
// has a section prefix + n (n in decimal without leading zeros; names matched without
// regard to letter case, as every read is).
std::vector<int> PresentSectionNumbers(const TIniFile& ini, const std::string& prefix, int count);
// prefix + n in decimal: "BLOCK" and 12 give "BLOCK12".
std::string NumberedSection(const std::string& prefix, int n);
