// The typing line alone: what typed text, Backspace, Return and Escape make of its text, and
// whether it reads (the caret after the text, a long text inside the plate, contrast).
#include "interface/TypingLine.h"

#include "engine/fonts/GLBitmapFont.h"
#include "engine/materials/GLMaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// One thing the player does: text typed (as the platform reports it) or a key.
struct TInput {
  const char* Typed = nullptr;
  TKey Key = TKey::F1;
};
TInput Typed(const char* Text) { return {Text, TKey::F1}; }
TInput Pressed(TKey Key) { return {nullptr, Key}; }

struct TTypingCase {
  const char* Name;
  const char* Prefill;
  size_t Cap;
  std::vector<TInput> Inputs;
  const char* Text;                // the line's text at the end
  bool Shown;                      // open at the end
  std::optional<std::string> Confirmed;  // what Return offered last
  bool Cancelled = false;
  bool Refuse = false;             // the owner refuses what Return offers
};

const TTypingCase kCases[] = {
    {"BackspaceTakesAWholeCharacter", "", 40,
     {Typed("aЁж…"), Pressed(TKey::Backspace), Pressed(TKey::Backspace)}, "aЁ", true, {}},
    {"BackspaceOnNothingDoesNothing", "ж", 40,
     {Pressed(TKey::Backspace), Pressed(TKey::Backspace)}, "", true, {}},
    {"TheCapRefusesMore", "abc", 5, {Typed("defgh"), Typed("ж")}, "abcde", true, {}},
    {"RoomMadeByBackspaceIsTaken", "abcde", 5,
     {Pressed(TKey::Backspace), Typed("жз")}, "abcdж", true, {}},
    {"APrefillIsCutToTheCap", "Мой уровень 12345", 11, {}, "Мой уровень", true, {}},
    {"ControlCharactersAreRefused", "", 40, {Typed("a\tb\nc\rd\x7f" "e")}, "abcde", true, {}},
    {"CharactersTheFontLacksAreRefused", "", 40,
     {Typed("x😀y中z\xff"), Typed("€№«»Ґ")}, "xyz€№«»Ґ", true, {}},
    {"ReturnOffersTheText", "Мой уровень 1", 40,
     {Pressed(TKey::Backspace), Typed("7"), Pressed(TKey::Return)}, "Мой уровень 7", false,
     "Мой уровень 7"},
    {"AnEmptyTextIsOfferedToo", "", 40, {Pressed(TKey::Return)}, "", false, ""},
    {"ARefusedTextStaysToBeMended", "a/b", 40, {Pressed(TKey::Return)}, "a/b", true, "a/b", false,
     true},
    {"EscapeCancels", "Урок", 40, {Typed(" 2"), Pressed(TKey::Escape)}, "Урок 2", false, {}, true},
    {"GameKeysDoNothing", "ab", 40,
     {Pressed(TKey::S), Pressed(TKey::Space), Pressed(TKey::Undo), Pressed(TKey::Home),
      Pressed(TKey::Right), Pressed(TKey::Faster)},
     "ab", true, {}},
    {"ClosedTheLineTakesNothing", "ab", 40,
     {Pressed(TKey::Escape), Typed("c"), Pressed(TKey::Backspace), Pressed(TKey::Return)}, "ab",
     false, {}, true},
};

void PrintTo(const TTypingCase& c, std::ostream* out) { *out << c.Name; }

class TypingLineTest : public ::testing::Test {
 protected:
  TGLScene Scene;
  TGLMaterialLibrary Library;
  THudLines Lines;
  TTypingLine Line{Scene.Objects(), Library, Lines};
};

class TypingLineCases : public TypingLineTest, public ::testing::WithParamInterface<TTypingCase> {};

