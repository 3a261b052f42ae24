// The operations on plain command lists: expansion of calls, the endless-call test and
// the text form.
#include "program/Commands.h"

#include "program/CommandsReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

namespace {

struct TProgramCase {
  const char* Name;
  TArrCommands Main;
  TArrCommands Function1;
  TArrCommands Function2;
  TArrCommands Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// message instead of its raw contents.
void PrintTo(const TProgramCase& c, std::ostream* os) { *os << c.Name; }

class ExpandProgramTest : public ::testing::TestWithParam<TProgramCase> {};

TEST_P(ExpandProgramTest, ReplacesEveryCallLeftmostFirst) {
  const TProgramCase& c = GetParam();
  // Guards the expansion below: a function that calls itself has no finite expansion, so a wrongly
  // written case should stop here.
  ASSERT_FALSE(HasEndlessCall(c.Main, c.Function1, c.Function2));
  EXPECT_EQ(ExpandProgram(c.Main, c.Function1, c.Function2), c.Expected);
}

// In LeftmostCallFirst, F2 opens into F1 and light, that F1 into a jump, and only then comes
// main's own F1: jump, light, jump. An empty main expands to nothing even when a function calls
// itself, because no call is ever made.
INSTANTIATE_TEST_SUITE_P(
    Programs, ExpandProgramTest,
    ::testing::Values(
        TProgramCase{"EmptyMain", {}, {ctMove}, {ctJump}, {}},
        TProgramCase{"EmptyMainWithSelfCallingFunction", {}, {ctF1}, {}, {}},
        TProgramCase{"CallOfEmptyFunction", {ctF1}, {}, {}, {}},
        TProgramCase{"NoCalls", {ctMove, ctLight}, {ctJump}, {}, {ctMove, ctLight}},
        TProgramCase{"NestedCall",
                     {ctF1, ctMove},
                     {ctLight, ctF2},
                     {ctJump, ctJump},
                     {ctLight, ctJump, ctJump, ctMove}},
        TProgramCase{"TwoCallsIntoOneFunction", {ctF2}, {ctMove}, {ctF1, ctF1}, {ctMove, ctMove}},
        TProgramCase{"CallsThroughTheOtherFunction",
                     {ctF1, ctF1},
                     {ctF2},
                     {ctMove},
                     {ctMove, ctMove}},
        TProgramCase{"LeftmostCallFirst",
                     {ctF2, ctF1},
                     {ctJump},
                     {ctF1, ctLight},
                     {ctJump, ctLight, ctJump}},
        TProgramCase{"CallsBetweenCommands",
                     {ctMove, ctF1, ctRotateCW, ctF2, ctLight},
                     {ctJump, ctF2, ctJump},
                     {ctRotateCCW, ctMove},
                     {ctMove, ctJump, ctRotateCCW, ctMove, ctJump, ctRotateCW, ctRotateCCW,
                      ctMove, ctLight}}),
    [](const ::testing::TestParamInfo<TProgramCase>& info) { return info.param.Name; });

TEST(ExpandProgramOrderTest, MatchesRescanningOnRandomPrograms) {
  // The fixed seed repeats the same programs on every run with the same standard library, so a
  // reported case number can be found again.
  std::mt19937 random(20241217);
  auto randomList = [&random](int maxLength) {
    // The length is drawn first and may be 0, so empty mains and empty functions occur as well.
    // The commands are drawn from ctMove up, which leaves out ctNone: these are plain programs
    // without empty slots.
    TArrCommands list(std::uniform_int_distribution<int>(0, maxLength)(random));
    for (TCommandType& c : list)
      c = static_cast<TCommandType>(std::uniform_int_distribution<int>(ctMove, ctF2)(random));
    return list;
  };
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    const TArrCommands main = randomList(12), f1 = randomList(8), f2 = randomList(8);
    // Must come before both expansions: the rescanning one would keep replacing an endless call
    // and never return.
    if (HasEndlessCall(main, f1, f2)) continue;
    ASSERT_EQ(ExpandProgram(main, f1, f2), ExpandByRescanning(main, f1, f2)) << "case " << i;
    ++compared;
  }
  // Endless programs are skipped, so without this floor the test could pass after comparing hardly
  // anything.
  EXPECT_GT(compared, 500);
}

TEST(ExpandProgramSizeTest, LargestPanelProgram) {
  // Each of the 12 calls in main gives 8 calls of the first function, and each of those 8 moves:
  // 12 * 8 * 8 = 768 commands.
  const TArrCommands main(12, ctF2), f2(8, ctF1), f1(8, ctMove);
  const TArrCommands program = ExpandProgram(main, f1, f2);
  EXPECT_EQ(program.size(), 12u * 8u * 8u);
  EXPECT_TRUE(std::all_of(program.begin(), program.end(), [](auto c) { return c == ctMove; }));
}

// --- The expansion with the origin of each command.

TCommandOrigin Origin(std::initializer_list<TSlotPlace> places) {
  TCommandOrigin origin;
  // Places run from the slot in main down to the command's own slot, and Depth ends as their
  // count. Nothing here checks the room in Places; the longest chain without an endless call is
  // main, one function, then the other, which makes three.
  for (const TSlotPlace& place : places) origin.Places[origin.Depth++] = place;
  return origin;
}

// Drops the empty slots, which turns an area as laid out in slots into the plain list that
// ExpandProgram and HasEndlessCall are given.
TArrCommands Filled(const TArrCommands& slots) {
  TArrCommands list;
  std::copy_if(slots.begin(), slots.end(), std::back_inserter(list),
               [](TCommandType c) { return c != ctNone; });
  return list;
}

// Empty slots count in the places; a call slot stands above everything its function gives,
// down through a call from one function into the other.
TEST(ExpandTracedProgramTest, EachCommandKnowsItsSlotAndTheCallsAboveIt) {
  // The lists are in the order of TProgramArea: main, first function, second function. Main's slot
  // 2 calls the first function, whose slot 2 calls the second, whose slots 2 and 3 hold the turn
  // and the move; hence those two commands have origins three places deep.
  const TAreaSlots slots = {TArrCommands{ctNone, ctMove, ctF1, ctNone, ctLight},
                            TArrCommands{ctJump, ctNone, ctF2, ctRotateCW},
                            TArrCommands{ctNone, ctNone, ctRotateCCW, ctMove}};
  TArrCommands program;
  TArrOrigins origins;
  ExpandTracedProgram(slots, program, origins);

  const TArrCommands expectedProgram = {ctMove, ctJump, ctRotateCCW, ctMove, ctRotateCW, ctLight};
  const TArrOrigins expectedOrigins = {
      Origin({{paMain, 1}}),
      Origin({{paMain, 2}, {paFunction1, 0}}),
      Origin({{paMain, 2}, {paFunction1, 2}, {paFunction2, 2}}),
      Origin({{paMain, 2}, {paFunction1, 2}, {paFunction2, 3}}),
      Origin({{paMain, 2}, {paFunction1, 3}}),
      Origin({{paMain, 4}}),
  };
  EXPECT_EQ(program, expectedProgram);
  EXPECT_EQ(origins, expectedOrigins);
}

TEST(ExpandTracedProgramTest, CallsOfEmptyFunctionsAndEmptyAreasGiveNothing) {
  // Both outputs start with something in them, so the test also shows that old contents are
  // replaced and not added to.
  TArrCommands program = {ctMove};
  TArrOrigins origins = {Origin({{paMain, 0}})};
  ExpandTracedProgram({TArrCommands{ctF2, ctNone}, TArrCommands{}, TArrCommands{ctNone}}, program,
                      origins);
  EXPECT_TRUE(program.empty());
  EXPECT_TRUE(origins.empty());
}

// The traced program is the plain expansion of the filled slots, and every origin leads
// there: each place above the last holds the call of the next place's area, the last holds
// the command itself.
TEST(ExpandTracedProgramTest, MatchesThePlainExpansionOnRandomPrograms) {
  std::mt19937 random(20261217);
  auto randomSlots = [&random](int count) {
    // Each area has its full number of slots and the gaps come from drawing ctNone, so slot
    // numbers and positions in the filled list differ.
    TArrCommands slots(count);
    for (TCommandType& c : slots)
      c = static_cast<TCommandType>(std::uniform_int_distribution<int>(ctNone, ctF2)(random));
    return slots;
  };
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    const TAreaSlots slots = {randomSlots(12), randomSlots(8), randomSlots(8)};
    const TArrCommands main = Filled(slots[paMain]), f1 = Filled(slots[paFunction1]),
                       f2 = Filled(slots[paFunction2]);
    // The endless-call test gets the filled lists, while the traced expansion below gets the raw
    // slots, because origins count the empty ones.
    if (HasEndlessCall(main, f1, f2)) continue;
    TArrCommands program;
    TArrOrigins origins;
    ExpandTracedProgram(slots, program, origins);
    ASSERT_EQ(program, ExpandProgram(main, f1, f2)) << "case " << i;
    ASSERT_EQ(origins.size(), program.size()) << "case " << i;
    for (size_t k = 0; k < program.size(); ++k) {
      const TCommandOrigin& origin = origins[k];
      // Checked first, since the next line reads Places[0] and an origin without places would
      // leave nothing to read. The chain has to start in main, where every command comes from in
      // the end.
      ASSERT_GE(origin.Depth, 1);
      ASSERT_EQ(origin.Places[0].Area, paMain);
      for (int d = 0; d < origin.Depth; ++d) {
        const TSlotPlace& place = origin.Places[d];
        // at() throws for a slot outside its area, so a wrong origin fails the test instead of
        // reading past the list.
        const TCommandType held = slots[place.Area].at(place.Slot);
        if (d + 1 == origin.Depth) {
          ASSERT_EQ(held, program[k]) << "case " << i;
        } else {
          // Takes anything but ctF1 for a call of the second function; the assertion after it
          // makes sure that the slot really held a call.
          const TProgramArea called = held == ctF1 ? paFunction1 : paFunction2;
          ASSERT_TRUE(held == ctF1 || held == ctF2) << "case " << i;
          ASSERT_EQ(origin.Places[d + 1].Area, called) << "case " << i;
        }
      }
    }
    ++compared;
  }
  EXPECT_GT(compared, 100);  // empty slots make calls common, and so endless calls
}

