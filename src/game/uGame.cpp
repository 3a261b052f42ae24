// Sections: construction, mode switches, mouse routing, actions, running a program,
// levels, new game / continue / saving, the frame step.
#include "game/uGame.h"

#include "bot/RunSequencer.h"
#include "bot/uBot.h"
#include "engine/scene/GLSceneViewer.h"
#include "interface/uGameInterface.h"
#include "level/uLevel.h"
#include "menu/uGameMenu.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

TGame* Game = nullptr;

namespace {
const char* const ProgressFileName = "game.ini";
const char* const ProgressSection = "GAME";
const char* const ErrorCaption = "Ошибка";

// The number of a file named like a level file ("Level07.level", any letter case), or 0.
int LevelNumberOfName(const std::string& name) {
  const std::string prefix = "level", suffix = ".level";
  if (name.size() <= prefix.size() + suffix.size() ||
      !SameText(name.substr(0, prefix.size()), prefix) ||
      !SameText(name.substr(name.size() - suffix.size()), suffix))
    return 0;
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  const long long n = std::stoll(digits);
  return n <= INT_MAX ? static_cast<int>(n) : 0;
}

// The numbers of the levels that have a file, in order. The folder is listed rather than
// probed number by number, since a stored level may be any 32-bit number.
std::vector<int> ExistingLevels() {
  std::vector<int> levels;
  std::error_code ec;
  const std::filesystem::path folder = FindFileNoCase(DataPath("levels"));
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const int n = LevelNumberOfName(it->path().filename().string());
    // "Level7.level" is no level's name: only the file the number names counts.
    if (n >= 1 && FileExists(TGame::LevelFile(n))) levels.push_back(n);
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

// "команда", "команды" or "команд", as Russian says it after the number n.
const char* CommandsWord(int n) {
  const int lastTwo = std::abs(n % 100), last = lastTwo % 10;
  if (lastTwo >= 11 && lastTwo <= 14) return "команд";
  if (last == 1) return "команда";
  if (last >= 2 && last <= 4) return "команды";
  return "команд";
}

// The last of the levels 1, 2, 3, ... that all have files; 0 when level 1 has none.
int LastConsecutiveLevel(const std::vector<int>& levels) {
  int last = 0;
  while (std::binary_search(levels.begin(), levels.end(), last + 1)) ++last;
  return last;
}
}  // namespace

// --- Construction -----------------------------------------------------------------------

TGame::TGame(TGLSceneViewer* Viewer, TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary,
             TGameHost* Host)
    : FViewer(Viewer),
      FScene(Scene),
      FMaterialLibrary(MaterialLibrary),
      FHost(Host),
      FProgressFile(ProgressFolder() + ProgressFileName) {
  // The board comes first: the robot is built standing on it.
  FLevel = std::make_unique<TLevel>(FScene, FMaterialLibrary);
  FBot = std::make_unique<TBot>(FScene, FMaterialLibrary, DataPath("models\\Bot\\model.ini"),
                                *FLevel);
  FBot->OnCommandDone = [this](TBot* Sender) { CommandDone(Sender); };
  FRun = std::make_unique<TRunSequencer>(*FBot, *FLevel);
  FGameInterface =
      std::make_unique<TGameInterface>(FScene, FMaterialLibrary, DataPath("gui\\interface.ini"));
  FGameInterface->OnAction = [this](int Action) { DoAction(Action); };
  FGameInterface->SetVisible(false);
  FGameMenu = std::make_unique<TGameMenu>(FScene, FMaterialLibrary);
  FGameStarted = false;
  ShowMenu();
}

TGame::~TGame() {
  FRun.reset();
  FBot.reset();
  FLevel.reset();
  FGameMenu.reset();
  FGameInterface.reset();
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
    case miContinue: ContinueGame(); break;
    case miNewGame: NewGame(); break;
    case miAbout: DoAction(gaAbout); break;
    case miExit: DoAction(gaSaveAndQuit); break;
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
    case gaSaveAndQuit:
      // Exiting before any game leaves the stored progress as it is. A progress file that
      // can't be written keeps the window open (the player can retry).
      if (!FLevelPlayed || SaveProgress()) FHost->CloseMainWindow();
      break;
    case gaAbout:
      FHost->ShowAbout();
      break;
    case gaRunOrStop:
      if (TInterfaceArea* icons = FGameInterface->IconsArea()) icons->ShowOffImages();
      FRunning = !FRunning;
      RunProgram();
      break;
    case gaReset:
      FGameInterface->ResetRun();
      FBot->ResetToStart();
      FLevel->ResetLights();
      FRunning = false;
      break;
    case gaShowMenu:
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
    ShowTrace();
    return;
  }
  if (FGameInterface->HasEndlessCall()) {
    ShowBox("Критическая ошибка", "Бля ! Я же зависну ! Ты че ! Падумай, чел !");
    if (TInterfaceButton* run = FGameInterface->RunButton()) run->Toggle();
    FRunning = false;
    return;
  }
  FLevelCommands = 0;
  FBot->ResetToStart();
  TArrCommands program;
  TArrOrigins origins;
  FGameInterface->GetTracedProgram(program, origins);
  FLevelCommands = static_cast<int>(program.size());
  FRun->Start(program, origins);
  ShowTrace();
}

