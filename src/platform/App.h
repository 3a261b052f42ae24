// The SDL2 application: the main window with its OpenGL 3.3 core context, its size,
// fullscreen state and icon, the event loop that turns SDL events into the window's mouse,
// wheel, key, typed text, resize, close and idle callbacks, the end of the session
// (SessionEnd: signals, Windows' console events and WM_ENDSESSION), message boxes and key
// state; and TAsyncTimer, whose thread hands each tick to the main thread.
// With SessionEnd and Paths (Windows' folders), the only unit that includes SDL.
#pragma once

#include "platform/Mouse.h"
#include "platform/WindowSystem.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Window;

class TApplication : public TWindowSystem {
 public:
  static constexpr int kGLVersionNeeded = 33;  // major * 10 + minor

  // Starts SDL's video and event parts; Initialised() tells whether that worked. A display
  // named by the environment that does not answer is asked again for 3 s first.
  TApplication();
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  bool Initialised() const { return FInitialised; }
  const std::string& LastError() const { return FLastError; }
  // The OpenGL the driver gave when it was older than the game needs ("OpenGL 1.1, GDI
  // Generic"); "" when it gave none at all, or the version needed.
  const std::string& GraphicsFound() const { return FGraphicsFound; }

  // The name shown for the application by the desktop; becomes the window's caption
  // when the window is made later.
  void SetApplicationTitle(const std::string& title);
  // A window centred on the screen whose client area is width x height, which the player
  // may make larger but not smaller, with a current OpenGL 3.3 core context. False
  // (LastError says why) on failure: also when the driver gives an older OpenGL. The window stays hidden until ShowMainWindow, so that
  // it never shows an undrawn frame.
  bool CreateMainWindow(const std::string& title, int width, int height);
  void ShowMainWindow();
  // The client area in pixels drawn (more than the window's own units on a display that
  // scales its desktop).
  void ClientSize(int& width, int& height) const;
  // The client area in the window's own units, in which mouse positions come.
  void WindowSize(int& width, int& height) const;
  // Sets the windowed size of the client area (not below the size it was made with).
  void SetWindowSize(int width, int height);
  // The picture the desktop shows for the window: RGBA rows from the top.
  void SetWindowIcon(int width, int height, const uint8_t* rgba);
  // Fullscreen at the desktop's size, or back to the window's last windowed size. F11 and
  // Alt+Enter toggle it.
  void SetFullscreen(bool fullscreen);
  bool Fullscreen() const;

  // Runs the event loop until Terminate() or a close request has been handled.
  void Run();
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  // Handles what is pending without waiting (for a caller that runs its own loop).
  void ProcessMessages();
  void SwapBuffers();

  // TWindowSystem
  void ShowMessage(const std::string& caption, const std::string& text) override;
  int ShowChoice(const std::string& caption, const std::string& text,
                 const std::vector<std::string>& buttons, int returnButton) override;
  void CloseWindow() override;
  bool IsKeyDown(TKey key) const override;
  void SetSystemPointerVisible(bool visible) override;
  void SetTextInput(bool on) override;

  // Callbacks the shell sets; an empty one ignores its event.
  std::function<void(TMouseButton, TShiftState, int x, int y)> MouseDown;
  std::function<void(TShiftState, int x, int y)> MouseMove;
  std::function<void(TMouseButton, TShiftState, int x, int y)> MouseUp;
  // A key the game knows was pressed (not repeated by holding it, but for Backspace).
  std::function<void(TKey)> KeyDown;
  // Text typed while text input is on: one or more characters, UTF-8. The keys that made
  // it are told to KeyDown as well; whoever takes the text leaves them alone.
  std::function<void(const std::string& text)> TextInput;
  // wheelDelta: +120 per notch turned away from the user.
  std::function<void(TShiftState, int wheelDelta, int x, int y)> MouseWheel;
  // The window is closing (CloseWindow, a signal, or the close button when CloseButton is
  // empty); the loop ends after it.
  std::function<void()> CloseRequest;
  // SIGTERM, SIGHUP or SIGINT arrived (a logout, a shutdown, Ctrl+C): the session ends
  // without anyone to answer a box. Runs on the main thread within one turn of the loop
  // (at most ~100 ms, or when a box open at the time is closed); the window closes right
  // after it. On Windows likewise for the console's events, and at once (a box open or
  // not) for the end of a Windows session (WM_ENDSESSION).
  std::function<void()> EndSignal;
  // The window's close button was pressed; whoever handles it closes the window with
  // CloseWindow() or leaves it open.
  std::function<void()> CloseButton;
  // The window's content was lost (shown, uncovered) and must be drawn again.
  std::function<void()> Paint;
  // The client area changed size (by the player, or going fullscreen or back).
  std::function<void()> Resize;
  // The player toggled fullscreen with F11 or Alt+Enter; the argument is the new state.
  std::function<void(bool)> FullscreenToggled;
  // Called while no event is pending. Returns true to be called again at once, false to
  // let the loop wait for the next event.
  std::function<bool()> Idle;

 private:
  void Dispatch(const void* sdlEvent);
  void HandleClose();
  void HandleEndSignal();
  void DropPendingInput();
  void WaitForEvent(int timeoutMs);

  bool FInitialised = false;
  bool FTerminated = false;
  std::string FTitle = "Korvalin 3D";
  std::string FLastError;
  std::string FGraphicsFound;
  SDL_Window* FWindow = nullptr;  // owned, destroyed with the context
  void* FContext = nullptr;       // SDL_GLContext, owned
  uint32_t FButtons = 0;          // mouse buttons held, as SDL's button mask
};

// Calls its callback on the main thread every interval. Its own thread (at lower
// priority) waits the interval, posts an event to the application's loop and waits until
// the main thread has run the callback, so ticks never pile up. Create and destroy it on
// the main thread; destruction stops the thread cleanly, even with a tick in flight.
class TAsyncTimer {
 public:
  TAsyncTimer(int intervalMs, std::function<void()> onTimer);
  ~TAsyncTimer();
  TAsyncTimer(const TAsyncTimer&) = delete;
  TAsyncTimer& operator=(const TAsyncTimer&) = delete;

  // Runs the callback of the timer a tick event names; called by the event loop.
  static void DispatchTick(unsigned long long timerId);

 private:
  void ThreadMain();
  void RunTick();

  int FIntervalMs;
  std::function<void()> FOnTimer;
  unsigned long long FId;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStopping = false;
  bool FTickPending = false;
  std::thread FThread;
};
