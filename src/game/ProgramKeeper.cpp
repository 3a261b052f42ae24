/*
 * Connects the panel's program areas with the undo history and the store of kept programs.
 * RunStarted remembers the slots that Completed stores later, so a completion is kept with the
 * program that ran, whatever the areas hold by then. Programs reach the areas through PutInAreas;
 * a restored or replayed one is then recorded as a new step, while Undo and Redo just move within
 * the history.
 */
#include "game/ProgramKeeper.h"

#include "editor/TextBoard.h"
#include "game/LevelResults.h"
#include "game/RunControl.h"
#include "interface/uGameInterface.h"
#include "level/LevelFiles.h"
#include "level/ProgramSearch.h"
#include "platform/WarningLog.h"
#include "platform/WholeFile.h"

#include <utility>

namespace {
// Level files are a few KiB.
constexpr size_t kMaxLevelBytes = size_t{1} << 20;
}  // namespace

// No value means the question can't be answered, as the file can't be read or loaded; false means
// that the program doesn't complete the level.
std::optional<bool> CompletesLevelFile(const std::string& FileName, const TAreaSlots& Slots) {
  const TWholeFile file = ReadWholeFile(FileName, kMaxLevelBytes);
  if (!file) return std::nullopt;
  TTextBoard board(PanelSlots());
  if (!board.Load(file.Bytes)) return std::nullopt;
  const TAreaSlots filled = FilledSlots(Slots);
  // Must come before ExpandProgram, as endless calls have no finite expansion.
  if (HasEndlessCall(filled[paMain], filled[paFunction1], filled[paFunction2])) return false;
  return CompletesOnRules(TMoveRules(board.Board(), board.Board().LampCells()),
                          ExpandProgram(filled[paMain], filled[paFunction1], filled[paFunction2]));
}

TProgramKeeper::TProgramKeeper(TGameInterface& Panel, TRunControl& Run, std::string FileName,
                               std::string LockFileName)
    : FPanel(Panel),
      FRun(Run),
      FStore(std::move(FileName), std::move(LockFileName), [](int Level, const TAreaSlots& Slots) {
        return CompletesLevelFile(LevelFile(Level), Slots);
      }) {}

void TProgramKeeper::LevelLoaded(int Level, bool Replay) {
  FLevel = Level;
  FHistory.Begin(FPanel.AreaSlots());
  const TLevelPrograms* kept = FStore.Find(Level);
  if (!kept) return;
  if (Replay && kept->Best) {
    // The areas as loaded are already the first state, so one undo takes the replay's program out
    // again.
    PutInAreas(kept->Best->Slots);
    FHistory.Record(FPanel.AreaSlots());
  } else if (!Replay && kept->Last) {
    // The last program isn't put in the areas, just placed where the first undo finds it.
    FHistory.PutBefore(*kept->Last);
  }
}

void TProgramKeeper::Edited() {
  FRun.ProgramEdited();
  FHistory.Record(FPanel.AreaSlots());
}

namespace {

const char* CommandName(TCommandType Command) {
  switch (Command) {
    case ctMove: return "вперёд";
    case ctRotateCCW: return "налево";
    case ctRotateCW: return "направо";
    case ctJump: return "прыжок";
    case ctLight: return "свет";
    case ctF1: return "Ф1";
    case ctF2: return "Ф2";
    // No name: BestText leaves such a slot out.
    default: return nullptr;
  }
}

}  // namespace

std::string TProgramKeeper::BestText(int Level) {
  const TLevelPrograms* kept = FStore.Find(Level);
  if (!kept || !kept->Best) return "";
  const TKeptProgram& best = *kept->Best;
  std::string text =
      "Лучшая программа: " + SlotsCount(best.SlotsUsed) + ", " + CommandsCount(best.Commands);
  // In the order of the slots' areas, as one index serves both; a further area would need its name
  // here.
  const char* const areas[] = {"Главная", "Функция 1", "Функция 2"};
  for (size_t area = 0; area < best.Slots.size(); ++area) {
    std::string words;
    for (TCommandType command : best.Slots[area])
      if (const char* name = CommandName(command)) {
        if (!words.empty()) words += ", ";
        words += name;
      }
    if (words.empty()) continue;
    text += '\r';
    text += areas[area];
    text += ": ";
    text += words;
  }
  return text;
}

void TProgramKeeper::Undo() {
  // Not recorded: the history already stands at this state, and if closed slots shortened the
  // program, recording it would drop the redo steps.
  if (const auto earlier = FHistory.Undo()) PutInAreas(*earlier);
}

void TProgramKeeper::Redo() {
  if (const auto later = FHistory.Redo()) PutInAreas(*later);
}

bool TProgramKeeper::RestoreLast() {
  const TLevelPrograms* kept = FStore.Find(FLevel);
  if (!kept || !kept->Last) return false;
  PutInAreas(*kept->Last);
  // Records what the panel really holds, which may be less than the kept program.
  FHistory.Record(FPanel.AreaSlots());
  return true;
}

void TProgramKeeper::RunStarted(int Level) {
  FRunSlots = FPanel.AreaSlots();
  // Kept at the start, so a program that fails to complete the level can be restored too.
  FStore.KeepLast(Level, FRunSlots);
}

void TProgramKeeper::Completed(int Level, int Slots, int Commands) {
  FStore.KeepCompletion(Level, {FRunSlots, Slots, Commands});
}

// A program kept for other limits (the level file changed since) loses what the padlocks
// close now; that is said in the warning log.
void TProgramKeeper::PutInAreas(const TAreaSlots& Slots) {
  FRun.ProgramEdited();
  const int leftOut = FPanel.SetAreaSlots(Slots);
  if (leftOut > 0)
    WarningLog::Warn(FStore.FileName(), std::to_string(leftOut) + " command(s) of level " +
                                            std::to_string(FLevel) +
                                            "'s kept program left out: their slots are closed");
}
