#include "menu/LevelSelect.h"

#include "engine/scene/GLSceneViewer.h"
#include "menu/OverlayGroup.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

#include <algorithm>

namespace {

// Eight tiles across, centred in the view below the title, the back button under the last
// row.
constexpr int kColumns = 8;
constexpr float kTileWidth = 100.0f, kTileHeight = 58.0f, kGap = 8.0f;
constexpr float kTop = 90.0f;
constexpr float kBackWidth = 160.0f, kBackHeight = 40.0f;
constexpr float kTextMargin = 6.0f;
const char* const kTitle = "Уровни";
const char* const kBackText = "Назад в меню";
// The translucent tints of the main window's library: reached, hovered, locked.
const char* const kReachedMaterial = "Area_blue";
const char* const kHoverMaterial = "Area_green";
const char* const kLockedMaterial = "Area_black";
const glm::vec4 kLockedTextColor{0.6f, 0.6f, 0.6f, 1.0f};

bool Hits(const TGLHUDSprite& sprite, int X, int Y) {
  return sprite.Visible && X >= sprite.Position.x - sprite.Width / 2 &&
         X <= sprite.Position.x + sprite.Width / 2 && Y >= sprite.Position.y - sprite.Height / 2 &&
         Y <= sprite.Position.y + sprite.Height / 2;
}

}  // namespace

TLevelSelect::TLevelSelect(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary,
                           TGLBitmapFont* Font)
    : FScene(Scene), FMaterialLibrary(MaterialLibrary), FFont(Font) {}

TLevelSelect::~TLevelSelect() { Hide(); }

std::string TLevelSelect::TileText(const TLevelTile& Tile) {
  std::string text = Format("Уровень %d", Tile.Level);
  if (Tile.Locked) return text + "\rЗакрыт";
  if (Tile.BestCommands <= 0) return text + "\rНе пройден";
  text += Format("\rЛучшее: %d", Tile.BestCommands);
  if (Tile.Stars > 0) text += Format("\rЗвёзды: %d из 3", Tile.Stars);
  return text;
}

void TLevelSelect::Show(const std::vector<TLevelTile>& Tiles) {
  Hide();
  FdcLevels = AddOverlayGroup(*FScene, "dcLevelSelect");
  if (Tiles.size() > MaxTiles)
    WarningLog::Warn("levels", Format("levels past %d are left off the level select", MaxTiles));
  FTiles.assign(Tiles.begin(), Tiles.begin() + std::min<size_t>(Tiles.size(), MaxTiles));
  FTileSprites.clear();
  const float rowWidth = kColumns * kTileWidth + (kColumns - 1) * kGap;
  const float left = (kViewWidth - rowWidth) / 2;
  AddText(FdcLevels, kTitle, left, kTop - 24);
  for (size_t i = 0; i < FTiles.size(); ++i) {
    const int column = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    const float x = left + column * (kTileWidth + kGap) + kTileWidth / 2;
    const float y = kTop + row * (kTileHeight + kGap) + kTileHeight / 2;
    TGLHUDSprite* tile = AddSprite(x, y, kTileWidth, kTileHeight);
    TGLHUDText* text = AddText(tile, TileText(FTiles[i]), x - kTileWidth / 2 + kTextMargin,
                               y - kTileHeight / 2 + kTextMargin);
    if (FTiles[i].Locked) text->ModulateColor = kLockedTextColor;
    FTileSprites.push_back(tile);
  }
  const int rows = (static_cast<int>(FTiles.size()) + kColumns - 1) / kColumns;
  const float backY = kTop + rows * (kTileHeight + kGap) + kBackHeight / 2;
  FBack = AddSprite(kViewWidth / 2.0f, backY, kBackWidth, kBackHeight);
  AddText(FBack, kBackText, kViewWidth / 2.0f - kBackWidth / 2 + 2 * kTextMargin,
          backY - kBackHeight / 2 + 2 * kTextMargin);
  ShowRestLooks();
}

void TLevelSelect::Hide() {
  if (FdcLevels) FdcLevels->Parent()->FreeChild(FdcLevels);
  FdcLevels = nullptr;
  FTiles.clear();
  FTileSprites.clear();
  FBack = nullptr;
}

TGLHUDSprite* TLevelSelect::AddSprite(float X, float Y, float Width, float Height) {
  auto* sprite = FdcLevels->AddNewChild<TGLHUDSprite>();
  sprite->MaterialLibrary = FMaterialLibrary;
  sprite->Position = {X, Y, 0.0f};
  sprite->Width = Width;
  sprite->Height = Height;
  return sprite;
}

TGLHUDText* TLevelSelect::AddText(TGLBaseSceneObject* Parent, const std::string& Text, float X,
                                  float Y) {
  auto* text = Parent->AddNewChild<TGLHUDText>();
  text->BitmapFont = FFont;
  text->Text = Text;
  text->Position = {X, Y, 0.0f};
  return text;
}

void TLevelSelect::ShowRestLooks() {
  for (size_t i = 0; i < FTileSprites.size(); ++i)
    FTileSprites[i]->MaterialName = FTiles[i].Locked ? kLockedMaterial : kReachedMaterial;
  if (FBack) FBack->MaterialName = kReachedMaterial;
}

void TLevelSelect::MouseMove(int X, int Y) {
  ShowRestLooks();
  for (size_t i = 0; i < FTileSprites.size(); ++i)
    if (!FTiles[i].Locked && Hits(*FTileSprites[i], X, Y))
      FTileSprites[i]->MaterialName = kHoverMaterial;
  if (FBack && Hits(*FBack, X, Y)) FBack->MaterialName = kHoverMaterial;
}

int TLevelSelect::PickAt(int X, int Y) const {
  if (!Visible()) return 0;
  for (size_t i = 0; i < FTileSprites.size(); ++i)
    if (Hits(*FTileSprites[i], X, Y)) return FTiles[i].Locked ? 0 : FTiles[i].Level;
  return FBack && Hits(*FBack, X, Y) ? Back : 0;
}

TGLHUDSprite* TLevelSelect::Tile(int Level) const {
  for (size_t i = 0; i < FTiles.size(); ++i)
    if (FTiles[i].Level == Level) return FTileSprites[i];
  return nullptr;
}
