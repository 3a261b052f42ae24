// The table of sentences that say why a run fell short: its words filled in, never read as
// a format, and a file or a key missing said once in the warning log.
#include "game/RunFaults.h"

#include "platform/WarningLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test writes its own table to FFile and reads it back through TFaultWords. The warning log
// is shared by the whole process, so it is emptied both before and after a test.
class FaultWordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WarningLog::Clear();
    // The process id keeps test processes running side by side from overwriting each other's
    // table.
    FFile = fs::temp_directory_path() / ("korvalin-faults-" + std::to_string(getpid()) + ".ini");
  }
  void TearDown() override {
    fs::remove(FFile);
    WarningLog::Clear();
  }
  // The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
  // before TFaultWords opens it.
  TFaultWords Words(const std::string& Text) {
    std::ofstream(FFile, std::ios::binary) << Text;
    return TFaultWords(FFile.string());
  }
  fs::path FFile;
};

// Name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct TSentenceCase {
  const char* Name;
  TRunFault Fault;
  const char* Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const TSentenceCase& c, std::ostream* os) { *os << c.Name; }

// Holds every key looked for, so loading it logs nothing. The %s%d must come out unchanged.
const char* const kTable =
    "[FAULTS]\nMoveUp=Шаг {step}: выше\nMoveDown=Шаг {step}: ниже {step}\nMoveOffBoard=край\n"
    "JumpTooHigh=%s%d высоко\nJumpLevel=ровно\nJumpOffBoard=край\nLightNoLamp=нет лампы\n"
    "LampPutOut=погасла\nLampDark=лампа {lamps}\nLampsDark=лампы {lamps}, их {count}\nAnd=и\n";

class FaultSentence : public FaultWordsTest, public ::testing::WithParamInterface<TSentenceCase> {};

TEST_P(FaultSentence, FillsTheWordsOfItsKind) {
  const TSentenceCase& c = GetParam();
  EXPECT_EQ(Words(kTable).Sentence(c.Fault), c.Expected);
  EXPECT_TRUE(WarningLog::Lines().empty());
}

// One fault kind takes two sentences: LampsDark with {2} uses the LampDark key, while {1, 2, 4, 7}
// uses LampsDark, with commas and then the And word before the last number.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FaultSentence,
    ::testing::Values(
        TSentenceCase{"Step", {TFaultKind::MoveUp, 3, {}, {}}, "Шаг 3: выше"},
        TSentenceCase{"StepTwice", {TFaultKind::MoveDown, 12, {}, {}}, "Шаг 12: ниже 12"},
        TSentenceCase{"NoFormat", {TFaultKind::JumpTooHigh, 1, {}, {}}, "%s%d высоко"},
        TSentenceCase{"OneLamp", {TFaultKind::LampsDark, 4, {}, {2}}, "лампа 2"},
        TSentenceCase{"TwoLamps", {TFaultKind::LampsDark, 4, {}, {1, 3}}, "лампы 1 и 3, их 2"},
        TSentenceCase{"FourLamps", {TFaultKind::LampsDark, 4, {}, {1, 2, 4, 7}},
                      "лампы 1, 2, 4 и 7, их 4"}),
    [](const ::testing::TestParamInfo<TSentenceCase>& info) { return info.param.Name; });

TEST_F(FaultWordsTest, AMissingFileOrKeyIsSaidOnceAndExplainsNothing) {
  const TFaultWords none = TFaultWords((FFile.string() + ".none"));
  EXPECT_EQ(none.Sentence({TFaultKind::MoveUp, 1, {}, {}}), "");
  ASSERT_EQ(WarningLog::Lines().size(), 1u);
  EXPECT_NE(WarningLog::Lines()[0].find("can't be read"), std::string::npos);

  // Drops the first table's warning so that the count below is the second's alone.
  WarningLog::Clear();
  const TFaultWords some = Words("[FAULTS]\nMoveUp=выше\nLampsDark=лампы {lamps}\n");
  EXPECT_EQ(some.Sentence({TFaultKind::MoveUp, 1, {}, {}}), "выше");
  EXPECT_EQ(some.Sentence({TFaultKind::JumpLevel, 1, {}, {}}), "");
  // All the missing keys share one line, and asking for JumpLevel adds no other.
  ASSERT_EQ(WarningLog::Lines().size(), 1u);
  const std::string line = WarningLog::Lines()[0];
  for (const char* key : {"MoveDown", "LightNoLamp", "LampDark", "And"})
    EXPECT_NE(line.find(key), std::string::npos) << key;
  EXPECT_EQ(line.find("MoveUp"), std::string::npos);
}

}  // namespace
