// Sections: construction, mode switches, mouse routing, actions, running a program,
// levels, new game / continue / saving, the frame step, targets and best results, the
// hint, the level select and replays.
#include "game/uGame.h"

#include "bot/RunSequencer.h"
#include "bot/uBot.h"
#include "engine/scene/GLSceneViewer.h"
#include "game/BoardMarks.h"
#include "game/HintDisplay.h"
#include "game/LampsLine.h"
#include "interface/uGameInterface.h"
#include "level/SolverWorker.h"
#include "level/uLevel.h"
#include "menu/LevelSelect.h"
#include "menu/uGameMenu.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <vector>

TGame* Game = nullptr;

namespace {
const char* const ProgressFileName = "game.ini";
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
const char* CommandsWord(int n) { return WordForm(n, "команда", "команды", "команд"); }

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
      FHost(Host) {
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
  FMarks = std::make_unique<TBoardMarks>(FMaterialLibrary, *FBot, *FLevel);
  FBot->OnRefused = [this](int X, int Y) { FMarks->ShowRefused(X, Y); };
  FLampsLine = std::make_unique<TLampsLine>(*FGameInterface);
  FGameMenu = std::make_unique<TGameMenu>(FScene, FMaterialLibrary);
  FSolver = std::make_unique<TSolverWorker>();
  FHint = std::make_unique<THintDisplay>(FScene, FMaterialLibrary);
  FLevelSelect = std::make_unique<TLevelSelect>(FScene, FMaterialLibrary, FGameInterface->Font());
  FProgress = std::make_unique<TProgressFile>(ProgressFolder() + ProgressFileName,
                                              LastConsecutiveLevel(ExistingLevels()));
  FGameStarted = false;
  ShowMenu();
}

TGame::~TGame() {
  FSolver.reset();
  FHint.reset();
  FLevelSelect.reset();
  FLampsLine.reset();
  FMarks.reset();
  FRun.reset();
  FBot.reset();
  FLevel.reset();
  FGameMenu.reset();
  FGameInterface.reset();
}

// --- Mode switches ----------------------------------------------------------------------

void TGame::ShowMenu() {
  HideHint();
  FLevelSelect->Hide();
  FGameInterface->SetVisible(false);
  FGameMenu->Show();
  FMode = gmMenu;
}

void TGame::StartPlay() {
  FGameInterface->SetVisible(true);
  ResetCamera();
  FGameMenu->Hide();
  FLevelSelect->Hide();
  FMode = gmPlay;
}

// Looking down at the board at 45 degrees; also undoes any zoom and orbit.
void TGame::ResetCamera() {
  if (FViewer && FViewer->Camera) FViewer->Camera->Position = {3.0f, 3.0f, 0.0f};
}

// --- Mouse routing ----------------------------------------------------------------------

void TGame::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMode == gmPlay) {
    if (Button == TMouseButton::mbRight && (Shift & ssDouble)) ResetCamera();
    FGameInterface->MouseDown(Button, Shift, X, Y);
    return;
  }
  if (Button != TMouseButton::mbLeft) return;
  if (FLevelSelect->Visible()) {
    PickLevel(FLevelSelect->PickAt(X, Y));
    return;
  }
  const TGameMenuItem* item = FGameMenu->SelectedItem();
  if (!item) return;
  switch (item->Tag) {
    case miContinue: ContinueGame(); break;
    case miNewGame: NewGame(); break;
    case miAbout: DoAction(gaAbout); break;
    case miExit: DoAction(gaSaveAndQuit); break;
    case miLevels: ShowLevelSelect(); break;
    default: break;
  }
}

void TGame::MouseMove(TShiftState Shift, int X, int Y) {
  if (FMode == gmPlay)
    FGameInterface->MouseMove(Shift, X, Y);
  else if (FLevelSelect->Visible())
    FLevelSelect->MouseMove(X, Y);
  else
    FGameMenu->MouseMove(X, Y);
}

void TGame::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMode == gmPlay) FGameInterface->MouseUp(Button, Shift, X, Y);
}

void TGame::KeyDown(TKey Key) {
  if (Key == TKey::Escape && FLevelSelect->Visible()) PickLevel(TLevelSelect::Back);
  if (FMode != gmPlay) return;
  switch (Key) {
    case TKey::Space: DoAction(gaPauseOrResume); break;
    case TKey::S:
    case TKey::Right: DoAction(gaStep); break;
    case TKey::Home: ResetCamera(); break;
    default: break;
  }
}

// --- Actions ----------------------------------------------------------------------------

