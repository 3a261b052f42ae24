// The controller's part in the cues: the tooltips' texts reach the panel and the menu and
// their wait runs on the game's frames; a level's padlocked function disables its icon;
// the help page opens and closes.
#include "game/ControllerFixture.h"
#include "game/HelpTexts.h"

#include "menu/HelpScreen.h"
#include "menu/uGameMenu.h"

#include <fstream>
#include <functional>
#include <sstream>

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

namespace paneltest {
namespace {

// The help page: opened by the panel's action or the menu's item, closed by a press
// anywhere (which does nothing else), by Escape or by the action again; the game's own
// page fits the view.
class TGameHelpTest : public TGameCuesTest {
 protected:
  bool HelpShown() const { return FGame->Help().Visible(); }
};

TEST_F(TGameHelpTest, OpensFromThePanelAndClosesEveryWay) {
  WriteFile("levels\\Level01.level", kLampOnStartLevel);
  MakeGame().NewGame();
  const struct {
    const char* Name;
    std::function<void(TGame&)> Close;
  } ways[] = {
      {"APress", [](TGame& g) { g.MouseDown(TMouseButton::mbLeft, ssLeft, RunButtonAt.X, RunButtonAt.Y); }},
      {"ARightPress", [](TGame& g) { g.MouseDown(TMouseButton::mbRight, ssRight, 400, 200); }},
      {"Escape", [](TGame& g) { g.KeyDown(TKey::Escape); }},
      {"TheActionAgain", [](TGame& g) { g.DoAction(gaHelp); }},
  };
  for (const auto& way : ways) {
    FGame->DoAction(gaHelp);
    ASSERT_TRUE(HelpShown()) << way.Name;
    // Keys and moves reach nothing under the page.
    FGame->KeyDown(TKey::Space);
    EXPECT_FALSE(FGame->Paused()) << way.Name;
    way.Close(*FGame);
    EXPECT_FALSE(HelpShown()) << way.Name;
    // The press that closed it did not press the run button under it.
    EXPECT_FALSE(FGame->Running()) << way.Name;
    EXPECT_EQ(FGame->Mode(), gmPlay);
  }
}

TEST_F(TGameHelpTest, TheMenusItemOpensItOverTheMenuAndPlayTakesItAway) {
  WriteFile("gui\\menu.ini", "[MENU]\nCount=2\nPosX=300\nPosY=100\nWidth=200\nHeight=40\n"
                             "[ITEM1]\nAction=6\n[ITEM2]\nAction=2\n");
  WriteFile("levels\\Level01.level", kLampOnStartLevel);
  MakeGame();
  FGame->MouseMove(0, 400, 110);
  FGame->MouseDown(TMouseButton::mbLeft, ssLeft, 400, 110);
  ASSERT_TRUE(HelpShown());
  EXPECT_EQ(FGame->Mode(), gmMenu);
  // A press on the new game item under the page only closes it.
  FGame->MouseDown(TMouseButton::mbLeft, ssLeft, 400, 160);
  EXPECT_FALSE(HelpShown());
  EXPECT_EQ(FGame->Mode(), gmMenu);
  FGame->DoAction(gaHelp);
  FGame->NewGame();
  EXPECT_FALSE(HelpShown());
}

TEST_F(TGameHelpTest, TheGamesPageFitsTheViewWithNothingOverlapping) {
  WriteFile("levels\\Level01.level", kLampOnStartLevel);
  MakeGame().NewGame();
  FGame->DoAction(gaHelp);
  ASSERT_TRUE(HelpShown());
  const TGLHUDSprite& page = *FGame->Help().Page();
  std::vector<std::pair<std::string, THudBox>> parts;
  int icons = 0;
  for (int i = 0; i < page.Count(); ++i)
    if (const auto* text = dynamic_cast<const TGLHUDText*>(page.Children(i))) {
      parts.push_back({text->Text, THudLines::TextBox(*text)});
    } else if (const auto* icon = dynamic_cast<const TGLHUDSprite*>(page.Children(i))) {
      EXPECT_FALSE(icon->MaterialName.empty());
      parts.push_back({icon->MaterialName,
                       {icon->Position.x - icon->Width / 2, icon->Position.y - icon->Height / 2,
                        icon->Position.x + icon->Width / 2, icon->Position.y + icon->Height / 2}});
      ++icons;
    }
  EXPECT_EQ(icons, 7);  // every command's palette picture
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_GE(parts[i].second.Left, 0.0f) << parts[i].first;
    EXPECT_LE(parts[i].second.Right, float{kViewWidth}) << parts[i].first;
    EXPECT_LE(parts[i].second.Bottom, float{kViewHeight}) << parts[i].first;
    for (size_t k = i + 1; k < parts.size(); ++k)
      EXPECT_FALSE(parts[i].second.Overlaps(parts[k].second)) << parts[i].first << " / " << parts[k].first;
  }
}

}  // namespace
}  // namespace paneltest

