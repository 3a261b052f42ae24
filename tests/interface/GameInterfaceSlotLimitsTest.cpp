// Slots a level keeps closed: which slots each limit locks, the locked picture, drops that
// a locked slot refuses, and programs emptied where slots are locked.
#include "interface/GameInterfaceFixture.h"

#include <string>
#include <vector>

namespace paneltest {
namespace {

constexpr const char* kLocked = "locked.bmp";

// The standard layout (main 6 slots, functions 4 each) with a locked-slot picture.
std::string LayoutWithLockedPicture() {
  std::string layout = StandardLayout();
  layout.replace(layout.find("[GENERAL]\n") + 10, 0, std::string("LockedSlotImage=") + kLocked + "\n");
  return layout;
}

class TSlotLimitsTest : public TPanelTest {
 protected:
  TGameInterface& BuildWithLocks() {
    WriteStandardPictures();
    WritePicture(kLocked, 40);
    return Build(LayoutWithLockedPicture());
  }

  // Whether each slot of an area is locked, in slot order.
  static std::vector<bool> Locks(const TInterfaceArea* area) {
    std::vector<bool> locks;
    for (int k = 0; k < area->ButtonCount(); ++k) locks.push_back(area->Buttons(k)->FLocked);
    return locks;
  }

  // The first Open of Count slots open, the rest locked.
  static std::vector<bool> FirstOpen(int open, int count) {
    std::vector<bool> locks(static_cast<size_t>(count), true);
    for (int k = 0; k < open && k < count; ++k) locks[static_cast<size_t>(k)] = false;
    return locks;
  }

