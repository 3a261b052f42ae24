/*
 * Reads the column's layout once, in the constructor, and makes one sprite per item under a dummy
 * object whose visibility is that of the menu. A mouse move works out the item under the pointer
 * from the layout numbers, not from the sprites, keeps it in FSelectedItem and feeds the tooltip;
 * SelectedItem then returns what that move found. The items must be the dummy's first children,
 * ahead of the tooltip's objects, because GetItem addresses them by child index.
 */
#include "menu/uGameMenu.h"

#include "engine/materials/GLMaterial.h"
#include "interface/Tooltip.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/WarningLog.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Without its layout the menu has no items, and the player could not tell why.
void WarnUnread(const TIniFile& ini) {
  if (!ini.ReadError().empty())
    WarningLog::Warn(ini.FileName(), ini.ReadError() + "; the menu has no items");
  else if (!FileExists(ini.FileName()))
    WarningLog::Warn(ini.FileName(), "not found; the menu has no items");
}

// A Count of 70 gives 64 items and a warning; a negative one gives 0 without a warning.
int ItemCount(const TIniFile& ini) {
  const int count = ini.ReadInteger("MENU", "Count", 0);
  if (count <= TGameMenu::MaxItems) return std::max(count, 0);
  WarningLog::Warn(ini.FileName(), "MENU Count=" + std::to_string(count) + ": only the first " +
                                       std::to_string(TGameMenu::MaxItems) + " items are made");
  return TGameMenu::MaxItems;
}

}  // namespace

TGameMenu::TGameMenu(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary)
    : FScene(Scene), FMaterialLibrary(MaterialLibrary) {
  FdcGameMenu = FScene->Objects().AddNewChild<TGLDummyCube>();
  FdcGameMenu->Name = "FdcGameMenu";
  // Without "dcInterface" in the scene the menu stays directly under the scene's objects.
  if (TGLBaseSceneObject* overlay = FScene->FindSceneObject("dcInterface"))
    FdcGameMenu->MoveTo(overlay);

  const TIniFile ini(DataPath("gui\\menu.ini"));
  WarnUnread(ini);
  FInterval = ini.ReadInteger("MENU", "Interval", 5);
  FCount = ItemCount(ini);
  FWidth = ini.ReadInteger("MENU", "Width", 100);
  FHeight = ini.ReadInteger("MENU", "Height", 20);
  FPosX = ini.ReadInteger("MENU", "PosX", 0);
  FPosY = ini.ReadInteger("MENU", "PosY", 0);

  for (int n = 1; n <= FCount; ++n) {
    TGameMenuItem* item = AddItem();
    item->MaterialLibrary = FMaterialLibrary;
    // The action number is the item's place unless the layout says otherwise, so that a
    // layout can order the column freely.
    const std::string section = "ITEM" + std::to_string(n);
    item->Tag = ini.ReadInteger(section, "Action", n);
    item->Width = static_cast<float>(FWidth);
    item->Height = static_cast<float>(FHeight);
    // Integer arithmetic as the layout defines it, widened so that absurd values can't overflow.
    const int64_t x = FWidth / 2 + int64_t{FPosX};
    // The centre of item n. With a height of 20, an interval of 5 and PosY 0 the items stand at
    // 10, 35 and 60. SelectItemAt inverts this formula, so the two must change together.
    const int64_t y = FHeight / 2 + int64_t{FPosY} + (int64_t{FHeight} + FInterval) * (n - 1);
    item->Position = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    item->FOffMaterial = LoadItemMaterial(ini.ReadString(section, "Off", ""));
    item->FSelectMaterial = LoadItemMaterial(ini.ReadString(section, "Select", ""));
    item->FClickMaterial = LoadItemMaterial(ini.ReadString(section, "Click", ""));
    item->ShowOff();
  }
  // Beside the column, over the scene.
  FTooltip = std::make_unique<TTooltip>(*FdcGameMenu, FMaterialLibrary);
  // Hide uses FTooltip, so it can't be called before the line above.
  Hide();
}

