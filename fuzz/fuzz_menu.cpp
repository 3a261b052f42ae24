// Fuzzes the menu layout file: the input is written as gui\menu.ini into a program folder
// that holds the menu's pictures, and the menu is built from it. Then the mouse moves over
// every item and across the window and clicks. An item found by the mouse is one of the
// menu's, numbered by its place, and a click shows its pressed picture.
#include "OverlayWorld.h"

#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"
#include "menu/uGameMenu.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using fuzzing::Check;

// The pictures the shipped menu names: three per item.
constexpr const char* kItemNames[] = {"continue", "newgame", "about", "exit"};
constexpr const char* kItemStates[] = {"_off", "_select", "_click"};
// The view is 916 x 625; the grid goes a little beyond it.
constexpr int kGridStep = 40;
constexpr int kGridRight = 960;
constexpr int kGridBottom = 680;

int Saturated(float v) {
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  if (!(std::fabs(v) <= kLimit)) return v > 0 ? std::numeric_limits<int>::max()
                                              : std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

void MoveAndClick(TGameMenu& menu, int X, int Y) {
  menu.MouseMove(X, Y);
  TGameMenuItem* item = menu.SelectedItem();
  if (!item) return;
  Check(item->Tag >= 1 && item->Tag <= menu.Count() && menu.GetItem(item->Tag - 1) == item);
  Check(item->MaterialName == item->FClickMaterial);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::TOverlayWorld world("fuzz_menu");
  static const bool pictures = [] {
    for (const char* item : kItemNames)
      for (const char* state : kItemStates)
        world.Folder.WriteTinyPng(std::string("gui/menu/") + item + state + ".png");
    return true;
  }();
  (void)pictures;
  Check(world.Overlay->Count() == 0);  // the last menu took its objects with it
  world.Folder.Write("gui/menu.ini", data, size);

  TGameMenu menu(&world.Scene, &world.Library);
  Check(menu.Count() >= 0 && menu.Count() <= TGameMenu::MaxItems && !menu.Visible());
  menu.Show();
  for (int i = 0; i < menu.Count(); ++i) {
    const TGameMenuItem* item = menu.GetItem(i);
    Check(item != nullptr && item->Tag == i + 1);
    MoveAndClick(menu, Saturated(item->Position.x), Saturated(item->Position.y));
  }
  for (int x = -kGridStep; x <= kGridRight; x += kGridStep)
    for (int y = -kGridStep; y <= kGridBottom; y += kGridStep) MoveAndClick(menu, x, y);
  for (int extreme : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    MoveAndClick(menu, extreme, extreme);
  menu.Hide();
  return 0;
}
