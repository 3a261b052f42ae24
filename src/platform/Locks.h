// Advisory locks (flock) for files that several copies of the game share. A lock goes with
// the process that holds it, so a copy that was killed leaves no stale lock behind.
#pragma once

#include <string>

// A lock on a folder held for the life of the object, taken without waiting: the copies
// of the game that keep their progress in the same folder can tell that they do.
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
  int FDescriptor = -1;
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
  int FDescriptor = -1;
};
