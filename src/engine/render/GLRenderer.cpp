// Sections: meshes, materials, TImpl (frame, 3D objects, lens flares, overlay, caches),
// TGLRenderer.
#include "engine/render/GLRenderer.h"

#include "engine/actor/GLActor.h"
#include "engine/fonts/GLBitmapFont.h"
#include "engine/render/Geometry.h"
#include "engine/render/GLObjects.h"
#include "engine/render/GLOverlay.h"
#include "engine/render/GLShaders.h"
#include "engine/render/GLTextures.h"
#include "engine/render/LensFlare.h"
#include "engine/render/RenderList.h"
#include "engine/scene/GLScene.h"
#include "engine/scene/GLSceneViewer.h"
#include "platform/Memory.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// --- Meshes ---------------------------------------------------------------------------

static_assert(sizeof(TGLActor::TSkinnedVertex) == sizeof(TMeshVertex) &&
                  offsetof(TGLActor::TSkinnedVertex, Normal) == offsetof(TMeshVertex, Normal) &&
                  offsetof(TGLActor::TSkinnedVertex, TexCoord) == offsetof(TMeshVertex, TexCoord),
              "skinned vertices are uploaded with the mesh vertex layout");

struct TGLMesh {
  TGLVertexArray Vao;
  TGLBuffer Vbo;
  GLsizei Count = 0;
};

// A vertex array for triangles of TMeshVertex (or, with lines, of bare positions).
TGLMesh NewMesh(bool positionsOnly) {
  TGLMesh m{NewVertexArray(), NewBuffer(), 0};
  glBindVertexArray(m.Vao.Name());
  glBindBuffer(GL_ARRAY_BUFFER, m.Vbo.Name());
  glEnableVertexAttribArray(kAttrPosition);
  if (positionsOnly) {
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    // Lines are unlit: a constant normal and texture coordinate are enough.
    glVertexAttrib3f(kAttrNormal, 0.0f, 1.0f, 0.0f);
    glVertexAttrib2f(kAttrTexCoord, 0.0f, 0.0f);
  } else {
    const auto attribute = [](GLuint at, GLint size, size_t offset) {
      SetFloatAttribute(at, size, sizeof(TMeshVertex), offset);
    };
    attribute(kAttrPosition, 3, offsetof(TMeshVertex, Position));
    attribute(kAttrNormal, 3, offsetof(TMeshVertex, Normal));
    attribute(kAttrTexCoord, 2, offsetof(TMeshVertex, TexCoord));
  }
  glBindVertexArray(0);
  return m;
}

template <class TVertex>
void Fill(TGLMesh& mesh, const std::vector<TVertex>& vertices, GLenum usage) {
  glBindBuffer(GL_ARRAY_BUFFER, mesh.Vbo.Name());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(TVertex)),
               vertices.data(), usage);
  mesh.Count = static_cast<GLsizei>(vertices.size());
}

template <class TVertex>
TGLMesh StaticMesh(const std::vector<TVertex>& vertices, bool positionsOnly) {
  TGLMesh m = NewMesh(positionsOnly);
  Fill(m, vertices, GL_STATIC_DRAW);
  return m;
}

// --- Materials ------------------------------------------------------------------------

// What one draw needs of a material.
struct TDrawMaterial {
  glm::vec4 Color{0.8f, 0.8f, 0.8f, 1.0f};  // the plain material: lit grey
  bool Lit = true;
  bool Opaque = true;
  TShaderTextureMode Mode = TShaderTextureMode::None;
  GLuint Texture = 0;
  bool operator==(const TDrawMaterial&) const = default;
};

TShaderTextureMode ShaderMode(TTextureMode mode) {
  switch (mode) {
    case TTextureMode::tmDecal: return TShaderTextureMode::Decal;
    case TTextureMode::tmReplace: return TShaderTextureMode::Replace;
    default: return TShaderTextureMode::Modulate;
  }
}

glm::mat3 NormalMatrix(const glm::mat4& model) {
  const glm::mat3 m(model);
  return std::abs(glm::determinant(m)) > 1e-12f ? glm::transpose(glm::inverse(m)) : m;
}

glm::mat4 CubeMatrix(const TGLCube& cube, const glm::mat4& world) {
  return glm::scale(world, {cube.CubeWidth, cube.CubeHeight, cube.CubeDepth});
}

// The sphere mesh's identity: shapes with equal settings share one mesh.
using TSphereKey = std::tuple<float, float, int, int, TNormalDirection>;