void TGame::CommandDone(void*) {
  if (FRun->CommandDone()) NextLevel();
  ShowTrace();
}

// The slots of the command under way, while a run goes; none once it has stopped or the
// queue has run out.
void TGame::ShowTrace() { FGameInterface->MarkTrace(FRunning ? FRun->FrontOrigin() : nullptr); }

TCommandType TGame::NextCommand() { return FRun->NextCommand(); }

const TArrCommands& TGame::Queue() const { return FRun->Queue(); }

// --- Levels -----------------------------------------------------------------------------

std::string TGame::LevelFileName(int n) {
  return n < 10 ? Format("levels\\Level0%d.level", n) : Format("levels\\Level%d.level", n);
}

std::string TGame::LevelFile(int n) { return FindFileNoCase(DataPath(LevelFileName(n))); }

void TGame::LoadLevel() { LoadCurrentLevel(); }

// True when the board was rebuilt from a file, and with it the robot and the panel put
// back; false when there was no file (the end of the game).
bool TGame::LoadCurrentLevel() {
  ShowBanner("");
  if (FCurrentLevel == 1) FTotalCommands = 0;
  const std::string file = LevelFile(FCurrentLevel);
  if (!FileExists(file)) {
    EndGame();
    return false;
  }
  const bool playable = FLevel->LoadFromFile(file);
  ResetRobotAndPanel();
  if (!playable) {
    RefuseLevel(file);
    return true;
  }
  FLevelPlayed = true;
  FRunning = false;
  FGameInterface->SetCommandCountText(Format("Всего команд: %d", FTotalCommands));
  FLevelText = Format("Уровень: %d", FCurrentLevel);
  FHost->SetAltText(FLevelText);
  return true;
}

// After the board: the robot goes to the new start, then the panel opens the level's slots
// and its run is reset.
void TGame::ResetRobotAndPanel() {
  FBot->ResetToStart();
  if (OnReset) OnReset(TResetStep::Robot);
  const TSlotLimits& limits = FLevel->SlotLimits();
  FGameInterface->SetSlotLimits(limits.Main, limits.Function1, limits.Function2);
  FGameInterface->ResetRun();
  if (OnReset) OnReset(TResetStep::Panel);
}

// No such level: the game is finished. The last level stays in view behind the menu.
void TGame::EndGame() {
  ShowBox("Ты кончил", "Поздравляю чел !! Ты кончил !!");
  FCurrentLevel = 1;
  FTotalCommands = 0;
  // Even when the progress can't be written the player gets the menu back; the file keeps
  // its previous complete content.
  SaveProgress();
  ShowMenu();
  FGameStarted = false;
}

