#include "MenuArt.h"

#include "ArtFiles.h"
#include "ArtStyle.h"
#include "ArtText.h"
#include "Glyphs.h"

#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

// Seven items fit above the view's bottom edge from the column's top at 196.
constexpr int ItemWidth = 300, ItemHeight = 52, Interval = 6;
constexpr int ViewWidth = 916, ViewHeight = 625;
constexpr int PosX = (ViewWidth - ItemWidth) / 2, PosY = 196;

struct TMenuItem {
  int Action;  // the number the controller acts on (1 continue ... 5 levels, 6 help, 7 editor)
  const char* Stem;
  const char* Caption;
  TColor Colour;
  std::function<TSdf()> Glyph;
};

// Top to bottom; the exit comes last.
const TMenuItem Items[] = {
    {1, "continue", "Продолжить", Palette::Green, PlayGlyph},
    {2, "newgame", "Новая игра", Palette::Blue, StarGlyph},
    {5, "levels", "Уровни", Palette::Teal, TilesGlyph},
    {7, "editor", "Редактор", Palette::Orange, HouseGlyph},
    {6, "help", "Справка", Palette::Gold, QuestionGlyph},
    {3, "about", "Об игре", Palette::Violet, InfoGlyph},
    {4, "exit", "Выход", Palette::Rose, DoorGlyph},
};

struct TItemLook {
  const char* Suffix;
  const char* Key;
  TButtonLook Look;
};

const TItemLook Looks[] = {
    {"off", "Off", TButtonLook::Rest}, {"select", "Select", TButtonLook::Hover}, {"click", "Click", TButtonLook::Pressed}};

TCanvas DrawItem(const TMenuItem& item, TButtonLook look, const TFontFace& font) {
  // Transparent around the rounded body: the menu blends its pictures by their alpha.
  TCanvas c(ItemWidth, ItemHeight);
  const float left = 4, top = 2, right = ItemWidth - 4, bottom = ItemHeight - 5;
  c.Shadow(RoundBox(left + 1, top + 4, right - 1, bottom + 2, 20), {0.04f, 0.06f, 0.1f, 0.45f}, 2.5f);
  float dy = DrawButtonBody(c, left, top, right, bottom, 20, item.Colour, look);
  float mid = (top + bottom - 3) / 2 + dy;
  // The glyph sits in a round badge on the left; the caption is centred on the rest.
  float badgeX = left + 29;
  c.Fill(Circle(badgeX, mid, 19), {1, 1, 1, 0.2f});
  DrawGlyph(c, Place(item.Glyph(), badgeX, mid, 34));
  // A dark halo round the white letters keeps them readable on the lighter colours.
  DrawCentredText(c, font, item.Caption, (badgeX + 22 + right) / 2, mid, Palette::White,
                  {0.04f, 0.06f, 0.1f, 1.0f}, 1, 2);
  return c;
}

std::string MenuText() {
  std::string s = "; Made by tools/gen-art: edit the generator, not this file.\n";
  char line[256];
  std::snprintf(line, sizeof line, "[MENU]\nCount=%d\nPosX=%d\nPosY=%d\nWidth=%d\nHeight=%d\nInterval=%d\n",
                int(std::size(Items)), PosX, PosY, ItemWidth, ItemHeight, Interval);
  s += line;
  int n = 0;
  for (const TMenuItem& item : Items) {
    std::snprintf(line, sizeof line, "\n[ITEM%d]\nAction=%d\n", ++n, item.Action);
    s += line;
    for (const TItemLook& look : Looks) s += std::string(look.Key) + "=menu\\" + item.Stem + "_" + look.Suffix + ".png\n";
  }
  return s;
}

void WriteMockUp(const TFontFace& font, const std::string& path) {
  TCanvas c(ViewWidth, ViewHeight);
  c.Fill(RoundBox(-10, -10, ViewWidth + 10, 330, 0), VerticalGradient(0, 330, Rgb(0x4F97DD), Rgb(0xD8ECF6)));
  c.Fill(RoundBox(-10, 300, ViewWidth + 10, ViewHeight + 10, 0), VerticalGradient(300, 625, Rgb(0x7BB54F), Rgb(0x4E8F33)));
  c.Fill(Polygon({250, 330, 700, 320, 860, 470, 120, 490}), Rgb(0xA6A6A0));
  int n = 0;
  for (const TMenuItem& item : Items) {
    TButtonLook look = n == 1 ? TButtonLook::Hover : TButtonLook::Rest;
    c.Draw(DrawItem(item, look, font), PosX, PosY + (ItemHeight + Interval) * n++);
  }
  WritePng(c, path);
}

}  // namespace

void MakeMenuArt(const std::string& dataFolder, const std::string& previewFolder) {
  const std::string folder = dataFolder + "/gui/menu";
  std::filesystem::create_directories(folder);
  TFontFace font("DejaVu Sans:bold", 23);
  for (const TMenuItem& item : Items)
    for (const TItemLook& look : Looks)
      WritePng(DrawItem(item, look.Look, font), folder + "/" + item.Stem + "_" + look.Suffix + ".png");
  WriteText(MenuText(), dataFolder + "/gui/menu.ini");
  if (!previewFolder.empty()) WriteMockUp(font, previewFolder + "/menu_mockup.png");
}
