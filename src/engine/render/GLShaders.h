// The renderer's two shader programs: one for the 3D scene (per-vertex diffuse + ambient
// lighting from one point light, texture modes, extra modulating layers) and one for the
// screen overlay (view pixels, batched quads, per-vertex colour and texture mode). The
// sources keep to what GLSL ES 3.00 also has.
#pragma once

#include "engine/render/GLObjects.h"
#include "engine/render/GLProgramBinaryCache.h"

#include <functional>
#include <map>
#include <string>

// Texture modes as the shaders number them.
enum class TShaderTextureMode : int { None = 0, Modulate = 1, Decal = 2, Replace = 3 };

// Vertex attribute locations of the scene program's meshes.
constexpr GLuint kAttrPosition = 0;
constexpr GLuint kAttrNormal = 1;
constexpr GLuint kAttrTexCoord = 2;

// Texture units.
constexpr int kUnitTexture = 0;
constexpr int kUnitLayer1 = 1;
constexpr int kUnitLayer2 = 2;
constexpr int kMaxLayers = 2;

// What a scene program is compiled for.
struct TSceneVariant {
  TShaderTextureMode Mode = TShaderTextureMode::None;
  int Layers = 0;            // 0 .. kMaxLayers extra modulating textures
  bool Translucent = false;  // blended: fully transparent pixels are dropped
  int Key() const { return static_cast<int>(Mode) * 8 + Layers * 2 + (Translucent ? 1 : 0); }
};

struct TSceneProgram {
  TGLProgram Program;
  GLint Mvp = -1, Model = -1, NormalMatrix = -1, TexScale = -1, Color = -1, Lit = -1;
  GLint LightPosition = -1, LightDiffuse = -1, LightAmbient = -1;
  unsigned long long LightFrame = 0;  // the frame whose light the uniforms hold
};

struct TOverlayProgram {
  TGLProgram Program;
  GLint ViewSize = -1;
};

// Both return an empty program (and the reason in error) when the driver refuses them,
// and say so in the warning log. With binaries, a program the driver kept there from an
// earlier start is loaded instead of compiled, and a newly linked one is kept there.
TSceneProgram BuildSceneProgram(const TSceneVariant& variant, std::string& error,
                                const TGLProgramBinaryCache* binaries = nullptr);
TOverlayProgram BuildOverlayProgram(std::string& error,
                                    const TGLProgramBinaryCache* binaries = nullptr);

// Scene programs by variant, each built on first use. A variant the driver refused stays
// refused: building it again would cost a compile and a warning every frame it is drawn.
class TSceneProgramCache {
 public:
  using TBuild = std::function<TSceneProgram(const TSceneVariant&, std::string& error)>;
  explicit TSceneProgramCache(TBuild build) : FBuild(std::move(build)) {}

  // The variant's program, or nullptr (error holding the reason at the first try) when it
  // was refused.
  TSceneProgram* Find(const TSceneVariant& variant, std::string& error);

 private:
  TBuild FBuild;
  std::map<int, TSceneProgram> FPrograms;  // refused variants hold an empty program
};
