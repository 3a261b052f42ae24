// The program's start: the command line, then the SDL application with its window and GL
// context, the renderer, the window's icon, size and fullscreen state, the main window
// object wired to the window's events, the frame-rate timer, and the message loop that
// steps the frame loop in idle time until the window closes.
#include "engine/pictures/Picture.h"
#include "engine/render/GLRenderer.h"
#include "platform/App.h"
#include "platform/Paths.h"
#include "platform/WarningLog.h"
#include "shell/builtin/BuiltinPictures.h"
#include "shell/uMain.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string_view>
#include <thread>

namespace {

// --- Command line -----------------------------------------------------------------------
// Read before anything else starts, so that --help and --version answer without a display
// and without touching the user's folders. An option is a row of kOptions: its action
// returns the status to end with at once, or nothing to let the game start.

using TOptionAction = std::optional<int> (*)();

struct TOption {
  std::string_view Name;
  std::string_view Help;
  TOptionAction Act;
};

std::optional<int> PrintHelp();
std::optional<int> PrintVersion();
std::optional<int> StartFullscreen();
std::optional<int> StartWindowed();

constexpr TOption kOptions[] = {
    {"--help", "print this help (options, keys, files) and exit", PrintHelp},
    {"--version", "print the version and exit", PrintVersion},
    {"--fullscreen", "start fullscreen (this time only)", StartFullscreen},
    {"--windowed", "start in a window (this time only)", StartWindowed},
};

// Set by --fullscreen or --windowed (the last one given); otherwise the last run's state.
std::optional<bool> gStartFullscreen;

struct THelpRow {
  std::string_view Name, Help;  // an empty name continues the row above
};

constexpr THelpRow kControls[] = {
    {"left drag", "put a command into a slot, move it, or remove it"},
    {"right drag", "turn the camera around the board"},
    {"wheel", "zoom in and out"},
    {"Home, double right-click", "put the camera back (while a level is played)"},
    {"Space", "pause the run, or let it go on"},
    {"S, Right arrow", "carry out one command and hold"},
    {"F1, F2 (held)", "slow down, speed up the robot's animation"},
    {"Escape", "leave the level select for the menu"},
    {"F11, Alt+Enter", "fullscreen, or back to the window"},
};

constexpr THelpRow kFiles[] = {
    {"game.ini", "the progress and the best results"},
    {"korvalin3d.log", "the data the game could not use, and why"},
    {"", "(both in ~/.local/share/korvalin3d, or beside"},
    {"", "the executable of a game that is not installed)"},
    {"~/.cache/korvalin3d", "compiled shaders; safe to delete"},
};

template <typename TRows>
void PrintRows(const char* title, const TRows& rows) {
  size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.Name.size());
  std::printf("\n%s\n", title);
  for (const auto& row : rows) {
    std::printf("  %-*.*s  %.*s\n", int(width), int(row.Name.size()), row.Name.data(),
                int(row.Help.size()), row.Help.data());
  }
}

// A failed write (a full disk, a closed pipe) must not end with success.
int StdoutStatus() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "korvalin3d: could not write to the standard output\n");
  return 1;
}

std::optional<int> PrintHelp() {
  std::printf("Usage: korvalin3d [OPTION]\n"
              "A 3D puzzle game that teaches programming: drag commands into a program and\n"
              "run it to lead a robot over a board of blocks until every lamp is lit.\n"
              "The game's texts are in Russian.\n");
  PrintRows("Options:", kOptions);
  PrintRows("Mouse and keys:", kControls);
  PrintRows("Files:", kFiles);
  std::printf("\nWhen set, XDG_DATA_HOME and XDG_CACHE_HOME replace ~/.local/share and ~/.cache.\n");
  return StdoutStatus();
}

std::optional<int> StartFullscreen() {
  gStartFullscreen = true;
  return std::nullopt;
}

std::optional<int> StartWindowed() {
  gStartFullscreen = false;
  return std::nullopt;
}

std::optional<int> PrintVersion() {
  std::printf("korvalin3d %s\n"
              "Copyright 2026 The Korvalin 3D developers; MIT licence.\n",
              KORVALIN_VERSION);
  return StdoutStatus();
}

// The status to end with at once (an option answered, or an argument is wrong), or nothing
// when the game should start. Options act in the order given.
std::optional<int> ReadCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                      [arg](const TOption& o) { return o.Name == arg; });
    if (option == std::end(kOptions)) {
      std::fprintf(stderr, "korvalin3d: unknown option '%s' (see korvalin3d --help)\n", argv[i]);
      return 2;
    }
    if (const auto status = option->Act()) return status;
  }
  return std::nullopt;
}

// --- The game ---------------------------------------------------------------------------

// Draws the scene through the view's camera and shows it.
void DrawFrame(TApplication& app, TGLRenderer& renderer, TfmMain& form) {
  int width = 0, height = 0;
  app.ClientSize(width, height);
  if (form.GLSceneViewer.Camera)
    renderer.Render(form.GLScene, *form.GLSceneViewer.Camera, width, height);
  else
    renderer.RenderEmpty(width, height);
  app.SwapBuffers();
  form.GLSceneViewer.FrameRendered();
}

