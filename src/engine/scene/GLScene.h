// The scene tree: plain data that the game builds and changes, and that the renderer
// only reads. No GPU state lives here; the renderer keeps its own caches keyed by object.
//
// Sections: object classes enum, TGLBaseSceneObject (tree, transform, material),
// the simple object classes, TGLScene.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class TGLMaterialLibrary;
class TGLBitmapFont;
class TGLScene;

// v scaled to unit length, or fallback where v is too short to have a direction.
glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback);

// What an object is, for the renderer's dispatch and for searches by kind.
enum class TGLObjectClass {
  DummyCube,
  Cube,
  Plane,
  Sphere,
  XYZGrid,
  LightSource,
  LensFlare,
  Camera,
  HUDSprite,
  HUDText,
  Actor,
};

class TGLBaseSceneObject {
 public:
  TGLBaseSceneObject();
  virtual ~TGLBaseSceneObject();
  TGLBaseSceneObject(const TGLBaseSceneObject&) = delete;
  TGLBaseSceneObject& operator=(const TGLBaseSceneObject&) = delete;

  virtual TGLObjectClass Class() const = 0;

  std::string Name;
  int Tag = 0;
  bool Visible = true;
  glm::vec3 Position{0.0f};
  glm::vec3 Scale{1.0f};
  TGLMaterialLibrary* MaterialLibrary = nullptr;  // not owned
  std::string MaterialName;
  // The object's own material option: drawn unlit whatever its library material says
  // (the sky dome), and unlit with the plain material when the library lacks the name.
  bool NoLighting = false;

  // --- Tree. Children are owned; the order is the drawing and search order.
  TGLBaseSceneObject* Parent() const { return FParent; }
  TGLScene* Scene() const;
  int Count() const { return static_cast<int>(FChildren.size()); }
  TGLBaseSceneObject* Children(int index) const;  // nullptr when out of range
  int IndexOf(const TGLBaseSceneObject* child) const;  // -1 when not a child

  // Appends a new child of class T as the last child.
  template <class T>
  T* AddNewChild() {
    return static_cast<T*>(AddChild(std::make_unique<T>()));
  }
  TGLBaseSceneObject* AddChild(std::unique_ptr<TGLBaseSceneObject> child);
  // Removes a child from the list and hands ownership to the caller.
  std::unique_ptr<TGLBaseSceneObject> ExtractChild(TGLBaseSceneObject* child);
  void MoveLast();                                // to the end of the parent's list
  void MoveTo(TGLBaseSceneObject* newParent);     // appended as the new parent's last child
  void DeleteChildren();                          // frees every child and its subtree
  void FreeChild(TGLBaseSceneObject* child);      // frees one child and its subtree
  // First object of this name in depth-first child order (this object excluded).
  TGLBaseSceneObject* FindChild(const std::string& name, bool recursive = true) const;
  // Visible and every ancestor visible.
  bool AbsoluteVisible() const;

  // --- Orientation: Direction is the local Z axis, Up the local Y axis.
  const glm::vec3& Direction() const { return FDirection; }
  const glm::vec3& Up() const { return FUp; }
  void SetDirection(const glm::vec3& direction);  // keeps Up perpendicular
  void SetUp(const glm::vec3& up);                // keeps Direction perpendicular
  glm::vec3 Right() const;                        // local X = Up x Direction
  // Rotations in degrees about the object's own axes, as they stand now.
  void Pitch(float degrees);  // about Right: a positive pitch lifts Direction toward Up
  void Turn(float degrees);   // about Up: with Up = +Y a positive turn carries +X toward +Z
  void Roll(float degrees);   // about Direction
  void ResetRotations();      // Direction (0, 0, 1), Up (0, 1, 0)
  // Sets the pitch from the unrotated orientation (what the editor-style property does).
  void SetPitchAngle(float degrees);

  glm::mat4 LocalMatrix() const;     // translate * rotate * scale
  glm::mat4 AbsoluteMatrix() const;  // parents' matrices applied
  glm::vec3 AbsolutePosition() const;
  void SetAbsolutePosition(const glm::vec3& world);

  // Advances the object's own animation; the scene calls it for the whole tree.
  virtual void DoProgress(double deltaTime);

 private:
  friend class TGLScene;
  TGLBaseSceneObject* FParent = nullptr;  // not owned
  TGLScene* FScene = nullptr;             // set on the scene's root only
  std::vector<std::unique_ptr<TGLBaseSceneObject>> FChildren;
  glm::vec3 FDirection{0.0f, 0.0f, 1.0f};
  glm::vec3 FUp{0.0f, 1.0f, 0.0f};
};

// An invisible group node.
class TGLDummyCube : public TGLBaseSceneObject {
 public:
  TGLObjectClass Class() const override { return TGLObjectClass::DummyCube; }
  float CubeSize = 1.0f;
};

// A box centred on its position.
class TGLCube : public TGLBaseSceneObject {
 public:
  TGLObjectClass Class() const override { return TGLObjectClass::Cube; }
  float CubeWidth = 1.0f;
  float CubeHeight = 1.0f;
  float CubeDepth = 1.0f;
};

// A rectangle in the local X-Y plane facing local +Z (the Direction).
class TGLPlane : public TGLBaseSceneObject {
 public:
  TGLObjectClass Class() const override { return TGLObjectClass::Plane; }
  float Width = 1.0f;
  float Height = 1.0f;
  float XTiles = 1.0f;  // texture repeats across
  float YTiles = 1.0f;  // texture repeats along
};

