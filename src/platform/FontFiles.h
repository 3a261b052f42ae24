// Where the font of a family is: the file that FreeType reads. On Linux fontconfig's nearest
// match for the family. Elsewhere a fixed table of the families the game draws with, each
// looked for in the system's fonts folder (Windows' Fonts) and else among the fonts shipped
// in the fonts/ folder of the program folder.
#pragma once

#include <optional>
#include <string>

struct TFontFile {
  std::string Path;
  int Index = 0;  // the face in a file that holds several
};

// The file of the family in the given weight, or nothing when there is none.
std::optional<TFontFile> FindFontFile(const std::string& family, bool bold);

// The two folders of the table's lookup, each with a trailing separator ("" for none).
struct TFontFolders {
  std::string System;   // the system's fonts
  std::string Shipped;  // the fonts that come with the game
};

// The table's lookup: the family's files in the table's order, the first that exists.
// A family the table lacks is looked up as "Tahoma", the game's own.
std::optional<TFontFile> FindFontFileIn(const std::string& family, bool bold,
                                        const TFontFolders& folders);
