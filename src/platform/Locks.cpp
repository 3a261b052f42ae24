// Sections: Linux (flock), Windows (LockFileEx).
#include "platform/Locks.h"

#include "platform/FileSystem.h"

#include <chrono>
#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

constexpr int kStepMs = 10;
constexpr size_t kMaxText = 4096;

}  // namespace

#ifndef _WIN32

// --- Linux: flock on the folder itself and on the writers' file ----------------------------

namespace {

int Descriptor(intptr_t file) { return static_cast<int>(file); }

}  // namespace

TFolderLock::TFolderLock(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    FFile = fd;
    return;
  }
  FHeldElsewhere = errno == EWOULDBLOCK;
  ::close(fd);
}

TFolderLock::~TFolderLock() {
  if (FFile != kNoFile) ::close(Descriptor(FFile));
}

TFileLock::TFileLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  FFile = fd;
  for (int waited = 0; waited <= kMaxWaitMs; waited += kStepMs) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
}

TFileLock::~TFileLock() {
  if (FFile != kNoFile) ::close(Descriptor(FFile));  // also lets the lock go
}

std::string TFileLock::Text() const {
  if (FFile == kNoFile) return "";
  std::string text;
  char buffer[256];
  for (off_t at = 0; text.size() < kMaxText;) {
    const ssize_t got = ::pread(Descriptor(FFile), buffer, sizeof buffer, at);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    at += got;
  }
  return text;
}

bool TFileLock::SetText(const std::string& text) {
  if (FFile == kNoFile || ::ftruncate(Descriptor(FFile), 0) != 0) return false;
  return ::pwrite(Descriptor(FFile), text.data(), text.size(), 0) ==
         static_cast<ssize_t>(text.size());
}

#else

// --- Windows: LockFileEx ------------------------------------------------------------------
// Windows' byte-range locks are mandatory: a locked byte can't be read or written through
// another handle. The lock is therefore taken on one byte far beyond any content, where it
// only excludes other locks, as flock does. A folder can't be locked: its lock is that byte
// of a small hidden file in it. The system drops a killed process's locks, as on Linux.

namespace {

HANDLE Handle(intptr_t file) { return reinterpret_cast<HANDLE>(file); }

constexpr DWORD kLockOffsetHigh = 0x40000000;  // byte 2^62

bool TryLock(HANDLE file) {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

// Shared with every kind of access, so that the lock byte alone decides.
HANDLE OpenShared(const std::string& path, DWORD attributes) {
  return CreateFileW(PathOf(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     attributes, nullptr);
}

// The file in a folder whose lock stands for the folder's.
std::string FolderLockFile(const std::string& folder) {
  if (folder.empty()) return "korvalin3d.lock";
  const char last = folder.back();
  return folder + (last == '\\' || last == '/' ? "" : "\\") + "korvalin3d.lock";
}

}  // namespace

TFolderLock::TFolderLock(const std::string& folder) {
  const HANDLE file = OpenShared(FolderLockFile(folder), FILE_ATTRIBUTE_HIDDEN);
  if (file == INVALID_HANDLE_VALUE) return;
  if (TryLock(file)) {
    FFile = reinterpret_cast<intptr_t>(file);
    return;
  }
  FHeldElsewhere = GetLastError() == ERROR_LOCK_VIOLATION;
  CloseHandle(file);
}

TFolderLock::~TFolderLock() {
  if (FFile != kNoFile) CloseHandle(Handle(FFile));
}

TFileLock::TFileLock(const std::string& path) {
  const HANDLE file = OpenShared(path, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) return;
  FFile = reinterpret_cast<intptr_t>(file);
  for (int waited = 0; waited <= kMaxWaitMs; waited += kStepMs) {
    if (TryLock(file)) return;
    if (GetLastError() != ERROR_LOCK_VIOLATION) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
}

TFileLock::~TFileLock() {
  if (FFile != kNoFile) CloseHandle(Handle(FFile));  // also lets the lock go
}

std::string TFileLock::Text() const {
  if (FFile == kNoFile) return "";
  std::string text;
  char buffer[256];
  for (DWORD at = 0; text.size() < kMaxText;) {
    OVERLAPPED from{};
    from.Offset = at;
    DWORD got = 0;
    if (!ReadFile(Handle(FFile), buffer, sizeof buffer, &got, &from) || got == 0) break;
    text.append(buffer, got);
    at += got;
  }
  return text;
}

bool TFileLock::SetText(const std::string& text) {
  if (FFile == kNoFile) return false;
  const HANDLE file = Handle(FFile);
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return false;
  DWORD written = 0;
  return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

#endif
