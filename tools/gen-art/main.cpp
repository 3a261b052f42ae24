// gen-art: remakes the game's interface pictures, layout files and texture catalogue.
// Usage: gen-art <data folder> [preview folder]
// The output depends only on this program and the installed fonts (all seeds are fixed).
#include "MenuArt.h"
#include "PanelArt.h"
#include "TextureArt.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: gen-art <data folder> [preview folder]\n");
    return 2;
  }
  const std::string data = argv[1], preview = argc == 3 ? argv[2] : "";
  MakePanelArt(data, preview);
  MakeMenuArt(data, preview);
  MakeTextureArt(data, preview);
  return 0;
}
