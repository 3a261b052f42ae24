// The main window: its 3D view and scene (camera and target, ground, sky with the sun,
// the groups the board and the overlay fill, the screen texts, the pointer sprite), the
// material library with the built-in materials, the frame loop and the window's handlers.
// No SDL or OpenGL here: the platform feeds the handlers and draws GLScene through
// GLSceneViewer.Camera, and a test builds the window with a recording window system.
#pragma once

#include "engine/fonts/GLBitmapFont.h"
#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLCadencer.h"
#include "engine/scene/GLScene.h"
#include "engine/scene/GLSceneViewer.h"
#include "game/uGame.h"
#include "platform/Mouse.h"
#include "platform/WindowSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TfmMain : public TGameHost {
 public:
  static constexpr const char* Caption = "Korvalin 3D";
  static constexpr int ClientWidth = kViewWidth;
  static constexpr int ClientHeight = kViewHeight;
  // The frame-rate timer (the platform's TAsyncTimer) calls TimerFPSTimer this often, ms.
  static constexpr int TimerFPSInterval = 500;

  // Builds every component and scene object, then runs FormCreate. Sets fmMain.
  explicit TfmMain(TWindowSystem& windowSystem);
  ~TfmMain() override;
  TfmMain(const TfmMain&) = delete;
  TfmMain& operator=(const TfmMain&) = delete;

  // --- Components, in the window's order. The scene objects are owned by GLScene's tree.
  TGLScene GLScene;
  TGLSceneViewer GLSceneViewer;
  TGLMaterialLibrary libMaterials;
  TGLCadencer GLCadencer;
  TGLBitmapFont bfTahome;
  TGLDummyCube* dcTarget = nullptr;
  TGLCamera* GLCamera = nullptr;
  TGLXYZGrid* Ground = nullptr;
  TGLPlane* Clover = nullptr;
  TGLPlane* Beton = nullptr;
  TGLSphere* Sky = nullptr;
  TGLLightSource* Sun = nullptr;
  TGLLensFlare* GLLensFlare = nullptr;
  TGLDummyCube* dcBlocks = nullptr;
  TGLDummyCube* dcLights = nullptr;
  TGLDummyCube* dcInterface = nullptr;
  TGLHUDText* textFPS = nullptr;
  TGLHUDText* textAlt = nullptr;
  TGLHUDSprite* Cursor = nullptr;
  // The mouse position at the last button press and at each step of a right-button drag.
  int FMouseX = 0;
  int FMouseY = 0;

  // The window's size and fullscreen state as the progress file's settings keep them.
  struct TWindowState {
    int Width = kViewWidth;
    int Height = kViewHeight;
    bool Fullscreen = false;
  };
  static constexpr const char* WidthSetting = "WindowWidth";
  static constexpr const char* HeightSetting = "WindowHeight";
  static constexpr const char* FullscreenSetting = "Fullscreen";
  // What the last run left (the described size and windowed when nothing was kept).
  TWindowState StoredWindowState() const;

  // Seconds on a steady clock: the frame loop and the frame-rate display read it. The
  // platform's loop steps the frame loop with GLCadencer.Progress(Clock()).
  std::function<double()> Clock;

  // --- Handlers of the window's events.
  void FormClose();  // frame loop off, then 500 ms for anything in flight to settle
  // The close button of the window's frame: the exit action, which saves and closes, or
  // leaves the window open when the progress can't be saved.
  void FormCloseQuery();
  // A signal ends the session (a logout, a shutdown, Ctrl+C): the controller saves as the
  // exit does; the window closes right after.
  void FormEndSession();
  void FormMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y);
  void FormKeyDown(TKey Key);
  // Text typed while the controller has asked for it (UTF-8).
  void FormTextInput(const std::string& Text);
  void GLCadencerProgress(double DeltaTime, double NewTime);
  void GLSceneViewerMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void GLSceneViewerMouseMove(TShiftState Shift, int X, int Y);
  void GLSceneViewerMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void TimerFPSTimer();
  // The window's client area changed: its size in the window's own units and in pixels
  // drawn. A windowed size is kept for the next run.
  void FormResize(int Width, int Height, int DrawableWidth, int DrawableHeight, bool Fullscreen);
  // The player toggled fullscreen; the state is kept for the next run.
  void FormFullscreenToggled(bool Fullscreen);
  // Mouse events in the window's units, mapped to the view's pixels for the handlers above.
  void WindowMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void WindowMouseMove(TShiftState Shift, int X, int Y);
  void WindowMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void WindowMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y);

  // --- What the window offers the controller (TGameHost).
  void SetFrameLoopEnabled(bool enabled) override;
  // A modal box with the frame loop held while it is open.
  void ShowMessage(const std::string& caption, const std::string& text) override;
  int ShowChoice(const std::string& caption, const std::string& text,
                 const std::vector<std::string>& buttons, int returnButton) override;
  void ShowAbout() override;
  void SetAltText(const std::string& text) override;
  void CloseMainWindow() override;
  void SetTextInput(bool On) override;

  // The controller's mode as the frame step reads it.
  TGameMode GameMode() const;

 private:
  void FormCreate();
  void BuildScene();
  void BuildOverlay();
  void AddBuiltInPictures();
  void CreateGame();
  void KeepSetting(const char* key, int value, int& kept);

  TWindowSystem& FWindowSystem;  // not owned
  std::unique_ptr<TGame> FGame;  // also reachable as Game
  TWindowState FKeptWindow;      // as the settings hold it now
};

// The one main window; set while it exists.
extern TfmMain* fmMain;
