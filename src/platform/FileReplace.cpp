#include "platform/FileReplace.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <thread>
#include <io.h>
#include <process.h>
#include <windows.h>
// windows.h names its own ReplaceFileW so; this unit defines ours.
#undef ReplaceFile
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// ---- File access ----

bool SyncToDisk(std::FILE* f) {
#ifdef _WIN32
  return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)))) != 0;
#else
  return fsync(fileno(f)) == 0;
#endif
}

#ifdef _WIN32

// Another program may hold the file open for a moment (a virus scanner looking at the new
// temporary, a backup tool at the old file): the rename is tried again a few times.
constexpr int kRenameAttempts = 20;
constexpr auto kRenamePause = std::chrono::milliseconds(50);

std::error_code LastSystemError() {
  return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

// MoveFileExW replaces the target in one step of the file system; write-through returns
// only once the rename is on the disk.
void RenameOverTarget(const std::string& from, const std::string& to, std::error_code& ec) {
  const std::filesystem::path source = PathOf(from), target = PathOf(to);
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      ec.clear();
      return;
    }
    const DWORD error = GetLastError();
    ec = LastSystemError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) ||
        attempt + 1 == kRenameAttempts)
      return;
    std::this_thread::sleep_for(kRenamePause);
  }
}

#else

// Makes a finished rename survive a crash; best effort, the file is already in place.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

void RenameOverTarget(const std::string& from, const std::string& to, std::error_code& ec) {
  RenameFile(from, to, ec);
  if (!ec) SyncFolder(ExtractFilePath(to));
}

#endif

// ---- Atomic replace ----

// Temporaries are "<file>.tmp.<pid>.<n>": every write has its own, so two writers of one
// file never write into or rename each other's, and a later write can tell whether the
// writer of a leftover one still runs. One whose writer is gone (killed midway) is swept
// by the next write; one of a running process never is. The plain "<file>.tmp" of earlier
// versions names no writer and is swept once it is old enough that none can still own it.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(10);
constexpr int kTemporaryAttempts = 100;
// As many links as the system follows itself before it gives up (Linux's MAXSYMLINKS).
constexpr int kMaxLinkHops = 40;

long ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<long>(getpid());
#endif
}

std::string NextTemporaryName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return target + ".tmp." + std::to_string(ProcessId()) + "." +
         std::to_string(counter.fetch_add(1));
}

bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// What a folder entry's name says of it as a temporary: the file it is for, and its writer,
// the process id of "<file>.tmp.<pid>.<n>", 0 (unknown) for the plain "<file>.tmp" and for
// a number no process can have; nothing when the entry is no temporary.
struct TTemporary {
  std::string File;
  long Writer = 0;
};

std::optional<TTemporary> TemporaryOf(const std::string& entry) {
  constexpr std::string_view kTmp = ".tmp";
  if (entry.ends_with(kTmp)) return TTemporary{entry.substr(0, entry.size() - kTmp.size()), 0};
  const size_t last = entry.rfind('.');
  if (last == std::string::npos || last == 0) return std::nullopt;
  const size_t middle = entry.rfind('.', last - 1);
  if (middle == std::string::npos || !std::string_view(entry).substr(0, middle).ends_with(kTmp) ||
      !AllDigits(entry.substr(middle + 1, last - middle - 1)) || !AllDigits(entry.substr(last + 1)))
    return std::nullopt;
  long pid = 0;
  const auto [end, ec] = std::from_chars(entry.data() + middle + 1, entry.data() + last, pid);
  return TTemporary{entry.substr(0, middle - kTmp.size()),
                    ec == std::errc() && pid <= INT_MAX ? pid : 0};
}

// Whether a process of that id runs now, this one and other users' included.
bool ProcessRuns(long pid) {
  if (pid == ProcessId()) return true;
#ifdef _WIN32
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
#else
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

}  // namespace

