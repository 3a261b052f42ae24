// The editor's live proof says what the level checker says, on a table of boards.
#include "editor/LevelProof.h"

#include "editor/LevelEditor.h"
#include "editor/UserLevels.h"
#include "platform/GameHost.h"

#include "LevelCheck.h"
#include "LevelFixture.h"
#include "platform/WholeFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace levelstest;

// A wall two blocks high along Y = 4 with the robot on it: once down on either side it never
// gets to the other.
std::string WallBetweenLamps() {
  // One block section per X closes the whole row, so there is no way round the wall. A jump climbs
  // one block and the wall is two high. Either lamp can be lit alone, but after the drop to (1, 3)
  // the one on (1, 5) is out of reach, and the other way about.
  std::string sections;
  for (int x = 1; x <= 8; ++x) sections += Block(x, 2, x, 4);
  return LevelText(1, 4, 1, 8, 2, sections + Lamp(1, 1, 3) + Lamp(2, 1, 5));
}

std::string WithGeneralKeys(const std::string& text, const std::string& keys) {
  // The search finds the line break before the second section header, and the + 1 puts the keys
  // right after it, as the last lines of [GENERAL]. The text needs a section after [GENERAL]: with
  // none, npos + 1 wraps to 0 and the keys land in front of the header.
  return text.substr(0, text.find("\n[", 1) + 1) + keys + text.substr(text.find("\n[", 1) + 1);
}

std::string Shipped(int number) { return ReadWholeFile(ShippedLevel(number), 1 << 20).Bytes; }

// What the proof should answer, read off the checker's report.
TProofKind KindOf(const TLevelReport& report) {
  // The first finding with a proof answer of its own decides, so the order of the report's
  // findings matters. Kinds without one, such as TargetDiffers, are passed over, and a level with
  // only those counts as proven.
  for (const TFinding& finding : report.Findings) {
    switch (finding.Kind) {
      case TFindingKind::NoLamps: return TProofKind::NoLamps;
      case TFindingKind::LampUnreachable: return TProofKind::LampUnreachable;
      case TFindingKind::LampsExclusive: return TProofKind::NoProgram;
      case TFindingKind::NoProgramFits: return TProofKind::NoProgramFits;
      // The checker tells the lamp cap from a search bound; the proof has one kind for both.
      case TFindingKind::TooManyLamps:
      case TFindingKind::NotProven: return TProofKind::TooLarge;
      default: break;
    }
  }
  return TProofKind::Proven;
}

// Expected is held against the checker's report as well as the proof's answer, so a wrong row
// shows as such.
struct TProofCase {
  const char* Name;
  std::string Text;
  TProofKind Expected;
};

TEST(LevelProofTest, AnswersAsTheCheckerDoes) {
  // The two rows with limits share a board: the lamp four cells ahead takes "move move move move
  // light", five commands. Three main slots and no functions can't hold them. Four main slots can
  // with function 1 open, for instance "f1 f1 light" with the body "move move".
  const TProofCase cases[] = {
      {"straight row", LevelText(1, 1, 1, 0, 1, Lamp(1, 4, 1)), TProofKind::Proven},
      {"a step up", LevelText(1, 1, 1, 1, 1, Block(1, 1, 2, 1) + Lamp(1, 2, 1)),
       TProofKind::Proven},
      {"no lamps", LevelText(1, 1, 1, 0, 0, ""), TProofKind::NoLamps},
      {"lamp on a tower",
       LevelText(1, 1, 1, 1, 2, Block(1, 3, 3, 3) + Lamp(1, 2, 2) + Lamp(2, 3, 3)),
       TProofKind::LampUnreachable},
      {"lamps either side of a wall", WallBetweenLamps(), TProofKind::NoProgram},
      {"limits too tight",
       WithGeneralKeys(LevelText(1, 1, 1, 0, 1, Lamp(1, 5, 1)),
                       "MainSlots=3\nFunc1Slots=0\nFunc2Slots=0\n"),
       TProofKind::NoProgramFits},
      {"limits that ask for function 1",
       WithGeneralKeys(LevelText(1, 1, 1, 0, 1, Lamp(1, 5, 1)), "MainSlots=4\nFunc2Slots=0\n"),
       TProofKind::Proven},
      {"17 lamps", ManyLamps(17), TProofKind::TooLarge},
      {"shipped level 1", Shipped(1), TProofKind::Proven},
      {"shipped level 16", Shipped(16), TProofKind::Proven},
      {"shipped level 21", Shipped(21), TProofKind::Proven},
  };
  boardtest::TTempFolder folder;
  // One proof serves all the rows, so an answer left over from the row before would show as a
  // mismatch.
  TLevelProof proof(PanelSlots());
  for (const TProofCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TLevelReport report = CheckLevel(folder.Write("case.level", c.Text));
    // The row is checked against the checker first; if they disagree, the test stops before the
    // proof is blamed.
    ASSERT_EQ(KindOf(report), c.Expected);
    proof.Start(c.Text);
    proof.Wait();
    const TProofAnswer& answer = proof.Answer();
    EXPECT_EQ(answer.Kind, c.Expected) << ProofText(answer);
    // Other kinds need not have a fewest solution or a best program, and the lines below
    // dereference both unchecked.
    if (c.Expected != TProofKind::Proven) continue;
    EXPECT_EQ(answer.Commands, static_cast<int>(report.Fewest->Commands.size()));
    EXPECT_EQ(answer.Slots, report.Slots->Best->Slots());
    EXPECT_EQ(answer.Way.size(), report.Fewest->Commands.size());
  }
}

