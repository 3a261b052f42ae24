// Preloaded into a program under measurement (LD_PRELOAD): after the program's first
// buffer swap, waits until the frame is completely drawn and writes "drawn" to the file
// descriptor named by KORVALIN_PROBE_FD. Both the game and the bare window are measured
// through it, so neither needs any code of its own for the benchmark.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

struct SDL_Window;

namespace {

using TSwap = void (*)(SDL_Window*);
using TGetProcAddress = void* (*)(const char*);
using TFinish = void (*)();

void ReportFirstFrame() {
  const char* fd = std::getenv("KORVALIN_PROBE_FD");
  if (!fd) return;
  // Software GL may still be drawing: the frame counts once it is complete.
  const auto getProc = reinterpret_cast<TGetProcAddress>(dlsym(RTLD_DEFAULT, "SDL_GL_GetProcAddress"));
  if (getProc) {
    if (const auto finish = reinterpret_cast<TFinish>(getProc("glFinish"))) finish();
  }
  const char line[] = "drawn\n";
  [[maybe_unused]] const ssize_t n = write(std::atoi(fd), line, sizeof line - 1);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
  static const auto next = reinterpret_cast<TSwap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  static bool reported = false;
  if (next) next(window);
  if (reported) return;
  reported = true;
  ReportFirstFrame();
}
