// The program's start: the SDL application with its window and GL context, the renderer,
// the main window object wired to the window's events, the frame-rate timer, and the
// message loop that steps the frame loop in idle time until the window closes.
#include "engine/render/GLRenderer.h"
#include "platform/App.h"
#include "platform/Paths.h"
#include "platform/WarningLog.h"
#include "shell/uMain.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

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

void ConnectEvents(TApplication& app, TGLRenderer& renderer, TfmMain& form) {
  app.MouseDown = [&form](TMouseButton b, TShiftState s, int x, int y) {
    form.GLSceneViewerMouseDown(b, s, x, y);
  };
  app.MouseMove = [&form](TShiftState s, int x, int y) { form.GLSceneViewerMouseMove(s, x, y); };
  app.MouseUp = [&form](TMouseButton b, TShiftState s, int x, int y) {
    form.GLSceneViewerMouseUp(b, s, x, y);
  };
  app.MouseWheel = [&form](TShiftState s, int delta, int x, int y) {
    form.FormMouseWheel(s, delta, x, y);
  };
  app.KeyDown = [&form](TKey key) { form.FormKeyDown(key); };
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

}  // namespace

int main() {
  // The log goes beside the progress file: the one folder the game knows it may write.
  WarningLog::SetFile(ProgressFolder() + "korvalin3d.log");
  TApplication app;
  app.SetApplicationTitle(TfmMain::Caption);
  if (!app.Initialised()) return Fail(app, "SDL: " + app.LastError());
  if (!app.CreateMainWindow(TfmMain::Caption, TfmMain::ClientWidth, TfmMain::ClientHeight))
    return Fail(app, "OpenGL 3.3: " + app.LastError());
  SetCurrentWindowSystem(&app);

  TGLRenderer renderer;
  if (!renderer.Ready()) return Fail(app, "OpenGL shaders: " + renderer.LastError());

  TfmMain form(app);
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
