// Sections: layout and its check, icons, interface buttons, layout file, previews.
#include "PanelArt.h"

#include "ArtFiles.h"
#include "ArtStyle.h"
#include "ArtText.h"
#include "Glyphs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// ---- layout ----

constexpr int ButtonSize = 38;
// Slots repeat every ButtonSize + ButtonSpace = 42 pixels in both directions.
constexpr int ButtonSpace = 4;
constexpr int ViewWidth = 916, ViewHeight = 625;
// The band is 180 rows high, 445 to 624. CheckLayout holds the areas and the first six interface
// buttons to it.
constexpr int BandTop = 445;  // the board's near edge ends above this row in the play view

// X + W and Y + H lie just outside the rectangle, so two rectangles that share an edge do not
// overlap, and one that touches its container's edge still counts as inside.
struct TRect {
  int X, Y, W, H;
  bool Overlaps(const TRect& o) const { return X < o.X + o.W && o.X < X + W && Y < o.Y + o.H && o.Y < Y + H; }
  bool Inside(const TRect& o) const { return X >= o.X && Y >= o.Y && X + W <= o.X + o.W && Y + H <= o.Y + o.H; }
};

struct TAreaSpec {
  const char* Section;
  TRect Rect;
  const char* Text;
  const char* Material;
  int Slots;
  int Columns;  // what the slot rule must give
};

// The palette needs exactly one slot per entry of CommandIcons, because the mock-up takes slot k's
// picture from entry k - 1. Widths follow the slot rule: n columns need 42 * n + 4 pixels, so 6
// columns take 256.
const TAreaSpec Areas[] = {
    {"AREA_ICONS", {8, 449, 298, 62}, "Команды", "Area_black", 7, 7},
    {"AREA_MAIN_METHOD", {8, 517, 256, 104}, "Главная", "Area_blue", 12, 6},
    {"AREA_FUNCTION1", {272, 517, 172, 104}, "Функция 1", "Area_blue", 8, 4},
    {"AREA_FUNCTION2", {452, 517, 172, 104}, "Функция 2", "Area_blue", 8, 4},
};

// Image1 and Image2 go into the layout file as they are, so each must match a File in BigButtons
// or the named picture is never drawn.
struct TInterfaceButtonSpec {
  TRect Rect;
  const char* Image1;
  const char* Image2;
  int Action;
};

// The order matters three times: it numbers the INTERFACE_BUTTON sections from 1, BigButtons picks
// its rectangles by index, and FirstViewButton splits the band's buttons from those over the view.
const TInterfaceButtonSpec InterfaceButtons[] = {
    {{632, 449, 276, 62}, "run.png", "stop.png", 2},
    {{632, 517, 136, 104}, "reset_1.png", "reset_2.png", 4},
    {{772, 517, 136, 104}, "menu.png", "menu.png", 5},
    {{452, 449, 84, 62}, "pause.png", "resume.png", 6},
    {{540, 449, 84, 62}, "step.png", "step.png", 7},
    // Left of the pause and step buttons, in the gap beside the palette.
    {{318, 449, 122, 62}, "hint_1.png", "hint_2.png", 8},
    // The band is full: these two sit at the view's right edge below the target line,
    // where the level checker finds no lamp of the shipped levels in the play view.
    {{772, 120, 136, 70}, "restore_1.png", "restore_2.png", 9},
    {{772, 196, 136, 70}, "speed_1.png", "speed_1.png", 10},
    // One look: a press opens the help page, which a press anywhere closes.
    {{772, 272, 136, 70}, "help.png", "help.png", 11},
};
// The buttons drawn over the view rather than in the band, by their index above.
constexpr size_t FirstViewButton = 6;
// The target line, right-aligned at the top right (at most "Цель: 28 ячеек, 99 команд"):
// the view's buttons keep clear of it.
const TRect TargetLine{640, 6, 276, 32};

// The count text sits in the main area's caption row, right of its caption.
constexpr int CountTextX = 128, CountTextY = 517;

// Texts of the main window that the panel must leave uncovered.
const TRect KeepFree[] = {{10, 10, 190, 30}, {10, 100, 390, 30}};

// nearest() of the layout rule: halves go to the even neighbour.
int Nearest(double v) { return int(std::nearbyint(v)); }

