// The game's performance budget, measured side by side in one run on this machine's
// software OpenGL and printed as one table: each figure beside two baselines and its ratio
// to each:
//  - the empty baseline: an empty frame (clear and swap), or a bare SDL2 + GL window;
//  - the floor: one full-view quad with a 1024 x 1024 mipmapped texture and a trivial
//    shader, the least a textured 3D program draws; the targets are ratios to it.
// Frames: a menu frame and play frames (a real level on the board, the robot running a
// program, the panel shown), the game's frame, the empty frame and the floor frame taking
// turns in blocks in one process, with the real main window and data.
// Processes: the real executable, the floor program and the bare window, each started
// several times in turn: start to first frame (Mesa's shader cache warm, and cold in runs of
// their own), peak resident memory and CPU used while idling in the menu (all sleep 20 ms
// before each frame).
// Without a display the offscreen video driver is used.
// The game's start is also measured with Mesa's cache warm but its own folder of program
// binaries empty: what the binaries kept across starts save.
// What an object costs: --hide leaves the named scene objects (with their subtrees) out of
// the game's frames, "overlay" every HUD sprite and text; the floor and empty frames are the
// same as without it.
// Usage: bench_budget [--frames N] [--runs N] [--idle-seconds S] [--frames-only]
//                     [--processes-only] [--screenshots FOLDER] [--hide NAME,NAME,...]
//                     [--size WIDTHxHEIGHT]  (the frames' window; 916x625 unless given)
#include "BenchSupport.h"
#include "level/LevelFiles.h"

#include "bot/uBot.h"
#include "game/uGame.h"
#include "interface/uGameInterface.h"
#include "level/uLevel.h"
#include "platform/Paths.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBlock = 20;  // frames of one kind in a row
constexpr double kStartTimeout = 60.0;
constexpr double kSettleSeconds = 1.5;  // after the first frame, before the idle window
constexpr double kEndTimeout = 10.0;
constexpr int kAttempts = 3;  // a run ended from outside (a test's clean-up) is repeated
constexpr double kIdleTarget = 20.0;  // % of one core, absolute

struct TOptions {
  int Frames = 200;
  int Runs = 5;
  double IdleSeconds = 10.0;
  bool FramesOnly = false;  // quick: no processes
  bool ProcessesOnly = false;  // no frames
  std::string Screenshots;  // a folder: the menu and levels 1 and 40 drawn into PNGs, alone
  std::vector<std::string> Hide;  // objects left out of the game's frames
  int Width = TfmMain::ClientWidth, Height = TfmMain::ClientHeight;  // the frames' window
};

// --- The table.

struct TRow {
  std::string Figure, Unit;
  double Value = 0.0;
  double Empty = 0.0;   // the empty frame or bare window; 0: none
  double Floor = 0.0;   // the floor; 0: none
  double Target = 0.0;  // the ratio to the floor allowed (or with Absolute, the value); 0: none
  bool Absolute = false;
};

std::string Ratio(double value, double base) {
  char text[32];
  if (base > 0)
    std::snprintf(text, sizeof text, "%.2f", value / base);
  else
    std::snprintf(text, sizeof text, "-");
  return text;
}

std::string Verdict(const TRow& r) {
  if (r.Target <= 0) return "";
  const double measured = r.Absolute ? r.Value : r.Floor > 0 ? r.Value / r.Floor : 1e9;
  char text[48];
  std::snprintf(text, sizeof text, "%s %.2f%s", measured <= r.Target ? "<=" : ">", r.Target,
                r.Absolute ? (" " + r.Unit).c_str() : "x");
  return text;
}

void PrintTable(const std::vector<TRow>& rows) {
  std::printf("%-58s %10s %10s %7s %10s %7s  %s\n", "figure", "measured", "empty/bare",
              "ratio", "floor", "ratio", "target (to floor)");
  for (const TRow& r : rows)
    std::printf("%-58s %7.2f %-2s %7.2f %-2s %7s %7.2f %-2s %7s  %s\n", r.Figure.c_str(), r.Value,
                r.Unit.c_str(), r.Empty, r.Unit.c_str(), Ratio(r.Value, r.Empty).c_str(), r.Floor,
                r.Unit.c_str(), Ratio(r.Value, r.Floor).c_str(), Verdict(r).c_str());
}

