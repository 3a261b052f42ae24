// The editor's actions on the level being made, as its view and keys ask for them: the tools
// on a cell, the material, sky, limits and title, undo and redo, and the player's files.
// Each change restarts the live proof; the proof's slot target goes into the file when the
// level is saved, and a level saved while its proof still runs is saved again with the
// target once the proof has it. The view redraws the board when told through OnChanged.
#pragma once

#include "editor/LevelDraft.h"
#include "editor/LevelProof.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TUserLevels;

enum class TEditorTool : uint8_t { Stack, Lamp, Start };

class TLevelEditor {
 public:
  // Materials and Skies are the catalogue's names the cycling goes through. Levels is not
  // owned.
  TLevelEditor(const TProgramLimits& Panel, TUserLevels& Levels,
               std::vector<std::string> Materials, std::vector<std::string> Skies);

  void SetTool(TEditorTool Tool) { FTool = Tool; }
  TEditorTool Tool() const { return FTool; }
  // The tool on a cell: the stack tool raises it (Secondary: lowers it), the lamp tool
  // switches its lamp, the start tool puts the robot there or turns it.
  void ClickCell(TBoardCell Cell, bool Secondary);
  void NextMaterial();
  void NextSky();
  void ChangeLimit(TProgramArea Area, int Delta);
  void SetTitle(const std::string& Title);
  void Undo();
  void Redo();

  // An empty board under no name.
  void New();
  // Saved under Name (which it then has); false when refused or failed (said in a box).
  bool Save(const std::string& Name);
  bool Open(const std::string& Name);
  // A copy of the level as last saved or opened, titled Title, under To, which the editor
  // then edits (changes not saved stay so); false with no name yet, or when refused or
  // failed (said in a box).
  bool Copy(const std::string& To, const std::string& Title);
  // Deletes the level's file; the board stays, under no name.
  bool Delete();
  const std::string& Name() const { return FName; }
  // The level has changed since it was saved, opened or begun (the proof's target aside).
  bool Unsaved() const;

  // Called each frame: picks up the proof's answer.
  void Progress();
  // Blocks until the proof has answered (no frame loop: tests).
  void WaitForProof();
  std::string ProofLine() const { return ProofText(FProof.Answer()); }
  const TProofAnswer& Proof() const { return FProof.Answer(); }
  const TLevelDraft& Draft() const { return FDraft; }

  std::function<void()> OnChanged;

 private:
  void Changed(bool Edited);
  void TakeProof();
  void Keep() { FKept = FDraft.Board(); }

  TLevelDraft FDraft;
  TLevelProof FProof;
  TUserLevels& FLevels;
  std::vector<std::string> FMaterials, FSkies;
  TEditorTool FTool = TEditorTool::Stack;
  std::string FName;
  TDraftBoard FKept;  // as last saved, opened or begun
  bool FSaveWhenProven = false;  // saved while the proof ran: saved again with its target
};
