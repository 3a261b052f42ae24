/*
 * Takes the game from level to level and grades what is completed. A load clears the aids, fills
 * the board, resets robot and panel, and only then, if the board can be played, tells the program
 * keeper and starts the aids. Completions are graded first, because the grade is read from the run
 * and the aids, which the following reset or load puts back. FUse tells what the board holds, and
 * FLevel and FTotal stay the game's own during replays and players' levels.
 */
#include "game/LevelSequence.h"

#include "bot/uBot.h"
#include "game/LevelResults.h"
#include "game/ProgramKeeper.h"
#include "game/Replays.h"
#include "game/RunControl.h"
#include "interface/uGameInterface.h"
#include "level/LevelFiles.h"
#include "level/uLevel.h"
#include "platform/GameHost.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

#include <algorithm>

TLevelSequence::TLevelSequence(TLevel& Board, TBot& Robot, TGameInterface& Panel,
                               TRunControl& Run, TLevelAids& Aids, TReplays& Replays,
                               TProgramKeeper& Keeper, TProgressFile& Progress, TGameHost& Host)
    : FBoard(Board),
      FRobot(Robot),
      FPanel(Panel),
      FRun(Run),
      FAids(Aids),
      FReplays(Replays),
      FKeeper(Keeper),
      FProgress(Progress),
      FHost(Host) {}

void TLevelSequence::SetProgress(const TProgress& Progress) {
  FLevel = std::max(1, Progress.Level);
  FTotal = Progress.Total;
}

int TLevelSequence::BoardLevel() const {
  return FReplays.Level() > 0 ? FReplays.Level() : FLevel;
}

void TLevelSequence::LoadLevel() {
  // Comes first because BoardLevel prefers the replayed level while there is one, and LoadBoard
  // takes the label and the keeper's level from it.
  FReplays.Finish();
  FUse = TBoardUse::Game;
  // The first level starts a new count, so a total restored together with level 1 is dropped too.
  if (FLevel == 1) FTotal = 0;
  const std::string file = LevelFile(FLevel);
  if (!FileExists(file)) {
    // LoadBoard, which would clear the aids, isn't reached on this path.
    FAids.Clear();
    FRun.HideFeedback();
    EndGame();
    return;
  }
  if (!LoadBoard(file, TBoardKind::Game)) return;
  FProgress.NoteLevelPlayed();
  FPanel.SetCommandCountText(Format("Всего команд: %d", FTotal));
}

bool TLevelSequence::LoadBoard(const std::string& File, TBoardKind Kind) {
  FAids.Clear();
  FUse = Kind == TBoardKind::Replay ? TBoardUse::Replay : TBoardUse::Game;
  const bool playable = FBoard.LoadFromFile(File);
  // Runs before the result is looked at, so that robot and panel follow the board even when the
  // file is refused.
  ResetRobotAndPanel();
  if (!playable) {
    RefuseLevel(File);
    return false;
  }
  FLevelText = Format("Уровень: %d", BoardLevel());
  FHost.SetAltText(FLevelText);
  // Must follow the reset: the keeper starts its undo history from what the panel's areas hold
  // now, and puts kept programs in under this level's slot limits.
  FKeeper.LevelLoaded(BoardLevel(), Kind == TBoardKind::Replay);
  FAids.Start();
  // The handlers are optional, and calling an empty std::function would throw.
  if (OnBoardLoaded) OnBoardLoaded(Kind);
  return true;
}

bool TLevelSequence::LoadDraft(const std::string& Text, const std::string& Name,
                               TBoardUse Use) {
  FAids.Clear();
  FUse = Use;
  const bool playable = FBoard.LoadFromText(Text);
  ResetRobotAndPanel();
  if (!playable) {
    // Nothing can be played now, so PlaysPlayersLevel must answer false again.
    FUse = TBoardUse::Draft;
    return false;
  }
  // More than a label: CompletePlayersLevel files the best result under this text. OnBoardLoaded
  // is not raised for a draft.
  FLevelText = Name;
  FHost.SetAltText(FLevelText);
  FKeeper.LevelLoaded(0, false);
  FAids.Start();
  return true;
}

// After the board: the robot goes to the new start, then the panel opens the level's slots
// and its run is reset.
void TLevelSequence::ResetRobotAndPanel() {
  FRobot.ResetToStart();
  if (OnReset) OnReset(TResetStep::Robot);
  const TSlotLimits& limits = FBoard.SlotLimits();
  FPanel.SetSlotLimits(limits.Main, limits.Function1, limits.Function2);
  FPanel.ResetRun();
  if (OnReset) OnReset(TResetStep::Panel);
  FRun.Forget();
}

