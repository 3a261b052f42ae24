// The material library and the materials built into the main window.
#include "engine/materials/GLMaterial.h"

// Keeps materials in a list in the order they were added and searches it from the front by name.
// Adding does not check whether a name is taken. Each material has its own heap allocation, so a
// pointer handed out keeps pointing at it while the list grows. The built-in set goes in through
// two helpers, one for flat translucent colours and one for pictures the caller supplies.
TGLLibMaterial* TGLMaterialLibrary::Find(const std::string& name) {
  for (auto& material : FMaterials)
    if (material->Name == name) return material.get();
  return nullptr;
}

// The shared search changes nothing, so casting const away only saves a second copy of the loop;
// the result turns const again on return.
const TGLLibMaterial* TGLMaterialLibrary::Find(const std::string& name) const {
  return const_cast<TGLMaterialLibrary*>(this)->Find(name);
}

TGLLibMaterial& TGLMaterialLibrary::Add(const std::string& name) {
  FMaterials.push_back(std::make_unique<TGLLibMaterial>());
  FMaterials.back()->Name = name;
  return *FMaterials.back();
}

TGLLibMaterial* TGLMaterialLibrary::AddTextureMaterial(const std::string& name,
                                                        const std::string& fileName) {
  // Decoding comes before Add, so a failed load leaves no half-made material in the list.
  TPictureResult picture = LoadPicture(fileName);
  if (!picture) return nullptr;
  TGLLibMaterial& material = Add(name);
  material.TextureEnabled = true;
  material.TextureMode = TTextureMode::tmModulate;
  material.MagFilter = TTextureFilter::Linear;
  material.MinFilter = TTextureFilter::LinearMipmap;
  material.Picture = std::move(picture.Image);
  return &material;
}

namespace {

// A plain coloured overlay: see-through and unlit.
void AddTintMaterial(TGLMaterialLibrary& lib, const std::string& name, glm::vec4 colour) {
  TGLLibMaterial& material = lib.Add(name);
  material.Color = colour;
  material.Blending = TBlendingMode::bmTransparency;
  material.NoLighting = true;
}

TGLLibMaterial& AddPictureMaterial(TGLMaterialLibrary& lib, const std::string& name,
                                   std::shared_ptr<const TImage> picture, TTextureMode mode) {
  TGLLibMaterial& material = lib.Add(name);
  material.TextureMode = mode;
  // Tested before the move below, which empties the pointer; in the other order texturing would be
  // off for every picture.
  material.TextureEnabled = picture != nullptr;
  material.Picture = std::move(picture);
  return material;
}

}  // namespace

// A second call on the same library appends the whole set again, and Find would never reach those
// copies.
void AddBuiltInMaterials(TGLMaterialLibrary& lib, std::shared_ptr<const TImage> grass,
                         std::shared_ptr<const TImage> concrete,
                         std::shared_ptr<const TImage> pointer) {
  AddTintMaterial(lib, "LightOn", {1.0f, 1.0f, 0.0f, 0.6f});
  AddTintMaterial(lib, "LightOff", {0.0f, 0.0f, 1.0f, 0.6f});
  AddPictureMaterial(lib, "Clover", std::move(grass), TTextureMode::tmDecal);
  AddPictureMaterial(lib, "Beton", std::move(concrete), TTextureMode::tmDecal);
  TGLLibMaterial& cursor =
      AddPictureMaterial(lib, "cursor_blue", std::move(pointer), TTextureMode::tmReplace);
  cursor.Blending = TBlendingMode::bmTransparency;
  cursor.NoLighting = true;
  AddTintMaterial(lib, "Area_red", {1.0f, 0.0f, 0.0f, 0.4f});
  AddTintMaterial(lib, "Area_green", {0.0f, 1.0f, 0.0f, 0.4f});
  AddTintMaterial(lib, "Area_blue", {0.0f, 0.0f, 1.0f, 0.4f});
  AddTintMaterial(lib, "Area_yellow", {1.0f, 1.0f, 0.0f, 0.4f});
  AddTintMaterial(lib, "Area_black", {0.0f, 0.0f, 0.0f, 0.4f});
}
