// What the player can ask the game for: each action and what it does, the keys that ask for
// one, and the menu's items.
#include "game/uGame.h"

#include "game/ProgramKeeper.h"
#include "game/RunControl.h"
#include "menu/uGameMenu.h"

// Every action the player can ask for: a panel button's number reaches only the rows marked
// FromPanel; the menu items and the keys reach any row.
struct TGame::TAction {
  int Action;
  void (*Perform)(TGame&);
  bool FromPanel;
};

const TGame::TAction TGame::kActions[] = {
    {gaSaveAndQuit, [](TGame& g) { g.Quit(); }, true},
    {gaAbout, [](TGame& g) { g.FHost->ShowAbout(); }, true},
    {gaRunOrStop, [](TGame& g) { g.FRun->RunOrStop(); }, true},
    {gaReset, [](TGame& g) { g.Reset(); }, true},
    {gaShowMenu, [](TGame& g) { g.ShowMenu(); }, true},
    {gaPauseOrResume, [](TGame& g) { g.FRun->PauseOrResume(); }, true},
    {gaStep, [](TGame& g) { g.FRun->Step(); }, true},
    {gaHint, [](TGame& g) { g.ShowHint(); }, true},
    {gaContinue, [](TGame& g) { g.ContinueGame(); }, false},
    {gaNewGame, [](TGame& g) { g.AskNewGame(); }, false},
    {gaLevelSelect, [](TGame& g) { g.ShowLevelSelect(); }, false},
    {gaResetCamera, [](TGame& g) { g.ResetCamera(); }, false},
    {gaRestoreProgram, [](TGame& g) { g.RestoreLastProgram(); }, true},
    {gaSpeed, [](TGame& g) { g.FRun->NextSpeed(); }, true},
    {gaHelp, [](TGame& g) { g.ToggleHelp(); }, true},
    {gaUndo, [](TGame& g) { g.FKeeper->Undo(); }, false},
    {gaRedo, [](TGame& g) { g.FKeeper->Redo(); }, false},
    {gaFaster, [](TGame& g) { g.FRun->Faster(); }, false},
    {gaSlower, [](TGame& g) { g.FRun->Slower(); }, false},
    {gaEditor, [](TGame& g) { g.ShowEditor(); }, false},
};

// A key acts in play, or while the level select is shown.
struct TGame::TKeyBinding {
  TKey Key;
  bool InLevelSelect;
  int Action;
};

const TGame::TKeyBinding TGame::kKeys[] = {
    {TKey::Space, false, gaPauseOrResume}, {TKey::S, false, gaStep},
    {TKey::Right, false, gaStep},          {TKey::Home, false, gaResetCamera},
    {TKey::Escape, true, gaShowMenu},      {TKey::Escape, false, gaShowMenu},
    {TKey::Undo, false, gaUndo},           {TKey::Redo, false, gaRedo},
    {TKey::Faster, false, gaFaster},       {TKey::Slower, false, gaSlower},
};

namespace {
// The menu's items by their Tag.
constexpr struct {
  int Tag;
  int Action;
} kMenuItems[] = {{miContinue, gaContinue}, {miNewGame, gaNewGame}, {miAbout, gaAbout},
                  {miExit, gaSaveAndQuit},  {miLevels, gaLevelSelect},
                  {miHelp, gaHelp},         {miEditor, gaEditor}};
}  // namespace

int TGame::MenuAction(int Tag) {
  for (const auto& row : kMenuItems)
    if (row.Tag == Tag) return row.Action;
  return kNoAction;
}

int TGame::KeyAction(TKey Key, bool InLevelSelect) {
  for (const TKeyBinding& binding : kKeys)
    if (binding.Key == Key && binding.InLevelSelect == InLevelSelect) return binding.Action;
  return kNoAction;
}

void TGame::Perform(int Action, bool FromPanel) {
  for (const TAction& row : kActions)
    if (row.Action == Action && (row.FromPanel || !FromPanel)) {
      row.Perform(*this);
      return;
    }
}
