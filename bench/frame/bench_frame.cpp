// Measures, in one run on this machine's software OpenGL:
//  1. the median CPU time of one frame of the main window's scene (frame step, draw, swap;
//     no sleep) against an empty frame (clear, swap), over the same number of frames;
//  2. the time from process start to the first drawn frame and the peak resident memory
//     of the game's window against a bare SDL2 + GL window program, each started as a
//     child process several times, alternating.
// Without a display the offscreen video driver is used.
// Usage: bench_frame [frames]   (bench_frame --child N is the game's side of part 2)
#include "engine/render/GLRenderer.h"
#include "platform/App.h"
#include "shell/uMain.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 20;    // frames of one kind in a row, alternating kinds
constexpr int kStartRuns = 5;  // child processes of each kind for part 2
constexpr int kChildFrames = 60;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct TGameWindow {
  TApplication App;
  std::unique_ptr<TGLRenderer> Renderer;
  std::unique_ptr<TfmMain> Form;
  int Width = 0, Height = 0;

  bool Open() {
    App.SetApplicationTitle(TfmMain::Caption);
    if (!App.Initialised() ||
        !App.CreateMainWindow(TfmMain::Caption, TfmMain::ClientWidth, TfmMain::ClientHeight)) {
      std::fprintf(stderr, "no GL window: %s\n", App.LastError().c_str());
      return false;
    }
    SetCurrentWindowSystem(&App);
    Renderer = std::make_unique<TGLRenderer>();
    if (!Renderer->Ready()) {
      std::fprintf(stderr, "renderer: %s\n", Renderer->LastError().c_str());
      return false;
    }
    Form = std::make_unique<TfmMain>(App);
    App.ClientSize(Width, Height);
    return true;
  }

  void SceneFrame() {
    App.ProcessMessages();
    Form->GLCadencer.Progress(Form->Clock());
    Renderer->Render(Form->GLScene, *Form->GLSceneViewer.Camera, Width, Height);
    App.SwapBuffers();
    Renderer->Finish();
  }

  void EmptyFrame() {
    App.ProcessMessages();
    Renderer->RenderEmpty(Width, Height);
    App.SwapBuffers();
    Renderer->Finish();
  }
};

// --- Part 1: frame cost.

// One frame's cost three ways: wall time, CPU time of the whole process (software GL's
// rasteriser threads included) and CPU time of the main thread alone.
struct TFrameTimes {
  std::vector<double> Wall, Process, Main;

  template <class TFrame>
  void Measure(TFrame frame) {
    const double w = WallSeconds(), p = CpuSeconds(), m = ThreadCpuSeconds();
    frame();
    Wall.push_back(WallSeconds() - w);
    Process.push_back(CpuSeconds() - p);
    Main.push_back(ThreadCpuSeconds() - m);
  }
};

void PrintRow(const char* what, const std::vector<double>& scene,
              const std::vector<double>& empty) {
  const double s = Median(scene) * 1e3, e = Median(empty) * 1e3;
  std::printf("  %-22s %8.2f ms %8.2f ms %7.2f\n", what, s, e, e > 0 ? s / e : 0.0);
}

int MeasureFrames(int frames) {
  TGameWindow w;
  if (!w.Open()) return 1;
  w.Form->GLCadencer.Enabled = true;
  for (int i = 0; i < kBlock; ++i) w.SceneFrame();  // caches filled, first uploads done
  TFrameTimes scene, empty;
  while (static_cast<int>(scene.Wall.size()) < frames) {
    for (int i = 0; i < kBlock; ++i) scene.Measure([&w] { w.SceneFrame(); });
    for (int i = 0; i < kBlock; ++i) empty.Measure([&w] { w.EmptyFrame(); });
  }
  std::printf("one frame, median of %zu frames each (scene | empty | ratio, target <= 2.5):\n",
              scene.Wall.size());
  PrintRow("CPU, main thread", scene.Main, empty.Main);
  PrintRow("CPU, whole process", scene.Process, empty.Process);
  PrintRow("wall", scene.Wall, empty.Wall);
  return 0;
}

// --- Part 2: start-up and memory, from child processes.

struct TChildRun {
  double FirstFrame = 0.0;  // seconds from fork to "drawn"
  long PeakKb = 0;
  bool Ok = false;
};

TChildRun RunChild(const std::vector<std::string>& argv) {
  TChildRun run;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  const double t0 = WallSeconds();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(pipeFds[1]);
  std::string out;
  char buffer[64];
  ssize_t n;
  while (out.find("drawn") == std::string::npos &&
         (n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<size_t>(n));
  run.FirstFrame = WallSeconds() - t0;
  while (read(pipeFds[0], buffer, sizeof buffer) > 0) {
  }
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
    run.PeakKb = usage.ru_maxrss;
    run.Ok = out.find("drawn") != std::string::npos && WIFEXITED(status) &&
             WEXITSTATUS(status) == 0;
  }
  return run;
}

// The game's side: the main window built as the program builds it, one frame drawn and
// shown, then more frames as the game would draw them.
int GameChild(int frames) {
  TGameWindow w;
  if (!w.Open()) return 1;
  w.SceneFrame();
  std::printf("drawn\n");
  std::fflush(stdout);
  w.Form->GLCadencer.Enabled = true;
  for (int i = 0; i < frames; ++i) w.SceneFrame();
  return 0;
}

int MeasureStartUp() {
  const std::string self = "/proc/self/exe";
  char path[4096];
  const ssize_t len = readlink(self.c_str(), path, sizeof path - 1);
  if (len <= 0) return 1;
  path[len] = '\0';
  const std::string frames = std::to_string(kChildFrames);
  std::vector<double> gameTime, bareTime, gameMem, bareMem;
  for (int i = 0; i < kStartRuns; ++i) {
    const TChildRun game = RunChild({path, "--child", frames});
    const TChildRun bare = RunChild({BARE_WINDOW_PATH, frames});
    if (!game.Ok || !bare.Ok) {
      std::fprintf(stderr, "a child run failed (game %d, bare %d)\n", game.Ok, bare.Ok);
      return 1;
    }
    gameTime.push_back(game.FirstFrame);
    bareTime.push_back(bare.FirstFrame);
    gameMem.push_back(static_cast<double>(game.PeakKb));
    bareMem.push_back(static_cast<double>(bare.PeakKb));
  }
  const double gt = Median(gameTime) * 1e3, bt = Median(bareTime) * 1e3;
  const double gm = Median(gameMem) / 1024.0, bm = Median(bareMem) / 1024.0;
  std::printf("start to first drawn frame, median of %d runs each:\n", kStartRuns);
  std::printf("  game window          %8.1f ms\n", gt);
  std::printf("  bare SDL2+GL window  %8.1f ms\n", bt);
  std::printf("  ratio                %8.2f   (target <= 1.2)\n", bt > 0 ? gt / bt : 0.0);
  std::printf("peak resident memory (%d frames drawn), median:\n", kChildFrames);
  std::printf("  game window          %8.1f MB\n", gm);
  std::printf("  bare SDL2+GL window  %8.1f MB\n", bm);
  std::printf("  ratio                %8.2f   (target <= 1.3)\n", bm > 0 ? gm / bm : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (argc > 2 && std::strcmp(argv[1], "--child") == 0) return GameChild(std::atoi(argv[2]));
  const int frames = argc > 1 ? std::max(kBlock, std::atoi(argv[1])) : 200;
  if (const int rc = MeasureFrames(frames)) return rc;
  return MeasureStartUp();
}
