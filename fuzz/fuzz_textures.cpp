// Fuzzes the texture catalogue: the input is written as textures.ini into a folder that
// also holds a few small pictures, then read into a library holding the built-in materials.
#include "FuzzFolder.h"

#include "engine/materials/GLMaterial.h"
#include "resources/uTextures.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

// 1 x 1 pictures the catalogue can name: a 24-bit BMP and a 24-bit TGA.
const TBytes Bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                    1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    10, 20, 30, 0};
const TBytes Tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 10, 20, 30};

// Made once per process: the folder with the pictures (in memory, see TFuzzFolder).
struct TPictureFolder {
  TPictureFolder() : Folder("fuzz_textures") {
    Folder.Write("a.bmp", Bmp.data(), Bmp.size());
    Folder.Write("b.tga", Tga.data(), Tga.size());
    Folder.Write("sub/c.TGA", Tga.data(), Tga.size());
    Folder.Write("broken.jpg", Tga.data(), Tga.size());
  }
  fuzzing::TFuzzFolder Folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TPictureFolder pictures;
  pictures.Folder.Write("textures.ini", data, size);
  TGLMaterialLibrary lib;
  AddBuiltInMaterials(lib, nullptr, nullptr, nullptr);
  fuzzing::Check(LoadTextures(pictures.Folder.Path(), lib));  // the catalogue is there
  return 0;
}
