// The help screen: an opaque page over the whole view with the commands (their icons and a
// short line each), the board's rules, the keys and how stars are earned, in sections laid
// out in two columns. It exists only while shown: its objects hang in an overlay group made
// by Show and freed by Hide. What it says is given by the controller.
#pragma once

#include "engine/scene/GLScene.h"

#include <memory>
#include <string>
#include <vector>

class TGLBitmapFont;

struct THelpRow {
  std::string Picture;  // a material's name drawn as an icon before the text; "" for none
  std::string Text;
};

struct THelpSection {
  std::string Title;
  std::vector<THelpRow> Rows;
  int Column = 0;  // 0 left, 1 right
};

struct THelpContent {
  std::string Title;
  std::vector<THelpSection> Sections;
  std::string Footer;  // how to close it, at the bottom
};

class THelpScreen {
 public:
  static constexpr float IconSize = 34.0f;
  static const glm::vec4 PageColor;
  static const glm::vec4 TextColor;
  static const glm::vec4 TitleColor;

  // The scene and the library (not owned) must outlive the screen.
  THelpScreen(TGLScene* Scene, TGLMaterialLibrary* Library);
  ~THelpScreen();
  THelpScreen(const THelpScreen&) = delete;
  THelpScreen& operator=(const THelpScreen&) = delete;

  void Show(const THelpContent& Content);
  void Hide();
  bool Visible() const { return FGroup != nullptr; }

  // The page and everything on it, while shown (nullptr when hidden).
  TGLDummyCube* Group() const { return FGroup; }
  TGLHUDSprite* Page() const { return FPage; }

 private:
  TGLHUDText* AddText(const std::string& Text, float X, float Y, TGLBitmapFont* Font,
                      const glm::vec4& Color);
  float AddSection(const THelpSection& Section, float X, float Y);

  TGLScene* FScene;              // not owned
  TGLMaterialLibrary* FLibrary;  // not owned
  std::unique_ptr<TGLBitmapFont> FLineFont;
  std::unique_ptr<TGLBitmapFont> FHeadingFont;
  std::unique_ptr<TGLBitmapFont> FTitleFont;
  TGLDummyCube* FGroup = nullptr;  // owned; freed by Hide
  TGLHUDSprite* FPage = nullptr;   // owned through the group
};
