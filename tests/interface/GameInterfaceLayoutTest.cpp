// Building the panel from its layout file: slot layout and rounding, defaults, image
// materials, the state after loading, the caps on counts and a missing file.
#include "GameInterfaceFixture.h"

#include "engine/fonts/GLBitmapFont.h"
#include "platform/WarningLog.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace paneltest {
namespace {

// --- Slot layout -------------------------------------------------------------------------

struct TSlotLayoutCase {
  const char* Name;
  // The area's left top corner and size, as the layout file gives them.
  int PosX, PosY, Width, Height;
  int ButtonWidth, ButtonHeight, Space;
  // Numbered from 1, unlike the indices in the code. Slot 2 shows whether a second column fits,
  // and slot 6 shows where the rows wrap.
  TPoint Slot1, Slot2, Slot6;  // expected centres
};

// Lets GoogleTest print the case's name instead of the struct's raw bytes when a test fails.
void PrintTo(const TSlotLayoutCase& c, std::ostream* os) { *os << c.Name; }

class SlotLayout : public TPanelTest, public ::testing::WithParamInterface<TSlotLayoutCase> {};

// The first centre is the area's left edge plus the gap plus half a button, 10 + 2 + 17.5 = 29.5,
// rounded to 30. Later slots are whole pitches from that rounded value: 30 + 37 = 67, where
// rounding 66.5 by itself would give 66. Rounding each slot separately would make the spacing
// uneven.
TEST_P(SlotLayout, PlacesSlotsByColumnsAndRoundsHalvesToEven) {
  const TSlotLayoutCase& c = GetParam();
  // The sections for the other areas are left out, so the main area's geometry depends on nothing
  // but the numbers of the case.
  TGameInterface& panel = Build(
      "[GENERAL]\nAreaButtonWidth=" + std::to_string(c.ButtonWidth) +
      "\nAreaButtonHeight=" + std::to_string(c.ButtonHeight) +
      "\nAreaButtonSpace=" + std::to_string(c.Space) +
      "\n[AREA_MAIN_METHOD]\nPosX=" + std::to_string(c.PosX) + "\nPosY=" + std::to_string(c.PosY) +
      "\nWidth=" + std::to_string(c.Width) + "\nHeight=" + std::to_string(c.Height) +
      "\nCountAreaButtons=6\n");
  TInterfaceArea* area = panel.MainArea();
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->ButtonCount(), 6);
  // Index 5 is column 5 mod columns and row 5 div columns. With five columns it starts row 1 at y
  // 438 + 37 = 475; with one column it is row 5 at 438 + 185 = 623.
  const std::pair<int, TPoint> expected[] = {{0, c.Slot1}, {1, c.Slot2}, {5, c.Slot6}};
  for (const auto& [index, centre] : expected) {
    // Adds the slot's number to a failure message, since the checks below are the same for all
    // three slots.
    SCOPED_TRACE("slot " + std::to_string(index + 1));
    const TInterfaceButton* slot = area->Buttons(index);
    EXPECT_EQ(slot->Position.x, centre.X);
    EXPECT_EQ(slot->Position.y, centre.Y);
    EXPECT_EQ(slot->Width, c.ButtonWidth);
    EXPECT_EQ(slot->Height, c.ButtonHeight);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Panel, SlotLayout,
    ::testing::Values(
        // Centre (110, 450), 198 div 37 = 5 columns: 29.5 -> 30, 437.5 -> 438.
        TSlotLayoutCase{"Example", 10, 400, 200, 100, 35, 35, 2, {30, 438}, {67, 438}, {30, 475}},
        // Centre X 109: 28.5 goes to the even 28, not 29.
        TSlotLayoutCase{"HalfToEvenDown", 9, 400, 200, 100, 35, 35, 2, {28, 438}, {65, 438}, {28, 475}},
        // Odd height: centre Y 450, 450 - 50.5 + 37.5 = 437 exactly.
        TSlotLayoutCase{"OddHeight", 10, 400, 200, 101, 35, 35, 2, {30, 437}, {67, 437}, {30, 474}},
        // 37 div 37 = 1 column.
        TSlotLayoutCase{"Width39OneColumn", 10, 400, 39, 100, 35, 35, 2, {29, 438}, {29, 475}, {29, 623}},
        // 73 div 37 = 1 column.
        TSlotLayoutCase{"Width75OneColumn", 10, 400, 75, 100, 35, 35, 2, {29, 438}, {29, 475}, {29, 623}},
        // 74 div 37 = 2 columns; centre X 48: 29.5 -> 30.
        TSlotLayoutCase{"Width76TwoColumns", 10, 400, 76, 100, 35, 35, 2, {30, 438}, {67, 438}, {67, 512}},
        // 36 div 37 = 0 columns: counted as one.
        TSlotLayoutCase{"Width38ClampedToOneColumn", 10, 400, 38, 100, 35, 35, 2, {30, 438}, {30, 475}, {30, 623}},
        // An area of size 0 at (0, 0), as a missing section gives: 19.5 -> 20, 37.5 -> 38.
        TSlotLayoutCase{"EmptyAreaOneColumn", 0, 0, 0, 0, 35, 35, 2, {20, 38}, {20, 75}, {20, 223}},
        // No button pitch at all (width 0, gap 0): one column, no division by zero.
        TSlotLayoutCase{"ZeroPitchOneColumn", 10, 400, 200, 100, 0, 35, 0, {10, 438}, {10, 473}, {10, 613}}),
    [](const ::testing::TestParamInfo<TSlotLayoutCase>& info) { return info.param.Name; });

// --- Defaults ----------------------------------------------------------------------------

TEST_F(TPanelTest, InterfaceButtonWithAllDefaultsIs200By50CentredAt110And35) {
  // There is no INTERFACE_BUTTON1 section, so each of the button's keys falls back to its default.
  // The corner (10, 10) plus half of 200 x 50 gives the centre (110, 35).
  TGameInterface& panel = Build("[GENERAL]\nCountInterfaceButtons=1\n");
  TInterfaceButton* button = panel.RunButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Width, 200);
  EXPECT_EQ(button->Height, 50);
  EXPECT_EQ(button->Position.x, 110);
  EXPECT_EQ(button->Position.y, 35);
  // -1 stands for a button without an action, since a real one such as 2 or 4 comes from the
  // layout.
  EXPECT_EQ(button->FAction, -1);
  EXPECT_EQ(button->FCommand, ctInterface);
  // Interface buttons belong to the panel directly and have no owning area, so code that follows
  // FOwnerArea must allow for null.
  EXPECT_EQ(button->FOwnerArea, nullptr);
  EXPECT_EQ(button->MaterialLibrary, &FLibrary);
  // The count of 1 decides how many buttons exist; the accessors beyond it return null.
  EXPECT_EQ(panel.InterfaceButton2(), nullptr);
}