struct TGridEntry {
  std::vector<glm::vec3> Lines;  // what the mesh was built from
  TGLMesh Mesh;
  unsigned long long UsedFrame = 0;
};

// An actor's indexed mesh: the indices go up once per loaded mesh, the skinned vertices
// again only when the pose changed, into the same storage (a buffer of a new size would be
// memory handed back to the system and taken again each frame).
struct TActorEntry {
  unsigned long long Revision = 0;
  const void* Indices = nullptr;  // the index list the element buffer holds
  TGLMesh Mesh;
  TGLBuffer Elements;
  GLsizei VertexCount = 0;
  unsigned long long UsedFrame = 0;
};

struct TFlareEntry {
  TGLQuery Query;
  bool QueryPending = false;
  bool Visible = false;
  unsigned long long UsedFrame = 0;
};

// Opaque cubes of one material, drawn as one mesh: one draw call costs software GL about
// as much as shading a few thousand pixels, and a board has dozens of blocks.
struct TCubeBatch {
  TDrawMaterial Material;
  std::vector<TMeshVertex> Vertices;  // this frame's, in world space
  std::vector<TMeshVertex> Uploaded;  // what the mesh holds: uploaded again only on change
  TGLMesh Mesh;
};

constexpr float kOcclusionProbePixels = 3.0f;

// Software GL takes megabytes of scratch memory for each frame's draws (bins, vertex
// outputs) and frees it when the frame is done. Returned to the system at once (trimmed or
// unmapped), it would be faulted in again page by page every frame: keep such blocks on the
// heap for the next frame instead. Fixed limits, since fixing one of them switches off the
// allocator's own adjustment of both.
constexpr int kKeptBlockBytes = 16 << 20;  // blocks up to this size come from the heap
constexpr int kKeptFreeBytes = 32 << 20;   // free heap kept before any is given back

void KeepFrameMemory() { KeepFreedMemory(kKeptBlockBytes, kKeptFreeBytes); }

}  // namespace

// --- TImpl ------------------------------------------------------------------------------

struct TGLRenderer::TImpl {
  TImpl() {
    if (!FScenePrograms.Find(TSceneVariant(), FError)) return;
    FOverlayProgram = BuildOverlayProgram(FError, &FBinaries);
    if (!FOverlayProgram.Program) return;
    FTextures = std::make_unique<TGLTextureCache>();
    FOverlay = std::make_unique<TGLOverlayBatch>();
    FCubeVertices = BuildCube();
    FCube = StaticMesh(FCubeVertices, false);
    FPlane = StaticMesh(BuildPlane(), false);
    FReady = true;
  }

  void Render(const TGLScene& scene, const TGLCamera& camera, int width, int height);
  void Clear(int width, int height);

  bool FReady = false;
  std::string FError;

 private:
  // Frame
  void BeginScenePass();
  void DrawScenePasses(const TRenderList& list);
  void DrawSceneItem(const TDrawItem& item);
  void BatchCubes(const TRenderList& list, const std::vector<size_t>& cubes);
  void AddToCubeBatch(const TGLCube& cube, const glm::mat4& model, uint8_t hiddenFaces);
  void DrawCubeBatches();
  void DrawMesh(const TGLMesh& mesh, GLenum primitive, const glm::mat4& model,
                const TDrawMaterial& material, glm::vec2 texScale = glm::vec2(1.0f),
                int layers = 0, bool indexed = false);
  bool UseSceneProgram(const TSceneVariant& variant);
  TDrawMaterial Resolve(const TGLBaseSceneObject& object);
  void SetBlending(bool on);
  void SetCulling(bool on);
  // 3D objects
  void DrawGrid(const TGLXYZGrid& grid, const glm::mat4& world);
  void DrawSphere(const TGLSphere& sphere, const glm::mat4& world);
  void DrawActor(const TGLActor& actor, const glm::mat4& world);
  void UploadActor(const TGLActor& actor, TActorEntry& entry);
  // Lens flares
  void TestFlareOcclusion(const TRenderList& list);
  void DrawFlares(const TRenderList& list);
  bool LightPixel(const glm::mat4& world, glm::vec2& pixel, glm::vec4& clip) const;
  // Overlay
  void AddSprite(const TGLHUDSprite& sprite);
  void AddText(const TGLHUDText& text);
  const TGLBitmapFont& ScaledFont(const TGLBitmapFont& font);
  void DrawOverlay(const TRenderList& list);
  // Caches
  void PruneCaches();

