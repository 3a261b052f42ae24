// The texture catalogue reader.
#include "resources/uTextures.h"

#include "platform/IniFile.h"
#include "platform/NumberedSections.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"


namespace {

const std::string EntryPrefix = "TEXTURE";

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
  // Only sections that exist are looked at, so a huge "Count" costs nothing.
  for (const int n : PresentSectionNumbers(ini, EntryPrefix, count))
    AddEntry(ini, NumberedSection(EntryPrefix, n), folder, lib);
  return true;
}
