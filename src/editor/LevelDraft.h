// The level being made in the editor: the 8 x 8 board's stacks and lamps, the robot's start
// and heading, the block material and sky, the slot limits, the title and the slot target;
// its edits with undo and redo; and the level file text the game and the level checker read
// (written the same way every time, so a file saved and opened again is saved byte for byte
// as it was).
#pragma once

#include "level/ProgramLimits.h"
#include "level/uLevel.h"

#include <array>
#include <string>
#include <vector>

struct TDraftBoard {
  std::array<std::array<int, TLevel::kBoardSize>, TLevel::kBoardSize> Heights{};  // [X-1][Y-1]
  std::array<std::array<bool, TLevel::kBoardSize>, TLevel::kBoardSize> Lamps{};   // [X-1][Y-1]
  TBoardCell Start{2, 4};  // the file format's default start
  int Heading = 1;         // BotNumDirection: 1 = +X, 2 = +Y, 3 = -X, 4 = -Y
  std::string BlockMaterial = "Stone";
  std::string Sky = "Sky3";
  TSlotLimits Limits;      // kAllSlots: the area's every slot
  int TargetSlots = 0;     // 0: none written
  std::string Title;
  bool operator==(const TDraftBoard&) const = default;
};

class TLevelDraft {
 public:
  // The editor's tools stack at most this many blocks; a file may hold more (up to the
  // board's kMaxStackHeight), which the draft keeps and can only lower.
  static constexpr int kToolHeight = 8;
  // A title is cut to this many characters (code points) when typed or read.
  static constexpr size_t kMaxTitle = 60;
  // Undo keeps this many steps; older ones are forgotten.
  static constexpr size_t kUndoSteps = 200;

  // Panel: the slots of each area, which a limit never passes (at the panel's count a limit
  // is written as none).
  explicit TLevelDraft(const TProgramLimits& Panel);

  const TDraftBoard& Board() const { return FBoard; }

  // The tools. Each returns whether it changed the draft; a change can be undone.
  bool Raise(TBoardCell Cell);
  bool Lower(TBoardCell Cell);
  bool ToggleLamp(TBoardCell Cell);
  // Puts the start on Cell; on the start already, turns the heading a quarter clockwise
  // (seen from above: +X, +Y, -X, -Y).
  bool PlaceStart(TBoardCell Cell);
  // The name after the current one in Names (the first when the current one is not there).
  bool CycleBlockMaterial(const std::vector<std::string>& Names);
  bool CycleSky(const std::vector<std::string>& Names);
  // One slot more or fewer in an area; a function goes down to 0 (closed), the main program
  // to 1; up to the panel's count, which is the area's every slot.
  bool ChangeLimit(TProgramArea Area, int Delta);
  // Line breaks and other control characters are left out, blanks trimmed, the length cut.
  bool SetTitle(const std::string& Title);
  // The slot target a proof found (0: none); not an undoable edit of the maker's.
  void SetTargetSlots(int Slots) { FBoard.TargetSlots = Slots; }

  bool Undo();
  bool Redo();
  bool CanUndo() const { return !FUndo.empty(); }
  bool CanRedo() const { return !FRedo.empty(); }

  // The level file; its lamps and blocks in cell order (X, then Y).
  std::string FileText() const;
  // Replaces the draft by a level file's board as the game reads it (sections on one cell
  // add up, a second lamp on a cell removes the first, a start off the board is the
  // default), forgetting undo and redo. A lamp off the board is left out and reported in
  // the warning log under Name.
  void ReadText(const std::string& Text, const std::string& Name);
  // An empty board with the defaults, forgetting undo and redo.
  void Clear();

 private:
  // Remembers the board before an edit that changed it; Changed says whether it did.
  bool Commit(const TDraftBoard& Before);
  static bool OnBoard(TBoardCell Cell);
  int& Height(TBoardCell Cell) { return FBoard.Heights[Cell.X - 1][Cell.Y - 1]; }
  bool Cycle(std::string& Name, const std::vector<std::string>& Names);

  TProgramLimits FPanel;
  TDraftBoard FBoard;
  std::vector<TDraftBoard> FUndo, FRedo;
};

// The level file of a board, as TLevelDraft::FileText writes it.
std::string LevelFileText(const TDraftBoard& Board);
// The title as the draft keeps it: no control characters, trimmed, cut to kMaxTitle.
std::string CleanTitle(const std::string& Title);
