#include "editor/EditorView.h"

#include "bot/uBot.h"
#include "editor/CellPicking.h"
#include "editor/LevelPicker.h"
#include "engine/fonts/GLBitmapFont.h"
#include "engine/scene/GLScene.h"
#include "engine/scene/GLSceneViewer.h"
#include "interface/HintDisplay.h"
#include "interface/HudLines.h"
#include "interface/OverlayGroup.h"
#include "interface/TypingLine.h"
#include "level/uLevel.h"
#include "platform/GameHost.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

using namespace EditorPlates;

namespace {
// The robot's texture is in the catalogue too; it is no block.
constexpr const char* kRobotSkin = "Robot";

constexpr float kProofTop = kViewHeight - 34.0f;
// The typing line stands over the proof line, on the grass before the board, where it
// hides neither the board nor the robot the play camera shows: room for the prompt and
// a name at its cap.
constexpr float kTypingWidth = 640.0f;
// The status line shows this much of a title (less when a long name needs the room); the
// typing line shows it whole.
constexpr size_t kStatusTitle = 24;
constexpr const char* kWayCaption = "Путь";
// "Сохранено" stands over the proof line for this long after a save.
constexpr double kSavedSeconds = 2.0;
constexpr const char* kSavedText = "Сохранено";
// The list of saved levels stands under the status line.
constexpr float kListTop = Margin + 3 * RowPitch + Gap;
// A right press moving farther than this (in pixels, either way) orbits instead.
constexpr int kDragPixels = 3;

std::string LimitText(int Limit, int Panel) {
  return std::to_string(Limit == TSlotLimits::kAllSlots ? Panel : Limit);
}

// The shipped catalogue's materials as a child calls them.
constexpr std::pair<const char*, const char*> kMaterialCaptions[] = {
    {"Sky3", "Небо 3"},        {"SkyDay", "Дневное небо"}, {"SkySunset", "Небо на закате"},
    {"SkyNight", "Ночное небо"}, {"Stone", "Камень"},        {"Brick", "Кирпич"},
    {"Wood", "Дерево"},        {"Ice", "Лёд"},             {"Grass", "Трава"},
    {"Sand", "Песок"},         {"Metal", "Металл"},        {"Crate", "Ящики"},
    {"Glass", "Стекло"},
};
}  // namespace

struct TEditorView::TButton {
  const char* Caption;
  int Row;
  void (*Act)(TEditorView&);
  bool IsTool = false;
  TEditorTool Tool = TEditorTool::Stack;
  TPlateButton Face = {};  // while the band is shown
};

TMaterialChoices ReadMaterialChoices(const std::string& CatalogueFile) {
  const TIniFile ini(CatalogueFile);
  TMaterialChoices choices;
  const int count = ini.ReadInteger("GENERAL", "Count", 0);
  for (int n = 1; n <= count; ++n) {
    const std::string name = ini.ReadString("TEXTURE" + std::to_string(n), "MaterialName", "");
    if (name.empty() || name == kRobotSkin) continue;
    (name.rfind("Sky", 0) == 0 ? choices.Skies : choices.Blocks).push_back(name);
  }
  return choices;
}

std::string MaterialCaption(const std::string& Name) {
  for (const auto& [catalogue, caption] : kMaterialCaptions)
    if (Name == catalogue) return caption;
  return Name;
}

std::string FirstFreeLevelName(const std::vector<std::string>& Names) {
  for (int n = 1;; ++n) {
    std::string name = "Мой уровень " + std::to_string(n);
    if (std::find(Names.begin(), Names.end(), name) == Names.end()) return name;
  }
}

TEditorView::TEditorView(TLevel& Board, TBot& Robot, TGameHost& Host, const TProgramLimits& Panel,
                         const std::string& Folder, TMaterialChoices Choices, TGLScene& Scene,
                         TGLMaterialLibrary& Library, TGLSceneViewer* Viewer)
    : FBoard(Board),
      FRobot(Robot),
      FScene(Scene),
      FLibrary(Library),
      FViewer(Viewer),
      FHost(Host),
      FLines(std::make_unique<THudLines>()),
      FWay(std::make_unique<THintDisplay>(&Scene, &Library)),
      FLevels(Folder, Host),
      FEditor(Panel, FLevels, std::move(Choices.Blocks), std::move(Choices.Skies)),
      FPanel(Panel) {
  FLevels.SweepTemporaries();  // the view is made once, at the game's start
  FEditor.OnChanged = [this] {
    if (FShown) ShowDraft();
  };
}