TEST_F(TPanelTest, OddAndNegativeSizesAreHalvedTowardZero) {
  TGameInterface& panel = Build(
      "[GENERAL]\nCountInterfaceButtons=2\n"
      "[INTERFACE_BUTTON1]\nPosX=10\nPosY=10\nWidth=201\nHeight=51\n"
      "[INTERFACE_BUTTON2]\nPosX=10\nPosY=10\nWidth=-201\nHeight=-51\n");
  // 201 / 2 is 100 and 51 / 2 is 25 in whole numbers, giving 110 and 35, the same centre as an
  // even 200 x 50 button.
  EXPECT_EQ(panel.RunButton()->Position.x, 110);
  EXPECT_EQ(panel.RunButton()->Position.y, 35);
  // -201 / 2 is -100, so the centre is 10 - 100 = -90. Rounding down instead would give -91 here
  // and -16 for y.
  EXPECT_EQ(panel.InterfaceButton2()->Position.x, -90);
  EXPECT_EQ(panel.InterfaceButton2()->Position.y, -15);
}

TEST_F(TPanelTest, LayoutWithoutGeneralUsesDefaults) {
  TGameInterface& panel =
      Build("[AREA_MAIN_METHOD]\nPosX=10\nPosY=400\nWidth=200\nHeight=100\nCountAreaButtons=2\n");
  // The defaults equal the sizes that the standard layout spells out, so leaving out the section
  // does not change the slot pitch.
  EXPECT_EQ(panel.ButtonWidth(), 35);
  EXPECT_EQ(panel.ButtonHeight(), 35);
  EXPECT_EQ(panel.ButtonSpace(), 2);
  const TInterfaceButton* second = panel.MainArea()->Buttons(1);
  EXPECT_EQ(second->Width, 35);
  EXPECT_EQ(second->Height, 35);
  EXPECT_EQ(second->Position.x, 67);  // 35 wide and 2 apart
  // With no count given there are no interface buttons, so the run button is null and not a
  // default-sized one.
  EXPECT_EQ(panel.RunButton(), nullptr);
  ASSERT_NE(panel.CountText(), nullptr);
  // The count text is created even when the layout says nothing about it, at its default place
  // (100, 10).
  EXPECT_EQ(panel.CountText()->Position.x, 100);
  EXPECT_EQ(panel.CountText()->Position.y, 10);
  // Four areas and the count text; no interface buttons.
  EXPECT_EQ(panel.Root()->Count(), 5);
}

