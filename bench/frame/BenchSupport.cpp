// Sections: clocks and statistics, the main window in this process, child processes.
#include "BenchSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

// --- Clocks and statistics --------------------------------------------------------------

namespace {

// Supplies the measuring tools of the benchmarks: clock and fault counters, three comparable kinds
// of frame on one GL context, and child programs watched through a pipe, /proc and wait4.
// MeasureInTurn collects samples by running the frame callbacks in alternating blocks. A window
// draws only after Open has succeeded, because the frame methods use the form, renderer and quad
// built there. A child is used in the order first frame, CPU readings, TerminateAndWait, since
// that last call gives up the process id.
double ClockSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

// Monotonic, so setting the system time cannot distort a duration or a deadline.
double WallSeconds() { return ClockSeconds(CLOCK_MONOTONIC); }
double ProcessCpuSeconds() { return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID); }
double ThreadCpuSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }

long ThreadPageFaults() {
  rusage usage{};
  return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_minflt : 0;
}

// Takes a copy because it sorts. An even count averages the middle pair: {4, 1, 3, 2} gives 0.5 *
// (2 + 3) = 2.5.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void PreferOffscreenWithoutDisplay() {
  // The final 0 keeps a driver the user has already chosen. Must run before SDL's video starts;
  // child processes inherit the setting.
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

