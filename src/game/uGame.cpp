// Sections: construction, mode switches, input, the actions,
// levels, new game / continue, saving, the frame step, the level select and replays.
#include "game/uGame.h"

#include "bot/uBot.h"
#include "editor/EditorView.h"
#include "engine/scene/GLSceneViewer.h"
#include "game/BoardMarks.h"
#include "game/CoachKeeper.h"
#include "game/HelpTexts.h"
#include "game/LevelAids.h"
#include "game/LevelSequence.h"
#include "game/PlayerProgress.h"
#include "game/ProgramKeeper.h"
#include "game/Replays.h"
#include "game/RunControl.h"
#include "interface/uGameInterface.h"
#include "level/LevelFiles.h"
#include "level/uLevel.h"
#include "menu/HelpScreen.h"
#include "menu/LevelSelect.h"
#include "menu/uGameMenu.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "program/PlayerProgram.h"

#include <optional>

TGame* Game = nullptr;

namespace {
const char* const ProgressFileName = "game.ini";
const char* const NoLampsText = "В уровне нет ламп: его нельзя пройти.";

// The slots of the panel's program areas; none for an area the layout lacks.
TSlotLimits PanelSlots(const TGameInterface& panel) {
  auto slots = [&panel](TProgramArea area) {
    const TInterfaceArea* found = panel.ProgramArea(area);
    return found ? found->ButtonCount() : 0;
  };
  return {slots(paMain), slots(paFunction1), slots(paFunction2)};
}
}  // namespace

// --- Construction -----------------------------------------------------------------------