// --- Image materials -----------------------------------------------------------------------

TEST_F(TPanelTest, IconsNamingOneImageShareOneMaterial) {
  WritePicture("shared.bmp");
  // The library already holds the built-in materials from SetUp, so the test compares the growth
  // and not the total.
  const int before = FLibrary.Count();
  TGameInterface& panel = Build(
      "[AREA_ICONS]\nPosX=10\nPosY=10\nWidth=300\nHeight=60\nCountAreaButtons=2\n"
      "[AREA_BUTTON1]\nImageOff=shared.bmp\nImageDrag=shared.bmp\nAction=1\n"
      "[AREA_BUTTON2]\nImageOff=shared.bmp\nAction=2\n");
  // Three keys on two icons name the file, and one material is added. Loading it per key would add
  // three.
  EXPECT_EQ(FLibrary.Count(), before + 1);
  EXPECT_EQ(panel.IconsArea()->Buttons(0)->FImageOff, "shared.bmp");
  EXPECT_EQ(panel.IconsArea()->Buttons(0)->FImageDrag, "shared.bmp");
  EXPECT_EQ(panel.IconsArea()->Buttons(1)->FImageOff, "shared.bmp");
  const TGLLibMaterial* material = FLibrary.Find("shared.bmp");
  ASSERT_NE(material, nullptr);
  ASSERT_NE(material->Picture, nullptr);
  // TinyBmp is 2 x 2, so a width of 2 shows that the file was really read.
  EXPECT_EQ(material->Picture->Width, 2);
  EXPECT_TRUE(material->TextureEnabled);
  // Without lighting, with nearest filtering and with the texture replacing the base colour, the
  // picture's pixels reach the screen as they were drawn.
  EXPECT_TRUE(material->NoLighting);
  EXPECT_EQ(material->MagFilter, TTextureFilter::Nearest);
  EXPECT_EQ(material->MinFilter, TTextureFilter::Nearest);
  EXPECT_EQ(material->TextureMode, TTextureMode::tmReplace);
}

TEST_F(TPanelTest, ImageKeysNamingMaterialsOrMissingFiles) {
  WriteFile("gui\\interface\\sub\\deep.bmp", TinyBmp(1, 2, 3));
  // Taken after the picture is written but before the panel loads it, so the difference at the end
  // is the panel's doing.
  const int before = FLibrary.Count();
  TGameInterface& panel = Build(
      "[AREA_ICONS]\nPosX=10\nPosY=10\nWidth=300\nHeight=60\nCountAreaButtons=1\n"
      "[AREA_BUTTON1]\nImageOff=Area_yellow\nImageDrag=missing.bmp\nImageSelect=sub\\deep.bmp\n"
      "Action=1\n");
  const TInterfaceButton* icon = panel.IconsArea()->Buttons(0);
  // A library material that is no file.
  EXPECT_EQ(icon->FImageOff, "Area_yellow");
  EXPECT_EQ(icon->MaterialName, "Area_yellow");
  // No file and no material: no image.
  EXPECT_EQ(icon->FImageDrag, "");
  // A file in a subfolder becomes a material named by its file name.
  EXPECT_EQ(icon->FImageSelect, "deep.bmp");
  // Only deep.bmp is new. Area_yellow was in the library already, and a missing file must not
  // leave an empty material behind.
  EXPECT_EQ(FLibrary.Count(), before + 1);
}

