// The sentence that says why a run fell short: one line on a dark plate, centred over the
// board just above the panel, where the first level's coach speaks. It hangs in the panel's
// tree, so it is shown and hidden with the panel.
#pragma once

#include <string>

class TGameInterface;
class TGLHUDSprite;
class TGLHUDText;

class TFaultLine {
 public:
  // Nothing without a layout (the panel then has no count text to hang it on).
  explicit TFaultLine(TGameInterface& Panel);

  // "" hides the line.
  void Show(const std::string& Text);
  void Hide() { Show(""); }
  bool Shown() const;
  TGLHUDText* Text() const { return FText; }
  TGLHUDSprite* Plate() const { return FPlate; }

 private:
  TGameInterface& FPanel;
  TGLHUDSprite* FPlate = nullptr;  // owned through the panel's tree, as is the text
  TGLHUDText* FText = nullptr;
};