TGame::TGame(TGLSceneViewer* Viewer, TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary,
             TGameHost* Host)
    : FViewer(Viewer), FScene(Scene), FMaterialLibrary(MaterialLibrary), FHost(Host) {
  // The board comes first: the robot is built standing on it.
  FLevel = std::make_unique<TLevel>(FScene, FMaterialLibrary);
  FBot = std::make_unique<TBot>(FScene, FMaterialLibrary, DataPath("models\\Bot\\model.ini"),
                                *FLevel);
  FBot->OnCommandDone = [this](TBot* Sender) { CommandDone(Sender); };
  FProgram = std::make_unique<TPlayerProgram>();
  FGameInterface = std::make_unique<TGameInterface>(
      FScene, FMaterialLibrary, DataPath("gui\\interface.ini"), FProgram.get());
  FGameInterface->OnAction = [this](int Action) { DoAction(Action); };
  FGameInterface->SetVisible(false);
  FLevel->SetPanelSlots(PanelSlots(*FGameInterface));
  FMarks = std::make_unique<TBoardMarks>(FMaterialLibrary, *FBot, *FLevel);
  FBot->OnRefused = [this](int X, int Y) {
    FMarks->ShowRefused(X, Y);
    FRun->Refused(X, Y);
  };
  FRun = std::make_unique<TRunControl>(*FBot, *FLevel, *FGameInterface, *FMarks,
                                       DataPath("gui\\faults.ini"));
  FRun->OnEndlessCall = [this] {
    FHost->Say("Критическая ошибка", "Бля ! Я же зависну ! Ты че ! Падумай, чел !");
  };
  FRun->OnCompleted = [this] { NextLevel(); };
  FGameMenu = std::make_unique<TGameMenu>(FScene, FMaterialLibrary);
  FGameMenu->OnDescribeItem = [](int Tag) {
    const int action = MenuAction(Tag);
    return action == kNoAction ? std::string() : ActionTip(action);
  };
  FGameInterface->OnDescribeCommand = CommandTip;
  FGameInterface->OnDescribeAction = ActionTip;
  FGameInterface->TargetsTip = TargetsTip;
  FAids = std::make_unique<TLevelAids>(FScene, FMaterialLibrary, *FLevel, *FGameInterface, FViewer);
  FAids->OnBannerEnded = [this] { BannerEnded(); };
  FRun->Faults().OnLampOrder = [this] { return FAids->LampOrder(); };
  FRun->Faults().OnShowLampNumbers = [this](const std::vector<TPathStep>& Lamps) {
    FAids->ShowLampNumbers(Lamps);
  };
  FLevelSelect = std::make_unique<TLevelSelect>(FScene, FMaterialLibrary, FGameInterface->Font());
  FHelp = std::make_unique<THelpScreen>(FScene, FMaterialLibrary);
  FPlayer = std::make_unique<TPlayerProgress>(ProgressFolder() + ProgressFileName,
                                              LastConsecutiveLevel(ExistingLevels()), *FHost);
  TProgressFile& progress = FPlayer->File();
  FReplays = std::make_unique<TReplays>(*FLevelSelect, progress.Best());
  FReplays->OnPick = [this](int Level) { StartReplay(Level); };
  FReplays->OnBack = [this] { ShowMenu(); };
  FKeeper = std::make_unique<TProgramKeeper>(*FGameInterface, *FRun,
                                             ProgressFolder() + ProgramsFileName,
                                             progress.WriterFileName());
  FKeeper->Store().OnNotAProgramsFile = [this] {
    const std::string& file = FKeeper->Store().FileName();
    FHost->SayProblem(file, Format("Файл программ\n%s\nне похож на файл программ игры.\n\n"
                                   "Игра не будет его менять: программы этого раза\n"
                                   "запомнятся, только пока игра открыта.",
                                   file.c_str()));
  };
  FReplays->OnDescribeBest = [this](int Level) { return FKeeper->BestText(Level); };
  FCoach = std::make_unique<TCoachKeeper>(FGameInterface->Coach(), progress);
  FGameInterface->OnProgramEdited = [this] {
    FKeeper->Edited();
    FCoach->Followed();
  };
  FGameInterface->OnDropRefused = [this] { Faults().Say(LockedSlotText); };
  FSequence = std::make_unique<TLevelSequence>(*FLevel, *FBot, *FGameInterface, *FRun, *FAids,
                                               *FReplays, *FKeeper, progress, *FHost);
  FPlayer->OnCurrent = [this] { return FSequence->Progress(); };
  FPlayer->OnRead = [this](const TProgress& Stored) { FSequence->SetProgress(Stored); };
  FSequence->OnReset = [this](TResetStep Step) {
    if (OnReset) OnReset(Step);
  };
  FSequence->OnBoardLoaded = [this](TLevelSequence::TBoardKind Kind) {
    FCoach->BoardLoaded(Kind == TLevelSequence::TBoardKind::Game, FSequence->Level());
  };
  FSequence->OnGameEnded = [this] { EndGame(); };
  FSequence->OnRefused = [this] { LeaveRefusedLevel(); };
  FRun->OnStarted = [this] {
    // Nothing of a player's level is kept.
    if (!FSequence->PlaysPlayersLevel()) FKeeper->RunStarted(FSequence->BoardLevel());
    FCoach->Followed();
  };
  FRun->SetSpeed(FPlayer->Setting(SpeedSetting, 1));
  FRun->OnSpeedChanged = [this](int Speed) { KeepSetting(SpeedSetting, Speed); };
  const TSlotLimits panel = PanelSlots(*FGameInterface);
  FEditorView = std::make_unique<TEditorView>(
      *FLevel, *FBot, *FHost, TProgramLimits{{panel.Main, panel.Function1, panel.Function2}},
      TUserLevels::DefaultFolder(), ReadMaterialChoices(DataPath("textures\\textures.ini")),
      *FScene, *FMaterialLibrary, FViewer);
  FEditorView->OnMenu = [this] { ShowMenu(); };
  FEditorView->OnPlay = [this] { TestPlay(); };
  FReplays->OnListPlayers = [this] { return FEditorView->Levels().Titled(); };
  FReplays->OnPickPlayers = [this](const std::string& Name) { StartPlayersLevel(Name); };
  FReplays->OnPlayersBest = [this](const std::vector<std::string>& Names) {
    return FPlayer->File().UserBest(Names);
  };
  ShowMenu();
}

// The objects that use others go first.
TGame::~TGame() {
  FCoach.reset();
  FEditorView.reset();
  FSequence.reset();
  FKeeper.reset();
  FAids.reset();
  FReplays.reset();
  FLevelSelect.reset();
  FHelp.reset();
  FRun.reset();
  FMarks.reset();
  FBot.reset();
  FLevel.reset();
  FGameMenu.reset();
  FGameInterface.reset();
  FProgram.reset();
}

// --- Mode switches ----------------------------------------------------------------------

// During a test-play the menu button goes back to the editor instead.
void TGame::ShowMenu() {
  FHelp->Hide();
  if (FSequence->BoardUse() == TLevelSequence::TBoardUse::TestPlay) {
    ShowEditor();
    return;
  }
  FTilesAfterBanner = false;
  FEditorView->Hide();
  ShowRobot(true);
  FAids->HideHint();
  FLevelSelect->Hide();
  FGameInterface->SetVisible(false);
  FGameMenu->Show();
  FMode = gmMenu;
}