// --- State after loading ---------------------------------------------------------------------

TEST_F(TPanelTest, StateAfterLoading) {
  TGameInterface& panel = BuildStandard();
  TGLDummyCube* root = panel.Root();
  // The panel hangs on the scene's "dcInterface" group through one root object, which lets it be
  // removed as a whole.
  ASSERT_EQ(FGroup->Count(), 1);
  EXPECT_EQ(FGroup->Children(0), root);

  // Child order: four areas, the interface buttons, the count text.
  ASSERT_EQ(root->Count(), 7);
  EXPECT_EQ(root->Children(0), panel.IconsArea());
  EXPECT_EQ(root->Children(1), panel.MainArea());
  EXPECT_EQ(root->Children(2), panel.Function1Area());
  EXPECT_EQ(root->Children(3), panel.Function2Area());
  EXPECT_EQ(root->Children(4), panel.RunButton());
  EXPECT_EQ(root->Children(5), panel.InterfaceButton2());
  EXPECT_EQ(root->Children(6), panel.CountText());

  // One row per area. Both function areas are program areas as well, so FIsProgramArea is true for
  // three of the four and FIsFunctionArea for two.
  const struct {
    TInterfaceArea* Area;
    bool IsProgram, IsFunction;
    const char* Text;
    const char* Material;
    int Buttons;
  } areas[] = {{panel.IconsArea(), false, false, "Команды", "Area_blue", 7},
               {panel.MainArea(), true, false, "Главная", "Area_green", 6},
               {panel.Function1Area(), true, true, "Функция 1", "Area_red", 4},
               {panel.Function2Area(), true, true, "Функция 2", "Area_yellow", 4}};
  for (const auto& a : areas) {
    // Names the area in a failure message, because the loop runs the same checks on four of them.
    SCOPED_TRACE(a.Text);
    EXPECT_EQ(a.Area->FIsProgramArea, a.IsProgram);
    EXPECT_EQ(a.Area->FIsFunctionArea, a.IsFunction);
    EXPECT_EQ(a.Area->MaterialName, a.Material);
    EXPECT_EQ(a.Area->MaterialLibrary, &FLibrary);
    EXPECT_EQ(a.Area->ButtonCount(), a.Buttons);
    EXPECT_EQ(a.Area->FHotButton, nullptr);
    EXPECT_EQ(a.Area->FGameInterface, &panel);
    // The caption: child 0, shown, 2 pixels right of the left edge on the top edge.
    EXPECT_EQ(a.Area->Children(0), a.Area->FText);
    EXPECT_TRUE(a.Area->FText->Visible);
    EXPECT_EQ(a.Area->FText->Text, a.Text);
    EXPECT_EQ(a.Area->FText->BitmapFont, panel.Font());
    EXPECT_EQ(a.Area->FText->Position.x, a.Area->Position.x - a.Area->Width / 2 + 2);
    EXPECT_EQ(a.Area->FText->Position.y, a.Area->Position.y - a.Area->Height / 2);
  }
  // Fixed numbers beside the relative check in the loop, which would still hold if the area itself
  // were misplaced: 10 + 2 = 12, and the top edge is 400.
  EXPECT_EQ(panel.MainArea()->FText->Position.x, 12);
  EXPECT_EQ(panel.MainArea()->FText->Position.y, 400);

  for (TInterfaceArea* area : {panel.MainArea(), panel.Function1Area(), panel.Function2Area()})
    for (int i = 0; i < area->ButtonCount(); ++i) {
      const TInterfaceButton* slot = area->Buttons(i);
      EXPECT_TRUE(slot->FIsSlot);
      // An empty slot is not hidden: it has the command ctNone and shows the Area_black material.
      EXPECT_EQ(slot->FCommand, ctNone);
      EXPECT_EQ(slot->MaterialName, "Area_black");
      EXPECT_EQ(slot->FOwnerArea, area);
    }

  for (int i = 0; i < 7; ++i) {
    const TInterfaceButton* icon = panel.IconsArea()->Buttons(i);
    EXPECT_FALSE(icon->FIsSlot);
    // Icon i has Action i + 1, and the command's number is one higher again: icon 0 has Action 1
    // and command 2, icon 6 has Action 7 and command 8.
    EXPECT_EQ(icon->FCommand, static_cast<TCommandType>(i + 2));
    EXPECT_EQ(icon->MaterialName, OffImage(i + 1));
    EXPECT_EQ(icon->FImageDrag, DragImage(i + 1));
    EXPECT_EQ(icon->FImageSelect, SelectImage(i + 1));
    EXPECT_EQ(icon->Position.x, Icon(i).X);
    EXPECT_EQ(icon->Position.y, Icon(i).Y);
  }

  for (TInterfaceButton* button : {panel.RunButton(), panel.InterfaceButton2()}) {
    EXPECT_FALSE(button->FState);
    // A button that is not pressed in shows its first picture, which has to agree with FState
    // being false.
    EXPECT_EQ(button->MaterialName, button->FImageState1);
  }
  EXPECT_EQ(panel.RunButton()->FImageState2, "stop.bmp");
  EXPECT_EQ(panel.RunButton()->FAction, 2);
  EXPECT_EQ(panel.InterfaceButton2()->FAction, 4);
  // The standard layout asks for two interface buttons, so the third does not exist.
  EXPECT_EQ(panel.InterfaceButton3(), nullptr);

  EXPECT_EQ(panel.CountText()->Text, "Количество команд: 0");
  EXPECT_EQ(panel.CountText()->BitmapFont, panel.Font());
  EXPECT_EQ(panel.CountText()->Position.x, 300);
  EXPECT_EQ(panel.CountText()->Position.y, 12);

  ASSERT_NE(panel.Font(), nullptr);
  EXPECT_EQ(panel.Font()->Family(), "Times New Roman");
  EXPECT_TRUE(panel.Font()->Bold());

  // The palette ends with the hidden drag copy, button-sized.
  TInterfaceArea* palette = panel.IconsArea();
  // One caption, seven icons and the drag copy make nine children, which puts the copy at index 8,
  // after the icons.
  ASSERT_EQ(palette->Count(), 1 + 7 + 1);
  EXPECT_EQ(palette->Children(8), panel.DragSprite());
  EXPECT_FALSE(panel.DragSprite()->Visible);
  EXPECT_EQ(panel.DragSprite()->Width, 35);
  EXPECT_EQ(panel.DragSprite()->Height, 35);
  EXPECT_EQ(panel.DragSprite()->MaterialLibrary, &FLibrary);
  // No pointer event has come in yet, so there is no drag, no dragged button and no area under the
  // mouse.
  EXPECT_FALSE(panel.Dragging());
  EXPECT_EQ(panel.DraggedButton(), nullptr);
  EXPECT_EQ(panel.MouseArea(), nullptr);
}

