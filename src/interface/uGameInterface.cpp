// The programming panel.
//
// Sections: geometry helpers, TInterfaceButton, TInterfaceArea, TGameInterface (building,
// layout file, mouse, drag state, controller operations, program).
#include "interface/uGameInterface.h"

#include "engine/fonts/GLBitmapFont.h"
#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLSceneViewer.h"
#include "interface/HudLines.h"
#include "interface/SuccessBanner.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/WarningLog.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr const char* kEmptySlotMaterial = "Area_black";
constexpr const char* kInitialCountText = "Количество команд: 0";
// Added to a disabled icon's tooltip.
constexpr const char* kClosedNote = "\rНа этом уровне закрыта";
// Slots start this far below an area's top edge, leaving room for the caption.
constexpr int kCaptionHeight = 20;
// The panel font: 8 points at 96 dots per inch, Windows-1251 codes without the unassigned 152.
constexpr int kFontPixelHeight = 11;
// The targets stand in the top right corner, where nothing else is drawn in play, their
// right edge this far from the view's.
constexpr float kTargetsTop = 8.0f;
constexpr float kTargetsRightMargin = 10.0f;

// --- Geometry helpers --------------------------------------------------------------------

// The integer nearest to x, a half going to the even neighbour.
int64_t Nearest(double x) { return static_cast<int64_t>(std::nearbyint(x)); }

// The centre of a span given by its start and size (the size halved toward zero). Wide
// enough that layout values near the 32-bit limits do not overflow.
float CentreOf(int start, int size) { return static_cast<float>(int64_t{start} + size / 2); }

// Both edges belong to the rectangle: a 35-pixel sprite centred at 30 spans 13 to 48.
bool Hits(const TGLHUDSprite& sprite, int X, int Y) {
  const int64_t width = Nearest(sprite.Width);
  const int64_t height = Nearest(sprite.Height);
  const int64_t left = Nearest(sprite.Position.x) - width / 2;
  const int64_t top = Nearest(sprite.Position.y) - height / 2;
  return left <= X && X <= left + width && top <= Y && Y <= top + height;
}

THudBox BoxOf(const TGLHUDSprite& sprite) {
  return {sprite.Position.x - sprite.Width / 2.0f, sprite.Position.y - sprite.Height / 2.0f,
          sprite.Position.x + sprite.Width / 2.0f, sprite.Position.y + sprite.Height / 2.0f};
}

bool Inside(const THudBox& box, int X, int Y) {
  return box.Left <= X && X <= box.Right && box.Top <= Y && Y <= box.Bottom;
}

// A washed-out grey of the picture, its shape kept: how a command that can't be used looks.
std::shared_ptr<const TImage> Greyed(const TImage& picture) {
  auto grey = std::make_shared<TImage>(picture);
  for (size_t i = 0; i + 3 < grey->Pixels.size(); i += 4) {
    const double luminance =
        0.30 * grey->Pixels[i] + 0.59 * grey->Pixels[i + 1] + 0.11 * grey->Pixels[i + 2];
    const auto washed = static_cast<uint8_t>(std::lround(0.35 * luminance + 0.65 * 128.0));
    grey->Pixels[i] = grey->Pixels[i + 1] = grey->Pixels[i + 2] = washed;
  }
  return grey;
}

// Buttons across an area. An area too narrow for one column, or a button pitch that is not
// positive, still gets one column, so that laying out slots never divides by zero.
int64_t ColumnCount(const TInterfaceArea& area) {
  const int64_t pitch = int64_t{area.FButtonWidth} + area.FButtonSpace;
  if (pitch <= 0) return 1;
  return std::max<int64_t>(1, Nearest(double{area.Width} - area.FButtonSpace) / pitch);
}

}  // namespace

// --- TInterfaceButton ----------------------------------------------------------------------

TGameInterface* TInterfaceButton::Panel() const {
  return FOwnerArea ? FOwnerArea->FGameInterface : nullptr;
}

bool TInterfaceButton::InProgramArea() const { return FOwnerArea && FOwnerArea->FIsProgramArea; }

bool TInterfaceButton::SlotPlace(TSlotPlace& Place) const {
  if (!InProgramArea()) return false;
  Place = {FOwnerArea->FProgramArea, FOwnerArea->IndexOf(this) - 1};  // the caption is child 0
  return true;
}

void TInterfaceButton::MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
  TGameInterface* panel = Panel();
  if (Button != TMouseButton::mbLeft || !panel || panel->FDragging) return;
  if (FCommand == ctNone || FDisabled) return;  // nothing to drag
  panel->BeginDrag(this, X, Y);
  // The command stays in its slot until the drop; the slot looks empty meanwhile.
  if (InProgramArea()) MaterialName = kEmptySlotMaterial;
}