// The subtraction takes off the space before the first slot; the integer division then drops a
// part column. Width 298 gives 294 / 42 = 7, width 172 gives 168 / 42 = 4.
int SlotColumns(const TRect& area) { return Nearest(area.W - ButtonSpace) / (ButtonSize + ButtonSpace); }

// Centre of slot k (1-based) by the game's slot rule.
void SlotCentre(const TRect& area, int k, int& x, int& y) {
  // The halves are integer divisions, while the lines below subtract W / 2.0. For an odd size the
  // difference leaves half a pixel, which Nearest settles; the even sizes in Areas cancel out to X
  // and Y exactly.
  double cx = area.X + area.W / 2, cy = area.Y + area.H / 2;
  // An area too narrow for one slot would give 0 columns and a division by zero in the next line.
  int columns = std::max(1, SlotColumns(area));
  // Slots fill row by row. Slot 8 of the main area, with 6 columns, gets row 7 / 6 = 1 and column
  // 7 - 6 = 1.
  int row = (k - 1) / columns, column = (k - 1) - row * columns;
  // The first centre is 23 pixels right of the area's edge. For slot 8 of the main area: 8 + 23 +
  // 42 = 73.
  x = Nearest(cx - area.W / 2.0 + ButtonSize / 2.0 + ButtonSpace) + column * (ButtonSize + ButtonSpace);
  // The 20 rows above the first slot row leave room for the caption. For slot 8 of the main area:
  // 517 + 19 + 20 + 42 = 598.
  y = Nearest(cy - area.H / 2.0 + ButtonSize / 2.0 + 20) + row * (ButtonSize + ButtonSpace);
}

// ButtonSize is even, so the halves are exact. Slot 8 of the main area becomes {54, 579, 38, 38},
// which ends at row 617, inside the area's end at 621.
TRect SlotRect(const TRect& area, int k) {
  int x, y;
  SlotCentre(area, k, x, y);
  return {x - ButtonSize / 2, y - ButtonSize / 2, ButtonSize, ButtonSize};
}

// Ends the whole program with status 1, so callers need no error path. CheckLayout runs before
// MakePanelArt writes its first file, so a rejected layout leaves the panel's old files untouched.
[[noreturn]] void RejectLayout(const char* what, const char* name) {
  std::fprintf(stderr, "gen-art: panel layout: %s (%s)\n", what, name);
  std::exit(1);
}

// The generator refuses a layout whose slots the game would place differently from the plan.
void CheckLayout() {
  const TRect view{0, 0, ViewWidth, ViewHeight}, band{0, BandTop, ViewWidth, ViewHeight - BandTop};
  std::vector<TRect> placed;
  for (const TAreaSpec& a : Areas) {
    // This comes before the slot test because the column count decides where each slot falls; a
    // width changed by a few pixels can silently move a slot to the next row.
    if (SlotColumns(a.Rect) != a.Columns) RejectLayout("column count differs from the plan", a.Section);
    for (int k = 1; k <= a.Slots; ++k)
      if (!SlotRect(a.Rect, k).Inside(a.Rect)) RejectLayout("a slot leaves its area", a.Section);
    placed.push_back(a.Rect);
  }
  // Must be taken before the buttons are appended. With 4 areas it is 4 + 6 = 10: indexes 0 to 9
  // belong to the band, 10 and up are the buttons over the view.
  const size_t inBand = placed.size() + FirstViewButton;
  for (const TInterfaceButtonSpec& b : InterfaceButtons) placed.push_back(b.Rect);
  for (size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i].Inside(view)) RejectLayout("outside the view", "rect");
    // The buttons over the view are exempt from the band but must leave the target line free
    // instead; the window's own texts are protected from both groups.
    if (i < inBand && !placed[i].Inside(band)) RejectLayout("outside the free band", "rect");
    if (i >= inBand && placed[i].Overlaps(TargetLine)) RejectLayout("covers the target line", "rect");
    for (const TRect& f : KeepFree)
      if (placed[i].Overlaps(f)) RejectLayout("covers a window text", "rect");
    // Starting at i + 1 tests each pair once and never a rectangle against itself.
    for (size_t j = i + 1; j < placed.size(); ++j)
      if (placed[i].Overlaps(placed[j])) RejectLayout("overlapping rectangles", "rect");
  }
}

// ---- icons ----

struct TCommandIcon {
  const char* Stem;  // file names: <stem>_off.png, <stem>_drag.png, <stem>_select.png
  int Action;
  TColor Colour;
  std::function<TSdf()> Glyph;  // empty for the text icons
  // Read only when Glyph is empty, so the icons with a glyph may leave it null.
  const char* Text;
};