void TGame::DoAction(int Action) {
  switch (Action) {
    case gaSaveAndQuit:
      if (SaveBeforeQuit()) FHost->CloseMainWindow();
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
      EndRunFeedback();
      break;
    case gaShowMenu:
      ShowMenu();
      break;
    case gaHint:
      ShowHint();
      ShowHintState();
      break;
    case gaPauseOrResume:
      PauseOrResume();
      break;
    case gaStep:
      StepRun();
      break;
    default:
      break;
  }
}

// --- Running a program ------------------------------------------------------------------

void TGame::RunProgram(bool Paused) {
  if (!FRunning) {
    FBot->ResetToStart();
    FLevel->ResetLights();
    EndRunFeedback();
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
  EndRunFeedback();
  TArrCommands program;
  TArrOrigins origins;
  FGameInterface->GetTracedProgram(program, origins);
  FLevelCommands = static_cast<int>(program.size());
  FLevelSlots = PlacedSlots();
  FRun->Start(program, origins, Paused);
  ShowPauseState();
  ShowTrace();
  ShowShortfall();
}

void TGame::CommandDone(void*) {
  if (FRun->CommandDone())
    NextLevel();
  else
    ShowShortfall();
  ShowPauseState();
  ShowTrace();
}

// A step with no run going starts one, as the run button does, held at its first command.
void TGame::StartRunPaused() {
  if (TInterfaceButton* run = FGameInterface->RunButton(); run && !run->FState) run->Toggle();
  if (TInterfaceArea* icons = FGameInterface->IconsArea()) icons->ShowOffImages();
  FRunning = true;
  RunProgram(true);
}

void TGame::PauseOrResume() {
  if (FRunning) {
    if (FRun->Paused())
      FRun->Resume();
    else
      FRun->Pause();
  }
  ShowPauseState();
  ShowTrace();
}

// A step during an unpaused run lets the command under way finish, then pauses.
void TGame::StepRun() {
  if (!FRunning) {
    StartRunPaused();
    return;
  }
  if (!FRun->Paused()) FRun->Pause();
  FRun->Step();
  ShowPauseState();
  ShowTrace();
}

// The pause button shows its second picture while the run is paused, however it was
// paused (the button or the key) and however the pause ended.
void TGame::ShowPauseState() {
  TInterfaceButton* button = FGameInterface->ActionButton(gaPauseOrResume);
  if (button && button->FState != FRun->Paused()) button->Toggle();
}

// The program has run out without completing the level: say how far it got.
void TGame::ShowShortfall() {
  if (FRunning && FRun->Queue().empty())
    FLampsLine->Show(FLevel->LitLampCount(), FLevel->LampCount());
}

// What a run shows beyond the robot and the lamps goes when the run stops, is reset or
// the level changes.
void TGame::EndRunFeedback() {
  FRun->EndPause();
  ShowPauseState();
  FLampsLine->Hide();
  FMarks->HideRefused();
}

bool TGame::Paused() const { return FRun->Paused(); }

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
  ClearLevelAids();
  FReplayLevel = 0;
  FBoardIsReplay = false;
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
  StartTargets();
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
  if (FReplayLevel > 0) {
    FinishReplay();
    return;
  }
  const std::string completed = CompletionText(FCurrentLevel, FLevelCommands);
  const std::string stars = GradeCompletion(FCurrentLevel);
  ++FCurrentLevel;
  FTotalCommands += FLevelCommands;
  // A rebuilt board has put the robot and the panel back already; at the end of the game
  // the last board stays, and they are put back on it.
  if (!LoadCurrentLevel()) ResetRobotAndPanel();
  FRunning = false;
  // Over the new board only: the end of the game and a refused level have said their box.
  if (FMode == gmPlay) {
    ShowBanner(completed);
    FGameInterface->ShowBannerLine(stars);
  }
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
  if (FGameStarted) {
    // A replay took the game's board: the level is loaded again.
    if (FBoardIsReplay) LoadLevel();
    return;
  }
  ReadProgress();
  FGameStarted = true;
  StepBackToExistingLevel();
  LoadLevel();
}

void TGame::ReadProgress() {
  const TProgress stored = FProgress->Read();
  // A level below 1 counts as the first.
  FCurrentLevel = std::max(1, stored.Level);
  FTotalCommands = stored.Total;
}

bool TGame::SaveProgress() {
  if (WriteProgress()) return true;
  ShowError(FProgress->FileName(), SaveFailureText());
  return false;
}

// Exiting before any game leaves the stored progress as it is.
bool TGame::HasProgressToSave() const { return FLevelPlayed || FBestChanged; }

bool TGame::WriteProgress() {
  if (!FProgress->Save({FCurrentLevel, FTotalCommands})) return false;
  FBestChanged = false;
  return true;
}

