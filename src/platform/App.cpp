// Sections: event type of timer ticks, shift state, keys, video drivers, TApplication,
// TAsyncTimer.
#include "platform/App.h"

#include "platform/SessionEnd.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <unordered_map>

namespace {

// --- Timer ticks arrive as one registered SDL user event type; data1 carries the id.

Uint32 TickEventType() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

// Timers alive now, by id; touched on the main thread only.
std::unordered_map<unsigned long long, TAsyncTimer*>& LiveTimers() {
  static std::unordered_map<unsigned long long, TAsyncTimer*> timers;
  return timers;
}

// Ids are never reused, so a tick event of a destroyed timer finds nothing.
unsigned long long NextTimerId() {
  static std::atomic<unsigned long long> next{1};
  return next++;
}

// --- Shift state: modifier keys plus the mouse buttons held.

TShiftState KeyShift() {
  const SDL_Keymod mod = SDL_GetModState();
  TShiftState s = 0;
  if (mod & KMOD_SHIFT) s |= ssShift;
  if (mod & KMOD_ALT) s |= ssAlt;
  if (mod & KMOD_CTRL) s |= ssCtrl;
  return s;
}

TShiftState ButtonShift(Uint32 buttons) {
  TShiftState s = 0;
  if (buttons & SDL_BUTTON_LMASK) s |= ssLeft;
  if (buttons & SDL_BUTTON_RMASK) s |= ssRight;
  if (buttons & SDL_BUTTON_MMASK) s |= ssMiddle;
  return s;
}

bool ToMouseButton(Uint8 sdlButton, TMouseButton& button) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: button = TMouseButton::mbLeft; return true;
    case SDL_BUTTON_RIGHT: button = TMouseButton::mbRight; return true;
    case SDL_BUTTON_MIDDLE: button = TMouseButton::mbMiddle; return true;
    default: return false;
  }
}

// --- Keys: the game's keys by their place on the keyboard, whatever the layout.

struct TKeyCode {
  TKey Key;
  SDL_Scancode Code;
};

constexpr TKeyCode kKeyCodes[] = {
    {TKey::F1, SDL_SCANCODE_F1},       {TKey::F2, SDL_SCANCODE_F2},
    {TKey::Space, SDL_SCANCODE_SPACE}, {TKey::S, SDL_SCANCODE_S},
    {TKey::Right, SDL_SCANCODE_RIGHT}, {TKey::Home, SDL_SCANCODE_HOME},
    {TKey::Escape, SDL_SCANCODE_ESCAPE}, {TKey::Backspace, SDL_SCANCODE_BACKSPACE},
    {TKey::Return, SDL_SCANCODE_RETURN}, {TKey::Return, SDL_SCANCODE_KP_ENTER},
};

// Held down, only Backspace is told again as it repeats.
bool RepeatsWhileHeld(const SDL_KeyboardEvent& key) {
  return key.keysym.scancode == SDL_SCANCODE_BACKSPACE;
}

SDL_Scancode ScancodeOf(TKey key) {
  for (const TKeyCode& k : kKeyCodes)
    if (k.Key == key) return k.Code;
  return SDL_SCANCODE_UNKNOWN;
}

// The keys told by what is pressed with them: Ctrl's undo and redo, "+" and "-".
bool ToComboKey(const SDL_Keysym& sym, TKey& key) {
  const bool ctrl = (sym.mod & KMOD_CTRL) != 0;
  const SDL_Scancode code = sym.scancode;
  if (ctrl && code == SDL_SCANCODE_Z)
    key = (sym.mod & KMOD_SHIFT) != 0 ? TKey::Redo : TKey::Undo;
  else if (ctrl && code == SDL_SCANCODE_Y)
    key = TKey::Redo;
  else if (!ctrl && (code == SDL_SCANCODE_EQUALS || code == SDL_SCANCODE_KP_PLUS))
    key = TKey::Faster;
  else if (!ctrl && (code == SDL_SCANCODE_MINUS || code == SDL_SCANCODE_KP_MINUS))
    key = TKey::Slower;
  else
    return false;
  return true;
}

bool ToKey(SDL_Scancode code, TKey& key) {
  for (const TKeyCode& k : kKeyCodes)
    if (k.Code == code) {
      key = k.Key;
      return true;
    }
  return false;
}

