// The panel with the mouse: hit rectangles, drag and drop, hover images, interface
// buttons, the reset and the program read from the areas.
#include "GameInterfaceFixture.h"

#include <ostream>
#include <vector>

namespace paneltest {
namespace {

// --- Hit rectangles ------------------------------------------------------------------------

struct THitCase {
  // Panel coordinates, with y growing downwards: the second row of a rectangle's edge is its
  // larger Y, as in 421 to 456 for slot 0.
  TPoint At;
  int MainSlot;  // index of the main-area slot hit, -1 for none
  // Kept apart from MainSlot because a point can lie in the area and on no slot: (49, 438) falls
  // between slots 0 and 1 and has -1 together with true.
  bool InMainArea;
};

// GoogleTest finds this overload by argument type and prints the tested point when a case fails,
// instead of the raw bytes of the struct.
void PrintTo(const THitCase& c, std::ostream* os) { *os << "(" << c.At.X << ", " << c.At.Y << ")"; }

class HitEdges : public TPanelTest, public ::testing::WithParamInterface<THitCase> {};

// Each row asks two questions about one point: which slot the main area finds there, and whether
// the panel finds the main area at all. Both edges count as inside, so a slot 35 wide answers for
// 36 coordinates: 13 and 48 hit, 12 and 49 miss.
TEST_P(HitEdges, BothEdgesBelongToTheRectangle) {
  TGameInterface& panel = BuildStandard();
  const THitCase& c = GetParam();
  TInterfaceArea* main = panel.MainArea();
  // A MainSlot of -1 has to be turned into a null pointer here, before it can reach Buttons as an
  // index.
  EXPECT_EQ(main->ButtonAt(c.At.X, c.At.Y), c.MainSlot < 0 ? nullptr : main->Buttons(c.MainSlot));
  // The equality itself is compared with the flag, so a false row only demands that the answer is
  // not the main area; it does not demand null.
  EXPECT_EQ(panel.AreaAt(c.At.X, c.At.Y) == main, c.InMainArea);
}

// Slot 0 is centred at (30, 438), 35 wide: 13 to 48 across, 421 to 456 down. The main area
// is centred at (110, 450), 200 x 100: 10 to 210 across, 400 to 500 down.
INSTANTIATE_TEST_SUITE_P(Panel, HitEdges,
                         ::testing::Values(THitCase{{13, 421}, 0, true},
                                           THitCase{{48, 456}, 0, true},
                                           THitCase{{12, 421}, -1, true},
                                           THitCase{{13, 420}, -1, true},
                                           THitCase{{49, 438}, -1, true},  // the gap
                                           THitCase{{50, 438}, 1, true},
                                           THitCase{{10, 400}, -1, true},
                                           THitCase{{210, 500}, -1, true},
                                           THitCase{{9, 450}, -1, false},
                                           THitCase{{110, 501}, -1, false}));

// Where rectangles overlap, the one that comes first wins. PosX and PosY are the top left corner
// here, so the areas span 0 to 100 and 50 to 150 both ways: (75, 75) lies in both and goes to the
// main area, (125, 125) lies only in the second.
TEST_F(TPanelTest, OverlappingAreasAnswerInChildOrder) {
  TGameInterface& panel = Build(
      "[AREA_MAIN_METHOD]\nPosX=0\nPosY=0\nWidth=100\nHeight=100\n"
      "[AREA_FUNCTION1]\nPosX=50\nPosY=50\nWidth=100\nHeight=100\n"
      "[GENERAL]\nCountInterfaceButtons=2\n"
      "[INTERFACE_BUTTON1]\nPosX=0\nPosY=200\nWidth=100\nHeight=100\n"
      "[INTERFACE_BUTTON2]\nPosX=50\nPosY=250\nWidth=100\nHeight=100\n");
  EXPECT_EQ(panel.AreaAt(75, 75), panel.MainArea());
  EXPECT_EQ(panel.AreaAt(125, 125), panel.Function1Area());
  // The same rule for interface buttons: they span 0 to 100 and 50 to 150 across, 200 to 300 and
  // 250 to 350 down, so (75, 275) is shared and goes to the first.
  EXPECT_EQ(panel.InterfaceButtonAt(75, 275), panel.RunButton());
  EXPECT_EQ(panel.InterfaceButtonAt(125, 325), panel.InterfaceButton2());
}

// --- Drag outcomes ---------------------------------------------------------------------------

enum class TWhere { Icon, Main, F1, Gap, Outside, RunButton };

// A place named symbolically, so that the drag table needs no coordinates; At turns it into a
// point when the test runs.
struct TSpot {
  TWhere Where;
  // Read only for Icon, Main and F1. The other places are single points, which is why a row may
  // write just {TWhere::Outside}.
  int Index = 0;
};

TPoint At(TSpot s) {
  switch (s.Where) {
    case TWhere::Icon: return TPanelTest::Icon(s.Index);
    case TWhere::Main: return TPanelTest::Main(s.Index);
    case TWhere::F1: return TPanelTest::F1(s.Index);
    case TWhere::Gap: return TPanelTest::PaletteGap;
    case TWhere::Outside: return TPanelTest::Outside;
    case TWhere::RunButton: return TPanelTest::RunButtonAt;
  }
  // Reached only if Where holds a value outside the enumeration, since every enumerator returns
  // above.
  return {};
}

// Short on purpose: the expected lists below name every slot, and most of those are empty.
constexpr TCommandType N = ctNone;

struct TDragCase {
  const char* Name;
  // Run in order through the same Drag as the tested one, so these rows also rely on plain palette
  // drops working.
  std::vector<std::pair<TSpot, TSpot>> Before;  // drags that fill the slots first
  TSpot From;
  TSpot To;
  // Must have one entry for each slot, empty ones included, because whole vectors are compared; a
  // shorter list fails even if its commands are right.
  std::vector<TCommandType> Main;  // the 6 main slots afterwards
  std::vector<TCommandType> F1;    // the 4 function 1 slots afterwards
};

void PrintTo(const TDragCase& c, std::ostream* os) { *os << c.Name; }

class DragOutcome : public TPanelTest, public ::testing::WithParamInterface<TDragCase> {
 protected:
  // Keeps empty slots as ctNone, so position counts. GetMainCommands, by contrast, skips the gaps
  // and could not tell slot 0 from slot 2.
  static std::vector<TCommandType> Commands(const TInterfaceArea* area) {
    std::vector<TCommandType> list;
    for (int i = 0; i < area->ButtonCount(); ++i) list.push_back(area->Buttons(i)->FCommand);
    return list;
  }

