/*
 * Passes edits to the draft and its flag for a real change to Changed, which restarts the proof
 * and calls OnChanged. The answer comes back through TakeProof, either at once or from a later
 * Progress or WaitForProof, and sets the draft's target. Keep's snapshot FKept is what Unsaved
 * compares with and what Copy writes out, so it is taken after each successful save or open.
 */
#include "editor/LevelEditor.h"

#include "editor/UserLevels.h"

TLevelEditor::TLevelEditor(const TProgramLimits& Panel, TUserLevels& Levels,
                           std::vector<std::string> Materials, std::vector<std::string> Skies)
    : FDraft(Panel), FProof(Panel), FLevels(Levels), FMaterials(std::move(Materials)),
      FSkies(std::move(Skies)) {
  Keep();
  Changed(true);
}

// An edit makes the proven target stale: it is taken off until the new proof gives it.
void TLevelEditor::Changed(bool Edited) {
  if (!Edited) return;
  // Cleared before TakeProof below, or an answer given at once would write the unsaved edit over
  // the player's file.
  FSaveWhenProven = false;
  FDraft.SetTargetSlots(0);
  FProof.Start(FDraft.FileText());
  // Missing or unreachable lamps are answered inside Start, with no later Poll to report them;
  // otherwise the answer is still Checking and this does nothing.
  TakeProof();
  if (OnChanged) OnChanged();
}

void TLevelEditor::ClickCell(TBoardCell Cell, bool Secondary) {
  switch (FTool) {
    case TEditorTool::Stack: Changed(Secondary ? FDraft.Lower(Cell) : FDraft.Raise(Cell)); return;
    case TEditorTool::Lamp: Changed(FDraft.ToggleLamp(Cell)); return;
    case TEditorTool::Start: Changed(FDraft.PlaceStart(Cell)); return;
  }
}

void TLevelEditor::NextMaterial() { Changed(FDraft.CycleBlockMaterial(FMaterials)); }
void TLevelEditor::NextSky() { Changed(FDraft.CycleSky(FSkies)); }
void TLevelEditor::ChangeLimit(TProgramArea Area, int Delta) { Changed(FDraft.ChangeLimit(Area, Delta)); }
void TLevelEditor::SetTitle(const std::string& Title) { Changed(FDraft.SetTitle(Title)); }
void TLevelEditor::Undo() { Changed(FDraft.Undo()); }
void TLevelEditor::Redo() { Changed(FDraft.Redo()); }

void TLevelEditor::New() {
  FDraft.Clear();
  FName.clear();
  Keep();
  Changed(true);
}

bool TLevelEditor::Save(const std::string& Name) {
  // A failed save returns before the name and snapshot move, so the level still counts as unsaved.
  if (!FLevels.Save(Name, FDraft.FileText())) return false;
  FName = Name;
  Keep();
  FSaveWhenProven = FProof.Answer().Kind == TProofKind::Checking;
  return true;
}

bool TLevelEditor::Open(const std::string& Name) {
  const std::optional<std::string> text = FLevels.Open(Name);
  if (!text) return false;
  FDraft.ReadText(*text, FLevels.PathOf(Name));
  FName = Name;
  Keep();
  // Drops the slot target read from the file and has it proven again, without writing the file.
  Changed(true);
  return true;
}

bool TLevelEditor::Unsaved() const {
  TDraftBoard kept = FKept;
  // The target may arrive after Keep, so it is made equal before comparing.
  kept.TargetSlots = FDraft.Board().TargetSlots;
  return !(kept == FDraft.Board());
}

// The copy's own title is an edit of the draft, undone like the others, but no change
// that needs saving: the copy's file has it.
bool TLevelEditor::Copy(const std::string& To, const std::string& Title) {
  if (FName.empty()) return false;
  TDraftBoard copy = FKept;
  copy.Title = CleanTitle(Title);
  if (!FLevels.Save(To, LevelFileText(copy))) return false;
  FName = To;
  // Set before SetTitle, whose OnChanged may already ask Unsaved.
  FKept.Title = copy.Title;
  SetTitle(copy.Title);
  return true;
}

bool TLevelEditor::Delete() {
  if (FName.empty() || !FLevels.Delete(FName)) return false;
  FName.clear();
  FSaveWhenProven = false;
  return true;
}

void TLevelEditor::Progress() {
  if (FProof.Poll()) TakeProof();
}

void TLevelEditor::WaitForProof() {
  FProof.Wait();
  TakeProof();
}

// A proven level carries its slot target; one saved before the proof ended gets it now.
void TLevelEditor::TakeProof() {
  const TProofAnswer& answer = FProof.Answer();
  if (answer.Kind == TProofKind::Checking) return;
  FDraft.SetTargetSlots(answer.Kind == TProofKind::Proven ? answer.Slots : 0);
  if (FSaveWhenProven && !FName.empty()) FLevels.Save(FName, FDraft.FileText());
  FSaveWhenProven = false;
}
