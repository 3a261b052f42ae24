// The help page alone: an opaque page over the whole view, its sections in two columns
// with nothing overlapping and nothing outside the view, icons before their lines, and
// its objects only while it is shown.
#include "menu/HelpScreen.h"

#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLSceneViewer.h"
#include "interface/HudLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

THudBox BoxOf(const TGLHUDSprite& s) {
  return {s.Position.x - s.Width / 2, s.Position.y - s.Height / 2, s.Position.x + s.Width / 2,
          s.Position.y + s.Height / 2};
}

// Every text and icon on the page, by what it shows.
std::vector<std::pair<std::string, THudBox>> Parts(const TGLHUDSprite& page) {
  std::vector<std::pair<std::string, THudBox>> parts;
  for (int i = 0; i < page.Count(); ++i) {
    const TGLBaseSceneObject* child = page.Children(i);
    if (const auto* text = dynamic_cast<const TGLHUDText*>(child))
      parts.push_back({text->Text, THudLines::TextBox(*text)});
    else if (const auto* icon = dynamic_cast<const TGLHUDSprite*>(child))
      parts.push_back({"icon " + icon->MaterialName, BoxOf(*icon)});
  }
  return parts;
}

class HelpScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { FOverlay = FScene.Objects().AddNewChild<TGLDummyCube>(); FOverlay->Name = "dcInterface"; }
  TGLScene FScene;
  TGLMaterialLibrary FLibrary;
  TGLDummyCube* FOverlay = nullptr;
};

// Both columns as full as the game's page, with long lines.
THelpContent FullPage() {
  THelpContent content{"Справка", {}, "Щелчок, Esc или «Справка» — закрыть"};
  THelpSection commands{"Команды", {{"", "Перетащи их в Главную и нажми Пуск."}}, 0};
  for (int i = 0; i < 7; ++i) commands.Rows.push_back({"icon" + std::to_string(i), "Функция 1 — выполнить её команды"});
  content.Sections.push_back(commands);
  content.Sections.push_back({"Поле", {{"", "Шаг — только на клетку той же высоты."}, {"", "Две"}}, 0});
  content.Sections.push_back({"Клавиши", std::vector<THelpRow>(7, {"", "Ctrl+Z и Ctrl+Y — отменить и вернуть"}), 1});
  content.Sections.push_back({"Звёзды", std::vector<THelpRow>(4, {"", "на четверть больше — две, иначе одна."}), 1});
  return content;
}

TEST_F(HelpScreenTest, AnOpaquePageWithEverythingApartAndInsideTheView) {
  THelpScreen help(&FScene, &FLibrary);
  help.Show(FullPage());
  ASSERT_TRUE(help.Visible());
  const TGLHUDSprite& page = *help.Page();
  const THudBox pageBox = BoxOf(page);
  EXPECT_EQ(pageBox.Left, 0.0f);
  EXPECT_EQ(pageBox.Top, 0.0f);
  EXPECT_EQ(pageBox.Right, float{kViewWidth});
  EXPECT_EQ(pageBox.Bottom, float{kViewHeight});
  EXPECT_EQ(page.ModulateColor.a, 1.0f);
  const TGLLibMaterial* material = FLibrary.Find(page.MaterialName);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->Blending, TBlendingMode::bmOpaque);

  const auto parts = Parts(page);
  EXPECT_EQ(parts.size(), 1u + 4u + 1u + 7u + 7u + 2u + 7u + 4u + 1u);  // title, headings, rows, footer
  for (size_t i = 0; i < parts.size(); ++i) {
    const THudBox& box = parts[i].second;
    EXPECT_GE(box.Left, 0.0f) << parts[i].first;
    EXPECT_GE(box.Top, 0.0f) << parts[i].first;
    EXPECT_LE(box.Right, float{kViewWidth}) << parts[i].first;
    EXPECT_LE(box.Bottom, float{kViewHeight}) << parts[i].first;
    for (size_t k = i + 1; k < parts.size(); ++k)
      EXPECT_FALSE(box.Overlaps(parts[k].second)) << parts[i].first << " / " << parts[k].first;
  }
}

TEST_F(HelpScreenTest, IconsStandBeforeTheirLines) {
  THelpScreen help(&FScene, &FLibrary);
  THelpContent content{"Справка", {{"Команды", {{"move_off.png", "Вперёд"}, {"", "Без картинки"}}, 0}}, ""};
  help.Show(content);
  const auto parts = Parts(*help.Page());
  // Title, heading, icon, its line, the line without one, the footer.
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_EQ(parts[2].first, "icon move_off.png");
  EXPECT_EQ(parts[3].first, "Вперёд");
  EXPECT_GT(parts[3].second.Left, parts[2].second.Right);
  EXPECT_GT(parts[3].second.Top, parts[2].second.Top);
  EXPECT_LT(parts[3].second.Bottom, parts[2].second.Bottom);
  EXPECT_EQ(parts[4].second.Left, parts[2].second.Left);
  EXPECT_GE(parts[4].second.Top, parts[2].second.Bottom);
}

TEST_F(HelpScreenTest, ExistsOnlyWhileShownAndOnceAtATime) {
  FOverlay->AddNewChild<TGLHUDSprite>()->Name = "Cursor";
  {
    THelpScreen help(&FScene, &FLibrary);
    EXPECT_EQ(FOverlay->Count(), 1);
    help.Show(FullPage());
    help.Show(FullPage());
    ASSERT_EQ(FOverlay->Count(), 2);
    // Under the pointer, which stays drawn over it.
    EXPECT_EQ(FOverlay->Children(0), help.Group());
    EXPECT_EQ(FOverlay->Children(1)->Name, "Cursor");
    help.Hide();
    EXPECT_FALSE(help.Visible());
    EXPECT_EQ(FOverlay->Count(), 1);
    help.Show(FullPage());
  }
  // The destructor takes a shown page away.
  EXPECT_EQ(FOverlay->Count(), 1);
}

}  // namespace
