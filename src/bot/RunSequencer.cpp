#include "bot/RunSequencer.h"

#include "bot/uBot.h"
#include "level/uLevel.h"

#include <cassert>

TRunSequencer::TRunSequencer(TBot& Robot, const TLevel& Board) : FRobot(Robot), FBoard(Board) {}

// The command under way stays at the front of the queue until the robot reports it done.
void TRunSequencer::Start(const TArrCommands& Program, const TArrOrigins& Origins) {
  assert(Origins.empty() || Origins.size() == Program.size());
  FQueue = Program;
  FOrigins = Origins;
  if (!FQueue.empty()) FRobot.DoCommand(FQueue.front());
}

// Completion is judged only when the queue runs out: lamps lit and switched off again by
// later commands do not complete the level.
bool TRunSequencer::CommandDone() {
  const TCommandType next = NextCommand();
  if (next != ctNone) {
    FRobot.DoCommand(next);
    return false;
  }
  return FBoard.AllLightsOn();
}

TCommandType TRunSequencer::NextCommand() {
  if (FQueue.empty()) return ctNone;
  FQueue.erase(FQueue.begin());
  if (!FOrigins.empty()) FOrigins.erase(FOrigins.begin());
  return FQueue.empty() ? ctNone : FQueue.front();
}

const TCommandOrigin* TRunSequencer::FrontOrigin() const {
  return FOrigins.empty() ? nullptr : &FOrigins.front();
}
