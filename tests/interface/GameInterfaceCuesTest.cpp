// The panel's cues: the frame round the slot being carried out, the call icons disabled
// while their function is padlocked, the refusal a padlock shows, and the tooltips of the
// palette, the buttons and the targets line. Time is stepped in frames by count.
#include "interface/GameInterfaceFixture.h"

#include "engine/scene/GLSceneViewer.h"

#include <cmath>
#include <functional>
#include <string>

namespace paneltest {
namespace {

// Length of one simulated frame in seconds. Time moves only when a test steps it, so 34 frames are
// 0.567 s and 38 are 0.633 s, one count on each side of the 0.6 s wait.
constexpr double kTick = 1.0 / 60.0;
// The tooltip waits 0.6 s: 36 frames, give or take the sum's rounding.
constexpr int kBeforeTip = 34;
// Clear of frame 36 by two, because 1/60 has no exact binary form and 36 added ticks may end just
// under or just over 0.6.
constexpr int kPastTip = 38;
// The refusal lasts 0.5 s: 30 frames.
constexpr int kBeforeRefusalEnds = 28;
// 28 frames are 0.467 s and 32 are 0.533 s, so neither count rests on what happens exactly at
// frame 30.
constexpr int kPastRefusal = 32;

// Index in the palette, counted from 0. The picture names and the Action key count from 1, so icon
// 5 uses cmd6_off.bmp and carries ctMove + 5, which is ctF1.
constexpr int kF1Icon = 5;
constexpr int kF2Icon = 6;

// Used by the panel's callbacks and by the expected texts alike: "action" and 2 give "action:2".
// The prefix shows which callback was asked and the number shows what it was asked about.
std::string Named(const char* kind, int n) { return std::string(kind) + ":" + std::to_string(n); }

class TCuesTest : public TPanelTest {
 protected:
  // The panel is shown before any pointer move, since a hidden panel drops its tooltip. The
  // callbacks return made-up texts, so a tooltip can be traced to the command or action behind it.
  TGameInterface& BuildDescribed() {
    TGameInterface& panel = BuildStandard();
    panel.SetVisible(true);
    panel.OnDescribeCommand = [](TCommandType c) { return Named("cmd", c); };
    panel.OnDescribeAction = [](int a) { return Named("action", a); };
    panel.TargetsTip = "targets";
    return panel;
  }

  // Steps one tick per call instead of one long step, so waits add up as they would frame by
  // frame. FPanel must have been built first.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) FPanel->Progress(kTick);
  }