// F11, and Alt+Enter, toggle fullscreen: the window's own keys, never the game's.
bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  return code == SDL_SCANCODE_F11 ||
         ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
          (key.keysym.mod & KMOD_ALT) != 0);
}

// --- Video drivers that show no window.

bool ShowsNoWindow(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether SDL_VIDEODRIVER (a name or a comma-separated list of names) names the driver.
bool AskedFor(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!asked) return false;
  std::istringstream names(asked);
  std::string name;
  while (std::getline(names, name, ','))
    if (SDL_strcasecmp(name.c_str(), driver) == 0) return true;
  return false;
}

std::string NoDisplayReason() {
  const char* display = std::getenv("DISPLAY");
  const std::string where = display && *display
                                ? std::string("the display \"") + display + "\" does not answer"
                                : std::string("DISPLAY is not set");
  return "no display found (" + where +
         "); set SDL_VIDEODRIVER=offscreen to run without a window";
}

constexpr int kWheelNotch = 120;
constexpr int kIdleWaitMs = 100;  // bounds the wait so a missed wake-up costs little

}  // namespace

// --- TApplication ---------------------------------------------------------------------

namespace {

// A display that is there can still fail to answer for a moment (a loaded machine, a
// server busy with other clients): it is asked again, these pauses apart (3 s in all),
// before the game says there is none.
constexpr int kDisplayRetryPausesMs[] = {300, 600, 900, 1200};

// Whether the environment names a display that a later try might reach.
bool DisplayNamed() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

// Starts SDL's video and event parts on a driver that shows windows, or on the one asked
// for by name. Without a reachable display SDL falls back by itself to a driver that shows
// no window: the game would run unseen, burning a core, until killed.
bool StartVideo(std::string& error) {
  // The close button is the window's own event; quitting is for CloseWindow and signals.
  // SDL's signal handlers would turn a signal into SDL_QUIT, which the window takes for its
  // own close request (no save); ours (CatchSessionEnd) only note it, and the loop hands it
  // to EndSignal on the main thread. Set at every try: SDL_Quit clears the hints.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
  } else if (const char* driver = SDL_GetCurrentVideoDriver();
             ShowsNoWindow(driver) && !AskedFor(driver)) {
    error = NoDisplayReason();
  } else {
    return true;
  }
  SDL_Quit();
  return false;
}

}  // namespace

TApplication::TApplication() {
  CatchSessionEnd();
  for (size_t pause = 0;; ++pause) {
    FInitialised = StartVideo(FLastError);
    if (FInitialised || pause == std::size(kDisplayRetryPausesMs) || !DisplayNamed()) break;
    SDL_Delay(kDisplayRetryPausesMs[pause]);
  }
  if (FInitialised) {
    FLastError.clear();
    // SDL starts text input with the video; the game asks for it only while it takes text.
    SDL_StopTextInput();
  }
  TickEventType();
}

TApplication::~TApplication() {
  if (CurrentWindowSystem() == this) SetCurrentWindowSystem(nullptr);
  if (FContext) SDL_GL_DeleteContext(FContext);
  if (FWindow) {
    StopWatchingWindow(FWindow);
    SDL_DestroyWindow(FWindow);
  }
  if (FInitialised) SDL_Quit();
}

void TApplication::SetApplicationTitle(const std::string& title) {
  FTitle = title;
  SDL_SetHint(SDL_HINT_APP_NAME, title.c_str());
}

bool TApplication::CreateMainWindow(const std::string& title, int width, int height) {
  assert(!FWindow);
  if (!FInitialised) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  FWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                                 SDL_WINDOW_ALLOW_HIGHDPI);
  if (!FWindow) {
    FLastError = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(FWindow, width, height);
  FContext = SDL_GL_CreateContext(FWindow);
  if (FContext && epoxy_gl_version() < kGLVersionNeeded) {
    // SDL on Windows hands out the system's own OpenGL 1.1 renderer ("GDI Generic") when
    // the driver has no newer context: drawing with it would crash or stay black.
    const int version = epoxy_gl_version();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    FGraphicsFound = "OpenGL " + std::to_string(version / 10) + "." +
                     std::to_string(version % 10) + (renderer ? std::string(", ") + renderer : "");
    FLastError = "the driver gives " + FGraphicsFound + " only";
    SDL_GL_DeleteContext(FContext);
    FContext = nullptr;
  } else if (!FContext) {
    FLastError = SDL_GetError();
  }
  if (!FContext) {
    SDL_DestroyWindow(FWindow);
    FWindow = nullptr;
    return false;
  }
  // Not every display supports vsync (Xvfb does not); the frame loop paces itself anyway.
  SDL_GL_SetSwapInterval(0);
  WatchWindowSessionEnd(FWindow, [this] { HandleEndSignal(); });
  return true;
}