TEST_F(TPanelTest, IconWithActionOutsideOneToSevenStaysEmpty) {
  TGameInterface& panel = Build(
      "[AREA_ICONS]\nPosX=10\nPosY=10\nWidth=300\nHeight=60\nCountAreaButtons=3\n"
      "[AREA_BUTTON1]\nImageOff=Area_red\nAction=0\n"
      "[AREA_BUTTON2]\nImageOff=Area_red\nAction=8\n"
      "[AREA_BUTTON3]\nImageOff=Area_red\nAction=7\n");
  const TInterfaceArea* palette = panel.IconsArea();
  // Action 0 has no command. The icon stays as empty as a free slot, even though its picture key
  // names a material that exists.
  EXPECT_EQ(palette->Buttons(0)->FCommand, ctNone);
  EXPECT_EQ(palette->Buttons(0)->MaterialName, "Area_black");
  EXPECT_EQ(palette->Buttons(1)->FCommand, ctNone);
  // 7 is the last accepted value and gives ctF2, so the two icons before it were left empty for
  // their own numbers and not because the section was skipped.
  EXPECT_EQ(palette->Buttons(2)->FCommand, ctF2);
  EXPECT_EQ(palette->Buttons(2)->MaterialName, "Area_red");
}

TEST_F(TPanelTest, DestructorRemovesThePanelFromTheScene) {
  BuildStandard();
  ASSERT_EQ(FGroup->Count(), 1);
  // Destroys the panel while the scene and library live on, the order in which TearDown also takes
  // them apart.
  FPanel.reset();
  EXPECT_EQ(FGroup->Count(), 0);
  EXPECT_NE(FLibrary.Find("run.bmp"), nullptr);  // image materials stay in the library
}

