// The program folder and the data paths beside it.
#include "platform/Paths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"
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
  if (IsFolder(exe + "levels")) return exe;
  std::error_code ec;
  const std::string shared =
      Utf8Of(std::filesystem::weakly_canonical(PathOf(exe + "../share/games/korvalin3d"), ec));
  if (!ec && IsFolder(WithTrailingSeparator(shared) + "levels")) return WithTrailingSeparator(shared);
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

#ifdef _WIN32

// SDL's preference path is %APPDATA%\<app>\ (UTF-8, created when missing).
std::string UserDataFolder() {
  char* pref = SDL_GetPrefPath("", "Korvalin3D");
  if (!pref) return "";
  std::string folder = pref;
  SDL_free(pref);
  return WithTrailingSeparator(folder);
}

// Not roaming: a school's roaming profiles would carry the compiled shaders from PC to PC.
std::string UserCacheFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (!local || !*local) return "";
  return WithTrailingSeparator(Utf8Of(std::filesystem::path(local) / L"Korvalin3D" / L"cache"));
}

#else

std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return WithTrailingSeparator(std::string(xdg) + kSeparator + "korvalin3d");
  const char* home = std::getenv("HOME");
  if (home && *home)
    return WithTrailingSeparator(std::string(home) + kSeparator + ".local" + kSeparator +
                                 "share" + kSeparator + "korvalin3d");
  return "";
}

std::string UserCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && *cache) return std::string(cache) + "/korvalin3d/";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.cache/korvalin3d/";
  return "";
}

#endif

bool FolderWritable(const std::string& folder) {
  // A name of its own, so that two games starting at once do not remove each other's probe.
  const std::string probe = WithTrailingSeparator(folder) + Format(".korvalin3d-%08x.probe",
                                                                   std::random_device{}());
  std::FILE* f = CreateNewFile(probe);
  if (!f) return false;
  std::fclose(f);
  std::error_code ec;
  RemoveFile(probe, ec);
  return true;
}

namespace {

// An unpacked copy on Linux keeps its progress beside it. On Windows the progress is always
// the user's: pupils share a school PC under accounts of their own, and Windows may redirect
// writes under Program Files to a per-user store, so a writable program folder proves nothing.
#ifdef _WIN32
constexpr bool kProgressBesideProgram = false;
#else
constexpr bool kProgressBesideProgram = true;
#endif

}  // namespace

std::string ProgressFolder() {
  // An installed game never writes into its shared data folder, even where it could (root).
  if (kProgressBesideProgram && !InstalledDataFolder() && FolderWritable(ProgramFolder()))
    return ProgramFolder();
  const std::string user = UserDataFolder();
  if (user.empty()) return ProgramFolder();  // the failure shows when the game saves
  std::error_code ec;
  CreateFolders(user, ec);
  return FolderWritable(user) ? user : ProgramFolder();
}

namespace {

// The entry of folder whose name matches name without regard to letter case; "" if none.
std::string MatchInFolder(const std::filesystem::path& folder, const std::string& name) {
  std::vector<std::string> matches;
  for (const std::string& entry : FolderEntries(Utf8Of(folder)))
    if (SameText(entry, name)) matches.push_back(entry);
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
  const std::string match = MatchInFolder(folder, Utf8Of(p.filename()));
  if (match.empty()) return {};
  return folder.empty() ? PathOf(match) : folder / PathOf(match);
}

}  // namespace

bool FileExists(const std::string& path) { return IsRegularFile(FindFileNoCase(path)); }

std::string FindFileNoCase(const std::string& path) {
  if (path.empty() || IsRegularFile(path)) return path;
  const std::filesystem::path found = ResolveNoCase(PathOf(path));
  return found.empty() ? path : Utf8Of(found);
}

std::string ExtractFileName(const std::string& path) { return path.substr(NameStart(path)); }

std::string ExtractFilePath(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string ExtractFileExt(const std::string& path) {
  const size_t start = NameStart(path);
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < start) return "";
  return path.substr(dot);
}