void TApplication::ShowMainWindow() {
  if (!FWindow) return;
  SDL_ShowWindow(FWindow);
  SDL_RaiseWindow(FWindow);
}

void TApplication::ClientSize(int& width, int& height) const {
  width = height = 0;
  if (FWindow) SDL_GL_GetDrawableSize(FWindow, &width, &height);
}

void TApplication::WindowSize(int& width, int& height) const {
  width = height = 0;
  if (FWindow) SDL_GetWindowSize(FWindow, &width, &height);
}

void TApplication::SetWindowSize(int width, int height) {
  if (!FWindow) return;
  // A size kept from a larger screen is cut to this one.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(FWindow), &usable) == 0) {
    width = std::min(width, usable.w);
    height = std::min(height, usable.h);
  }
  int minWidth = 0, minHeight = 0;
  SDL_GetWindowMinimumSize(FWindow, &minWidth, &minHeight);
  SDL_SetWindowSize(FWindow, std::max(width, minWidth), std::max(height, minHeight));
}

void TApplication::SetWindowIcon(int width, int height, const uint8_t* rgba) {
  if (!FWindow || width <= 0 || height <= 0 || !rgba) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(FWindow, icon);
  SDL_FreeSurface(icon);
}

void TApplication::SetFullscreen(bool fullscreen) {
  if (FWindow) SDL_SetWindowFullscreen(FWindow, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool TApplication::Fullscreen() const {
  return FWindow && (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void TApplication::Run() {
  while (!FTerminated) {
    if (TakeSessionEnd()) {
      HandleEndSignal();
      continue;
    }
    SDL_Event e;
    if (SDL_PollEvent(&e)) {
      Dispatch(&e);
      continue;
    }
    const bool busy = Idle && Idle();
    if (!busy && !FTerminated) WaitForEvent(kIdleWaitMs);
  }
}

void TApplication::ProcessMessages() {
  if (TakeSessionEnd()) HandleEndSignal();
  SDL_Event e;
  while (!FTerminated && SDL_PollEvent(&e)) Dispatch(&e);
}

void TApplication::WaitForEvent(int timeoutMs) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeoutMs)) Dispatch(&e);
}

void TApplication::SwapBuffers() {
  if (FWindow) SDL_GL_SwapWindow(FWindow);
}

void TApplication::HandleClose() {
  if (FTerminated) return;
  if (CloseRequest) CloseRequest();
  FTerminated = true;
}

void TApplication::HandleEndSignal() {
  if (!FTerminated) {
    if (EndSignal) EndSignal();
    HandleClose();
  }
  SessionEndHandled();
}

void TApplication::Dispatch(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  TMouseButton button;
  if (e.type == TickEventType()) {
    TAsyncTimer::DispatchTick(reinterpret_cast<uintptr_t>(e.user.data1));
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      HandleClose();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        if (CloseButton)
          CloseButton();
        else
          HandleClose();
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && Resize) Resize();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED && Paint) Paint();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (!ToMouseButton(e.button.button, button)) break;
      FButtons |= SDL_BUTTON(e.button.button);
      if (MouseDown)
        MouseDown(button,
                  KeyShift() | ButtonShift(FButtons) | (e.button.clicks == 2 ? ssDouble : 0),
                  e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (!ToMouseButton(e.button.button, button)) break;
      FButtons &= ~SDL_BUTTON(e.button.button);
      if (MouseUp) MouseUp(button, KeyShift() | ButtonShift(FButtons), e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      // The motion event carries the buttons held when it happened.
      FButtons = e.motion.state;
      if (MouseMove) MouseMove(KeyShift() | ButtonShift(FButtons), e.motion.x, e.motion.y);
      break;
    case SDL_KEYDOWN: {
      if (e.key.repeat != 0 && !RepeatsWhileHeld(e.key)) break;
      if (IsFullscreenKey(e.key)) {
        SetFullscreen(!Fullscreen());
        if (FullscreenToggled) FullscreenToggled(Fullscreen());
        break;
      }
      TKey key;
      if (KeyDown && (ToComboKey(e.key.keysym, key) || ToKey(e.key.keysym.scancode, key)))
        KeyDown(key);
      break;
    }
    case SDL_TEXTINPUT:
      if (TextInput && SDL_IsTextInputActive()) TextInput(e.text.text);
      break;
    case SDL_MOUSEWHEEL: {
      int notches = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0 || !MouseWheel) break;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      MouseWheel(KeyShift() | ButtonShift(FButtons), notches * kWheelNotch, x, y);
      break;
    }
    default:
      break;
  }
}