struct TEndlessCase {
  const char* Name;
  TArrCommands Main;
  TArrCommands Function1;
  TArrCommands Function2;
  bool Expected;
};

void PrintTo(const TEndlessCase& c, std::ostream* os) { *os << c.Name; }

class HasEndlessCallTest : public ::testing::TestWithParam<TEndlessCase> {};

TEST_P(HasEndlessCallTest, Cases) {
  const TEndlessCase& c = GetParam();
  EXPECT_EQ(HasEndlessCall(c.Main, c.Function1, c.Function2), c.Expected);
}

// A function that calls itself counts as endless even when main never calls it, as long as main is
// not empty. Calls in one direction, from either function into the other, come to an end.
INSTANTIATE_TEST_SUITE_P(
    Programs, HasEndlessCallTest,
    ::testing::Values(
        TEndlessCase{"EmptyMainIsNeverEndless", {}, {ctF1}, {ctF2}, false},
        TEndlessCase{"BothFunctionsEmpty", {ctF1, ctF2}, {}, {}, false},
        TEndlessCase{"FunctionOneCallsItself", {ctMove}, {ctMove, ctF1}, {}, true},
        TEndlessCase{"UncalledFunctionTwoCallsItself", {ctMove}, {}, {ctF2}, true},
        TEndlessCase{"FunctionsCallEachOther", {ctJump}, {ctF2}, {ctF1}, true},
        TEndlessCase{"TwoCallsOneOnly", {ctF2}, {ctMove}, {ctF1, ctF1}, false},
        TEndlessCase{"OneCallsTwoOnly", {ctF1}, {ctF2, ctF2}, {ctLight}, false},
        TEndlessCase{"MainCallsItsFunctionsOnly", {ctF1, ctF2, ctF1}, {ctMove}, {ctJump}, false}),
    [](const ::testing::TestParamInfo<TEndlessCase>& info) { return info.param.Name; });

