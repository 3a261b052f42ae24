// The player's run: starting, stopping, resetting, pausing and stepping the program on the
// board, the queue with the command under way, the counts of the latest run, the speed of
// watching, and what a run shows beside the robot: the run, pause and speed buttons'
// pictures (derived from the run's state and speed here, and only here), the slots being
// carried out, and the lamps line when the program falls short. Whether a run is going is
// this object's to say.
#pragma once

#include "game/RunFaults.h"
#include "program/Commands.h"

#include <functional>
#include <memory>
#include <string>

class TBot;
class TLevel;
class TGameInterface;
class TBoardMarks;
class TLampsLine;
class TRunSequencer;

class TRunControl {
 public:
  // All must outlive the run control. FaultWords is the file of the sentences that say
  // why a run fell short.
  TRunControl(TBot& Robot, TLevel& Board, TGameInterface& Panel, TBoardMarks& Marks,
              const std::string& FaultWords);
  ~TRunControl();
  TRunControl(const TRunControl&) = delete;
  TRunControl& operator=(const TRunControl&) = delete;

  // Raised when a run is asked for whose functions call each other without end, before
  // the run is refused (the run button then goes back to its first picture).
  std::function<void()> OnEndlessCall;
  // Raised when the program has run out with every lamp lit.
  std::function<void()> OnCompleted;
  // Raised as a run starts, its program read from the areas, before its first command.
  std::function<void()> OnStarted;
  // Raised when the player changed the speed of watching, with the new speed.
  std::function<void(int Speed)> OnSpeedChanged;

  // The run button: starts a run, or stops the one going (the robot back on its start,
  // the lamps off).
  void RunOrStop();
  // Starts a run; Paused, it waits at its first command for a step or for a resume.
  void Run(bool Paused = false);
  // The program areas emptied, the robot on its start, the lamps off, no run.
  void Reset();
  void PauseOrResume();
  // A step during a run lets the command under way finish, then holds; with no run going
  // it starts one held at its first command.
  void Step();
  // The program is being changed: a run held (paused, or after a step), or one that has run
  // out with lamps dark, ends as the run button ends it, so that what it would go on with
  // and the slots it lights are never other than what the areas show, and the next press
  // of the run button runs the new program at once. A run going on, or none, stays as it is.
  void ProgramEdited();
  // The robot's report that the command handed to it has finished.
  void CommandDone();
  // The robot's report that the board refused its move or jump toward cell (X, Y).
  void Refused(int X, int Y);
  TCommandType NextCommand();
  // No run any more, and nothing of the last one shown: for a level change (the board,
  // the robot and the panel have been put back by then).
  void Forget();
  // Nothing of the last run shown (the lamps line, the refused cross, a pause); a run
  // going goes on.
  void HideFeedback();

  // The speed of watching: 1, 2 or 4 times the robot's own speeds (others count as 1),
  // shown on the speed button.
  void SetSpeed(int Speed);
  int Speed() const;
  // The player's steps of the speed: up or down (kept at 1 and 4), and round (4 goes to 1).
  void Faster();
  void Slower();
  void NextSpeed();

  bool Running() const { return FRunning; }
  bool Paused() const;
  const TArrCommands& Queue() const;
  // The length of the latest run's expanded program, and the slots filled when it started.
  int LevelCommands() const { return FLevelCommands; }
  int LevelSlots() const { return FLevelSlots; }
  TLampsLine& Lamps() const { return *FLamps; }
  // What went wrong first in the latest run, said and marked.
  TRunFaults& Faults() const { return *FFaults; }

 private:
  void Stop();
  void ShowShortfall();
  void NoteLight();
  void NoteFault(TFaultKind Kind);
  // The place in the run of the command at the front of the queue, from 1.
  int FrontStep() const;
  void EndFeedback();
  void ShowState();
  void ChangeSpeed(int Speed);

  TBot& FRobot;
  TLevel& FBoard;
  TGameInterface& FPanel;
  TBoardMarks& FMarks;
  std::unique_ptr<TRunSequencer> FSequencer;
  std::unique_ptr<TLampsLine> FLamps;
  std::unique_ptr<TRunFaults> FFaults;
  bool FRunning = false;
  int FLevelCommands = 0;
  int FLevelSlots = 0;
};