void TInterfaceButton::MouseUp(TMouseButton Button, TShiftState, int, int) {
  TGameInterface* panel = Panel();
  if (Button != TMouseButton::mbLeft || !panel || !panel->FDraggedButton || !panel->FDragging)
    return;
  TInterfaceButton* source = panel->FDraggedButton;
  if (InProgramArea() && !FLocked) {
    FImageOff = source->FImageOff;
    FImageDrag = source->FImageDrag;
    FImageSelect = source->FImageSelect;
    SetCommand(source->FCommand);
    if (this != source && source->InProgramArea()) source->SetCommand(ctNone);
    panel->EndDrag();
    panel->ProgramEdited();
    return;
  }
  // A padlock says no where the player can see it, and the line above the panel says why.
  if (FLocked && panel->FCues) panel->FCues->Refuse(this);
  if (FLocked && panel->OnDropRefused) panel->OnDropRefused();
  // Dropped on a palette icon or a locked slot: the slot still holds its command, so it
  // shows it again.
  if (source->InProgramArea()) source->SetCommand(source->FCommand);
  panel->EndDrag();
}

void TInterfaceButton::MouseEnter() {
  if (!FIsSlot) ShowSelectImage();  // a disabled icon stays grey
}

void TInterfaceButton::MouseLeave() {
  if (FIsSlot) return;
  const TGameInterface* panel = Panel();
  if (panel && panel->FDraggedButton == this)
    ShowSelectImage();
  else
    ShowOffImage();
}

void TInterfaceButton::Toggle() {
  MaterialName = FState ? FImageState1 : FImageState2;
  FState = !FState;
}

void TInterfaceButton::ShowDragImage() {
  if (!FIsSlot) MaterialName = FImageDrag;
}

// A slot shows what the program holds after the edit: a command for a locked slot is
// refused there, and the slot stays empty.
void TInterfaceButton::SetCommand(TCommandType Command) {
  TSlotPlace place;
  if (TGameInterface* panel = Panel(); panel && SlotPlace(place)) {
    panel->FProgram->SetCommand(place, Command);
    Command = panel->FProgram->Command(place);
  }
  FCommand = Command;
  switch (Command) {
    case ctInterface:
      MaterialName = FImageState1;
      break;
    case ctNone:
      MaterialName = FLocked && Panel() ? Panel()->LockedSlotImage() : kEmptySlotMaterial;
      break;
    case ctFall:
      break;
    default:  // ctMove to ctF2
      MaterialName = FImageOff;
      break;
  }
}

void TInterfaceButton::CalcSlotPosition(int& X, int& Y) const {
  assert(FOwnerArea && "only buttons of an area have a slot");
  const TInterfaceArea& area = *FOwnerArea;
  const int64_t slot = area.IndexOf(this) - 1;  // the caption is child 0
  const int64_t columns = ColumnCount(area);
  const int64_t row = slot / columns;
  const int64_t column = slot - row * columns;
  const int64_t pitchX = int64_t{area.FButtonWidth} + area.FButtonSpace;
  const int64_t pitchY = int64_t{area.FButtonHeight} + area.FButtonSpace;
  const double left = double{area.Position.x} - area.Width / 2.0 + Width / 2.0 + area.FButtonSpace;
  const double top = double{area.Position.y} - area.Height / 2.0 + Height / 2.0 + kCaptionHeight;
  X = static_cast<int>(Nearest(left) + column * pitchX);
  Y = static_cast<int>(Nearest(top) + row * pitchY);
}

void TInterfaceButton::SetCenter(int X, int Y) {
  Position = glm::vec3(static_cast<float>(X), static_cast<float>(Y), 0.0f);
}

void TInterfaceButton::UpdatePosition() {
  int x = 0;
  int y = 0;
  CalcSlotPosition(x, y);
  SetCenter(x, y);
}

// --- TInterfaceArea ------------------------------------------------------------------------

TInterfaceArea::TInterfaceArea() : FText(AddNewChild<TGLHUDText>()) { FText->Visible = false; }

TInterfaceButton* TInterfaceArea::AddButton(TCommandType Command) {
  auto* button = AddNewChild<TInterfaceButton>();
  button->FOwnerArea = this;
  button->Width = static_cast<float>(FButtonWidth);
  button->Height = static_cast<float>(FButtonHeight);
  button->MaterialLibrary = MaterialLibrary;
  button->UpdatePosition();
  button->SetCommand(Command);
  return button;
}

void TInterfaceArea::SetText(const std::string& Text) {
  FText->Position =
      glm::vec3(Position.x + 2.0f - Width / 2.0f, Position.y - Height / 2.0f, 0.0f);
  FText->Visible = true;
  FText->Text = Text;
}

void TInterfaceArea::SetGameInterface(TGameInterface* Panel) {
  FGameInterface = Panel;
  FText->BitmapFont = Panel->Font();
}

int TInterfaceArea::ButtonCount() const {
  int count = 0;
  while (Buttons(count)) ++count;
  return count;
}

TInterfaceButton* TInterfaceArea::Buttons(int Index) const {
  if (Index < 0) return nullptr;
  return dynamic_cast<TInterfaceButton*>(Children(Index + 1));
}

