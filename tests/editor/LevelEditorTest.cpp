#include "editor/LevelEditor.h"

#include "editor/UserLevels.h"
#include "game/RecordingHost.h"
#include "level/BoardFixture.h"
#include "platform/WholeFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class LevelEditorTest : public testing::Test {
 protected:
  std::string Saved(const std::string& name) const {
    return ReadWholeFile(Levels.PathOf(name), 1 << 20).Bytes;
  }
  // The robot on (1, 1) facing +X, a lamp three cells ahead.
  void BuildRow() {
    Editor.SetTool(TEditorTool::Start);
    Editor.ClickCell({1, 1}, false);
    Editor.SetTool(TEditorTool::Lamp);
    Editor.ClickCell({4, 1}, false);
  }

  boardtest::TTempFolder Temp;
  TRecordingHost Host;
  TUserLevels Levels{Temp.Path() + "levels-user/", Host};
  TLevelEditor Editor{TProgramLimits{{12, 8, 8}}, Levels, {"Stone", "Brick"}, {"Sky3", "SkyDay"}};
};

TEST_F(LevelEditorTest, AnEmptyBoardHasNoLamps) {
  EXPECT_EQ(Editor.ProofLine(), "Нет ламп");
}

TEST_F(LevelEditorTest, ALevelBuiltFromEmptyIsProvenAndSavedWithItsTarget) {
  int changes = 0;
  Editor.OnChanged = [&changes] { ++changes; };
  BuildRow();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(Editor.ProofLine(), "Проверяю…");
  Editor.WaitForProof();
  EXPECT_EQ(Editor.ProofLine(), "Проходится: не меньше 4 команд, 4 ячеек");
  ASSERT_TRUE(Editor.Save("Ряд"));
  const std::string text = Saved("Ряд");
  EXPECT_NE(text.find("TargetSlots=4\n"), std::string::npos) << text;
  EXPECT_EQ(text, Editor.Draft().FileText());
  Editor.New();
  EXPECT_EQ(Editor.Name(), "");
  ASSERT_TRUE(Editor.Open("Ряд"));
  EXPECT_EQ(Editor.Draft().FileText(), text.substr(0, text.find("TargetSlots")) +
                                           text.substr(text.find("CountBlocks")));
  Editor.WaitForProof();
  EXPECT_EQ(Editor.Draft().FileText(), text);  // proven again: the target is back
}

TEST_F(LevelEditorTest, SavedWhileTheProofRunsIsSavedAgainWithTheTarget) {
  BuildRow();
  ASSERT_TRUE(Editor.Save("Ряд"));  // the proof's answer is picked up only by a frame
  EXPECT_EQ(Saved("Ряд").find("TargetSlots"), std::string::npos);
  Editor.WaitForProof();
  EXPECT_NE(Saved("Ряд").find("TargetSlots=4\n"), std::string::npos);
}

TEST_F(LevelEditorTest, AnEditAfterSavingLeavesTheFileAsSaved) {
  BuildRow();
  ASSERT_TRUE(Editor.Save("Ряд"));
  const std::string saved = Saved("Ряд");
  Editor.SetTool(TEditorTool::Stack);
  Editor.ClickCell({2, 1}, false);
  Editor.WaitForProof();
  EXPECT_EQ(Saved("Ряд"), saved);
  EXPECT_EQ(Editor.ProofLine(), "Проходится: не меньше 4 команд, 4 ячеек");  // a jump on the way
}

