// Sections: construction (components, scene, overlay, built-in materials), FormCreate,
// the game controller, the frame step, mouse, wheel and keys, frame rate, closing and boxes.
#include "shell/uMain.h"

#include "engine/pictures/Picture.h"
#include "interface/HudLines.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "resources/uTextures.h"
#include "shell/builtin/BuiltinPictures.h"

#include <chrono>
#include <cmath>
#include <thread>

TfmMain* fmMain = nullptr;

namespace {

// Tahoma at the Windows size 8 is about 11 pixels to the em.
constexpr int kFontPixelHeight = 11;
constexpr int kCloseWaitMs = 500;
constexpr float kSkyDegreesPerSecond = 2.0f;
constexpr float kMenuOrbitDegreesPerSecond = 3.0f;

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<const TImage> DecodeBuiltin(TPictureKind kind, const TBuiltinFile& file) {
  return DecodePicture(kind, file.Data, file.Size).Image;
}

template <class T>
T* AddObject(TGLBaseSceneObject& parent, const char* name, glm::vec3 position = glm::vec3(0)) {
  T* o = parent.AddNewChild<T>();
  o->Name = name;
  o->Position = position;
  return o;
}

// A plane lying flat and facing up, textured from a library material.
TGLPlane* AddGroundPlane(TGLBaseSceneObject& parent, const char* name, glm::vec3 position,
                         float size, float xTiles, float yTiles, TGLMaterialLibrary& lib) {
  TGLPlane* p = AddObject<TGLPlane>(parent, name, position);
  p->SetPitchAngle(90.0f);
  p->Width = p->Height = size;
  p->XTiles = xTiles;
  p->YTiles = yTiles;
  p->MaterialLibrary = &lib;
  p->MaterialName = name;
  return p;
}

}  // namespace

// --- Construction -----------------------------------------------------------------------

TfmMain::TfmMain(TWindowSystem& windowSystem)
    : bfTahome("Tahoma", kFontPixelHeight, false, {{32, 151}, {153, 255}}),
      Clock(SteadySeconds),
      FWindowSystem(windowSystem) {
  fmMain = this;
  AddBuiltInPictures();
  BuildScene();
  BuildOverlay();

  GLSceneViewer.Camera = GLCamera;
  GLSceneViewer.Width = ClientWidth;
  GLSceneViewer.Height = ClientHeight;
  GLSceneViewer.ResetPerformanceMonitor(Clock());

  GLCadencer.Scene = &GLScene;
  GLCadencer.SetEnabled(false);
  GLCadencer.SleepLength = 20;
  GLCadencer.OnProgress = [this](double deltaTime, double newTime) {
    GLCadencerProgress(deltaTime, newTime);
  };

  FormCreate();
}

TfmMain::~TfmMain() {
  FGame.reset();
  Game = nullptr;
  if (fmMain == this) fmMain = nullptr;
}

void TfmMain::AddBuiltInPictures() {
  AddBuiltInMaterials(libMaterials, DecodeBuiltin(TPictureKind::Jpeg, BuiltinGrass),
                      DecodeBuiltin(TPictureKind::Jpeg, BuiltinConcrete),
                      DecodeBuiltin(TPictureKind::Png, BuiltinPointer));
}

void TfmMain::BuildScene() {
  TGLDummyCube& root = GLScene.Objects();

  dcTarget = AddObject<TGLDummyCube>(root, "dcTarget", {7, 0, 4});
  GLCamera = AddObject<TGLCamera>(*dcTarget, "GLCamera", {4, 2, 0});
  GLCamera->TargetObject = dcTarget;
  GLCamera->FocalLength = 50.0f;
  GLCamera->DepthOfView = 100.0f;

  Ground = AddObject<TGLXYZGrid>(root, "Ground", {0.5f, 0, 0.5f});
  Ground->XSamples = {0, 8, 1};
  Ground->YSamples = {0, 0, 1};
  Ground->ZSamples = {0, 8, 1};
  Ground->LineColor = {1, 1, 1, 1};
  Ground->AntiAliased = true;
  Clover = AddGroundPlane(*Ground, "Clover", {0, -0.02f, 0}, 200, 80, 70, libMaterials);
  Beton = AddGroundPlane(*Ground, "Beton", {4, -0.01f, 4}, 8, 8, 8, libMaterials);

  Sky = AddObject<TGLSphere>(root, "Sky", {4.5f, 0, 4.5f});
  Sky->Radius = 80.0f;
  Sky->Bottom = 0.0f;
  Sky->Top = 90.0f;
  Sky->NormalDirection = TNormalDirection::Inside;
  Sky->NoLighting = true;
  Sky->MaterialLibrary = &libMaterials;
  Sun = AddObject<TGLLightSource>(*Sky, "Sun", {30, 3, -25});
  Sun->Diffuse = {1, 1, 1, 1};
  GLLensFlare = AddObject<TGLLensFlare>(*Sun, "GLLensFlare");
  GLLensFlare->Seed = 1465;
  GLLensFlare->NumStreaks = 5;
  GLLensFlare->AutoZTest = true;

  dcBlocks = AddObject<TGLDummyCube>(root, "dcBlocks", {0, -0.25f, 0});
  dcLights = AddObject<TGLDummyCube>(root, "dcLights");
}

