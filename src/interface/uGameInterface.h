// The programming panel: the palette of command icons, the main program and the two
// function areas with their slots, the interface buttons (run/stop, reset, menu ...) and
// the command-count text, built from "gui\interface.ini". It handles the mouse in play:
// hover images, drag and drop of commands between the areas, and the interface buttons,
// which hand their action number to the game controller. The program itself is a value
// the panel is given (TPlayerProgram): the slots show it, and every edit goes through it.
#pragma once

#include "engine/scene/GLScene.h"
#include "interface/Coach.h"
#include "interface/HudLines.h"
#include "interface/PanelCues.h"
#include "interface/SuccessBanner.h"
#include "interface/Tooltip.h"
#include "program/Commands.h"
#include "program/PlayerProgram.h"
#include "platform/Mouse.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGLBitmapFont;
class TIniFile;
struct TGLLibMaterial;
class TGameInterface;
class TInterfaceArea;

// A palette icon, a slot of a program area, or an interface button (no area).
class TInterfaceButton : public TGLHUDSprite {
 public:
  // Drag start (left press on a button of an area that holds a command).
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  // Drop of the dragged command on this button.
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseEnter();
  void MouseLeave();
  // Switches an interface button between its two images.
  void Toggle();
  void ShowOffImage() { MaterialName = FDisabled ? FImageDisabled : FImageOff; }
  void ShowSelectImage() { MaterialName = FDisabled ? FImageDisabled : FImageSelect; }
  void ShowDragImage();
  // Sets the command and the material that shows it.
  void SetCommand(TCommandType Command);
  // The centre of the button's slot in its area, from its child index.
  void CalcSlotPosition(int& X, int& Y) const;
  void SetCenter(int X, int Y);
  void UpdatePosition();

  bool InProgramArea() const;
  // Where this slot is in the program; false for a palette icon or an interface button.
  bool SlotPlace(TSlotPlace& Place) const;

  TInterfaceArea* FOwnerArea = nullptr;  // not owned; none for interface buttons
  TCommandType FCommand = ctInterface;
  std::string FImageOff;     // material names, never paths
  std::string FImageDrag;
  std::string FImageSelect;
  std::string FImageState1;
  std::string FImageState2;
  bool FIsSlot = false;
  bool FLocked = false;  // a slot the level keeps closed: it shows the locked picture, takes no drop
  // A palette icon whose command has no open slot on this level: greyed, not dragged.
  bool FDisabled = false;
  std::string FImageDisabled;  // the greyed rest picture's material
  int FAction = 0;
  bool FState = false;  // the second image is shown

 private:
  TGameInterface* Panel() const;  // nullptr for interface buttons
};

// One of the four areas. Child 0 is the caption; the buttons follow in slot order (the
// palette ends with the drag copy, which is no button).
class TInterfaceArea : public TGLHUDSprite {
 public:
  // Adds the hidden caption as child 0.
  TInterfaceArea();

  TInterfaceButton* AddButton(TCommandType Command);
  void SetText(const std::string& Text);
  void SetGameInterface(TGameInterface* Panel);

  TInterfaceButton* ButtonAt(int X, int Y) const;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void ShowOffImages();
  // The commands of the filled slots in slot order.
  void GetCommands(TArrCommands& List) const;
  // The command of every slot in slot order, ctNone for the empty ones.
  void GetSlots(TArrCommands& List) const;

  // The buttons in slot order.
  int ButtonCount() const;
  TInterfaceButton* Buttons(int Index) const;  // 0-based; nullptr out of range

  TGLHUDText* FText;  // owned through the tree
  bool FIsProgramArea = false;
  bool FIsFunctionArea = false;
  TProgramArea FProgramArea = paMain;  // which one, for a program area
  int FButtonWidth = 0;
  int FButtonHeight = 0;
  int FButtonSpace = 0;
  TInterfaceButton* FHotButton = nullptr;       // not owned
  TGameInterface* FGameInterface = nullptr;     // not owned
};

