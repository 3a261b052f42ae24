// Sections: construction, mode switches, mouse routing, actions, running a program,
// levels, new game / continue / saving, the frame step.
#include "game/uGame.h"

#include "bot/uBot.h"
#include "engine/scene/GLSceneViewer.h"
#include "interface/uGameInterface.h"
#include "level/uLevel.h"
#include "menu/uGameMenu.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"

TGame* Game = nullptr;

namespace {
const char* const ProgressFile = "game.ini";
const char* const ProgressSection = "GAME";
}  // namespace

// --- Construction -----------------------------------------------------------------------

TGame::TGame(TGLSceneViewer* Viewer, TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary,
             TGameHost* Host)
    : FViewer(Viewer), FScene(Scene), FMaterialLibrary(MaterialLibrary), FHost(Host) {
  FBot = std::make_unique<TBot>(FScene, FMaterialLibrary, DataPath("models\\Bot\\model.ini"));
  Bot = FBot.get();
  FBot->OnCommandDone = [this](TBot* Sender) { CommandDone(Sender); };
  FLevel = std::make_unique<TLevel>(FScene, FMaterialLibrary);
  Level = FLevel.get();
  FGameInterface =
      std::make_unique<TGameInterface>(FScene, FMaterialLibrary, DataPath("gui\\interface.ini"));
  GameInterface = FGameInterface.get();
  FGameInterface->SetVisible(false);
  FGameMenu = std::make_unique<TGameMenu>(FScene, FMaterialLibrary);
  GameMenu = FGameMenu.get();
  FGameStarted = false;
  ShowMenu();
}

TGame::~TGame() {
  FBot.reset();
  Bot = nullptr;
  FLevel.reset();
  Level = nullptr;
  FGameMenu.reset();
  GameMenu = nullptr;
  FGameInterface.reset();
  GameInterface = nullptr;
}

// --- Mode switches ----------------------------------------------------------------------

void TGame::ShowMenu() {
  FGameInterface->SetVisible(false);
  FGameMenu->Show();
  FMode = gmMenu;
}

void TGame::StartPlay() {
  FGameInterface->SetVisible(true);
  // Looking down at the board at 45 degrees; also undoes any zoom and orbit.
  if (FViewer && FViewer->Camera) FViewer->Camera->Position = {3.0f, 3.0f, 0.0f};
  FGameMenu->Hide();
  FMode = gmPlay;
}

// --- Mouse routing ----------------------------------------------------------------------

void TGame::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMode == gmPlay) {
    FGameInterface->MouseDown(Button, Shift, X, Y);
    return;
  }
  if (Button != TMouseButton::mbLeft) return;
  const TGameMenuItem* item = FGameMenu->SelectedItem();
  if (!item) return;
  switch (item->Tag) {
    case 1: ContinueGame(); break;
    case 2: NewGame(); break;
    case 3: DoAction(1); break;
    case 4: DoAction(0); break;
    default: break;
  }
}

void TGame::MouseMove(TShiftState Shift, int X, int Y) {
  if (FMode == gmPlay)
    FGameInterface->MouseMove(Shift, X, Y);
  else
    FGameMenu->MouseMove(X, Y);
}

void TGame::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMode == gmPlay) FGameInterface->MouseUp(Button, Shift, X, Y);
}

// --- Actions ----------------------------------------------------------------------------

void TGame::DoAction(int Action) {
  switch (Action) {
    case 0:
      // A progress file that can't be written keeps the window open (the player can retry).
      if (SaveProgress()) FHost->CloseMainWindow();
      break;
    case 1:
      FHost->ShowAbout();
      break;
    case 2:
      if (TInterfaceArea* icons = FGameInterface->IconsArea()) icons->ShowOffImages();
      FRunning = !FRunning;
      RunProgram();
      break;
    case 4:
      FGameInterface->ResetRun();
      FLevel->ResetLights();
      FRunning = false;
      break;
    case 5:
      ShowMenu();
      break;
    default:
      break;
  }
}

