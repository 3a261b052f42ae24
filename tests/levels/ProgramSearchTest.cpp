// The fewest slots within a level's limits: boards whose answer is worked out by hand
// (counting the commands a program of so many slots can carry out at most), and the search
// against trying every program on small random boards.
#include "HeadlessBoard.h"
#include "LevelFixture.h"
#include "level/ProgramSearch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>

using namespace levelstest;

namespace {

struct TSlotCase {
  const char* Name;
  std::string Text;
  TProgramLimits Limits;
  int Fewest;             // -1: nothing within the limits
  int MainOnly;           // the same with the main program alone
  int WithFunction1;      // ... and function 1
};

const TProgramLimits kPanel{{12, 8, 8}};

// Four lamps in a row ahead of the start: move light, four times.
std::string RowOfFour() {
  return LevelText(2, 2, 1, 0, 4, Lamp(1, 3, 2) + Lamp(2, 4, 2) + Lamp(3, 5, 2) + Lamp(4, 6, 2));
}

const TSlotCase kCases[] = {
    {"LampOnTheStart", LevelText(4, 4, 1, 0, 1, Lamp(1, 4, 4)), kPanel, 1, 1, 1},
    // A call and a body cost more than the four commands themselves.
    {"WalkOfThree", LevelText(2, 2, 2, 0, 1, Lamp(1, 2, 5)), kPanel, 4, 4, 4},
    // Three main slots: the walk goes into function 1 ("move move", "f1 move light").
    {"ThreeMainSlotsForceAFunction", LevelText(2, 2, 2, 0, 1, Lamp(1, 2, 5)), {{3, 8, 8}}, 5, -1, 5},
    {"NoMainSlots", LevelText(4, 4, 1, 0, 1, Lamp(1, 4, 4)), {{0, 8, 8}}, -1, -1, -1},
    // Eight commands from six slots: two calls of two calls of "move light". Without
    // function 2 at most four commands run.
    {"TwoByTwoByTwo", RowOfFour(), {{2, 2, 2}}, 6, -1, -1},
};

void PrintTo(const TSlotCase& c, std::ostream* out) { *out << c.Name; }

int SlotsOf(const std::optional<TFoundProgram>& program) {
  return program ? program->Slots() : -1;
}

class SlotSearch : public ::testing::TestWithParam<TSlotCase> {};

TEST_P(SlotSearch, FindsTheFewestSlotsWithinTheLimits) {
  const boardtest::TTempFolder folder;
  THeadlessBoard board;
  board.Load(folder.Write("Level01.level", GetParam().Text));
  const TMoveRules rules(board.Board(), board.LampCells());
  const TSlotSearch search = SearchFewestSlots(rules, GetParam().Limits);
  EXPECT_TRUE(search.Proven());
  EXPECT_EQ(SlotsOf(search.Best), GetParam().Fewest);
  EXPECT_EQ(SlotsOf(search.MainOnly), GetParam().MainOnly);
  EXPECT_EQ(SlotsOf(search.WithFunction1), GetParam().WithFunction1);
  for (const auto* found : {&search.Best, &search.MainOnly, &search.WithFunction1}) {
    if (!*found) continue;
    const TFoundProgram& p = **found;
    EXPECT_TRUE(GetParam().Limits.Fit(p.Main, p.Function1, p.Function2));
    ASSERT_FALSE(HasEndlessCall(p.Main, p.Function1, p.Function2));
    EXPECT_TRUE(CompletesOnRules(rules, ExpandProgram(p.Main, p.Function1, p.Function2)))
        << ProgramWords(p.Main) << " / " << ProgramWords(p.Function1) << " / "
        << ProgramWords(p.Function2);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, SlotSearch, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class SlotSearchBounds : public ::testing::Test {
 protected:
  static THeadlessBoard& Loaded(THeadlessBoard& board, const std::string& file) {
    board.Load(file);
    return board;
  }
  boardtest::TTempFolder FFolder;
  THeadlessBoard FBoard;
  TMoveRules FRules{Loaded(FBoard, FFolder.Write("Level01.level", RowOfFour())).Board(),
                    FBoard.LampCells()};
  // Eight commands from six slots need function 2.
  const TProgramLimits FLimits{{2, 2, 2}};
  const TSearchBounds FUnbounded{~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}};
};

TEST_F(SlotSearchBounds, WithoutFunctionTwoItIsLeftOut) {
  const TSlotSearch search = SearchFewestSlots(FRules, FLimits, false);
  EXPECT_TRUE(search.Proven());
  EXPECT_FALSE(search.Best);
  EXPECT_EQ(SlotsOf(SearchFewestSlots(FRules, FLimits).Best), 6);
}

// Each bound at exactly the work the whole search takes lets it end with the same answer;
// one less stops it, unproven, at the same count on any machine.
struct TBoundCase {
  const char* Name;
  TSearchBound Bound;
  uint64_t TSearchBounds::*Field;
  uint64_t TSlotSearch::*Used;
};

const TBoundCase kBounds[] = {
    {"States", TSearchBound::States, &TSearchBounds::States, &TSlotSearch::States},
    {"Bodies", TSearchBound::Bodies, &TSearchBounds::Bodies, &TSlotSearch::Bodies},
    {"Memory", TSearchBound::Memory, &TSearchBounds::Bytes, &TSlotSearch::PeakBytes},
};

TEST_F(SlotSearchBounds, OneShortOfTheWorkNeededStopsTheSearch) {
  const TSlotSearch whole = SearchFewestSlots(FRules, FLimits, true, FUnbounded);
  ASSERT_TRUE(whole.Proven());
  ASSERT_EQ(SlotsOf(whole.Best), 6);
  for (const TBoundCase& c : kBounds) {
    SCOPED_TRACE(c.Name);
    TSearchBounds bounds = FUnbounded;
    bounds.*c.Field = whole.*c.Used;
    const TSlotSearch enough = SearchFewestSlots(FRules, FLimits, true, bounds);
    EXPECT_TRUE(enough.Proven());
    EXPECT_EQ(SlotsOf(enough.Best), 6);
    bounds.*c.Field = whole.*c.Used - 1;
    const TSlotSearch cut = SearchFewestSlots(FRules, FLimits, true, bounds);
    EXPECT_FALSE(cut.Proven());
    EXPECT_EQ(cut.StoppedBy, c.Bound);
    EXPECT_NE(StoppedText(cut).find(std::to_string(bounds.*c.Field)), std::string::npos)
        << StoppedText(cut);
    // Stopped in the last phase: the two before it are exact, and found nothing.
    EXPECT_EQ(cut.StoppedIn, TSlotPhase::WithFunction2);
    EXPECT_TRUE(cut.Exact(TSlotPhase::WithFunction1));
    EXPECT_FALSE(cut.WithFunction1);
  }
}

// A search given up from another thread says so, whether the flag was set before its
// first table or while it ran: twelve lamps spread over an open board under no bounds take
// minutes, so the flag always comes first.
TEST_F(SlotSearchBounds, ACancelGivesTheSearchUpAsItsBound) {
  const std::atomic<bool> cancelled{true};
  const TSlotSearch before = SearchFewestSlots(FRules, FLimits, true, FUnbounded, cancelled);
  EXPECT_EQ(before.StoppedBy, TSearchBound::Cancelled);
  EXPECT_EQ(before.StoppedIn, TSlotPhase::MainAlone);
  EXPECT_EQ(before.MainSearches, 0u);
  EXPECT_EQ(StoppedText(before), "the search of the main program alone was given up");

  std::string lamps;
  int n = 0;
  for (int x : {1, 4, 8})
    for (int y : {1, 3, 6, 8}) lamps += Lamp(++n, x, y);
  THeadlessBoard board;
  board.Load(FFolder.Write("Level02.level", LevelText(4, 5, 1, 0, n, lamps)));
  const TMoveRules rules(board.Board(), board.LampCells());
  std::atomic<bool> cancel{false};
  std::thread giver([&cancel] { cancel = true; });
  const TSlotSearch during = SearchFewestSlots(rules, kPanel, true, FUnbounded, cancel);
  giver.join();
  EXPECT_EQ(during.StoppedBy, TSearchBound::Cancelled);
  EXPECT_NE(StoppedText(during).find("was given up"), std::string::npos);
}

// A bound passed before anything was searched: the main program's table alone is more
// than the memory allowed, or there are more lamps than the search takes.
TEST_F(SlotSearchBounds, ABoundPassedAtOnceLeavesEveryPhaseOpen) {
  TSearchBounds noMemory = FUnbounded;
  noMemory.Bytes = 1000;
  const TSlotSearch search = SearchFewestSlots(FRules, FLimits, true, noMemory);
  EXPECT_EQ(search.StoppedBy, TSearchBound::Memory);
  EXPECT_EQ(search.StoppedIn, TSlotPhase::MainAlone);
  EXPECT_FALSE(search.Exact(TSlotPhase::MainAlone));
  EXPECT_EQ(search.MainSearches, 0u);
  EXPECT_EQ(StoppedText(search),
            "the search of the main program alone stopped at its bound of 1000 bytes of memory");
  THeadlessBoard board;
  board.Load(FFolder.Write("Level02.level", ManyLamps(kMaxSolverLamps + 1)));
  const TSlotSearch many =
      SearchFewestSlots(TMoveRules(board.Board(), board.LampCells()), FLimits);
  EXPECT_EQ(many.StoppedBy, TSearchBound::Lamps);
  EXPECT_EQ(many.MainSearches, 0u);
}

// Sixteen lamps on an open floor, the most the search takes, under the editor's live
// bounds: the tables fit the memory, so the search runs until its bound of states or of
// function bodies stops it.
TEST(SlotSearchLiveBounds, SixteenLampsOnAnOpenFloorStopAtABoundOfWorkNotOfMemory) {
  const boardtest::TTempFolder folder;
  THeadlessBoard board;
  board.Load(folder.Write("Level01.level", ManyLamps(kMaxSolverLamps)));
  const TSlotSearch search =
      SearchFewestSlots(TMoveRules(board.Board(), board.LampCells()), kPanel, true, kLiveBounds);
  EXPECT_TRUE(search.StoppedBy == TSearchBound::States || search.StoppedBy == TSearchBound::Bodies)
      << StoppedText(search);
}

// Every program of the small limits, each tried on the rules: the fewest slots that
// complete the level.
int FewestByTryingAll(const TMoveRules& rules, const TProgramLimits& limits) {
  const TArrCommands alphabet = {ctMove, ctRotateCCW, ctRotateCW, ctJump, ctLight, ctF1, ctF2};
  auto all = [&](int most) {
    std::vector<TArrCommands> lists{{}};
    for (size_t i = 0; i < lists.size(); ++i)
      if (static_cast<int>(lists[i].size()) < most)
        for (TCommandType c : alphabet) {
          TArrCommands longer = lists[i];
          longer.push_back(c);
          lists.push_back(longer);
        }
    return lists;
  };
  const auto mains = all(limits[paMain]), ones = all(limits[paFunction1]),
             twos = all(limits[paFunction2]);
  int fewest = -1;
  for (const TArrCommands& m : mains)
    for (const TArrCommands& f1 : ones)
      for (const TArrCommands& f2 : twos) {
        const int slots = static_cast<int>(m.size() + f1.size() + f2.size());
        if ((fewest >= 0 && slots >= fewest) || HasEndlessCall(m, f1, f2)) continue;
        if (CompletesOnRules(rules, ExpandProgram(m, f1, f2))) fewest = slots;
      }
  return fewest;
}

// Random small boards of low stacks and a few lamps near the start, under limits so tight
// that many need the functions, one calling the other either way round.
TEST(SlotSearchAgainstTryingAll, AgreesOnRandomBoards) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> lamps(1, 3);
  const struct {
    TProgramLimits Limits;
    int Boards;
  } kRounds[] = {{{{3, 2, 2}}, 3}, {{{2, 2, 1}}, 12}, {{{2, 1, 2}}, 12}};
  int needingFunction2 = 0;
  for (const auto& round : kRounds)
    for (int trial = 0; trial < round.Boards; ++trial) {
      const std::string text = RandomSmallBoard(random, lamps);
      const boardtest::TTempFolder folder;
      THeadlessBoard board;
      board.Load(folder.Write("Level01.level", text));
      const TMoveRules rules(board.Board(), board.LampCells());
      if (rules.LampCount() == 0) continue;
      const TSlotSearch search = SearchFewestSlots(rules, round.Limits);
      ASSERT_TRUE(search.Proven());
      EXPECT_EQ(SlotsOf(search.Best), FewestByTryingAll(rules, round.Limits)) << text;
      if (search.Best && !search.Best->Function2.empty()) ++needingFunction2;
    }
  // The boards are not all too easy for function 2 to matter.
  EXPECT_GE(needingFunction2, 2);
}

}  // namespace
