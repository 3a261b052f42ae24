// A program carried out by the robot on its board: the queue of commands still to do, the
// command under way first; the next command handed over each time the robot reports one
// done; and the rule that completes a level: the queue has run out and every lamp is lit.
// A run may be paused: the robot is held and the next command waits until the run is
// resumed, or stepped one command at a time.
// The controller runs the player's programs with it, and the level tools run theirs, so
// both follow the one rule.
#pragma once

#include "program/Commands.h"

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
  // kept in step with the queue. Started Paused, the first command waits for a step or
  // for the run to be resumed.
  void Start(const TArrCommands& Program, const TArrOrigins& Origins = {}, bool Paused = false);
  // For the robot's report that the command at the front has finished: hands the next one
  // over. True when the queue has now run out with every lamp of the board lit.
  bool CommandDone();
  // Drops the finished command at the front; the new front, or ctNone when none is left.
  TCommandType NextCommand();

  // Holds the robot where it is; the commands after the one under way wait. Nothing
  // happens when the queue is empty.
  void Pause();
  // Releases the robot, and hands over the waiting command if there is one.
  void Resume();
  // While paused: lets the command under way finish, or hands over the waiting one, and
  // pauses again once that command is done.
  void Step();
  // Ends a pause without handing anything over: for a run that is being stopped.
  void EndPause();
  bool Paused() const { return FPaused; }

  const TArrCommands& Queue() const { return FQueue; }
  // Where the command at the front came from; nullptr when the queue is empty or the
  // program was started without origins.
  const TCommandOrigin* FrontOrigin() const;

 private:
  void HoldBefore();
  void HandOverWaiting();

  TBot& FRobot;
  const TLevel& FBoard;
  TArrCommands FQueue;
  TArrOrigins FOrigins;  // empty, or one for each command of the queue
  bool FPaused = false;
  bool FStepping = false;     // paused, but one command may run to its end
  bool FFrontWaiting = false; // the front command has not been handed to the robot yet
};