// Built on the first call and shared afterwards. The position in the list is what the mock-up's
// samples refer to and what numbers the AREA_BUTTON sections; here Action happens to be the
// position plus one.
const std::vector<TCommandIcon>& CommandIcons() {
  static const std::vector<TCommandIcon> icons = {
      {"move", 1, Palette::Blue, ArrowUpGlyph, nullptr},
      {"left", 2, Palette::Violet, TurnLeftGlyph, nullptr},
      {"right", 3, Palette::Violet, TurnRightGlyph, nullptr},
      {"jump", 4, Palette::Orange, JumpGlyph, nullptr},
      {"light", 5, Palette::Gold, BulbGlyph, nullptr},
      {"f1", 6, Palette::Green, nullptr, "F1"},
      {"f2", 7, Palette::Rose, nullptr, "F2"},
  };
  return icons;
}

struct TIconLook {
  const char* Suffix;
  TButtonLook Look;
};

// The suffixes must stay in step with the _off, _drag and _select names that LayoutText spells out
// in its format string.
const TIconLook IconLooks[] = {
    {"off", TButtonLook::Rest}, {"drag", TButtonLook::Lifted}, {"select", TButtonLook::Hover}};

TCanvas DrawIcon(const TCommandIcon& icon, TButtonLook look, const TFontFace& font) {
  // Opaque: the panel shows its pictures in replace mode, so the corners carry the frame colour.
  TCanvas c(ButtonSize, ButtonSize, Palette::Ink);
  // The body starts one pixel in, so a one-pixel frame of the ground colour remains. The returned
  // dy is added to the centre below so that the glyph or text moves together with the button's
  // face.
  float dy = DrawButtonBody(c, 1, 1, ButtonSize - 1, ButtonSize - 1, 7, icon.Colour, look);
  // A lifted icon gets a slightly larger glyph, 38 * 1.06 = 40.28, set half a pixel higher.
  float scale = look == TButtonLook::Lifted ? 1.06f : 1.0f;
  float cy = 18 + dy - (look == TButtonLook::Lifted ? 0.5f : 0.0f);
  // The F1 and F2 entries hold an empty function; calling it would throw, so the test decides
  // between glyph and text.
  if (icon.Glyph)
    DrawGlyph(c, Place(icon.Glyph(), 19, cy, ButtonSize * scale));
  else
    DrawCentredText(c, font, icon.Text, 19.5f, cy, Palette::White, {0.05f, 0.07f, 0.12f, 0.5f}, 1, 0);
  return c;
}

// A slot the level keeps closed: darker than the panel's translucent empty slots, hatched,
// with a padlock, so that it reads as shut at a glance.
constexpr const char* LockedSlotFile = "slot_locked.png";

TCanvas DrawLockedSlot() {
  TCanvas c(ButtonSize, ButtonSize, Palette::Ink);
  // The tile stops two pixels short of the picture's edge, leaving a rim of the ground colour.
  const TSdf tile = RoundBox(2, 2, ButtonSize - 2, ButtonSize - 2, 6);
  c.Fill(tile, Rgb(0x283041));
  // Each line climbs from the bottom edge to the top, 38 pixels to the right. Starting at -38 is
  // needed to hatch the upper left half too, and the intersection keeps the lines off the rim.
  for (int x = -ButtonSize; x < ButtonSize; x += 7)
    c.Fill(Intersect(Capsule(float(x), ButtonSize, float(x + ButtonSize), 0, 1.2f), tile), Rgb(0x323B50));
  const float pi = 3.14159265f;
  // The half ring's ends at x = 19 - 6 and 19 + 6 run on into two legs down to y = 19, one pixel
  // below the top of the lock's body, so no gap opens between them.
  const TSdf shackle = Union(Arc(19, 16, 6, pi, 2 * pi, 1.7f),
                             Union(Capsule(13, 16, 13, 19, 1.7f), Capsule(25, 16, 25, 19, 1.7f)));
  // The keyhole is cut out rather than painted, so the hatched tile shows through it.
  const TSdf body = Subtract(RoundBox(10.5f, 18, 27.5f, 31, 2.5f),
                             Union(Circle(19, 23, 2.2f), Capsule(19, 23, 19, 27.5f, 1.0f)));
  DrawGlyph(c, Union(shackle, body), Rgb(0xA9B3C6));
  return c;
}

