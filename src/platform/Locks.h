// Advisory locks (flock on Linux, LockFileEx on Windows) for files that several copies of
// the game share. A lock goes with the process that holds it, so a copy that was killed
// leaves no stale lock behind.
#pragma once

#include <cstdint>
#include <string>

// An open file: a descriptor on Linux, a HANDLE on Windows; kNoFile when none (-1 is also
// Windows' INVALID_HANDLE_VALUE).
constexpr intptr_t kNoFile = -1;

// A lock on a folder held for the life of the object, taken without waiting: the copies
// of the game that keep their progress in the same folder can tell that they do. (On
// Windows a folder can't be locked: the lock is on the hidden file korvalin3d.lock in it.)
class TFolderLock {
 public:
  explicit TFolderLock(const std::string& folder);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

  // Another process (or another lock object) holds the folder's lock. False when the lock
  // was taken, and also when the folder could not be opened: then nobody can hold it.
  bool HeldElsewhere() const { return FHeldElsewhere; }

 private:
  intptr_t FFile = kNoFile;
  bool FHeldElsewhere = false;
};

// A small file that serialises the writers of another file: held for the life of the
// object, waiting up to kMaxWaitMs for another holder (one that holds it longer is taken
// to be stuck, and the lock is gone without). Its text says who wrote last.
class TFileLock {
 public:
  static constexpr int kMaxWaitMs = 2000;

  // Opens or creates path and locks it.
  explicit TFileLock(const std::string& path);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // The file's text; "" when it is empty or could not be read.
  std::string Text() const;
  // Replaces the file's text; false when it could not be written.
  bool SetText(const std::string& text);

 private:
  intptr_t FFile = kNoFile;
};
