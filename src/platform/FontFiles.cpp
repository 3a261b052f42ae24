// Sections: the table, fontconfig (Linux), the system's folders (elsewhere).
#include "platform/FontFiles.h"

#include "platform/Paths.h"
#include "platform/Text.h"

#include <memory>

#ifdef KORVALIN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#elif defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/FileSystem.h"
#endif

namespace {

// --- The table ---------------------------------------------------------------------------
// The families the game asks for, as Windows has them, and the shipped fonts of the same
// shape and metrics that stand in for them (the ones fontconfig picks on Linux).

enum class TFontFolder { System, Shipped };

struct TFontCandidate {
  TFontFolder Folder;
  const char* File;
};

struct TFontRow {
  const char* Family;
  bool Bold;
  TFontCandidate Files[2];
};

constexpr TFontRow kFontTable[] = {
    {"Tahoma", false, {{TFontFolder::System, "tahoma.ttf"}, {TFontFolder::Shipped, "DejaVuSans.ttf"}}},
    {"Tahoma", true, {{TFontFolder::System, "tahomabd.ttf"}, {TFontFolder::Shipped, "DejaVuSans-Bold.ttf"}}},
    {"Times New Roman", false,
     {{TFontFolder::System, "times.ttf"}, {TFontFolder::Shipped, "LiberationSerif-Regular.ttf"}}},
    {"Times New Roman", true,
     {{TFontFolder::System, "timesbd.ttf"}, {TFontFolder::Shipped, "LiberationSerif-Bold.ttf"}}},
};

// Needs a row in kFontTable for both weights, because FindFontFileIn uses its row without a null
// check.
constexpr const char* kDefaultFamily = "Tahoma";

// The weight must match exactly; the family is compared by SameText. Null when no row fits.
const TFontRow* RowOf(const std::string& family, bool bold) {
  for (const TFontRow& row : kFontTable)
    if (row.Bold == bold && SameText(family, row.Family)) return &row;
  return nullptr;
}

}  // namespace

std::optional<TFontFile> FindFontFileIn(const std::string& family, bool bold,
                                        const TFontFolders& folders) {
  const TFontRow* row = RowOf(family, bold);
  // "Arial" in bold has no row, so it takes Tahoma's bold one: tahomabd.ttf first, then
  // DejaVuSans-Bold.ttf. The weight asked for is kept.
  if (!row) row = RowOf(kDefaultFamily, bold);
  for (const TFontCandidate& candidate : row->Files) {
    const std::string& folder =
        candidate.Folder == TFontFolder::System ? folders.System : folders.Shipped;
    // Without this skip the bare file name would be looked up relative to the current folder.
    if (folder.empty()) continue;
    const std::string path = FindFileNoCase(folder + candidate.File);
    if (FileExists(path)) return TFontFile{path, 0};
  }
  return std::nullopt;
}

#ifdef KORVALIN_FONTCONFIG

// --- fontconfig ----------------------------------------------------------------------------

namespace {

// Lets unique_ptr release fontconfig patterns on every return path.
struct TPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using TPatternPtr = std::unique_ptr<FcPattern, TPatternDeleter>;

}  // namespace

// fontconfig's nearest match for the family.
std::optional<TFontFile> FindFontFile(const std::string& family, bool bold) {
  if (!FcInit()) return std::nullopt;
  TPatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  // Both substitutions must come before FcFontMatch: the first applies the configuration's rules,
  // such as family aliases, and the second fills in what the pattern leaves unset.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  TPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* file = nullptr;
  // The string belongs to match, so it is copied into the result while match is still alive.
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
    return std::nullopt;
  TFontFile found{reinterpret_cast<const char*>(file), 0};
  // Index keeps its 0 when the pattern has no such entry.
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.Index);
  return found;
}

#else

// --- The system's folders ------------------------------------------------------------------

namespace {

// Windows' Fonts folder (of the shared Windows folder, also on a terminal server).
std::string SystemFontsFolder() {
#ifdef _WIN32
  wchar_t windows[MAX_PATH];
  const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  // Zero means failure. When the buffer is too small the call returns the size it needs, so a
  // length of MAX_PATH or more means the buffer holds no usable path.
  if (length == 0 || length >= MAX_PATH) return "";
  // FindFontFileIn joins folder and file name directly, so the separator has to be there already.
  return Utf8Of(std::filesystem::path(windows) / L"Fonts") + "\\";
#else
  // An empty folder makes FindFontFileIn pass over the system candidates and go on to the shipped
  // fonts.
  return "";
#endif
}

}  // namespace

std::optional<TFontFile> FindFontFile(const std::string& family, bool bold) {
  return FindFontFileIn(family, bold, {SystemFontsFolder(), DataPath("fonts\\")});
}

#endif
