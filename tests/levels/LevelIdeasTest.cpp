// The ideas a program shows, one small program for each on boards worked out by hand; and
// the census of slot-minimal programs against writing out every program of the fewest
// slots on small random boards.
#include "HeadlessBoard.h"
#include "LevelFixture.h"
#include "LevelIdeas.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace levelstest;

namespace {

// A board loaded from level text, with its rules; kept in one piece for the tests.
class TRulesOf {
 public:
  explicit TRulesOf(const std::string& text) {
    FBoard.Load(FFolder.Write("Level01.level", text));
    FRules.emplace(FBoard.Board(), FBoard.LampCells());
  }
  const TMoveRules& Rules() const { return *FRules; }

 private:
  boardtest::TTempFolder FFolder;
  THeadlessBoard FBoard;
  std::optional<TMoveRules> FRules;
};

// --- The ideas of one program ------------------------------------------------------------------

struct TIdeaCase {
  const char* Name;
  std::string Text;
  const char* Main;
  const char* Function1;
  const char* Function2;
  std::vector<TIdea> Ideas;
};

// The robot on (4, 4) facing +X, lamps on (5, 4) and (6, 4) of the open ground.
std::string TwoLampsAhead() { return LevelText(4, 4, 1, 0, 2, Lamp(1, 5, 4) + Lamp(2, 6, 4)); }
// The robot on the board's edge facing off it, a lamp under it.
std::string OnTheEdge() { return LevelText(8, 4, 1, 0, 1, Lamp(1, 8, 4)); }

const TIdeaCase kIdeaCases[] = {
    {"PlainWalk", TwoLampsAhead(), "move light move light", "", "", {}},
    {"RefusedMove", OnTheEdge(), "move light", "", "", {idWastedCommand}},
    // Level ground ahead: a jump goes nowhere.
    {"RefusedJump", TwoLampsAhead(), "jump move light move light", "", "", {idWastedCommand}},
    {"LightOnBareCell", TwoLampsAhead(), "light move light move light", "", "", {idWastedCommand}},
    {"LampLitThrice", OnTheEdge(), "light light light", "", "", {idLampLitTwice}},
    {"CallFromMain", TwoLampsAhead(), "f1 f1", "move light", "", {idCallFromMain}},
    // Function 1 is called from function 2 only; function 2 from the main program only.
    {"CallFromTheOtherFunction", TwoLampsAhead(), "f2", "move light", "f1 f1",
     {idCallFromMain, idCallFromFunction}},
    {"CalledFromBoth", TwoLampsAhead(), "f1 f2", "move light", "f1",
     {idCallFromMain, idCallFromFunction, idCalledFromBoth}},
    // Out to the second lamp and back: the call ends where it began.
    {"EndsWhereItBegan", TwoLampsAhead(), "f1", "move move light left left move move", "",
     {idCallFromMain, idEndsWhereBegan}},
    // On the edge the way out is refused and the first call ends a cell back; the second
    // goes out and comes back.
    {"OneCallEndsElsewhere", OnTheEdge(), "f1 f1 light", "move left left move", "",
     {idCallFromMain, idWastedCommand}},
    // Turning on the spot never leaves the cell.
    {"TurningStaysPut", OnTheEdge(), "f1 f1 light", "left", "", {idCallFromMain}},
};

void PrintTo(const TIdeaCase& c, std::ostream* out) { *out << c.Name; }

class ProgramIdeas : public ::testing::TestWithParam<TIdeaCase> {};

TEST_P(ProgramIdeas, ShowsWhatTheRunDoes) {
  const TIdeaCase& c = GetParam();
  const TRulesOf board(c.Text);
  TIdeas expected;
  for (TIdea idea : c.Ideas) expected.set(idea);
  const TFoundProgram program{Words(c.Main), Words(c.Function1), Words(c.Function2)};
  EXPECT_EQ(IdeasText(IdeasOf(board.Rules(), program)), IdeasText(expected));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramIdeas, ::testing::ValuesIn(kIdeaCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- The census against writing out every program ----------------------------------------------

const TArrCommands kAlphabet = {ctMove, ctRotateCCW, ctRotateCW, ctJump, ctLight, ctF1, ctF2};

// Every list of the alphabet of each length up to the most.
std::vector<std::vector<TArrCommands>> ListsByLength(int most) {
  std::vector<std::vector<TArrCommands>> lists{{{}}};
  for (int length = 1; length <= most; ++length) {
    lists.emplace_back();
    for (const TArrCommands& shorter : lists[static_cast<size_t>(length - 1)])
      for (TCommandType c : kAlphabet) {
        TArrCommands longer = shorter;
        longer.push_back(c);
        lists.back().push_back(longer);
      }
  }
  return lists;
}

struct TWrittenOut {
  int Fewest = -1;
  uint64_t Programs = 0;  // of the fewest slots
  TIdeas Needed, Used;
};

// Every program within the limits of one slot, then two, ..., tried one by one until some
// complete the level.
TWrittenOut WriteOutEveryProgram(const TMoveRules& rules, const TProgramLimits& limits) {
  const auto mains = ListsByLength(limits[paMain]), ones = ListsByLength(limits[paFunction1]),
             twos = ListsByLength(limits[paFunction2]);
  TWrittenOut out;
  out.Needed.set();
  for (int slots = 1; slots <= limits.Total() && out.Programs == 0; ++slots) {
    out.Fewest = slots;
    for (int m = 0; m <= limits[paMain]; ++m)
      for (int a = 0; a <= limits[paFunction1] && m + a <= slots; ++a) {
        const int b = slots - m - a;
        if (b > limits[paFunction2]) continue;
        for (const TArrCommands& main : mains[static_cast<size_t>(m)])
          for (const TArrCommands& f1 : ones[static_cast<size_t>(a)])
            for (const TArrCommands& f2 : twos[static_cast<size_t>(b)]) {
              if (HasEndlessCall(main, f1, f2) ||
                  !CompletesOnRules(rules, ExpandProgram(main, f1, f2)))
                continue;
              const TIdeas ideas = IdeasOf(rules, {main, f1, f2});
              ++out.Programs;
              out.Needed &= ideas;
              out.Used |= ideas;
            }
      }
  }
  if (out.Programs == 0) out = {};
  return out;
}

// The census and the programs written out agree on a board.
void ExpectCensusAgrees(const std::string& text, const TProgramLimits& limits, int& several,
                        int& withIdeas) {
  const TRulesOf board(text);
  if (board.Rules().LampCount() == 0) return;
  const TWrittenOut all = WriteOutEveryProgram(board.Rules(), limits);
  if (all.Fewest < 0) return;
  const TProgramCensus census = TakeCensus(board.Rules(), limits, all.Fewest);
  EXPECT_EQ(census.Programs, all.Programs) << text;
  EXPECT_TRUE(census.Complete());
  EXPECT_FALSE(census.FewerFound);
  EXPECT_EQ(IdeasText(census.Needed), IdeasText(all.Needed)) << text;
  EXPECT_EQ(IdeasText(census.Used), IdeasText(all.Used)) << text;
  several += census.Programs > 1 ? 1 : 0;
  withIdeas += (census.Used & ~TIdeas().set(idCallFromMain)).any() ? 1 : 0;
}

// A row of lamps that takes function 2 calling function 1, then small random boards of low stacks and a few lamps near the start,
// under limits tight enough that many need the functions.
TEST(ProgramCensus, CountsEveryProgramOfTheFewestSlotsAndTheirIdeas) {
  int several = 0, withIdeas = 0;
  const std::string rowOfFour =
      LevelText(2, 2, 1, 0, 4, Lamp(1, 3, 2) + Lamp(2, 4, 2) + Lamp(3, 5, 2) + Lamp(4, 6, 2));
  ExpectCensusAgrees(rowOfFour, {{2, 2, 2}}, several, withIdeas);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> lamps(2, 3);
  const struct {
    TProgramLimits Limits;
    int Boards;
  } kRounds[] = {{{{3, 2, 2}}, 8}, {{{2, 2, 2}}, 8}};
  for (const auto& round : kRounds)
    for (int trial = 0; trial < round.Boards; ++trial)
      ExpectCensusAgrees(RandomSmallBoard(random, lamps), round.Limits, several, withIdeas);
  // The boards are not all so plain that counting and ideas could not go wrong.
  EXPECT_GE(several, 3);
  EXPECT_GE(withIdeas, 3);
}

// Told too many slots, the census finds a program of fewer.
TEST(ProgramCensus, SaysWhenTheFewestGivenAreNotTheFewest) {
  const TRulesOf board(TwoLampsAhead());
  EXPECT_FALSE(TakeCensus(board.Rules(), {{4, 0, 0}}, 4).FewerFound);
  EXPECT_TRUE(TakeCensus(board.Rules(), {{5, 0, 0}}, 5).FewerFound);
}

// A slot to spare makes a program of one slot more that completes; none without one.
TEST(ProgramCensus, FindsAProgramOfOneSlotMoreWhereThereIsRoom) {
  const TRulesOf board(TwoLampsAhead());
  EXPECT_FALSE(TakeCensus(board.Rules(), {{2, 2, 0}}, 4).Looser);
  for (const TProgramLimits limits : {TProgramLimits{{3, 2, 0}}, TProgramLimits{{2, 3, 0}}}) {
    const TProgramCensus census = TakeCensus(board.Rules(), limits, 4);
    ASSERT_TRUE(census.Looser);
    const TFoundProgram& looser = *census.Looser;
    EXPECT_EQ(looser.Slots(), 5);
    EXPECT_TRUE(limits.Fit(looser.Main, looser.Function1, looser.Function2));
    EXPECT_TRUE(CompletesOnRules(board.Rules(),
                                 ExpandProgram(looser.Main, looser.Function1, looser.Function2)));
  }
}

}  // namespace
