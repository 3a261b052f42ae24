/*
 * Holds the typed text as code points in FCharacters, while FText shows as much of its end as
 * fits. Open, Type and Backspace change the characters and then call Layout, which sizes the plate
 * and places prompt, text, caret and hint again. The plate's Visible flag is the open state that
 * Type, KeyDown, Close and Box go by. Place must give a width first: FWidth starts at 0, which
 * leaves no room for text.
 */
#include "interface/TypingLine.h"

#include "engine/fonts/GLBitmapFont.h"
#include "platform/Text.h"

#include <algorithm>

namespace {
// What stands before the tail of a text too long for the plate.
constexpr char32_t kEllipsis = U'…';
}  // namespace

const glm::vec4 TTypingLine::PlateColor{0.06f, 0.07f, 0.10f, 1.0f};
const glm::vec4 TTypingLine::PromptColor{1.0f, 0.86f, 0.3f, 1.0f};
const glm::vec4 TTypingLine::TextColor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 TTypingLine::HintColor{0.78f, 0.8f, 0.85f, 1.0f};

// FPlate must stay declared before the texts and the caret in the class: members are initialised
// in that order, and these are made as its children.
TTypingLine::TTypingLine(TGLBaseSceneObject& Parent, TGLMaterialLibrary& Library,
                         const THudLines& Lines)
    : FFont(Lines.LineFont()),
      FPlate(Parent.AddNewChild<TGLHUDSprite>()),
      FPrompt(FPlate->AddNewChild<TGLHUDText>()),
      FText(FPlate->AddNewChild<TGLHUDText>()),
      FHint(FPlate->AddNewChild<TGLHUDText>()),
      FCaret(FPlate->AddNewChild<TGLHUDSprite>()) {
  FPlate->MaterialLibrary = &Library;
  FPlate->MaterialName = THudLines::PlainMaterial(Library);
  FPlate->ModulateColor = PlateColor;
  FPlate->Visible = false;
  FCaret->MaterialLibrary = &Library;
  FCaret->MaterialName = FPlate->MaterialName;
  FCaret->ModulateColor = TextColor;
  const std::pair<TGLHUDText*, glm::vec4> texts[] = {
      {FPrompt, PromptColor}, {FText, TextColor}, {FHint, HintColor}};
  for (const auto& [text, color] : texts) {
    text->BitmapFont = FFont;
    text->ModulateColor = color;
  }
}

// The plate and what it carries belong to the tree and go with it.
TTypingLine::~TTypingLine() = default;

void TTypingLine::Place(float Left, float Top, float Width) {
  FLeft = Left;
  FTop = Top;
  FWidth = Width;
  Layout();
}

void TTypingLine::Open(const std::string& Prompt, const std::string& Hint,
                       const std::string& Text, size_t Cap) {
  FCap = Cap;
  const std::vector<char32_t> characters = Utf8ToCodePoints(Text);
  // Cap counts characters, not bytes, and the cut falls between code points, so no UTF-8 sequence
  // is split.
  FCharacters.assign(characters.begin(),
                     characters.begin() + static_cast<ptrdiff_t>(std::min(characters.size(), Cap)));
  FPrompt->Text = Prompt;
  FHint->Text = Hint;
  // Read before the plate is shown: opening an open line replaces its text without asking for text
  // input again.
  const bool wasShown = Shown();
  FPlate->Visible = true;
  Layout();
  if (!wasShown && OnTextInput) OnTextInput(true);
}

void TTypingLine::Close() {
  if (!Shown()) return;
  FPlate->Visible = false;
  if (OnTextInput) OnTextInput(false);
}

// A character is taken when the font has its glyph; control characters (a tab, a line
// break, DEL, which the font's ranges may reach) never are.
bool TTypingLine::Drawable(char32_t Character) const {
  return FFont && Character >= U' ' && Character != U'\x7f' &&
         FFont->Glyph(Character) != nullptr;
}

