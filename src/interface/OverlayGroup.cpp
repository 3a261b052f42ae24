/*
 * Adds a named group to the overlay or the scene's root.
 */
#include "interface/OverlayGroup.h"

#include "engine/scene/GLScene.h"

TGLDummyCube* AddOverlayGroup(TGLScene& Scene, const std::string& Name) {
  TGLBaseSceneObject* overlay = Scene.FindSceneObject("dcInterface");
  TGLBaseSceneObject& parent = overlay ? *overlay : Scene.Objects();
  auto* group = parent.AddNewChild<TGLDummyCube>();
  group->Name = Name;
  // The new group was added last, so the pointer must move after it again.
  if (TGLBaseSceneObject* cursor = parent.FindChild("Cursor", false)) cursor->MoveLast();
  return group;
}