  // Every main slot gets palette icon Icon's command, as a player drops it.
  void FillMain(int icon) {
    for (int k = 0; k < FPanel->MainArea()->ButtonCount(); ++k) Drag(Icon(icon), Main(k));
  }
};

struct TLimitsCase {
  const char* Name;
  int Main, Function1, Function2;  // as the level gives them
  int OpenMain, OpenFunction1, OpenFunction2;
};

// The standard layout has 6, 4 and 4 slots.
const TLimitsCase kLimits[] = {
    {"NoLimits", -1, -1, -1, 6, 4, 4},
    {"EachArea", 3, 2, 1, 3, 2, 1},
    {"ZeroLocksTheWholeArea", 6, 0, 0, 6, 0, 0},
    {"PastTheLayoutOpensAll", 7, 4, 1000, 6, 4, 4},
    {"OneAreaOnly", -1, 1, -1, 6, 1, 4},
};

void PrintTo(const TLimitsCase& c, std::ostream* out) { *out << c.Name; }

class TSlotLimitsTable : public TSlotLimitsTest, public ::testing::WithParamInterface<TLimitsCase> {};

TEST_P(TSlotLimitsTable, LockTheSlotsPastEachLimitWithTheirPicture) {
  TGameInterface& panel = BuildWithLocks();
  // A level before with other limits: the new ones replace them entirely.
  panel.SetSlotLimits(1, 1, 1);
  const TLimitsCase& c = GetParam();
  panel.SetSlotLimits(c.Main, c.Function1, c.Function2);
  EXPECT_EQ(Locks(panel.MainArea()), FirstOpen(c.OpenMain, 6));
  EXPECT_EQ(Locks(panel.Function1Area()), FirstOpen(c.OpenFunction1, 4));
  EXPECT_EQ(Locks(panel.Function2Area()), FirstOpen(c.OpenFunction2, 4));
  for (const TInterfaceArea* area : {panel.MainArea(), panel.Function1Area(), panel.Function2Area()})
    for (int k = 0; k < area->ButtonCount(); ++k) {
      const TInterfaceButton* slot = area->Buttons(k);
      EXPECT_EQ(slot->FCommand, ctNone);
      EXPECT_EQ(slot->MaterialName, slot->FLocked ? kLocked : "Area_black") << k;
    }
  // The reset empties the open slots and keeps the locked ones locked.
  panel.ResetRun();
  EXPECT_EQ(Locks(panel.MainArea()), FirstOpen(c.OpenMain, 6));
}

INSTANTIATE_TEST_SUITE_P(Limits, TSlotLimitsTable, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TSlotLimitsTest, ALevelsLimitsEmptyTheSlotsTheyLockAndKeepTheOpenOnes) {
  TGameInterface& panel = BuildWithLocks();
  FillMain(0);
  panel.SetSlotLimits(2, -1, -1);
  TArrCommands main;
  panel.GetMainCommands(main);
  EXPECT_EQ(main, (TArrCommands{ctMove, ctMove}));
  EXPECT_EQ(panel.MainArea()->Buttons(0)->MaterialName, OffImage(1));
  EXPECT_EQ(panel.MainArea()->Buttons(2)->MaterialName, kLocked);
}

TEST_F(TSlotLimitsTest, LockedSlotRefusesADropFromThePalette) {
  TGameInterface& panel = BuildWithLocks();
  panel.SetSlotLimits(2, 1, 1);
  Drag(Icon(0), Main(3));
  Drag(Icon(4), F1(1));
  EXPECT_EQ(panel.MainArea()->Buttons(3)->FCommand, ctNone);
  EXPECT_EQ(panel.MainArea()->Buttons(3)->MaterialName, kLocked);
  EXPECT_EQ(panel.Function1Area()->Buttons(1)->FCommand, ctNone);
  EXPECT_FALSE(panel.Dragging());
  // The open slot beside it takes the same drop.
  Drag(Icon(0), Main(1));
  EXPECT_EQ(panel.MainArea()->Buttons(1)->FCommand, ctMove);
}

TEST_F(TSlotLimitsTest, LockedSlotRefusesASlotDraggedOntoItAndTheSourceKeepsItsCommand) {
  TGameInterface& panel = BuildWithLocks();
  panel.SetSlotLimits(2, -1, -1);
  Drag(Icon(3), Main(0));
  Drag(Main(0), Main(4));
  EXPECT_EQ(panel.MainArea()->Buttons(0)->FCommand, ctJump);
  EXPECT_EQ(panel.MainArea()->Buttons(0)->MaterialName, OffImage(4));
  EXPECT_EQ(panel.MainArea()->Buttons(4)->FCommand, ctNone);
  EXPECT_EQ(panel.MainArea()->Buttons(4)->MaterialName, kLocked);
  EXPECT_FALSE(panel.Dragging());
}

TEST_F(TSlotLimitsTest, ALockedSlotHasNothingToDrag) {
  TGameInterface& panel = BuildWithLocks();
  panel.SetSlotLimits(0, -1, -1);
  Press(Main(0));
  EXPECT_FALSE(panel.Dragging());
  EXPECT_EQ(panel.MainArea()->Buttons(0)->MaterialName, kLocked);
}

TEST_F(TSlotLimitsTest, OpeningALockedSlotShowsItEmptyAndItTakesDropsAgain) {
  TGameInterface& panel = BuildWithLocks();
  panel.SetSlotLimits(1, 1, 1);
  panel.SetSlotLimits(-1, -1, -1);
  EXPECT_EQ(panel.MainArea()->Buttons(5)->MaterialName, "Area_black");
  Drag(Icon(1), Main(5));
  EXPECT_EQ(panel.MainArea()->Buttons(5)->FCommand, ctRotateCCW);
}

// A layout without the picture locks the slots all the same; they show no material.
TEST_F(TSlotLimitsTest, LayoutWithoutTheLockedPictureStillLocks) {
  TGameInterface& panel = BuildStandard();
  panel.SetSlotLimits(1, -1, -1);
  Drag(Icon(0), Main(2));
  EXPECT_TRUE(panel.MainArea()->Buttons(2)->FLocked);
  EXPECT_EQ(panel.MainArea()->Buttons(2)->FCommand, ctNone);
  EXPECT_EQ(panel.MainArea()->Buttons(2)->MaterialName, "");
}

}  // namespace
}  // namespace paneltest
