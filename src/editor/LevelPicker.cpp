/*
 * Shows saved levels page by page on a plate and turns clicks into a pick, a page turn or a close.
 * Open stores the entries and chooses the page, then ShowPage rebuilds the plate and FButtons from
 * FPage. Click finds its meaning from a button's place in FButtons, so the order in which ShowPage
 * adds them must match Click's arithmetic.
 */
#include "editor/LevelPicker.h"

#include "engine/fonts/GLBitmapFont.h"
#include "engine/scene/GLSceneViewer.h"
#include "interface/HudLines.h"
#include "platform/Text.h"

#include <algorithm>

namespace {
constexpr const char* kMore = "Ещё";
constexpr const char* kCancel = "Отмена";
constexpr float kHeadingHeight = 26.0f;
}  // namespace

TLevelPicker::TLevelPicker(TGLBaseSceneObject& Parent, TGLMaterialLibrary& Library,
                           const THudLines& Lines, float Top)
    : FParent(Parent), FLibrary(Library), FLines(Lines), FTop(Top) {}

int TLevelPicker::Pages() const {
  // Rounds up: 17 levels give (17 + 7) / 8 = 3 pages. An empty list still counts as one page,
  // which keeps the modulo in Click valid.
  return std::max(1, static_cast<int>((FLevels.size() + PerPage - 1) / PerPage));
}

void TLevelPicker::Open(std::vector<TUserLevels::TLevelEntry> Levels, const std::string& Current) {
  FLevels = std::move(Levels);
  FCurrent = Current;
  const auto at = std::find_if(FLevels.begin(), FLevels.end(),
                               [&](const TUserLevels::TLevelEntry& l) { return l.Name == Current; });
  // Pages count from 0: the level at index 10 is on page 10 / 8 = 1, headed as page 2.
  FPage = at == FLevels.end() ? 0 : static_cast<int>(at - FLevels.begin()) / PerPage;
  ShowPage();
}

void TLevelPicker::Close() {
  // The buttons are children of the plate and go with it, so FButtons must be emptied too. A
  // second call finds no plate and is harmless.
  if (FPlate) FParent.FreeChild(FPlate);
  FPlate = nullptr;
  FButtons.clear();
}

std::string TLevelPicker::Heading() const {
  return Pages() == 1 ? "Открыть уровень"
                      : Format("Открыть уровень · страница %d из %d", FPage + 1, Pages());
}

// Title cut until the line font draws it within Room pixels.
std::string TLevelPicker::Fitted(const std::string& Title, float Room) const {
  std::string shown = Title;
  // Each round cuts the full title again, one character shorter, counting code points so that no
  // UTF-8 sequence is split. It stops at one character even if that is still too wide.
  for (size_t characters = Utf8ToCodePoints(Title).size();
       characters > 1 && static_cast<float>(FLines.LineFont()->TextWidth(shown)) > Room;)
    shown = Shortened(Title, --characters);
  return shown;
}

// The plate is built anew for each page: the heading, a button per title, one row under
// them with "Ещё" (when there are more pages) and "Отмена".
void TLevelPicker::ShowPage() {
  using namespace EditorPlates;
  Close();
  const float left = (kViewWidth - Width) / 2, inner = Width - 2 * Padding;
  const size_t first = static_cast<size_t>(FPage) * PerPage;
  const size_t count = std::min<size_t>(PerPage, FLevels.size() - first);
  // One row more than the titles, for the bottom buttons; the last row needs no Gap after it.
  const float height = Padding + kHeadingHeight + (count + 1) * RowPitch + Padding - Gap;
  FPlate = FParent.AddNewChild<TGLHUDSprite>();
  FPlate->MaterialLibrary = &FLibrary;
  FPlate->MaterialName = PlateMaterial;
  FPlate->Width = Width;
  FPlate->Height = height;
  FPlate->Position = {left + Width / 2, FTop + height / 2, 0.0f};
  TGLHUDText* heading = FPlate->AddNewChild<TGLHUDText>();
  FLines.StyleLine(*heading);
  heading->Text = Heading();
  heading->Position = {left + Padding, FTop + Padding, 0.0f};

  float top = FTop + Padding + kHeadingHeight;
  for (size_t i = first; i < first + count; ++i, top += RowPitch) {
    const TUserLevels::TLevelEntry& level = FLevels[i];
    TPlateButton b =
        AddPlateButton(*FPlate, FLibrary, FLines, level.Title, left + Padding, top, inner);
    // Replaces just the drawn text, so the cut title does not become the button's caption.
    b.Text->Text = Fitted(level.Title, inner - 2 * Padding);
    b.SetChosen(level.Name == FCurrent);
    FButtons.push_back(std::move(b));
  }
  // The bottom row is laid out from the right edge leftwards, and top already stands one row below
  // the last title.
  const float cancelLeft = left + Width - Padding - PlateButtonWidth(FLines, kCancel);
  if (Pages() > 1) {
    const float moreLeft = cancelLeft - Gap - PlateButtonWidth(FLines, kMore);
    FButtons.push_back(AddPlateButton(*FPlate, FLibrary, FLines, kMore, moreLeft, top));
  }
  FButtons.push_back(AddPlateButton(*FPlate, FLibrary, FLines, kCancel, cancelLeft, top));
}

bool TLevelPicker::Click(int X, int Y) {
  if (!FPlate) return false;
  const auto hit = std::find_if(FButtons.begin(), FButtons.end(),
                                [&](const TPlateButton& b) { return b.Contains(X, Y); });
  if (hit == FButtons.end()) return true;
  const std::string caption = hit->Caption;
  const size_t index = static_cast<size_t>(hit - FButtons.begin());
  // Told by position, not caption, so a level titled "Ещё" can still be picked. With 8 titles and
  // two bottom buttons, indexes 0 to 7 are levels.
  const bool level = hit < FButtons.end() - (Pages() > 1 ? 2 : 1);
  if (level) {
    // Index 2 on page 1 is entry 8 + 2 = 10. The name is copied and the list closed before OnPick,
    // so the handler may open the list again.
    const std::string name = FLevels[static_cast<size_t>(FPage) * PerPage + index].Name;
    Close();
    if (OnPick) OnPick(name);
  } else if (caption == kMore) {
    FPage = (FPage + 1) % Pages();
    ShowPage();
  } else {
    Close();
  }
  return true;
}

bool TLevelPicker::KeyDown(TKey Key) {
  if (!FPlate) return false;
  if (Key == TKey::Escape) Close();
  return true;
}

// Gives the first match when titles repeat; X and Y stay untouched when it returns false, as it
// does while the list is closed.
bool TLevelPicker::ButtonCentre(const std::string& Caption, int& X, int& Y) const {
  for (const TPlateButton& b : FButtons)
    if (b.Caption == Caption) {
      X = static_cast<int>((b.Left + b.Right) / 2);
      Y = static_cast<int>((b.Top + b.Bottom) / 2);
      return true;
    }
  return false;
}