  TGLProgramBinaryCache FBinaries{TGLProgramBinaryCache::DefaultFolder()};
  TSceneProgramCache FScenePrograms{[this](const TSceneVariant& variant, std::string& error) {
    return BuildSceneProgram(variant, error, &FBinaries);
  }};
  TSceneProgram* FScene = nullptr;               // the program in use
  TOverlayProgram FOverlayProgram;
  std::unique_ptr<TGLTextureCache> FTextures;
  std::unique_ptr<TGLOverlayBatch> FOverlay;
  std::vector<TMeshVertex> FCubeVertices;  // the unit cube, for batching on the CPU
  TGLMesh FCube, FPlane;
  std::vector<TCubeBatch> FCubeBatches;
  std::map<TSphereKey, TGLMesh> FSpheres;
  std::unordered_map<const TGLBaseSceneObject*, TGridEntry> FGrids;
  std::unordered_map<const TGLBaseSceneObject*, TActorEntry> FActors;
  std::unordered_map<const TGLBaseSceneObject*, TFlareEntry> FFlares;
  // Fonts drawn again at the pixel size of this frame's overlay scale, by what they are
  // (family, size, weight, characters) rather than where: a font may go and another take
  // its address. Emptied when the scale changes.
  using TFontKey = std::tuple<std::string, int, bool, std::vector<std::pair<int, int>>>;
  std::map<TFontKey, std::unique_ptr<TGLBitmapFont>> FScaledFonts;

  unsigned long long FFrame = 0;
  glm::mat4 FViewProjection{1.0f};
  int FWidth = 0, FHeight = 0;
  TViewFit FFit;  // where the overlay's view pixels lie in this frame's window
  float FFontScale = 1.0f;  // the scale FScaledFonts were drawn for
  bool FHaveLight = false;
  glm::vec3 FLightPosition{0.0f}, FLightDiffuse{0.0f}, FLightAmbient{0.0f};
  bool FBlending = false, FCulling = false;
};

void TGLRenderer::TImpl::Clear(int width, int height) {
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TGLRenderer::TImpl::Render(const TGLScene& scene, const TGLCamera& camera, int width,
                                int height) {
  Clear(width, height);
  if (!FReady || width <= 0 || height <= 0) return;
  ++FFrame;
  FWidth = width;
  FHeight = height;
  FFit = TViewFit::ForWindow(width, height);
  FViewProjection = camera.ProjectionMatrix(width, height) * camera.ViewMatrix();
  const TRenderList list = BuildRenderList(scene, camera.AbsolutePosition());

  BeginScenePass();
  FHaveLight = list.Light != nullptr;
  if (FHaveLight) {
    FLightPosition = list.LightPosition;
    FLightDiffuse = glm::vec3(list.Light->Diffuse);
    FLightAmbient = glm::vec3(list.Light->Ambient);
  }
  DrawScenePasses(list);
  TestFlareOcclusion(list);

  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  SetCulling(false);
  DrawFlares(list);
  DrawOverlay(list);
  glDepthMask(GL_TRUE);
  PruneCaches();
  // A swap that is no flush (an offscreen pbuffer) would otherwise let software GL pile up
  // the commands of frame after frame instead of drawing them.
  glFlush();
}

void TGLRenderer::TImpl::BeginScenePass() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  FBlending = true;
  SetBlending(false);
  FCulling = true;
  SetCulling(false);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  FScene = nullptr;
}

// Switches to the variant's program, giving it this frame's light on its first use.
bool TGLRenderer::TImpl::UseSceneProgram(const TSceneVariant& variant) {
  TSceneProgram* program = FScenePrograms.Find(variant, FError);
  if (!program) return false;
  if (program != FScene) {
    FScene = program;
    glUseProgram(program->Program.Name());
  }
  if (program->LightFrame != FFrame) {
    program->LightFrame = FFrame;
    glUniform3fv(program->LightPosition, 1, glm::value_ptr(FLightPosition));
    glUniform3fv(program->LightDiffuse, 1, glm::value_ptr(FLightDiffuse));
    glUniform3fv(program->LightAmbient, 1, glm::value_ptr(FLightAmbient));
  }
  return true;
}