TInterfaceButton* TInterfaceArea::ButtonAt(int X, int Y) const {
  for (int i = 0; TInterfaceButton* button = Buttons(i); ++i)
    if (Hits(*button, X, Y)) return button;
  return nullptr;
}

void TInterfaceArea::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (TInterfaceButton* button = ButtonAt(X, Y)) button->MouseDown(Button, Shift, X, Y);
}

void TInterfaceArea::MouseMove(TShiftState, int X, int Y) {
  TInterfaceButton* button = ButtonAt(X, Y);
  if (button == FHotButton) return;
  if (FHotButton) FHotButton->MouseLeave();
  FHotButton = button;
  if (FHotButton) FHotButton->MouseEnter();
}

void TInterfaceArea::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (TInterfaceButton* button = ButtonAt(X, Y)) button->MouseUp(Button, Shift, X, Y);
}

void TInterfaceArea::ShowOffImages() {
  for (int i = 0; TInterfaceButton* button = Buttons(i); ++i) button->ShowOffImage();
}

// A program area's commands are the program's; the palette's are its icons'.
void TInterfaceArea::GetCommands(TArrCommands& List) const {
  if (FIsProgramArea && FGameInterface) {
    List = FGameInterface->Program().Commands(FProgramArea);
    return;
  }
  List.clear();
  for (int i = 0; TInterfaceButton* button = Buttons(i); ++i)
    if (button->FCommand != ctNone) List.push_back(button->FCommand);
}

void TInterfaceArea::GetSlots(TArrCommands& List) const {
  if (FIsProgramArea && FGameInterface) {
    List = FGameInterface->Program().Slots()[FProgramArea];
    return;
  }
  List.clear();
  for (int i = 0; TInterfaceButton* button = Buttons(i); ++i) List.push_back(button->FCommand);
}

// --- TGameInterface: building ----------------------------------------------------------------

TGameInterface::TGameInterface(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary,
                               const std::string& LayoutFileName, TPlayerProgram* Program)
    : FScene(Scene),
      FMaterialLibrary(MaterialLibrary),
      FOwnProgram(Program ? nullptr : std::make_unique<TPlayerProgram>()),
      FProgram(Program ? Program : FOwnProgram.get()) {
  assert(Scene && MaterialLibrary);
  TGLBaseSceneObject* parent = FScene->FindSceneObject("dcInterface");
  assert(parent && "the main window builds dcInterface");
  FRoot = parent->AddNewChild<TGLDummyCube>();
  FProgram->SetAreaSizes(0, 0, 0);
  LoadLayout(LayoutFileName);
  FMouseArea = nullptr;
  if (FDragSprite) FDragSprite->Visible = false;
}

// Freeing the root frees every object of the panel; the texts go before their font.
TGameInterface::~TGameInterface() { FRoot->Parent()->FreeChild(FRoot); }

TInterfaceArea* TGameInterface::AddArea(int PosX, int PosY, int Width, int Height) {
  auto* area = FRoot->AddNewChild<TInterfaceArea>();
  area->Width = static_cast<float>(Width);
  area->Height = static_cast<float>(Height);
  area->Position = glm::vec3(CentreOf(PosX, Width), CentreOf(PosY, Height), 0.0f);
  area->MaterialLibrary = FMaterialLibrary;
  area->SetGameInterface(this);
  return area;
}

TGLLibMaterial* TGameInterface::LoadImageMaterial(const std::string& FileName) {
  const std::string name = ExtractFileName(FileName);
  if (TGLLibMaterial* shared = FMaterialLibrary->Find(name)) return shared;
  if (!FileExists(FileName)) {
    // A key naming a folder names no picture.
    if (!name.empty()) WarningLog::Warn(FileName, "not found; the panel shows no picture");
    return nullptr;
  }
  TGLLibMaterial* material = FMaterialLibrary->AddTextureMaterial(name, FileName);
  if (!material) return nullptr;
  // Pixel art shown exactly as drawn.
  material->NoLighting = true;
  material->MagFilter = TTextureFilter::Nearest;
  material->MinFilter = TTextureFilter::Nearest;
  material->TextureMode = TTextureMode::tmReplace;
  return material;
}

std::string TGameInterface::ImageMaterialName(const std::string& Value) {
  // An empty key names no picture: the folder is not looked up for it (a layout may leave
  // hundreds of keys empty).
  if (Value.empty()) return "";
  const TGLLibMaterial* material = LoadImageMaterial(DataPath("gui\\interface\\" + Value));
  return material ? material->Name : std::string();
}

// --- TGameInterface: layout file ------------------------------------------------------------

namespace {

// A count of the layout, cut to what the panel makes; the buttons cut off are reported.
int BoundedCount(const TIniFile& ini, const std::string& section, const std::string& key,
                 int most) {
  const int count = ini.ReadInteger(section, key, 0);
  if (count <= most) return std::max(count, 0);
  WarningLog::Warn(ini.FileName(), section + " " + key + "=" + std::to_string(count) +
                                       ": only the first " + std::to_string(most) +
                                       " are made");
  return most;
}

int AreaButtonCount(const TIniFile& ini, const std::string& section) {
  return BoundedCount(ini, section, "CountAreaButtons", TGameInterface::MaxAreaButtons);
}

}  // namespace

