#include "platform/WholeFile.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

std::FILE* OpenRegularFile(const std::string& path, bool write, std::string& error,
                           bool* missing) {
  if (missing) *missing = false;
  const auto failed = [&](int code) -> std::FILE* {
    error = std::strerror(code);
    if (missing) *missing = code == ENOENT;
    return nullptr;
  };
#ifdef _WIN32
  std::FILE* f = OpenFile(path, write ? "wb" : "rb");
  return f ? f : failed(errno);
#else
  // A pipe or a device would block the open or the reads: refused before opening, opened
  // without blocking, and asked again through the descriptor in case the name was swapped
  // in between.
  const auto refused = [&](const struct stat& st) -> std::FILE* {
    if (S_ISDIR(st.st_mode)) return failed(EISDIR);
    error = kNotRegularFile;
    return nullptr;
  };
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refused(st);
  const int flags = write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return failed(errno);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refused(st);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, write ? "wb" : "rb");
  if (!f) {
    const int code = errno;
    ::close(fd);
    return failed(code);
  }
  return f;
#endif
}

TWholeFile ReadWholeFile(const std::string& path, size_t maxBytes) {
  std::string error;
  bool missing = false;
  std::FILE* f = OpenRegularFile(path, false, error, &missing);
  if (!f) return Refused(missing ? TWholeFileStatus::Missing : TWholeFileStatus::Failed, error);
  // Read in blocks rather than trusting a size asked beforehand, so that a file that grows
  // while read is held to the cap as well.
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
  const int readError = errno;
  std::fclose(f);
  if (tooLarge) return Refused(TWholeFileStatus::TooLarge, SizeLimitText(maxBytes));
  if (failed) return Refused(TWholeFileStatus::Failed, std::strerror(readError));
  file.Status = TWholeFileStatus::Read;
  return file;
}