TGameMenu::~TGameMenu() {
  FdcGameMenu->DeleteChildren();
  if (TGLBaseSceneObject* parent = FdcGameMenu->Parent()) parent->FreeChild(FdcGameMenu);
}

TGameMenuItem* TGameMenu::AddItem() { return FdcGameMenu->AddNewChild<TGameMenuItem>(); }

// The material of an item picture: named after the file, unlit, alpha-blended, modulated.
// A picture that several items name is read once; the name finds the first material anyway.
std::string TGameMenu::LoadItemMaterial(const std::string& Value) {
  if (Value.empty()) return "";
  const std::string path = DataPath("gui\\" + Value);
  if (!FileExists(path)) {
    WarningLog::Warn(path, "not found; the menu item shows no picture");
    return "";
  }
  const std::string name = ExtractFileName(path);
  if (FMaterialLibrary->Find(name)) return name;
  TGLLibMaterial* material = FMaterialLibrary->AddTextureMaterial(name, path);
  if (!material) return "";
  material->NoLighting = true;
  material->Blending = TBlendingMode::bmTransparency;
  material->TextureMode = TTextureMode::tmModulate;
  // White leaves the picture's colours as they are when the texture is modulated.
  material->Color = {1.0f, 1.0f, 1.0f, 1.0f};
  return name;
}

void TGameMenu::ResetItems() {
  FSelectedItem = nullptr;
  // Ends at the first child that is no menu item, or past the last child.
  for (int i = 0; TGameMenuItem* item = GetItem(i); ++i) item->ShowOff();
}

void TGameMenu::Show() {
  // Clears a pressed picture left from the last time; nothing is selected until the mouse moves.
  ResetItems();
  FdcGameMenu->Visible = true;
}

void TGameMenu::Hide() {
  FdcGameMenu->Visible = false;
  FTooltip->Leave();
}

void TGameMenu::MouseMove(int X, int Y) {
  SelectItemAt(X, Y);
  ShowTip();
}

void TGameMenu::SelectItemAt(int X, int Y) {
  ResetItems();
  if (X < FPosX || int64_t{X} > int64_t{FPosX} + FWidth) return;
  const int64_t step = int64_t{FHeight} + FInterval;
  // Also keeps the division below from dividing by zero.
  if (step == 0) return;  // a layout without height has no hit area
  const int64_t k = (int64_t{Y} - FPosY) / step;
  if (k < 0 || k >= FCount) return;
  const int64_t top = k * step + FPosY;
  // Rejects the gap between items: with a height of 20 and a step of 25, Y 22 gives k 0 but lies
  // past 20, while Y 30 falls in item 1, from 25 to 45. It also catches a Y just above the column,
  // since -10 / 25 truncates to 0.
  if (Y < top || Y > top + FHeight) return;
  FSelectedItem = GetItem(static_cast<int>(k));
  if (FSelectedItem) FSelectedItem->ShowSelect();
}

void TGameMenu::ShowTip() {
  if (!FSelectedItem) {
    FTooltip->Leave();
    return;
  }
  const TGameMenuItem& item = *FSelectedItem;
  // The item's position is its centre; the box wants its edges.
  const THudBox box{item.Position.x - item.Width / 2.0f, item.Position.y - item.Height / 2.0f,
                    item.Position.x + item.Width / 2.0f, item.Position.y + item.Height / 2.0f};
  FTooltip->Hover(&item, OnDescribeItem ? OnDescribeItem(item.Tag) : "", box,
                  TTooltip::TPlace::Beside);
}

void TGameMenu::Progress(double DeltaTime) { FTooltip->Progress(DeltaTime); }

// Takes no coordinates: the result is nullptr when the last move ended off the items. The tooltip
// is dismissed in either case.
TGameMenuItem* TGameMenu::SelectedItem() {
  FTooltip->Dismiss();
  if (FSelectedItem) FSelectedItem->ShowClick();
  return FSelectedItem;
}

TGameMenuItem* TGameMenu::GetItem(int Index) const {
  // The tooltip's plate follows the items.
  return dynamic_cast<TGameMenuItem*>(FdcGameMenu->Children(Index));
}