std::string ExecutableFolder() {
  char path[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
  if (len <= 0) return "./";
  const std::string exe(path, static_cast<size_t>(len));
  return exe.substr(0, exe.find_last_of('/') + 1);
}

// --- The main window in this process ----------------------------------------------------

TGameWindow::~TGameWindow() {
  // Released by hand, in reverse order of creation, while FApp still exists; members are destroyed
  // only after this body.
  FFloor.reset();
  FForm.reset();
  FRenderer.reset();
  // The global pointer must not outlive FWindowSystem, but another system set since then is left
  // alone.
  if (CurrentWindowSystem() == &FWindowSystem) SetCurrentWindowSystem(nullptr);
}

bool TGameWindow::Open(int width, int height) {
  FApp.SetApplicationTitle(TfmMain::Caption);
  if (!FApp.Initialised() ||
      !FApp.CreateMainWindow(TfmMain::Caption, TfmMain::ClientWidth, TfmMain::ClientHeight)) {
    std::fprintf(stderr, "no GL window: %s\n", FApp.LastError().c_str());
    return false;
  }
  // Set before the form is built, so that its construction already runs against the recording
  // system.
  SetCurrentWindowSystem(&FWindowSystem);
  FRenderer = std::make_unique<TGLRenderer>();
  if (!FRenderer->Ready()) {
    std::fprintf(stderr, "renderer: %s\n", FRenderer->LastError().c_str());
    return false;
  }
  FForm = std::make_unique<TfmMain>(FWindowSystem);
  FApp.SetWindowSize(width, height);
  // Read back instead of taken from the request, as the window may get another size; the frames
  // are drawn at these values.
  FApp.ClientSize(FWidth, FHeight);
  int unitsWidth = 0, unitsHeight = 0;
  FApp.WindowSize(unitsWidth, unitsHeight);
  FForm->FormResize(unitsWidth, unitsHeight, FWidth, FHeight, false);
  FFloor = std::make_unique<TFloorQuad>();
  if (!FFloor->Ready()) {
    std::fprintf(stderr, "the floor quad's shaders were refused\n");
    return false;
  }
  return true;
}

void TGameWindow::SceneFrame() {
  FApp.ProcessMessages();
  // Time comes from the form's replaceable Clock, so a caller stepping its own clock gets
  // repeatable animation.
  FForm->GLCadencer.Progress(FForm->Clock());
  FRenderer->Render(FForm->GLScene, *FForm->GLSceneViewer.Camera, FWidth, FHeight);
  FApp.SwapBuffers();
  // Waiting here charges the drawing to this frame instead of letting it spill into the next
  // measurement.
  FRenderer->Finish();
}

void TGameWindow::EmptyFrame() {
  FApp.ProcessMessages();
  FRenderer->RenderEmpty(FWidth, FHeight);
  FApp.SwapBuffers();
  FRenderer->Finish();
}

void TGameWindow::FloorFrame() {
  FApp.ProcessMessages();
  FFloor->Draw(FWidth, FHeight);
  glFlush();
  FApp.SwapBuffers();
  FRenderer->Finish();
}

// Only whole blocks are run, so the count rounds up: 50 frames in blocks of 20 give 60 samples of
// each kind. Block must be positive or the loop never ends. Samples already in times are kept and
// counted.
void MeasureInTurn(int frames, int block, const std::vector<std::function<void()>>& kinds,
                   std::vector<TFrameTimes>& times) {
  times.resize(kinds.size());
  while (!times.empty() && static_cast<int>(times.front().Wall.size()) < frames)
    for (size_t k = 0; k < kinds.size(); ++k)
      for (int i = 0; i < block; ++i) times[k].Measure(kinds[k]);
}

// --- Child processes --------------------------------------------------------------------

namespace {

constexpr int kProbeFd = 3;

[[noreturn]] void ExecChild(const std::vector<std::string>& argv, const std::string& probe,
                            const std::vector<std::string>& environment, int probeWriteFd) {
  // If the pipe is already on the wanted descriptor, dup2 would do nothing and close would then
  // lose it.
  if (probeWriteFd != kProbeFd) {
    dup2(probeWriteFd, kProbeFd);
    close(probeWriteFd);
  }
  const int devNull = open("/dev/null", O_WRONLY);
  if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
  setenv("KORVALIN_PROBE_FD", std::to_string(kProbeFd).c_str(), 1);
  setenv("LD_PRELOAD", probe.c_str(), 1);
  // Applied last, so a caller's setting overrides the two above. Splits at the first '=', so
  // "A=b=c" sets A to "b=c"; an entry without '=' is skipped.
  for (const std::string& setting : environment) {
    const size_t eq = setting.find('=');
    if (eq != std::string::npos)
      setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  // Reached only if execv fails. _exit avoids running the parent's exit handlers and flushing its
  // copied output buffers.
  _exit(127);
}

}  // namespace

TProbedChild::TProbedChild(const std::vector<std::string>& argv,
                           const std::string& probeLibrary,
                           const std::vector<std::string>& environment) {
  int fds[2];
  if (argv.empty() || pipe(fds) != 0) return;
  // Taken before fork, so process creation and loading count towards the first frame.
  FStart = WallSeconds();
  FPid = fork();
  if (FPid == 0) {
    close(fds[0]);
    ExecChild(argv, probeLibrary, environment, fds[1]);
  }
  // While the parent held a write end, read would never report end of file after the child's
  // death.
  close(fds[1]);
  FProbeFd = fds[0];
  if (FPid < 0) {
    close(FProbeFd);
    FProbeFd = -1;
  }
}

TProbedChild::~TProbedChild() {
  if (FPid > 0) {
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
  }
  if (FProbeFd >= 0) close(FProbeFd);
}

double TProbedChild::WaitForFirstFrame(double timeoutSeconds) {
  std::string seen;
  while (FProbeFd >= 0) {
    // The limit counts from the child's start, not from this call.
    const double left = FStart + timeoutSeconds - WallSeconds();
    if (left <= 0) break;
    pollfd p{FProbeFd, POLLIN, 0};
    // Adding 1 ms keeps a remainder below a millisecond from becoming a zero timeout and a busy
    // loop. Timeouts and interruptions both go back to the deadline check.
    if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
    char buffer[64];
    const ssize_t n = read(FProbeFd, buffer, sizeof buffer);
    if (n <= 0) break;  // the child ended first
    // Text is gathered because a pipe may deliver the word in pieces.
    seen.append(buffer, static_cast<size_t>(n));
    if (seen.find("drawn") != std::string::npos) return WallSeconds() - FStart;
  }
  return -1.0;
}

double TProbedChild::CpuSeconds() const {
  if (FPid <= 0) return -1.0;
  std::ifstream file("/proc/" + std::to_string(FPid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Fields after the command name (which may hold spaces) start at the state, field 3;
  // utime and stime are fields 14 and 15.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream rest(stat.substr(close + 1));
  std::string field;
  // Skips fields 3 to 13, leaving the stream just before utime.
  for (int i = 3; i < 14 && rest >> field; ++i) {
  }
  unsigned long long user = 0, system = 0;
  if (!(rest >> user >> system)) return -1.0;
  // The kernel counts in clock ticks: at 100 a second, 150 user and 50 system ticks make 2.0 s.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long TProbedChild::TerminateAndWait(double timeoutSeconds) {
  if (FPid <= 0) return 0;
  kill(FPid, SIGTERM);
  const double deadline = WallSeconds() + timeoutSeconds;
  int status = 0;
  rusage usage{};
  pid_t done = 0;
  // wait4 also returns the resource usage of the child it reaps; with WNOHANG it gives 0 while the
  // child runs.
  while ((done = wait4(FPid, &status, WNOHANG, &usage)) == 0 && WallSeconds() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (done == 0) {
    kill(FPid, SIGKILL);
    wait4(FPid, &status, 0, &usage);
  }
  // The id is reaped and may be reused, so the destructor must not signal it.
  FPid = -1;
  // After a forced kill done is still 0, so the result is 0, as it is for death by signal or a
  // nonzero exit code.
  const bool clean = done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return clean ? usage.ru_maxrss : 0;
}
