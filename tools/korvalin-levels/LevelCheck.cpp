// Sections: what the file says that the board leaves out, the level's slot limits, what the
// board can reach, the fewest slots, the fewest commands.
#include "LevelCheck.h"

#include "HeadlessBoard.h"
#include "level/ProgramLimits.h"
#include "platform/NumberedSections.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>

namespace {

// A coordinate that is not written reads as 1, so a section with only Y=3 names cell (1, 3) and is
// checked as such.
TBoardCell SectionCell(const TIniFile& ini, const std::string& section) {
  return {ini.ReadInteger(section, "X", 1), ini.ReadInteger(section, "Y", 1)};
}

bool OnBoard(TBoardCell cell) { return TLevel::InBoard(cell.X, cell.Y); }

// --- What the file says that the board leaves out -----------------------------------------

void CheckRepeats(const TIniFile& ini, std::vector<TFinding>& findings) {
  for (std::string& said : RepeatsInWords(ini))
    findings.push_back({TFindingKind::Repeated, false, std::move(said)});
}

// Works on the sections as written, since the loaded board shows only the resulting stacks. One
// map remembers which section named a cell first, the other adds up the blocks per cell for the
// height check at the end.
void CheckBlockSections(const TIniFile& ini, std::vector<TFinding>& findings) {
  std::map<std::pair<int, int>, std::string> named;
  std::map<std::pair<int, int>, long long> blocks;
  const int count = ini.ReadInteger("GENERAL", "CountBlocks", 0);
  for (int n : PresentSectionNumbers(ini, "BLOCK", count)) {
    const std::string section = NumberedSection("BLOCK", n);
    const TBoardCell cell = SectionCell(ini, section);
    if (!OnBoard(cell)) {
      findings.push_back({TFindingKind::BlockOffBoard, false,
                          section + ": cell " + CellText(cell) +
                              " is outside the board; its blocks are left out"});
      // An off-board section goes no further, so it can neither share a cell nor add to a stack.
      continue;
    }
    // A negative count adds nothing, so it cannot hide blocks of another section: 5 and -3 on one
    // cell make 5, not 2. The sum is a long long because several large int counts could overflow
    // an int.
    blocks[std::pair(cell.X, cell.Y)] += std::max(ini.ReadInteger(section, "Count", 0), 0);
    // emplace leaves an existing entry alone, so the cell stays with its first section: if
    // sections 1, 4 and 7 share a cell, both 4 and 7 are reported against 1.
    auto [earlier, isNew] = named.emplace(std::pair(cell.X, cell.Y), section);
    if (!isNew)
      findings.push_back({TFindingKind::SharedCell, false,
                          section + ": cell " + CellText(cell) + " is already named by " +
                              earlier->second + "; the blocks of both stack up"});
  }
  // The height is judged only after all sections are added up, because sections that each fit may
  // pass the limit together. A cell gets at most one such finding, whatever the number of its
  // sections.
  for (const auto& [cell, count] : blocks)
    if (count > TLevel::kMaxStackHeight)
      findings.push_back({TFindingKind::StackCut, false,
                          "cell " + CellText({cell.first, cell.second}) + ": " +
                              std::to_string(count) + " blocks; the game stacks only " +
                              std::to_string(TLevel::kMaxStackHeight) +
                              " and leaves the rest out"});
}

// Follows the lamps as toggles: a second section on a cell removes the first one's lamp. Cells
// outside the board are not sorted out here; CheckReach reports those from the lamps the board
// ends up with.
void CheckLampSections(const TIniFile& ini, std::vector<TFinding>& findings) {
  std::map<std::pair<int, int>, std::string> lamps;
  const int count = ini.ReadInteger("GENERAL", "CountLights", 0);
  for (int n : PresentSectionNumbers(ini, "LIGHT", count)) {
    const std::string section = NumberedSection("LIGHT", n);
    const TBoardCell cell = SectionCell(ini, section);
    auto [earlier, isNew] = lamps.emplace(std::pair(cell.X, cell.Y), section);
    if (isNew) continue;
    findings.push_back({TFindingKind::LampsCancel, false,
                        section + ": cell " + CellText(cell) + " already has the lamp of " +
                            earlier->second + "; the two cancel out"});
    // With the pair gone the cell is free again, so a third section counts as a new lamp and a
    // fourth cancels that one. Three sections on one cell thus give one finding and leave one
    // lamp.
    lamps.erase(earlier);
  }
}

void CheckStart(const TIniFile& ini, const TLevel& board, std::vector<TFinding>& findings) {
  // The board's own start serves as the default, so a coordinate the file does not give repeats
  // what the game uses and causes no finding by itself.
  const TBoardCell written{ini.ReadInteger("GENERAL", "StartPosX", board.StartPos.X),
                           ini.ReadInteger("GENERAL", "StartPosY", board.StartPos.Y)};
  if (!OnBoard(written))
    findings.push_back({TFindingKind::StartOffBoard, false,
                        "start cell " + CellText(written) +
                            " is outside the board; the game starts the robot on " +
                            CellText(board.StartPos)});
  // A missing heading reads as 1 and passes; a written 0 or 5 is reported. The finding is not
  // fatal, as the level can still be searched.
  const int heading = ini.ReadInteger("GENERAL", "BotNumDirection", 1);
  if (heading < 1 || heading > 4)
    findings.push_back({TFindingKind::UnknownHeading, false,
                        "heading code " + std::to_string(heading) +
                            " is not 1..4; the robot keeps the previous level's heading "
                            "(the search assumes 1)"});
}

// --- The level's slot limits, target and needed function ----------------------------------

struct TKeyRange {
  const char* Key;
  int Lowest;
  int Highest;
  const char* Outcome;  // what a value out of range leads to
};

void CheckKeyRange(const TIniFile& ini, const TKeyRange& range, std::vector<TFinding>& findings) {
  const std::string written = ini.ReadString("GENERAL", range.Key, "");
  // A key that is absent or left empty is not an error: the level simply does not set it.
  if (written.empty()) return;
  // Two different defaults tell a value that does not parse from one that does.
  const int value = ini.ReadInteger("GENERAL", range.Key, 0);
  // Text such as "abc" comes back as 0 here and 1 there, so the two reads differ; a written 0
  // comes back as 0 both times and goes on to the range test.
  const bool parsed = value == ini.ReadInteger("GENERAL", range.Key, 1);
  if (parsed && value >= range.Lowest && value <= range.Highest) return;
  findings.push_back({TFindingKind::KeyOutOfRange, false,
                      std::string(range.Key) + "=" + written + " is not a whole number from " +
                          std::to_string(range.Lowest) + " to " +
                          std::to_string(range.Highest) + "; " + range.Outcome});
}

void CheckLimitKeys(const TIniFile& ini, const TProgramLimits& panel, const TProgramLimits& limits,
                    std::vector<TFinding>& findings) {
  const char* const open = "the game opens every slot of the area";
  // The slot limits are measured against the panel, but the target against what the level itself
  // opens: with limits of 8, 4 and 0, TargetSlots=13 is out of range even if the panel has more
  // slots. Main starts at 1 while a function may be closed with 0.
  const TKeyRange ranges[] = {
      {"MainSlots", 1, panel[paMain], open},
      {"Func1Slots", 0, panel[paFunction1], open},
      {"Func2Slots", 0, panel[paFunction2], open},
      {"TargetSlots", 1, limits.Total(), "the game reads no slot target, and none is checked"},
      {"NeedsFunction", 1, 2, "no needed function is checked"},
  };
  for (const TKeyRange& range : ranges) CheckKeyRange(ini, range, findings);
}

// --- What the board can reach -------------------------------------------------------------

// Turning is free, so a cell reaches what any of its positions reaches.
TPositionSet ReachableFromCell(const TMoveRules& rules, TBoardCell cell) {
  return ReachablePositions(rules, TMoveRules::PositionOf(cell, 1));
}

// One heading stands for the whole cell: a robot that gets there facing any way can turn to
// heading 1, so that position is reached too.
bool Reaches(const TPositionSet& reached, TBoardCell cell) {
  return reached.test(static_cast<size_t>(TMoveRules::PositionOf(cell, 1)));
}

// All lamps can be lit exactly when the robot can get to each of them and, of any two,
// from one to the other: reaching is transitive, so the lamps then lie on one walk.
void CheckReach(const TMoveRules& rules, const std::vector<TBoardCell>& lamps,
                std::vector<TFinding>& findings) {
  const TPositionSet fromStart = ReachablePositions(rules, rules.Start());
  std::vector<TBoardCell> reachable;
  for (TBoardCell lamp : lamps) {
    // The board test comes first, so that positions are looked up only for cells on the board.
    // Lamps that fail either test are left out of the pair test below and get just one finding
    // each.
    if (!OnBoard(lamp))
      findings.push_back({TFindingKind::LampOffBoard, true,
                          "lamp on " + CellText(lamp) +
                              " is outside the board; it can never be lit"});
    else if (!Reaches(fromStart, lamp))
      findings.push_back({TFindingKind::LampUnreachable, true,
                          "lamp on " + CellText(lamp) + " can never be reached from the start"});
    else
      reachable.push_back(lamp);
  }
  std::vector<TPositionSet> fromLamp;
  for (TBoardCell lamp : reachable) fromLamp.push_back(ReachableFromCell(rules, lamp));
  for (size_t i = 0; i < reachable.size(); ++i) {
    for (size_t j = i + 1; j < reachable.size(); ++j) {
      // One direction is enough. If A leads to B but B not back to A, a program lights A first;
      // only a pair with no way in either direction rules out a common walk.
      if (Reaches(fromLamp[i], reachable[j]) || Reaches(fromLamp[j], reachable[i])) continue;
      findings.push_back({TFindingKind::LampsExclusive, true,
                          "lamps on " + CellText(reachable[i]) + " and " +
                              CellText(reachable[j]) +
                              " exclude each other: from either the robot never gets to the "
                              "other"});
    }
  }
}

// --- The fewest slots -------------------------------------------------------------------------

std::string SlotsText(int slots) { return std::to_string(slots) + (slots == 1 ? " slot" : " slots"); }

// Needs report.Slots to be set, and Target and NeedsFunction to be filled in already. What a found
// program shows holds even when the search stopped early, while the absence of a program counts
// only once the search is proven.
void CheckSlots(const TLevelReport& report, std::vector<TFinding>& findings) {
  const TSlotSearch& search = *report.Slots;
  if (!search.Proven())
    findings.push_back({TFindingKind::NotProven, false,
                        "the fewest slots: " + StoppedText(search) +
                            (search.Best ? "; the fewest found so far are " +
                                               SlotsText(search.Best->Slots())
                                         : "; no program found so far")});
  if (!search.Best) {
    // Fatal only after a complete search; a search that stopped without a program has left its
    // NotProven finding above and the level stays completable.
    if (search.Proven())
      findings.push_back({TFindingKind::NoProgramFits, true,
                          "no program within the slot limits completes the level"});
    return;
  }
  // For example, with 9 slots found, a target of 10 is reported in any case, since 9 already beats
  // it. A target of 8 is reported only if the search is proven, as an unfinished one might still
  // have come down to 8.
  const int fewest = search.Best->Slots();
  // Unproven, a smaller target may yet be right; a larger one is wrong all the same.
  if (report.Target && (*report.Target > fewest || (search.Proven() && *report.Target < fewest)))
    findings.push_back({TFindingKind::TargetDiffers, false,
                        "TargetSlots=" + std::to_string(*report.Target) + ", but the fewest are " +
                            SlotsText(fewest) + (search.Proven() ? "" : " found so far")});
  // A single program without the function disproves the claim, so this needs no completed search.
  // The reverse is not reported: when no such program was found, the claim is left standing.
  if (report.NeedsFunction == 1 && search.MainOnly)
    findings.push_back({TFindingKind::FunctionNotNeeded, false,
                        "NeedsFunction=1, but the main program alone completes the level in " +
                            SlotsText(search.MainOnly->Slots())});
  if (report.NeedsFunction == 2 && search.WithFunction1)
    findings.push_back({TFindingKind::FunctionNotNeeded, false,
                        "NeedsFunction=2, but a program without function 2 completes the level "
                        "in " + SlotsText(search.WithFunction1->Slots())});
}

// --- The fewest commands ------------------------------------------------------------------------

// The game's own solver, with its own limits: a level it does not answer has no command
// target in the game either.
void CheckFewest(const TSolution& fewest, int lamps, std::vector<TFinding>& findings) {
  // Only NoProgram is fatal. The other outcomes without a solution say that the solver gave no
  // answer, which leaves the level open rather than impossible.
  switch (fewest.Outcome) {
    case TSolveOutcome::Solved: return;
    case TSolveOutcome::NoProgram:
      findings.push_back({TFindingKind::NoProgramFits, true, "no program completes the level"});
      return;
    case TSolveOutcome::NotAttempted:
      findings.push_back({TFindingKind::TooManyLamps, false, SolveOutcomeText(fewest, lamps)});
      return;
    default:
      findings.push_back({TFindingKind::NotProven, false,
                          "the fewest commands: " + SolveOutcomeText(fewest, lamps)});
  }
}

bool AnyFatal(const std::vector<TFinding>& findings) {
  for (const TFinding& finding : findings)
    if (finding.Fatal) return true;
  return false;
}

}  // namespace