double Mean(const std::vector<double>& v) {
  return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// The rows of one frame comparison: whole-process CPU (the figure with the target: software
// GL rasterises on threads of its own), main-thread CPU, wall time and the main thread's
// page faults per frame (a mean: they come in bursts).
void AddFrameRows(std::vector<TRow>& rows, const std::string& what, double target,
                  const std::vector<TFrameTimes>& t) {
  const TFrameTimes &frame = t[0], &empty = t[1], &floor = t[2];
  const auto row = [&](const char* how, auto TFrameTimes::*times, double limit) {
    rows.push_back({what + ": " + how, "ms", Median(frame.*times) * 1e3,
                    Median(empty.*times) * 1e3, Median(floor.*times) * 1e3, limit});
  };
  row("CPU whole process", &TFrameTimes::Process, target);
  row("CPU main thread", &TFrameTimes::Main, 0.0);
  row("wall", &TFrameTimes::Wall, 0.0);
  rows.push_back({what + ": page faults a frame", "  ", Mean(frame.Faults), Mean(empty.Faults),
                  Mean(floor.Faults), 0.0});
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

// Hidden again before every frame, since the game shows and hides objects of its own.
void HideObjects(TGLBaseSceneObject& object, const std::vector<std::string>& names) {
  const bool overlay = object.Class() == TGLObjectClass::HUDSprite ||
                       object.Class() == TGLObjectClass::HUDText;
  const auto named = [&names](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  if (named(object.Name) || (overlay && named("overlay"))) object.Visible = false;
  for (int i = 0; i < object.Count(); ++i) HideObjects(*object.Children(i), names);
}

// A frame of the view; in play the program starts again once the robot has done it.
void ViewFrame(TGameWindow& w, bool playing, const std::vector<std::string>& hide = {}) {
  if (playing && Game->Queue().empty() && !Game->Robot().Busy()) RunProgram();
  if (!hide.empty()) HideObjects(w.Form().GLScene.Objects(), hide);
  w.SceneFrame();
}

void Compare(TGameWindow& w, const TOptions& o, const std::string& what, double target,
             const std::function<void()>& frame, std::vector<TRow>& rows) {
  for (int i = 0; i < kBlock; ++i) frame();  // caches filled, first uploads done
  std::vector<TFrameTimes> times;
  MeasureInTurn(o.Frames, kBlock, {frame, [&w] { w.EmptyFrame(); }, [&w] { w.FloorFrame(); }},
                times);
  AddFrameRows(rows, what, target, times);
}

// The three views measured, each set up on the window in turn: the menu, level 1 with the
// robot walking, and the biggest board of the game drawn through the same objects.
struct TView {
  const char* Name;
  const char* Figure;
  double Target;
  bool Playing;  // in play the robot's program is run again whenever it is done
  void (*SetUp)();
};

const TView kViews[] = {
    {"menu", "menu frame", 1.2, false, [] {}},
    {"level01", "play frame (level 1, robot walking)", 1.2, true,
     [] {
       Game->NewGame();
       FillMainProgram(kWalkProgram);
       RunProgram();
     }},
    {"level40", "play frame (level 40, 40 blocks)", 1.4, true,
     [] {
       Game->Board().LoadFromFile(DataPath(LevelFileName(40)));
       Game->Robot().ResetToStart();
       Game->Panel().ResetRun();
       FillMainProgram(kTurnProgram);
       RunProgram();
     }},
};

// A name that matches nothing would measure the whole frame under another name.
bool AllNamesKnown(const TGLBaseSceneObject& root, const std::vector<std::string>& names) {
  bool known = true;
  for (const std::string& name : names)
    if (name != "overlay" && !root.FindChild(name)) {
      std::fprintf(stderr, "--hide: no scene object is named %s\n", name.c_str());
      known = false;
    }
  return known;
}

bool MeasureFrames(const TOptions& o, std::vector<TRow>& rows) {
  TGameWindow w;
  if (!w.Open(o.Width, o.Height) || !AllNamesKnown(w.Form().GLScene.Objects(), o.Hide))
    return false;
  std::printf("frames in a window of %d x %d pixels\n", w.Width(), w.Height());
  w.Form().GLCadencer.SetEnabled(true);
  for (const TView& view : kViews) {
    view.SetUp();
    Compare(w, o, view.Figure, view.Target,
            [&w, &view, &o] { ViewFrame(w, view.Playing, o.Hide); }, rows);
  }
  return true;
}

// Each view after the same number of frames of a clock that steps 1/50 s a frame, written as
// PNG into the folder: pictures to compare before and after a change of the renderer.
bool WriteScreenshots(const std::string& folder) {
  constexpr int kFrames = 100;
  TGameWindow w;
  if (!w.Open()) return false;
  double now = 0.0;
  w.Form().Clock = [&now] { return now; };
  w.Form().GLCadencer.SetEnabled(true);
  std::filesystem::create_directories(folder);
  for (const TView& view : kViews) {
    view.SetUp();
    for (int i = 0; i < kFrames; ++i, now += 0.02) ViewFrame(w, view.Playing);
    const int width = w.Width(), height = w.Height();
    const std::vector<uint8_t> pixels = w.ReadPixels();
    const std::string file = folder + "/" + view.Name + ".png";
    if (!stbi_write_png(file.c_str(), width, height, 4, pixels.data(), width * 4)) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return false;
    }
    std::printf("%s\n", file.c_str());
  }
  return true;
}

// --- Processes.

struct TProcessFigures {
  std::vector<double> FirstFrame, PeakMb, IdleCpu, ColdFirstFrame, NoBinariesFirstFrame;
};

// One run of a program with a warm shader cache: its first frame, then its CPU share over
// the idle window, then its peak memory once it has ended.
bool RunWarm(const std::vector<std::string>& argv, const std::string& probe, const TOptions& o,
             TProcessFigures& figures) {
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

// Where Mesa keeps its shader cache for this user (under the cache folder by default).
std::string MesaCacheFolder() {
  if (const char* dir = std::getenv("MESA_SHADER_CACHE_DIR")) return dir;
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  return (cache && *cache ? std::string(cache) : std::string(home ? home : "") + "/.cache") +
         "/mesa_shader_cache";
}

// One run with the user's cache folder a new empty one (where the game would find programs
// it kept), and Mesa's cache switched off too unless mesaWarm. Only the first frame counts.
bool RunCold(const std::vector<std::string>& argv, const std::string& probe,
             std::vector<double>& firstFrames, bool mesaWarm = false) {
  char folder[] = "/tmp/korvalin-cold-cache-XXXXXX";
  if (!mkdtemp(folder)) return false;
  double first = -1.0;
  {
    TProbedChild child(argv, probe,
                       {mesaWarm ? "MESA_SHADER_CACHE_DIR=" + MesaCacheFolder()
                                 : std::string("MESA_SHADER_CACHE_DISABLE=true"),
                        std::string("XDG_CACHE_HOME=") + folder});
    first = child.Started() ? child.WaitForFirstFrame(kStartTimeout) : -1.0;
    if (first >= 0 && child.TerminateAndWait(kEndTimeout) <= 0) first = -1.0;
  }
  std::filesystem::remove_all(folder);
  if (first < 0) {
    std::fprintf(stderr, "%s showed no frame with cold caches\n", argv[0].c_str());
    return false;
  }
  firstFrames.push_back(first * 1e3);
  return true;
}

bool MeasureProcesses(const TOptions& o, std::vector<TRow>& rows) {
  const std::string folder = ExecutableFolder();
  const std::string probe = folder + "libkorvalin_first_frame_probe.so";
  const std::vector<std::string> game{folder + "korvalin3d"};
  const std::vector<std::string> floor{folder + "bench_bare_window", "--textured-quad"};
  const std::vector<std::string> bare{folder + "bench_bare_window"};
  TProcessFigures g, f, b;
  const auto retried = [](auto run) {
    for (int attempt = 0; attempt < kAttempts; ++attempt)
      if (run()) return true;
    return false;
  };
  const auto warm = [&](const std::vector<std::string>& argv, TProcessFigures& figures) {
    return retried([&] { return RunWarm(argv, probe, o, figures); });
  };
  const auto cold = [&](const std::vector<std::string>& argv, TProcessFigures& figures) {
    return retried([&] { return RunCold(argv, probe, figures.ColdFirstFrame); });
  };
  const auto noBinaries = [&] {
    return retried([&] { return RunCold(game, probe, g.NoBinariesFirstFrame, true); });
  };
  for (int i = 0; i < o.Runs; ++i)
    if (!warm(game, g) || !warm(floor, f) || !warm(bare, b) || !noBinaries() ||
        !cold(game, g) || !cold(floor, f) || !cold(bare, b))
      return false;
  rows.push_back({"start to first frame, shader cache warm", "ms", Median(g.FirstFrame),
                  Median(b.FirstFrame), Median(f.FirstFrame), 1.3});
  rows.push_back({"start, shader cache warm, no program binaries", "ms",
                  Median(g.NoBinariesFirstFrame), Median(b.FirstFrame), Median(f.FirstFrame), 1.3});
  rows.push_back({"start to first frame, shader cache cold", "ms", Median(g.ColdFirstFrame),
                  Median(b.ColdFirstFrame), Median(f.ColdFirstFrame), 1.8});
  rows.push_back({"peak resident memory", "MB", Median(g.PeakMb), Median(b.PeakMb),
                  Median(f.PeakMb), 1.1});
  rows.push_back({"CPU idle in the menu, % of one core", "% ", Median(g.IdleCpu),
                  Median(b.IdleCpu), Median(f.IdleCpu), kIdleTarget, true});
  return true;
}

std::vector<std::string> SplitNames(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    if (comma > start) names.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames-only") == 0) {
      o.FramesOnly = true;
      continue;
    }
    if (std::strcmp(argv[i], "--processes-only") == 0) {
      o.ProcessesOnly = true;
      continue;
    }
    if (i + 1 == argc) break;
    if (std::strcmp(argv[i], "--frames") == 0)
      o.Frames = std::max(kBlock, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--runs") == 0)
      o.Runs = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--idle-seconds") == 0)
      o.IdleSeconds = std::max(1.0, std::atof(argv[i + 1]));
    else if (std::strcmp(argv[i], "--screenshots") == 0)
      o.Screenshots = argv[i + 1];
    else if (std::strcmp(argv[i], "--hide") == 0)
      o.Hide = SplitNames(argv[i + 1]);
    else if (std::strcmp(argv[i], "--size") == 0)
      std::sscanf(argv[i + 1], "%dx%d", &o.Width, &o.Height);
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
  if (!o.Screenshots.empty()) return WriteScreenshots(o.Screenshots) ? 0 : 1;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf("korvalin3d performance budget (video driver: %s; frames: median of %d each; "
              "processes: median of %d runs, idle window %.0f s; load %.2f %.2f %.2f)\n",
              driver ? driver : "default", o.Frames, o.Runs, o.IdleSeconds, load[0], load[1],
              load[2]);
  for (const std::string& name : o.Hide)
    std::printf("left out of the game's frames: %s\n", name.c_str());
  std::fflush(stdout);
  std::vector<TRow> rows;
  if (!o.ProcessesOnly && !MeasureFrames(o, rows)) return 1;
  if (!o.FramesOnly && !MeasureProcesses(o, rows)) return 1;
  PrintTable(rows);
  getloadavg(load, 3);
  std::printf("load at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  return 0;
}
