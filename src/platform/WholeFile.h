// Reading a whole file into memory, with a cap on its size, for the data readers (settings
// and level files, models, pictures): a damaged or wrong file can't make the game read
// gigabytes before its parser gets to refuse it.
#pragma once

#include <cstddef>
#include <string>

enum class TWholeFileStatus { Read, Missing, TooLarge, Failed };

struct TWholeFile {
  TWholeFileStatus Status = TWholeFileStatus::Failed;
  std::string Bytes;  // the file's bytes when read, else empty
  std::string Error;  // why it was not read: the system's words, or "larger than N MiB"

  explicit operator bool() const { return Status == TWholeFileStatus::Read; }
};

// The bytes of the file at path (as given; case-blind lookup is the caller's). A file of
// more than maxBytes is not read. A folder opens but fails to read, with the system's reason.
TWholeFile ReadWholeFile(const std::string& path, size_t maxBytes);