// Opaque objects first, then the anti-aliased lines, whose soft edges must blend over the
// floor drawn as their children, then the translucent objects (in list order, translucent
// siblings already farthest first).
// With the depth test the opaque objects' order changes no pixel, only how many are
// shaded: software GL skips the shading of blocks of pixels that the depth test rejects.
// So the small objects in front go first (their cubes batched by material), then the
// planes, the later of two overlapping ones first (the board's floor lies on the grass),
// and the spheres, which cover the most (the sky), last.
void TGLRenderer::TImpl::DrawScenePasses(const TRenderList& list) {
  enum class TPass { Cubes, Near, Planes, Domes, SoftLines, Translucent, OnTop };
  const auto passOf = [](const TGLBaseSceneObject& o) {
    if (const TGLLibMaterial* m = MaterialOf(o); m && m->OnTop) return TPass::OnTop;
    if (IsTranslucent(o)) return TPass::Translucent;
    switch (o.Class()) {
      case TGLObjectClass::Cube: return TPass::Cubes;
      case TGLObjectClass::Plane: return TPass::Planes;
      case TGLObjectClass::Sphere: return TPass::Domes;
      case TGLObjectClass::XYZGrid:
        return static_cast<const TGLXYZGrid&>(o).AntiAliased ? TPass::SoftLines : TPass::Near;
      default: return TPass::Near;
    }
  };
  std::vector<TPass> passes;
  passes.reserve(list.Scene.size());
  for (const TDrawItem& item : list.Scene) passes.push_back(passOf(*item.Object));
  const auto draw = [&](TPass pass, bool reversed) {
    const size_t n = list.Scene.size();
    for (size_t k = 0; k < n; ++k) {
      const size_t i = reversed ? n - 1 - k : k;
      if (passes[i] == pass) DrawSceneItem(list.Scene[i]);
    }
  };
  std::vector<size_t> cubes;
  for (size_t i = 0; i < list.Scene.size(); ++i)
    if (passes[i] == TPass::Cubes) cubes.push_back(i);
  BatchCubes(list, cubes);
  DrawCubeBatches();
  draw(TPass::Near, false);
  draw(TPass::Planes, true);
  draw(TPass::Domes, false);
  draw(TPass::SoftLines, false);
  draw(TPass::Translucent, false);
  glDisable(GL_DEPTH_TEST);
  draw(TPass::OnTop, false);
  glEnable(GL_DEPTH_TEST);
}