void TApplication::ShowMessage(const std::string& caption, const std::string& text) {
  // Flags 0: one OK button and no icon on every back end.
  SDL_ShowSimpleMessageBox(0, caption.c_str(), text.c_str(), FWindow);
  DropPendingInput();
}

int TApplication::ShowChoice(const std::string& caption, const std::string& text,
                             const std::vector<std::string>& buttons, int returnButton) {
  assert(!buttons.empty());
  const int last = static_cast<int>(buttons.size()) - 1;
  std::vector<SDL_MessageBoxButtonData> data;
  for (int i = 0; i <= last; ++i) {
    Uint32 flags = 0;
    if (i == returnButton) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i == last) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, i, buttons[static_cast<size_t>(i)].c_str()});
  }
  // No icon; the buttons in the order given, as the player reads them.
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT, FWindow, caption.c_str(), text.c_str(),
                               static_cast<int>(data.size()), data.data(), nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0 || pressed > last) pressed = last;
  DropPendingInput();
  return pressed;
}

// Clicks and keys given to the main window while a box was open were meant for nobody:
// carried out now they would act on a game the player could not see change.
void TApplication::DropPendingInput() {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
  FButtons = SDL_GetMouseState(nullptr, nullptr);
}

void TApplication::CloseWindow() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  if (SDL_PushEvent(&e) <= 0) HandleClose();
}

bool TApplication::IsKeyDown(TKey key) const {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  const SDL_Scancode code = ScancodeOf(key);
  return keys && code != SDL_SCANCODE_UNKNOWN && code < count && keys[code] != 0;
}

void TApplication::SetSystemPointerVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void TApplication::SetTextInput(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// --- TAsyncTimer -----------------------------------------------------------------------

TAsyncTimer::TAsyncTimer(int intervalMs, std::function<void()> onTimer)
    : FIntervalMs(intervalMs), FOnTimer(std::move(onTimer)), FId(NextTimerId()) {
  assert(intervalMs > 0);
  LiveTimers()[FId] = this;
  FThread = std::thread([this] { ThreadMain(); });
}

TAsyncTimer::~TAsyncTimer() {
  LiveTimers().erase(FId);
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStopping = true;
  }
  FWake.notify_all();
  FThread.join();
}

void TAsyncTimer::DispatchTick(unsigned long long timerId) {
  const auto it = LiveTimers().find(timerId);
  if (it != LiveTimers().end()) it->second->RunTick();
}

void TAsyncTimer::RunTick() {
  if (FOnTimer) FOnTimer();
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FTickPending = false;
  }
  FWake.notify_all();
}

void TAsyncTimer::ThreadMain() {
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);  // failure only means normal priority
  std::unique_lock<std::mutex> lock(FMutex);
  while (!FStopping) {
    if (FWake.wait_for(lock, std::chrono::milliseconds(FIntervalMs), [this] { return FStopping; }))
      break;
    SDL_Event e{};
    e.type = TickEventType();
    e.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(FId));
    FTickPending = true;
    if (SDL_PushEvent(&e) <= 0) {
      FTickPending = false;  // no event queue: the tick is lost, the next one may get through
      continue;
    }
    FWake.wait(lock, [this] { return FStopping || !FTickPending; });
  }
}
