// The controller's part in the cues: the tooltips' texts reach the panel and the menu and
// their wait runs on the game's frames; a level's padlocked function disables its icon.
#include "game/ControllerFixture.h"
#include "game/HelpTexts.h"

#include "menu/uGameMenu.h"

namespace paneltest {
namespace {

// Frames of the game's loop that make the tooltip's wait, and fewer that do not.
constexpr int kShort = 28;  // 0.56 s
constexpr int kLong = 32;   // 0.64 s

class TGameCuesTest : public TControllerTest {
 protected:
  void SetUp() override {
    TControllerTest::SetUp();
    WriteFile("gui\\interface.ini", StandardLayout());
    WriteFile("gui\\menu.ini", "[MENU]\nCount=2\nPosX=300\nPosY=100\nWidth=200\nHeight=40\n"
                               "[ITEM1]\nAction=5\n[ITEM2]\nAction=4\n");
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) FGame->Progress(kFrame, 0);
  }
  const TTooltip& PanelTip() const { return *FGame->Panel().Tooltip(); }
};

TEST_F(TGameCuesTest, PanelTooltipsSayTheButtonsAndCommandsAfterTheWait) {
  WriteFile("levels\\Level01.level", kLampOnStartLevel);
  MakeGame().NewGame();
  const struct {
    TPoint At;
    std::string Text;
  } cases[] = {
      {RunButtonAt, ActionTip(gaRunOrStop)},
      {ResetButtonAt, ActionTip(gaReset)},
      {Icon(0), CommandTip(ctMove)},
      {Icon(6), CommandTip(ctF2)},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.Text.empty());
    FGame->MouseMove(0, c.At.X, c.At.Y);
    Frames(kShort);
    EXPECT_FALSE(PanelTip().Shown()) << c.Text;
    Frames(kLong - kShort);
    ASSERT_TRUE(PanelTip().Shown()) << c.Text;
    EXPECT_EQ(PanelTip().Text(), c.Text);
    FGame->MouseMove(0, Outside.X, Outside.Y);
  }
}

TEST_F(TGameCuesTest, MenuTooltipsSayWhatEachItemDoes) {
  MakeGame();
  const struct {
    int Y;
    std::string Text;
  } cases[] = {{110, ActionTip(gaLevelSelect)}, {160, ActionTip(gaSaveAndQuit)}};
  for (const auto& c : cases) {
    ASSERT_FALSE(c.Text.empty());
    FGame->MouseMove(0, 400, c.Y);
    Frames(kLong);
    ASSERT_TRUE(FGame->Menu().Tooltip().Shown());
    EXPECT_EQ(FGame->Menu().Tooltip().Text(), c.Text);
  }
  // Play hides the menu and its tooltip.
  WriteFile("levels\\Level01.level", kLampOnStartLevel);
  FGame->NewGame();
  EXPECT_FALSE(FGame->Menu().Tooltip().Shown());
}

// Level 1 closes function 2; level 2 opens every slot.
TEST_F(TGameCuesTest, ALevelThatClosesAFunctionDisablesItsIconUntilTheNext) {
  std::string closing = kLampOnStartLevel;
  closing.insert(closing.find('\n') + 1, "Func2Slots=0\n");
  WriteFile("levels\\Level01.level", closing);
  WriteFile("levels\\Level02.level", kFollowingLevel);
  MakeGame().NewGame();
  const TInterfaceButton* f2 = FGame->Panel().IconsArea()->Buttons(6);
  EXPECT_TRUE(f2->FDisabled);
  EXPECT_FALSE(FGame->Panel().IconsArea()->Buttons(5)->FDisabled);
  Put(ctF2, Main(0));
  EXPECT_EQ(FGame->Panel().MainArea()->Buttons(0)->FCommand, ctNone);
  Put(ctLight, Main(0));
  FGame->MouseDown(TMouseButton::mbLeft, ssLeft, RunButtonAt.X, RunButtonAt.Y);
  for (int i = 0; i < kMostFrames && FGame->CurrentLevel() == 1; ++i) FGame->Progress(kFrame, 0);
  ASSERT_EQ(FGame->CurrentLevel(), 2);
  EXPECT_FALSE(f2->FDisabled);
  Put(ctF2, Main(0));
  EXPECT_EQ(FGame->Panel().MainArea()->Buttons(0)->FCommand, ctF2);
}

}  // namespace
}  // namespace paneltest