// The stars of the completion banner, 40 pixels on a transparent ground: a filled gold
// star for each one earned, an outlined grey one for each missed, both with a dark rim
// that keeps them apart from the banner's plate.
constexpr int StarSize = 40;
// The layout file does not mention the star files, unlike the locked slot's, so a rename here
// shows up nowhere in interface.ini.
constexpr const char* FullStarFile = "star_full.png";
constexpr const char* EmptyStarFile = "star_empty.png";

TCanvas DrawStar(bool full) {
  TCanvas c(StarSize, StarSize);
  const TSdf star = Place(StarGlyph(), StarSize / 2.0f, StarSize / 2.0f + 0.5f, StarSize * 0.98f);
  // The grown star goes first and also fills the inside. A missed star is therefore dark within
  // its grey outline, not see-through.
  c.Fill(Grow(star, 1.5f), Palette::Ink);
  if (full)
    c.Fill(star, VerticalGradient(4, 36, Lighten(Palette::Gold, 0.35f), Palette::Gold));
  else
    c.Fill(Outline(star, 1.3f), Rgb(0x8C96AA));
  return c;
}

// ---- interface buttons ----

struct TBigButton {
  const char* File;
  TColor Colour;
  std::function<TSdf()> Glyph;
  const char* Label;
  TButtonLook Look;
};

// Only the rectangle's size matters here; placing the picture is left to the caller.
TCanvas DrawBigButton(const TRect& r, const TBigButton& b, const TFontFace& font) {
  TCanvas c(r.W, r.H, Palette::Ink);
  float dy = DrawButtonBody(c, 1, 1, float(r.W - 1), float(r.H - 1), 12, b.Colour, b.Look);
  // Leaves the lowest 3 rows out of the centring, so glyph and label sit a little above the
  // picture's middle, and follows the body's shift.
  float faceMid = (r.H - 3) / 2.0f + dy;
  // Run at 276 x 62 is wide, since 276 > 124. The hint at 122 x 62 just misses it (122 < 124) and
  // is low, as are the 136 x 70 buttons; reset at 136 x 104 is neither.
  bool wide = r.W > 2 * r.H;  // glyph beside the label, else glyph above the label
  bool low = !wide && r.H < 80;  // glyph above the label, both drawn smaller and closer
  float glyphSize = wide ? r.H * 0.95f : low ? r.H * 0.55f : r.H * 0.62f;
  if (low) {
    DrawGlyph(c, Place(b.Glyph(), r.W / 2.0f, faceMid - 8, glyphSize));
    DrawCentredText(c, font, b.Label, r.W / 2.0f, faceMid + 17, Palette::White, {0.05f, 0.07f, 0.12f, 0.5f},
                    1, 1);
  } else if (wide) {
    // Glyph, gap and label are centred as one group, counting the glyph as three quarters of its
    // nominal size. For Run the glyph is 58.9 and counts 44.2; a label 50 wide makes the group
    // 100.2, so the glyph's centre lands at 110 and the label's at 163.
    float textW = float(font.TextWidth(b.Label)), gap = 6;
    float total = glyphSize * 0.75f + gap + textW;
    float gx = r.W / 2.0f - total / 2 + glyphSize * 0.375f;
    DrawGlyph(c, Place(b.Glyph(), gx, faceMid, glyphSize));
    DrawCentredText(c, font, b.Label, gx + glyphSize * 0.375f + gap + textW / 2, faceMid, Palette::White,
                    {0.05f, 0.07f, 0.12f, 0.5f}, 1, 1);
  } else {
    DrawGlyph(c, Place(b.Glyph(), r.W / 2.0f, faceMid - 12, glyphSize));
    DrawCentredText(c, font, b.Label, r.W / 2.0f, faceMid + 27, Palette::White, {0.05f, 0.07f, 0.12f, 0.5f},
                    1, 1);
  }
  return c;
}

