// The skeletal animated actor: a mesh with a skeleton read from Half-Life SMD text files,
// a list of named animations (each a first and last frame of the actor's frame list),
// played looping with linear interpolation at Interval milliseconds per frame.
#pragma once

#include "engine/scene/GLScene.h"

#include <cstdint>
#include <string>
#include <vector>

struct TActorAnimation {
  std::string Name;
  int StartFrame = 0;
  int EndFrame = 0;
};

enum class TActorAnimationMode { aamNone, aamPlayOnce, aamLoop };

class TGLActor : public TGLBaseSceneObject {
 public:
  TGLActor();
  ~TGLActor() override;
  TGLObjectClass Class() const override { return TGLObjectClass::Actor; }

  // Loads a base mesh with its skeleton, replacing what the actor held; appends one
  // animation entry for the frames the file brought. False (actor emptied) on failure.
  bool LoadFromFile(const std::string& fileName);
  // Appends the skeleton frames of an animation file as one new entry. False on failure.
  bool AddDataFromFile(const std::string& fileName);
  // Why the last load failed ("" after a success), without the file's name, which the
  // caller knows.
  const std::string& LastError() const;
  int FrameCount() const;
  // The displayed frame position: a whole frame plus the fraction toward the next.
  double CurrentFrame() const;
  std::vector<TActorAnimation>& Animations();
  // Makes the root bone's translation static over an entry's frames.
  void MakeSkeletalTranslationStatic(int animationIndex);

  // Switches at once to a named animation, restarting at its first frame. An unknown
  // name changes nothing.
  void SwitchToAnimation(const std::string& name);
  std::string CurrentAnimation() const;
  TActorAnimationMode AnimationMode = TActorAnimationMode::aamLoop;
  int Interval = 100;  // ms per frame; below 1 the animation stands still
  // The animation's clock runs this many times as fast as the scene's (a robot walking
  // faster plays its frames faster too); 1 by default.
  double TimeScale = 1.0;

  // Extra texture layers: material names of the library whose pictures are added.
  std::vector<std::string> TextureEx;

  // The mesh's bounding box in its own axes (zero without a mesh).
  void MeshExtents(glm::vec3& min, glm::vec3& max) const;

  void DoProgress(double deltaTime) override;

  // For the renderer: the skinned triangles of the current frame (positions, normals,
  // texture coordinates, three per triangle), rebuilt when the frame changed. Positions
  // are in the actor's own axes; texture coordinates follow the pictures' row order
  // (t = 0 at the top row), so the file's v, counted up from the bottom, is flipped.
  struct TSkinnedVertex {
    glm::vec3 Position;
    glm::vec3 Normal;
    glm::vec2 TexCoord;
  };
  const std::vector<TSkinnedVertex>& SkinnedVertices() const;
  // The same triangles indexed: each distinct corner (skinning vertex and texture
  // coordinate) once, and per triangle corner its index into them. The indices stay as
  // they are until the next LoadFromFile; the vertices follow the frame as above.
  const std::vector<TSkinnedVertex>& SkinnedMeshVertices() const;
  const std::vector<uint32_t>& MeshIndices() const;
  // Changes whenever SkinnedVertices() changes.
  unsigned long long Revision() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