void TGame::StartPlay() {
  FHelp->Hide();
  FTilesAfterBanner = false;
  FEditorView->Hide();
  ShowRobot(true);
  FGameInterface->SetVisible(true);
  ResetCamera();
  FGameMenu->Hide();
  FLevelSelect->Hide();
  FMode = gmPlay;
}

// The run stops (the robot goes to the draft's start); a game under way is loaded again
// when continued.
void TGame::ShowEditor() {
  FSequence->NoteDraft();
  if (FRun->Running()) FRun->RunOrStop();
  FRun->Forget();
  FTilesAfterBanner = false;
  ShowRobot(true);
  FAids->HideHint();
  FLevelSelect->Hide();
  FGameInterface->SetVisible(false);
  FGameMenu->Hide();
  ResetCamera();
  FEditorView->Show();
  FMode = gmEditor;
}

void TGame::TestPlay() {
  StartPlay();
  if (FSequence->LoadDraft(FEditorView->Editor().Draft().FileText(), FEditorView->PlayName(),
                           TLevelSequence::TBoardUse::TestPlay))
    return;
  FHost->Say(TGameHost::ErrorCaption, NoLampsText);
  ShowEditor();
}

// Looking down at the board at 45 degrees; also undoes any zoom and orbit.
void TGame::ResetCamera() {
  if (FViewer && FViewer->Camera) FViewer->Camera->Position = {3.0f, 3.0f, 0.0f};
}

// --- Input ------------------------------------------------------------------------------

void TGame::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The help page covers everything: a press anywhere closes it and does nothing else.
  if (FHelp->Visible()) {
    FHelp->Hide();
    return;
  }
  if (FMode == gmPlay) {
    if (Button == TMouseButton::mbRight && (Shift & ssDouble)) ResetCamera();
    FGameInterface->MouseDown(Button, Shift, X, Y);
    return;
  }
  if (FMode == gmEditor) {
    FEditorView->MouseDown(Button, X, Y);
    return;
  }
  if (Button != TMouseButton::mbLeft) return;
  if (FLevelSelect->Visible()) {
    FReplays->Click(X, Y);
    return;
  }
  const TGameMenuItem* item = FGameMenu->SelectedItem();
  if (!item) return;
  Perform(MenuAction(item->Tag), false);
}

void TGame::MouseMove(TShiftState Shift, int X, int Y) {
  if (FHelp->Visible()) return;
  if (FMode == gmPlay)
    FGameInterface->MouseMove(Shift, X, Y);
  else if (FMode == gmEditor)
    FEditorView->MouseMove(X, Y);
  else if (FLevelSelect->Visible())
    FLevelSelect->MouseMove(X, Y);
  else
    FGameMenu->MouseMove(X, Y);
}

void TGame::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMode == gmPlay) FGameInterface->MouseUp(Button, Shift, X, Y);
  if (FMode == gmEditor) FEditorView->MouseUp(Button, X, Y);
}

void TGame::KeyDown(TKey Key) {
  if (FHelp->Visible()) {
    if (Key == TKey::Escape) FHelp->Hide();
    return;
  }
  if (FMode == gmEditor) {
    FEditorView->KeyDown(Key);
    return;
  }
  if (FSequence->BoardUse() == TLevelSequence::TBoardUse::TestPlay && Key == TKey::Escape) {
    ShowEditor();
    return;
  }
  const bool inLevelSelect = FLevelSelect->Visible();
  if (FMode != gmPlay && !inLevelSelect) return;
  Perform(KeyAction(Key, inLevelSelect), false);
}

void TGame::TextInput(const std::string& Text) {
  if (FMode == gmEditor) FEditorView->TextInput(Text);
}

void TGame::DoAction(int Action) { Perform(Action, true); }

// --- The actions ------------------------------------------------------------------------

// A player who followed the coach and leaves before completing level 1 never sees it again.
void TGame::KeepCoachFollowed() {
  if (FCoach->SettingWanted()) KeepSetting(TCoachKeeper::Setting, 1);
}

// Прошлая that does nothing would leave a child pressing it again and again.
void TGame::RestoreLastProgram() {
  if (!FKeeper->RestoreLast()) Faults().Say(NothingToRestoreText);
}

void TGame::ToggleHelp() {
  if (FHelp->Visible())
    FHelp->Hide();
  else
    FHelp->Show(HelpContent(*FGameInterface));
}