void TGameInterface::LoadLayout(const std::string& FileName) {
  const std::string path = NativePath(FileName);
  if (!FileExists(path)) {
    WarningLog::Warn(path, "not found; the panel has no areas and no buttons");
    return;
  }
  FFont = std::make_unique<TGLBitmapFont>("Times New Roman", kFontPixelHeight, true,
                                          std::vector<std::pair<int, int>>{{32, 151}, {153, 255}});
  const TIniFile ini(path);
  if (!ini.ReadError().empty())
    WarningLog::Warn(path, ini.ReadError() + "; the panel is laid out from the defaults");
  LoadGeneral(ini);
  FIconsArea = LoadArea(ini, "AREA_ICONS", false, false);
  LoadIcons(ini);
  FMainArea = LoadArea(ini, "AREA_MAIN_METHOD", true, false);
  FMainArea->FProgramArea = paMain;
  FFunction1Area = LoadArea(ini, "AREA_FUNCTION1", true, true);
  FFunction1Area->FProgramArea = paFunction1;
  FFunction2Area = LoadArea(ini, "AREA_FUNCTION2", true, true);
  FFunction2Area->FProgramArea = paFunction2;
  // The program gets its slots before the panel's slots show them.
  const int mainSlots = AreaButtonCount(ini, "AREA_MAIN_METHOD");
  const int function1Slots = AreaButtonCount(ini, "AREA_FUNCTION1");
  const int function2Slots = AreaButtonCount(ini, "AREA_FUNCTION2");
  FProgram->SetAreaSizes(mainSlots, function1Slots, function2Slots);
  AddSlots(mainSlots, FMainArea);
  AddSlots(function1Slots, FFunction1Area);
  AddSlots(function2Slots, FFunction2Area);
  LoadInterfaceButtons(ini);
  AddCountText(ini);
  AddBannerText();
  AddTargetsText();
  AddDragSprite();
  AddCuesAndTooltip();
}

void TGameInterface::LoadGeneral(const TIniFile& Ini) {
  FButtonWidth = Ini.ReadInteger("GENERAL", "AreaButtonWidth", 35);
  FButtonHeight = Ini.ReadInteger("GENERAL", "AreaButtonHeight", 35);
  FButtonSpace = Ini.ReadInteger("GENERAL", "AreaButtonSpace", 2);
  FLockedSlotImage = ImageMaterialName(Ini.ReadString("GENERAL", "LockedSlotImage", ""));
}

TInterfaceArea* TGameInterface::LoadArea(const TIniFile& Ini, const std::string& Section,
                                         bool IsProgramArea, bool IsFunctionArea) {
  TInterfaceArea* area =
      AddArea(Ini.ReadInteger(Section, "PosX", 0), Ini.ReadInteger(Section, "PosY", 0),
              Ini.ReadInteger(Section, "Width", 0), Ini.ReadInteger(Section, "Height", 0));
  area->FIsProgramArea = IsProgramArea;
  area->FIsFunctionArea = IsFunctionArea;
  area->FButtonSpace = FButtonSpace;
  area->FButtonWidth = FButtonWidth;
  area->FButtonHeight = FButtonHeight;
  area->SetText(Ini.ReadString(Section, "Text", ""));
  area->MaterialName = Ini.ReadString(Section, "Material", "");
  return area;
}

void TGameInterface::LoadIcons(const TIniFile& Ini) {
  const int count = AreaButtonCount(Ini, "AREA_ICONS");
  for (int i = 1; i <= count; ++i) {
    const std::string section = "AREA_BUTTON" + std::to_string(i);
    TInterfaceButton* icon = FIconsArea->AddButton(ctNone);
    icon->FImageOff = ImageMaterialName(Ini.ReadString(section, "ImageOff", ""));
    icon->FImageDrag = ImageMaterialName(Ini.ReadString(section, "ImageDrag", ""));
    icon->FImageSelect = ImageMaterialName(Ini.ReadString(section, "ImageSelect", ""));
    const int action = Ini.ReadInteger(section, "Action", 0);
    if (action >= 1 && action <= 7)
      icon->SetCommand(static_cast<TCommandType>(action + 1));
    else
      WarningLog::Warn(Ini.FileName(), section + " Action=" + std::to_string(action) +
                                           " is not a command from 1 to 7; the icon gives none");
  }
}

void TGameInterface::AddSlots(int Count, TInterfaceArea* Area) {
  for (int i = 1; i <= Count; ++i) {
    TInterfaceButton* slot = Area->AddButton(ctNone);
    slot->FIsSlot = true;
    slot->FImageOff = kEmptySlotMaterial;
    slot->SetCommand(ctNone);
  }
}