class TGameInterface {
 public:
  // Bounds no layout needs; larger counts in the layout file are cut to them.
  static constexpr int MaxAreaButtons = 256;
  static constexpr int MaxInterfaceButtons = 256;

  // Builds the panel below the scene object "dcInterface". A missing layout file builds
  // nothing: the panel then has no areas or buttons, its operations do nothing and the
  // program read from it is empty. The scene and the library must outlive the panel.
  // Program is the player's program the panel shows and edits (sized here to the layout's
  // slots), not owned, and must outlive the panel; without one the panel keeps its own.
  TGameInterface(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary,
                 const std::string& LayoutFileName, TPlayerProgram* Program = nullptr);
  ~TGameInterface();
  TGameInterface(const TGameInterface&) = delete;
  TGameInterface& operator=(const TGameInterface&) = delete;

  // --- Mouse, from the controller in play.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

  // Raised with an interface button's action number when the button is pressed, after its
  // picture has been toggled; the controller performs the action.
  std::function<void(int Action)> OnAction;

  // What a tooltip says of a palette icon's command and of an interface button's action
  // ("" or no function: no tooltip), and of the targets line.
  std::function<std::string(TCommandType Command)> OnDescribeCommand;
  std::function<std::string(int Action)> OnDescribeAction;
  std::string TargetsTip;

  // The frame's elapsed time: the tooltip's wait, the refusal's shake, the coach.
  void Progress(double DeltaTime);

  // --- Operations for the controller.
  // Empties the program areas, puts the run button back, cancels a drag and takes the
  // trace marks away.
  void ResetRun();
  // Marks the slots of Origin (each call slot on the way and the command's own slot) with
  // their highlight images, and unmarks the slots marked before; nullptr only unmarks.
  void MarkTrace(const TCommandOrigin* Origin);
  // Frames the slots of Origin the same way as those that gave a command that went wrong
  // in a run; nullptr takes the frames away.
  void MarkFault(const TCommandOrigin* Origin);
  // Opens the first Main, Function1 and Function2 slots of the program areas and locks the
  // others, emptying them; a negative limit, or one past the area's slots, opens them all.
  // The palette icon calling a function whose area is wholly locked is disabled.
  void SetSlotLimits(int Main, int Function1, int Function2);
  void SetVisible(bool Visible);
  void SetCommandCountText(const std::string& Text);
  // A line over the board, above the panel, until HideBanner; Text "" hides it too.
  void ShowBanner(const std::string& Text);
  void HideBanner() { ShowBanner(""); }
  // A second banner line below the first, shown while the banner is; ShowBanner clears it.
  void ShowBannerLine(const std::string& Text);
  // The level's targets, in the top right corner during play; "" hides the line.
  void ShowTargets(const std::string& Text);

  // Raised after the player changed a program area by hand: a command dropped into a slot
  // or moved, a command dragged off the panel, an area cleared from its caption.
  std::function<void()> OnProgramEdited;
  // Raised after a drop on a padlocked slot, which keeps its padlock.
  std::function<void()> OnDropRefused;
  // The slots of the program areas now, the empty ones included.
  TAreaSlots AreaSlots() const;
  // Puts Slots into the program areas as a whole, each command with its palette icon's
  // pictures; a command for a locked or missing slot, or one the palette has no icon
  // for, is left out. Returns how many were left out.
  int SetAreaSlots(const TAreaSlots& Slots);
  // Empties one program area. A right click on an area's caption does it for the player
  // (and raises OnProgramEdited).
  void ClearArea(TProgramArea Area);

  // --- The program the areas show (empty lists without a layout).
  const TPlayerProgram& Program() const { return *FProgram; }
  void GetMainCommands(TArrCommands& List) const;
  void GetFunction1Commands(TArrCommands& List) const;
  void GetFunction2Commands(TArrCommands& List) const;
  // The main program with every call expanded. Precondition: !HasEndlessCall().
  void GetProgram(TArrCommands& Program) const;
  // The same program, and beside each command the slots it came from.
  void GetTracedProgram(TArrCommands& Program, TArrOrigins& Origins) const;
  bool HasEndlessCall() const;
  std::string CommandsToText(const TArrCommands& Commands) const;

