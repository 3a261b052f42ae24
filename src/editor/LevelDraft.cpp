// Sections: edits and undo, the file text, reading a file.
#include "editor/LevelDraft.h"

#include "editor/TextBoard.h"
#include "level/Heading.h"
#include "platform/IniFile.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

#include <algorithm>

// --- Edits and undo ---------------------------------------------------------------------------

TLevelDraft::TLevelDraft(const TProgramLimits& Panel) : FPanel(Panel) {}

bool TLevelDraft::OnBoard(TBoardCell Cell) { return TLevel::InBoard(Cell.X, Cell.Y); }

// An edit copies the whole board, changes FBoard and then hands the copy here. Comparing whole
// boards makes an edit that ended where it began report false and leave both stacks as they were.
bool TLevelDraft::Commit(const TDraftBoard& Before) {
  if (Before == FBoard) return false;
  FUndo.push_back(Before);
  // The oldest step is at the front, so the 201st push drops it and the newest 200 stay.
  if (FUndo.size() > kUndoSteps) FUndo.erase(FUndo.begin());
  // The undone boards followed from the state this edit has just replaced, so Redo must not lead
  // back to them.
  FRedo.clear();
  return true;
}

bool TLevelDraft::Raise(TBoardCell Cell) {
  // OnBoard has to be tested first, because Height indexes the array with X - 1 and Y - 1
  // unchecked. A stack read from a file with more than 8 blocks is refused here too.
  if (!OnBoard(Cell) || Height(Cell) >= kToolHeight) return false;
  const TDraftBoard before = FBoard;
  ++Height(Cell);
  return Commit(before);
}

bool TLevelDraft::Lower(TBoardCell Cell) {
  if (!OnBoard(Cell) || Height(Cell) == 0) return false;
  const TDraftBoard before = FBoard;
  --Height(Cell);
  return Commit(before);
}

bool TLevelDraft::ToggleLamp(TBoardCell Cell) {
  if (!OnBoard(Cell)) return false;
  const TDraftBoard before = FBoard;
  bool& lamp = FBoard.Lamps[Cell.X - 1][Cell.Y - 1];
  lamp = !lamp;
  return Commit(before);
}

bool TLevelDraft::PlaceStart(TBoardCell Cell) {
  if (!OnBoard(Cell)) return false;
  const TDraftBoard before = FBoard;
  // Moving the start keeps the heading; only a second use on the same cell turns it.
  if (FBoard.Start == Cell)
    FBoard.Heading = TurnedHeading(FBoard.Heading, true);
  else
    FBoard.Start = Cell;
  return Commit(before);
}

bool TLevelDraft::Cycle(std::string& Name, const std::vector<std::string>& Names) {
  if (Names.empty()) return false;
  // Name refers to a field of FBoard, so the copy must be taken before Name is assigned or Commit
  // would see no difference.
  const TDraftBoard before = FBoard;
  const auto at = std::find(Names.begin(), Names.end(), Name);
  // The last name wraps to the first. With a single name that is already current nothing changes,
  // and Commit returns false.
  Name = at == Names.end() || at + 1 == Names.end() ? Names.front() : *(at + 1);
  return Commit(before);
}

bool TLevelDraft::CycleBlockMaterial(const std::vector<std::string>& Names) {
  return Cycle(FBoard.BlockMaterial, Names);
}

bool TLevelDraft::CycleSky(const std::vector<std::string>& Names) { return Cycle(FBoard.Sky, Names); }

bool TLevelDraft::ChangeLimit(TProgramArea Area, int Delta) {
  // Area indexes this table, so its order must match the values of TProgramArea.
  int TSlotLimits::*const fields[] = {&TSlotLimits::Main, &TSlotLimits::Function1,
                                      &TSlotLimits::Function2};
  int& limit = FBoard.Limits.*fields[Area];
  const int panel = FPanel[Area];
  const int lowest = Area == paMain ? 1 : 0;
  // kAllSlots is a marker and not a count, so it is turned into the panel's count before the
  // arithmetic. With a panel of 12, kAllSlots and Delta -1 give 11; Delta +1 from there gives 12,
  // stored as kAllSlots again.
  const int now = limit == TSlotLimits::kAllSlots ? panel : limit;
  // std::clamp needs lowest <= panel, so the main program's panel must have at least one slot.
  const int next = std::clamp(now + Delta, lowest, panel);
  const TDraftBoard before = FBoard;
  limit = next >= panel ? TSlotLimits::kAllSlots : next;
  return Commit(before);
}

bool TLevelDraft::SetTitle(const std::string& Title) {
  const TDraftBoard before = FBoard;
  // The title is cleaned before the comparison, so typing that differs only in dropped characters
  // adds no undo step.
  FBoard.Title = CleanTitle(Title);
  return Commit(before);
}

bool TLevelDraft::Undo() {
  if (FUndo.empty()) return false;
  FRedo.push_back(FBoard);
  // The whole board comes back, including the TargetSlots it held when the snapshot was taken.
  FBoard = FUndo.back();
  FUndo.pop_back();
  return true;
}

bool TLevelDraft::Redo() {
  if (FRedo.empty()) return false;
  // No cap is needed here: each board in FRedo came from a step Undo took off FUndo, and Commit
  // empties FRedo.
  FUndo.push_back(FBoard);
  FBoard = FRedo.back();
  FRedo.pop_back();
  return true;
}

void TLevelDraft::Clear() {
  FBoard = TDraftBoard{};
  FUndo.clear();
  FRedo.clear();
}