void SweepLeftTemporaries(const std::string& folder,
                          const std::function<bool(const std::string& file)>& isFor) {
  namespace fs = std::filesystem;
  const std::string dir = folder.empty() ? "." : folder;
  const auto now = fs::file_time_type::clock::now();
  for (const std::string& name : FolderEntries(dir)) {
    const auto temporary = TemporaryOf(name);
    if (!temporary || !isFor(temporary->File)) continue;
    const fs::path entry = PathOf(dir) / PathOf(name);
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(entry, ec))) continue;
    bool stale;
    if (temporary->Writer > 0) {
      stale = !ProcessRuns(temporary->Writer);
    } else {
      const auto written = fs::last_write_time(entry, ec);
      stale = !ec && now - written > kStaleTemporaryAge;
    }
    if (stale) RemoveFile(Utf8Of(entry), ec);
  }
}

std::optional<std::string> FollowLinks(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  fs::path current = PathOf(path);
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return Utf8Of(current);
    const fs::path target = fs::read_symlink(current, ec);
    if (ec) {
      error = "cannot follow the link " + Utf8Of(current) + ": " + ec.message();
      return std::nullopt;
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  error = "cannot follow the link " + path + ": too many levels of symbolic links";
  return std::nullopt;
}

namespace {

// Whether this user may change the file by its mode bits (root included, whom the system
// would let write anyway: a file made read-only stays so for every user).
bool ModeAllowsWriting(const std::string& target) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(PathOf(target).c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
#else
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) return true;  // a new file
  mode_t bit = S_IWOTH;
  if (st.st_uid == geteuid())
    bit = S_IWUSR;
  else if (st.st_gid == getegid())
    bit = S_IWGRP;
  return (st.st_mode & bit) != 0 && (geteuid() == 0 || access(target.c_str(), W_OK) == 0);
#endif
}

// A new file beside the target that is removed again unless it replaces the target.
class TTempFile {
 public:
  explicit TTempFile(const std::string& target) {
    for (int attempt = 0; attempt < kTemporaryAttempts && !FFile; ++attempt) {
      FPath = NextTemporaryName(target);
      FFile = CreateNewFile(FPath);
      if (!FFile && errno != EEXIST) break;
    }
    FCreated = FFile != nullptr;
    if (!FCreated) FError = "cannot create " + FPath + ": " + std::strerror(errno);
  }
  ~TTempFile() {
    if (FFile) std::fclose(FFile);
    if (FCreated && !FRenamed) {
      std::error_code ec;
      RemoveFile(FPath, ec);
    }
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  // Why the last step failed, in words.
  const std::string& Error() const { return FError; }

  // Writes, flushes and syncs the content, then closes the file.
  bool Write(const std::string& bytes) {
    if (!FFile) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), FFile) == bytes.size();
    ok = ok && std::fflush(FFile) == 0 && SyncToDisk(FFile);
    ok = std::fclose(FFile) == 0 && ok;
    FFile = nullptr;
    FWritten = ok;
    if (!ok) FError = "cannot write " + FPath + ": " + std::strerror(errno);
    return ok;
  }

  bool RenameOver(const std::string& target) {
    if (!FWritten) return false;
    std::error_code ec;
    const auto old = std::filesystem::status(PathOf(target), ec);
    if (!ec && std::filesystem::exists(old)) {
      std::filesystem::permissions(PathOf(FPath), old.permissions(), ec);  // keep the file's mode
    }
    RenameOverTarget(FPath, target, ec);
    FRenamed = !ec;
    if (!FRenamed) FError = "cannot replace the file: " + ec.message();
    return FRenamed;
  }

 private:
  std::string FPath;
  std::string FError;
  std::FILE* FFile = nullptr;
  bool FCreated = false;
  bool FWritten = false;
  bool FRenamed = false;
};

}  // namespace

std::string ReplaceFile(const std::string& path, const std::string& bytes) {
  if (!ModeAllowsWriting(path)) return "cannot write " + path + ": the file is read-only";
  const std::filesystem::path file = PathOf(path);
  SweepLeftTemporaries(Utf8Of(file.parent_path()),
                       [name = Utf8Of(file.filename())](const std::string& entry) {
                         return entry == name;
                       });
  TTempFile temp(path);
  if (temp.Write(bytes) && temp.RenameOver(path)) return "";
  return temp.Error();
}