// No such level: the game is finished. The last level stays in view behind the menu.
void TLevelSequence::EndGame() {
  FHost.Say("Ты кончил", "Поздравляю чел !! Ты кончил !!");
  // Set before OnGameEnded, so that its handler already finds the first level and an empty total.
  FLevel = 1;
  FTotal = 0;
  if (OnGameEnded) OnGameEnded();
}

// A level file that can't be played (unreadable, not a level, no lamp to light) is said
// and left; the stored progress stays as it is, and Continue reads it again.
void TLevelSequence::RefuseLevel(const std::string& File) {
  // LoadError belongs to the load that has just failed, so it is read before anything else is
  // loaded.
  WarningLog::Warn(File, FBoard.LoadError());
  FHost.Say(TGameHost::ErrorCaption,
            Format("Не удалось загрузить уровень из файла %s.", File.c_str()));
  if (OnRefused) OnRefused();
}

void TLevelSequence::StepBackToExistingLevel() {
  const int play = LevelToPlay(FLevel, ExistingLevels());
  if (play == FLevel) return;
  // Built before FLevel changes, as the message names both the missing file and the level taken
  // instead.
  const std::string missing = DataPath(LevelFileName(FLevel));
  FLevel = play;
  FHost.SayProblem(missing, Format("Нет файла уровня %s. Загружен уровень %d.", missing.c_str(), play));
}

TCompletion TLevelSequence::CompleteLevel() {
  // Graded while FLevel is still the completed level and the run still holds its counts. After 9
  // commands on level 3 with a total of 20, the game stands at level 4 with 29.
  const TCompletion completion = Grade(FLevel);
  ++FLevel;
  FTotal += FRun.LevelCommands();
  // Asked before LoadLevel, because EndGame sets FLevel back to 1 and the check would then look at
  // the first level's file.
  const bool ended = !FileExists(LevelFile(FLevel));
  LoadLevel();
  // At the end no board is loaded, so nothing else has reset the robot and the panel.
  if (ended) ResetRobotAndPanel();
  return completion;
}

TCompletion TLevelSequence::CompleteReplay() {
  // Needs the replayed level's number, so it comes before Finish. The game's level and total don't
  // change, but the best result may.
  const TCompletion completion = Grade(FReplays.Level());
  FReplays.Finish();
  ResetRobotAndPanel();
  return completion;
}

std::string TLevelSequence::CompletionText(int Level, int Commands) {
  return Format("Уровень %d пройден: ", Level) + CommandsCount(Commands);
}

std::string TLevelSequence::CompletionText(const std::string& Name, int Commands) {
  return "Уровень «" + Name + "» пройден: " + CommandsCount(Commands);
}

TCompletion TLevelSequence::CompletePlayersLevel() {
  const int commands = FRun.LevelCommands();
  FLastStars = FAids.StarsFor(FRun.LevelSlots(), commands);
  // Looked up before recording; afterwards even a first completion would find a best, its own.
  const bool hadBest = FProgress.UserBest({FLevelText}).Find(FLevelText) != nullptr;
  const bool better = FProgress.RecordUserBest(FLevelText, commands, FLastStars);
  const TCompletion completion{
      CompletionText(FLevelText, commands), StarsText(FLastStars, FAids.HintUsed()),
      {FLastStars, ResultText(commands, FAids.Targets().Commands), hadBest && better}};
  // The level counts as played no longer; another try needs a new LoadDraft.
  FUse = TBoardUse::Draft;
  ResetRobotAndPanel();
  return completion;
}

// The stars of the level just completed, kept as its best where they or the count are
// better; and what the banner says of them. A first completion is no new best.
TCompletion TLevelSequence::Grade(int Level) {
  const int commands = FRun.LevelCommands();
  FLastStars = FAids.StarsFor(FRun.LevelSlots(), commands);
  // Read before RecordBest, which may add the entry. A first completion gives hadBest false and
  // better true, and so no new best.
  const bool hadBest = FProgress.Best().Find(Level) != nullptr;
  const bool better = FProgress.RecordBest(Level, commands, FLastStars);
  FKeeper.Completed(Level, FRun.LevelSlots(), commands);
  return {CompletionText(Level, commands), StarsText(FLastStars, FAids.HintUsed()),
          {FLastStars, ResultText(commands, FAids.Targets().Commands), hadBest && better}};
}
