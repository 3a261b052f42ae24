// The material library: named materials found by exact name (letter case included, the
// first of a name winning). Plain data; the renderer uploads pictures on first use.
#pragma once

#include "engine/pictures/Picture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

enum class TBlendingMode { bmOpaque, bmTransparency };
enum class TTextureMode { tmModulate, tmDecal, tmReplace };
enum class TTextureFilter { Linear, LinearMipmap, Nearest };

struct TGLLibMaterial {
  std::string Name;
  glm::vec4 Color{0.8f, 0.8f, 0.8f, 1.0f};  // diffuse colour and alpha
  TBlendingMode Blending = TBlendingMode::bmOpaque;
  TTextureMode TextureMode = TTextureMode::tmModulate;
  bool NoLighting = false;  // moNoLighting
  bool TextureEnabled = false;
  TTextureFilter MagFilter = TTextureFilter::Linear;
  TTextureFilter MinFilter = TTextureFilter::LinearMipmap;
  std::shared_ptr<const TImage> Picture;  // the material's own decoded picture
  // Drawn after the rest of the scene and over it, whatever stands in front (a mark that
  // must never be hidden by the robot).
  bool OnTop = false;
};

class TGLMaterialLibrary {
 public:
  // The first material of this name, or nullptr.
  TGLLibMaterial* Find(const std::string& name);
  const TGLLibMaterial* Find(const std::string& name) const;
  // Appends a material (a later material of a taken name is never found by name).
  TGLLibMaterial& Add(const std::string& name);
  // Appends a material textured with the picture of a file: texture enabled, modulate,
  // linear / linear-mipmap filtering. Nullptr (and nothing added) when the file cannot
  // be decoded.
  TGLLibMaterial* AddTextureMaterial(const std::string& name, const std::string& fileName);
  int Count() const { return static_cast<int>(FMaterials.size()); }
  TGLLibMaterial& Materials(int index) { return *FMaterials[static_cast<size_t>(index)]; }

 private:
  std::vector<std::unique_ptr<TGLLibMaterial>> FMaterials;  // stable addresses
};

// The ten materials built into the main window, in their order. Pictures for "Clover",
// "Beton" and "cursor_blue" are passed in (null leaves the texture off).
void AddBuiltInMaterials(TGLMaterialLibrary& lib, std::shared_ptr<const TImage> grass,
                         std::shared_ptr<const TImage> concrete,
                         std::shared_ptr<const TImage> pointer);