void TGameInterface::LoadInterfaceButtons(const TIniFile& Ini) {
  const int count = BoundedCount(Ini, "GENERAL", "CountInterfaceButtons", MaxInterfaceButtons);
  TInterfaceButton** const kept[] = {&FRunButton, &FInterfaceButton2, &FInterfaceButton3,
                                     &FInterfaceButton4};
  for (int i = 1; i <= count; ++i) {
    TInterfaceButton* button = LoadInterfaceButton(Ini, "INTERFACE_BUTTON" + std::to_string(i));
    if (i <= 4) *kept[i - 1] = button;
  }
}

TInterfaceButton* TGameInterface::LoadInterfaceButton(const TIniFile& Ini,
                                                      const std::string& Section) {
  const int posX = Ini.ReadInteger(Section, "PosX", 10);
  const int posY = Ini.ReadInteger(Section, "PosY", 10);
  const int width = Ini.ReadInteger(Section, "Width", 200);
  const int height = Ini.ReadInteger(Section, "Height", 50);
  auto* button = FRoot->AddNewChild<TInterfaceButton>();
  button->FOwnerArea = nullptr;
  button->Width = static_cast<float>(width);
  button->Height = static_cast<float>(height);
  button->MaterialLibrary = FMaterialLibrary;
  button->Position = glm::vec3(CentreOf(posX, width), CentreOf(posY, height), 0.0f);
  button->SetCommand(ctInterface);
  button->FImageState1 = ImageMaterialName(Ini.ReadString(Section, "ImageState1", ""));
  button->FImageState2 = ImageMaterialName(Ini.ReadString(Section, "ImageState2", ""));
  button->MaterialName = button->FImageState1;
  button->FAction = Ini.ReadInteger(Section, "Action", -1);
  return button;
}

void TGameInterface::AddCountText(const TIniFile& Ini) {
  FCountText = FRoot->AddNewChild<TGLHUDText>();
  FCountText->BitmapFont = FFont.get();
  FCountText->Position =
      glm::vec3(static_cast<float>(Ini.ReadInteger("GENERAL", "CountCommandsTextPosX", 100)),
                static_cast<float>(Ini.ReadInteger("GENERAL", "CountCommandsTextPosY", 10)),
                0.0f);
  FCountText->Text = kInitialCountText;
}

// The banner hangs below the count text: it is shown and hidden with the panel, while the
// panel's own children stay its areas, buttons and count text.
void TGameInterface::AddBannerText() {
  FHudLines = std::make_unique<THudLines>();
  FBanner = std::make_unique<TSuccessBanner>(*FCountText, FMaterialLibrary, *FHudLines);
}

// Hung below the count text like the banner, so it shows and hides with the panel.
void TGameInterface::AddTargetsText() {
  FTargetsText = FCountText->AddNewChild<TGLHUDText>();
  FHudLines->StyleLine(*FTargetsText);
  FTargetsText->Visible = false;
}

void TGameInterface::AddDragSprite() {
  FDragSprite = FIconsArea->AddNewChild<TGLHUDSprite>();
  FDragSprite->MaterialLibrary = FMaterialLibrary;
  FDragSprite->Width = static_cast<float>(FButtonWidth);
  FDragSprite->Height = static_cast<float>(FButtonHeight);
}

// Hung below the count text after the banner, so that the frame lies over the slots, the
// coach over them and the tooltip over everything the panel draws.
void TGameInterface::AddCuesAndTooltip() {
  FCues = std::make_unique<TPanelCues>(*FCountText, FMaterialLibrary);
  FCoach = std::make_unique<TCoach>(*FCountText, *this, *FHudLines);
  FTooltip = std::make_unique<TTooltip>(*FCountText, FMaterialLibrary);
}

// --- TGameInterface: mouse ------------------------------------------------------------------

TInterfaceArea* TGameInterface::AreaAt(int X, int Y) const {
  for (int i = 0; i < FRoot->Count(); ++i)
    if (auto* area = dynamic_cast<TInterfaceArea*>(FRoot->Children(i)); area && Hits(*area, X, Y))
      return area;
  return nullptr;
}

TInterfaceButton* TGameInterface::InterfaceButtonAt(int X, int Y) const {
  for (int i = 0; i < FRoot->Count(); ++i)
    if (auto* button = dynamic_cast<TInterfaceButton*>(FRoot->Children(i));
        button && Hits(*button, X, Y))
      return button;
  return nullptr;
}

// Interface buttons act on the press, whatever their action.
void TGameInterface::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FTooltip) FTooltip->Dismiss();
  if (Button == TMouseButton::mbRight && !FDragging) {
    if (const TInterfaceArea* caption = CaptionAt(X, Y)) {
      for (TProgramArea area : {paMain, paFunction1, paFunction2})
        if (ProgramArea(area) == caption) ClearArea(area);
      ProgramEdited();
      return;
    }
  }
  if (TInterfaceArea* area = AreaAt(X, Y)) area->MouseDown(Button, Shift, X, Y);
  if (Button != TMouseButton::mbLeft) return;
  if (TInterfaceButton* button = InterfaceButtonAt(X, Y)) {
    button->Toggle();
    if (OnAction) OnAction(button->FAction);
  }
}