// Pictures for different states of one button share its rectangle, so they have equal size and can
// replace each other. The position in the pair is used only by the mock-up.
std::vector<std::pair<TRect, TBigButton>> BigButtons() {
  // These indexes must follow the order of InterfaceButtons. Inserting a button there without
  // changing them draws the later pictures at another button's size.
  const TRect run = InterfaceButtons[0].Rect, reset = InterfaceButtons[1].Rect, menu = InterfaceButtons[2].Rect;
  const TRect pause = InterfaceButtons[3].Rect, step = InterfaceButtons[4].Rect;
  const TRect hint = InterfaceButtons[5].Rect;
  const TRect restore = InterfaceButtons[6].Rect, speed = InterfaceButtons[7].Rect;
  const TRect help = InterfaceButtons[8].Rect;
  // This list decides which files exist, the layout file which are named: speed_2.png and
  // speed_4.png are drawn although the layout names only speed_1.png.
  return {
      {run, {"run.png", Palette::Green, PlayGlyph, "Пуск", TButtonLook::Rest}},
      {run, {"stop.png", Palette::Rose, StopGlyph, "Стоп", TButtonLook::Pressed}},
      {reset, {"reset_1.png", Palette::Teal, [] { return CircularArrowsGlyph(0); }, "Сброс", TButtonLook::Rest}},
      {reset, {"reset_2.png", Palette::Teal, [] { return CircularArrowsGlyph(1.2f); }, "Сброс", TButtonLook::Rest}},
      {menu, {"menu.png", Palette::Slate, HouseGlyph, "Меню", TButtonLook::Rest}},
      {pause, {"pause.png", Palette::Slate, PauseGlyph, "Пауза", TButtonLook::Rest}},
      {pause, {"resume.png", Palette::Green, PlayGlyph, "Далее", TButtonLook::Pressed}},
      {step, {"step.png", Palette::Slate, StepGlyph, "Шаг", TButtonLook::Rest}},
      {hint, {"hint_1.png", Palette::Gold, PathGlyph, "Подсказка", TButtonLook::Rest}},
      {hint, {"hint_2.png", Palette::Gold, PathGlyph, "Подсказка", TButtonLook::Pressed}},
      {restore, {"restore_1.png", Palette::Teal, [] { return CircularArrowsGlyph(0); }, "Прошлая", TButtonLook::Rest}},
      {restore, {"restore_2.png", Palette::Teal, [] { return CircularArrowsGlyph(1.2f); }, "Прошлая", TButtonLook::Pressed}},
      {speed, {"speed_1.png", Palette::Slate, PlayGlyph, "Скорость ×1", TButtonLook::Rest}},
      {speed, {"speed_2.png", Palette::Slate, StepGlyph, "Скорость ×2", TButtonLook::Rest}},
      {speed, {"speed_4.png", Palette::Gold, StepGlyph, "Скорость ×4", TButtonLook::Rest}},
      {help, {"help.png", Palette::Violet, QuestionGlyph, "Справка", TButtonLook::Rest}},
  };
}

// ---- layout file ----

std::string LayoutText() {
  std::string s;
  // One buffer serves each add call. snprintf cuts longer text off without an error, so a single
  // call must stay within 255 bytes, and Cyrillic letters take two bytes each in UTF-8.
  char line[256];
  auto add = [&](const char* fmt, auto... args) {
    std::snprintf(line, sizeof line, fmt, args...);
    s += line;
  };
  s += "; Made by tools/gen-art: edit the generator, not this file.\n";
  add("[GENERAL]\nAreaButtonWidth=%d\nAreaButtonHeight=%d\nAreaButtonSpace=%d\n", ButtonSize, ButtonSize, ButtonSpace);
  add("CountInterfaceButtons=%d\nCountCommandsTextPosX=%d\nCountCommandsTextPosY=%d\n",
      int(std::size(InterfaceButtons)), CountTextX, CountTextY);
  add("LockedSlotImage=%s\n", LockedSlotFile);
  for (const TAreaSpec& a : Areas)
    add("\n[%s]\nPosX=%d\nPosY=%d\nWidth=%d\nHeight=%d\nText=%s\nMaterial=%s\nCountAreaButtons=%d\n", a.Section,
        a.Rect.X, a.Rect.Y, a.Rect.W, a.Rect.H, a.Text, a.Material, a.Slots);
  // ++n numbers the sections from 1; the counter starts again for the interface buttons.
  int n = 0;
  for (const TCommandIcon& icon : CommandIcons())
    add("\n[AREA_BUTTON%d]\nImageOff=%s_off.png\nImageDrag=%s_drag.png\nImageSelect=%s_select.png\nAction=%d\n", ++n,
        icon.Stem, icon.Stem, icon.Stem, icon.Action);
  n = 0;
  for (const TInterfaceButtonSpec& b : InterfaceButtons)
    add("\n[INTERFACE_BUTTON%d]\nPosX=%d\nPosY=%d\nWidth=%d\nHeight=%d\nImageState1=%s\nImageState2=%s\nAction=%d\n",
        ++n, b.Rect.X, b.Rect.Y, b.Rect.W, b.Rect.H, b.Image1, b.Image2, b.Action);
  return s;
}