TEditorView::~TEditorView() {
  FEditor.OnChanged = nullptr;
  FreeBand();
}

// --- The band ----------------------------------------------------------------------------

void TEditorView::BuildBand() {
  const THudLines& Lines = *FLines;
  TGLMaterialLibrary& Library = FLibrary;
  AddMaterials(Library);
  FBand = AddOverlayGroup(FScene, "dcEditor");
  auto tool = [](const char* caption, TEditorTool t) {
    TButton b{caption, 0, [](TEditorView&) {}};
    b.IsTool = true;
    b.Tool = t;
    return b;
  };
  FButtons = {
      tool("Блоки+", TEditorTool::Stack),
      tool("Лампа", TEditorTool::Lamp),
      tool("Старт", TEditorTool::Start),
      {"Материал", 0, [](TEditorView& v) { v.FEditor.NextMaterial(); }},
      {"Небо", 0, [](TEditorView& v) { v.FEditor.NextSky(); }},
      {"Название", 0, [](TEditorView& v) { v.EditTitle(); }},
      {"Гл-", 0, [](TEditorView& v) { v.FEditor.ChangeLimit(paMain, -1); }},
      {"Гл+", 0, [](TEditorView& v) { v.FEditor.ChangeLimit(paMain, 1); }},
      {"Ф1-", 0, [](TEditorView& v) { v.FEditor.ChangeLimit(paFunction1, -1); }},
      {"Ф1+", 0, [](TEditorView& v) { v.FEditor.ChangeLimit(paFunction1, 1); }},
      {"Ф2-", 0, [](TEditorView& v) { v.FEditor.ChangeLimit(paFunction2, -1); }},
      {"Ф2+", 0, [](TEditorView& v) { v.FEditor.ChangeLimit(paFunction2, 1); }},
      {"Новый", 1, [](TEditorView& v) { v.NewLevel(); }},
      {"Сохранить", 1, [](TEditorView& v) { v.SaveLevel(); }},
      {"Открыть", 1, [](TEditorView& v) { v.ShowLevelList(); }},
      {"Копия", 1, [](TEditorView& v) { v.CopyLevel(); }},
      {"Удалить", 1, [](TEditorView& v) { v.DeleteLevel(); }},
      {"Играть", 1, [](TEditorView& v) {
         if (v.OnPlay) v.OnPlay();
       }},
      {kWayCaption, 1, [](TEditorView& v) { v.ToggleWay(); }},
      {"Меню", 1, [](TEditorView& v) {
         if (v.OnMenu) v.OnMenu();
       }},
  };
  float x[2] = {Margin, Margin};
  for (TButton& b : FButtons) {
    b.Face = AddPlateButton(*FBand, Library, Lines, b.Caption, x[b.Row], Margin + b.Row * RowPitch);
    x[b.Row] = b.Face.Right + Gap;
  }
  auto line = [&](TGLHUDSprite*& plate, TGLHUDText*& text) {
    plate = FBand->AddNewChild<TGLHUDSprite>();
    plate->MaterialLibrary = &Library;
    plate->MaterialName = PlateMaterial;
    text = plate->AddNewChild<TGLHUDText>();
    Lines.StyleLine(*text);
  };
  line(FStatusPlate, FStatus);
  line(FProofPlate, FProof);
  line(FSavedPlate, FSaved);
  FTyping = std::make_unique<TTypingLine>(*FBand, Library, Lines);
  FTyping->OnTextInput = [this](bool On) { FHost.SetTextInput(On); };
  FTyping->Place(Margin, kProofTop - Gap - FTyping->Height(), kTypingWidth);
  FPicker = std::make_unique<TLevelPicker>(*FBand, Library, Lines, kListTop);
  FPicker->OnPick = [this](const std::string& Name) { OpenLevel(Name); };
}

// A line left open is closed first, which gives the keyboard back.
void TEditorView::FreeBand() {
  if (FTyping) FTyping->Close();
  FTyping.reset();
  FPicker.reset();
  if (FBand) FBand->Parent()->FreeChild(FBand);
  FBand = nullptr;
  FButtons.clear();
  FStatus = FProof = FSaved = nullptr;
  FStatusPlate = FProofPlate = FSavedPlate = nullptr;
}

// The plate follows its line's length.
namespace {
void PlaceLine(TGLHUDSprite& Plate, TGLHUDText& Text, float Top) {
  Text.Position = {Margin + Padding, Top + 4.0f, 0.0f};
  const THudBox box = THudLines::TextBox(Text);
  Plate.Visible = !box.Empty();
  Plate.Width = box.Right - box.Left + 2 * Padding;
  Plate.Height = box.Bottom - box.Top + 8.0f;
  Plate.Position = {Margin + Plate.Width / 2, Top + Plate.Height / 2, 0.0f};
}
}  // namespace

