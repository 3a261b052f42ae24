// The texture catalogue reader.
#include "resources/uTextures.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

#include <cstdint>
#include <set>

namespace {

const std::string EntryPrefix = "TEXTURE";

// The number of an entry section ("TEXTURE12" -> 12): decimal digits without a leading
// zero, within 1..count; 0 for any other section.
int EntryNumber(const std::string& section, int count) {
  if (section.size() <= EntryPrefix.size() || section.size() > EntryPrefix.size() + 10 ||
      !SameText(section.substr(0, EntryPrefix.size()), EntryPrefix) ||
      section[EntryPrefix.size()] == '0')
    return 0;
  int64_t n = 0;
  for (size_t i = EntryPrefix.size(); i < section.size(); ++i) {
    if (section[i] < '0' || section[i] > '9') return 0;
    n = n * 10 + (section[i] - '0');
  }
  return n <= count ? static_cast<int>(n) : 0;
}

// Only sections that exist are looked at, so a huge "Count" costs nothing; the numbers come
// back in increasing order, as the entries are taken.
std::set<int> EntryNumbers(const TIniFile& ini, int count) {
  std::set<int> numbers;
  for (const std::string& section : ini.SectionNames())
    if (const int n = EntryNumber(section, count); n > 0) numbers.insert(n);
  return numbers;
}

// Picture alpha from the top-left colour, drawn unlit in the texture's own colours.
void MakeTargaLook(TGLLibMaterial& material) {
  auto picture = std::make_shared<TImage>(*material.Picture);
  ApplyTopLeftTransparency(*picture);
  material.Picture = std::move(picture);
  material.Blending = TBlendingMode::bmTransparency;
  material.TextureMode = TTextureMode::tmReplace;
  material.NoLighting = true;
}

// Why the entry can't become a material; empty when it can. A picture that exists but
// does not decode is reported by the picture loader itself.
std::string SkipReason(const std::string& fileName, const std::string& file,
                       const std::string& name, const TGLMaterialLibrary& lib) {
  if (fileName.empty()) return "no FileName";
  if (!FileExists(file)) return "no picture file " + fileName;
  if (name.empty()) return "no MaterialName";
  if (lib.Find(name) != nullptr) return "material " + name + " already exists";
  return "";
}

void AddEntry(const TIniFile& ini, const std::string& section, const std::string& folder,
              TGLMaterialLibrary& lib) {
  const std::string fileName = Trim(ini.ReadString(section, "FileName", ""));
  const std::string file = folder + NativePath(fileName);
  const std::string name = Trim(ini.ReadString(section, "MaterialName", ""));
  if (const std::string why = SkipReason(fileName, file, name, lib); !why.empty()) {
    WarningLog::Warn(ini.FileName(), section + " skipped: " + why);
    return;
  }
  TGLLibMaterial* material = lib.AddTextureMaterial(name, file);
  if (material == nullptr) return;  // a file that is no readable picture is skipped
  if (LowerCase(ExtractFileExt(file)) == ".tga") MakeTargaLook(*material);
}

}  // namespace

bool LoadTextures(const std::string& folder, TGLMaterialLibrary& lib) {
  const std::string catalogue = folder + "textures.ini";
  if (!FileExists(catalogue)) return false;
  const TIniFile ini(catalogue);
  const int count = ini.ReadInteger("GENERAL", "Count", 0);
  for (const int n : EntryNumbers(ini, count))
    AddEntry(ini, EntryPrefix + std::to_string(n), folder, lib);
  return true;
}