  static TInterfaceButton* Slot(const TInterfaceArea* area, int k) { return area->Buttons(k); }
};

// A sprite's Position is its centre and y grows downward, so Top is the smaller number. Main slot
// 0, centred at (30, 438) and 35 x 35, gives 12.5 to 47.5 across and 420.5 to 455.5 down.
THudBox BoxOf(const TGLHUDSprite& s) {
  return {s.Position.x - s.Width / 2, s.Position.y - s.Height / 2, s.Position.x + s.Width / 2,
          s.Position.y + s.Height / 2};
}

// --- The running slot ------------------------------------------------------------------------

struct TRunningCase {
  const char* Name;
  // The path from the main program down to the command, one area and slot per level, followed by
  // the depth. The last step is the command itself, the steps before it are the calls that led
  // there.
  TCommandOrigin Origin;
  TProgramArea Area;  // the command's own slot
  int Slot;
};

// The slots stay empty in these tests, so the marks have to come from the origin alone. Rows 0 and
// 1 are also picked by index further down, so keep their order when adding cases.
const TRunningCase kRunning[] = {
    {"InTheMainProgram", {{{{paMain, 2}}}, 1}, paMain, 2},
    {"InsideFunction1", {{{{paMain, 0}, {paFunction1, 3}}}, 2}, paFunction1, 3},
    {"TwoCallsDeep", {{{{paMain, 1}, {paFunction1, 0}, {paFunction2, 2}}}, 3}, paFunction2, 2},
};

// GoogleTest finds this by argument type and prints the case's name in failure messages. Without
// it the struct would be dumped as raw bytes.
void PrintTo(const TRunningCase& c, std::ostream* out) { *out << c.Name; }

class TRunningFrame : public TCuesTest, public ::testing::WithParamInterface<TRunningCase> {};

TEST_P(TRunningFrame, RingsTheCommandsOwnSlotOutsideItsPicture) {
  TGameInterface& panel = BuildDescribed();
  const TRunningCase& c = GetParam();
  panel.MarkTrace(&c.Origin);
  const TSlotFrame& frame = panel.Cues()->RunningFrame();
  const TInterfaceButton* slot = Slot(panel.ProgramArea(c.Area), c.Slot);
  ASSERT_TRUE(frame.Visible());
  // Compared by address: in TwoCallsDeep the frame must be on function 2's slot 2, not on either
  // of the call slots above it.
  EXPECT_EQ(frame.Target(), slot);
  const THudBox inner = BoxOf(*slot);
  const float w = TPanelCues::RunningFrameWidth;
  // Bars 0 to 3 are top, bottom, left and right. Each touches the slot's box with its inner edge,
  // so the picture stays uncovered. For main slot 2, centred at (104, 438), the top bar ends at y
  // 420.5, and halves like this are exact in float.
  EXPECT_EQ(BoxOf(*frame.Bar(0)).Bottom, inner.Top);
  EXPECT_EQ(BoxOf(*frame.Bar(1)).Top, inner.Bottom);
  EXPECT_EQ(BoxOf(*frame.Bar(2)).Right, inner.Left);
  EXPECT_EQ(BoxOf(*frame.Bar(3)).Left, inner.Right);
  // The top bar reaches one frame width past the slot on both sides, which closes the corners that
  // the side bars leave open.
  EXPECT_EQ(BoxOf(*frame.Bar(0)).Left, inner.Left - w);
  EXPECT_EQ(BoxOf(*frame.Bar(0)).Right, inner.Right + w);
  EXPECT_EQ(frame.Bar(2)->Width, w);
  EXPECT_FALSE(frame.Bar(0)->MaterialName.empty());
  // The call slots on the way keep their hover picture as the only mark.
  EXPECT_EQ(panel.TraceMarks().size(), static_cast<size_t>(c.Origin.Depth));
}

// The generator puts the case name into the test name. GoogleTest wants these names unique and
// made of letters and digits, so a new row's Name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Origins, TRunningFrame, ::testing::ValuesIn(kRunning),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TUnmarkCase {
  const char* Name;
  std::function<void(TGameInterface&)> Do;
};

// Four different calls that make the current trace stale. AreaCleared empties function 1, the area
// that holds the framed command of row 1.
const TUnmarkCase kUnmark[] = {
    {"NoCommand", [](TGameInterface& p) { p.MarkTrace(nullptr); }},
    {"ResetRun", [](TGameInterface& p) { p.ResetRun(); }},
    {"AreaCleared", [](TGameInterface& p) { p.ClearArea(paFunction1); }},
    {"ProgramPutBack", [](TGameInterface& p) { p.SetAreaSlots({}); }},
};

void PrintTo(const TUnmarkCase& c, std::ostream* out) { *out << c.Name; }

class TRunningFrameGoes : public TCuesTest, public ::testing::WithParamInterface<TUnmarkCase> {};

TEST_P(TRunningFrameGoes, WithTheTraceMarks) {
  TGameInterface& panel = BuildDescribed();
  // This origin is two levels deep, so there is both a call mark in the main program and a frame
  // in function 1 to take away.
  panel.MarkTrace(&kRunning[1].Origin);
  GetParam().Do(panel);
  EXPECT_TRUE(panel.TraceMarks().empty());
  EXPECT_FALSE(panel.Cues()->RunningFrame().Visible());
  // The next command is framed again.
  panel.MarkTrace(&kRunning[0].Origin);
  EXPECT_EQ(panel.Cues()->RunningFrame().Target(), Slot(panel.MainArea(), 2));
}

