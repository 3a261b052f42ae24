// What the frame and budget benchmarks share: clocks and medians, the game's main window
// built in-process on a real GL context (driven with a recording window system so no
// message box can block a run), per-frame timing three ways, and child processes whose
// first frame, CPU time and peak memory are read from outside.
#pragma once

#include "FloorQuad.h"
#include "engine/render/GLRenderer.h"
#include "platform/App.h"
#include "platform/WindowSystem.h"
#include "shell/uMain.h"

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// --- Clocks and statistics.

double WallSeconds();
double ProcessCpuSeconds();  // all threads: software GL's rasteriser threads included
double ThreadCpuSeconds();   // the calling thread alone
long ThreadPageFaults();     // minor page faults of the calling thread so far
double Median(std::vector<double> v);

// Without an X display, SDL's offscreen driver (the same software GL, no window).
void PreferOffscreenWithoutDisplay();
// The folder of this executable, with a trailing '/'.
std::string ExecutableFolder();

// --- The main window in this process.

class TGameWindow {
 public:
  TGameWindow() = default;
  ~TGameWindow();
  TGameWindow(const TGameWindow&) = delete;
  TGameWindow& operator=(const TGameWindow&) = delete;

  // The window, its context, the renderer and the main window object with the real data
  // beside the executable, at the window size given (the described one unless told).
  // False (with the reason on stderr) when any of it failed.
  bool Open(int width = TfmMain::ClientWidth, int height = TfmMain::ClientHeight);
  TfmMain& Form() { return *FForm; }
  TRecordingWindowSystem& WindowSystem() { return FWindowSystem; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // The view as last drawn: RGBA, rows from the top.
  std::vector<uint8_t> ReadPixels() const { return FRenderer->ReadPixels(FWidth, FHeight); }

  // One frame as the game's loop draws it (frame step, draw, swap), without the sleep,
  // waited for until it is completely drawn.
  void SceneFrame();
  // The baseline: the view cleared and shown.
  void EmptyFrame();
  // The floor: the view covered by one textured quad and shown.
  void FloorFrame();

 private:
  TApplication FApp;
  TRecordingWindowSystem FWindowSystem;
  std::unique_ptr<TGLRenderer> FRenderer;
  std::unique_ptr<TfmMain> FForm;
  std::unique_ptr<TFloorQuad> FFloor;
  int FWidth = 0, FHeight = 0;
};

// One frame's cost three ways, and the page faults the main thread took during it (memory
// handed back to the system and taken again shows here).
struct TFrameTimes {
  std::vector<double> Wall, Process, Main, Faults;

  void Measure(const std::function<void()>& frame) {
    const double w = WallSeconds(), p = ProcessCpuSeconds(), m = ThreadCpuSeconds();
    const long f = ThreadPageFaults();
    frame();
    Wall.push_back(WallSeconds() - w);
    Process.push_back(ProcessCpuSeconds() - p);
    Main.push_back(ThreadCpuSeconds() - m);
    Faults.push_back(static_cast<double>(ThreadPageFaults() - f));
  }
};

// Measures frames of several kinds in turn, in blocks (so that a change in the machine's
// load touches all alike), until each has the given count. times[i] gets kinds[i]'s.
void MeasureInTurn(int frames, int block, const std::vector<std::function<void()>>& kinds,
                   std::vector<TFrameTimes>& times);

// --- Child processes.

// A program started with the first-frame probe preloaded: the probe writes one line to
// the pipe it is given as soon as the program's first frame is on screen.
class TProbedChild {
 public:
  // argv[0] is the program's path. probeLibrary: the probe's shared library. environment:
  // "NAME=value" settings added to the child's.
  TProbedChild(const std::vector<std::string>& argv, const std::string& probeLibrary,
               const std::vector<std::string>& environment = {});
  ~TProbedChild();  // kills a child still running
  TProbedChild(const TProbedChild&) = delete;
  TProbedChild& operator=(const TProbedChild&) = delete;

  bool Started() const { return FPid > 0; }
  // Seconds from the start to the probe's line, or a negative value when the child ended
  // or timeoutSeconds passed first.
  double WaitForFirstFrame(double timeoutSeconds);
  // User + system CPU seconds the child has used so far (from /proc), or a negative value.
  double CpuSeconds() const;
  // Asks the child to end (SIGTERM, which SDL turns into a quit request), waits for it
  // (killing it after timeoutSeconds) and returns its peak resident memory in kB, or 0
  // when it did not end cleanly.
  long TerminateAndWait(double timeoutSeconds);

 private:
  pid_t FPid = -1;
  int FProbeFd = -1;  // our end of the probe's pipe
  double FStart = 0.0;
};
