// A program carried out by the robot on its board: the queue of commands still to do, the
// command under way first; the next command handed over each time the robot reports one
// done; and the rule that completes a level: the queue has run out and every lamp is lit.
// The controller runs the player's programs with it, and the level tools run theirs, so
// both follow the one rule.
#pragma once

#include "interface/Commands.h"

class TBot;
class TLevel;

class TRunSequencer {
 public:
  // Both must outlive the sequencer.
  TRunSequencer(TBot& Robot, const TLevel& Board);

  // Takes Program (flat: no calls) as the queue and hands its first command to the robot;
  // an empty program starts nothing. The robot may report that command done, and with it
  // the whole chain of commands that end at once, before this returns.
  // Origins, when given, says beside each command of Program where it came from; it is
  // kept in step with the queue.
  void Start(const TArrCommands& Program, const TArrOrigins& Origins = {});
  // For the robot's report that the command at the front has finished: hands the next one
  // over. True when the queue has now run out with every lamp of the board lit.
  bool CommandDone();
  // Drops the finished command at the front; the new front, or ctNone when none is left.
  TCommandType NextCommand();

  const TArrCommands& Queue() const { return FQueue; }
  // Where the command at the front came from; nullptr when the queue is empty or the
  // program was started without origins.
  const TCommandOrigin* FrontOrigin() const;

 private:
  TBot& FRobot;
  const TLevel& FBoard;
  TArrCommands FQueue;
  TArrOrigins FOrigins;  // empty, or one for each command of the queue
};