  // A slot shows what it holds: "Area_black" when empty, else the command's own pictures.
  static void ExpectSlotsShowTheirCommands(const TInterfaceArea* area) {
    for (int i = 0; i < area->ButtonCount(); ++i) {
      // Adds the slot number to any failure in this pass of the loop; without it a failed picture
      // check would not say which slot was wrong.
      SCOPED_TRACE("slot " + std::to_string(i));
      const TInterfaceButton* slot = area->Buttons(i);
      if (slot->FCommand == ctNone) {
        EXPECT_EQ(slot->MaterialName, "Area_black");
        continue;
      }
      // Pictures are numbered one below the command's value. Palette icon 0 carries command 2,
      // ctMove, so its pictures are those of action 1.
      const int action = slot->FCommand - 1;
      EXPECT_EQ(slot->MaterialName, OffImage(action));
      EXPECT_EQ(slot->FImageDrag, DragImage(action));
      EXPECT_EQ(slot->FImageSelect, SelectImage(action));
    }
  }
};

// Plays the row's preparing drags and then the tested one, and checks the same result in three
// places: the commands in the slots, the pictures they show and the program behind them. A drop
// that updates only one of these fails.
TEST_P(DragOutcome, EndsAsTheTableSays) {
  const TDragCase& c = GetParam();
  TGameInterface& panel = BuildStandard();
  for (const auto& [from, to] : c.Before) Drag(At(from), At(to));
  Drag(At(c.From), At(c.To));

  EXPECT_EQ(Commands(panel.MainArea()), c.Main);
  EXPECT_EQ(Commands(panel.Function1Area()), c.F1);
  ExpectSlotsShowTheirCommands(panel.MainArea());
  ExpectSlotsShowTheirCommands(panel.Function1Area());
  // The drop went into the program, which the slots only show.
  EXPECT_EQ(panel.Program().Slots()[paMain], c.Main);
  EXPECT_EQ(panel.Program().Slots()[paFunction1], c.F1);
  // The drag is over and the palette is back at rest, its commands untouched.
  EXPECT_FALSE(panel.Dragging());
  EXPECT_EQ(panel.DraggedButton(), nullptr);
  EXPECT_FALSE(panel.DragSprite()->Visible);
  // The palette is a source that is copied from, never emptied, even when one of its icons was
  // dragged or dropped on. Icon 0 must still hold command 2 and show the off picture of action 1,
  // and so on up to icon 6 with command 8.
  for (int i = 0; i < 7; ++i) {
    const TInterfaceButton* icon = panel.IconsArea()->Buttons(i);
    EXPECT_EQ(icon->FCommand, static_cast<TCommandType>(i + 2));
    EXPECT_EQ(icon->MaterialName, OffImage(i + 1));
  }
  // A release never works an interface button.
  EXPECT_FALSE(panel.RunButton()->FState);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, DragOutcome,
    ::testing::Values(
        TDragCase{"PaletteToEmptySlot", {}, {TWhere::Icon, 0}, {TWhere::Main, 1},
                  {N, ctMove, N, N, N, N}, {N, N, N, N}},
        TDragCase{"PaletteToSlotOfSecondRow", {}, {TWhere::Icon, 6}, {TWhere::Main, 5},
                  {N, N, N, N, N, ctF2}, {N, N, N, N}},
        TDragCase{"PaletteReplacesFilledSlot", {{{TWhere::Icon, 0}, {TWhere::Main, 1}}},
                  {TWhere::Icon, 5}, {TWhere::Main, 1}, {N, ctF1, N, N, N, N}, {N, N, N, N}},
        TDragCase{"SlotToSlotSameArea", {{{TWhere::Icon, 0}, {TWhere::Main, 0}}},
                  {TWhere::Main, 0}, {TWhere::Main, 2}, {N, N, ctMove, N, N, N}, {N, N, N, N}},
        TDragCase{"SlotToFilledSlotOtherArea",
                  {{{TWhere::Icon, 4}, {TWhere::Main, 0}}, {{TWhere::Icon, 3}, {TWhere::F1, 1}}},
                  {TWhere::Main, 0}, {TWhere::F1, 1}, {N, N, N, N, N, N}, {N, ctLight, N, N}},
        TDragCase{"SlotOntoItself", {{{TWhere::Icon, 0}, {TWhere::Main, 0}}},
                  {TWhere::Main, 0}, {TWhere::Main, 0}, {ctMove, N, N, N, N, N}, {N, N, N, N}},
        TDragCase{"SlotOutside",
                  {{{TWhere::Icon, 0}, {TWhere::Main, 0}}, {{TWhere::Icon, 1}, {TWhere::Main, 1}}},
                  {TWhere::Main, 0}, {TWhere::Outside}, {N, ctRotateCCW, N, N, N, N},
                  {N, N, N, N}},
        TDragCase{"SlotOntoInterfaceButton", {{{TWhere::Icon, 2}, {TWhere::F1, 3}}},
                  {TWhere::F1, 3}, {TWhere::RunButton}, {N, N, N, N, N, N}, {N, N, N, N}},
        TDragCase{"PaletteToPalette", {}, {TWhere::Icon, 0}, {TWhere::Icon, 1},
                  {N, N, N, N, N, N}, {N, N, N, N}},
        TDragCase{"PaletteOutside", {{{TWhere::Icon, 3}, {TWhere::Main, 4}}},
                  {TWhere::Icon, 0}, {TWhere::Outside}, {N, N, N, N, ctJump, N}, {N, N, N, N}},
        // The slot keeps its command and shows it again (not the empty look of the drag).
        TDragCase{"SlotOntoPaletteIcon", {{{TWhere::Icon, 0}, {TWhere::Main, 0}}},
                  {TWhere::Main, 0}, {TWhere::Icon, 1}, {ctMove, N, N, N, N, N}, {N, N, N, N}}),
    [](const ::testing::TestParamInfo<TDragCase>& info) { return info.param.Name; });

TEST_F(TPanelTest, DragStartPlacesTheCopyAndItFollowsOnlyWithTheLeftButtonHeld) {
  TGameInterface& panel = BuildStandard();
  Drag(Icon(4), Main(0));  // the main area's slot 0 holds ctLight
  TInterfaceButton* slot = panel.MainArea()->Buttons(0);

  // Pressed off the slot's position on purpose, 5 to the right and 2 down. The offset is slot
  // minus mouse, here (-5, -2), so the copy first appears exactly over the slot instead of jumping
  // to the mouse.
  Press({Main(0).X + 5, Main(0).Y + 2});
  ASSERT_TRUE(panel.Dragging());
  EXPECT_EQ(panel.DraggedButton(), slot);
  EXPECT_EQ(panel.DragOffsetX(), -5);
  EXPECT_EQ(panel.DragOffsetY(), -2);
  TGLHUDSprite* copy = panel.DragSprite();
  EXPECT_TRUE(copy->Visible);
  EXPECT_EQ(copy->Position.x, Main(0).X);
  EXPECT_EQ(copy->Position.y, Main(0).Y);
  EXPECT_EQ(copy->MaterialName, DragImage(5));
  // The slot looks empty while its command is carried, but still holds it.
  EXPECT_EQ(slot->MaterialName, "Area_black");
  EXPECT_EQ(slot->FCommand, ctLight);

  MoveTo({400, 300});
  // The mouse position plus the stored offset: 400 - 5 = 395 and 300 - 2 = 298.
  EXPECT_EQ(copy->Position.x, 395);
  EXPECT_EQ(copy->Position.y, 298);
  MoveTo({500, 200}, 0);  // without the left button the copy stays
  EXPECT_EQ(copy->Position.x, 395);
  EXPECT_EQ(copy->Position.y, 298);
}

// A gap inside the palette is neither a button nor outside the panel, so a release there leaves
// the drag open, whereas the PaletteOutside row ends it. The open drag must then survive a press
// on another icon and a right release before a left release on a slot completes it.
TEST_F(TPanelTest, ReleaseOverAGapKeepsTheDragUntilALeftReleaseOnAButton) {
  TGameInterface& panel = BuildStandard();
  TInterfaceButton* icon = panel.IconsArea()->Buttons(0);
  Press(Icon(0));
  MoveTo(PaletteGap);
  Release(PaletteGap);
  EXPECT_TRUE(panel.Dragging());
  EXPECT_EQ(panel.DraggedButton(), icon);
  EXPECT_TRUE(panel.DragSprite()->Visible);
  // The icon was pressed at its own position, so the offset is zero and the copy sits exactly at
  // the mouse.
  EXPECT_EQ(panel.DragSprite()->Position.x, PaletteGap.X);

  // Pressing another icon starts nothing; a right release over a slot drops nothing.
  Press(Icon(3));
  EXPECT_EQ(panel.DraggedButton(), icon);
  Release(Main(2), TMouseButton::mbRight);
  EXPECT_TRUE(panel.Dragging());
  EXPECT_EQ(panel.MainArea()->Buttons(2)->FCommand, ctNone);

  MoveTo(Main(2));
  EXPECT_EQ(panel.DragSprite()->Position.x, Main(2).X);
  Release(Main(2));
  EXPECT_FALSE(panel.Dragging());
  EXPECT_FALSE(panel.DragSprite()->Visible);
  // The command is that of icon 0, where the drag began, and not ctJump from icon 3, which was
  // pressed in between.
  EXPECT_EQ(panel.MainArea()->Buttons(2)->FCommand, ctMove);
}

TEST_F(TPanelTest, EmptySlotsAndRightPressesStartNoDrag) {
  TGameInterface& panel = BuildStandard();
  Press(Main(0));
  EXPECT_FALSE(panel.Dragging());
  Press(Icon(0), TMouseButton::mbRight);
  EXPECT_FALSE(panel.Dragging());
  // The off picture shows that the refused right press did not leave the icon with its drag
  // picture.
  EXPECT_EQ(panel.IconsArea()->Buttons(0)->MaterialName, OffImage(1));
  // A drag from an icon right after works.
  Press(Icon(0));
  EXPECT_TRUE(panel.Dragging());
}

TEST_F(TPanelTest, OneIconFillsManySlots) {
  TGameInterface& panel = BuildStandard();
  for (int i = 0; i < 5; ++i) Drag(Icon(1), Main(i));
  TArrCommands main;
  panel.GetMainCommands(main);
  // Five commands from six slots: the last slot stays empty and adds nothing to the list.
  EXPECT_EQ(main, TArrCommands(5, ctRotateCCW));
  EXPECT_EQ(panel.IconsArea()->Buttons(1)->FCommand, ctRotateCCW);
}

// --- Hover images --------------------------------------------------------------------------

TEST_F(TPanelTest, HoverImagesOfThePaletteAlsoWhileDragging) {
  TGameInterface& panel = BuildStandard();
  TInterfaceButton* first = panel.IconsArea()->Buttons(0);
  TInterfaceButton* second = panel.IconsArea()->Buttons(1);

  MoveTo(Icon(0), 0);
  EXPECT_EQ(first->MaterialName, SelectImage(1));
  EXPECT_EQ(panel.MouseArea(), panel.IconsArea());
  MoveTo(Icon(1), 0);
  EXPECT_EQ(first->MaterialName, OffImage(1));
  EXPECT_EQ(second->MaterialName, SelectImage(2));
  MoveTo(PaletteGap, 0);
  EXPECT_EQ(second->MaterialName, OffImage(2));
  EXPECT_EQ(panel.IconsArea()->FHotButton, nullptr);

  // Slots show no hover images.
  Drag(Icon(0), Main(0));
  // Goes to slot 1 first so that the next move really enters slot 0 from elsewhere; the drag
  // before had left the mouse on slot 0.
  MoveTo(Main(1), 0);
  MoveTo(Main(0), 0);
  EXPECT_EQ(panel.MainArea()->Buttons(0)->MaterialName, OffImage(1));

  MoveTo(Icon(0), 0);
  Press(Icon(0));
  EXPECT_EQ(first->MaterialName, DragImage(1));
  MoveTo(Icon(1));
  EXPECT_EQ(first->MaterialName, SelectImage(1));  // the dragged icon, left
  EXPECT_EQ(second->MaterialName, SelectImage(2));
  // Leaving the palette changes no image of it.
  MoveTo(Outside);
  EXPECT_EQ(panel.MouseArea(), nullptr);
  EXPECT_EQ(second->MaterialName, SelectImage(2));
  MoveTo(Main(3));
  Release(Main(3));
  // Ending the drag puts both icons back to their off pictures, although the mouse is over the
  // main area and never returned to the palette.
  EXPECT_EQ(first->MaterialName, OffImage(1));
  EXPECT_EQ(second->MaterialName, OffImage(2));
}

// --- Interface buttons, reset, visibility ---------------------------------------------------

TEST_F(TPanelTest, InterfaceButtonsToggleOnEveryLeftPress) {
  TGameInterface& panel = BuildStandard();
  TInterfaceButton* run = panel.RunButton();
  TInterfaceButton* reset = panel.InterfaceButton2();

  Press(RunButtonAt);
  EXPECT_TRUE(run->FState);
  EXPECT_EQ(run->MaterialName, "stop.bmp");
  // Neither a right press nor a left release changes the state, so the button toggles once per
  // click, on the press.
  Press(RunButtonAt, TMouseButton::mbRight);
  Release(RunButtonAt);
  EXPECT_TRUE(run->FState);
  Press(RunButtonAt);
  EXPECT_FALSE(run->FState);
  EXPECT_EQ(run->MaterialName, "run.bmp");

  Press(ResetButtonAt);
  EXPECT_TRUE(reset->FState);
  EXPECT_EQ(reset->MaterialName, "reset_down.bmp");
  EXPECT_FALSE(run->FState);

  // The controller puts the run button back the same way when it refuses a program.
  run->Toggle();
  run->Toggle();
  EXPECT_FALSE(run->FState);
  EXPECT_EQ(run->MaterialName, "run.bmp");
}

TEST_F(TPanelTest, ResetRunMidDragEmptiesProgramAreasAndCancelsTheDrag) {
  TGameInterface& panel = BuildStandard();
  Drag(Icon(0), Main(0));
  Drag(Icon(5), F1(3));
  Drag(Icon(6), F2(0));
  Press(RunButtonAt);
  Press(ResetButtonAt);
  // Slot 0 holds ctMove, so this press starts a drag from a slot that the reset is about to empty:
  // the drag's source and its command both vanish under it.
  Press(Main(0));
  ASSERT_TRUE(panel.Dragging());

  panel.ResetRun();
  EXPECT_FALSE(panel.Dragging());
  EXPECT_EQ(panel.DraggedButton(), nullptr);
  EXPECT_FALSE(panel.DragSprite()->Visible);
  EXPECT_FALSE(panel.RunButton()->FState);
  EXPECT_EQ(panel.RunButton()->MaterialName, "run.bmp");
  EXPECT_TRUE(panel.InterfaceButton2()->FState);  // only the run button is put back
  for (TInterfaceArea* area : {panel.MainArea(), panel.Function1Area(), panel.Function2Area()})
    for (int i = 0; i < area->ButtonCount(); ++i) {
      EXPECT_EQ(area->Buttons(i)->FCommand, ctNone);
      EXPECT_EQ(area->Buttons(i)->MaterialName, "Area_black");
    }
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(panel.IconsArea()->Buttons(i)->FCommand, static_cast<TCommandType>(i + 2));

  // The cancelled drag drops nothing; a new one works.
  Release(Main(1));
  // Had the reset kept the carried command, this release would have put ctMove into slot 1.
  EXPECT_EQ(panel.MainArea()->Buttons(1)->FCommand, ctNone);
  Drag(Icon(2), Main(1));
  EXPECT_EQ(panel.MainArea()->Buttons(1)->FCommand, ctRotateCW);
}

TEST_F(TPanelTest, VisibilityAndCountText) {
  TGameInterface& panel = BuildStandard();
  panel.SetVisible(false);
  EXPECT_FALSE(panel.MainArea()->Buttons(0)->AbsoluteVisible());
  EXPECT_FALSE(panel.CountText()->AbsoluteVisible());
  panel.SetVisible(true);
  EXPECT_TRUE(panel.CountText()->AbsoluteVisible());
  panel.SetCommandCountText("Всего команд: 12");
  EXPECT_EQ(panel.CountText()->Text, "Всего команд: 12");
}

// --- The program read from the areas ---------------------------------------------------------

TEST_F(TPanelTest, ProgramIsReadFromTheThreeAreasAndExpanded) {
  TGameInterface& panel = BuildStandard();
  Drag(Icon(6), Main(0));  // ctF2
  Drag(Icon(5), Main(2));  // ctF1, after a gap
  Drag(Icon(3), F1(1));    // ctJump
  Drag(Icon(5), F2(0));    // ctF1
  Drag(Icon(4), F2(3));    // ctLight

  // Starts with a stray command to prove that the getters replace the list's contents; the same
  // list is then reused for all three areas.
  TArrCommands list{ctFall};
  panel.GetMainCommands(list);
  EXPECT_EQ(list, (TArrCommands{ctF2, ctF1}));
  panel.GetFunction1Commands(list);
  EXPECT_EQ(list, (TArrCommands{ctJump}));
  panel.GetFunction2Commands(list);
  EXPECT_EQ(list, (TArrCommands{ctF1, ctLight}));
  // Stops the test here if a cycle is reported, because calls that lead back to themselves have no
  // finite expansion for GetProgram to return.
  ASSERT_FALSE(panel.HasEndlessCall());
  TArrCommands program;
  panel.GetProgram(program);
  // Main is F2, F1. F2 expands to F1 and ctLight, which gives ctJump, ctLight; the F1 that follows
  // adds one more ctJump.
  EXPECT_EQ(program, (TArrCommands{ctJump, ctLight, ctJump}));
  EXPECT_EQ(panel.CommandsToText(program), "ctJump - ctLight - ctJump");

  Drag(Icon(6), F1(0));  // function 1 now calls function 2, which calls function 1
  EXPECT_TRUE(panel.HasEndlessCall());
}

}  // namespace
}  // namespace paneltest
