// Fuzzes the texture catalogue: the input is written as textures.ini into a folder that
// also holds a few small pictures, then read into a library holding the built-in materials.
#include "resources/uTextures.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

// 1 x 1 pictures the catalogue can name: a 24-bit BMP and a 24-bit TGA.
const TBytes Bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                    1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    10, 20, 30, 0};
const TBytes Tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 10, 20, 30};

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

class TFolder {
 public:
  TFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_textures_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    FPath = pattern + "/";
    std::filesystem::create_directories(FPath + "sub");
    Write(FPath + "a.bmp", Bmp.data(), Bmp.size());
    Write(FPath + "b.tga", Tga.data(), Tga.size());
    Write(FPath + "sub/c.TGA", Tga.data(), Tga.size());
    Write(FPath + "broken.jpg", Tga.data(), Tga.size());
  }
  ~TFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TFolder folder;
  Write(folder.Path() + "textures.ini", data, size);
  TGLMaterialLibrary lib;
  AddBuiltInMaterials(lib, nullptr, nullptr, nullptr);
  if (!LoadTextures(folder.Path(), lib)) __builtin_trap();  // the catalogue is there
  return 0;
}
