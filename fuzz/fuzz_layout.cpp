// Fuzzes the panel layout file: the input is written as gui\interface.ini into a program
// folder that holds the panel's pictures, and the panel is built from it. Then the mouse
// drags palette icons into the program areas, drags a slot out, presses the interface
// buttons, and the program is read. An expanded program holds robot commands only, and a
// reset run leaves the program areas empty.
#include "OverlayWorld.h"

#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"
#include "interface/uGameInterface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using fuzzing::Check;

// The pictures the shipped layout names: three per command icon, and the buttons'.
constexpr const char* kIconNames[] = {"move", "left", "right", "jump", "light", "f1", "f2"};
constexpr const char* kIconStates[] = {"_off", "_drag", "_select"};
constexpr const char* kButtonPictures[] = {"menu", "reset_1", "reset_2", "run", "stop"};
// Icons dragged, and slots filled per area: enough to reach every command and call.
constexpr int kDraggedIcons = 8;
constexpr int kFilledSlots = 6;
constexpr int kOutside = -100000;  // beside every sensible layout

struct TPoint {
  int X;
  int Y;
};

int Saturated(float v) {
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  if (!(std::fabs(v) <= kLimit)) return v > 0 ? std::numeric_limits<int>::max()
                                              : std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

TPoint CentreOf(const TGLHUDSprite& sprite) {
  return {Saturated(sprite.Position.x), Saturated(sprite.Position.y)};
}

void Drag(TGameInterface& panel, TPoint from, TPoint to) {
  panel.MouseMove(0, from.X, from.Y);
  panel.MouseDown(TMouseButton::mbLeft, ssLeft, from.X, from.Y);
  panel.MouseMove(ssLeft, (from.X / 2) + (to.X / 2), (from.Y / 2) + (to.Y / 2));
  panel.MouseMove(ssLeft, to.X, to.Y);
  panel.MouseUp(TMouseButton::mbLeft, 0, to.X, to.Y);
}

void FillArea(TGameInterface& panel, TInterfaceArea* area, int& icon) {
  TInterfaceArea* icons = panel.IconsArea();
  if (!area || !icons || icons->ButtonCount() == 0) return;
  const int iconsUsed = std::min(icons->ButtonCount(), kDraggedIcons);
  for (int i = 0; i < kFilledSlots && area->Buttons(i); ++i, ++icon)
    Drag(panel, CentreOf(*icons->Buttons(icon % iconsUsed)), CentreOf(*area->Buttons(i)));
}

void PressInterfaceButtons(TGameInterface& panel) {
  for (TInterfaceButton* button : {panel.RunButton(), panel.InterfaceButton2(),
                                   panel.InterfaceButton3(), panel.InterfaceButton4()})
    if (button) {
      const TPoint at = CentreOf(*button);
      panel.MouseDown(TMouseButton::mbLeft, ssLeft, at.X, at.Y);
      panel.MouseUp(TMouseButton::mbLeft, 0, at.X, at.Y);
    }
}

void CheckProgram(const TGameInterface& panel) {
  if (panel.HasEndlessCall()) return;
  TArrCommands program;
  panel.GetProgram(program);
  for (TCommandType command : program) Check(command >= ctMove && command <= ctLight);
  panel.CommandsToText(program);
}

void CheckEmptyAfterReset(TGameInterface& panel) {
  panel.ResetRun();
  TArrCommands list;
  panel.GetMainCommands(list);
  Check(list.empty());
  panel.GetFunction1Commands(list);
  Check(list.empty());
  panel.GetFunction2Commands(list);
  Check(list.empty());
  Check(!panel.Dragging() && panel.DraggedButton() == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::TOverlayWorld world("fuzz_layout");
  static const bool prepared = [] {
    for (const char* icon : kIconNames)
      for (const char* state : kIconStates)
        world.Folder.WriteTinyPng(std::string("gui/interface/") + icon + state + ".png");
    for (const char* button : kButtonPictures)
      world.Folder.WriteTinyPng(std::string("gui/interface/") + button + ".png");
    AddBuiltInMaterials(world.Library, nullptr, nullptr, nullptr);
    return true;
  }();
  (void)prepared;
  Check(world.Overlay->Count() == 0);  // the last panel took its objects with it
  world.Folder.Write("gui/interface.ini", data, size);
  TGameInterface panel(&world.Scene, &world.Library, DataPath("gui\\interface.ini"));

  int icon = 0;
  FillArea(panel, panel.MainArea(), icon);
  FillArea(panel, panel.Function1Area(), icon);
  FillArea(panel, panel.Function2Area(), icon);
  if (panel.MainArea() && panel.MainArea()->Buttons(0))
    Drag(panel, CentreOf(*panel.MainArea()->Buttons(0)), {kOutside, kOutside});
  CheckProgram(panel);
  PressInterfaceButtons(panel);
  CheckEmptyAfterReset(panel);
  return 0;
}
