/*
 * Turns a list of tiles into sprites with texts, then answers the mouse from them. Show copies the
 * list, has PlaceTiles compute the centres, makes the sprites in the same order and ends with
 * ShowRestLooks, which gives tiles and back button their faces. MouseMove and PickAt test the
 * pointer against those sprites and read the tile data at the same index, so FTiles and
 * FTileSprites must stay parallel. Hide frees the overlay group and empties all that points into
 * it.
 */
#include "menu/LevelSelect.h"

#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLSceneViewer.h"
#include "interface/OverlayGroup.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

#include <algorithm>

namespace {

// Eight tiles across, centred in the view below the title, the back button under the last
// row. With chapters a row holds one chapter: its header, then up to six tiles.
constexpr int kColumns = 8;
constexpr float kTileWidth = 100.0f, kTileHeight = 58.0f, kGap = 8.0f;
constexpr float kTop = 90.0f;
// These six columns and the row limit decide between the two layouts: tiles that need more rows
// than kMostChapterRows are laid out in the plain grid of kColumns.
constexpr int kChapterColumns = 6;
constexpr int kMostChapterRows = 11;
// Ten rows stand at the full height; an eleventh (the player's levels) squeezes them to
// what still leaves room for the detail and the back button.
constexpr int kFullHeightRows = 10;
constexpr float kHeaderWidth = 150.0f, kChapterTileHeight = 44.0f, kChapterGap = 4.0f;
constexpr float kChapterTop = 60.0f;
constexpr float kBackWidth = 160.0f, kBackHeight = 40.0f;
constexpr float kTextMargin = 4.0f;
constexpr float kDetailHeight = 30.0f;
const char* const kTitle = "Уровни";
const char* const kBackText = "Назад в меню";
// Opaque faces (nothing of the board shows through a text), each giving its text at
// least 4.5:1: reached blue, hovered green, locked slate, the headers a darker blue.
struct TFace {
  const char* Name;
  glm::vec4 Color;
};
const TFace kReached{"LevelTile", {0.16f, 0.30f, 0.60f, 1.0f}};
const TFace kHover{"LevelTileHover", {0.10f, 0.42f, 0.20f, 1.0f}};
const TFace kLocked{"LevelTileLocked", {0.17f, 0.18f, 0.22f, 1.0f}};
const TFace kHeader{"LevelChapter", {0.08f, 0.12f, 0.26f, 1.0f}};
const glm::vec4 kLockedTextColor{0.78f, 0.78f, 0.80f, 1.0f};
const glm::vec4 kTextOutline{0.04f, 0.05f, 0.09f, 1.0f};

// The edges count as inside. Position is the sprite's centre, hence the half sizes; a hidden
// sprite is never hit.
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

// "\r" parts the lines. Locked is tested before the count, so a locked tile never shows a result.
// Level 5 with a best of 7 and 2 stars gives "Уровень 5", "Лучшее: 7" and "Звёзды: 2 из 3"; with 0
// stars the last line is left out.
std::string TLevelSelect::TileText(const TLevelTile& Tile) {
  if (Tile.PageTurn) return Tile.Name + "\r" + Tile.Title;
  std::string text = Tile.Name.empty() ? Format("Уровень %d", Tile.Level) : Tile.Name;
  if (Tile.Locked) return text + "\rЗакрыт";
  if (Tile.BestCommands <= 0) return text + "\rНе пройден";
  text += Format("\rЛучшее: %d", Tile.BestCommands);
  if (Tile.Stars > 0) text += Format("\rЗвёзды: %d из 3", Tile.Stars);
  return text;
}

std::string TLevelSelect::ChapterText(int Chapter) {
  return Chapter == PlayersChapter ? "Мои уровни" : Format("Глава %d", Chapter);
}

std::string TLevelSelect::DetailOf(const TLevelTile& Tile) {
  std::string text = Tile.Name.empty() ? Format("Уровень %d", Tile.Level) : Tile.Name;
  if (!Tile.Title.empty()) text += ": " + Tile.Title;
  if (!Tile.Detail.empty()) text += "\r" + Tile.Detail;
  return text;
}

void TLevelSelect::AddMaterials() {
  if (!FMaterialLibrary) return;
  for (const TFace& face : {kReached, kHover, kLocked, kHeader}) {
    // The materials outlive the screen in the library, so a later Show finds them by name and adds
    // no second copy.
    if (FMaterialLibrary->Find(face.Name)) continue;
    TGLLibMaterial& material = FMaterialLibrary->Add(face.Name);
    material.Color = face.Color;
    material.NoLighting = true;
  }
}

// Counts rows by the same rule as PlaceTiles: a new row starts when the chapter changes or six
// tiles are filled. Eight tiles of chapter 1 and three of chapter 2 take 2 + 1 = 3 rows. Only
// neighbours are compared, so the tiles of a chapter must stand together. Change both loops
// together, or the height won't fit the rows placed.
int TLevelSelect::ChapterRows() const {
  int rows = 0, column = kChapterColumns, chapter = -1;
  for (const TLevelTile& tile : FTiles) {
    if (tile.Chapter != chapter || column == kChapterColumns) {
      ++rows;
      column = 0;
      chapter = tile.Chapter;
    }
    ++column;
  }
  return rows;
}

float TLevelSelect::ChapterTileHeight() const {
  const int rows = ChapterRows();
  if (rows <= kFullHeightRows) return kChapterTileHeight;
  // More rows share the space of ten: for eleven, 10 * (44 + 4) / 11 - 4 is about 39.6, so the
  // last row ends where the tenth would.
  return (kFullHeightRows * (kChapterTileHeight + kChapterGap)) / static_cast<float>(rows) - kChapterGap;
}

int TLevelSelect::PlaceTiles(std::vector<glm::vec2>& Centres,
                             std::vector<std::pair<int, float>>& Headers) const {
  Centres.clear();
  Headers.clear();
  const bool chapters = std::any_of(FTiles.begin(), FTiles.end(),
                                    [](const TLevelTile& t) { return t.Chapter > 0; });
  if (chapters) {
    const float tileHeight = ChapterTileHeight();
    const float rowWidth = kHeaderWidth + kChapterColumns * (kTileWidth + kChapterGap);
    const float left = (kViewWidth - rowWidth) / 2 + kHeaderWidth + kChapterGap;
    // The column starts as full, so the first tile opens row 0 whatever its chapter.
    int row = -1, column = kChapterColumns, chapter = -1;
    for (const TLevelTile& tile : FTiles) {
      if (tile.Chapter != chapter || column == kChapterColumns) {
        ++row;
        column = 0;
        const float y = kChapterTop + row * (tileHeight + kChapterGap) + tileHeight / 2;
        // A chapter of more than six tiles runs on in the next row without a second header.
        if (tile.Chapter != chapter) Headers.push_back({tile.Chapter, y});
        chapter = tile.Chapter;
      }
      Centres.push_back({left + column * (kTileWidth + kChapterGap) + kTileWidth / 2,
                         kChapterTop + row * (tileHeight + kChapterGap) + tileHeight / 2});
      ++column;
    }
    if (row < kMostChapterRows) return row + 1;
    // The chapters need too many rows. Both lists are emptied before the grid is filled, and the
    // empty Headers tells Show which layout it got.
    Centres.clear();
    Headers.clear();
  }
  const float rowWidth = kColumns * kTileWidth + (kColumns - 1) * kGap;
  const float left = (kViewWidth - rowWidth) / 2;
  for (size_t i = 0; i < FTiles.size(); ++i) {
    const int column = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    // Tile 9, counted from 0, falls in column 1 of row 1: its centre is left + 108 + 50 across and
    // 90 + 66 + 29 = 185 down.
    Centres.push_back({left + column * (kTileWidth + kGap) + kTileWidth / 2,
                       kTop + row * (kTileHeight + kGap) + kTileHeight / 2});
  }
  // Rounds up: 8 tiles take 1 row, 9 take 2, none take 0.
  return (static_cast<int>(FTiles.size()) + kColumns - 1) / kColumns;
}

void TLevelSelect::Show(const std::vector<TLevelTile>& Tiles) {
  Hide();
  AddMaterials();
  FdcLevels = AddOverlayGroup(*FScene, "dcLevelSelect");
  if (Tiles.size() > MaxTiles)
    WarningLog::Warn("levels", Format("levels past %d are left off the level select", MaxTiles));
  // Must come before PlaceTiles and ChapterTileHeight, which both read FTiles.
  FTiles.assign(Tiles.begin(), Tiles.begin() + std::min<size_t>(Tiles.size(), MaxTiles));
  FTileSprites.clear();
  std::vector<glm::vec2> centres;
  std::vector<std::pair<int, float>> headers;
  PlaceTiles(centres, headers);
  const bool chapters = !headers.empty();
  // The height has to be the one PlaceTiles used for its centres, or the sprites would overlap or
  // leave wider gaps.
  const float tileHeight = chapters ? ChapterTileHeight() : kTileHeight;
  const float top = chapters ? kChapterTop : kTop;
  // The first tile stands in column 0 in both layouts, so its left edge is that of the tile block.
  const float left = centres.empty() ? 0.0f : centres.front().x - kTileWidth / 2;
  AddText(FdcLevels, kTitle, chapters ? left - kHeaderWidth - kChapterGap : left, top - 24);
  for (const auto& [chapter, y] : headers) {
    const float x = left - kChapterGap - kHeaderWidth / 2;
    TGLHUDSprite* header = AddSprite(x, y, kHeaderWidth, tileHeight);
    header->MaterialName = kHeader.Name;
    // The text is a child of its header but is placed in the same view coordinates as the title,
    // which hangs in the group; the tile texts are too.
    AddText(header, ChapterText(chapter), x - kHeaderWidth / 2 + 2 * kTextMargin, y - 7);
  }
  float bottom = top;
  for (size_t i = 0; i < FTiles.size(); ++i) {
    const glm::vec2 c = centres[i];
    TGLHUDSprite* tile = AddSprite(c.x, c.y, kTileWidth, tileHeight);
    TGLHUDText* text = AddText(tile, TileText(FTiles[i]), c.x - kTileWidth / 2 + kTextMargin,
                               c.y - tileHeight / 2 + kTextMargin);
    if (FTiles[i].Locked) text->ModulateColor = kLockedTextColor;
    FTileSprites.push_back(tile);
    bottom = std::max(bottom, c.y + tileHeight / 2);
  }
  FDetail = AddText(FdcLevels, "", left, bottom + kTextMargin);
  FDetail->OutlineColor = kTextOutline;
  // The detail's strip lies between the lowest tile and the button. Without tiles bottom is still
  // top, so the back button is shown all the same.
  const float backY = bottom + kDetailHeight + kBackHeight / 2;
  FBack = AddSprite(kViewWidth / 2.0f, backY, kBackWidth, kBackHeight);
  AddText(FBack, kBackText, kViewWidth / 2.0f - kBackWidth / 2 + 3 * kTextMargin,
          backY - kBackHeight / 2 + 3 * kTextMargin);
  ShowRestLooks();
}

// The sprites and texts are freed with the group, so the pointers to them are dropped here too.
// Calling it while hidden is harmless, as Show and the destructor do.
void TLevelSelect::Hide() {
  if (FdcLevels) FdcLevels->Parent()->FreeChild(FdcLevels);
  FdcLevels = nullptr;
  FTiles.clear();
  FTileSprites.clear();
  FBack = nullptr;
  FDetail = nullptr;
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

// Undoes any hover: MouseMove calls it first, so the tile the pointer has left gets its face back
// and the detail goes blank.
void TLevelSelect::ShowRestLooks() {
  for (size_t i = 0; i < FTileSprites.size(); ++i)
    FTileSprites[i]->MaterialName = FTiles[i].Locked ? kLocked.Name : kReached.Name;
  if (FBack) FBack->MaterialName = kReached.Name;
  if (FDetail) FDetail->Text.clear();
}

void TLevelSelect::MouseMove(int X, int Y) {
  ShowRestLooks();
  for (size_t i = 0; i < FTileSprites.size(); ++i) {
    if (!Hits(*FTileSprites[i], X, Y)) continue;
    // A locked tile keeps its face under the mouse, but its detail is still shown.
    if (!FTiles[i].Locked) FTileSprites[i]->MaterialName = kHover.Name;
    FDetail->Text = DetailOf(FTiles[i]);
  }
  if (FBack && Hits(*FBack, X, Y)) FBack->MaterialName = kHover.Name;
}

// The first tile hit decides, and a locked one gives 0 at once, the same as a gap.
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
