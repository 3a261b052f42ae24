/*
 * Implements the object tree, each object's orientation and the per-step walk over a scene.
 * Parents own their children through unique_ptr, while the link back to the parent is a plain
 * pointer that AddChild and ExtractChild keep in step with the list. Orientation is stored as two
 * vectors, Direction and Up, from which the matrices are built on each call; nothing is cached, so
 * a changed Position or Scale takes effect at once for the whole subtree.
 */
#include "engine/scene/GLScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cassert>

namespace {

// Rotates v about a unit axis by an angle in degrees, right-handed.
glm::vec3 Rotated(const glm::vec3& v, const glm::vec3& axis, float degrees) {
  const glm::mat4 m = glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis);
  return glm::vec3(m * glm::vec4(v, 0.0f));
}

}  // namespace

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  const float len = glm::length(v);
  return len > 1e-12f ? v / len : fallback;
}

// --- Tree -------------------------------------------------------------------------------

TGLBaseSceneObject::TGLBaseSceneObject() = default;
TGLBaseSceneObject::~TGLBaseSceneObject() = default;

// Only a scene's root carries FScene, so the climb must reach it; an object in a detached subtree
// gets null.
TGLScene* TGLBaseSceneObject::Scene() const {
  const TGLBaseSceneObject* o = this;
  while (o->FParent) o = o->FParent;
  return o->FScene;
}

TGLBaseSceneObject* TGLBaseSceneObject::Children(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FChildren[static_cast<size_t>(index)].get();
}

int TGLBaseSceneObject::IndexOf(const TGLBaseSceneObject* child) const {
  for (int i = 0; i < Count(); ++i)
    if (FChildren[static_cast<size_t>(i)].get() == child) return i;
  return -1;
}

// The child must have no parent yet. The returned pointer stays good when the list grows, since
// the list moves owners and not the objects.
TGLBaseSceneObject* TGLBaseSceneObject::AddChild(std::unique_ptr<TGLBaseSceneObject> child) {
  assert(child && !child->FParent);
  child->FParent = this;
  FChildren.push_back(std::move(child));
  return FChildren.back().get();
}

// Returns null when child is not in this list. Dropping the result frees the object and its
// subtree.
std::unique_ptr<TGLBaseSceneObject> TGLBaseSceneObject::ExtractChild(TGLBaseSceneObject* child) {
  const int i = IndexOf(child);
  if (i < 0) return nullptr;
  std::unique_ptr<TGLBaseSceneObject> owned = std::move(FChildren[static_cast<size_t>(i)]);
  FChildren.erase(FChildren.begin() + i);
  owned->FParent = nullptr;
  return owned;
}

void TGLBaseSceneObject::MoveLast() {
  if (!FParent) return;
  FParent->AddChild(FParent->ExtractChild(this));
}

// Does nothing for an object without a parent, because its owner is then outside the tree.
// newParent must not lie in this object's own subtree, which would end up owning itself. Position
// is kept as it stands, so the world place changes with the new parent's matrix.
void TGLBaseSceneObject::MoveTo(TGLBaseSceneObject* newParent) {
  assert(newParent && newParent != this);
  if (FParent) {
    newParent->AddChild(FParent->ExtractChild(this));
  }
}

void TGLBaseSceneObject::DeleteChildren() {
  // Detach first so that a destructor looking at the tree sees a consistent list.
  std::vector<std::unique_ptr<TGLBaseSceneObject>> doomed = std::move(FChildren);
  FChildren.clear();
  for (auto& c : doomed) c->FParent = nullptr;
  doomed.clear();
}

// A pointer that is not a child here is ignored: ExtractChild gives null and the reset has nothing
// to free.
void TGLBaseSceneObject::FreeChild(TGLBaseSceneObject* child) { ExtractChild(child).reset(); }

// Each child's subtree is searched before the next sibling, so a match deep under the first child
// wins over a second child of the same name.
TGLBaseSceneObject* TGLBaseSceneObject::FindChild(const std::string& name, bool recursive) const {
  for (const auto& c : FChildren) {
    if (c->Name == name) return c.get();
    if (recursive)
      if (TGLBaseSceneObject* found = c->FindChild(name, true)) return found;
  }
  return nullptr;
}

bool TGLBaseSceneObject::AbsoluteVisible() const {
  for (const TGLBaseSceneObject* o = this; o; o = o->FParent)
    if (!o->Visible) return false;
  return true;
}

// --- Orientation ------------------------------------------------------------------------