void TEditorView::UpdateTexts() {
  FStatusText = StatusText();
  FProofText = FEditor.ProofLine();
  if (!FBand) return;
  for (TButton& b : FButtons) {
    const bool way = b.Caption == std::string_view(kWayCaption);
    b.Face.SetChosen(b.IsTool ? b.Tool == FEditor.Tool() : way && FWayWanted);
  }
  FStatus->Text = FStatusText;
  PlaceLine(*FStatusPlate, *FStatus, Margin + 2 * RowPitch);
  FProof->Text = FProofText;
  PlaceLine(*FProofPlate, *FProof, kProofTop);
  FSaved->Text = SavedShown() && !TypingOpen() ? kSavedText : "";
  PlaceLine(*FSavedPlate, *FSaved, kProofTop - RowPitch);
}

// The level's name and title, limits, material and sky (a file written by hand may name
// neither), kept within the view: a long title
// gives up its end first, then a long name.
std::string TEditorView::StatusText() const {
  const TDraftBoard& draft = FEditor.Draft().Board();
  const std::string name = FEditor.Name().empty() ? "Новый уровень (не сохранён)" : FEditor.Name();
  const std::string title = draft.Title == FEditor.Name() ? "" : draft.Title;
  const std::string rest = " · Гл " + LimitText(draft.Limits.Main, FPanel[paMain]) + " · Ф1 " +
                           LimitText(draft.Limits.Function1, FPanel[paFunction1]) + " · Ф2 " +
                           LimitText(draft.Limits.Function2, FPanel[paFunction2]) + " · " +
                           (draft.BlockMaterial.empty() ? "без материала"
                                                        : MaterialCaption(draft.BlockMaterial)) +
                           " · " + (draft.Sky.empty() ? "без неба" : MaterialCaption(draft.Sky));
  const auto line = [&](size_t nameCharacters, size_t titleCharacters) {
    const std::string shownTitle =
        titleCharacters == 0 ? "" : " · «" + Shortened(title, titleCharacters) + "»";
    return Shortened(name, nameCharacters) + shownTitle + rest;
  };
  const float room = kViewWidth - 2 * (Margin + Padding);
  const auto fits = [&](const std::string& text) {
    return static_cast<float>(FLines->LineFont()->TextWidth(text)) <= room;
  };
  size_t nameCharacters = Utf8ToCodePoints(name).size();
  size_t titleCharacters = std::min(Utf8ToCodePoints(title).size(), kStatusTitle);
  while (titleCharacters > 0 && !fits(line(nameCharacters, titleCharacters))) --titleCharacters;
  while (nameCharacters > 1 && !fits(line(nameCharacters, 0))) --nameCharacters;
  return line(nameCharacters, titleCharacters);
}

std::string TEditorView::PlayName() const {
  if (!FEditor.Draft().Board().Title.empty()) return FEditor.Draft().Board().Title;
  return FEditor.Name().empty() ? "Новый уровень" : FEditor.Name();
}


// --- Showing -----------------------------------------------------------------------------

void TEditorView::Show() {
  FShown = true;
  if (!FBand) BuildBand();
  FRightPressed = false;
  ShowDraft();
}

void TEditorView::Hide() {
  FShown = false;
  FWay->Hide();
  FreeBand();
}

// A draft without lamps is no playable level, but its blocks and start are shown all the
// same: the board is built before the lamps are counted.
void TEditorView::ShowDraft() {
  FBoard.LoadFromText(FEditor.Draft().FileText());
  FRobot.ResetToStart();
  UpdateTexts();
  ShowWay();
}

void TEditorView::Progress(double DeltaTime) {
  FEditor.Progress();
  const bool saidSaved = SavedShown();
  FSavedLeft = std::max(0.0, FSavedLeft - DeltaTime);
  if (FShown && (FProofText != FEditor.ProofLine() || saidSaved != SavedShown())) {
    UpdateTexts();
    ShowWay();
  }
  if (FWay->Visible() && FViewer && FViewer->Camera) FWay->PlaceNumbers(*FViewer->Camera);
}

// "Путь": one shortest way the proof found (also when the slots could not be proven), on
// the board as the hint shows it in play. It goes while a new proof runs and comes back
// with the answer, as long as the button is on.
void TEditorView::ToggleWay() {
  FWayWanted = !FWayWanted;
  ShowWay();
}