TEST_F(LevelEditorTest, ToolsUndoAndRedoRestartTheProof) {
  BuildRow();
  Editor.SetTool(TEditorTool::Stack);
  for (int i = 0; i < 3; ++i) Editor.ClickCell({4, 1}, false);  // the lamp three blocks up
  EXPECT_EQ(Editor.ProofLine(), "Лампа 4,1 недостижима");
  Editor.ClickCell({4, 1}, true);
  Editor.ClickCell({4, 1}, true);
  Editor.WaitForProof();
  EXPECT_EQ(Editor.Draft().Board().Heights[3][0], 1);
  const char* const jumpUp = "Проходится: не меньше 4 команд, 4 ячеек";  // move move jump light
  EXPECT_EQ(Editor.ProofLine(), jumpUp);
  Editor.Undo();
  EXPECT_EQ(Editor.ProofLine(), "Лампа 4,1 недостижима");
  Editor.Redo();
  Editor.WaitForProof();
  EXPECT_EQ(Editor.ProofLine(), jumpUp);
  Editor.ChangeLimit(paMain, -9);  // 3 main slots: function 1 takes the moves
  Editor.WaitForProof();
  EXPECT_EQ(Editor.ProofLine(), "Проходится: не меньше 4 команд, 5 ячеек");
  Editor.ChangeLimit(paFunction1, -8);
  Editor.ChangeLimit(paFunction2, -8);
  Editor.WaitForProof();
  EXPECT_EQ(Editor.ProofLine(), "Не проходится: программа не помещается в ячейки");
}

// A copy is the level as saved, under its own title; changes not saved stay so.
TEST_F(LevelEditorTest, CopyAndDelete) {
  EXPECT_FALSE(Editor.Copy("Ряд (копия)", "Ряд (копия)"));  // no name yet
  BuildRow();
  Editor.SetTitle("Ряд");
  ASSERT_TRUE(Editor.Save("Ряд"));
  Editor.NextSky();
  const std::string title = Levels.CopyTitle("Ряд", TLevelDraft::kMaxTitle);
  ASSERT_TRUE(Editor.Copy(TUserLevels::NameOf(title), title));
  EXPECT_EQ(Editor.Name(), "Ряд (копия)");
  EXPECT_EQ(Editor.Draft().Board().Title, "Ряд (копия)");
  EXPECT_TRUE(Editor.Unsaved());  // the sky
  const std::optional<std::string> copy = Levels.Open("Ряд (копия)");
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->find("Title=Ряд (копия)\n"), std::string::npos);
  EXPECT_NE(copy->find("SkyMaterialName=Sky3\n"), std::string::npos);
  Editor.Undo();  // the copy's title is an edit too
  EXPECT_EQ(Editor.Draft().Board().Title, "Ряд");
  ASSERT_TRUE(Editor.Delete());
  EXPECT_EQ(Editor.Name(), "");
  EXPECT_EQ(Levels.List(), std::vector<std::string>{"Ряд"});
  EXPECT_FALSE(Editor.Delete());
  EXPECT_TRUE(Host.Captions.empty());
}

// What "Новый" and an opened level would throw away: changes since the level was begun,
// saved or opened, but not the target the proof adds, nor edits undone again.
TEST_F(LevelEditorTest, UnsavedMeansChangedSinceBegunSavedOrOpened) {
  EXPECT_FALSE(Editor.Unsaved());
  BuildRow();
  EXPECT_TRUE(Editor.Unsaved());
  Editor.Undo();
  Editor.Undo();
  EXPECT_FALSE(Editor.Unsaved());
  BuildRow();
  ASSERT_TRUE(Editor.Save("Ряд"));
  Editor.WaitForProof();  // the target comes in
  EXPECT_FALSE(Editor.Unsaved());
  Editor.NextSky();
  EXPECT_TRUE(Editor.Unsaved());
  ASSERT_TRUE(Editor.Open("Ряд"));
  EXPECT_FALSE(Editor.Unsaved());
  Editor.SetTitle("Ряд ламп");
  EXPECT_TRUE(Editor.Unsaved());
  Editor.New();
  EXPECT_FALSE(Editor.Unsaved());
}

TEST_F(LevelEditorTest, MaterialAndSkyCycleThroughTheCatalogue) {
  Editor.NextMaterial();
  Editor.NextSky();
  EXPECT_EQ(Editor.Draft().Board().BlockMaterial, "Brick");
  EXPECT_EQ(Editor.Draft().Board().Sky, "SkyDay");
  Editor.NextMaterial();
  EXPECT_EQ(Editor.Draft().Board().BlockMaterial, "Stone");
}

}  // namespace
