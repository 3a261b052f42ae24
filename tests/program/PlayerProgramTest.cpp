// The player's program as a value: its areas' sizes and limits, edits refused where the
// level keeps a slot closed, and what the run reads of it.
#include "program/PlayerProgram.h"

#include <gtest/gtest.h>

namespace {

TPlayerProgram Program(int Main, int Function1, int Function2) {
  TPlayerProgram program;
  program.SetAreaSizes(Main, Function1, Function2);
  return program;
}

struct TLimitCase {
  const char* Name;
  int Main;       // the limit asked for the main area of 6 slots
  int Open;       // slots open after it
};

void PrintTo(const TLimitCase& c, std::ostream* os) { *os << c.Name; }

class PlayerProgramLimits : public ::testing::TestWithParam<TLimitCase> {};

// Every slot is filled first, so that the limit's emptying shows.
TEST_P(PlayerProgramLimits, OpenTheFirstSlotsAndEmptyTheOthers) {
  const TLimitCase& c = GetParam();
  TPlayerProgram program = Program(6, 2, 2);
  for (int k = 0; k < 6; ++k) ASSERT_TRUE(program.SetCommand({paMain, k}, ctMove));
  program.SetLimits(c.Main, -1, 0);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(program.Locked({paMain, k}), k >= c.Open);
    EXPECT_EQ(program.Command({paMain, k}), k < c.Open ? ctMove : ctNone);
    // A closed slot takes no command, but can always be emptied.
    EXPECT_EQ(program.SetCommand({paMain, k}, ctJump), k < c.Open);
    EXPECT_TRUE(program.SetCommand({paMain, k}, ctNone));
  }
  EXPECT_FALSE(program.Locked({paFunction1, 1}));
  EXPECT_TRUE(program.Locked({paFunction2, 0}));
  EXPECT_EQ(program.Slots()[paMain].size(), 6u);  // closed slots are still slots
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PlayerProgramLimits,
    ::testing::Values(TLimitCase{"Some", 3, 3}, TLimitCase{"None", 0, 0},
                      TLimitCase{"Negative", -1, 6}, TLimitCase{"PastTheSlots", 9, 6},
                      TLimitCase{"Exactly", 6, 6}),
    [](const ::testing::TestParamInfo<TLimitCase>& info) { return info.param.Name; });

TEST(PlayerProgram, SlotsTheAreasDoNotHaveAreNeitherReadNorWritten) {
  TPlayerProgram program = Program(2, 0, 1);
  for (TSlotPlace place : {TSlotPlace{paMain, -1}, TSlotPlace{paMain, 2},
                           TSlotPlace{paFunction1, 0}, TSlotPlace{paFunction2, 1}}) {
    EXPECT_FALSE(program.SetCommand(place, ctMove));
    EXPECT_EQ(program.Command(place), ctNone);
  }
  EXPECT_EQ(program.PlacedSlots(), 0);
}

// Gaps are skipped, a call counts one slot and expands to its function.
TEST(PlayerProgram, ReadsAsTheRunTakesIt) {
  TPlayerProgram program = Program(4, 3, 3);
  program.SetCommand({paMain, 1}, ctF1);
  program.SetCommand({paMain, 3}, ctLight);
  program.SetCommand({paFunction1, 2}, ctMove);
  program.SetCommand({paFunction1, 0}, ctRotateCW);
  EXPECT_EQ(program.Commands(paMain), (TArrCommands{ctF1, ctLight}));
  EXPECT_EQ(program.PlacedSlots(), 4);
  EXPECT_FALSE(program.HasEndlessCall());
  EXPECT_EQ(program.Expanded(), (TArrCommands{ctRotateCW, ctMove, ctLight}));
  TArrCommands traced;
  TArrOrigins origins;
  program.ExpandTraced(traced, origins);
  EXPECT_EQ(traced, program.Expanded());
  ASSERT_EQ(origins.size(), 3u);
  EXPECT_EQ(origins[1].Depth, 2);
  EXPECT_EQ(origins[1].Places[0], (TSlotPlace{paMain, 1}));
  EXPECT_EQ(origins[1].Places[1], (TSlotPlace{paFunction1, 2}));

  program.SetCommand({paFunction2, 0}, ctF1);
  program.SetCommand({paFunction1, 1}, ctF2);
  EXPECT_TRUE(program.HasEndlessCall());
  program.ClearArea(paFunction2);
  EXPECT_FALSE(program.HasEndlessCall());
  program.Clear();
  EXPECT_EQ(program.PlacedSlots(), 0);
  EXPECT_EQ(program.Slots()[paFunction1], (TArrCommands{ctNone, ctNone, ctNone}));
}

}  // namespace
