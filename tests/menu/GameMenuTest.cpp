#include "menu/uGameMenu.h"

#include "engine/materials/GLMaterial.h"
#include "interface/Tooltip.h"
#include "platform/Paths.h"
#include "platform/WarningLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A 1 x 1 24-bit BMP of one colour.
void WriteTinyBmp(const fs::path& file, uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t bytes[] = {
      'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
      b, g, r, 0};                                      // one pixel, row padded to 4
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class GameMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FFolder = fs::temp_directory_path() /
              ("menu-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FFolder);
    fs::create_directories(FFolder / "gui");
    SetProgramFolder(FFolder.string());
    FScene.Objects().AddNewChild<TGLDummyCube>()->Name = "dcInterface";
  }
  void TearDown() override { fs::remove_all(FFolder); }

  void WriteMenu(const std::string& text) {
    std::ofstream(FFolder / "gui" / "menu.ini") << text;
  }

  fs::path FFolder;
  TGLScene FScene;
  TGLMaterialLibrary FLibrary;
};

TEST_F(GameMenuTest, ItemsAreCentredInIntegersAndHangUnderTheOverlay) {
  WriteMenu("[MENU]\nCount=3\nWidth=101\nPosX=10\n");
  TGameMenu menu(&FScene, &FLibrary);
  const TGLBaseSceneObject* overlay = FScene.FindSceneObject("dcInterface");
  ASSERT_EQ(overlay->Count(), 1);
  EXPECT_EQ(overlay->Children(0)->Name, "FdcGameMenu");
  ASSERT_EQ(menu.Count(), 3);
  for (int n = 1; n <= 3; ++n) {
    const TGameMenuItem* item = menu.GetItem(n - 1);
    EXPECT_EQ(item->Tag, n);
    EXPECT_FLOAT_EQ(item->Position.x, 60.0f);  // 101 div 2 + 10
    EXPECT_FLOAT_EQ(item->Position.y, 10.0f + 25.0f * (n - 1));
  }
  EXPECT_FALSE(menu.Visible());
  EXPECT_EQ(menu.GetItem(3), nullptr);
}

// An item's "Action" key gives its action number in place of its place in the column; the
// items without one keep their place, and the hover test still goes by place.
TEST_F(GameMenuTest, ActionKeysReorderTheColumn) {
  WriteMenu("[MENU]\nCount=3\n[ITEM1]\nAction=4\n[ITEM3]\nAction=x\n");
  TGameMenu menu(&FScene, &FLibrary);
  ASSERT_EQ(menu.Count(), 3);
  EXPECT_EQ(menu.GetItem(0)->Tag, 4);
  EXPECT_EQ(menu.GetItem(1)->Tag, 2);
  EXPECT_EQ(menu.GetItem(2)->Tag, 3);  // a value that does not parse: the place
  menu.Show();
  menu.MouseMove(50, 10);
  ASSERT_NE(menu.SelectedItem(), nullptr);
  EXPECT_EQ(menu.SelectedItem()->Tag, 4);
}

TEST_F(GameMenuTest, HoverFindsItemsWithInclusiveBounds) {
  WriteMenu("[MENU]\nCount=3\n");
  TGameMenu menu(&FScene, &FLibrary);
  menu.Show();
  struct Case {
    int X, Y;
    int ExpectedTag;  // 0: nothing selected
  };
  const Case cases[] = {
      {0, 0, 1},   {100, 20, 1}, {50, 25, 2},  {50, 21, 0}, {50, 24, 0},
      {101, 10, 0}, {50, -1, 0},  {50, 75, 0},  {50, 70, 3},
  };
  for (const Case& c : cases) {
    menu.MouseMove(c.X, c.Y);
    const TGameMenuItem* item = menu.SelectedItem();
    EXPECT_EQ(item ? item->Tag : 0, c.ExpectedTag) << c.X << "," << c.Y;
  }
}

TEST_F(GameMenuTest, PicturesFollowHoverClickAndShow) {
  WriteTinyBmp(FFolder / "gui" / "menu" / "off.bmp", 10, 10, 10);
  WriteTinyBmp(FFolder / "gui" / "menu" / "sel.bmp", 20, 20, 20);
  WriteTinyBmp(FFolder / "gui" / "menu" / "click.bmp", 30, 30, 30);
  WriteMenu(
      "[MENU]\nCount=2\n[ITEM1]\nOff=menu\\off.bmp\nSelect=menu\\sel.bmp\nClick=menu\\click.bmp\n"
      "[ITEM2]\nOff=menu\\off.bmp\nSelect=missing.bmp\n");
  TGameMenu menu(&FScene, &FLibrary);
  TGameMenuItem* first = menu.GetItem(0);
  TGameMenuItem* second = menu.GetItem(1);
  EXPECT_EQ(first->MaterialName, "off.bmp");
  EXPECT_EQ(second->FSelectMaterial, "");  // missing picture
  EXPECT_EQ(second->FClickMaterial, "");   // empty value
  // Both items name off.bmp: one material, found by name.
  ASSERT_NE(FLibrary.Find("off.bmp"), nullptr);
  EXPECT_TRUE(FLibrary.Find("off.bmp")->NoLighting);
  EXPECT_EQ(FLibrary.Find("off.bmp")->Blending, TBlendingMode::bmTransparency);

  menu.Show();
  EXPECT_EQ(menu.SelectedItem(), nullptr);  // no mouse move since Show
  menu.MouseMove(10, 10);
  EXPECT_EQ(first->MaterialName, "sel.bmp");
  EXPECT_EQ(menu.SelectedItem(), first);
  EXPECT_EQ(first->MaterialName, "click.bmp");
  menu.MouseMove(10, 10);
  EXPECT_EQ(first->MaterialName, "sel.bmp");
  menu.SelectedItem();
  menu.Hide();
  EXPECT_EQ(first->MaterialName, "click.bmp");  // hiding changes nothing
  menu.Show();
  EXPECT_EQ(first->MaterialName, "off.bmp");
}