  // --- Searches, in child order; nullptr when nothing is hit.
  TInterfaceArea* AreaAt(int X, int Y) const;
  TInterfaceButton* InterfaceButtonAt(int X, int Y) const;

  // --- The parts, for the controller and the panel's own objects (nullptr when the
  // layout file was missing, or for buttons whose section was not read).
  TGLDummyCube* Root() const { return FRoot; }
  TGLBitmapFont* Font() const { return FFont.get(); }
  TGLHUDText* CountText() const { return FCountText; }
  TGLHUDText* BannerText() const { return FBanner ? FBanner->Title() : nullptr; }
  TGLHUDText* BannerLineText() const { return FBanner ? FBanner->Line() : nullptr; }
  TSuccessBanner* Banner() const { return FBanner.get(); }
  // The fonts and the outline of the lines over the view.
  const THudLines* HudLines() const { return FHudLines.get(); }
  TGLHUDText* TargetsText() const { return FTargetsText; }
  // The running slot's frame and the refusal of a drop on a locked slot; the tooltip.
  // nullptr without a layout.
  const TPanelCues* Cues() const { return FCues.get(); }
  const TTooltip* Tooltip() const { return FTooltip.get(); }
  // The first level's coach, which the controller starts and stops.
  TCoach* Coach() const { return FCoach.get(); }
  TGLMaterialLibrary* MaterialLibrary() const { return FMaterialLibrary; }
  // The material of a locked slot ("LockedSlotImage"); empty when the layout names none.
  const std::string& LockedSlotImage() const { return FLockedSlotImage; }
  int ButtonWidth() const { return FButtonWidth; }
  int ButtonHeight() const { return FButtonHeight; }
  int ButtonSpace() const { return FButtonSpace; }
  TInterfaceArea* MouseArea() const { return FMouseArea; }
  TInterfaceArea* IconsArea() const { return FIconsArea; }
  TInterfaceArea* MainArea() const { return FMainArea; }
  TInterfaceArea* Function1Area() const { return FFunction1Area; }
  TInterfaceArea* Function2Area() const { return FFunction2Area; }
  TInterfaceArea* ProgramArea(TProgramArea Area) const;
  // The slots marked by MarkTrace, from the main program down.
  const std::vector<TInterfaceButton*>& TraceMarks() const { return FTraceMarks; }
  // The slots framed by MarkFault, from the main program down.
  const std::vector<TInterfaceButton*>& FaultMarks() const { return FFaultMarks; }
  TInterfaceButton* RunButton() const { return FRunButton; }
  // The first interface button of this action number; nullptr when the layout has none.
  TInterfaceButton* ActionButton(int Action) const;
  // Shows the picture of ImageFile (in the layout's picture folder) on the button of this
  // action, for a button with more looks than its two states; nothing without the button
  // or the picture.
  void ShowButtonPicture(int Action, const std::string& ImageFile);
  TInterfaceButton* InterfaceButton2() const { return FInterfaceButton2; }
  TInterfaceButton* InterfaceButton3() const { return FInterfaceButton3; }
  TInterfaceButton* InterfaceButton4() const { return FInterfaceButton4; }

  // --- The drag state, shared by the whole panel.
  bool Dragging() const { return FDragging; }
  TInterfaceButton* DraggedButton() const { return FDraggedButton; }
  TGLHUDSprite* DragSprite() const { return FDragSprite; }
  int DragOffsetX() const { return FDragOffsetX; }
  int DragOffsetY() const { return FDragOffsetY; }

 private:
  friend class TInterfaceButton;  // starts and ends drags