// ---- previews ----

// A stand-in for the play view: sky, grass and the board seen from the play camera.
TCanvas StandInScene() {
  TCanvas c(ViewWidth, ViewHeight);
  c.Fill(RoundBox(-10, -10, ViewWidth + 10, 200, 0), VerticalGradient(0, 200, Rgb(0x5DA9E9), Rgb(0xCFE8F7)));
  // Painted over the sky from row 60 down, so the sky's lower part is hidden. Both boxes reach
  // past the canvas to keep their edges out of the picture.
  c.Fill(RoundBox(-10, 60, ViewWidth + 10, ViewHeight + 10, 0), VerticalGradient(60, 625, Rgb(0x6FAE4A), Rgb(0x4E8F33)));
  // The near edge lies at row 438, above BandTop, and runs past both sides of the view.
  c.Fill(Polygon({290, 116, 626, 116, 1100, 438, -184, 438}), VerticalGradient(116, 438, Rgb(0x9A9A96), Rgb(0xB8B8B2)));
  // Nine lines each way bound eight by eight cells.
  for (int i = 0; i <= 8; ++i) {
    float t = i / 8.0f;
    c.Fill(Capsule(290 + 336 * t, 116, -184 + 1284 * t, 438, 0.7f), Rgb(0xFFFFFF, 0.8f));
    float depth = 1 - (1 - t) * (1 - t) * 0.3f - 0.7f * (1 - t);
    // The half width grows in step with y, from 168 at the far edge to 642 at the near one, so the
    // cross lines end on the board's slanted sides.
    float y = 116 + 322 * depth, half = 168 + 474 * depth;
    c.Fill(Capsule(458 - half, y, 458 + half, y, 0.7f), Rgb(0xFFFFFF, 0.8f));
  }
  return c;
}

// Area_black has no case of its own: it takes the last return, as does an unknown name.
TColor AreaColour(const char* material) {
  std::string m = material;
  if (m == "Area_red") return {1, 0, 0, 0.4f};
  if (m == "Area_green") return {0, 1, 0, 0.4f};
  if (m == "Area_blue") return {0, 0, 1, 0.4f};
  if (m == "Area_yellow") return {1, 1, 0, 0.4f};
  return {0, 0, 0, 0.4f};
}

void FillRect(TCanvas& c, const TRect& r, TColor colour) {
  for (int y = r.Y; y < r.Y + r.H; ++y)
    for (int x = r.X; x < r.X + r.W; ++x) c.Blend(x, y, colour, 1);
}

void DrawText(TCanvas& c, const TFontFace& font, const std::string& text, int x, int y) {
  c.Stamp(font.Render(text), x, y, Solid(Palette::White));
}