// The lines are short: a message box does not wrap them.
std::string TGame::SaveFailureText() const {
  return Format("Не удалось сохранить игру в файл %s:\n%s", FProgress->FileName().c_str(),
                FProgress->LastError().c_str());
}

// A progress file that can't be written never keeps the player in: the box lets them try
// again (after freeing the disk or mending the file), quit without saving, or stay.
bool TGame::SaveBeforeQuit() {
  enum { Retry, QuitWithoutSaving, Stay };
  if (!HasProgressToSave()) return true;
  while (!WriteProgress()) {
    WarningLog::Warn(FProgress->FileName(), "progress not saved: " + FProgress->LastError());
    FHost->SetFrameLoopEnabled(false);
    const int choice = FHost->ShowChoice(
        ErrorCaption,
        SaveFailureText() +
            "\n\nПовторить: попробовать ещё раз (например, освободив место на диске)."
            "\nВыйти без сохранения: пройденное в этот раз не сохранится."
            "\nОтмена: вернуться в игру.",
        {"Повторить", "Выйти без сохранения", "Отмена"});
    FHost->SetFrameLoopEnabled(true);
    if (choice == QuitWithoutSaving) return true;
    if (choice != Retry) return false;
  }
  return true;
}

void TGame::EndSession() {
  if (!HasProgressToSave() || WriteProgress()) return;
  WarningLog::Warn(FProgress->FileName(),
                   "progress not saved at the end of the session: " + FProgress->LastError());
}

// Said once, at the first frame step: a progress file that could not be read (the game
// starts afresh, and only the player's word lets a save replace the file), and another
// copy of the game keeping its progress in the same place.
void TGame::SayProgressFileProblems() {
  FProgressFileChecked = true;
  const std::string& file = FProgress->FileName();
  if (!FProgress->ReadProblem().empty()) {
    WarningLog::Warn(file, "cannot read the progress: " + FProgress->ReadProblem());
    FHost->SetFrameLoopEnabled(false);
    const int choice = FHost->ShowChoice(
        ErrorCaption,
        Format("Не удалось прочитать файл прогресса\n%s:\n%s\n\nИгра начнётся с первого уровня.\n"
               "Сохранять новый прогресс поверх этого файла?\n"
               "Сам файл тогда останется рядом под именем\n%s",
               file.c_str(), FProgress->ReadProblem().c_str(),
               FProgress->UnreadableCopyName().c_str()),
        {"Сохранять поверх", "Не сохранять"});
    FHost->SetFrameLoopEnabled(true);
    if (choice == 0) FProgress->AllowOverwrite();
  }
  if (FProgress->SharedWithAnotherCopy()) {
    WarningLog::Warn(file, "another copy of the game keeps its progress here too");
    ShowBox("Внимание",
            Format("Игра уже запущена с этим же файлом прогресса\n%s.\n\n"
                   "Можно играть дальше: при выходе лучшие результаты\n"
                   "обеих копий объединятся, и пройденные уровни не потеряются.",
                   file.c_str()));
  }
}

// Every box of the controller holds the frame loop, so that no game time passes behind it.
void TGame::ShowBox(const std::string& caption, const std::string& text) {
  FHost->SetFrameLoopEnabled(false);
  FHost->ShowMessage(caption, text);
  FHost->SetFrameLoopEnabled(true);
}

// A problem is said in a box and kept in the warning log, where it outlasts the box.
void TGame::ShowError(const std::string& what, const std::string& text) {
  WarningLog::Warn(what, text);
  ShowBox(ErrorCaption, text);
}

// --- Frame step -------------------------------------------------------------------------

// The banner counts the time before this frame's commands, so a banner raised by a level
// completed in this frame stays its full time.
void TGame::Progress(double DeltaTime, double) {
  if (!FProgressFileChecked) SayProgressFileProblems();
  CountDownBanner(DeltaTime);
  CountDownHint(DeltaTime);
  PickUpFewestCommands();
  FBot->Progress(DeltaTime);
  FMarks->Progress(DeltaTime);
  FHost->SetAltText(FLevelText + "\r" + FGameInterface->CommandsToText(FRun->Queue()));
}

// --- Targets, stars and best results --------------------------------------------------------

// The slot target comes with the level file; the fewest commands from the solver, off the
// frame path. A level past the solver's own limits (lamps, states) has no command target.
void TGame::StartTargets() {
  FTargets.Slots = FLevel->TargetSlots();
  FHintUsed = false;
  const TMoveRules rules(*FLevel, FLevel->LampCells());
  FSolver->Start(rules);
  ShowTargets();
}

void TGame::PickUpFewestCommands() {
  const std::optional<TSolution> found = FSolver->TakeResult();
  if (!found || !found->Solved()) return;
  FShortest = found->Commands;
  FTargets.Commands = static_cast<int>(FShortest.size());
  ShowTargets();
}