void TGLRenderer::TImpl::SetBlending(bool on) {
  if (on == FBlending) return;
  FBlending = on;
  if (on) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

void TGLRenderer::TImpl::SetCulling(bool on) {
  if (on == FCulling) return;
  FCulling = on;
  if (on)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
}

TDrawMaterial TGLRenderer::TImpl::Resolve(const TGLBaseSceneObject& object) {
  TDrawMaterial d;
  const TGLLibMaterial* m = MaterialOf(object);
  if (m) {
    d.Color = m->Color;
    d.Lit = !m->NoLighting;
    d.Opaque = m->Blending == TBlendingMode::bmOpaque;
    d.Texture = m->TextureEnabled ? FTextures->Material(*m) : 0;
    if (d.Texture) d.Mode = ShaderMode(m->TextureMode);
  }
  d.Lit = d.Lit && !object.NoLighting && FHaveLight;
  return d;
}

// Indexed meshes draw Count indices of the element buffer their vertex array holds.
void TGLRenderer::TImpl::DrawMesh(const TGLMesh& mesh, GLenum primitive, const glm::mat4& model,
                                  const TDrawMaterial& material, glm::vec2 texScale,
                                  int layers, bool indexed) {
  if (mesh.Count == 0) return;
  if (!UseSceneProgram({material.Mode, layers, !material.Opaque})) return;
  SetBlending(!material.Opaque);
  glUniformMatrix4fv(FScene->Mvp, 1, GL_FALSE, glm::value_ptr(FViewProjection * model));
  glUniformMatrix4fv(FScene->Model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(FScene->NormalMatrix, 1, GL_FALSE, glm::value_ptr(NormalMatrix(model)));
  glUniform2fv(FScene->TexScale, 1, glm::value_ptr(texScale));
  glUniform4fv(FScene->Color, 1, glm::value_ptr(material.Color));
  glUniform1i(FScene->Lit, material.Lit ? 1 : 0);
  glActiveTexture(GL_TEXTURE0 + kUnitTexture);
  glBindTexture(GL_TEXTURE_2D, material.Texture ? material.Texture : FTextures->White());
  glBindVertexArray(mesh.Vao.Name());
  if (indexed)
    glDrawElements(primitive, mesh.Count, GL_UNSIGNED_INT, nullptr);
  else
    glDrawArrays(primitive, 0, mesh.Count);
}

void TGLRenderer::TImpl::DrawSceneItem(const TDrawItem& item) {
  const TGLBaseSceneObject& o = *item.Object;
  switch (o.Class()) {
    case TGLObjectClass::Cube: {
      const auto& cube = static_cast<const TGLCube&>(o);
      SetCulling(true);
      DrawMesh(FCube, GL_TRIANGLES, CubeMatrix(cube, item.World), Resolve(o));
      break;
    }
    case TGLObjectClass::Plane: {
      const auto& plane = static_cast<const TGLPlane&>(o);
      SetCulling(false);
      DrawMesh(FPlane, GL_TRIANGLES, glm::scale(item.World, {plane.Width, plane.Height, 1.0f}),
               Resolve(o), {plane.XTiles, plane.YTiles});
      break;
    }
    case TGLObjectClass::Sphere:
      DrawSphere(static_cast<const TGLSphere&>(o), item.World);
      break;
    case TGLObjectClass::XYZGrid:
      DrawGrid(static_cast<const TGLXYZGrid&>(o), item.World);
      break;
    case TGLObjectClass::Actor:
      DrawActor(static_cast<const TGLActor&>(o), item.World);
      break;
    default:
      break;
  }
}

// The faces between two touching blocks are left out: a board's stacks would otherwise
// shade each of them before the block in front covers it.
void TGLRenderer::TImpl::BatchCubes(const TRenderList& list, const std::vector<size_t>& cubes) {
  for (TCubeBatch& batch : FCubeBatches) batch.Vertices.clear();
  std::vector<glm::mat4> models;
  models.reserve(cubes.size());
  for (const size_t i : cubes)
    models.push_back(CubeMatrix(static_cast<const TGLCube&>(*list.Scene[i].Object),
                                list.Scene[i].World));
  const std::vector<uint8_t> hidden = FacesBetweenCubes(models);
  for (size_t k = 0; k < cubes.size(); ++k)
    AddToCubeBatch(static_cast<const TGLCube&>(*list.Scene[cubes[k]].Object), models[k],
                   hidden[k]);
}

void TGLRenderer::TImpl::AddToCubeBatch(const TGLCube& cube, const glm::mat4& model,
                                        uint8_t hiddenFaces) {
  if (hiddenFaces == (1u << kCubeFaces) - 1) return;  // closed in on every side
  const TDrawMaterial material = Resolve(cube);
  auto batch = std::find_if(FCubeBatches.begin(), FCubeBatches.end(),
                            [&](const TCubeBatch& b) { return b.Material == material; });
  if (batch == FCubeBatches.end()) {
    FCubeBatches.push_back({material, {}, {}, NewMesh(false)});
    batch = std::prev(FCubeBatches.end());
  }
  const glm::mat3 normals = NormalMatrix(model);
  for (size_t face = 0; face < kCubeFaces; ++face) {
    if (hiddenFaces & (1u << face)) continue;
    const auto first = FCubeVertices.begin() + static_cast<ptrdiff_t>(face * kCubeFaceVertices);
    for (auto v = first; v != first + kCubeFaceVertices; ++v)
      batch->Vertices.push_back(
          {glm::vec3(model * glm::vec4(v->Position, 1.0f)), normals * v->Normal, v->TexCoord});
  }
}

// Batches of materials no longer drawn go with their meshes.
void TGLRenderer::TImpl::DrawCubeBatches() {
  std::erase_if(FCubeBatches, [](const TCubeBatch& b) { return b.Vertices.empty(); });
  SetCulling(true);
  for (TCubeBatch& batch : FCubeBatches) {
    if (batch.Vertices != batch.Uploaded) {
      Fill(batch.Mesh, batch.Vertices, GL_DYNAMIC_DRAW);
      batch.Uploaded = batch.Vertices;
    }
    DrawMesh(batch.Mesh, GL_TRIANGLES, glm::mat4(1.0f), batch.Material);
  }
}

// --- 3D objects -----------------------------------------------------------------------

void TGLRenderer::TImpl::DrawSphere(const TGLSphere& sphere, const glm::mat4& world) {
  const TSphereKey key{sphere.Bottom, sphere.Top, sphere.Slices, sphere.Stacks,
                       sphere.NormalDirection};
  auto it = FSpheres.find(key);
  if (it == FSpheres.end()) {
    const auto vertices = BuildSphere(sphere.Bottom, sphere.Top, sphere.Slices, sphere.Stacks,
                                      sphere.NormalDirection);
    it = FSpheres.emplace(key, StaticMesh(vertices, false)).first;
  }
  SetCulling(true);
  DrawMesh(it->second, GL_TRIANGLES, glm::scale(world, glm::vec3(sphere.Radius)),
           Resolve(sphere));
}

void TGLRenderer::TImpl::DrawGrid(const TGLXYZGrid& grid, const glm::mat4& world) {
  TGridEntry& entry = FGrids[&grid];
  entry.UsedFrame = FFrame;
  std::vector<glm::vec3> lines = BuildGridLines(grid);
  if (!entry.Mesh.Vao || lines != entry.Lines) {
    entry.Mesh = StaticMesh(lines, true);
    entry.Lines = std::move(lines);
  }
  TDrawMaterial line;
  line.Color = grid.LineColor;
  line.Lit = false;
  line.Opaque = !grid.AntiAliased && grid.LineColor.a >= 1.0f;
  SetCulling(false);
  if (grid.AntiAliased) glEnable(GL_LINE_SMOOTH);
  DrawMesh(entry.Mesh, GL_LINES, world, line);
  if (grid.AntiAliased) glDisable(GL_LINE_SMOOTH);
}

void TGLRenderer::TImpl::DrawActor(const TGLActor& actor, const glm::mat4& world) {
  const std::vector<uint32_t>& indices = actor.MeshIndices();
  if (indices.empty()) return;
  TActorEntry& entry = FActors[&actor];
  entry.UsedFrame = FFrame;
  if (!entry.Mesh.Vao) {
    entry.Mesh = NewMesh(false);
    entry.Elements = NewBuffer();
    glBindVertexArray(entry.Mesh.Vao.Name());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.Elements.Name());
    glBindVertexArray(0);
  }
  if (entry.Revision != actor.Revision() || entry.Indices != indices.data() ||
      entry.Mesh.Count != static_cast<GLsizei>(indices.size()))
    UploadActor(actor, entry);
  // Extra layers: the pictures of the named library materials, multiplied in.
  int layers = 0;
  for (const std::string& name : actor.TextureEx) {
    if (layers == kMaxLayers || !actor.MaterialLibrary) break;
    const TGLLibMaterial* m = actor.MaterialLibrary->Find(name);
    const GLuint texture = m ? FTextures->Material(*m) : 0;
    if (!texture) continue;
    glActiveTexture(GL_TEXTURE0 + kUnitLayer1 + layers);
    glBindTexture(GL_TEXTURE_2D, texture);
    ++layers;
  }
  SetCulling(false);
  DrawMesh(entry.Mesh, GL_TRIANGLES, world, Resolve(actor), glm::vec2(1.0f), layers, true);
}

void TGLRenderer::TImpl::UploadActor(const TGLActor& actor, TActorEntry& entry) {
  const std::vector<TGLActor::TSkinnedVertex>& vertices = actor.SkinnedMeshVertices();
  const std::vector<uint32_t>& indices = actor.MeshIndices();
  const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(vertices[0]));
  glBindBuffer(GL_ARRAY_BUFFER, entry.Mesh.Vbo.Name());
  if (entry.VertexCount == static_cast<GLsizei>(vertices.size())) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
  } else {
    glBufferData(GL_ARRAY_BUFFER, bytes, vertices.data(), GL_DYNAMIC_DRAW);
    entry.VertexCount = static_cast<GLsizei>(vertices.size());
  }
  if (entry.Indices != indices.data() || entry.Mesh.Count != static_cast<GLsizei>(indices.size())) {
    glBindVertexArray(entry.Mesh.Vao.Name());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(indices[0])), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    entry.Indices = indices.data();
    entry.Mesh.Count = static_cast<GLsizei>(indices.size());
  }
  entry.Revision = actor.Revision();
}