INSTANTIATE_TEST_SUITE_P(Ways, TRunningFrameGoes, ::testing::ValuesIn(kUnmark),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Call icons of padlocked functions --------------------------------------------------------

struct TClosedCase {
  const char* Name;
  // Slot limits as SetSlotLimits takes them: -1 sets no limit, 0 locks the whole area, and a
  // positive number leaves that many slots open from the start.
  int Main, Function1, Function2;
  bool F1Disabled, F2Disabled;
};

// An icon is disabled when its own function's limit is 0 and not otherwise. Function2Closed has
// limits on the main program and function 1 too, yet function 1's icon stays usable with two slots
// open.
const TClosedCase kClosed[] = {
    {"NoLimits", -1, -1, -1, false, false},
    {"Function1Closed", -1, 0, -1, true, false},
    {"Function2Closed", 4, 2, 0, false, true},
    {"BothClosed", 3, 0, 0, true, true},
    {"OneSlotOpenEach", -1, 1, 1, false, false},
};

void PrintTo(const TClosedCase& c, std::ostream* out) { *out << c.Name; }

class TClosedFunctions : public TCuesTest, public ::testing::WithParamInterface<TClosedCase> {};

TEST_P(TClosedFunctions, DisableTheirIconsUntilALevelOpensThem) {
  // A coloured picture, so that the greyed one can be told from it.
  WriteStandardPictures();
  // Replaces the grey cmd7_off.bmp written just before. It has to happen before Build, so that the
  // panel loads the coloured file.
  WriteFile("gui\\interface\\" + OffImage(kF2Icon + 1), TinyBmp(200, 40, 40));
  TGameInterface& panel = Build(StandardLayout());
  const TClosedCase& c = GetParam();
  panel.SetSlotLimits(c.Main, c.Function1, c.Function2);
  const std::pair<int, bool> icons[] = {{kF1Icon, c.F1Disabled}, {kF2Icon, c.F2Disabled}};
  for (const auto& [index, disabled] : icons) {
    const TInterfaceButton* icon = panel.IconsArea()->Buttons(index);
    EXPECT_EQ(icon->FDisabled, disabled) << index;
    // Hovered it stays as it is shown at rest.
    MoveTo(Icon(index), 0);
    const std::string shown = icon->MaterialName;
    // An enabled icon changes to its hover picture, cmd6_select.bmp for index 5, while a disabled
    // one keeps the greyed picture under the pointer.
    EXPECT_EQ(shown, disabled ? icon->FImageDisabled : SelectImage(index + 1)) << index;
    if (disabled) {
      // Rules out a disabled picture that is merely the normal rest picture under the same name,
      // which the check above would let through.
      EXPECT_NE(shown, OffImage(index + 1));
    }
    // Dragged into the main program's first slot: refused while disabled.
    Drag(Icon(index), Main(0));
    EXPECT_FALSE(panel.Dragging());
    // Icon index i places ctMove + i. A disabled icon must leave the slot as empty as it was.
    EXPECT_EQ(panel.MainArea()->Buttons(0)->FCommand,
              disabled ? ctNone : static_cast<TCommandType>(ctMove + index))
        << index;
    // Empties slot 0 for the next icon. In Function2Closed the first pass leaves ctF1 there, and
    // the second pass, which expects ctNone, would fail on that leftover.
    panel.ClearArea(paMain);
  }
  // The end of another icon's drag leaves the disabled ones grey.
  Drag(Icon(0), Main(1));
  EXPECT_EQ(panel.IconsArea()->Buttons(kF2Icon)->MaterialName,
            c.F2Disabled ? panel.IconsArea()->Buttons(kF2Icon)->FImageDisabled : OffImage(7));
  // A level without padlocks gives them back.
  panel.SetSlotLimits(-1, -1, -1);
  // The pointer was last at Main(1), away from the palette, so the rest pictures are expected here
  // and not the hover ones.
  for (int index : {kF1Icon, kF2Icon}) {
    EXPECT_FALSE(panel.IconsArea()->Buttons(index)->FDisabled);
    EXPECT_EQ(panel.IconsArea()->Buttons(index)->MaterialName, OffImage(index + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, TClosedFunctions, ::testing::ValuesIn(kClosed),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TCuesTest, TheGreyedPictureKeepsTheShapeAndLosesTheColour) {
  WriteStandardPictures();
  WriteFile("gui\\interface\\" + OffImage(7), TinyBmp(200, 40, 40));
  TGameInterface& panel = Build(StandardLayout());
  // Closes function 2 alone, which is what makes the panel fill in its icon's FImageDisabled.
  panel.SetSlotLimits(-1, -1, 0);
  const TInterfaceButton* icon = panel.IconsArea()->Buttons(kF2Icon);
  const TGLLibMaterial* source = FLibrary.Find(OffImage(7));
  const TGLLibMaterial* greyed = FLibrary.Find(icon->FImageDisabled);
  ASSERT_NE(greyed, nullptr);
  // The grey copy must be a material of its own. Changing the source in place would leave the icon
  // grey once the function opens again.
  ASSERT_NE(greyed, source);
  ASSERT_NE(greyed->Picture, nullptr);
  ASSERT_EQ(greyed->Picture->Width, source->Picture->Width);
  const auto& px = greyed->Picture->Pixels;
  // The source pixel is 200, 40, 40, so three equal bytes prove the colour is gone. One pixel is
  // enough because TinyBmp fills the picture with one colour; the fourth byte must come through
  // unchanged.
  EXPECT_EQ(px[0], px[1]);
  EXPECT_EQ(px[1], px[2]);
  EXPECT_EQ(px[3], source->Picture->Pixels[3]);
  EXPECT_EQ(greyed->TextureMode, source->TextureMode);
  // A second level that closes it again reuses the greyed picture.
  const int count = FLibrary.Count();
  panel.SetSlotLimits(-1, -1, -1);
  panel.SetSlotLimits(-1, -1, 0);
  // Opening and closing again must not add a material, or the library would grow with every level
  // that locks the function.
  EXPECT_EQ(FLibrary.Count(), count);
}

// --- A drop on a padlock -----------------------------------------------------------------------

struct TDropCase {
  const char* Name;
  TPoint From;
  TPoint To;
  bool Refused;
};

// Main's slots past 2 and function 1's past 1 are locked; main's slot 0 holds a command.
const TDropCase kDrops[] = {
    {"PaletteOntoAPadlock", TPanelTest::Icon(0), TPanelTest::Main(4), true},
    {"SlotOntoAPadlock", TPanelTest::Main(0), TPanelTest::Main(3), true},
    {"PaletteOntoAFunctionPadlock", TPanelTest::Icon(2), TPanelTest::F1(2), true},
    {"PaletteOntoAnOpenSlot", TPanelTest::Icon(0), TPanelTest::Main(1), false},
    {"SlotOntoThePalette", TPanelTest::Main(0), TPanelTest::Icon(3), false},
    {"PaletteOntoTheView", TPanelTest::Icon(0), TPanelTest::Outside, false},
};

void PrintTo(const TDropCase& c, std::ostream* out) { *out << c.Name; }

class TPadlockDrop : public TCuesTest, public ::testing::WithParamInterface<TDropCase> {};

TEST_P(TPadlockDrop, ShakesRedForHalfASecondOverTheSlotAlone) {
  TGameInterface& panel = BuildDescribed();
  // Leaves main slots 0 and 1 and function 1's slot 0 open.
  panel.SetSlotLimits(2, 1, -1);
  // Gives the rows that drag from Main(0) a command to carry, and shows that an accepted drop
  // starts no refusal.
  Drag(Icon(0), Main(0));
  ASSERT_FALSE(panel.Cues()->Refusing());
  const TDropCase& c = GetParam();
  Drag(c.From, c.To);
  const TPanelCues& cues = *panel.Cues();
  // No frame has passed since the release, so the refusal has to begin within the drop itself.
  EXPECT_EQ(cues.Refusing(), c.Refused);
  EXPECT_EQ(cues.RefusalFill()->Visible, c.Refused);
  if (!c.Refused) return;
  const TInterfaceArea* area = panel.AreaAt(c.To.X, c.To.Y);
  const TInterfaceButton* slot = area->ButtonAt(c.To.X, c.To.Y);
  ASSERT_NE(slot, nullptr);
  // A copy, not a reference, so the slot's place can be compared with it after the shake.
  const glm::vec3 place = slot->Position;
  EXPECT_EQ(cues.RefusalFrame().Target(), slot);
  bool shook = false;
  for (int i = 0; i < kBeforeRefusalEnds; ++i) {
    Frames(1);
    ASSERT_TRUE(cues.Refusing()) << i;
    EXPECT_EQ(cues.RefusalFill()->Position.y, place.y);
    EXPECT_LE(std::abs(cues.RefusalFill()->Position.x - place.x), TPanelCues::ShakeAmplitude);
    // Remembered across frames, because the swing may pass through the centre on some of them.
    shook = shook || cues.RefusalFill()->Position.x != place.x;
  }
  EXPECT_TRUE(shook);
  // Four more frames bring the total to 32, past the half second.
  Frames(kPastRefusal - kBeforeRefusalEnds);
  EXPECT_FALSE(cues.Refusing());
  EXPECT_FALSE(cues.RefusalFill()->Visible);
  EXPECT_FALSE(cues.RefusalFrame().Visible());
  // The slot itself never moved, and still hits where it did.
  EXPECT_EQ(slot->Position, place);
}

INSTANTIATE_TEST_SUITE_P(Drops, TPadlockDrop, ::testing::ValuesIn(kDrops),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Tooltips ------------------------------------------------------------------------------------

struct TTipCase {
  const char* Name;
  TPoint At;
  std::string Text;
};

// The point (13, 31) is the first whole pixel inside icon 0, whose box starts at (12.5, 30.5). The
// two buttons are described by the Action numbers of the standard layout, 2 and 4.
const TTipCase kTips[] = {
    {"PaletteIcon", TPanelTest::Icon(3), Named("cmd", ctJump)},
    {"FirstIconsEdge", {13, 31}, Named("cmd", ctMove)},
    {"RunButton", TPanelTest::RunButtonAt, Named("action", 2)},
    {"ResetButton", TPanelTest::ResetButtonAt, Named("action", 4)},
};

void PrintTo(const TTipCase& c, std::ostream* out) { *out << c.Name; }

class TPanelTip : public TCuesTest, public ::testing::WithParamInterface<TTipCase> {};

TEST_P(TPanelTip, AppearsAfterTheWaitOnAnOpaquePlateInsideTheView) {
  TGameInterface& panel = BuildDescribed();
  const TTipCase& c = GetParam();
  MoveTo(c.At, 0);
  Frames(kBeforeTip);
  EXPECT_FALSE(panel.Tooltip()->Shown());
  // Moving on the same thing does not start the wait again.
  MoveTo({c.At.X + 1, c.At.Y}, 0);
  // Four more frames make 38 in all. Had the one-pixel move restarted the wait, only these four
  // would count and nothing would show yet.
  Frames(kPastTip - kBeforeTip);
  ASSERT_TRUE(panel.Tooltip()->Shown());
  EXPECT_EQ(panel.Tooltip()->Text(), c.Text);
  // The plate has to lie within the view and enclose the text, whichever corner or edge of the
  // screen the target is near.
  const THudBox plate = BoxOf(*panel.Tooltip()->Plate());
  const THudBox text = THudLines::TextBox(*panel.Tooltip()->TextObject());
  EXPECT_GE(plate.Left, 0.0f);
  EXPECT_GE(plate.Top, 0.0f);
  EXPECT_LE(plate.Right, float{kViewWidth});
  EXPECT_LE(plate.Bottom, float{kViewHeight});
  EXPECT_LE(plate.Left, text.Left);
  EXPECT_GE(plate.Right, text.Right);
  EXPECT_LE(plate.Top, text.Top);
  EXPECT_GE(plate.Bottom, text.Bottom);
  // Opacity takes both: full alpha on the sprite and a material that does not blend. Either one
  // alone could still let the scene show through.
  EXPECT_EQ(panel.Tooltip()->Plate()->ModulateColor.a, 1.0f);
  const TGLLibMaterial* material = FLibrary.Find(panel.Tooltip()->Plate()->MaterialName);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->Blending, TBlendingMode::bmOpaque);
  // Off every target it goes at once.
  MoveTo(Outside, 0);
  EXPECT_FALSE(panel.Tooltip()->Shown());
}

INSTANTIATE_TEST_SUITE_P(Targets, TPanelTip, ::testing::ValuesIn(kTips),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TCuesTest, AnotherTargetStartsTheWaitAgain) {
  TGameInterface& panel = BuildDescribed();
  MoveTo(Icon(0), 0);
  Frames(kBeforeTip);
  MoveTo(Icon(1), 0);
  Frames(kBeforeTip);
  // The pointer has rested for 68 frames in all, well past the wait, but only 34 of them on this
  // icon.
  EXPECT_FALSE(panel.Tooltip()->Shown());
  Frames(kPastTip - kBeforeTip);
  ASSERT_TRUE(panel.Tooltip()->Shown());
  EXPECT_EQ(panel.Tooltip()->Text(), Named("cmd", ctRotateCCW));
  // A gap between icons is no target.
  MoveTo(PaletteGap, 0);
  // x 49 lies between icon 0's right edge at 47.5 and icon 1's left edge at 49.5.
  EXPECT_FALSE(panel.Tooltip()->Shown());
  Frames(kPastTip);
  EXPECT_FALSE(panel.Tooltip()->Shown());
}

TEST_F(TCuesTest, APressPutsItAwayUntilThePointerReachesAnotherTarget) {
  TGameInterface& panel = BuildDescribed();
  MoveTo(ResetButtonAt, 0);
  Frames(kPastTip);
  ASSERT_TRUE(panel.Tooltip()->Shown());
  Press(ResetButtonAt);
  EXPECT_FALSE(panel.Tooltip()->Shown());
  // Still on the same button, so the press keeps the tooltip away however long the pointer stays.
  MoveTo({ResetButtonAt.X + 2, ResetButtonAt.Y}, 0);
  Frames(kPastTip);
  EXPECT_FALSE(panel.Tooltip()->Shown());
  MoveTo(RunButtonAt, 0);
  Frames(kPastTip);
  EXPECT_TRUE(panel.Tooltip()->Shown());
}

TEST_F(TCuesTest, ADragShowsNoTooltip) {
  TGameInterface& panel = BuildDescribed();
  MoveTo(Icon(0), 0);
  Press(Icon(0));
  // Moves with the left button held, so the icon is being dragged. No frame was stepped while it
  // was merely hovered, and no wait had built up.
  MoveTo(Icon(2));
  Frames(kPastTip);
  EXPECT_FALSE(panel.Tooltip()->Shown());
  MoveTo(RunButtonAt);
  Frames(kPastTip);
  EXPECT_FALSE(panel.Tooltip()->Shown());
}

TEST_F(TCuesTest, NothingToSayShowsNothing) {
  TGameInterface& panel = BuildDescribed();
  // Action 4, the reset button, now has an empty description, which must not bring up an empty
  // plate.
  panel.OnDescribeAction = [](int a) { return a == 2 ? std::string("run") : std::string(); };
  MoveTo(ResetButtonAt, 0);
  Frames(kPastTip);
  EXPECT_FALSE(panel.Tooltip()->Shown());
  // A callback that is not set counts as nothing to say, the same as an empty text.
  panel.OnDescribeCommand = nullptr;
  MoveTo(Icon(0), 0);
  Frames(kPastTip);
  EXPECT_FALSE(panel.Tooltip()->Shown());
}

TEST_F(TCuesTest, ADisabledIconSaysItIsClosedHere) {
  TGameInterface& panel = BuildDescribed();
  panel.SetSlotLimits(-1, -1, 0);
  MoveTo(Icon(kF2Icon), 0);
  Frames(kPastTip);
  // The notice follows the normal description after a carriage return, so the player still learns
  // which command the icon stands for.
  EXPECT_EQ(panel.Tooltip()->Text(), Named("cmd", ctF2) + "\rНа этом уровне закрыта");
  MoveTo(Icon(kF1Icon), 0);
  Frames(kPastTip);
  // Function 1 has no limit here, so its icon gets the plain description: the notice goes by the
  // icon, not by the level.
  EXPECT_EQ(panel.Tooltip()->Text(), Named("cmd", ctF1));
}

TEST_F(TCuesTest, TheTargetsLineExplainsItselfWhileShown) {
  TGameInterface& panel = BuildDescribed();
  // Short enough to stand right of the run button.
  panel.ShowTargets("Цель: 3");
  const THudBox line = THudLines::TextBox(*panel.TargetsText());
  const TPoint middle{static_cast<int>((line.Left + line.Right) / 2),
                      static_cast<int>((line.Top + line.Bottom) / 2)};
  // If the line ran under a button, the tooltip could be the button's and the test would prove
  // nothing about the targets line.
  ASSERT_EQ(panel.InterfaceButtonAt(middle.X, middle.Y), nullptr);
  MoveTo(middle, 0);
  Frames(kPastTip);
  ASSERT_TRUE(panel.Tooltip()->Shown());
  EXPECT_EQ(panel.Tooltip()->Text(), "targets");
  // Under the line, not over it.
  EXPECT_GE(BoxOf(*panel.Tooltip()->Plate()).Top, line.Bottom);
  panel.ShowTargets("");
  // Leaving and coming back would start a new wait if the emptied line still counted as a target.
  MoveTo(Outside, 0);
  MoveTo(middle, 0);
  Frames(kPastTip);
  EXPECT_FALSE(panel.Tooltip()->Shown());
}

TEST_F(TCuesTest, HidingThePanelTakesTheTooltipAway) {
  TGameInterface& panel = BuildDescribed();
  MoveTo(Icon(0), 0);
  Frames(kPastTip);
  ASSERT_TRUE(panel.Tooltip()->Shown());
  panel.SetVisible(false);
  EXPECT_FALSE(panel.Tooltip()->Shown());
  panel.SetVisible(true);
  // The pointer has not moved since the panel was hidden, and showing the panel again does not by
  // itself bring the tooltip back.
  Frames(kPastTip);
  EXPECT_FALSE(panel.Tooltip()->Shown());
}

}  // namespace
}  // namespace paneltest
