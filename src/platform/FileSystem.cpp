/*
 * Opens, lists, creates, renames and removes files by UTF-8 name. PathOf and Utf8Of convert
 * between names and system paths, and the calls below build on them; the open and create calls
 * have one body for Windows and one for POSIX. No state is kept between calls. Failures come back
 * as a null stream with errno, a false or short result, or the caller's error code, since the
 * std::filesystem calls use their non-throwing forms.
 */
#include "platform/FileSystem.h"

#include <cerrno>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

#ifdef _WIN32

// MultiByteToWideChar without MB_ERR_INVALID_CHARS puts U+FFFD for bytes that are no UTF-8.
fs::path PathOf(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // The first call only measures: with an explicit length the count has no terminator, so the two
  // bytes of "é" give one wide unit. The second call fills exactly that many.
  const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring name(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, name.data(), wide);
  return fs::path(name);
}

std::string Utf8Of(const fs::path& path) {
  const std::wstring& name = path.native();
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, name.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name.data(), size, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  // Widening char by char is enough because mode strings such as "rb" are ASCII.
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(PathOf(path).c_str(), wideMode.c_str());
}

std::FILE* CreateNewFile(const std::string& path) {
  // CREATE_NEW checks and creates in one step, so no other process can slip in between the two.
  const HANDLE file = CreateFileW(PathOf(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // CreateFileW reports through GetLastError, while callers look at errno as they do on POSIX.
    errno = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? EEXIST
            : error == ERROR_ACCESS_DENIED                              ? EACCES
            : error == ERROR_PATH_NOT_FOUND                             ? ENOENT
                                                                        : EIO;
    return nullptr;
  }
  // From here the descriptor owns the handle, so later failures close the descriptor and not the
  // handle.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, "wb");
  if (!f) _close(fd);  // closes the handle too
  return f;
}

#else

fs::path PathOf(const std::string& utf8) { return fs::path(utf8); }

std::string Utf8Of(const fs::path& path) { return path.native(); }

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::FILE* CreateNewFile(const std::string& path) {
  // O_EXCL with O_CREAT fails with EEXIST when the name is taken, even by a dangling link. The
  // umask narrows 0666.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "wb");
  if (!f) close(fd);
  return f;
}

#endif

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(PathOf(path), ec);
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(PathOf(path), ec);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(PathOf(path), ec);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // An empty folder name means the current one. A failed increment ends the loop, and the names
  // read so far are still returned.
  for (fs::directory_iterator it(PathOf(folder.empty() ? "." : folder), ec), end;
       !ec && it != end; it.increment(ec))
    names.push_back(Utf8Of(it->path().filename()));
  return names;
}

void CreateFolders(const std::string& folder, std::error_code& ec) {
  ec.clear();
  fs::create_directories(PathOf(folder), ec);
}

void RenameFile(const std::string& from, const std::string& to, std::error_code& ec) {
  ec.clear();
  fs::rename(PathOf(from), PathOf(to), ec);
}

bool RemoveFile(const std::string& path, std::error_code& ec) {
  ec.clear();
  // Removing a link takes the link and leaves its target.
  return fs::remove(PathOf(path), ec);
}