TEST_P(TypingLineCases, MakeTheText) {
  const TTypingCase& c = GetParam();
  std::optional<std::string> confirmed;
  bool cancelled = false;
  Line.OnConfirm = [&](const std::string& text) {
    confirmed = text;
    return !c.Refuse;
  };
  Line.OnCancel = [&] { cancelled = true; };
  Line.Place(6, 100, 640);
  Line.Open("Имя уровня:", "Enter — сохранить, Esc — отмена", c.Prefill, c.Cap);
  for (const TInput& input : c.Inputs) {
    if (input.Typed) {
      Line.Type(input.Typed);
    } else {
      const bool open = Line.Shown();
      EXPECT_EQ(Line.KeyDown(input.Key), open);
    }
  }
  EXPECT_EQ(Line.Text(), c.Text);
  EXPECT_EQ(Line.Shown(), c.Shown);
  EXPECT_EQ(confirmed, c.Confirmed);
  EXPECT_EQ(cancelled, c.Cancelled);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypingLineCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The platform's text input is asked for while the line is open, once, and given back
// however it closes.
TEST_F(TypingLineTest, WantsTextInputOnlyWhileOpen) {
  std::vector<bool> wanted;
  Line.OnTextInput = [&wanted](bool on) { wanted.push_back(on); };
  Line.OnConfirm = [](const std::string&) { return true; };
  EXPECT_FALSE(Line.KeyDown(TKey::Escape));
  Line.Open("Название:", "", "", 60);
  Line.Open("Название:", "", "x", 60);  // open already: no second ask
  Line.KeyDown(TKey::Return);
  Line.Open("Название:", "", "", 60);
  Line.KeyDown(TKey::Escape);
  Line.Open("Название:", "", "", 60);
  Line.Close();
  Line.Close();
  EXPECT_EQ(wanted, (std::vector<bool>{true, false, true, false, true, false}));
}

THudBox SpriteBox(const TGLHUDSprite& s) {
  return {s.Position.x - s.Width / 2, s.Position.y - s.Height / 2, s.Position.x + s.Width / 2,
          s.Position.y + s.Height / 2};
}

bool Inside(const THudBox& Inner, const THudBox& Outer) {
  return Inner.Left >= Outer.Left && Inner.Right <= Outer.Right && Inner.Top >= Outer.Top &&
         Inner.Bottom <= Outer.Bottom;
}

// The caret stands right after the text as it grows and shrinks; the prompt, the text, the
// caret and the hint stay on the plate, a text too long for it showing its end.
TEST_F(TypingLineTest, TheCaretFollowsTheTextOnThePlate) {
  Line.Place(6, 100, 640);
  Line.Open("Название:", "Enter — готово, Esc — отмена", "", 60);
  float last = SpriteBox(Line.Caret()).Left;
  for (const char* more : {"Л", "есенка", " к лампам", " через всё поле, до самой", " ШШШШШШШШШШ"}) {
    SCOPED_TRACE(more);
    Line.Type(more);
    const THudBox caret = SpriteBox(Line.Caret()), text = THudLines::TextBox(Line.TextObject());
    EXPECT_GE(caret.Left, text.Right - 1.0f);
    EXPECT_LE(caret.Left, text.Right + 2.0f);
    EXPECT_GE(caret.Left, last);
    last = caret.Left;
    for (const THudBox& part :
         {caret, text, THudLines::TextBox(Line.HintObject())})
      EXPECT_TRUE(Inside(part, Line.Box()));
  }
  ASSERT_EQ(Line.Text().find("Лесенка"), 0u);
  const std::string shown = Line.TextObject().Text;
  EXPECT_EQ(shown.rfind("…", 0), 0u) << shown;  // the start is cut off, the end shown
  EXPECT_EQ(Line.Text().substr(Line.Text().size() - 10), shown.substr(shown.size() - 10));
  Line.KeyDown(TKey::Backspace);
  EXPECT_LT(SpriteBox(Line.Caret()).Left, last);
}

// WCAG's relative luminance of a colour given in 0..1 sRGB.
double Luminance(const glm::vec4& c) {
  const auto channel = [](float v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The prompt, the text, the caret and the hint read on an opaque plate, whatever lies behind.
TEST_F(TypingLineTest, ReadsOnAnOpaquePlate) {
  const double plate = Luminance(TTypingLine::PlateColor);
  for (const glm::vec4& color :
       {TTypingLine::PromptColor, TTypingLine::TextColor, TTypingLine::HintColor})
    EXPECT_GE((Luminance(color) + 0.05) / (plate + 0.05), 4.5);
  Line.Place(6, 100, 640);
  Line.Open("Имя уровня:", "Enter — сохранить", "Урок", 40);
  const TGLHUDSprite& caret = Line.Caret();
  ASSERT_NE(caret.Parent(), nullptr);
  const auto& plateSprite = static_cast<const TGLHUDSprite&>(*caret.Parent());
  const TGLLibMaterial* material = Library.Find(plateSprite.MaterialName);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->Blending, TBlendingMode::bmOpaque);
  EXPECT_EQ(plateSprite.ModulateColor.a, 1.0f);
  EXPECT_GE(caret.Height, static_cast<float>(THudLines::LinePixelHeight));
  EXPECT_TRUE(plateSprite.AbsoluteVisible());
  Line.Close();
  EXPECT_FALSE(caret.AbsoluteVisible());
}

}  // namespace