// A box nobody sees: the level's files must never ask for one here.
class TSilentHost : public TGameHost {
 public:
  void SetFrameLoopEnabled(bool) override {}
  void ShowMessage(const std::string&, const std::string&) override { ++Boxes; }
  int ShowChoice(const std::string&, const std::string&, const std::vector<std::string>&,
                 int) override {
    // Counts the box, then answers with choice 0.
    return ++Boxes, 0;
  }
  void ShowAbout() override {}
  void SetAltText(const std::string&) override {}
  void CloseMainWindow() override {}
  int Boxes = 0;
};

// A level built in the editor from an empty board and saved is accepted by the checker,
// with the slot target the proof found.
TEST(LevelProofTest, ALevelMadeInTheEditorPassesTheCheck) {
  // Locals are destroyed in reverse order, so the editor goes before the levels and the host it
  // works with, and the folder goes last.
  boardtest::TTempFolder folder;
  TSilentHost host;
  TUserLevels levels(folder.Path(), host);
  TLevelEditor editor(PanelSlots(), levels, {"Stone"}, {"Sky3"});
  editor.SetTool(TEditorTool::Start);
  editor.ClickCell({7, 3}, false);
  editor.ClickCell({7, 3}, false);  // facing +Y
  editor.SetTool(TEditorTool::Stack);
  // One block on (7, 4) and two on (7, 5) make a stair of single steps, each within a jump. The
  // shortest way is "jump jump light jump move light", six commands.
  editor.ClickCell({7, 4}, false);
  editor.ClickCell({7, 5}, false);
  editor.ClickCell({7, 5}, false);
  editor.SetTool(TEditorTool::Lamp);
  editor.ClickCell({7, 5}, false);
  editor.ClickCell({7, 7}, false);
  editor.ChangeLimit(paMain, -8);
  editor.SetTitle("Две ступени");
  // The target is compared with the proof's slots below, so the proof must have finished before
  // the level is saved.
  editor.WaitForProof();
  ASSERT_EQ(editor.Proof().Kind, TProofKind::Proven) << editor.ProofLine();
  ASSERT_TRUE(editor.Save("Ступени"));
  const TLevelReport report = CheckLevel(levels.PathOf("Ступени"));
  // Each finding fails the test with its own text, which tells more than a check that the list is
  // empty.
  for (const TFinding& finding : report.Findings) ADD_FAILURE() << finding.Text;
  EXPECT_TRUE(report.Proven());
  ASSERT_TRUE(report.Target);
  EXPECT_EQ(*report.Target, editor.Proof().Slots);
  EXPECT_EQ(static_cast<int>(report.Fewest->Commands.size()), editor.Proof().Commands);
  EXPECT_EQ(host.Boxes, 0);
}

TEST(LevelProofTest, TheLineNamesTheUnreachableLamp) {
  TLevelProof proof(PanelSlots());
  // The lamp's X and Y differ, so a line that swapped them would fail. There is no Wait here: both
  // answers must be ready when Start returns.
  proof.Start(LevelText(1, 1, 1, 1, 2, Block(1, 3, 3, 4) + Lamp(1, 2, 2) + Lamp(2, 3, 4)));
  EXPECT_EQ(ProofText(proof.Answer()), "Лампа 3,4 недостижима");  // known at once
  proof.Start(LevelText(1, 1, 1, 0, 0, ""));
  EXPECT_EQ(ProofText(proof.Answer()), "Нет ламп");
}