// Draws back to front: scene, window texts, areas with their slots, buttons, and last the count
// text, which lies on the main area.
void WriteMockUp(const std::string& path) {
  TCanvas c = StandInScene();
  TFontFace caption("Liberation Serif:bold", 11), hud("DejaVu Sans", 11), iconFont("DejaVu Sans:bold", 16);
  DrawText(c, hud, "FPS: 48", 10, 10);
  DrawText(c, hud, "Уровень: 3", 10, 100);
  DrawText(c, hud, "Команды: вперёд, вперёд, налево", 10, 114);
  const auto& icons = CommandIcons();
  // Positions in CommandIcons, with -1 for a slot left empty. Slots past the end of a sample are
  // empty as well.
  const std::vector<int> sampleMain = {0, 0, 1, 5, -1, 4, 0, 2, 6};
  const std::vector<int> sampleF1 = {0, 3, 4};
  for (const TAreaSpec& a : Areas) {
    FillRect(c, a.Rect, AreaColour(a.Material));
    DrawText(c, caption, a.Text, a.Rect.X + 2, a.Rect.Y);
    bool palette = std::string(a.Section) == "AREA_ICONS";
    const std::vector<int>* sample = std::string(a.Section) == "AREA_MAIN_METHOD" ? &sampleMain
                                     : std::string(a.Section) == "AREA_FUNCTION1" ? &sampleF1 : nullptr;
    for (int k = 1; k <= a.Slots; ++k) {
      TRect s = SlotRect(a.Rect, k);
      // Palette slot k shows command k - 1. In the main area slot 5 reads -1 and slot 10 lies past
      // the nine samples, so both are drawn empty; the second function has no sample at all.
      int command = palette ? k - 1 : sample && k <= int(sample->size()) ? (*sample)[k - 1] : -1;
      if (command < 0) {
        FillRect(c, s, {0, 0, 0, 0.4f});
        continue;
      }
      c.Draw(DrawIcon(icons[command], palette && k == 3 ? TButtonLook::Hover : TButtonLook::Rest, iconFont), s.X, s.Y);
    }
  }
  TFontFace label("DejaVu Sans:bold", 18);
  // A second-state picture would cover the first, since they share a rectangle. The rfind test
  // matches names that begin with speed_, so that button is left out of the mock-up.
  for (const auto& [rect, button] : BigButtons())
    if (std::string(button.File) != "stop.png" && std::string(button.File) != "reset_2.png" &&
        std::string(button.File) != "hint_2.png" && std::string(button.File) != "resume.png" &&
        std::string(button.File) != "restore_2.png" && std::string(button.File).rfind("speed_", 0) != 0)
      c.Draw(DrawBigButton(rect, button, label), rect.X, rect.Y);
  DrawText(c, caption, "Всего команд: 27", CountTextX, CountTextY);
  WritePng(c, path);
}

TCanvas IconSheet(const TFontFace& iconFont, const TFontFace& label) {
  // An icon enlarged four times is 152 pixels, plus a gap of 8. The 7 columns and 3 rows below
  // match the numbers of commands and looks and must change with them.
  const int cell = ButtonSize * 4 + 8;
  TCanvas sheet(cell * 7 + 8, cell * 3 + 8 + 660, Rgb(0x3A4450));
  int column = 0;
  for (const TCommandIcon& icon : CommandIcons()) {
    int row = 0;
    for (const TIconLook& look : IconLooks)
      sheet.Draw(DrawIcon(icon, look.Look, iconFont).Enlarged(4), 8 + column * cell, 8 + row++ * cell);
    ++column;
  }
  int x = 8, y = cell * 3 + 8;
  for (const auto& [rect, button] : BigButtons()) {
    TCanvas big = DrawBigButton(rect, button, label).Enlarged(2);
    // Starts a new row when the next picture would pass the sheet's right edge. Run and stop end
    // at 1120 of 1128, so the first reset picture wraps. The tallest buttons are 208 high when
    // doubled, within the step of 220.
    if (x + big.Width() > sheet.Width()) x = 8, y += 220;
    sheet.Draw(big, x, y);
    x += big.Width() + 8;
  }
  return sheet;
}

}  // namespace

void MakePanelArt(const std::string& dataFolder, const std::string& previewFolder) {
  // Must stay first, so that a bad layout stops the run before a picture or the layout file is
  // replaced.
  CheckLayout();
  const std::string folder = dataFolder + "/gui/interface";
  // Creates missing parents too, which also provides the gui folder that interface.ini goes into.
  std::filesystem::create_directories(folder);
  TFontFace iconFont("DejaVu Sans:bold", 16), label("DejaVu Sans:bold", 18);
  for (const TCommandIcon& icon : CommandIcons())
    for (const TIconLook& look : IconLooks)
      WritePng(DrawIcon(icon, look.Look, iconFont), folder + "/" + icon.Stem + "_" + look.Suffix + ".png");
  for (const auto& [rect, button] : BigButtons()) WritePng(DrawBigButton(rect, button, label), folder + "/" + button.File);
  WritePng(DrawLockedSlot(), folder + "/" + LockedSlotFile);
  WritePng(DrawStar(true), folder + "/" + FullStarFile);
  WritePng(DrawStar(false), folder + "/" + EmptyStarFile);
  WriteText(LayoutText(), dataFolder + "/gui/interface.ini");
  // An empty preview folder means no previews; the files for the game are complete by now.
  if (previewFolder.empty()) return;
  WriteMockUp(previewFolder + "/panel_mockup.png");
  WritePng(IconSheet(iconFont, label), previewFolder + "/panel_icons.png");
}
