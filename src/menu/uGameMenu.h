// The main menu: a column of picture items drawn over the view outside play, built from
// "gui\menu.ini". Each item has a normal, a hover and a pressed picture; its Tag is the
// action number the controller acts on: the item's optional "Action" key, by default its
// 1-based place in the column.
#pragma once

#include "engine/scene/GLScene.h"

#include <functional>
#include <memory>
#include <string>

class TTooltip;

class TGameMenuItem : public TGLHUDSprite {
 public:
  void ShowOff() { MaterialName = FOffMaterial; }
  void ShowSelect() { MaterialName = FSelectMaterial; }
  void ShowClick() { MaterialName = FClickMaterial; }

  std::string FOffMaterial;
  std::string FSelectMaterial;
  std::string FClickMaterial;
};

class TGameMenu {
 public:
  // No layout needs more items than this; a larger "Count" is cut to it.
  static constexpr int MaxItems = 64;

  TGameMenu(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary);
  ~TGameMenu();
  TGameMenu(const TGameMenu&) = delete;
  TGameMenu& operator=(const TGameMenu&) = delete;

  void Show();
  void Hide();
  void MouseMove(int X, int Y);
  // Shows the pressed picture of the item found by the last mouse move and returns it.
  TGameMenuItem* SelectedItem();

  // What an item's tooltip says, by its Tag; "" (or no function) shows none.
  std::function<std::string(int Tag)> OnDescribeItem;
  // The frame's elapsed time: the tooltip's wait.
  void Progress(double DeltaTime);
  const TTooltip& Tooltip() const { return *FTooltip; }

  TGameMenuItem* GetItem(int Index) const;  // 0-based; nullptr out of range
  int Count() const { return FCount; }
  bool Visible() const { return FdcGameMenu->Visible; }

 private:
  TGameMenuItem* AddItem();
  void ResetItems();
  void SelectItemAt(int X, int Y);
  void ShowTip();
  std::string LoadItemMaterial(const std::string& Value);

  TGLScene* FScene;                      // not owned
  TGLMaterialLibrary* FMaterialLibrary;  // not owned
  TGLDummyCube* FdcGameMenu;             // owned through the scene tree; freed by the destructor
  int FPosX = 0;
  int FPosY = 0;
  int FInterval = 5;
  int FCount = 0;
  int FWidth = 100;
  int FHeight = 20;
  TGameMenuItem* FSelectedItem = nullptr;  // not owned
  std::unique_ptr<TTooltip> FTooltip;      // after the items; its objects are the dummy's
};