TEST(LevelProofTest, ProvenLineSaysTheCountsInTheirForms) {
  // The Russian noun follows the number's ending: 1 and 21 take "команды", while 3 and 12 take
  // "команд". 11 ends in 1 but takes the plural "ячеек", which the last row checks beside 21.
  struct TCase {
    int Commands, Slots;
    const char* Text;
  } cases[] = {
      {1, 1, "Проходится: не меньше 1 команды, 1 ячейки"},
      {3, 2, "Проходится: не меньше 3 команд, 2 ячеек"},
      {12, 9, "Проходится: не меньше 12 команд, 9 ячеек"},
      {21, 11, "Проходится: не меньше 21 команды, 11 ячеек"},
  };
  for (const TCase& c : cases) {
    TProofAnswer answer;
    answer.Kind = TProofKind::Proven;
    answer.Commands = c.Commands;
    answer.Slots = c.Slots;
    EXPECT_EQ(ProofText(answer), c.Text);
  }
}

// A slot search stopped at its bound still gives the fewest commands and their way.
TEST(LevelProofTest, ASlotSearchAtItsBoundKeepsTheFewestCommands) {
  // 64 states and 64 function bodies are far too few for this level's slot search, while the
  // fewest commands must still be found.
  TLevelProof proof(PanelSlots(), TSearchBounds{64, 64, uint64_t{64} << 20});
  const std::string text = Shipped(16);
  proof.Start(text);
  proof.Wait();
  const TProofAnswer& answer = proof.Answer();
  ASSERT_EQ(answer.Kind, TProofKind::TooLarge) << ProofText(answer);
  boardtest::TTempFolder folder;
  // The checker runs with its default bounds here, so its fewest commands are an independent
  // figure to compare with.
  const TLevelReport report = CheckLevel(folder.Write("case.level", text));
  ASSERT_TRUE(report.Fewest);
  EXPECT_EQ(answer.Commands, static_cast<int>(report.Fewest->Commands.size()));
  EXPECT_EQ(answer.Way.size(), report.Fewest->Commands.size());
  // rfind from position 0 tests for a prefix. The space after the number keeps 10 from matching
  // 100.
  EXPECT_EQ(ProofText(answer).rfind("Не меньше " + std::to_string(answer.Commands) + " ", 0), 0u)
      << ProofText(answer);
}

TEST(LevelProofTest, TooLargeLineSaysWhatWasFound) {
  TProofAnswer answer;
  answer.Kind = TProofKind::TooLarge;
  answer.Reason = "больше 16 ламп";
  EXPECT_EQ(ProofText(answer), "Слишком большой уровень для проверки: больше 16 ламп");
  // With Commands set, the same kind gets the other wording: the count is given and only the slots
  // are called unchecked.
  answer.Commands = 21;
  answer.Reason = "поиск дошёл до границы функций";
  EXPECT_EQ(ProofText(answer),
            "Не меньше 21 команды; ячейки не проверены: поиск дошёл до границы функций");
}

// A change while a long proof runs cancels it: the answer is the new level's, and only
// one search runs at a time however many changes come.
TEST(LevelProofTest, AChangeCancelsTheProofUnderWay) {
  TLevelProof proof(PanelSlots());
  // These counts stay within the solver's cap of 16 lamps, so every Start has a real search to
  // begin; 17 would be turned down as too large.
  for (int lamps = 16; lamps >= 12; --lamps) {
    proof.Start(ManyLamps(lamps));
    EXPECT_EQ(ProofText(proof.Answer()), "Проверяю…");
    EXPECT_TRUE(proof.Searching());
  }
  // The lamp is two cells ahead: "move move light", the 3 commands expected below.
  proof.Start(LevelText(1, 1, 1, 0, 1, Lamp(1, 3, 1)));
  proof.Wait();
  EXPECT_FALSE(proof.Searching());
  EXPECT_EQ(proof.Answer().Kind, TProofKind::Proven);
  EXPECT_EQ(proof.Answer().Commands, 3);
  EXPECT_FALSE(proof.Poll());  // handed over once
  proof.Start(ManyLamps(14));
  proof.Start(LevelText(1, 1, 1, 0, 0, ""));  // answered at once; the search is cancelled
  EXPECT_EQ(proof.Answer().Kind, TProofKind::NoLamps);
  // Waiting gives the cancelled search of 14 lamps its chance to overwrite the answer, which must
  // stay NoLamps.
  proof.Wait();
  EXPECT_EQ(proof.Answer().Kind, TProofKind::NoLamps);
}

}  // namespace
