// Sections: the note, Linux (signals), Windows (console events, WM_ENDSESSION).
#include "platform/SessionEnd.h"

#include <atomic>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#else
#include <csignal>
#endif

namespace {

// --- The note: set by a signal handler or a console thread, read by the main thread.

std::atomic<bool> gNoted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

}  // namespace

bool TakeSessionEnd() { return gNoted.exchange(false); }

#ifndef _WIN32

// --- Linux ----------------------------------------------------------------------------------

namespace {

extern "C" void NoteEndSignal(int) { gNoted = true; }

}  // namespace

void CatchSessionEnd() {
  struct sigaction action {};
  action.sa_handler = NoteEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

void SessionEndHandled() {}

void WatchWindowSessionEnd(SDL_Window*, std::function<void()>) {}

void StopWatchingWindow(SDL_Window*) {}

#else

// --- Windows --------------------------------------------------------------------------------

namespace {

// A console that is closed (or a logoff or shutdown told to a console program) ends the
// process when the handler returns, or after 5 s: the handler waits for the save until
// shortly before.
constexpr auto kConsoleGrace = std::chrono::milliseconds(4500);

std::mutex gHandledMutex;
std::condition_variable gHandledWake;
unsigned gHandledCount = 0;  // guarded by gHandledMutex

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI NoteConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      gNoted = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      std::unique_lock<std::mutex> lock(gHandledMutex);
      const unsigned seen = gHandledCount;
      gNoted = true;
      gHandledWake.wait_for(lock, kConsoleGrace, [seen] { return gHandledCount != seen; });
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The watched window's own procedure (SDL's) and what its end of session runs.
WNDPROC gWindowProc = nullptr;
std::function<void()> gEndNow;

LRESULT CALLBACK WatchSessionEnd(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // wParam is FALSE when another program has cancelled the end of the session.
  if (message == WM_ENDSESSION && wParam && gEndNow) gEndNow();
  return CallWindowProcW(gWindowProc, window, message, wParam, lParam);
}

HWND HandleOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS)
    return nullptr;
  return info.info.win.window;
}

}  // namespace

void CatchSessionEnd() { SetConsoleCtrlHandler(NoteConsoleEvent, TRUE); }

void SessionEndHandled() {
  {
    std::lock_guard<std::mutex> lock(gHandledMutex);
    ++gHandledCount;
  }
  gHandledWake.notify_all();
}

// SDL's message hook sees only the messages posted to the queue; WM_ENDSESSION is sent
// straight to the window's procedure, so the procedure itself is wrapped.
void WatchWindowSessionEnd(SDL_Window* window, std::function<void()> endNow) {
  const HWND handle = HandleOf(window);
  if (!handle || gWindowProc) return;
  gEndNow = std::move(endNow);
  gWindowProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchSessionEnd)));
}

void StopWatchingWindow(SDL_Window* window) {
  const HWND handle = HandleOf(window);
  if (!handle || !gWindowProc) return;
  SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gWindowProc));
  gWindowProc = nullptr;
  gEndNow = nullptr;
}

#endif