// Reads the file twice over: as plain keys, to see what was written, and through the game's board,
// to see what came of it. The findings of both come first, then the reach of the lamps, and the
// costly searches only if nothing fatal turned up. Each stage adds to the same list of findings,
// from which Completable is worked out.
TLevelReport CheckLevel(const std::string& FileName, TCheckDepth Depth,
                        const TSearchBounds& Bounds) {
  TLevelReport report;
  if (!FileReadable(FileName)) {
    report.Findings.push_back({TFindingKind::Unreadable, true, "cannot read " + FileName});
    // Completable is still false here, and no search result is set.
    return report;
  }
  const TIniFile ini(FileName);
  THeadlessBoard board;
  board.Load(FileName);
  CheckRepeats(ini, report.Findings);
  CheckStart(ini, board.Board(), report.Findings);
  CheckBlockSections(ini, report.Findings);
  CheckLampSections(ini, report.Findings);
  const TProgramLimits panel = PanelSlots();
  report.Limits = LevelLimits(board.Board(), panel);
  // The board gives 0 when it has no target; Target then stays empty and CheckSlots compares
  // nothing.
  if (const int target = board.Board().TargetSlots()) report.Target = target;
  report.NeedsFunction = NeedsFunction(ini);
  CheckLimitKeys(ini, panel, report.Limits, report.Findings);
  const std::vector<TBoardCell> lamps = board.LampCells();
  if (lamps.empty())
    report.Findings.push_back(
        {TFindingKind::NoLamps, true, "no lamps: the level can never be completed"});
  const TMoveRules rules(board.Board(), lamps);
  CheckReach(rules, lamps, report.Findings);
  // A fatal finding already means that no program can complete the level, so the searches are
  // skipped and both Fewest and Slots stay empty.
  report.Completable = !AnyFatal(report.Findings);
  if (!report.Completable) return report;
  report.Fewest = SolveLevel(rules);
  CheckFewest(*report.Fewest, rules.LampCount(), report.Findings);
  // Where the command solver did not attempt the level because of its lamps, the slot search is
  // not started either, and Slots stays empty even at this depth.
  if (Depth == TCheckDepth::FewestSlots && report.Fewest->Outcome != TSolveOutcome::NotAttempted) {
    report.Slots = SearchFewestSlots(rules, report.Limits, true, Bounds);
    CheckSlots(report, report.Findings);
  }
  // Worked out again because the searches can add fatal findings of their own: a level whose lamps
  // can all be reached may still have no program within its slot limits.
  report.Completable = !AnyFatal(report.Findings);
  return report;
}

bool LeavesUnproven(TFindingKind Kind) {
  return Kind == TFindingKind::TooManyLamps || Kind == TFindingKind::NotProven;
}

bool TLevelReport::Proven() const {
  // True also when no search ran, so an unreadable file counts as proven though not completable;
  // callers need to look at both.
  return std::none_of(Findings.begin(), Findings.end(),
                      [](const TFinding& f) { return LeavesUnproven(f.Kind); });
}

bool FileReadable(const std::string& FileName) {
  // Existing is not enough, as a file may refuse to be read. The stream is a temporary and closes
  // again at once.
  return FileExists(FileName) && std::ifstream(FileName, std::ios::binary).is_open();
}

std::string CellText(TBoardCell Cell) {
  return "(" + std::to_string(Cell.X) + ", " + std::to_string(Cell.Y) + ")";
}
