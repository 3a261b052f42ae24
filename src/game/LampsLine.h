// The line that says why a run fell short: how many of the board's lamps are lit, shown
// from the moment the program has run out with lamps still dark until the run is stopped,
// reset or the level changes.
#pragma once

#include <string>

class TGameInterface;
class TGLHUDText;

class TLampsLine {
 public:
  // Hangs the line below the panel's count text, so that it is shown and hidden with the
  // panel; without a layout the panel has no text and the line shows nothing.
  explicit TLampsLine(TGameInterface& Panel);

  void Show(int Lit, int Total);
  void Hide();
  bool Shown() const;
  TGLHUDText* Text() const { return FText; }

  // "Горит 2 из 3 ламп": the lamp word as Russian says it after "из" and the total.
  static std::string LampsText(int Lit, int Total);

 private:
  TGLHUDText* FText = nullptr;  // owned through the panel's tree
};
