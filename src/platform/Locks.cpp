#include "platform/Locks.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

TFolderLock::TFolderLock(const std::string& folder) {
  FDescriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FDescriptor < 0) return;
  if (::flock(FDescriptor, LOCK_EX | LOCK_NB) == 0) return;
  FHeldElsewhere = errno == EWOULDBLOCK;
  ::close(FDescriptor);
  FDescriptor = -1;
}

TFolderLock::~TFolderLock() {
  if (FDescriptor >= 0) ::close(FDescriptor);
}

TFileLock::TFileLock(const std::string& path) {
  FDescriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (FDescriptor < 0) return;
  constexpr int kStepMs = 10;
  for (int waited = 0; waited <= kMaxWaitMs; waited += kStepMs) {
    if (::flock(FDescriptor, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
}

TFileLock::~TFileLock() {
  if (FDescriptor >= 0) ::close(FDescriptor);  // also lets the lock go
}

std::string TFileLock::Text() const {
  if (FDescriptor < 0) return "";
  std::string text;
  char buffer[256];
  for (off_t at = 0; text.size() < 4096;) {
    const ssize_t got = ::pread(FDescriptor, buffer, sizeof buffer, at);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    at += got;
  }
  return text;
}

bool TFileLock::SetText(const std::string& text) {
  if (FDescriptor < 0 || ::ftruncate(FDescriptor, 0) != 0) return false;
  return ::pwrite(FDescriptor, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}
