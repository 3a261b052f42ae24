// The whole game built headless in a program folder, saving its progress in a tight loop
// between two states, for save_under_kill.sh to end with SIGKILL at random moments: the
// progress file must then hold one of the two states whole.
//
// The folder needs gui/interface.ini and two levels whose lamp stands on the robot's start
// cell, so a program of one light command completes level 1 at once. The states:
// A = level 1 with 0 commands (a new game), B = level 2 with 1 command (level 1 done).
// Prints "ready" once both states have been saved. With a count, it stops after that many
// rounds and prints the time a save takes.
//
// Usage: save_loop FOLDER [rounds]
#include "game/uGame.h"
#include "interface/uGameInterface.h"
#include "platform/Paths.h"
#include "shell/uMain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool SaveNewGame(TGame& game) {
  game.NewGame();
  return game.CurrentLevel() == 1 && game.TotalCommands() == 0 && game.SaveProgress();
}

// One light on the start cell completes level 1 within the run button's action.
bool SaveLevelDone(TGame& game) {
  Game->Panel().MainArea()->Buttons(0)->SetCommand(ctLight);
  game.DoAction(gaRunOrStop);
  return game.CurrentLevel() == 2 && game.TotalCommands() == 1 && game.SaveProgress();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: save_loop FOLDER [rounds]\n");
    return 2;
  }
  SetProgramFolder(argv[1]);
  const long rounds = argc > 2 ? std::atol(argv[2]) : -1;
  TRecordingWindowSystem windowSystem;
  SetCurrentWindowSystem(&windowSystem);
  TfmMain window(windowSystem);
  window.Clock = [] { return 0.0; };
  if (!Game || !Game->Panel().MainArea()) {
    std::fprintf(stderr, "save_loop: no game or panel in %s\n", argv[1]);
    return 2;
  }
  TGame& game = *Game;
  if (!SaveNewGame(game) || !SaveLevelDone(game)) {
    std::fprintf(stderr, "save_loop: the two states could not be reached and saved\n");
    return 2;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  const auto start = std::chrono::steady_clock::now();
  for (long round = 0; rounds < 0 || round < rounds; ++round) {
    if (!SaveNewGame(game) || !SaveLevelDone(game)) {
      std::fprintf(stderr, "save_loop: a save failed in round %ld\n", round);
      return 1;
    }
  }
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  std::printf("%ld rounds, %.3f ms a round (two saves and the game steps between them)\n",
              rounds, spent.count() / static_cast<double>(rounds > 0 ? rounds : 1));
  return 0;
}
