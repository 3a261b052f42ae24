// A whole controller on a panel test's scene and program folder: the board's groups, the
// standard panel pictures and a recording host. Each test writes its layout and levels.
#pragma once

#include "game/RecordingHost.h"
#include "interface/GameInterfaceFixture.h"

#include "engine/scene/GLSceneViewer.h"
#include "game/uGame.h"

#include <memory>

namespace paneltest {

// One frame of the game's loop, and more frames than any test's run takes.
constexpr double kFrame = 0.02;
constexpr int kMostFrames = 5000;

// The lamp on the start cell, the robot facing +X on an empty board: one light command
// completes the level within the run button.
inline const char* const kLampOnStartLevel =
    "[GENERAL]\nStartPosX=2\nStartPosY=2\nBotNumDirection=1\nCountBlocks=0\nCountLights=1\n"
    "[LIGHT1]\nX=2\nY=2\n";
// A level to follow it: another start, facing -X, and a lamp far from it.
inline const char* const kFollowingLevel =
    "[GENERAL]\nStartPosX=5\nStartPosY=6\nBotNumDirection=3\nCountBlocks=0\nCountLights=1\n"
    "[LIGHT1]\nX=1\nY=1\n";

class TControllerTest : public TPanelTest {
 protected:
  void SetUp() override {
    TPanelTest::SetUp();
    for (const char* name : {"dcBlocks", "dcLights"})
      FScene.Objects().AddNewChild<TGLDummyCube>()->Name = name;
    WriteStandardPictures();
  }

  void TearDown() override {
    FGame.reset();
    TPanelTest::TearDown();
  }

  // A new controller on the scene; the one before goes first, so that one controller at a
  // time owns the scene's objects.
  TGame& MakeGame() {
    FGame.reset();
    FGame = std::make_unique<TGame>(&FViewer, &FScene, &FLibrary, &FHost);
    return *FGame;
  }

  // Drags the palette's icon of command onto a slot through the controller, as the player
  // does.
  void Put(TCommandType command, TPoint slot) {
    const TPoint icon = Icon(command - ctMove);
    FGame->MouseMove(0, icon.X, icon.Y);
    FGame->MouseDown(TMouseButton::mbLeft, ssLeft, icon.X, icon.Y);
    FGame->MouseMove(ssLeft, slot.X, slot.Y);
    FGame->MouseUp(TMouseButton::mbLeft, 0, slot.X, slot.Y);
  }

  TGLSceneViewer FViewer;
  TRecordingHost FHost;
  std::unique_ptr<TGame> FGame;
};

}  // namespace paneltest