void TGameInterface::MouseMove(TShiftState Shift, int X, int Y) {
  if (TInterfaceArea* area = AreaAt(X, Y)) {
    area->MouseMove(Shift, X, Y);
    if (!FMouseArea) FMouseArea = area;
  } else {
    FMouseArea = nullptr;
  }
  if (FDragging && (Shift & ssLeft))
    FDragSprite->Position = glm::vec3(static_cast<float>(int64_t{X} + FDragOffsetX),
                                      static_cast<float>(int64_t{Y} + FDragOffsetY), 0.0f);
  if (FCues) FCues->MarkDropTarget(FDragging ? OpenSlotAt(X, Y) : nullptr);
  ShowTip(X, Y);
}

// What lies under the pointer: a palette icon, an interface button or the targets line.
// A drag shows no tooltip.
void TGameInterface::ShowTip(int X, int Y) {
  if (!FTooltip) return;
  if (FDragging) {
    FTooltip->Leave();
    return;
  }
  if (const TInterfaceButton* icon = FIconsArea ? FIconsArea->ButtonAt(X, Y) : nullptr) {
    std::string text = OnDescribeCommand ? OnDescribeCommand(icon->FCommand) : "";
    if (!text.empty() && icon->FDisabled) text += kClosedNote;
    FTooltip->Hover(icon, text, BoxOf(*icon));
  } else if (const TInterfaceButton* button = InterfaceButtonAt(X, Y)) {
    FTooltip->Hover(button, OnDescribeAction ? OnDescribeAction(button->FAction) : "",
                    BoxOf(*button));
  } else if (FTargetsText && FTargetsText->Visible &&
             Inside(THudLines::TextBox(*FTargetsText), X, Y)) {
    FTooltip->Hover(FTargetsText, TargetsTip, THudLines::TextBox(*FTargetsText));
  } else {
    FTooltip->Leave();
  }
}

void TGameInterface::Progress(double DeltaTime) {
  if (FCues) FCues->Progress(DeltaTime);
  if (FCoach) FCoach->Progress(DeltaTime);
  if (FTooltip) FTooltip->Progress(DeltaTime);
}

// Over an area the button under the mouse decides (over a gap the drag goes on); over no
// area a dragged slot loses its command.
void TGameInterface::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (TInterfaceArea* area = AreaAt(X, Y)) {
    area->MouseUp(Button, Shift, X, Y);
    return;
  }
  if (Button != TMouseButton::mbLeft || !FDraggedButton) return;
  const bool removed = FDraggedButton->InProgramArea();
  if (removed) FDraggedButton->SetCommand(ctNone);
  EndDrag();
  if (removed) ProgramEdited();
}

void TGameInterface::ProgramEdited() const {
  if (OnProgramEdited) OnProgramEdited();
}

const TInterfaceArea* TGameInterface::CaptionAt(int X, int Y) const {
  for (TProgramArea place : {paMain, paFunction1, paFunction2}) {
    const TInterfaceArea* area = ProgramArea(place);
    if (!area || !Hits(*area, X, Y)) continue;
    const int64_t top = Nearest(area->Position.y) - Nearest(area->Height) / 2;
    if (Y < top + kCaptionHeight) return area;
  }
  return nullptr;
}

// --- TGameInterface: drag state -------------------------------------------------------------

void TGameInterface::BeginDrag(TInterfaceButton* Button, int X, int Y) {
  assert(FDragSprite && "a panel with areas has its drag copy");
  FDragging = true;
  FDragOffsetX = static_cast<int>(Nearest(double{Button->Position.x} - X));
  FDragOffsetY = static_cast<int>(Nearest(double{Button->Position.y} - Y));
  FDragSprite->Visible = true;
  FDragSprite->Position = glm::vec3(Button->Position.x, Button->Position.y, 0.0f);
  Button->ShowDragImage();
  FDragSprite->MaterialName = Button->FImageDrag;
  FDraggedButton = Button;
}

// The slot a drop at (X, Y) would fill: a program area's slot without a padlock.
const TInterfaceButton* TGameInterface::OpenSlotAt(int X, int Y) const {
  const TInterfaceArea* area = AreaAt(X, Y);
  if (!area || !area->FIsProgramArea) return nullptr;
  const TInterfaceButton* slot = area->ButtonAt(X, Y);
  return slot && !slot->FLocked ? slot : nullptr;
}

void TGameInterface::CancelDrag() {
  FDragging = false;
  if (FCues) FCues->MarkDropTarget(nullptr);
  if (FDragSprite) FDragSprite->Visible = false;
  FDraggedButton = nullptr;
}

void TGameInterface::EndDrag() {
  CancelDrag();
  if (FIconsArea) FIconsArea->ShowOffImages();
}

