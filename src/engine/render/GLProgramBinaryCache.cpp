#include "engine/render/GLProgramBinaryCache.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/WarningLog.h"
#include "platform/WholeFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

// File layout, little-endian as the machine writes it (a cache never leaves the machine):
// magic, binary format, data length, key check, data check, data.
constexpr char kMagic[8] = {'K', '3', 'D', 'P', 'R', 'O', 'G', '1'};
struct THeader {
  char Magic[8];
  uint32_t Format;
  uint32_t Length;
  uint64_t KeyCheck;
  uint64_t DataCheck;
};
static_assert(sizeof(THeader) == 32);

// A binary far beyond any shader program's: a length field larger is damage.
constexpr uint32_t kMaxLength = 64u << 20;

// FNV-1a, 64 bits, from a given basis (two bases give two independent checks of a key).
uint64_t Hash(const void* data, size_t size, uint64_t basis = 0xcbf29ce484222325ull) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint64_t h = basis;
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

uint64_t KeyCheck(const std::string& key) {
  return Hash(key.data(), key.size(), 0x84222325cbf29ce4ull);
}

void Damaged(const std::string& file, const std::string& reason) {
  WarningLog::Warn(file, reason + "; the program is compiled instead");
}

}  // namespace

std::string TGLProgramBinaryCache::DefaultFolder() { return UserCacheFolder(); }

std::string TGLProgramBinaryCache::Key(const std::string& driver, const std::string& vertex,
                                       const std::string& fragment) {
  std::string key = driver;
  key += '\0';
  key += vertex;
  key += '\0';
  key += fragment;
  return key;
}

std::string TGLProgramBinaryCache::FileOf(const std::string& key) const {
  if (FFolder.empty()) return "";
  char name[32];
  std::snprintf(name, sizeof(name), "%016llx.bin",
                static_cast<unsigned long long>(Hash(key.data(), key.size())));
  return FFolder + name;
}

std::optional<TProgramBinary> TGLProgramBinaryCache::Load(const std::string& key) const {
  const std::string file = FileOf(key);
  if (file.empty()) return std::nullopt;
  // Read as the data files are: a pipe or a device in the cache never blocks the start.
  const TWholeFile bytes = ReadWholeFile(file, sizeof(THeader) + kMaxLength);
  if (!bytes) {
    // Not cached yet, or no folder to cache in: a miss without a warning.
    if (bytes.Status == TWholeFileStatus::TooLarge || bytes.Error == kNotRegularFile)
      Damaged(file, bytes.Error);
    return std::nullopt;
  }
  THeader header{};
  if (bytes.Bytes.size() < sizeof(header)) {
    Damaged(file, "program binary cut short in its header");
    return std::nullopt;
  }
  std::memcpy(&header, bytes.Bytes.data(), sizeof(header));
  if (std::memcmp(header.Magic, kMagic, sizeof(kMagic)) != 0 || header.Length > kMaxLength) {
    Damaged(file, "not a program binary of this game");
    return std::nullopt;
  }
  if (header.KeyCheck != KeyCheck(key)) return std::nullopt;  // another program's name twin
  TProgramBinary binary;
  binary.Format = header.Format;
  if (bytes.Bytes.size() != sizeof(header) + header.Length) {
    Damaged(file, "program binary of the wrong length");
    return std::nullopt;
  }
  binary.Data.assign(bytes.Bytes.begin() + sizeof(header), bytes.Bytes.end());
  if (header.DataCheck != Hash(binary.Data.data(), binary.Data.size())) {
    Damaged(file, "program binary damaged");
    return std::nullopt;
  }
  return binary;
}

bool TGLProgramBinaryCache::Store(const std::string& key, const TProgramBinary& binary) const {
  const std::string file = FileOf(key);
  if (file.empty() || binary.Data.empty() || binary.Data.size() > kMaxLength) return false;
  std::error_code ec;
  CreateFolders(FFolder, ec);
  // A file of this process's own, renamed over the old one when complete: a reader (another
  // start of the game) sees the old file or the new one, never half of one.
  const std::string temporary = file + "." + std::to_string(getpid()) + ".tmp";
  THeader header{};
  std::memcpy(header.Magic, kMagic, sizeof(kMagic));
  header.Format = binary.Format;
  header.Length = static_cast<uint32_t>(binary.Data.size());
  header.KeyCheck = KeyCheck(key);
  header.DataCheck = Hash(binary.Data.data(), binary.Data.size());
  {
    std::ofstream out(PathOf(temporary), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(reinterpret_cast<const char*>(binary.Data.data()),
              static_cast<std::streamsize>(binary.Data.size()));
    out.close();
    if (!out) {
      RemoveFile(temporary, ec);
      return false;
    }
  }
  RenameFile(temporary, file, ec);
  if (!ec) return true;
  RemoveFile(temporary, ec);
  return false;
}

void TGLProgramBinaryCache::Forget(const std::string& key) const {
  const std::string file = FileOf(key);
  std::error_code ec;
  if (!file.empty()) RemoveFile(file, ec);
}
