#include "platform/WholeFile.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

TWholeFile Refused(TWholeFileStatus status, std::string error) {
  TWholeFile file;
  file.Status = status;
  file.Error = std::move(error);
  return file;
}

std::string SizeLimitText(size_t maxBytes) {
  if (maxBytes >= (size_t{1} << 20) && maxBytes % (size_t{1} << 20) == 0)
    return "larger than " + std::to_string(maxBytes >> 20) + " MiB";
  return "larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

TWholeFile ReadWholeFile(const std::string& path, size_t maxBytes) {
  std::FILE* f = OpenFile(path, "rb");
  if (!f) {
    const int error = errno;
    return Refused(error == ENOENT ? TWholeFileStatus::Missing : TWholeFileStatus::Failed,
                   std::strerror(error));
  }
  // Read in blocks rather than trusting a size asked beforehand, so that pipes and files that
  // grow while read are held to the cap as well.
  TWholeFile file;
  char buffer[65536];
  size_t got;
  bool tooLarge = false;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    if (file.Bytes.size() + got > maxBytes) {
      tooLarge = true;
      break;
    }
    file.Bytes.append(buffer, got);
  }
  const bool failed = !tooLarge && std::ferror(f) != 0;
  const int error = errno;
  std::fclose(f);
  if (tooLarge) return Refused(TWholeFileStatus::TooLarge, SizeLimitText(maxBytes));
  if (failed) return Refused(TWholeFileStatus::Failed, std::strerror(error));
  file.Status = TWholeFileStatus::Read;
  return file;
}