enum class TNormalDirection { Outside, Inside };

// A sphere, or a band of it between two latitudes (degrees, -90 .. 90).
class TGLSphere : public TGLBaseSceneObject {
 public:
  TGLObjectClass Class() const override { return TGLObjectClass::Sphere; }
  float Radius = 0.5f;
  float Bottom = -90.0f;
  float Top = 90.0f;
  int Slices = 32;
  int Stacks = 16;
  TNormalDirection NormalDirection = TNormalDirection::Outside;
};

struct TGLGridSamples {
  float Min = 0.0f;
  float Max = 0.0f;
  float Step = 1.0f;
};

// Lines parallel to X and to Z across the sampled range, in the local X-Z plane.
class TGLXYZGrid : public TGLBaseSceneObject {
 public:
  TGLObjectClass Class() const override { return TGLObjectClass::XYZGrid; }
  TGLGridSamples XSamples;
  TGLGridSamples YSamples;
  TGLGridSamples ZSamples;
  glm::vec4 LineColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool AntiAliased = true;
};

// A point light shining in all directions without falloff; the renderer lights every lit
// material with it.
class TGLLightSource : public TGLBaseSceneObject {
 public:
  TGLObjectClass Class() const override { return TGLObjectClass::LightSource; }
  glm::vec4 Diffuse{1.0f, 1.0f, 1.0f, 1.0f};
  // Generous so that faces turned from the low, circling sun still read clearly.
  glm::vec4 Ambient{0.6f, 0.6f, 0.6f, 1.0f};
};

// A glow with streaks, rays and secondary flares (no ring) drawn over the view where its
// parent light is, unless occluded.
class TGLLensFlare : public TGLBaseSceneObject {
 public:
  TGLObjectClass Class() const override { return TGLObjectClass::LensFlare; }
  int Seed = 1465;
  int NumStreaks = 5;
  bool Glow = true;
  bool Streaks = true;
  bool Rays = true;
  bool Secondaries = true;
  bool AutoZTest = true;  // hidden while the light is occluded
};

// A perspective camera that looks at its target object.
class TGLCamera : public TGLBaseSceneObject {
 public:
  TGLObjectClass Class() const override { return TGLObjectClass::Camera; }
  TGLBaseSceneObject* TargetObject = nullptr;  // not owned
  float FocalLength = 50.0f;
  float DepthOfView = 100.0f;

  // Orbits the target keeping the distance: pitch lowers the camera for positive
  // values, turn carries a +X direction toward -Z for positive values (degrees).
  void MoveAroundTarget(float pitchDegrees, float turnDegrees);
  // Places the camera at target + ratio * (camera - target), in world positions.
  void AdjustDistanceToTarget(float ratio);
  // Near plane, far plane, the half extents of the view (kViewWidth x kViewHeight at 96
  // dots per inch) at the near plane, and the edges there of a window of the given size in
  // pixels: the view lies in it as TViewFit places it, and the window's margins show more
  // of the scene around it.
  struct TFrustum {
    float Near;
    float Far;
    float HalfWidth;
    float HalfHeight;
    float Left, Right, Bottom, Top;
  };
  TFrustum Frustum(int windowWidth, int windowHeight) const;
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(int windowWidth, int windowHeight) const;
};

// A screen-space rectangle: Position.x/.y is its centre in view pixels (Y down).
class TGLHUDSprite : public TGLBaseSceneObject {
 public:
  TGLObjectClass Class() const override { return TGLObjectClass::HUDSprite; }
  float Width = 16.0f;
  float Height = 16.0f;
  // Multiplies the material's colour: an alpha below 1 fades the sprite (a button that
  // can't be used now).
  glm::vec4 ModulateColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// Screen-space text: Position.x/.y is the top-left corner in view pixels; "\r" breaks lines.
class TGLHUDText : public TGLBaseSceneObject {
 public:
  TGLObjectClass Class() const override { return TGLObjectClass::HUDText; }
  std::string Text;                       // UTF-8
  TGLBitmapFont* BitmapFont = nullptr;    // not owned
  glm::vec4 ModulateColor{1.0f, 1.0f, 1.0f, 1.0f};
  // A one-pixel ring of this colour round every glyph, so that the text reads over any
  // background; none while alpha is 0.
  glm::vec4 OutlineColor{0.0f, 0.0f, 0.0f, 0.0f};
};

// The root of the tree and the scene-wide operations.
class TGLScene {
 public:
  TGLScene();
  ~TGLScene();
  TGLScene(const TGLScene&) = delete;
  TGLScene& operator=(const TGLScene&) = delete;

  // The root objects are the children of this (never drawn itself) dummy.
  TGLDummyCube& Objects() { return *FObjects; }
  const TGLDummyCube& Objects() const { return *FObjects; }
  TGLBaseSceneObject* FindSceneObject(const std::string& name) const;

  // Brackets a group of changes; nesting is counted.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  bool IsUpdating() const { return FUpdateCount > 0; }

  // Advances every object's animation, parents before children.
  void Progress(double deltaTime);

 private:
  std::unique_ptr<TGLDummyCube> FObjects;
  int FUpdateCount = 0;
};