void TGame::WaitForTargets() {
  FSolver->Wait();
  PickUpFewestCommands();
}

// What belongs to the level on the board only: the banner, what its last run showed, the
// hint, the search and the targets.
void TGame::ClearLevelAids() {
  ShowBanner("");
  EndRunFeedback();
  HideHint();
  FSolver->Cancel();
  FTargets = {};
  FShortest.clear();
  ShowTargets();
}

void TGame::ShowTargets() { FGameInterface->ShowTargets(TargetsText(FTargets)); }

// Commands placed in the three program areas, a call counting one.
int TGame::PlacedSlots() const {
  TArrCommands main, function1, function2;
  FGameInterface->GetMainCommands(main);
  FGameInterface->GetFunction1Commands(function1);
  FGameInterface->GetFunction2Commands(function2);
  return static_cast<int>(main.size() + function1.size() + function2.size());
}

// The stars of the level just completed, kept as its best where they or the count are
// better; the line that says them.
std::string TGame::GradeCompletion(int Level) {
  FLastStars = StarsFor(FTargets, {FLevelSlots, FLevelCommands, FHintUsed});
  if (FProgress->Best().Record(Level, FLevelCommands, FLastStars)) FBestChanged = true;
  return StarsText(FLastStars, FHintUsed);
}

// --- The hint ---------------------------------------------------------------------------------

// Only once the solver has answered is there a way to show.
void TGame::ShowHint() {
  if (FShortest.empty()) return;
  FHint->Show(ProgramPath(TMoveRules(*FLevel, FLevel->LampCells()), FShortest), *FLevel);
  if (FViewer && FViewer->Camera) FHint->PlaceNumbers(*FViewer->Camera);
  FHintUsed = true;
  FHintTimeLeft = HintSeconds;
}

void TGame::HideHint() {
  FHint->Hide();
  FHintTimeLeft = 0.0;
  ShowHintState();
}

// The hint button shows its second picture while the way is shown, whatever a press found.
void TGame::ShowHintState() {
  TInterfaceButton* button = FGameInterface->ActionButton(gaHint);
  if (button && button->FState != FHint->Visible()) button->Toggle();
}

// The numbers follow the camera while the hint shows.
void TGame::CountDownHint(double DeltaTime) {
  if (FHintTimeLeft <= 0.0) return;
  FHintTimeLeft -= DeltaTime;
  if (FHintTimeLeft <= 0.0)
    HideHint();
  else if (FViewer && FViewer->Camera)
    FHint->PlaceNumbers(*FViewer->Camera);
}

// --- The level select and replays ---------------------------------------------------------

// Reached: up to the game's level, and past every completed level. Before a game has been
// started in this run the game's level is the stored one, so that an exit after a replay
// writes it back as it was.
void TGame::ShowLevelSelect() {
  if (!FGameStarted) ReadProgress();
  const int levels = LastConsecutiveLevel(ExistingLevels());
  const int reached = std::max(FCurrentLevel, FProgress->Best().LastCompleted() + 1);
  std::vector<TLevelTile> tiles;
  for (int level = 1; level <= levels; ++level) {
    const TBestResult* best = FProgress->Best().Find(level);
    tiles.push_back({level, level > reached, best ? best->Commands : 0, best ? best->Stars : 0});
  }
  HideHint();
  FGameInterface->SetVisible(false);
  FGameMenu->Hide();
  FLevelSelect->Show(tiles);
  FMode = gmMenu;
}

void TGame::PickLevel(int Pick) {
  if (Pick == TLevelSelect::Back)
    ShowMenu();
  else if (Pick > 0)
    StartReplay(Pick);
}

void TGame::StartReplay(int Level) {
  const std::string file = LevelFile(Level);
  if (!FileExists(file)) return;  // taken away since the tiles were shown
  StartPlay();
  ClearLevelAids();
  FBoardIsReplay = true;
  const bool playable = FLevel->LoadFromFile(file);
  ResetRobotAndPanel();
  if (!playable) {
    RefuseLevel(file);
    return;
  }
  FReplayLevel = Level;
  FRunning = false;
  FLevelText = Format("Уровень: %d", Level);
  FHost->SetAltText(FLevelText);
  StartTargets();
}

// The replayed level stays on the board behind the tiles, which show its new best. A
// replay completed while the menu is shown only keeps its best.
void TGame::FinishReplay() {
  GradeCompletion(FReplayLevel);
  FReplayLevel = 0;
  FRunning = false;
  EndRunFeedback();
  ResetRobotAndPanel();
  if (FMode == gmPlay) ShowLevelSelect();
}