void TGLBaseSceneObject::SetDirection(const glm::vec3& direction) {
  // A vector too short to normalize leaves the former direction. From rest, (0, 1, 1) gives
  // Direction (0, 0.71, 0.71), and the step below tilts Up to (0, 0.71, -0.71).
  FDirection = SafeNormalize(direction, FDirection);
  // Keep Up perpendicular: remove its component along the new direction.
  glm::vec3 up = FUp - glm::dot(FUp, FDirection) * FDirection;
  if (glm::length(up) < 1e-6f) up = glm::cross(FDirection, Right());
  FUp = SafeNormalize(up, FUp);
}

// The mirror of SetDirection: here Up is taken as given and Direction gives way. When both are
// set, the later call is the one met exactly.
void TGLBaseSceneObject::SetUp(const glm::vec3& up) {
  FUp = SafeNormalize(up, FUp);
  glm::vec3 dir = FDirection - glm::dot(FDirection, FUp) * FUp;
  if (glm::length(dir) < 1e-6f) dir = glm::cross(Right(), FUp);
  FDirection = SafeNormalize(dir, FDirection);
}

glm::vec3 TGLBaseSceneObject::Right() const { return glm::cross(FUp, FDirection); }

// The axis is taken before either vector changes, so both turn about the same line. The angle is
// negated because a right-handed turn about Right would lower Direction; Pitch(90) from rest gives
// Direction (0, 1, 0) and Up (0, 0, -1).
void TGLBaseSceneObject::Pitch(float degrees) {
  const glm::vec3 axis = Right();
  FDirection = glm::normalize(Rotated(FDirection, axis, -degrees));
  FUp = glm::normalize(Rotated(FUp, axis, -degrees));
}

// Up is the axis and stays put. Turn(90) from rest carries Direction from +Z to -X; normalizing
// keeps rounding from building up over many small turns.
void TGLBaseSceneObject::Turn(float degrees) {
  FDirection = glm::normalize(Rotated(FDirection, FUp, -degrees));
}

void TGLBaseSceneObject::Roll(float degrees) {
  FUp = glm::normalize(Rotated(FUp, FDirection, degrees));
}

void TGLBaseSceneObject::ResetRotations() {
  FDirection = {0.0f, 0.0f, 1.0f};
  FUp = {0.0f, 1.0f, 0.0f};
}

// Discards earlier turns and rolls too. Calling it twice with 30 leaves a pitch of 30, where
// Pitch(30) twice gives 60.
void TGLBaseSceneObject::SetPitchAngle(float degrees) {
  ResetRotations();
  Pitch(degrees);
}

// The columns are the object's scaled axes and its position, so scale acts along its own axes
// before rotation.
glm::mat4 TGLBaseSceneObject::LocalMatrix() const {
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(Right() * Scale.x, 0.0f);
  m[1] = glm::vec4(FUp * Scale.y, 0.0f);
  m[2] = glm::vec4(FDirection * Scale.z, 0.0f);
  m[3] = glm::vec4(Position, 1.0f);
  return m;
}

glm::mat4 TGLBaseSceneObject::AbsoluteMatrix() const {
  return FParent ? FParent->AbsoluteMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 TGLBaseSceneObject::AbsolutePosition() const {
  return FParent ? glm::vec3(FParent->AbsoluteMatrix() * glm::vec4(Position, 1.0f)) : Position;
}

// Goes back through the inverse of the parent's matrix, so no ancestor may have a zero in its
// Scale.
void TGLBaseSceneObject::SetAbsolutePosition(const glm::vec3& world) {
  Position = FParent ? glm::vec3(glm::inverse(FParent->AbsoluteMatrix()) * glm::vec4(world, 1.0f))
                     : world;
}

void TGLBaseSceneObject::DoProgress(double) {}

// --- Scene ------------------------------------------------------------------------------

TGLScene::TGLScene() : FObjects(std::make_unique<TGLDummyCube>()) {
  // This mark is what lets Scene() find its answer from anywhere in the tree.
  FObjects->FScene = this;
  FObjects->Name = "Objects";
}

TGLScene::~TGLScene() = default;

TGLBaseSceneObject* TGLScene::FindSceneObject(const std::string& name) const {
  return FObjects->FindChild(name, true);
}

namespace {
// Count is read again on each pass, so children appended by DoProgress are advanced in the same
// step. An object must not free itself in its DoProgress, as its children are read right after.
void ProgressTree(TGLBaseSceneObject& o, double deltaTime) {
  o.DoProgress(deltaTime);
  for (int i = 0; i < o.Count(); ++i) ProgressTree(*o.Children(i), deltaTime);
}
}  // namespace

void TGLScene::Progress(double deltaTime) { ProgressTree(*FObjects, deltaTime); }
