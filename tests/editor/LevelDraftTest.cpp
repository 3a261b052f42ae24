/*
 * Drives TLevelDraft through the editor's edits and checks the results in two ways: the level text
 * from FileText and the state from Board. Edits report by their return value whether they changed
 * anything, and the undo tests rely on that, since a refused edit must leave no step behind.
 * ReadText goes the other way, from text to board, and is tried both on the draft's own output and
 * on a careless hand-written file. CleanTitle is checked by itself at the end.
 */
#include "editor/LevelDraft.h"

#include "platform/WarningLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Slots of the main program, function 1 and function 2. The expected limits below are worked out
// from these: 12 - 4 gives MainSlots=8.
const TProgramLimits kPanel{{12, 8, 8}};

TEST(LevelDraftTest, EditsGiveTheLevelFile) {
  TLevelDraft draft(kPanel);
  EXPECT_TRUE(draft.Raise({3, 5}));
  EXPECT_TRUE(draft.Raise({3, 5}));
  EXPECT_TRUE(draft.Raise({1, 2}));
  EXPECT_TRUE(draft.ToggleLamp({3, 5}));
  EXPECT_TRUE(draft.ToggleLamp({8, 8}));
  EXPECT_TRUE(draft.PlaceStart({6, 2}));
  EXPECT_TRUE(draft.PlaceStart({6, 2}));  // again: turned to +Y
  EXPECT_TRUE(draft.ChangeLimit(paMain, -4));
  EXPECT_TRUE(draft.ChangeLimit(paFunction2, -8));
  EXPECT_TRUE(draft.CycleBlockMaterial({"Stone", "Brick", "Wood"}));
  EXPECT_TRUE(draft.CycleSky({"Sky3", "SkyNight"}));
  // The line break is dropped, not turned into a space, so the two words join in the expected
  // Title.
  EXPECT_TRUE(draft.SetTitle("  Первый\nуровень "));
  draft.SetTargetSlots(5);
  // Blocks come out in board order, not in the order of the edits: (1, 2) was raised last but is
  // BLOCK1. Function 1 was not limited, so it has no key.
  EXPECT_EQ(draft.FileText(),
            "; Made in the level editor\n[GENERAL]\nTitle=Первыйуровень\n"
            "BlockMaterialName=Brick\nSkyMaterialName=SkyNight\nStartPosX=6\nStartPosY=2\n"
            "BotNumDirection=2\nMainSlots=8\nFunc2Slots=0\nTargetSlots=5\nCountBlocks=2\n"
            "CountLights=2\n"
            "\n[BLOCK1]\nCount=1\nX=1\nY=2\n"
            "\n[BLOCK2]\nCount=2\nX=3\nY=5\n"
            "\n[LIGHT1]\nX=3\nY=5\n"
            "\n[LIGHT2]\nX=8\nY=8\n");
}

TEST(LevelDraftTest, ToolsStopAtTheirEnds) {
  TLevelDraft draft(kPanel);
  for (int i = 0; i < TLevelDraft::kToolHeight; ++i) ASSERT_TRUE(draft.Raise({1, 1}));
  EXPECT_FALSE(draft.Raise({1, 1}));
  // Cells count from 1 and the arrays from 0, X first, so cell (1, 1) is Heights[0][0].
  EXPECT_EQ(draft.Board().Heights[0][0], TLevelDraft::kToolHeight);
  EXPECT_FALSE(draft.Lower({2, 2}));
  // One step past each edge of the 1 to 8 board, then the smallest int, on which even X - 1 would
  // overflow: the range has to be checked before an index is computed.
  const TBoardCell offBoard[] = {{0, 1}, {9, 1}, {1, 0}, {1, 9}, {-2147483647 - 1, 4}};
  for (TBoardCell cell : offBoard) {
    SCOPED_TRACE(testing::Message() << cell.X << "," << cell.Y);
    EXPECT_FALSE(draft.Raise(cell));
    EXPECT_FALSE(draft.Lower(cell));
    EXPECT_FALSE(draft.ToggleLamp(cell));
    EXPECT_FALSE(draft.PlaceStart(cell));
  }
  EXPECT_FALSE(draft.CycleSky({}));
}