// One idle turn: while the frame loop runs, sleep, step it and draw; otherwise let the
// application wait for events.
bool StepFrameLoop(TApplication& app, TGLRenderer& renderer, TfmMain& form) {
  if (!form.GLCadencer.Enabled()) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(form.GLCadencer.SleepLength));
  form.GLCadencer.Progress(form.Clock());
  DrawFrame(app, renderer, form);
  return true;
}

// Tells the window its client area as it is now.
void SyncWindowSize(const TApplication& app, TfmMain& form) {
  int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
  app.WindowSize(width, height);
  app.ClientSize(drawableWidth, drawableHeight);
  form.FormResize(width, height, drawableWidth, drawableHeight, app.Fullscreen());
}

// The size and state the last run left, or what the command line asks for.
void PlaceWindow(TApplication& app, TfmMain& form) {
  const TfmMain::TWindowState stored = form.StoredWindowState();
  app.SetWindowSize(stored.Width, stored.Height);
  app.SetFullscreen(gStartFullscreen.value_or(stored.Fullscreen));
  SyncWindowSize(app, form);
}

void SetIcon(TApplication& app) {
  const std::shared_ptr<const TImage> icon =
      DecodePicture(TPictureKind::Png, BuiltinIcon.Data, BuiltinIcon.Size).Image;
  if (icon) app.SetWindowIcon(icon->Width, icon->Height, icon->Pixels.data());
}

void ConnectEvents(TApplication& app, TGLRenderer& renderer, TfmMain& form) {
  app.MouseDown = [&form](TMouseButton b, TShiftState s, int x, int y) {
    form.WindowMouseDown(b, s, x, y);
  };
  app.MouseMove = [&form](TShiftState s, int x, int y) { form.WindowMouseMove(s, x, y); };
  app.MouseUp = [&form](TMouseButton b, TShiftState s, int x, int y) {
    form.WindowMouseUp(b, s, x, y);
  };
  app.MouseWheel = [&form](TShiftState s, int delta, int x, int y) {
    form.WindowMouseWheel(s, delta, x, y);
  };
  app.Resize = [&app, &renderer, &form] {
    SyncWindowSize(app, form);
    DrawFrame(app, renderer, form);
  };
  app.FullscreenToggled = [&form](bool fullscreen) { form.FormFullscreenToggled(fullscreen); };
  app.KeyDown = [&form](TKey key) { form.FormKeyDown(key); };
  app.TextInput = [&form](const std::string& text) { form.FormTextInput(text); };
  app.CloseRequest = [&form] { form.FormClose(); };
  app.CloseButton = [&form] { form.FormCloseQuery(); };
  app.EndSignal = [&form] { form.FormEndSession(); };
  app.Paint = [&app, &renderer, &form] { DrawFrame(app, renderer, form); };
  app.Idle = [&app, &renderer, &form] { return StepFrameLoop(app, renderer, form); };
}

int Fail(TApplication& app, const std::string& what) {
  std::fprintf(stderr, "Korvalin 3D: %s\n", what.c_str());
  app.ShowMessage(TfmMain::Caption, what);
  return 1;
}

// A computer whose graphics can't draw the game (an old or basic adapter, a missing driver)
// is told what is missing and what to do about it, instead of a crash or a black window.
// The lines are broken here: a box under X11 does not wrap them.
int FailGraphics(TApplication& app, const std::string& detail) {
  const std::string found = app.GraphicsFound().empty()
                                ? "драйвер видеокарты не дал его"
                                : "есть только " + app.GraphicsFound();
  return Fail(app,
              "Игре нужна видеокарта с поддержкой OpenGL 3.3,\n"
              "а на этом компьютере его нет (" + found + ").\n\n"
              "Как это исправить: обновите драйвер видеокарты.\n"
              "Скачайте его с сайта производителя видеокарты или компьютера\n"
              "(Intel, AMD, NVIDIA) или установите через обновление системы,\n"
              "затем запустите игру снова.\n"
              "Очень старые видеокарты OpenGL 3.3 не умеют:\n"
              "тогда игре нужен другой компьютер.\n\n"
              "Подробности: " + detail);
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = ReadCommandLine(argc, argv)) return *status;
  // The log goes beside the progress file: the one folder the game knows it may write.
  WarningLog::SetFile(ProgressFolder() + "korvalin3d.log");
  TApplication app;
  app.SetApplicationTitle(TfmMain::Caption);
  if (!app.Initialised()) return Fail(app, "SDL: " + app.LastError());
  if (!app.CreateMainWindow(TfmMain::Caption, TfmMain::ClientWidth, TfmMain::ClientHeight))
    return FailGraphics(app, app.LastError());
  SetCurrentWindowSystem(&app);

  TGLRenderer renderer;
  if (!renderer.Ready()) return FailGraphics(app, "OpenGL shaders: " + renderer.LastError());

  TfmMain form(app);
  SetIcon(app);
  PlaceWindow(app, form);
  ConnectEvents(app, renderer, form);
  TAsyncTimer timerFPS(TfmMain::TimerFPSInterval, [&form] { form.TimerFPSTimer(); });
  // The first frame is drawn while the window is hidden (it also puts the pictures and
  // meshes on the GPU), then drawn again as the window appears: never a black window.
  DrawFrame(app, renderer, form);
  app.ShowMainWindow();
  DrawFrame(app, renderer, form);  // the still scene until the timer starts the frame loop
  app.Run();
  return 0;
}
