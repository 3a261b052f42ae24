// A temporary program folder with a panel layout and its pictures, a scene with the
// "dcInterface" group and a library with the main window's materials, for the panel tests.
#pragma once

#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"
#include "interface/uGameInterface.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace paneltest {

// A 2 x 2 24-bit BMP of one colour.
inline std::string TinyBmp(uint8_t red, uint8_t green, uint8_t blue) {
  std::string bmp(54 + 16, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 2);
  put32(22, 2);
  bmp[26] = 1;   // planes
  bmp[28] = 24;  // bits per pixel
  put32(34, 16);
  for (size_t row = 0; row < 2; ++row)
    for (size_t px = 0; px < 2; ++px) {
      const size_t at = 54 + row * 8 + px * 3;
      bmp[at] = static_cast<char>(blue);
      bmp[at + 1] = static_cast<char>(green);
      bmp[at + 2] = static_cast<char>(red);
    }
  return bmp;
}

// Rest, drag and hover pictures of command n (the palette icon of Action n).
inline std::string OffImage(int n) { return "cmd" + std::to_string(n) + "_off.bmp"; }
inline std::string DragImage(int n) { return "cmd" + std::to_string(n) + "_drag.bmp"; }
inline std::string SelectImage(int n) { return "cmd" + std::to_string(n) + "_select.bmp"; }

// The layout the behaviour tests use. Palette at (10, 10) 300 x 60 with the seven commands
// (icon i centred at (30 + 37 i, 48)); main program at (10, 400) 200 x 100 with 6 slots
// (slot i centred at (30 + 37 (i mod 5), 438 + 37 (i div 5))); function 1 at (300, 400) and
// function 2 at (600, 400), 4 slots each, first slot centred at (320, 438) and (620, 438);
// run button centred at (750, 30), reset button at (750, 80).
inline std::string StandardLayout() {
  std::string ini =
      "[GENERAL]\n"
      "AreaButtonWidth=35\nAreaButtonHeight=35\nAreaButtonSpace=2\n"
      "CountInterfaceButtons=2\nCountCommandsTextPosX=300\nCountCommandsTextPosY=12\n"
      "[AREA_ICONS]\nPosX=10\nPosY=10\nWidth=300\nHeight=60\nText=Команды\n"
      "Material=Area_blue\nCountAreaButtons=7\n"
      "[AREA_MAIN_METHOD]\nPosX=10\nPosY=400\nWidth=200\nHeight=100\nText=Главная\n"
      "Material=Area_green\nCountAreaButtons=6\n"
      "[AREA_FUNCTION1]\nPosX=300\nPosY=400\nWidth=200\nHeight=100\nText=Функция 1\n"
      "Material=Area_red\nCountAreaButtons=4\n"
      "[AREA_FUNCTION2]\nPosX=600\nPosY=400\nWidth=200\nHeight=100\nText=Функция 2\n"
      "Material=Area_yellow\nCountAreaButtons=4\n"
      "[INTERFACE_BUTTON1]\nPosX=700\nPosY=10\nWidth=100\nHeight=40\n"
      "ImageState1=run.bmp\nImageState2=stop.bmp\nAction=2\n"
      "[INTERFACE_BUTTON2]\nPosX=700\nPosY=60\nWidth=100\nHeight=40\n"
      "ImageState1=reset.bmp\nImageState2=reset_down.bmp\nAction=4\n";
  for (int n = 1; n <= 7; ++n)
    ini += "[AREA_BUTTON" + std::to_string(n) + "]\nImageOff=" + OffImage(n) +
           "\nImageDrag=" + DragImage(n) + "\nImageSelect=" + SelectImage(n) +
           "\nAction=" + std::to_string(n) + "\n";
  return ini;
}

struct TPoint {
  int X;
  int Y;
};

class TPanelTest : public ::testing::Test {
 public:
  // Centres of the standard layout's buttons.
  static TPoint Icon(int i) { return {30 + 37 * i, 48}; }
  static TPoint Main(int i) { return {30 + 37 * (i % 5), 438 + 37 * (i / 5)}; }
  static TPoint F1(int i) { return {320 + 37 * i, 438}; }
  static TPoint F2(int i) { return {620 + 37 * i, 438}; }
  static constexpr TPoint PaletteGap{49, 48};  // between icons 0 and 1
  static constexpr TPoint Outside{450, 250};   // the 3D view
  static constexpr TPoint RunButtonAt{750, 30};
  static constexpr TPoint ResetButtonAt{750, 80};

 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korvalin-panel-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FOldProgramFolder = ProgramFolder();
    SetProgramFolder(FFolder);
    auto* group = FScene.Objects().AddNewChild<TGLDummyCube>();
    group->Name = "dcInterface";
    FGroup = group;
    AddBuiltInMaterials(FLibrary, nullptr, nullptr, nullptr);
  }

  void TearDown() override {
    FPanel.reset();
    SetProgramFolder(FOldProgramFolder);
    std::error_code ec;
    std::filesystem::remove_all(FFolder, ec);
  }

  void WriteFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = DataPath(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  void WritePicture(const std::string& name, uint8_t shade = 200) {
    WriteFile("gui\\interface\\" + name, TinyBmp(shade, shade, shade));
  }

  // Every picture that StandardLayout names.
  void WriteStandardPictures() {
    for (int n = 1; n <= 7; ++n) {
      WritePicture(OffImage(n));
      WritePicture(DragImage(n));
      WritePicture(SelectImage(n));
    }
    for (const char* name : {"run.bmp", "stop.bmp", "reset.bmp", "reset_down.bmp"})
      WritePicture(name);
  }

  TGameInterface& Build(const std::string& layout) {
    WriteFile("gui\\interface.ini", layout);
    FPanel = std::make_unique<TGameInterface>(&FScene, &FLibrary, DataPath("gui\\interface.ini"));
    return *FPanel;
  }

  TGameInterface& BuildStandard() {
    WriteStandardPictures();
    return Build(StandardLayout());
  }

  void Press(TPoint p, TMouseButton button = TMouseButton::mbLeft) {
    FPanel->MouseDown(button, button == TMouseButton::mbLeft ? ssLeft : 0, p.X, p.Y);
  }
  void MoveTo(TPoint p, TShiftState shift = ssLeft) { FPanel->MouseMove(shift, p.X, p.Y); }
  void Release(TPoint p, TMouseButton button = TMouseButton::mbLeft) {
    FPanel->MouseUp(button, 0, p.X, p.Y);
  }
  void Drag(TPoint from, TPoint to) {
    MoveTo(from, 0);
    Press(from);
    MoveTo(to);
    Release(to);
  }

  std::string FFolder;
  std::string FOldProgramFolder;
  TGLScene FScene;
  TGLBaseSceneObject* FGroup = nullptr;
  TGLMaterialLibrary FLibrary;
  std::unique_ptr<TGameInterface> FPanel;
};

}  // namespace paneltest
