#include "editor/EditorView.h"

#include "bot/uBot.h"
#include "level/uLevel.h"
#include "platform/IniFile.h"

namespace {
// The robot's texture is in the catalogue too; it is no block.
constexpr const char* kRobotSkin = "Robot";
}  // namespace

TMaterialChoices ReadMaterialChoices(const std::string& CatalogueFile) {
  const TIniFile ini(CatalogueFile);
  TMaterialChoices choices;
  const int count = ini.ReadInteger("GENERAL", "Count", 0);
  for (int n = 1; n <= count; ++n) {
    const std::string name = ini.ReadString("TEXTURE" + std::to_string(n), "MaterialName", "");
    if (name.empty() || name == kRobotSkin) continue;
    (name.rfind("Sky", 0) == 0 ? choices.Skies : choices.Blocks).push_back(name);
  }
  return choices;
}

TEditorView::TEditorView(TLevel& Board, TBot& Robot, TGameHost& Host, const TProgramLimits& Panel,
                         const std::string& Folder, TMaterialChoices Choices)
    : FBoard(Board),
      FRobot(Robot),
      FLevels(Folder, Host),
      FEditor(Panel, FLevels, std::move(Choices.Blocks), std::move(Choices.Skies)) {
  FEditor.OnChanged = [this] {
    if (FShown) ShowDraft();
  };
}

TEditorView::~TEditorView() { FEditor.OnChanged = nullptr; }

void TEditorView::Show() {
  FShown = true;
  ShowDraft();
}

// A draft without lamps is no playable level, but its blocks and start are shown all the
// same: the board is built before the lamps are counted.
void TEditorView::ShowDraft() {
  FBoard.LoadFromText(FEditor.Draft().FileText());
  FRobot.ResetToStart();
}

void TEditorView::KeyDown(TKey Key) {
  switch (Key) {
    case TKey::Undo: FEditor.Undo(); return;
    case TKey::Redo: FEditor.Redo(); return;
    case TKey::Escape:
      if (OnMenu) OnMenu();
      return;
    default: return;
  }
}

void TEditorView::Progress() { FEditor.Progress(); }
