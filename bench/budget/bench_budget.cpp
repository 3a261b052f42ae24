// The game's performance budget, measured side by side in one run on this machine's
// software OpenGL and printed as one table of figure, baseline and ratio:
//  - frames: a menu frame and play frames (a real level on the board, the robot running a
//    program, the panel shown) against an empty frame (clear and swap), alternating in
//    blocks in one process, with the real main window and data;
//  - processes: the real executable against a bare SDL2 + GL window program, each started
//    several times, alternating: start to first frame, peak resident memory, and CPU used
//    while idling in the menu (both loops sleep 20 ms before each frame).
// Without a display the offscreen video driver is used.
// Usage: bench_budget [--frames N] [--runs N] [--idle-seconds S] [--frames-only]
#include "BenchSupport.h"

#include "bot/uBot.h"
#include "game/uGame.h"
#include "interface/uGameInterface.h"
#include "level/uLevel.h"
#include "platform/Paths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBlock = 20;  // frames of one kind in a row
constexpr double kStartTimeout = 60.0;
constexpr double kSettleSeconds = 1.5;  // after the first frame, before the idle window
constexpr double kEndTimeout = 10.0;
constexpr int kAttempts = 3;  // a run ended from outside (a test's clean-up) is repeated

struct TOptions {
  int Frames = 200;
  int Runs = 3;
  double IdleSeconds = 10.0;
  bool FramesOnly = false;  // quick: no processes
};

// --- The table.

struct TRow {
  std::string Figure, Unit, Baseline, Target;
  double Value = 0.0, Base = 0.0, Limit = 0.0;  // Limit 0: no target
};

void PrintTable(const std::vector<TRow>& rows) {
  std::printf("%-52s %12s %12s %7s  %-8s %s\n", "figure", "measured", "baseline", "ratio",
              "target", "baseline is");
  for (const TRow& r : rows) {
    const double ratio = r.Base > 0 ? r.Value / r.Base : 0.0;
    std::string verdict;
    if (r.Limit > 0) verdict = (ratio <= r.Limit ? "<= " : "> ") + r.Target;
    std::printf("%-52s %9.2f %-2s %9.2f %-2s %7.2f  %-8s %s\n", r.Figure.c_str(), r.Value,
                r.Unit.c_str(), r.Base, r.Unit.c_str(), ratio, verdict.c_str(),
                r.Baseline.c_str());
  }
}

// Three rows of one frame comparison: whole-process CPU (the figure with the target:
// software GL rasterises on threads of its own), main-thread CPU and wall time.
void AddFrameRows(std::vector<TRow>& rows, const std::string& what, const TFrameTimes& frame,
                  const TFrameTimes& empty) {
  const auto row = [&](const char* how, const std::vector<double>& a,
                       const std::vector<double>& b, double limit) {
    rows.push_back({what + ": " + how, "ms", "empty frame", limit > 0 ? "2.5" : "",
                    Median(a) * 1e3, Median(b) * 1e3, limit});
  };
  row("CPU whole process", frame.Process, empty.Process, 2.5);
  row("CPU main thread", frame.Main, empty.Main, 0.0);
  row("wall", frame.Wall, empty.Wall, 0.0);
}

// --- Frames in this process.

// The player's program: there and back along level 1's row of blocks without lighting
// the lamp, so the robot keeps walking and the level never ends.
const TCommandType kWalkProgram[] = {ctMove, ctMove,     ctMove,     ctRotateCW, ctRotateCW,
                                     ctMove, ctMove,     ctMove,     ctRotateCW, ctRotateCW};
// Turning on the spot works on any board.
const TCommandType kTurnProgram[] = {ctRotateCW, ctRotateCW, ctRotateCW, ctRotateCW,
                                     ctRotateCCW, ctRotateCCW, ctRotateCCW, ctRotateCCW};

template <size_t N>
void FillMainProgram(const TCommandType (&program)[N]) {
  TInterfaceArea* main = Game->Panel().MainArea();
  for (int i = 0; i < main->ButtonCount(); ++i)
    main->Buttons(i)->SetCommand(i < static_cast<int>(N) ? program[i] : ctNone);
}

// Run pressed: the robot starts the program from the level's start.
void RunProgram() {
  if (Game->Running()) Game->DoAction(2);  // stop
  Game->DoAction(2);
}

// A play frame; the program starts again once the robot has done it.
void PlayFrame(TGameWindow& w) {
  if (Game->Queue().empty() && !Game->Robot().Busy()) RunProgram();
  w.SceneFrame();
}

template <class TFrame>
void CompareWithEmpty(TGameWindow& w, const TOptions& o, const std::string& what,
                      TFrame frame, std::vector<TRow>& rows) {
  for (int i = 0; i < kBlock; ++i) frame();  // caches filled, first uploads done
  TFrameTimes times, empty;
  MeasureAlternately(o.Frames, kBlock, frame, [&w] { w.EmptyFrame(); }, times, empty);
  AddFrameRows(rows, what, times, empty);
}