// --- TGameInterface: controller operations --------------------------------------------------

void TGameInterface::ResetRun() {
  if (FRunButton && FRunButton->FState) FRunButton->Toggle();
  for (int i = 0; i < FRoot->Count(); ++i) {
    auto* area = dynamic_cast<TInterfaceArea*>(FRoot->Children(i));
    if (!area || !area->FIsProgramArea) continue;
    for (int k = 0; TInterfaceButton* slot = area->Buttons(k); ++k) slot->SetCommand(ctNone);
  }
  ForgetTraceMarks();  // the emptied slots show no mark
  CancelDrag();
}

// A slot being dragged keeps the empty look it has until the drop.
void TGameInterface::MarkTrace(const TCommandOrigin* Origin) {
  for (TInterfaceButton* slot : FTraceMarks)
    if (slot != FDraggedButton) slot->SetCommand(slot->FCommand);
  ForgetTraceMarks();
  if (!Origin) return;
  FTraceMarks = SlotsOf(*Origin);
  for (TInterfaceButton* slot : FTraceMarks)
    if (slot != FDraggedButton) slot->ShowSelectImage();
  // The command's own slot, the deepest place, is the one being carried out.
  TInterfaceButton* running = nullptr;
  if (Origin->Depth > 0) {
    const TSlotPlace& own = Origin->Places[static_cast<size_t>(Origin->Depth - 1)];
    if (const TInterfaceArea* area = ProgramArea(own.Area)) running = area->Buttons(own.Slot);
  }
  if (FCues) FCues->MarkRunning(running);
}

void TGameInterface::MarkFault(const TCommandOrigin* Origin) {
  FFaultMarks = Origin ? SlotsOf(*Origin) : std::vector<TInterfaceButton*>{};
  if (FCues) FCues->MarkFault({FFaultMarks.begin(), FFaultMarks.end()});
}

std::vector<TInterfaceButton*> TGameInterface::SlotsOf(const TCommandOrigin& Origin) const {
  std::vector<TInterfaceButton*> slots;
  for (int d = 0; d < Origin.Depth; ++d) {
    const TSlotPlace& place = Origin.Places[static_cast<size_t>(d)];
    const TInterfaceArea* area = ProgramArea(place.Area);
    if (TInterfaceButton* slot = area ? area->Buttons(place.Slot) : nullptr) slots.push_back(slot);
  }
  return slots;
}

void TGameInterface::ForgetTraceMarks() {
  FTraceMarks.clear();
  if (FCues) FCues->MarkRunning(nullptr);
}

TInterfaceButton* TGameInterface::ActionButton(int Action) const {
  for (int i = 0; i < FRoot->Count(); ++i)
    if (auto* button = dynamic_cast<TInterfaceButton*>(FRoot->Children(i));
        button && button->FAction == Action)
      return button;
  return nullptr;
}

void TGameInterface::ShowButtonPicture(int Action, const std::string& ImageFile) {
  TInterfaceButton* button = ActionButton(Action);
  if (!button) return;
  const std::string material = ImageMaterialName(ImageFile);
  if (!material.empty()) button->MaterialName = material;
}

TInterfaceArea* TGameInterface::ProgramArea(TProgramArea Area) const {
  switch (Area) {
    case paMain: return FMainArea;
    case paFunction1: return FFunction1Area;
    case paFunction2: return FFunction2Area;
  }
  return nullptr;
}

// The program keeps the limits; the slots show them.
void TGameInterface::SetSlotLimits(int Main, int Function1, int Function2) {
  FProgram->SetLimits(Main, Function1, Function2);
  for (TProgramArea place : {paMain, paFunction1, paFunction2}) {
    const TInterfaceArea* area = ProgramArea(place);
    for (int k = 0; area && area->Buttons(k); ++k) {
      TInterfaceButton* slot = area->Buttons(k);
      slot->FLocked = FProgram->Locked({place, k});
      // A locked slot holds nothing; an open one keeps what it holds and shows it.
      slot->SetCommand(FProgram->Command({place, k}));
    }
  }
  GreyCallIcons();
  DisableCallIcon(ctF1, FFunction1Area);
  DisableCallIcon(ctF2, FFunction2Area);
}

// Without a picture to grey an icon keeps its look when disabled, and still can't be
// dragged.
void TGameInterface::GreyCallIcons() {
  for (int i = 0; FIconsArea && FIconsArea->Buttons(i); ++i) {
    TInterfaceButton* icon = FIconsArea->Buttons(i);
    if ((icon->FCommand != ctF1 && icon->FCommand != ctF2) || !icon->FImageDisabled.empty())
      continue;
    const std::string greyed = DisabledMaterial(*icon);
    icon->FImageDisabled = greyed.empty() ? icon->FImageOff : greyed;
  }
}