// --- Lens flares ----------------------------------------------------------------------

bool TGLRenderer::TImpl::LightPixel(const glm::mat4& world, glm::vec2& pixel,
                                    glm::vec4& clip) const {
  clip = FViewProjection * glm::vec4(glm::vec3(world[3]), 1.0f);
  if (clip.w <= 1e-6f) return false;  // behind the camera
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  if (std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f || std::abs(ndc.z) > 1.0f) return false;
  pixel = {(ndc.x + 1.0f) * 0.5f * FWidth, (1.0f - ndc.y) * 0.5f * FHeight};
  return true;
}

// Draws a few invisible pixels at the light's place against the depth buffer of the 3D
// scene; the answer, read a frame later so nothing waits for the GPU, says whether any of
// them is in front of everything drawn there.
void TGLRenderer::TImpl::TestFlareOcclusion(const TRenderList& list) {
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  SetCulling(false);
  TDrawMaterial probe;
  probe.Lit = false;
  for (const TDrawItem& item : list.Flares) {
    TFlareEntry& entry = FFlares[item.Object];
    entry.UsedFrame = FFrame;
    if (!entry.Query) entry.Query = NewQuery();
    if (entry.QueryPending) {
      GLuint available = 0;
      glGetQueryObjectuiv(entry.Query.Name(), GL_QUERY_RESULT_AVAILABLE, &available);
      if (!available) continue;
      GLuint samples = 0;
      glGetQueryObjectuiv(entry.Query.Name(), GL_QUERY_RESULT, &samples);
      entry.Visible = samples != 0;
      entry.QueryPending = false;
    }
    glm::vec2 pixel;
    glm::vec4 clip;
    if (!LightPixel(item.World, pixel, clip)) {
      entry.Visible = false;
      continue;
    }
    // Maps the unit plane onto a small square around the light in clip space.
    glm::mat4 square(0.0f);
    square[0][0] = 2.0f * kOcclusionProbePixels / FWidth * clip.w;
    square[1][1] = 2.0f * kOcclusionProbePixels / FHeight * clip.w;
    square[3] = clip;
    glBeginQuery(GL_ANY_SAMPLES_PASSED, entry.Query.Name());
    const glm::mat4 saved = FViewProjection;
    FViewProjection = glm::mat4(1.0f);
    DrawMesh(FPlane, GL_TRIANGLES, square, probe);
    FViewProjection = saved;
    glEndQuery(GL_ANY_SAMPLES_PASSED);
    entry.QueryPending = true;
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
}

void TGLRenderer::TImpl::DrawFlares(const TRenderList& list) {
  FOverlay->Clear();
  for (const TDrawItem& item : list.Flares) {
    const auto& flare = static_cast<const TGLLensFlare&>(*item.Object);
    glm::vec2 pixel;
    glm::vec4 clip;
    if (flare.AutoZTest && !FFlares[item.Object].Visible) continue;
    if (!LightPixel(item.World, pixel, clip)) continue;
    for (const TFlareQuad& f : BuildFlareQuads(flare, pixel, glm::vec2(FWidth, FHeight))) {
      TOverlayQuad q;
      q.Corners = f.Corners;
      q.TexCoords = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
      q.Color = f.Color;
      FOverlay->Add(FTextures->FlareGradient(), q);
    }
  }
  if (FOverlay->Empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // light adds up
  FOverlay->Draw(FOverlayProgram, FWidth, FHeight);
  FBlending = true;
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// --- Overlay --------------------------------------------------------------------------

// At the view's own size the overlay is drawn pixel for pixel; in a window of another size
// every quad is placed through the fit, pictures are filtered smoothly and texts are drawn
// from their font rasterised at the scaled size.
void TGLRenderer::TImpl::AddSprite(const TGLHUDSprite& sprite) {
  if (!(sprite.Width > 0.0f) || !(sprite.Height > 0.0f)) return;
  TDrawMaterial m = Resolve(sprite);
  if (m.Texture && !FFit.IsIdentity()) m.Texture = FTextures->Smoothed(*MaterialOf(sprite));
  const glm::vec2 c(sprite.Position);
  const glm::vec2 h(sprite.Width * 0.5f, sprite.Height * 0.5f);
  TOverlayQuad q;
  q.Corners = {FFit.ToWindow(c + glm::vec2(-h.x, -h.y)), FFit.ToWindow(c + glm::vec2(h.x, -h.y)),
               FFit.ToWindow(c + h), FFit.ToWindow(c + glm::vec2(-h.x, h.y))};
  q.TexCoords = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
  q.Color = m.Color * sprite.ModulateColor;
  q.Mode = m.Texture ? m.Mode : TShaderTextureMode::Modulate;
  q.Opaque = m.Opaque && sprite.ModulateColor.a >= 1.0f;
  FOverlay->Add(m.Texture ? m.Texture : FTextures->White(), q);
}

void TGLRenderer::TImpl::AddText(const TGLHUDText& text) {
  if (text.Text.empty() || !text.BitmapFont) return;
  const bool scaled = !FFit.IsIdentity();
  const TGLBitmapFont& font = scaled ? ScaledFont(*text.BitmapFont) : *text.BitmapFont;
  const TImage& atlas = font.Atlas();
  const GLuint texture = FTextures->Atlas(atlas);
  if (!texture) return;
  const glm::vec2 atlasSize(atlas.Width, atlas.Height);
  // Glyphs drawn at their own size stay sharp on whole pixels.
  const glm::vec2 topLeft = scaled ? glm::round(FFit.ToWindow(glm::vec2(text.Position)))
                                   : glm::vec2(text.Position);
  const std::vector<TTextQuad> glyphs = LayoutText(font, text.Text, topLeft);
  const auto add = [&](const TTextQuad& g, glm::vec2 shift, const glm::vec4& color) {
    const glm::vec2 a = g.AtlasMin / atlasSize, b = g.AtlasMax / atlasSize;
    const glm::vec2 lo = g.ScreenMin + shift, hi = g.ScreenMax + shift;
    TOverlayQuad q;
    q.Corners = {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)};
    q.TexCoords = {a, glm::vec2(b.x, a.y), b, glm::vec2(a.x, b.y)};
    q.Color = color;
    FOverlay->Add(texture, q);
  };
  // The outline is the glyphs drawn eight times, one pixel off in each direction, under
  // the text itself: the same texture, so still one draw call.
  if (text.OutlineColor.a > 0.0f)
    for (const TTextQuad& g : glyphs)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx != 0 || dy != 0) add(g, glm::vec2(dx, dy), text.OutlineColor);
  for (const TTextQuad& g : glyphs) add(g, glm::vec2(0.0f), text.ModulateColor);
}

const TGLBitmapFont& TGLRenderer::TImpl::ScaledFont(const TGLBitmapFont& font) {
  const int pixelHeight = std::max(1, static_cast<int>(std::lround(font.PixelHeight() * FFit.Scale)));
  TFontKey key{font.Family(), pixelHeight, font.Bold(), font.Ranges()};
  auto it = FScaledFonts.find(key);
  if (it == FScaledFonts.end()) {
    auto scaled = std::make_unique<TGLBitmapFont>(font.Family(), pixelHeight, font.Bold(), font.Ranges());
    it = FScaledFonts.emplace(std::move(key), std::move(scaled)).first;
  }
  return *it->second;
}

void TGLRenderer::TImpl::DrawOverlay(const TRenderList& list) {
  if (FFontScale != FFit.Scale) {
    for (const auto& [key, font] : FScaledFonts) FTextures->ForgetAtlas(font->Atlas());
    FScaledFonts.clear();
    FFontScale = FFit.Scale;
  }
  FOverlay->Clear();
  for (const TGLBaseSceneObject* o : list.Overlay) {
    if (o->Class() == TGLObjectClass::HUDSprite)
      AddSprite(static_cast<const TGLHUDSprite&>(*o));
    else
      AddText(static_cast<const TGLHUDText&>(*o));
  }
  SetBlending(true);
  FOverlay->Draw(FOverlayProgram, FWidth, FHeight);
}

// --- Caches ---------------------------------------------------------------------------

// Per-object entries of objects not drawn this frame go: the object may be gone, and a
// later object at the same address must not find stale data.
void TGLRenderer::TImpl::PruneCaches() {
  const auto prune = [this](auto& cache) {
    for (auto it = cache.begin(); it != cache.end();)
      it = it->second.UsedFrame == FFrame ? std::next(it) : cache.erase(it);
  };
  prune(FGrids);
  prune(FActors);
  prune(FFlares);
}

// --- TGLRenderer ----------------------------------------------------------------------

TGLRenderer::TGLRenderer() : FImpl((KeepFrameMemory(), std::make_unique<TImpl>())) {}
TGLRenderer::~TGLRenderer() = default;

bool TGLRenderer::Ready() const { return FImpl->FReady; }
const std::string& TGLRenderer::LastError() const { return FImpl->FError; }

void TGLRenderer::Render(const TGLScene& scene, const TGLCamera& camera, int width, int height) {
  FImpl->Render(scene, camera, width, height);
}

void TGLRenderer::RenderEmpty(int width, int height) { FImpl->Clear(width, height); }

void TGLRenderer::Finish() { glFinish(); }

std::vector<uint8_t> TGLRenderer::ReadPixels(int width, int height) const {
  if (width <= 0 || height <= 0) return {};
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>(row) * (height - 1 - y), row,
                topDown.begin() + static_cast<ptrdiff_t>(row) * y);
  return topDown;
}
