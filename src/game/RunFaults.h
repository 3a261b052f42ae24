// Why a run fell short: the first thing that went wrong in it (a move or a jump the board
// refused, a light on a cell without a lamp, a light that put a lit lamp out, or the program
// run out with lamps dark), said in one sentence a child reads, with the slots that gave
// that command framed and the dark lamps numbered on the board, until the next edit or run.
// The sentences are a table in "gui\faults.ini", the one place to change their words.
#pragma once

#include "level/LevelSolver.h"
#include "program/Commands.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TGameInterface;
class TFaultLine;
class TLevel;

enum class TFaultKind : uint8_t {
  MoveUp,        // a move toward a higher cell
  MoveDown,      // a move toward a lower cell
  MoveOffBoard,  // a move over the board's edge
  JumpTooHigh,   // a jump toward a cell two blocks or more higher
  JumpLevel,     // a jump toward a cell of the robot's own height
  JumpOffBoard,  // a jump over the board's edge
  LightNoLamp,   // a light on a cell without a lamp
  LampPutOut,    // a light that put a lit lamp out
  LampsDark,     // the program ran out with lamps dark
};
constexpr int kFaultKinds = 9;

struct TRunFault {
  TFaultKind Kind = TFaultKind::LampsDark;
  int Step = 0;                          // the command's place in the run, from 1
  std::optional<TCommandOrigin> Origin;  // the slots that gave it; none for lamps dark
  std::vector<int> DarkLamps;            // their numbers, for lamps dark
};

// The kind of a refused move or jump of the robot from From toward To on Board.
TFaultKind RefusalKind(TCommandType Command, const TLevel& Board, TBoardCell From, TBoardCell To);

// The table of sentences: a key for each kind (and "LampDark" for one dark lamp), with
// {step}, {count} and {lamps} filled in (the lamps as "1, 2 и 4", the last joined by the
// key "And").
class TFaultWords {
 public:
  // A missing file or key is said once in the warning log; its sentences are then empty.
  explicit TFaultWords(const std::string& FileName);
  std::string Sentence(const TRunFault& Fault) const;
  static const char* Key(TFaultKind Kind);
  static constexpr const char* Section = "FAULTS";

 private:
  std::string LampList(const std::vector<int>& Lamps) const;

  std::array<std::string, kFaultKinds> FWords;
  std::string FOneLamp;  // lamps dark, when there is one
  std::string FAnd;
};

class TRunFaults {
 public:
  // Panel and Board must outlive the faults; WordsFile is the table's file.
  TRunFaults(TGameInterface& Panel, const TLevel& Board, const std::string& WordsFile);
  ~TRunFaults();
  TRunFaults(const TRunFaults&) = delete;
  TRunFaults& operator=(const TRunFaults&) = delete;

  // The lamps of the board in the order the hint numbers them; the level's own order
  // without it.
  std::function<std::vector<TBoardCell>()> OnLampOrder;
  // Shows each dark lamp's number over it; an empty list takes the numbers away.
  std::function<void(const std::vector<TPathStep>& Lamps)> OnShowLampNumbers;

  // Said and marked when it is the run's first; later ones are not.
  void Note(const TRunFault& Fault);
  // The program has run out with the board's dark lamps: noted, numbered, as the first.
  void NoteDarkLamps(int Step);
  // Nothing said, nothing marked: for an edit, a new run, a level change.
  void Clear();
  // A sentence about the panel (a drop a padlock refused, no program to restore) in the same
  // line, until the next edit or run; a fault already noted stays noted and framed.
  void Say(const std::string& Sentence);

  const std::optional<TRunFault>& Fault() const { return FFault; }
  const TFaultLine& Line() const { return *FLine; }

 private:
  TGameInterface& FPanel;
  const TLevel& FBoard;
  TFaultWords FWords;
  std::unique_ptr<TFaultLine> FLine;
  std::optional<TRunFault> FFault;
};