// --- Running a program ------------------------------------------------------------------

void TGame::RunProgram() {
  if (!FRunning) {
    FBot->ResetToStart();
    FLevel->ResetLights();
    return;
  }
  if (FGameInterface->HasEndlessCall()) {
    FHost->SetFrameLoopEnabled(false);
    FHost->ShowMessage("Критическая ошибка", "Бля ! Я же зависну ! Ты че ! Падумай, чел !");
    FHost->SetFrameLoopEnabled(true);
    if (TInterfaceButton* run = FGameInterface->RunButton()) run->Toggle();
    FRunning = false;
    return;
  }
  FLevelCommands = 0;
  FBot->ResetToStart();
  FGameInterface->GetProgram(FQueue);
  FLevelCommands = static_cast<int>(FQueue.size());
  if (!FQueue.empty()) FBot->DoCommand(FQueue[0]);
}

void TGame::CommandDone(void*) {
  const TCommandType next = NextCommand();
  if (next != ctNone)
    FBot->DoCommand(next);
  else if (FLevel->AllLightsOn())
    NextLevel();
}

TCommandType TGame::NextCommand() {
  if (FQueue.empty()) return ctNone;
  FQueue.erase(FQueue.begin());
  return FQueue.empty() ? ctNone : FQueue.front();
}

// --- Levels -----------------------------------------------------------------------------

std::string TGame::LevelFileName(int n) {
  return n < 10 ? Format("levels\\Level0%d.level", n) : Format("levels\\Level%d.level", n);
}

void TGame::LoadLevel() {
  if (FCurrentLevel == 1) FTotalCommands = 0;
  const std::string file = DataPath(LevelFileName(FCurrentLevel));
  if (FileExists(file)) {
    FLevel->LoadFromFile(file);
    FRunning = false;
    FGameInterface->SetCommandCountText(Format("Всего команд: %d", FTotalCommands));
    FLevelText = Format("Уровень: %d", FCurrentLevel);
    FHost->SetAltText(FLevelText);
    return;
  }
  // No such level: the game is finished. The last level stays in view behind the menu.
  FHost->SetFrameLoopEnabled(false);
  FHost->ShowMessage("Ты кончил", "Поздравляю чел !! Ты кончил !!");
  FHost->SetFrameLoopEnabled(true);
  FCurrentLevel = 1;
  FTotalCommands = 0;
  // Even when the progress can't be written the player gets the menu back; the file keeps
  // its previous complete content.
  SaveProgress();
  ShowMenu();
  FGameStarted = false;
}

void TGame::NextLevel() {
  ++FCurrentLevel;
  FTotalCommands += FLevelCommands;
  LoadLevel();
  FGameInterface->ResetRun();
  FRunning = false;
}

// --- New game, continue, saving ---------------------------------------------------------

void TGame::NewGame() {
  StartPlay();
  FCurrentLevel = 1;
  FTotalCommands = 0;
  FGameInterface->SetCommandCountText("Всего команд: 0");
  FGameStarted = true;
  LoadLevel();
}

void TGame::ContinueGame() {
  StartPlay();
  if (FGameStarted) return;
  const TIniFile ini(DataPath(ProgressFile));
  FCurrentLevel = ini.ReadInteger(ProgressSection, "CurrentLevel", 1);
  FTotalCommands = ini.ReadInteger(ProgressSection, "CountCommands", 0);
  FGameStarted = true;
  LoadLevel();
}

bool TGame::SaveProgress() {
  TIniFile ini(DataPath(ProgressFile));
  return ini.WriteIntegers(ProgressSection,
                           {{"CurrentLevel", FCurrentLevel}, {"CountCommands", FTotalCommands}});
}

// --- Frame step -------------------------------------------------------------------------

void TGame::Progress(double DeltaTime, double) {
  FBot->Progress(DeltaTime);
  FHost->SetAltText(FLevelText + "\r" + FGameInterface->CommandsToText(FQueue));
}