// Сброс empties every area; undo brings them back.
void TGame::Reset() {
  FRun->Reset();
  FKeeper->Edited();
}

int TGame::Speed() const { return FRun->Speed(); }

void TGame::RunProgram(bool Paused) { FRun->Run(Paused); }

void TGame::CommandDone(void*) { FRun->CommandDone(); }

TCommandType TGame::NextCommand() { return FRun->NextCommand(); }

void TGame::ShowHint() { FAids->ShowHint(); }

// --- Levels -----------------------------------------------------------------------------

void TGame::LoadLevel() { FSequence->LoadLevel(); }

void TGame::NextLevel() {
  if (FSequence->BoardUse() == TLevelSequence::TBoardUse::TestPlay) {
    ShowEditor();
    return;
  }
  // A player's level keeps only its best, also when completed in the background of the
  // menu; it is never counted as the game's level.
  if (FSequence->BoardUse() == TLevelSequence::TBoardUse::PlayersLevel) {
    FinishPlayersLevel();
    return;
  }
  if (FReplays->Level() > 0) {
    FinishReplay();
    return;
  }
  const TCompletion completion = FSequence->CompleteLevel();
  // Over the new board only: the end of the game and a refused level have said their box.
  if (FMode == gmPlay) ShowBanner(completion);
}

void TGame::ShowBanner(const TCompletion& Completion) {
  FAids->ShowBanner(Completion.Text, Completion.Stars, Completion.Result);
}

// The game is finished: the progress is saved and the menu shown. Even when the progress
// can't be written the player gets the menu back; the file keeps its previous complete
// content.
void TGame::EndGame() {
  SaveProgress();
  ShowMenu();
  FPlayer->EndGame();
}

void TGame::LeaveRefusedLevel() {
  ShowMenu();
  FPlayer->EndGame();
}

std::string TGame::CompletionText(int Level, int Commands) {
  return TLevelSequence::CompletionText(Level, Commands);
}

// --- New game and continue ------------------------------------------------------------------

void TGame::NewGame() {
  StartPlay();
  FSequence->SetProgress({1, 0});
  FGameInterface->SetCommandCountText("Всего команд: 0");
  FPlayer->StartGame();
  LoadLevel();
}

// One misclick must not cost the levels reached: the stored level is only written over once
// the player has said so. The bests are kept whatever is answered.
void TGame::AskNewGame() {
  FPlayer->ReadStoredUnlessStarted();
  if (FSequence->Level() <= 1) return NewGame();
  enum { ncContinue, ncStartOver, ncCancel };
  switch (FHost->Ask("Новая игра", "Начать сначала? Пройденные уровни и лучшие результаты останутся",
                     {"Продолжить игру", "Начать сначала", "Отмена"})) {
    case ncContinue:
      return ContinueGame();
    case ncStartOver:
      return NewGame();
    default:
      return;
  }
}

void TGame::ContinueGame() {
  StartPlay();
  if (FPlayer->GameStarted()) {
    // A replay or a level of the player's took the game's board: the level is loaded again.
    if (FSequence->BoardUse() != TLevelSequence::TBoardUse::Game) LoadLevel();
    return;
  }
  FPlayer->ReadStored();
  FPlayer->StartGame();
  FSequence->StepBackToExistingLevel();
  LoadLevel();
}

// --- Saving -------------------------------------------------------------------------------

bool TGame::SaveProgress() { return FPlayer->Save(); }

// A level in the editor with changes not saved is given up only when the player says so.
void TGame::Quit() {
  if (!FEditorView->MayQuit()) return;
  KeepCoachFollowed();
  if (FPlayer->SaveBeforeQuit()) FHost->CloseMainWindow();
}

void TGame::EndSession() {
  KeepCoachFollowed();
  FPlayer->EndSession();
}

int TGame::Setting(const std::string& Key, int Default) const {
  return FPlayer->Setting(Key, Default);
}

void TGame::KeepSetting(const std::string& Key, int Value) { FPlayer->KeepSetting(Key, Value); }

// --- The frame step -------------------------------------------------------------------------