void TfmMain::BuildOverlay() {
  dcInterface = AddObject<TGLDummyCube>(GLScene.Objects(), "dcInterface");
  textFPS = AddObject<TGLHUDText>(*dcInterface, "textFPS", {10, 10, 0});
  textFPS->BitmapFont = &bfTahome;
  textFPS->Text = "FPS";
  textAlt = AddObject<TGLHUDText>(*dcInterface, "textAlt", {10, 100, 0});
  textAlt->BitmapFont = &bfTahome;
  // The two described texts keep their font, size and white; the outline only keeps them
  // readable over the bright sky and the board.
  textFPS->OutlineColor = THudLines::OutlineColor;
  textAlt->OutlineColor = THudLines::OutlineColor;
  Cursor = AddObject<TGLHUDSprite>(*dcInterface, "Cursor", {100, 100, 0});
  Cursor->Width = 16;
  Cursor->Height = 20;
  Cursor->MaterialLibrary = &libMaterials;
  Cursor->MaterialName = "cursor_blue";
}

// --- FormCreate -------------------------------------------------------------------------

void TfmMain::FormCreate() {
  // No catalogue is no error: the objects that name its materials go plain.
  LoadTextures(DataPath("textures\\"), libMaterials);
  FWindowSystem.SetSystemPointerVisible(false);
  CreateGame();
  // The overlay goes last, the pointer last within it, behind whatever the controller
  // added, so that it is drawn over everything.
  Cursor->MoveLast();
  dcInterface->MoveLast();
  Sky->MaterialName = "Sky3";
  textAlt->Text.clear();
  FKeptWindow = StoredWindowState();
}

// --- The game controller ----------------------------------------------------------------
// The window owns the controller for its whole life (which is the program's), so that a
// clean exit and a test's window leave nothing behind.

void TfmMain::CreateGame() {
  FGame = std::make_unique<TGame>(&GLSceneViewer, &GLScene, &libMaterials, this);
  Game = FGame.get();
}

TGameMode TfmMain::GameMode() const { return FGame ? FGame->Mode() : gmMenu; }

// --- The frame step ---------------------------------------------------------------------

void TfmMain::GLCadencerProgress(double DeltaTime, double NewTime) {
  FGame->Progress(DeltaTime, NewTime);
  Sky->Turn(static_cast<float>(kSkyDegreesPerSecond * DeltaTime));
  if (GameMode() == gmMenu)
    GLCamera->MoveAroundTarget(0.0f, static_cast<float>(kMenuOrbitDegreesPerSecond * DeltaTime));
}

// --- Mouse, wheel and keys --------------------------------------------------------------

void TfmMain::GLSceneViewerMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouseX = X;
  FMouseY = Y;
  FGame->MouseDown(Button, Shift, X, Y);
}

void TfmMain::GLSceneViewerMouseMove(TShiftState Shift, int X, int Y) {
  if (Shift & ssRight) {
    // One degree per pixel: dragging up lowers the camera, dragging right turns it.
    GLCamera->MoveAroundTarget(static_cast<float>(FMouseY - Y), static_cast<float>(FMouseX - X));
    FMouseX = X;
    FMouseY = Y;
  }
  FGame->MouseMove(Shift, X, Y);
  // The sprite's top-left corner sits at the mouse: the pointer's hotspot.
  Cursor->Position.x = static_cast<float>(X) + Cursor->Width / 2;
  Cursor->Position.y = static_cast<float>(Y) + Cursor->Height / 2;
}

void TfmMain::GLSceneViewerMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FGame->MouseUp(Button, Shift, X, Y);
}

