#include "bot/RunSequencer.h"

#include "bot/uBot.h"
#include "level/uLevel.h"

#include <cassert>

TRunSequencer::TRunSequencer(TBot& Robot, const TLevel& Board) : FRobot(Robot), FBoard(Board) {}

// The command under way stays at the front of the queue until the robot reports it done.
void TRunSequencer::Start(const TArrCommands& Program, const TArrOrigins& Origins, bool Paused) {
  assert(Origins.empty() || Origins.size() == Program.size());
  FQueue = Program;
  FOrigins = Origins;
  EndPause();
  if (FQueue.empty()) return;
  if (Paused) {
    Pause();
    FFrontWaiting = true;
    return;
  }
  FRobot.DoCommand(FQueue.front());
}

// Completion is judged only when the queue runs out: lamps lit and switched off again by
// later commands do not complete the level. A run that has run out is paused no more.
bool TRunSequencer::CommandDone() {
  const TCommandType next = NextCommand();
  if (next == ctNone) {
    EndPause();
    return FBoard.AllLightsOn();
  }
  if (FPaused) {
    HoldBefore();
    return false;
  }
  FRobot.DoCommand(next);
  return false;
}

void TRunSequencer::Pause() {
  if (FQueue.empty()) return;
  FPaused = true;
  FStepping = false;
  FRobot.Hold(true);
}

void TRunSequencer::Resume() {
  if (!FPaused) return;
  FPaused = FStepping = false;
  FRobot.Hold(false);
  HandOverWaiting();
}

void TRunSequencer::Step() {
  if (!FPaused || FStepping) return;
  FStepping = true;
  FRobot.Hold(false);
  HandOverWaiting();
}

void TRunSequencer::EndPause() {
  FPaused = FStepping = FFrontWaiting = false;
  FRobot.Hold(false);
}

// A step has ended (or the run is paused): the next command waits at the front.
void TRunSequencer::HoldBefore() {
  FStepping = false;
  FFrontWaiting = true;
  FRobot.Hold(true);
}

// The robot may report the command done, and the chain after it, before this returns.
void TRunSequencer::HandOverWaiting() {
  if (!FFrontWaiting) return;
  FFrontWaiting = false;
  FRobot.DoCommand(FQueue.front());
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