// A level file that can't be played (unreadable, not a level, no lamp to light) is said
// and left; the stored progress stays as it is, and Continue reads it again.
void TGame::RefuseLevel(const std::string& file) {
  WarningLog::Warn(file, FLevel->LoadError());
  ShowBox(ErrorCaption, Format("Не удалось загрузить уровень из файла %s.", file.c_str()));
  ShowMenu();
  FGameStarted = false;
}

// A stored level without a file is the end of the game only when it is the level right
// after the last of the consecutive levels 1, 2, 3, ...; any other goes back to the
// highest level below it that has a file, and says so. The progress file is not touched.
void TGame::StepBackToExistingLevel() {
  if (FileExists(LevelFile(FCurrentLevel))) return;
  const std::vector<int> levels = ExistingLevels();
  if (FCurrentLevel == LastConsecutiveLevel(levels) + 1) return;
  const auto above = std::lower_bound(levels.begin(), levels.end(), FCurrentLevel);
  if (above == levels.begin()) return;  // no level below to go back to
  const std::string missing = DataPath(LevelFileName(FCurrentLevel));
  FCurrentLevel = *std::prev(above);
  ShowBox(ErrorCaption, Format("Нет файла уровня %s. Загружен уровень %d.", missing.c_str(),
                               FCurrentLevel));
}

void TGame::NextLevel() {
  const std::string completed = CompletionText(FCurrentLevel, FLevelCommands);
  ++FCurrentLevel;
  FTotalCommands += FLevelCommands;
  // A rebuilt board has put the robot and the panel back already; at the end of the game
  // the last board stays, and they are put back on it.
  if (!LoadCurrentLevel()) ResetRobotAndPanel();
  FRunning = false;
  // Over the new board only: the end of the game and a refused level have said their box.
  if (FMode == gmPlay) ShowBanner(completed);
}

std::string TGame::CompletionText(int Level, int Commands) {
  return Format("Уровень %d пройден: %d %s", Level, Commands, CommandsWord(Commands));
}

void TGame::ShowBanner(const std::string& text) {
  FGameInterface->ShowBanner(text);
  FBannerTimeLeft = text.empty() ? 0.0 : BannerSeconds;
}

void TGame::CountDownBanner(double DeltaTime) {
  if (FBannerTimeLeft <= 0.0) return;
  FBannerTimeLeft -= DeltaTime;
  if (FBannerTimeLeft <= 0.0) ShowBanner("");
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
  const TIniFile ini(FProgressFile);
  // A level below 1 counts as the first.
  FCurrentLevel = std::max(1, ini.ReadInteger(ProgressSection, "CurrentLevel", 1));
  FTotalCommands = ini.ReadInteger(ProgressSection, "CountCommands", 0);
  FGameStarted = true;
  StepBackToExistingLevel();
  LoadLevel();
}

bool TGame::SaveProgress() {
  TIniFile ini(FProgressFile);
  if (ini.WriteIntegers(ProgressSection,
                        {{"CurrentLevel", FCurrentLevel}, {"CountCommands", FTotalCommands}}))
    return true;
  ShowBox(ErrorCaption, Format("Не удалось сохранить игру в файл %s: %s", FProgressFile.c_str(),
                               ini.LastError().c_str()));
  return false;
}

// Every box of the controller holds the frame loop, so that no game time passes behind it.
void TGame::ShowBox(const std::string& caption, const std::string& text) {
  FHost->SetFrameLoopEnabled(false);
  FHost->ShowMessage(caption, text);
  FHost->SetFrameLoopEnabled(true);
}

// --- Frame step -------------------------------------------------------------------------

// The banner counts the time before this frame's commands, so a banner raised by a level
// completed in this frame stays its full time.
void TGame::Progress(double DeltaTime, double) {
  CountDownBanner(DeltaTime);
  FBot->Progress(DeltaTime);
  FHost->SetAltText(FLevelText + "\r" + FGameInterface->CommandsToText(FRun->Queue()));
}