TEST(LevelDraftTest, StartAgainTurnsTheHeadingRound) {
  TLevelDraft draft(kPanel);
  // The first placing only moves the robot and leaves heading 1; the four repeats then give 2, 3,
  // 4 and, wrapping, 1.
  draft.PlaceStart({5, 5});
  std::vector<int> headings;
  for (int i = 0; i < 4; ++i) {
    draft.PlaceStart({5, 5});
    headings.push_back(draft.Board().Heading);
  }
  EXPECT_EQ(headings, (std::vector<int>{2, 3, 4, 1}));
  draft.PlaceStart({1, 1});  // a move keeps the heading
  EXPECT_EQ(draft.Board().Heading, 1);
}

TEST(LevelDraftTest, LimitsStayWithinThePanel) {
  struct TCase {
    TProgramArea Area;
    int Delta;
    int Expected;  // kAllSlots: the key is not written
  } cases[] = {
      {paMain, -1, 11},
      {paMain, -100, 1},  // the main program can't be closed
      {paMain, +1, TSlotLimits::kAllSlots},
      {paFunction1, -8, 0},
      {paFunction1, -9, 0},
      {paFunction2, -1, 7},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Area) << " " << c.Delta);
    // A fresh draft for each case, so every delta counts from the full panel: 12 - 1 = 11, while 8
    // - 9 stops at 0.
    TLevelDraft draft(kPanel);
    draft.ChangeLimit(c.Area, c.Delta);
    const TSlotLimits& l = draft.Board().Limits;
    EXPECT_EQ((c.Area == paMain ? l.Main : c.Area == paFunction1 ? l.Function1 : l.Function2),
              c.Expected);
  }
  TLevelDraft draft(kPanel);
  draft.ChangeLimit(paFunction1, -3);
  draft.ChangeLimit(paFunction1, +3);  // back to the panel's count: every slot
  EXPECT_EQ(draft.Board().Limits.Function1, TSlotLimits::kAllSlots);
  EXPECT_EQ(draft.FileText().find("Func1Slots"), std::string::npos);
}

TEST(LevelDraftTest, UndoAndRedo) {
  TLevelDraft draft(kPanel);
  EXPECT_FALSE(draft.Undo());
  const std::string empty = draft.FileText();
  draft.Raise({2, 2});
  const std::string raised = draft.FileText();
  draft.ToggleLamp({2, 2});
  const std::string lit = draft.FileText();
  EXPECT_FALSE(draft.Lower({5, 5}));  // changes nothing: nothing to undo for it
  ASSERT_TRUE(draft.Undo());
  EXPECT_EQ(draft.FileText(), raised);
  ASSERT_TRUE(draft.Undo());
  EXPECT_EQ(draft.FileText(), empty);
  EXPECT_FALSE(draft.Undo());
  ASSERT_TRUE(draft.Redo());
  ASSERT_TRUE(draft.Redo());
  EXPECT_EQ(draft.FileText(), lit);
  EXPECT_FALSE(draft.Redo());
  // Puts a step back on the redo side, so that the next edit has something to forget.
  draft.Undo();
  draft.Raise({7, 7});  // a new edit forgets what could be redone
  EXPECT_FALSE(draft.CanRedo());
}

TEST(LevelDraftTest, UndoKeepsItsNewestSteps) {
  TLevelDraft draft(kPanel);
  // Alternates between (1, 1) and (2, 1) so that each call changes the board and records a step;
  // the five oldest must drop out.
  for (size_t i = 0; i < TLevelDraft::kUndoSteps + 5; ++i)
    draft.PlaceStart({static_cast<int>(i % 2) + 1, 1});
  size_t undone = 0;
  while (draft.Undo()) ++undone;
  EXPECT_EQ(undone, TLevelDraft::kUndoSteps);
}