// --- Huge counts and a missing file -----------------------------------------------------------

TEST_F(TPanelTest, HugeCountsAreCappedQuickly) {
  // A steady clock, so a change of the system time during the test cannot upset the measurement.
  const auto start = std::chrono::steady_clock::now();
  TGameInterface& panel = Build(
      "[GENERAL]\nCountInterfaceButtons=2000000000\n"
      "[AREA_ICONS]\nWidth=300\nCountAreaButtons=2000000000\n"
      "[AREA_MAIN_METHOD]\nWidth=300\nCountAreaButtons=2000000000\n"
      "[AREA_FUNCTION1]\nWidth=300\nCountAreaButtons=-5\n");
  // A generous bound, since capped counts build almost at once, while creating two billion buttons
  // would take far longer or run out of memory.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(panel.IconsArea()->ButtonCount(), TGameInterface::MaxAreaButtons);
  EXPECT_EQ(panel.MainArea()->ButtonCount(), TGameInterface::MaxAreaButtons);
  // A negative count is taken as zero: the area exists, without slots.
  EXPECT_EQ(panel.Function1Area()->ButtonCount(), 0);
  // Four areas, the capped interface buttons and the count text. The buttons have no sections of
  // their own and are built from defaults.
  EXPECT_EQ(panel.Root()->Count(), 4 + TGameInterface::MaxInterfaceButtons + 1);
}

TEST_F(TPanelTest, MissingLayoutFileBuildsNothingAndLaterCallsDoNothing) {
  // Built directly, because the fixture's Build would write the layout file first.
  FPanel = std::make_unique<TGameInterface>(&FScene, &FLibrary, DataPath("gui\\interface.ini"));
  TGameInterface& panel = *FPanel;
  // The root exists even without a layout, so callers may use it, while the areas, buttons, font
  // and texts are all null.
  ASSERT_NE(panel.Root(), nullptr);
  EXPECT_EQ(panel.Root()->Count(), 0);
  EXPECT_EQ(panel.Font(), nullptr);
  EXPECT_EQ(panel.IconsArea(), nullptr);
  EXPECT_EQ(panel.RunButton(), nullptr);
  EXPECT_EQ(panel.CountText(), nullptr);
  EXPECT_EQ(panel.DragSprite(), nullptr);

  // A whole press, move and release with either button, at points where the standard layout has a
  // slot and open view. None of it may rely on an area being there.
  for (TMouseButton button : {TMouseButton::mbLeft, TMouseButton::mbRight}) {
    panel.MouseMove(ssLeft, 30, 438);
    panel.MouseDown(button, ssLeft, 30, 438);
    panel.MouseMove(ssLeft, 300, 300);
    panel.MouseUp(button, 0, 300, 300);
  }
  panel.ResetRun();
  panel.SetCommandCountText("Всего команд: 3");
  panel.SetVisible(true);
  EXPECT_EQ(panel.AreaAt(30, 438), nullptr);
  EXPECT_EQ(panel.InterfaceButtonAt(110, 35), nullptr);
  EXPECT_FALSE(panel.Dragging());
  EXPECT_FALSE(panel.HasEndlessCall());
  // Filled beforehand, so the empty result shows that the call clears its output even when there
  // is no area to read from.
  TArrCommands program{ctMove};
  panel.GetProgram(program);
  EXPECT_TRUE(program.empty());
  TArrCommands main{ctMove};
  panel.GetMainCommands(main);
  EXPECT_TRUE(main.empty());
  // The calls above, such as setting the count text, must not create objects that the layout never
  // asked for.
  EXPECT_EQ(panel.Root()->Count(), 0);
}