void TEditorView::ShowWay() {
  const TProofAnswer& answer = FEditor.Proof();
  if (!FShown || !FWayWanted || answer.Way.empty()) {
    FWay->Hide();
    return;
  }
  FWay->Show(ProgramPath(TMoveRules(FBoard, FBoard.LampCells()), answer.Way), FBoard);
  if (FViewer && FViewer->Camera) FWay->PlaceNumbers(*FViewer->Camera);
}

// --- The files ---------------------------------------------------------------------------

// A level saved for the first time asks for its title (the one it has, or the first free
// "Мой уровень N"), which gives the file its name.
void TEditorView::SaveLevel() {
  if (!FEditor.Name().empty()) {
    Saved(FEditor.Save(FEditor.Name()));
    return;
  }
  const std::string& title = FEditor.Draft().Board().Title;
  OpenLine("Название уровня:", "Enter — сохранить, Esc — не сохранять",
           title.empty() ? FirstFreeLevelName(FLevels.List()) : title, TLevelDraft::kMaxTitle,
           [this](const std::string& Typed) { return SaveUnder(Typed); });
}

bool TEditorView::SaveUnder(const std::string& Typed) {
  const std::string title = CleanTitle(Typed);
  const std::string name = NameFor(title);
  if (name.empty() || !MayWrite(name, title)) return false;
  FEditor.SetTitle(title);
  return Saved(FEditor.Save(name));
}

// Only a saved level has a copy; its title is asked for, the first free copy title offered.
void TEditorView::CopyLevel() {
  if (FEditor.Name().empty()) return;
  OpenLine("Название копии:", "Enter — сохранить копию, Esc — отмена",
           FLevels.CopyTitle(PlayName(), TLevelDraft::kMaxTitle), TLevelDraft::kMaxTitle,
           [this](const std::string& Typed) { return CopyUnder(Typed); });
}

bool TEditorView::CopyUnder(const std::string& Typed) {
  const std::string title = CleanTitle(Typed);
  const std::string name = NameFor(title);
  return !name.empty() && MayWrite(name, title) && Saved(FEditor.Copy(name, title));
}

// The title is an edit like the others: undone and redone with them.
void TEditorView::EditTitle() {
  OpenLine("Название:", "Enter — готово, Esc — отмена", FEditor.Draft().Board().Title,
           TLevelDraft::kMaxTitle, [this](const std::string& Typed) {
             FEditor.SetTitle(Typed);
             return true;
           });
}

// A title with nothing a file name can keep is said in a box and stays to be mended.
std::string TEditorView::NameFor(const std::string& Title) {
  const std::string name = TUserLevels::NameOf(Title);
  if (name.empty())
    FHost.Say("Название уровня", Title.empty()
                                     ? "Название пустое: напиши, как называется уровень."
                                     : "В названии нужна хотя бы одна буква или цифра.");
  return name;
}

// A level saved already under the name a title gives is written over only when the player
// says so: the other level would be lost.
bool TEditorView::MayWrite(const std::string& Name, const std::string& Title) {
  return !FLevels.Exists(Name) ||
         FHost.Ask("Имя уровня", Format("Уровень «%s» уже есть. Заменить его?", Title.c_str()),
                   {"Заменить", "Отмена"}) == 0;
}

bool TEditorView::Saved(bool Done) {
  if (Done) FSavedLeft = kSavedSeconds;
  if (FShown) UpdateTexts();
  return Done;
}

void TEditorView::OpenLine(const char* Prompt, const char* Hint, const std::string& Text,
                           size_t Cap, std::function<bool(const std::string&)> Take) {
  if (!FTyping) return;
  FTyping->OnConfirm = [this, Take = std::move(Take)](const std::string& Typed) {
    const bool taken = Take(Typed);
    if (taken) FTyping->Close();  // before the texts are laid out: "Сохранено" takes its place
    UpdateTexts();
    return taken;
  };
  FTyping->Open(Prompt, Hint, Text, Cap);
  UpdateTexts();
}

bool TEditorView::TypingOpen() const { return FTyping && FTyping->Shown(); }
bool TEditorView::ListOpen() const { return FPicker && FPicker->Shown(); }
bool TEditorView::Modal() const { return TypingOpen() || ListOpen(); }

void TEditorView::ShowLevelList() {
  std::vector<TUserLevels::TLevelEntry> levels = FLevels.Titled();
  if (levels.empty()) {
    FHost.Say("Открыть уровень", "Сохранённых уровней пока нет: сначала сохрани уровень.");
    return;
  }
  FPicker->Open(std::move(levels), FEditor.Name());
}