TEST(LevelDraftTest, SavedAndOpenedAgainIsByteForByte) {
  // The first draft stays untouched, so a new level makes the round trip too.
  std::vector<TLevelDraft> drafts(4, TLevelDraft(kPanel));
  drafts[1].Raise({8, 1});
  drafts[1].ToggleLamp({8, 1});
  drafts[2].SetTitle("\"В кавычках\"");  // the reader takes one pair of quotes off
  drafts[2].ChangeLimit(paFunction1, -8);
  drafts[2].ToggleLamp({4, 4});
  drafts[3].SetTitle("'a'");
  drafts[3].PlaceStart({8, 8});
  drafts[3].PlaceStart({8, 8});
  drafts[3].SetTargetSlots(3);
  for (const TLevelDraft& draft : drafts) {
    const std::string text = draft.FileText();
    TLevelDraft opened(kPanel);
    opened.ReadText(text, "saved.level");
    EXPECT_EQ(opened.FileText(), text);
    // Equal texts could hide a value that writing loses; comparing the boards shows it.
    EXPECT_EQ(opened.Board(), draft.Board());
    EXPECT_FALSE(opened.CanUndo());
  }
}

TEST(LevelDraftTest, HandWrittenFileReadsAsTheGameReadsIt) {
  WarningLog::Clear();
  TLevelDraft draft(kPanel);
  draft.ReadText(
      "[general]\nstartposx=20\nBotNumDirection=7\nMainSlots=40\nFunc1Slots=3\nCountBlocks=3\n"
      "CountLights=3\n[BLOCK1]\nCount=10\nX=2\nY=3\n[BLOCK2]\nCount=60\nX=2\nY=3\n"
      "[BLOCK3]\nCount=4\nX=9\nY=3\n[LIGHT1]\nX=5\nY=5\n[LIGHT2]\nX=5\nY=5\n"
      "[LIGHT3]\nX=0\nY=5\n",
      "hand.level");
  const TDraftBoard& b = draft.Board();
  // BLOCK1 and BLOCK2 both name (2, 3) and ask for 70 blocks in all; the stack ends at the game's
  // limit.
  EXPECT_EQ(b.Heights[1][2], TLevel::kMaxStackHeight);  // beyond the tools, kept
  EXPECT_EQ(b.Start, (TBoardCell{2, 4}));
  // Heading 7 is outside 1 to 4 and reads as 1; likewise 40 main slots exceed the panel's 12 and
  // read as all of them.
  EXPECT_EQ(b.Heading, 1);
  EXPECT_EQ(b.Limits.Main, TSlotLimits::kAllSlots);
  EXPECT_EQ(b.Limits.Function1, 3);
  int lamps = 0;
  for (const auto& column : b.Lamps)
    for (bool lamp : column) lamps += lamp;
  EXPECT_EQ(lamps, 0);  // two sections on (5, 5) cancel out, (0, 5) is off the board
  bool reported = false;
  for (const std::string& line : WarningLog::Lines())
    reported = reported || line.find("hand.level") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_FALSE(draft.Raise({2, 3}));
  EXPECT_TRUE(draft.Lower({2, 3}));
}

TEST(LevelDraftTest, TitlesAreCleaned) {
  struct TCase {
    std::string Typed, Kept;
  } cases[] = {
      {"Лестница", "Лестница"},
      {"a\r\nb\tc", "abc"},
      {"\x01\x7f  x  ", "x"},
      {std::string(100, 'a'), std::string(TLevelDraft::kMaxTitle, 'a')},
      {"\xff\xfeok", "ok"},  // not UTF-8
  };
  for (const TCase& c : cases) EXPECT_EQ(CleanTitle(c.Typed), c.Kept) << c.Typed;
  std::string cyrillic;
  for (int i = 0; i < 80; ++i) cyrillic += "ж";
  // The limit counts characters, not bytes: each of these letters takes two bytes in UTF-8, and
  // none may be cut in half.
  EXPECT_EQ(CleanTitle(cyrillic).size(), TLevelDraft::kMaxTitle * 2);
}

}  // namespace
