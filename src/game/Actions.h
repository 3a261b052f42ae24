// What the player can ask of the game: the actions of the panel's buttons (their numbers
// are the layout's "Action" keys), of the menu's items and of the keys. The controller
// dispatches every one of them from its one action table.
#pragma once

enum TGameAction : int {
  // The panel's interface buttons.
  gaSaveAndQuit = 0,
  gaAbout = 1,
  gaRunOrStop = 2,
  gaReset = 4,
  gaShowMenu = 5,
  gaPauseOrResume = 6,
  gaStep = 7,
  gaHint = 8,
  gaRestoreProgram = 9,  // the program last run on the level back in the areas
  gaSpeed = 10,          // the next speed of watching, round from x4 to x1
  gaHelp = 11,           // the help screen shown, or hidden when it is
  // Reached only from the menu and the keys, never from a layout's button.
  gaContinue = 100,
  gaNewGame,
  gaLevelSelect,
  gaResetCamera,
  gaUndo,
  gaRedo,
  gaFaster,
  gaSlower,
  gaEditor,
};

// The menu items by their place in the menu, which is their Tag.
enum TMenuItemTag : int {
  miContinue = 1,
  miNewGame = 2,
  miAbout = 3,
  miExit = 4,
  miLevels = 5,
  miHelp = 6,
  miEditor = 7
};
