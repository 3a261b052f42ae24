// A line the player types a short text into (a level's name, its title): a prompt, the
// text with a caret after it and, under them, a hint for the keys, on an opaque plate.
// The characters come from the platform's text input; the line takes those its font can
// draw while the text is shorter than its cap, and refuses any other without a word.
// Backspace takes the last character off (all of its bytes), Return offers the text to
// OnConfirm, Escape closes the line and tells OnCancel. While the line is open every key
// is its own, so that nothing typed also acts as a game key.
#pragma once

#include "engine/scene/GLScene.h"
#include "interface/HudLines.h"
#include "platform/WindowSystem.h"

#include <functional>
#include <string>

class TGLMaterialLibrary;

class TTypingLine {
 public:
  static constexpr float Padding = 8.0f;
  static constexpr float LineGap = 4.0f;  // between the typed line and the hint
  static constexpr float CaretWidth = 2.0f;
  // On the opaque plate: the text and the caret 18:1, the prompt 13:1, the hint 10:1.
  static const glm::vec4 PlateColor;
  static const glm::vec4 PromptColor;
  static const glm::vec4 TextColor;
  static const glm::vec4 HintColor;

  // Parent (not owned) carries the plate, and the plate the texts and the caret, owned
  // through the tree; Library and Lines (whose line font the texts use) must outlive them.
  TTypingLine(TGLBaseSceneObject& Parent, TGLMaterialLibrary& Library, const THudLines& Lines);
  ~TTypingLine();
  TTypingLine(const TTypingLine&) = delete;
  TTypingLine& operator=(const TTypingLine&) = delete;

  // The plate's top left corner and width in view pixels.
  void Place(float Left, float Top, float Width);
  // The plate's height: two lines of the font with their padding.
  float Height() const;
  // Shown with Text in it (cut to Cap characters), the caret after it.
  void Open(const std::string& Prompt, const std::string& Hint, const std::string& Text,
            size_t Cap);
  void Close();
  bool Shown() const { return FPlate->Visible; }

  // Typed text, UTF-8, as the platform reports it; ignored while closed.
  void Type(const std::string& Utf8);
  // Backspace, Return and Escape act while the line is open, and any other key does
  // nothing; all are the line's (true). Closed, no key is (false).
  bool KeyDown(TKey Key);

  std::string Text() const;
  // Where the plate stands in view pixels; empty while closed.
  THudBox Box() const;
  const TGLHUDSprite& Caret() const { return *FCaret; }
  const TGLHUDText& TextObject() const { return *FText; }
  const TGLHUDText& HintObject() const { return *FHint; }

  // Return: true takes the text and closes the line; false keeps it open for another try
  // (a name that was refused). Without a handler the line just closes.
  std::function<bool(const std::string&)> OnConfirm;
  std::function<void()> OnCancel;
  // The line wants the platform's text input (true when it opens, false when it closes).
  std::function<void(bool)> OnTextInput;

 private:
  bool Drawable(char32_t Character) const;
  void Layout();
  std::string ShownText() const;

  TGLBitmapFont* FFont;   // not owned
  TGLHUDSprite* FPlate;   // owned through the tree, as are the texts and the caret
  TGLHUDText* FPrompt;
  TGLHUDText* FText;
  TGLHUDText* FHint;
  TGLHUDSprite* FCaret;
  std::u32string FCharacters;
  size_t FCap = 0;
  float FLeft = 0.0f, FTop = 0.0f, FWidth = 0.0f;
};