TEST_F(GameMenuTest, DegenerateLayoutsAreSafe) {
  struct Case {
    const char* Text;
    int ExpectedCount;
  };
  const Case cases[] = {
      {"[MENU]\nCount=3\nHeight=0\nInterval=0\n", 3},  // no hit area, no division by zero
      {"[MENU]\nCount=2000000000\n", TGameMenu::MaxItems},
      {"[MENU]\nCount=-5\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    WriteMenu(c.Text);
    TGameMenu menu(&FScene, &FLibrary);
    EXPECT_EQ(menu.Count(), c.ExpectedCount) << c.Text;
    menu.Show();
    for (int y = -5; y < 30; ++y) {
      menu.MouseMove(0, y);
      if (c.ExpectedCount == 3) {
        EXPECT_EQ(menu.SelectedItem(), nullptr);
      }
    }
  }
}

TEST_F(GameMenuTest, DestructorRemovesTheMenuFromTheScene) {
  WriteMenu("[MENU]\nCount=2\n");
  { TGameMenu menu(&FScene, &FLibrary); }
  EXPECT_EQ(FScene.FindSceneObject("dcInterface")->Count(), 0);
  EXPECT_EQ(FScene.FindSceneObject("FdcGameMenu"), nullptr);
}

TEST_F(GameMenuTest, MissingLayoutGivesAnEmptyMenu) {
  TGameMenu menu(&FScene, &FLibrary);
  EXPECT_EQ(menu.Count(), 0);
  menu.Show();
  menu.MouseMove(0, 0);
  EXPECT_EQ(menu.SelectedItem(), nullptr);
}

// Skipped layout data gives one line naming the file and why, however many items it
// concerns.
TEST_F(GameMenuTest, SkippedLayoutDataIsReportedOnceANamedFile) {
  struct Case {
    const char* Name;
    const char* Text;  // nullptr: no menu.ini at all
    std::string File;  // the file the line names
    const char* Reason;
  };
  const std::string layout = DataPath("gui\\menu.ini");
  const Case cases[] = {
      {"MissingFile", nullptr, layout, "not found"},
      {"TooManyItems", "[MENU]\nCount=1000\n", layout, "Count=1000"},
      {"MissingPictures",
       "[MENU]\nCount=2\n[ITEM1]\nOff=menu\\gone.bmp\n[ITEM2]\nOff=menu\\gone.bmp\n",
       DataPath("gui\\menu\\gone.bmp"), "not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove(FFolder / "gui" / "menu.ini");
    if (c.Text) WriteMenu(c.Text);
    WarningLog::Clear();
    TGameMenu menu(&FScene, &FLibrary);
    const std::vector<std::string> lines = WarningLog::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(c.File + ": ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.Reason), std::string::npos) << lines[0];
  }
  WriteMenu("[MENU]\nCount=4\n");  // items without pictures are no fault
  WarningLog::Clear();
  TGameMenu menu(&FScene, &FLibrary);
  EXPECT_TRUE(WarningLog::Lines().empty());
}

}  // namespace

// The items' tooltips: after the wait, beside the column (never over the next item), with
// the text the controller gives for the item's action number; none for items it says
// nothing of; gone on a press or when the menu hides.
TEST_F(GameMenuTest, TooltipsStandBesideTheItemsAfterTheWait) {
  WriteMenu("[MENU]\nCount=3\nPosX=300\nPosY=100\nWidth=200\nHeight=40\n"
            "[ITEM2]\nAction=7\n");
  TGameMenu menu(&FScene, &FLibrary);
  EXPECT_EQ(menu.GetItem(3), nullptr);  // the tooltip's plate is no item
  menu.OnDescribeItem = [](int Tag) { return Tag == 3 ? std::string() : "item " + std::to_string(Tag); };
  menu.Show();
  const auto frames = [&menu](int count) {
    for (int i = 0; i < count; ++i) menu.Progress(1.0 / 60.0);
  };
  menu.MouseMove(400, 150);  // the second item, action 7
  frames(34);
  EXPECT_FALSE(menu.Tooltip().Shown());
  frames(4);
  ASSERT_TRUE(menu.Tooltip().Shown());
  EXPECT_EQ(menu.Tooltip().Text(), "item 7");
  const TGLHUDSprite& plate = *menu.Tooltip().Plate();
  EXPECT_GE(plate.Position.x - plate.Width / 2, 500.0f);
  // The third item has nothing to say.
  menu.MouseMove(400, 200);
  frames(60);
  EXPECT_FALSE(menu.Tooltip().Shown());
  menu.MouseMove(400, 110);
  frames(38);
  EXPECT_EQ(menu.Tooltip().Text(), "item 1");
  EXPECT_EQ(menu.SelectedItem(), menu.GetItem(0));
  EXPECT_FALSE(menu.Tooltip().Shown());
  menu.MouseMove(400, 111);
  frames(38);
  EXPECT_FALSE(menu.Tooltip().Shown());
  menu.MouseMove(400, 150);
  frames(38);
  ASSERT_TRUE(menu.Tooltip().Shown());
  menu.Hide();
  EXPECT_FALSE(menu.Tooltip().Shown());
}
