// The program folder and the data paths beside it.
#include "platform/Paths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "platform/Text.h"

#if defined(__linux__)
#include <unistd.h>
#else
#include <SDL.h>
#endif

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// An empty folder is the current one, not the root.
std::string WithTrailingSeparator(std::string folder) {
  // Built, not assigned from ".": g++ 12 at -O3 warns (-Wrestrict) about its own inlined
  // copy in an assignment of a literal to a string.
  if (folder.empty()) return {'.', kSeparator};
  if (!IsSeparator(folder.back())) folder += kSeparator;
  return folder;
}

std::string ExecutableFolder() {
#if defined(__linux__)
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return WithTrailingSeparator("");
  return WithTrailingSeparator(exe.parent_path().string());
#else
  // SDL knows the executable's folder on Windows and macOS and ends it with a separator.
  char* base = SDL_GetBasePath();
  if (!base) return WithTrailingSeparator("");
  std::string folder = base;
  SDL_free(base);
  return WithTrailingSeparator(folder);
#endif
}

struct TProgramFolder {
  std::string Path;
  bool Installed;  // the shared data folder of an installed game
};

TProgramFolder& Folder() {
  static TProgramFolder folder = [] {
    const std::string exe = WithTrailingSeparator(ExecutableFolder());
    const std::string data = DataFolderOf(exe);
    return TProgramFolder{data, data != exe};
  }();
  return folder;
}

}  // namespace

std::string DataFolderOf(const std::string& executableFolder) {
  const std::string exe = WithTrailingSeparator(executableFolder);
  std::error_code ec;
  if (std::filesystem::is_directory(exe + "levels", ec)) return exe;
  const std::filesystem::path shared =
      std::filesystem::weakly_canonical(exe + "../share/games/korvalin3d", ec);
  if (!ec && std::filesystem::is_directory(shared / "levels", ec))
    return WithTrailingSeparator(shared.string());
  return exe;
}

namespace {

// Index of the first character of the file-name part.
size_t NameStart(const std::string& path) {
  size_t i = path.size();
  while (i > 0 && !IsSeparator(path[i - 1])) --i;
  return i;
}

}  // namespace

std::string ProgramFolder() { return Folder().Path; }

bool InstalledDataFolder() { return Folder().Installed; }

void SetProgramFolder(const std::string& folder) {
  Folder() = {WithTrailingSeparator(folder), false};
}

std::string NativePath(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    if (IsSeparator(c)) c = kSeparator;
  }
  return out;
}

std::string DataPath(const std::string& relative) { return ProgramFolder() + NativePath(relative); }

namespace {

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return WithTrailingSeparator(std::string(xdg) + kSeparator + "korvalin3d");
  const char* home = std::getenv("HOME");
  if (home && *home)
    return WithTrailingSeparator(std::string(home) + kSeparator + ".local" + kSeparator +
                                 "share" + kSeparator + "korvalin3d");
  return "";
}

bool FolderWritable(const std::string& folder) {
  // A name of its own, so that two games starting at once do not remove each other's probe.
  const std::string probe = WithTrailingSeparator(folder) + Format(".korvalin3d-%08x.probe",
                                                                   std::random_device{}());
  std::FILE* f = std::fopen(probe.c_str(), "wx");
  if (!f) return false;
  std::fclose(f);
  std::remove(probe.c_str());
  return true;
}

std::string ProgressFolder() {
  // An installed game never writes into its shared data folder, even where it could (root).
  if (!InstalledDataFolder() && FolderWritable(ProgramFolder())) return ProgramFolder();
  const std::string user = UserDataFolder();
  if (user.empty()) return ProgramFolder();  // the failure shows when the game saves
  std::error_code ec;
  std::filesystem::create_directories(user, ec);
  return FolderWritable(user) ? user : ProgramFolder();
}

namespace {

// The entry of folder whose name matches name without regard to letter case; "" if none.
std::string MatchInFolder(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  std::vector<std::string> matches;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (SameText(entry, name)) matches.push_back(entry);
  }
  if (matches.empty()) return "";
  return *std::min_element(matches.begin(), matches.end());
}

// The existing path that matches p without regard to case, or an empty path.
std::filesystem::path ResolveNoCase(const std::filesystem::path& p) {
  std::error_code ec;
  if (std::filesystem::exists(p, ec)) return p;
  if (!p.has_filename() || p == p.root_path()) return {};
  const std::filesystem::path parent = p.parent_path();
  std::filesystem::path folder = parent;
  if (!parent.empty() && parent != p) {
    folder = ResolveNoCase(parent);
    if (folder.empty()) return {};
  }
  const std::string match = MatchInFolder(folder, p.filename().string());
  if (match.empty()) return {};
  return folder.empty() ? std::filesystem::path(match) : folder / match;
}

}  // namespace

bool FileExists(const std::string& path) { return IsRegularFile(FindFileNoCase(path)); }

std::string FindFileNoCase(const std::string& path) {
  if (path.empty() || IsRegularFile(path)) return path;
  const std::filesystem::path found = ResolveNoCase(std::filesystem::path(path));
  return found.empty() ? path : found.string();
}

std::string ExtractFileName(const std::string& path) { return path.substr(NameStart(path)); }

std::string ExtractFilePath(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string ExtractFileExt(const std::string& path) {
  const size_t start = NameStart(path);
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < start) return "";
  return path.substr(dot);
}
