// Linked shader programs kept across starts as the driver's own program binaries, one file
// per program in the user's cache folder, so that a start does not compile and link the
// GLSL again. A file is named and checked by a key of the program's sources and the driver
// (renderer and version strings): another driver or changed sources never load it. Files
// are written whole or not at all (a temporary file renamed over the old one); a missing,
// short or damaged file is only a cache miss, reported once in the warning log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TProgramBinary {
  uint32_t Format = 0;  // the driver's binary format
  std::vector<uint8_t> Data;
};

class TGLProgramBinaryCache {
 public:
  // Files go into folder (created on the first store); an empty folder keeps nothing.
  explicit TGLProgramBinaryCache(std::string folder) : FFolder(std::move(folder)) {}

  // The user's cache folder of the game (UserCacheFolder): $XDG_CACHE_HOME/korvalin3d/, by
  // default $HOME/.cache/korvalin3d/; "" when neither is set.
  static std::string DefaultFolder();

  // The key of a program: its sources and the driver it was linked by.
  static std::string Key(const std::string& driver, const std::string& vertex,
                         const std::string& fragment);

  std::optional<TProgramBinary> Load(const std::string& key) const;
  // False when the file could not be written (nothing is left behind then).
  bool Store(const std::string& key, const TProgramBinary& binary) const;
  // A binary the driver refused: gone, so that the next store replaces it.
  void Forget(const std::string& key) const;

  std::string FileOf(const std::string& key) const;

 private:
  std::string FFolder;
};