bool MeasureFrames(const TOptions& o, std::vector<TRow>& rows) {
  TGameWindow w;
  if (!w.Open()) return false;
  w.Form().GLCadencer.Enabled = true;
  CompareWithEmpty(w, o, "menu frame", [&w] { w.SceneFrame(); }, rows);

  Game->NewGame();
  FillMainProgram(kWalkProgram);
  RunProgram();
  CompareWithEmpty(w, o, "play frame (level 1, robot walking)", [&w] { PlayFrame(w); }, rows);

  // The biggest board of the game, drawn through the same objects.
  Game->Board().LoadFromFile(DataPath(TGame::LevelFileName(16)));
  Game->Robot().ResetToStart();
  Game->Panel().ResetRun();
  FillMainProgram(kTurnProgram);
  RunProgram();
  CompareWithEmpty(w, o, "play frame (level 16, 40 blocks)", [&w] { PlayFrame(w); }, rows);
  return true;
}

// --- Processes.

struct TProcessFigures {
  std::vector<double> FirstFrame, PeakMb, IdleCpu;
};

// One run of a program: its first frame, then its CPU share over the idle window, then
// its peak memory once it has ended.
bool RunOnce(const std::vector<std::string>& argv, const std::string& probe,
             const TOptions& o, TProcessFigures& figures) {
  TProbedChild child(argv, probe);
  const double first = child.Started() ? child.WaitForFirstFrame(kStartTimeout) : -1.0;
  if (first < 0) {
    std::fprintf(stderr, "%s showed no frame\n", argv[0].c_str());
    return false;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
  const double cpu0 = child.CpuSeconds(), wall0 = WallSeconds();
  std::this_thread::sleep_for(std::chrono::duration<double>(o.IdleSeconds));
  const double cpu1 = child.CpuSeconds(), wall1 = WallSeconds();
  const long peakKb = child.TerminateAndWait(kEndTimeout);
  if (cpu0 < 0 || cpu1 < 0 || peakKb <= 0) {
    std::fprintf(stderr, "%s did not run or end cleanly\n", argv[0].c_str());
    return false;
  }
  figures.FirstFrame.push_back(first * 1e3);
  figures.PeakMb.push_back(static_cast<double>(peakKb) / 1024.0);
  figures.IdleCpu.push_back((cpu1 - cpu0) / (wall1 - wall0) * 100.0);
  return true;
}

bool MeasureProcesses(const TOptions& o, std::vector<TRow>& rows) {
  const std::string folder = ExecutableFolder();
  const std::string probe = folder + "libkorvalin_first_frame_probe.so";
  const std::vector<std::string> game{folder + "korvalin3d"};
  const std::vector<std::string> bare{folder + "bench_bare_window"};
  TProcessFigures g, b;
  const auto run = [&](const std::vector<std::string>& argv, TProcessFigures& figures) {
    for (int attempt = 0; attempt < kAttempts; ++attempt)
      if (RunOnce(argv, probe, o, figures)) return true;
    return false;
  };
  for (int i = 0; i < o.Runs; ++i)
    if (!run(game, g) || !run(bare, b)) return false;
  rows.push_back({"start to first frame (korvalin3d)", "ms", "bare SDL2+GL window", "1.2",
                  Median(g.FirstFrame), Median(b.FirstFrame), 1.2});
  rows.push_back({"peak resident memory (korvalin3d)", "MB", "bare SDL2+GL window", "1.3",
                  Median(g.PeakMb), Median(b.PeakMb), 1.3});
  rows.push_back({"CPU idle in the menu, % of one core", "% ", "bare window, same pacing", "",
                  Median(g.IdleCpu), Median(b.IdleCpu), 0.0});
  return true;
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames-only") == 0) {
      o.FramesOnly = true;
      continue;
    }
    if (i + 1 == argc) break;
    if (std::strcmp(argv[i], "--frames") == 0)
      o.Frames = std::max(kBlock, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--runs") == 0)
      o.Runs = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--idle-seconds") == 0)
      o.IdleSeconds = std::max(1.0, std::atof(argv[i + 1]));
    else
      continue;
    ++i;
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  PreferOffscreenWithoutDisplay();
  const TOptions o = ParseOptions(argc, argv);
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  std::printf("korvalin3d performance budget (video driver: %s; frames: median of %d each; "
              "processes: median of %d runs, idle window %.0f s)\n",
              driver ? driver : "default", o.Frames, o.Runs, o.IdleSeconds);
  std::fflush(stdout);
  std::vector<TRow> rows;
  if (!MeasureFrames(o, rows)) return 1;
  if (!o.FramesOnly && !MeasureProcesses(o, rows)) return 1;
  PrintTable(rows);
  return 0;
}
