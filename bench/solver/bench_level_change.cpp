// bench_level_change [--rounds N]: what a level change costs the frame thread while the
// solver searches a 16-lamp level, against a plain play frame, in one run with the real
// main window and data (SDL's offscreen driver without a display).
//
// Two boards of 16 lamps, in program folders of their own that share the shipped data: on
// the open one the fewest-commands search runs through millions of states to its answer;
// on the walled one the robot can reach no lamp and the search ends at once.
// Each round measures plain frames on the walled board, a level change there (no search
// running), frames on the open board while its search runs (the search takes a core the
// renderer's threads would use), and a level change on the open board a few frames after
// the previous one started its search (so the change abandons a running search). The search's own time to
// its end, and the time an abandoned search takes to notice, are measured beside them with
// the solver worker alone: the second is what a frame would wait if the change joined.
#include "BenchSupport.h"
#include "HeadlessBoard.h"

#include "game/uGame.h"
#include "level/SolverWorker.h"
#include "platform/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLamps = 16;
constexpr int kFramesBeforeChange = 3;  // the search under way has taken its table by then

// Lamps on the first 16 cells of rows X = 1 and 2; the robot on (1, 1), or walled in on
// (8, 8) by two stacks it cannot climb.
std::string BoardText(bool walled) {
  std::string text = "[GENERAL]\nBlockMaterialName=Stone\nSkyMaterialName=SkyDay\n";
  text += walled ? "StartPosX=8\nStartPosY=8\nBotNumDirection=3\nCountBlocks=2\n"
                 : "StartPosX=1\nStartPosY=1\nBotNumDirection=1\nCountBlocks=0\n";
  text += "CountLights=" + std::to_string(kLamps) + "\n";
  if (walled)
    text += "[BLOCK1]\nCount=2\nX=7\nY=8\n[BLOCK2]\nCount=2\nX=8\nY=7\n";
  for (int i = 0; i < kLamps; ++i)
    text += "[LIGHT" + std::to_string(i + 1) + "]\nX=" + std::to_string(i / 8 + 1) + "\nY=" +
            std::to_string(i % 8 + 1) + "\n";
  return text;
}

// A program folder whose data is the shipped one (linked) and whose only level is Board.
class TProgramFolder {
 public:
  TProgramFolder(const std::string& shipped, const std::string& name, const std::string& board)
      : FPath(fs::temp_directory_path() / ("korvalin-bench-" + name + "-" +
                                           std::to_string(getpid()))) {
    fs::create_directories(FPath / "levels");
    for (const char* data : {"gui", "models", "textures"})
      fs::create_directory_symlink(fs::path(shipped) / data, FPath / data);
    std::ofstream(FPath / "levels" / "Level01.level") << board;
  }
  ~TProgramFolder() {
    std::error_code ec;
    fs::remove_all(FPath, ec);
  }
  std::string Path() const { return FPath.string() + "/"; }

 private:
  fs::path FPath;
};

struct TFigures {
  std::vector<double> Frame, FrameSearching, ChangeIdle, ChangeSearching;
};

double Timed(const std::function<void()>& step) {
  const double start = WallSeconds();
  step();
  return WallSeconds() - start;
}

void MeasureRound(TGameWindow& w, const TProgramFolder& open, const TProgramFolder& walled,
                  TFigures& figures) {
  SetProgramFolder(walled.Path());
  Game->LoadLevel();
  for (int i = 0; i < kFramesBeforeChange; ++i) figures.Frame.push_back(Timed([&w] { w.SceneFrame(); }));
  figures.ChangeIdle.push_back(Timed([&w] {
    Game->LoadLevel();
    w.SceneFrame();
  }));
  SetProgramFolder(open.Path());
  Game->LoadLevel();
  for (int i = 0; i < kFramesBeforeChange; ++i)
    figures.FrameSearching.push_back(Timed([&w] { w.SceneFrame(); }));
  figures.ChangeSearching.push_back(Timed([&w] {
    Game->LoadLevel();
    w.SceneFrame();
  }));
}

TMoveRules OpenBoardRules(const TProgramFolder& open) {
  THeadlessBoard board;
  board.Load(open.Path() + "levels/Level01.level");
  return TMoveRules(board.Board(), board.LampCells());
}

// Seconds from the worker's start to its answer, and from an abandon 50 ms into the search
// to the abandoned thread's end (Cancel joins the threads that have ended), ten times.
void MeasureSearch(const TMoveRules& rules, double& toAnswer, std::vector<double>& notices) {
  TSolverWorker worker;
  toAnswer = Timed([&] {
    worker.Start(rules);
    worker.Wait();
  });
  const std::optional<TSolution> answer = worker.TakeResult();
  std::printf("the open board's search: %s after %llu states\n",
              answer && answer->Solved() ? "solved" : "ended",
              answer ? static_cast<unsigned long long>(answer->StatesVisited) : 0ull);
  for (int i = 0; i < 10; ++i) {
    worker.Start(rules);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    notices.push_back(Timed([&] {
      worker.Cancel();
      while (worker.Abandoned() > 0) {
        std::this_thread::yield();
        worker.Cancel();
      }
    }));
  }
}

double Max(const std::vector<double>& v) {
  double most = 0.0;
  for (double x : v) most = std::max(most, x);
  return most;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 20;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
  PreferOffscreenWithoutDisplay();
  const std::string shipped = ExecutableFolder();
  const TProgramFolder open(shipped, "open", BoardText(false));
  const TProgramFolder walled(shipped, "walled", BoardText(true));

  double toAnswer = 0.0;
  std::vector<double> notices;
  MeasureSearch(OpenBoardRules(open), toAnswer, notices);

  SetProgramFolder(walled.Path());
  TGameWindow w;
  if (!w.Open()) return 1;
  w.Form().GLCadencer.SetEnabled(true);
  Game->NewGame();
  for (int i = 0; i < 20; ++i) w.SceneFrame();  // caches filled, first uploads done
  TFigures figures;
  for (int round = 0; round < rounds; ++round) MeasureRound(w, open, walled, figures);

  const double frame = Median(figures.Frame);
  const auto row = [frame](const char* what, const std::vector<double>& v) {
    std::printf("%-48s median %8.2f ms (%5.2f frames), worst %8.2f ms (%5.2f frames)\n", what,
                Median(v) * 1e3, Median(v) / frame, Max(v) * 1e3, Max(v) / frame);
  };
  std::printf("%d rounds; one frame (walled board, no search): median %.2f ms\n", rounds,
              frame * 1e3);
  row("frame during a 16-lamp search", figures.FrameSearching);
  row("level change, no search running", figures.ChangeIdle);
  row("level change during a 16-lamp search", figures.ChangeSearching);
  std::printf("ratio (change during a search / change with none): %.2f\n",
              Median(figures.ChangeSearching) / Median(figures.ChangeIdle));
  std::printf("the 16-lamp search alone: %.0f ms to its answer (%.1f frames)\n", toAnswer * 1e3,
              toAnswer / frame);
  row("an abandoned search's end after the abandon", notices);
  std::printf("(the last is what a change that joined the search would wait)\n");
  return 0;
}
