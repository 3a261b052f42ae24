// gen-art: remakes the game's interface pictures, layout files and texture catalogue, or
// the desktop icons.
// Usage: gen-art <data folder> [preview folder]
//        gen-art --icons <folder>
// The output depends only on this program and the installed fonts (all seeds are fixed).
#include "IconArt.h"
#include "MenuArt.h"
#include "PanelArt.h"
#include "TextureArt.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const bool icons = argc >= 2 && std::string(argv[1]) == "--icons";
  if (argc < 2 || argc > 3 || (icons && argc != 3)) {
    std::fprintf(stderr, "usage: gen-art <data folder> [preview folder] | gen-art --icons <folder>\n");
    return 2;
  }
  if (icons) {
    MakeIconArt(argv[2]);
    return 0;
  }
  const std::string data = argv[1], preview = argc == 3 ? argv[2] : "";
  MakePanelArt(data, preview);
  MakeMenuArt(data, preview);
  MakeTextureArt(data, preview);
  return 0;
}
