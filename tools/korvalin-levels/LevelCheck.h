// What a level author needs to know about a level file: the things in it that the game
// leaves out or cannot use, whether any program can complete it, the fewest commands that
// do (the best "Всего команд" the level allows), and the fewest slots that do within the
// level's slot limits, checked against the target and the function it says it needs.
#pragma once

#include "level/LevelSolver.h"
#include "level/ProgramSearch.h"
#include "level/uLevel.h"

#include <optional>
#include <string>
#include <vector>

enum class TFindingKind {
  Unreadable,       // the file is missing or cannot be read
  Repeated,         // a section or key written again: only its first copy is read
  BlockOffBoard,    // a block section names a cell outside the board (its blocks are left out)
  SharedCell,       // several block sections name one cell (their blocks stack up)
  LampOffBoard,     // a lamp beside the board: never reachable
  LampsCancel,      // a second lamp section on a cell removes the first lamp
  StartOffBoard,    // the game starts the robot on a default coordinate instead
  UnknownHeading,   // the robot keeps the previous level's heading
  NoLamps,          // never completable
  LampUnreachable,  // no program takes the robot to this lamp
  LampsExclusive,   // once on either lamp, the robot never gets to the other
  TooManyLamps,     // too many lamps for the exact searches: nothing is proven
  StackCut,         // a cell's blocks add up past the game's stack height; the rest are left out
  KeyOutOfRange,    // a slot limit, target or needed function the game or the checker can't use
  NoProgramFits,    // no program within the level's slot limits completes it
  TargetDiffers,    // the declared target is not the fewest slots the search finds
  FunctionNotNeeded,  // a program without the function the level says it needs completes it
  NotProven,        // a search stopped at one of its bounds: what it would have shown is open
};

struct TFinding {
  TFindingKind Kind;
  bool Fatal;  // the level can never be completed because of it
  std::string Text;
};

// Whether a finding leaves something unproven rather than wrong.
bool LeavesUnproven(TFindingKind Kind);

struct TLevelReport {
  std::vector<TFinding> Findings;
  bool Completable = false;
  std::optional<TSolution> Fewest;  // when the level is completable and was searched
  TProgramLimits Limits;             // the slots the level opens on the shipped panel
  std::optional<TSlotSearch> Slots;  // the fewest slots within them, searched with Fewest
  std::optional<int> Target;         // "TargetSlots" as the game reads it (none out of range)
  std::optional<int> NeedsFunction;  // "NeedsFunction" as the level declares it

  // Every search the check ran went to its end (no finding leaves anything unproven).
  bool Proven() const;
};

// How far CheckLevel searches once the file's findings and the lamps' reach are known.
enum class TCheckDepth {
  FewestCommands,  // the fewest commands only; Slots stays empty and the keys unchecked
  FewestSlots,     // also the fewest slots within the limits, against TargetSlots and
                   // NeedsFunction
};

// The searches are bounded by counted work (see SearchFewestSlots and SolveLevel), so the
// report is the same on any machine.
TLevelReport CheckLevel(const std::string& FileName, TCheckDepth Depth = TCheckDepth::FewestSlots,
                        const TSearchBounds& Bounds = kCheckBounds);

// A regular file that can be opened for reading.
bool FileReadable(const std::string& FileName);
// "(X, Y)", as the reports write a cell.
std::string CellText(TBoardCell Cell);