void TEditorView::OpenLevel(const std::string& Name) {
  if (!MayDiscard(Format("Открыть «%s»?", Name.c_str()), "Открыть")) return;
  FEditor.Open(Name);
  UpdateTexts();
}

void TEditorView::NewLevel() {
  if (MayDiscard("Начать новый?", "Начать новый")) FEditor.New();
}

// The board stays on the view, so the level can still be saved again. Return answers
// "Отмена": a file is lost only to a click on "Удалить".
void TEditorView::DeleteLevel() {
  if (FEditor.Name().empty()) return;
  const std::string text =
      Format("Удалить уровень «%s»?\nЕго файл пропадёт.", FEditor.Name().c_str());
  if (FHost.Ask("Удалить уровень", text, {"Удалить", "Отмена"}, 1) == 0) FEditor.Delete();
}

// Changes not saved yet are given up only when the player says so.
bool TEditorView::MayDiscard(const std::string& Doing, const char* Button) {
  if (!FEditor.Unsaved()) return true;
  const std::string level = FEditor.Name().empty()
                                ? std::string("Новый уровень")
                                : Format("Уровень «%s»", FEditor.Name().c_str());
  const std::string text = level + " не сохранён.\n" + Doing + " Изменения пропадут.";
  return FHost.Ask("Несохранённые изменения", text, {Button, "Отмена"}) == 0;
}

// --- Input -------------------------------------------------------------------------------

const TEditorView::TButton* TEditorView::ButtonAt(int X, int Y) const {
  for (const TButton& b : FButtons)
    if (b.Face.Contains(X, Y)) return &b;
  return nullptr;
}

// "Меню" and "Играть" hide the editor, which frees the buttons: the act is taken first.
bool TEditorView::Press(const std::string& Caption) {
  if (Modal()) return false;
  for (const TButton& b : FButtons)
    if (Caption == b.Caption) {
      if (b.IsTool) FEditor.SetTool(b.Tool);
      void (*act)(TEditorView&) = b.Act;
      act(*this);
      if (FShown) UpdateTexts();
      return true;
    }
  return false;
}

bool TEditorView::ButtonCentre(const std::string& Caption, int& X, int& Y) const {
  if (ListOpen()) return FPicker->ButtonCentre(Caption, X, Y);
  for (const TButton& b : FButtons)
    if (Caption == b.Caption) {
      X = static_cast<int>((b.Face.Left + b.Face.Right) / 2);
      Y = static_cast<int>((b.Face.Top + b.Face.Bottom) / 2);
      return true;
    }
  return false;
}

void TEditorView::ClickCell(int X, int Y, bool Secondary) {
  if (!FViewer || !FViewer->Camera) return;
  if (const std::optional<TBoardCell> cell = CellAtPixel(*FViewer->Camera, FBoard, X, Y))
    FEditor.ClickCell(*cell, Secondary);
}

void TEditorView::MouseDown(TMouseButton Button, int X, int Y) {
  if (TypingOpen()) return;
  if (ListOpen()) {
    if (Button == TMouseButton::mbLeft) FPicker->Click(X, Y);
    return;
  }
  if (Button == TMouseButton::mbRight) {
    FRightPressed = true;
    FRightX = X;
    FRightY = Y;
    return;
  }
  if (Button != TMouseButton::mbLeft) return;
  if (const TButton* b = ButtonAt(X, Y))
    Press(b->Caption);
  else
    ClickCell(X, Y, false);
}

void TEditorView::MouseMove(int X, int Y) {
  if (FRightPressed && (std::abs(X - FRightX) > kDragPixels || std::abs(Y - FRightY) > kDragPixels))
    FRightPressed = false;
}

// The cell is the one under the press: the camera has not moved since.
void TEditorView::MouseUp(TMouseButton Button, int, int) {
  if (Button != TMouseButton::mbRight || !FRightPressed) return;
  FRightPressed = false;
  if (!Modal() && !ButtonAt(FRightX, FRightY)) ClickCell(FRightX, FRightY, true);
}

void TEditorView::KeyDown(TKey Key) {
  if (FTyping && FTyping->KeyDown(Key)) return;
  if (FPicker && FPicker->KeyDown(Key)) return;
  switch (Key) {
    case TKey::Undo: FEditor.Undo(); return;
    case TKey::Redo: FEditor.Redo(); return;
    case TKey::Escape:
      if (OnMenu) OnMenu();
      return;
    default: return;
  }
}

void TEditorView::TextInput(const std::string& Text) {
  if (FTyping) FTyping->Type(Text);
}