struct TTextCase {
  TArrCommands Commands;
  std::string Expected;
};

class CommandsToTextTest : public ::testing::TestWithParam<TTextCase> {};

TEST_P(CommandsToTextTest, JoinsTheTextsWithDashes) {
  EXPECT_EQ(CommandsToText(GetParam().Commands), GetParam().Expected);
}

// A dash follows a command that has a text whenever anything comes after it in the list, even a
// command without text. So move, F1 gives "ctMove - " with the dash left at the end, while move,
// F1, light has one dash between the two texts.
INSTANTIATE_TEST_SUITE_P(
    Lists, CommandsToTextTest,
    ::testing::Values(TTextCase{{}, ""}, TTextCase{{ctJump}, "ctJump"},
                      TTextCase{{ctMove, ctRotateCW, ctLight}, "ctMove - ctRotateCW - ctLight"},
                      TTextCase{{ctMove, ctF1, ctLight}, "ctMove - ctLight"},
                      TTextCase{{ctMove, ctF1}, "ctMove - "},
                      TTextCase{{ctInterface, ctF2, ctFall}, ""},
                      TTextCase{{ctNone, ctRotateCCW}, "ctNone - ctRotateCCW"}));

TEST(CommandTextTest, EveryOrdinal) {
  // Indexed by the command's ordinal, so it needs one text for each value from ctInterface to
  // ctFall, in the order of the enum. A command added to the enum needs its entry at the same
  // position, or the loop compares the wrong texts or reads past the table.
  const char* const expected[] = {"",       "ctNone",  "ctMove", "ctRotateCCW", "ctRotateCW",
                                  "ctJump", "ctLight", "",       "",            ""};
  for (int c = ctInterface; c <= ctFall; ++c)
    EXPECT_EQ(CommandText(static_cast<TCommandType>(c)), expected[c]) << c;
  EXPECT_EQ(sizeof(TCommandType), 1u);
}

}  // namespace