std::string CleanTitle(const std::string& Title) {
  std::string kept;
  size_t characters = 0;
  for (char32_t c : Utf8ToCodePoints(Title)) {
    if (c < 0x20 || c == 0x7f || c == 0xfffd) continue;
    // Dropped characters do not count towards the limit. Counting code points and not bytes keeps
    // the cut from splitting a UTF-8 sequence.
    if (characters == TLevelDraft::kMaxTitle) break;
    AppendUtf8(kept, c);
    ++characters;
  }
  // Trimming comes after the cut, so blanks at the start use up part of the limit and the result
  // can be shorter than kMaxTitle.
  return Trim(kept);
}

// --- The file text ------------------------------------------------------------------------------

namespace {

// The reader takes one pair of enclosing quotes off a value, so a title that is quoted
// itself gets one more pair.
std::string TitleValue(const std::string& title) {
  // The size test keeps a lone quote character from counting as both ends of a pair.
  const bool quoted = title.size() >= 2 && (title.front() == '"' || title.front() == '\'') &&
                      title.back() == title.front();
  return quoted ? '"' + title + '"' : title;
}

std::string Key(const char* key, const std::string& value) { return std::string(key) + "=" + value + "\n"; }
std::string Key(const char* key, int value) { return Key(key, std::to_string(value)); }

std::string CellSection(const char* prefix, int n, TBoardCell cell, int count) {
  std::string text = "\n[" + std::string(prefix) + std::to_string(n) + "]\n";
  // Lamps pass 0 and so get a section without a Count key.
  if (count) text += Key("Count", count);
  return text + Key("X", cell.X) + Key("Y", cell.Y);
}

}  // namespace

std::string TLevelDraft::FileText() const { return LevelFileText(FBoard); }

std::string LevelFileText(const TDraftBoard& b) {
  // The sections are collected apart from the header because [GENERAL] comes first and holds their
  // counts, known only after the loop.
  std::string blocks, lamps;
  int blockCount = 0, lampCount = 0;
  for (int x = 1; x <= TLevel::kBoardSize; ++x)
    for (int y = 1; y <= TLevel::kBoardSize; ++y) {
      // Empty cells take no number, so sections run from 1 without gaps and the last number equals
      // CountBlocks. Stacks of 2 on (1, 1) and 1 on (3, 1) become BLOCK1 with Count=2 and BLOCK2
      // with Count=1.
      if (const int height = b.Heights[x - 1][y - 1])
        blocks += CellSection("BLOCK", ++blockCount, {x, y}, height);
      if (b.Lamps[x - 1][y - 1]) lamps += CellSection("LIGHT", ++lampCount, {x, y}, 0);
    }
  std::string text = "; Made in the level editor\n[GENERAL]\n";
  if (!b.Title.empty()) text += Key("Title", TitleValue(b.Title));
  text += Key("BlockMaterialName", b.BlockMaterial) + Key("SkyMaterialName", b.Sky) +
          Key("StartPosX", b.Start.X) + Key("StartPosY", b.Start.Y) +
          Key("BotNumDirection", b.Heading);
  if (b.Limits.Main != TSlotLimits::kAllSlots) text += Key("MainSlots", b.Limits.Main);
  if (b.Limits.Function1 != TSlotLimits::kAllSlots) text += Key("Func1Slots", b.Limits.Function1);
  if (b.Limits.Function2 != TSlotLimits::kAllSlots) text += Key("Func2Slots", b.Limits.Function2);
  if (b.TargetSlots > 0) text += Key("TargetSlots", b.TargetSlots);
  text += Key("CountBlocks", blockCount) + Key("CountLights", lampCount);
  return text + blocks + lamps;
}

// --- Reading a file --------------------------------------------------------------------------------

void TLevelDraft::ReadText(const std::string& Text, const std::string& Name) {
  // The lamp loop below only sets cells to true, so the old lamps must be gone first.
  Clear();
  TTextBoard board(FPanel);
  board.Load(Text);
  const TLevel& level = board.Board();
  for (int x = 1; x <= TLevel::kBoardSize; ++x)
    for (int y = 1; y <= TLevel::kBoardSize; ++y) FBoard.Heights[x - 1][y - 1] = level.GetHeight(x, y);
  for (TBoardCell lamp : level.LampCells()) {
    if (OnBoard(lamp))
      FBoard.Lamps[lamp.X - 1][lamp.Y - 1] = true;
    else
      WarningLog::Warn(Name, Format("the lamp on (%d, %d) lies off the board: left out", lamp.X,
                                    lamp.Y));
  }
  FBoard.Start = level.StartPos;
  // A heading code below 1 becomes 1, the +X direction.
  FBoard.Heading = std::max(1, HeadingCodeOf(level.StartDirection));
  FBoard.BlockMaterial = level.BlockMaterialName();
  FBoard.Sky = level.SkyMaterialName();
  // A limit at or above the panel's count becomes kAllSlots, the same form ChangeLimit stores, so
  // board comparison and FileText see one form of an unlimited area. With a panel of 12, 12
  // becomes kAllSlots and 5 stays 5.
  auto limit = [](int read, int panel) { return read >= panel ? TSlotLimits::kAllSlots : read; };
  FBoard.Limits = {limit(level.SlotLimits().Main, FPanel[paMain]),
                   limit(level.SlotLimits().Function1, FPanel[paFunction1]),
                   limit(level.SlotLimits().Function2, FPanel[paFunction2])};
  FBoard.TargetSlots = level.TargetSlots();
  // The title is taken from the text itself and not from the loaded level, and passes through the
  // same cleaning as a typed one.
  FBoard.Title = CleanTitle(TIniFile::FromText(Text).ReadString("GENERAL", "Title", ""));
}