void TfmMain::FormMouseWheel(TShiftState /*Shift*/, int WheelDelta, int /*X*/, int /*Y*/) {
  // One notch (120) away from the user moves the camera 1.1 times farther out.
  const long double ratio = std::pow(1.1L, static_cast<long double>(WheelDelta) / 120.0L);
  GLCamera->AdjustDistanceToTarget(static_cast<float>(ratio));
}

void TfmMain::FormKeyDown(TKey Key) { FGame->KeyDown(Key); }

void TfmMain::FormTextInput(const std::string& Text) { FGame->TextInput(Text); }

void TfmMain::WindowMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const glm::ivec2 p = GLSceneViewer.ToView(X, Y);
  GLSceneViewerMouseDown(Button, Shift, p.x, p.y);
}

void TfmMain::WindowMouseMove(TShiftState Shift, int X, int Y) {
  const glm::ivec2 p = GLSceneViewer.ToView(X, Y);
  GLSceneViewerMouseMove(Shift, p.x, p.y);
}

void TfmMain::WindowMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const glm::ivec2 p = GLSceneViewer.ToView(X, Y);
  GLSceneViewerMouseUp(Button, Shift, p.x, p.y);
}

void TfmMain::WindowMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) {
  const glm::ivec2 p = GLSceneViewer.ToView(X, Y);
  FormMouseWheel(Shift, WheelDelta, p.x, p.y);
}

// --- The window's size ------------------------------------------------------------------

TfmMain::TWindowState TfmMain::StoredWindowState() const {
  return {FGame->Setting(WidthSetting, kViewWidth), FGame->Setting(HeightSetting, kViewHeight),
          FGame->Setting(FullscreenSetting, 0) != 0};
}

void TfmMain::FormResize(int Width, int Height, int DrawableWidth, int DrawableHeight,
                         bool Fullscreen) {
  GLSceneViewer.SetWindowSize(Width, Height, DrawableWidth, DrawableHeight);
  // Fullscreen has the screen's size: the size to come back to is the windowed one.
  if (Fullscreen) return;
  KeepSetting(WidthSetting, Width, FKeptWindow.Width);
  KeepSetting(HeightSetting, Height, FKeptWindow.Height);
}

void TfmMain::FormFullscreenToggled(bool Fullscreen) {
  int kept = FKeptWindow.Fullscreen ? 1 : 0;
  KeepSetting(FullscreenSetting, Fullscreen ? 1 : 0, kept);
  FKeptWindow.Fullscreen = kept != 0;
}

// Only a change is kept: a progress file is written at exit only when it has news.
void TfmMain::KeepSetting(const char* key, int value, int& kept) {
  if (value == kept) return;
  FGame->KeepSetting(key, value);
  kept = value;
}

// --- Frame rate -------------------------------------------------------------------------

void TfmMain::TimerFPSTimer() {
  const double now = Clock();
  textFPS->Text = Format("FPS: %.0f", GLSceneViewer.FramesPerSecond(now));
  GLSceneViewer.ResetPerformanceMonitor(now);
  if (!GLCadencer.Enabled()) GLCadencer.SetEnabled(true);
}

// --- Closing and boxes ------------------------------------------------------------------

void TfmMain::FormClose() {
  GLCadencer.SetEnabled(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(kCloseWaitMs));
}

void TfmMain::FormCloseQuery() { FGame->DoAction(gaSaveAndQuit); }

void TfmMain::FormEndSession() { FGame->EndSession(); }

void TfmMain::SetFrameLoopEnabled(bool enabled) { GLCadencer.SetEnabled(enabled); }

void TfmMain::ShowMessage(const std::string& caption, const std::string& text) {
  GLCadencer.SetEnabled(false);
  FWindowSystem.ShowMessage(caption, text);
  GLCadencer.SetEnabled(true);
}

int TfmMain::ShowChoice(const std::string& caption, const std::string& text,
                        const std::vector<std::string>& buttons, int returnButton) {
  GLCadencer.SetEnabled(false);
  const int choice = FWindowSystem.ShowChoice(caption, text, buttons, returnButton);
  GLCadencer.SetEnabled(true);
  return choice;
}

void TfmMain::ShowAbout() { ShowMessage("Об игре", "Пока ничего нету.... Но скоро буит."); }

void TfmMain::SetAltText(const std::string& text) { textAlt->Text = text; }

void TfmMain::CloseMainWindow() { FWindowSystem.CloseWindow(); }

void TfmMain::SetTextInput(bool On) { FWindowSystem.SetTextInput(On); }
