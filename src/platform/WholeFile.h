// Opening regular files only, and reading a whole file into memory, with a cap on its size, for the data readers (settings
// and level files, models, pictures): a damaged or wrong file can't make the game read
// gigabytes before its parser gets to refuse it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// What OpenRegularFile says of a pipe, a device or a socket.
inline constexpr const char* kNotRegularFile = "not a regular file (a pipe, a device or a socket)";

enum class TWholeFileStatus { Read, Missing, TooLarge, Failed };

struct TWholeFile {
  TWholeFileStatus Status = TWholeFileStatus::Failed;
  std::string Bytes;  // the file's bytes when read, else empty
  std::string Error;  // why it was not read: the system's words, or "larger than N MiB"

  explicit operator bool() const { return Status == TWholeFileStatus::Read; }
};

// The file at path opened to read ("rb") or to write anew ("wb": created or emptied),
// without ever blocking: a pipe, a device or a socket in its place would hang the game, so
// it is refused (error says so), looked at before the open and again on the opened
// descriptor. nullptr when refused or failed, error saying why and missing telling a file
// that does not exist.
std::FILE* OpenRegularFile(const std::string& path, bool write, std::string& error,
                           bool* missing = nullptr);

// The bytes of the file at path (as given; case-blind lookup is the caller's). A file of
// more than maxBytes is not read; a folder, a pipe, a device or a socket is refused
// (OpenRegularFile).
TWholeFile ReadWholeFile(const std::string& path, size_t maxBytes);