void TGame::Progress(double DeltaTime, double) {
  FPlayer->SayStartProblems();
  FKeeper->Store().SayProblems();
  FEditorView->Progress(DeltaTime);
  FAids->Progress(DeltaTime);
  FBot->Progress(DeltaTime);
  FMarks->Progress(DeltaTime);
  FGameInterface->Progress(DeltaTime);
  FGameMenu->Progress(DeltaTime);
  // The tiles cover the view, and the editor's band its corner: no level text beside them.
  FHost->SetAltText(FLevelSelect->Visible() || FMode == gmEditor
                        ? std::string()
                        : FSequence->LevelText() + "\r" + FGameInterface->CommandsToText(FRun->Queue()));
}

// --- The level select and replays ---------------------------------------------------------

// Before a game has been started in this run the game's level is the stored one, so that
// an exit after a replay writes it back as it was.
void TGame::ShowLevelSelect() {
  FPlayer->ReadStoredUnlessStarted();
  FTilesAfterBanner = false;
  ShowRobot(false);
  FAids->HideHint();
  FGameInterface->SetVisible(false);
  FGameMenu->Hide();
  FReplays->ShowTiles(FSequence->Level(), LastConsecutiveLevel(ExistingLevels()));
  FMode = gmMenu;
}

void TGame::StartReplay(int Level) {
  const std::string file = LevelFile(Level);
  if (!FileExists(file)) return;  // taken away since the tiles were shown
  StartPlay();
  FReplays->Start(Level);
  if (!FSequence->LoadBoard(file, TLevelSequence::TBoardKind::Replay)) FReplays->Finish();
}

void TGame::StartPlayersLevel(const std::string& Name) {
  const std::optional<std::string> text = FEditorView->Levels().Open(Name);
  if (!text) return;  // said in a box
  StartPlay();
  if (FSequence->LoadDraft(*text, Name, TLevelSequence::TBoardUse::PlayersLevel)) return;
  FHost->Say(TGameHost::ErrorCaption, NoLampsText);
  ShowLevelSelect();
}

// The replayed level stays on the board, with the banner over it for its time, then behind
// the tiles, which show its new best. A replay completed while the menu is shown only
// keeps its best.
void TGame::FinishReplay() {
  const TCompletion completion = FSequence->CompleteReplay();
  if (FMode != gmPlay) return;
  ShowBanner(completion);
  FTilesAfterBanner = true;
}

// As a replay ends: the banner over the board, then the tiles with the level's new best.
void TGame::FinishPlayersLevel() {
  const TCompletion completion = FSequence->CompletePlayersLevel();
  if (FMode != gmPlay) return;
  ShowBanner(completion);
  FTilesAfterBanner = true;
}

void TGame::BannerEnded() {
  if (!FTilesAfterBanner) return;
  FTilesAfterBanner = false;
  if (FMode == gmPlay) ShowLevelSelect();
}

// The robot stands behind the tiles of the level select: it is hidden while they show.
void TGame::ShowRobot(bool Visible) {
  if (TGLDummyCube* carrier = FBot->Carrier()) carrier->Visible = Visible;
}

// --- What the parts say -------------------------------------------------------------------------

int TGame::LevelCommands() const { return FRun->LevelCommands(); }
bool TGame::Running() const { return FRun->Running(); }
bool TGame::Paused() const { return FRun->Paused(); }
const TArrCommands& TGame::Queue() const { return FRun->Queue(); }
const std::string& TGame::ProgressFile() const { return FPlayer->File().FileName(); }
bool TGame::GameStarted() const { return FPlayer->GameStarted(); }
int TGame::ReplayLevel() const { return FReplays->Level(); }
int TGame::CurrentLevel() const { return FSequence->Level(); }
int TGame::TotalCommands() const { return FSequence->Total(); }
const std::string& TGame::LevelText() const { return FSequence->LevelText(); }
int TGame::LastStars() const { return FSequence->LastStars(); }
bool TGame::TestPlaying() const { return FSequence->BoardUse() == TLevelSequence::TBoardUse::TestPlay; }
bool TGame::PlayingPlayersLevel() const {
  return FSequence->BoardUse() == TLevelSequence::TBoardUse::PlayersLevel;
}
TLampsLine& TGame::Lamps() const { return FRun->Lamps(); }
TRunFaults& TGame::Faults() const { return FRun->Faults(); }
const TLevelTargets& TGame::Targets() const { return FAids->Targets(); }
const TArrCommands& TGame::ShortestProgram() const { return FAids->ShortestProgram(); }
void TGame::WaitForTargets() { FAids->WaitForTargets(); }
const TBestResults& TGame::BestResults() const { return FPlayer->File().Best(); }
THintDisplay& TGame::Hint() const { return FAids->Hint(); }
