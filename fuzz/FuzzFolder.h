// What the game-file fuzz targets share: a temporary program folder made once per process
// (the game's data paths point into it), and the smallest valid picture and model files
// that the fuzzed descriptions can name. The folder is in memory where the system has a
// memory file system: the game syncs every file it replaces, and on a disk each sync
// waits for the disk.
#pragma once

#include "platform/Paths.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzzing {

// A 5 x 3 one-bit grey PNG.
inline constexpr uint8_t kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x73, 0x4d, 0xf8, 0x55, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0x58, 0xc1, 0x00, 0x84, 0x00, 0x05, 0xee, 0x01, 0xf9, 0x32, 0x58, 0x49,
    0x8d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Two bones, one triangle, two frames: enough for a mesh and an animation.
inline constexpr std::string_view kTinySmd =
    "version 1\n"
    "nodes\n0 \"root\" -1\n1 \"arm\" 0\nend\n"
    "skeleton\n"
    "time 0\n0 0 0 0 0 0 0\n1 0 0 10 0 0 0\n"
    "time 1\n0 1 0 0 0 0 0\n1 0 0 10 0 0.5 0\n"
    "end\n"
    "triangles\nrobot.png\n"
    "0 0 0 0 0 0 1 0 0\n"
    "1 10 0 0 0 0 1 1 0\n"
    "1 0 10 0 0 0 1 0 1\n"
    "end\n";

class TFuzzFolder {
 public:
  // Makes the folder and points the program at it.
  explicit TFuzzFolder(const char* prefix) {
    std::string pattern = (Root() / prefix).string() + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    FPath = pattern + "/";
    SetProgramFolder(FPath);
  }
  ~TFuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TFuzzFolder(const TFuzzFolder&) = delete;
  TFuzzFolder& operator=(const TFuzzFolder&) = delete;

  const std::string& Path() const { return FPath; }

  // Writes a file below the folder, creating its folders; returns its full path.
  std::string Write(const std::string& relative, const void* data, size_t size) const {
    const std::filesystem::path path = std::filesystem::path(FPath) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
  }
  std::string Write(const std::string& relative, std::string_view text) const {
    return Write(relative, text.data(), text.size());
  }
  std::string WriteTinyPng(const std::string& relative) const {
    return Write(relative, kTinyPng, sizeof kTinyPng);
  }

 private:
  static std::filesystem::path Root() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }

  std::string FPath;
};

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace fuzzing