void TGameInterface::DisableCallIcon(TCommandType Command, const TInterfaceArea* Area) {
  if (!FIconsArea) return;
  bool closed = Area && Area->ButtonCount() > 0;
  for (int k = 0; closed && Area->Buttons(k); ++k) closed = Area->Buttons(k)->FLocked;
  for (int i = 0; TInterfaceButton* icon = FIconsArea->Buttons(i); ++i) {
    if (icon->FCommand != Command) continue;
    icon->FDisabled = closed;
    icon->ShowOffImage();
  }
}

std::string TGameInterface::DisabledMaterial(const TInterfaceButton& Icon) {
  const TGLLibMaterial* source = FMaterialLibrary->Find(Icon.FImageOff);
  if (!source || !source->Picture) return "";
  const std::string name = Icon.FImageOff + " (disabled)";
  if (FMaterialLibrary->Find(name)) return name;
  TGLLibMaterial& greyed = FMaterialLibrary->Add(name);
  greyed = *source;
  greyed.Name = name;
  greyed.Picture = Greyed(*source->Picture);
  return name;
}

void TGameInterface::SetVisible(bool Visible) {
  FRoot->Visible = Visible;
  if (Visible && FBanner) FBanner->LoadMaterials();
  if (Visible && FCues) FCues->LoadMaterials();
  // The greyed pictures join the library with the panel's other materials, not at the
  // first level that closes a function.
  if (Visible) GreyCallIcons();
  if (FTooltip) FTooltip->Leave();
}

void TGameInterface::SetCommandCountText(const std::string& Text) {
  if (FCountText) FCountText->Text = Text;
}

void TGameInterface::ShowBanner(const std::string& Text) {
  if (FBanner) FBanner->Show(Text);
}

void TGameInterface::ShowBannerLine(const std::string& Text) {
  if (FBanner) FBanner->ShowLine(Text);
}

void TGameInterface::ShowTargets(const std::string& Text) {
  if (!FTargetsText) return;
  FTargetsText->Text = Text;
  FTargetsText->Position = {kViewWidth - kTargetsRightMargin - THudLines::TextWidth(*FTargetsText),
                            kTargetsTop, 0.0f};
  FTargetsText->Visible = !Text.empty();
}

// --- TGameInterface: program ----------------------------------------------------------------

TAreaSlots TGameInterface::AreaSlots() const { return FProgram->Slots(); }

const TInterfaceButton* TGameInterface::PaletteIcon(TCommandType Command) const {
  if (!FIconsArea) return nullptr;
  for (int i = 0; const TInterfaceButton* icon = FIconsArea->Buttons(i); ++i)
    if (icon->FCommand == Command) return icon;
  return nullptr;
}

int TGameInterface::SetAreaSlots(const TAreaSlots& Slots) {
  CancelDrag();
  int leftOut = 0;
  for (TProgramArea place : {paMain, paFunction1, paFunction2}) {
    const TInterfaceArea* area = ProgramArea(place);
    const TArrCommands& commands = Slots[place];
    for (int k = 0; area && k < area->ButtonCount(); ++k) {
      TInterfaceButton* slot = area->Buttons(k);
      const TCommandType command = k < static_cast<int>(commands.size()) ? commands[k] : ctNone;
      const TInterfaceButton* icon = command == ctNone ? nullptr : PaletteIcon(command);
      if (command != ctNone && (slot->FLocked || !icon)) ++leftOut;
      if (slot->FLocked || !icon) {
        slot->SetCommand(ctNone);
        continue;
      }
      slot->FImageOff = icon->FImageOff;
      slot->FImageDrag = icon->FImageDrag;
      slot->FImageSelect = icon->FImageSelect;
      slot->SetCommand(command);
    }
    const int slots = area ? area->ButtonCount() : 0;
    for (size_t k = static_cast<size_t>(slots); k < commands.size(); ++k)
      if (commands[k] != ctNone) ++leftOut;
  }
  ForgetTraceMarks();
  return leftOut;
}

void TGameInterface::ClearArea(TProgramArea Area) {
  const TInterfaceArea* area = ProgramArea(Area);
  for (int k = 0; area && area->Buttons(k); ++k) area->Buttons(k)->SetCommand(ctNone);
  ForgetTraceMarks();
}

void TGameInterface::GetMainCommands(TArrCommands& List) const {
  List = FProgram->Commands(paMain);
}

void TGameInterface::GetFunction1Commands(TArrCommands& List) const {
  List = FProgram->Commands(paFunction1);
}

void TGameInterface::GetFunction2Commands(TArrCommands& List) const {
  List = FProgram->Commands(paFunction2);
}

void TGameInterface::GetProgram(TArrCommands& Program) const { Program = FProgram->Expanded(); }

void TGameInterface::GetTracedProgram(TArrCommands& Program, TArrOrigins& Origins) const {
  FProgram->ExpandTraced(Program, Origins);
}

bool TGameInterface::HasEndlessCall() const { return FProgram->HasEndlessCall(); }

std::string TGameInterface::CommandsToText(const TArrCommands& Commands) const {
  return ::CommandsToText(Commands);
}