void TTypingLine::Type(const std::string& Utf8) {
  if (!Shown()) return;
  // Each character is judged alone: with a cap of 5 and "abc" held, "d", a tab, "e" and "f" give
  // "abcde".
  for (const char32_t c : Utf8ToCodePoints(Utf8))
    if (FCharacters.size() < FCap && Drawable(c)) FCharacters.push_back(c);
  Layout();
}

bool TTypingLine::KeyDown(TKey Key) {
  if (!Shown()) return false;
  switch (Key) {
    case TKey::Backspace:
      if (!FCharacters.empty()) FCharacters.pop_back();
      Layout();
      break;
    case TKey::Return:
      // OnConfirm runs while the line is still open; a handler that opens it anew and returns true
      // has it closed again.
      if (!OnConfirm || OnConfirm(Text())) Close();
      break;
    case TKey::Escape:
      // Closed first, so that OnCancel finds the line shut and may open it again.
      Close();
      if (OnCancel) OnCancel();
      break;
    default:
      break;
  }
  return true;
}

std::string TTypingLine::Text() const {
  std::string text;
  for (const char32_t c : FCharacters) AppendUtf8(text, c);
  return text;
}

THudBox TTypingLine::Box() const {
  if (!Shown()) return {};
  return {FPlate->Position.x - FPlate->Width / 2, FPlate->Position.y - FPlate->Height / 2,
          FPlate->Position.x + FPlate->Width / 2, FPlate->Position.y + FPlate->Height / 2};
}

// The text as it fits after the prompt: a text too long for the plate shows its end, where
// the typing goes on, after an ellipsis.
std::string TTypingLine::ShownText() const {
  const std::string whole = Text();
  if (!FFont) return whole;
  // Twice the caret's width covers the caret and the pixel before it. With a width of 300, a
  // prompt of 80 and a space of 4 the room is 300 - 16 - 80 - 4 - 4 = 196.
  const float room = FWidth - 2 * Padding - THudLines::TextWidth(*FPrompt) -
                     static_cast<float>(FFont->TextWidth(" ")) - 2 * CaretWidth;
  if (static_cast<float>(FFont->TextWidth(whole)) <= room) return whole;
  // Drops one more character from the front until the rest fits after the ellipsis; if not even
  // the last one does, the result is empty.
  for (size_t first = 1; first < FCharacters.size(); ++first) {
    std::string tail;
    AppendUtf8(tail, kEllipsis);
    for (size_t i = first; i < FCharacters.size(); ++i) AppendUtf8(tail, FCharacters[i]);
    if (static_cast<float>(FFont->TextWidth(tail)) <= room) return tail;
  }
  return "";
}

float TTypingLine::Height() const {
  const float lineHeight = FFont ? static_cast<float>(FFont->LineHeight()) : 0.0f;
  return 2 * Padding + 2 * lineHeight + LineGap;
}

void TTypingLine::Layout() {
  const float lineHeight = FFont ? static_cast<float>(FFont->LineHeight()) : 0.0f;
  FPlate->Width = FWidth;
  FPlate->Height = Height();
  FPlate->Position = {FLeft + FWidth / 2, FTop + FPlate->Height / 2, 0.0f};
  const float textTop = FTop + Padding;
  FPrompt->Position = {FLeft + Padding, textTop, 0.0f};
  const float promptWidth = THudLines::TextWidth(*FPrompt);
  const float space = FFont ? static_cast<float>(FFont->TextWidth(" ")) : 0.0f;
  FText->Position = {FLeft + Padding + promptWidth + space, textTop, 0.0f};
  // Set before the caret is placed, whose x is measured from the shown text and not from the
  // whole.
  FText->Text = ShownText();
  FHint->Position = {FLeft + Padding, textTop + lineHeight + LineGap, 0.0f};
  FCaret->Width = CaretWidth;
  FCaret->Height = lineHeight;
  FCaret->Position = {FText->Position.x + THudLines::TextWidth(*FText) + 1.0f + CaretWidth / 2,
                      textTop + lineHeight / 2, 0.0f};
}