namespace paneltest {
namespace {

// The first level's coach: on level 1 until the first drop or run, then never again in
// this run nor after an exit; a completed level 1 says the same; no other level has it.
class TGameCoachTest : public TGameCuesTest {
 protected:
  void SetUp() override {
    TGameCuesTest::SetUp();
    WriteFile("levels\\Level01.level", kLampOnStartLevel);
    WriteFile("levels\\Level02.level", kFollowingLevel);
  }
  bool Coaching() const { return FGame->Panel().Coach()->Active(); }
  void PressRun() { FGame->MouseDown(TMouseButton::mbLeft, ssLeft, RunButtonAt.X, RunButtonAt.Y); }
  std::string ProgressText() const {
    std::ifstream in(FGame->ProgressFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(TGameCoachTest, ShowsOnAFreshLevelOneUntilTheFirstDropOrRunThenNeverAgain) {
  const struct {
    const char* Name;
    std::function<void()> Follow;
  } ways[] = {
      {"ADrop", [this] { Put(ctMove, Main(0)); }},
      {"ARun", [this] { PressRun(); }},
  };
  for (const auto& way : ways) {
    WriteFile("game.ini", "[GAME]\nCurrentLevel=1\nCountCommands=0\n");
    MakeGame().NewGame();
    ASSERT_TRUE(Coaching()) << way.Name;
    // The menu hides it with the panel; play shows it again.
    FGame->ShowMenu();
    FGame->ContinueGame();
    EXPECT_TRUE(Coaching()) << way.Name;
    way.Follow();
    EXPECT_FALSE(Coaching()) << way.Name;
    FGame->NewGame();
    EXPECT_FALSE(Coaching()) << way.Name;
    FGame->DoAction(gaSaveAndQuit);
    EXPECT_NE(ProgressText().find("CoachSeen=1"), std::string::npos) << way.Name;
    MakeGame().NewGame();
    EXPECT_FALSE(Coaching()) << way.Name;
  }
}

TEST_F(TGameCoachTest, NoCoachPastLevelOneOrAfterItWasCompleted) {
  WriteFile("game.ini", "[GAME]\nCurrentLevel=2\nCountCommands=1\n");
  MakeGame().ContinueGame();
  EXPECT_FALSE(Coaching());
  WriteFile("game.ini", "[GAME]\nCurrentLevel=1\nCountCommands=0\n[BEST]\nLevel1Commands=1\nLevel1Stars=3\n");
  MakeGame().NewGame();
  EXPECT_FALSE(Coaching());
  // A player who leaves the coach on screen sees it again next time.
  WriteFile("game.ini", "[GAME]\nCurrentLevel=1\nCountCommands=0\n");
  MakeGame().NewGame();
  ASSERT_TRUE(Coaching());
  FGame->DoAction(gaSaveAndQuit);
  EXPECT_EQ(ProgressText().find("CoachSeen"), std::string::npos);
  MakeGame().ContinueGame();
  EXPECT_TRUE(Coaching());
}

// After three seconds without a drop or run the hand starts on the move icon, carries its
// picture to the main program's first slot, then goes to the run button, which blinks; then
// it starts again. Frames by count, 50 a second.
TEST_F(TGameCoachTest, TheHandShowsTheDragAndThePressInALoop) {
  MakeGame().NewGame();
  const TCoach& coach = *FGame->Panel().Coach();
  ASSERT_TRUE(coach.Active());
  Frames(148);  // 2.96 s
  EXPECT_FALSE(coach.Shown());
  Frames(3);  // 3.02 s: 0.02 s into the loop
  ASSERT_TRUE(coach.Shown());
  const auto tip = [&coach] {
    return TPoint{static_cast<int>(coach.Hand()->Position.x - coach.Hand()->Width / 2),
                  static_cast<int>(coach.Hand()->Position.y - coach.Hand()->Height / 2)};
  };
  const auto at = [&](TPoint p) { return tip().X == p.X && tip().Y == p.Y; };
  ASSERT_TRUE(at(Icon(0)));
  EXPECT_TRUE(coach.Carried()->Visible);
  EXPECT_EQ(coach.Carried()->MaterialName, DragImage(1));
  EXPECT_FALSE(coach.Press().Visible());
  Frames(100);  // 2.0 s: the icon left in the slot
  EXPECT_TRUE(at(Main(0)));
  EXPECT_EQ(coach.Carried()->Position.x, Main(0).X);
  Frames(55);  // 3.1 s: on the way to the run button
  EXPECT_FALSE(coach.Carried()->Visible);
  EXPECT_FALSE(at(Main(0)));
  EXPECT_FALSE(at(RunButtonAt));
  Frames(10);  // 3.3 s: pressing
  EXPECT_TRUE(at(RunButtonAt));
  EXPECT_TRUE(coach.Press().Visible());
  EXPECT_EQ(coach.Press().Target(), FGame->Panel().RunButton());
  Frames(40);  // 4.1 s: again from the icon
  EXPECT_TRUE(at(Icon(0)));
  EXPECT_FALSE(coach.Press().Visible());
  // The words over the board, above the panel and inside the view.
  const THudBox words = THudLines::TextBox(*coach.Caption());
  EXPECT_EQ(coach.Caption()->Text, TCoach::Words);
  EXPECT_GE(words.Left, 0.0f);
  EXPECT_LE(words.Right, float{kViewWidth});
  EXPECT_LT(words.Bottom, 449.0f);
}

}  // namespace
}  // namespace paneltest