// --- Skipped layout data is reported -----------------------------------------------------------

struct TLayoutWarningCase {
  const char* Name;
  std::string Layout;  // empty: no layout file at all; "/": a folder in its place
  // The missing picture is reported under its own path and the other problems under the layout
  // file's.
  const char* File;    // the file the line names, under the program folder
  const char* Reason;  // a part of the line
};

void PrintTo(const TLayoutWarningCase& c, std::ostream* os) { *os << c.Name; }

class LayoutWarning : public TPanelTest,
                      public ::testing::WithParamInterface<TLayoutWarningCase> {};

// One line per problem, naming the file and why, however many buttons it concerns.
TEST_P(LayoutWarning, IsOneLineNamingTheFile) {
  const TLayoutWarningCase& c = GetParam();
  // The log outlives a single test, so lines left by an earlier one would spoil the count of
  // exactly one.
  WarningLog::Clear();
  const std::string layout = DataPath("gui\\interface.ini");
  // Also creates the parent folders. The path then exists but cannot be read as a layout, and is
  // expected to be reported like a missing file.
  if (c.Layout == "/") std::filesystem::create_directories(layout);
  if (c.Layout.empty() || c.Layout == "/")
    FPanel = std::make_unique<TGameInterface>(&FScene, &FLibrary, layout);
  else
    Build(c.Layout);
  const std::vector<std::string> lines = WarningLog::Lines();
  // The message guards against an empty list, since reading lines[0] of an empty vector is
  // undefined.
  ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
  // Searching backwards from position 0 can match only at the start, so this tests that the line
  // begins with the full path and a colon.
  EXPECT_EQ(lines[0].rfind(DataPath(c.File) + ": ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(c.Reason), std::string::npos) << lines[0];
}

// Ends inside the AREA_ICONS section, so a case can add its CountAreaButtons as the next key
// before opening further sections.
const std::string kIcons = "[AREA_ICONS]\nPosX=10\nPosY=10\nWidth=300\nHeight=60\n";

// In MissingPicture two icons name gone.bmp and still one line is expected, while the third icon
// names no picture and adds no warning. A further row has to cause exactly one problem, because
// the test allows a single line.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutWarning,
    ::testing::Values(
        TLayoutWarningCase{"MissingFile", "", "gui\\interface.ini", "not found"},
        TLayoutWarningCase{"FolderInsteadOfFile", "/", "gui\\interface.ini", "not found"},
        TLayoutWarningCase{"TooManySlots", "[AREA_MAIN_METHOD]\nCountAreaButtons=300\n",
                           "gui\\interface.ini", "AREA_MAIN_METHOD CountAreaButtons=300"},
        TLayoutWarningCase{"TooManyInterfaceButtons", "[GENERAL]\nCountInterfaceButtons=100000\n",
                           "gui\\interface.ini", "CountInterfaceButtons=100000"},
        TLayoutWarningCase{"IconWithoutACommand",
                           kIcons + "CountAreaButtons=1\n[AREA_BUTTON1]\nAction=9\n",
                           "gui\\interface.ini", "AREA_BUTTON1 Action=9"},
        TLayoutWarningCase{"MissingPicture",
                           kIcons + "CountAreaButtons=3\n[AREA_BUTTON1]\nImageOff=gone.bmp\n"
                                    "Action=1\n[AREA_BUTTON2]\nImageOff=gone.bmp\nAction=2\n"
                                    "[AREA_BUTTON3]\nAction=3\n",
                           "gui\\interface\\gone.bmp", "not found"}),
    [](const ::testing::TestParamInfo<TLayoutWarningCase>& info) { return info.param.Name; });

TEST_F(TPanelTest, TheStandardLayoutWarnsOfNothing) {
  WarningLog::Clear();
  // Writes the pictures before building, so no image key of the layout is left without a file.
  BuildStandard();
  // GoogleTest evaluates the streamed message only when the check fails, so the first line is read
  // only if there is one.
  EXPECT_TRUE(WarningLog::Lines().empty()) << WarningLog::Lines()[0];
}

}  // namespace
}  // namespace paneltest