  void LoadLayout(const std::string& FileName);
  void LoadGeneral(const TIniFile& Ini);
  TInterfaceArea* LoadArea(const TIniFile& Ini, const std::string& Section,
                           bool IsProgramArea, bool IsFunctionArea);
  void LoadIcons(const TIniFile& Ini);
  void AddSlots(int Count, TInterfaceArea* Area);
  void LoadInterfaceButtons(const TIniFile& Ini);
  TInterfaceButton* LoadInterfaceButton(const TIniFile& Ini, const std::string& Section);
  void AddCountText(const TIniFile& Ini);
  void AddBannerText();
  void AddTargetsText();
  void AddDragSprite();
  void AddCuesAndTooltip();
  void ForgetTraceMarks();
  // The slots of Origin, from the main program down; those the panel lacks left out.
  std::vector<TInterfaceButton*> SlotsOf(const TCommandOrigin& Origin) const;
  // Makes the greyed pictures of the call icons, once.
  void GreyCallIcons();
  // Disables the palette icon of Command when Area has slots and all are locked.
  void DisableCallIcon(TCommandType Command, const TInterfaceArea* Area);
  // The material of Icon's rest picture greyed; empty when the picture is unknown.
  std::string DisabledMaterial(const TInterfaceButton& Icon);
  void ShowTip(int X, int Y);
  TInterfaceArea* AddArea(int PosX, int PosY, int Width, int Height);
  // The material of an image file, shared by name; nullptr when there is none.
  TGLLibMaterial* LoadImageMaterial(const std::string& FileName);
  // The material name for an image key's value; empty when there is no material.
  std::string ImageMaterialName(const std::string& Value);

  void ProgramEdited() const;
  // The program area whose caption strip (above its slots) is at (X, Y).
  const TInterfaceArea* CaptionAt(int X, int Y) const;
  const TInterfaceButton* PaletteIcon(TCommandType Command) const;
  void BeginDrag(TInterfaceButton* Button, int X, int Y);
  const TInterfaceButton* OpenSlotAt(int X, int Y) const;
  void CancelDrag();  // the drag copy hidden, no dragged button, no drop target lit
  void EndDrag();     // cancelled, and the palette shows its rest images

  TGLScene* FScene;                      // not owned
  TGLMaterialLibrary* FMaterialLibrary;  // not owned
  std::unique_ptr<TPlayerProgram> FOwnProgram;  // when none was given
  TPlayerProgram* FProgram;                     // not owned, unless it is FOwnProgram
  TGLDummyCube* FRoot = nullptr;         // owned through the tree; freed by the destructor
  std::unique_ptr<TGLBitmapFont> FFont;
  TGLHUDText* FCountText = nullptr;
  std::unique_ptr<THudLines> FHudLines;
  std::unique_ptr<TSuccessBanner> FBanner;  // its objects are owned through the tree
  TGLHUDText* FTargetsText = nullptr;
  std::unique_ptr<TPanelCues> FCues;    // its objects are owned through the tree
  std::unique_ptr<TCoach> FCoach;       // likewise
  std::unique_ptr<TTooltip> FTooltip;   // likewise
  int FButtonWidth = 0;
  int FButtonHeight = 0;
  int FButtonSpace = 0;
  std::string FLockedSlotImage;
  TInterfaceArea* FMouseArea = nullptr;
  TInterfaceArea* FIconsArea = nullptr;
  TInterfaceArea* FMainArea = nullptr;
  TInterfaceArea* FFunction1Area = nullptr;
  TInterfaceArea* FFunction2Area = nullptr;
  TInterfaceButton* FInterfaceButton4 = nullptr;
  TInterfaceButton* FInterfaceButton2 = nullptr;
  TInterfaceButton* FInterfaceButton3 = nullptr;
  TInterfaceButton* FRunButton = nullptr;
  std::vector<TInterfaceButton*> FTraceMarks;  // not owned
  std::vector<TInterfaceButton*> FFaultMarks;  // not owned

  bool FDragging = false;
  TInterfaceButton* FDraggedButton = nullptr;  // not owned
  TGLHUDSprite* FDragSprite = nullptr;         // the drag copy, last child of the palette
  int FDragOffsetX = 0;
  int FDragOffsetY = 0;
};
