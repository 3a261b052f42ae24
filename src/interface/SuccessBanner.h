// The moment of success: a plate in the middle of the view above the panel that says the
// level is done in large letters, with the stars earned as pictures (filled and empty),
// the result against the target and, when it is one, a new best. It hangs in the panel's
// tree, so it is shown and hidden with the panel.
#pragma once

#include "engine/scene/GLScene.h"

#include <string>

class THudLines;

class TSuccessBanner {
 public:
  static constexpr int MostStars = 3;
  static constexpr const char* FullStarImage = "star_full.png";
  static constexpr const char* EmptyStarImage = "star_empty.png";

  // Parent (not owned) carries the plate as its last child; Lines (not owned) gives the
  // fonts and must outlive the banner.
  TSuccessBanner(TGLBaseSceneObject& Parent, TGLMaterialLibrary* Library, const THudLines& Lines);

  // The plate's material and the star pictures join the library (once): when play is
  // first shown, so that the library holds the same from the first level's start on, and
  // a panel that is never shown adds nothing to it.
  void LoadMaterials();

  // The title; "" hides the whole banner and clears its other lines.
  void Show(const std::string& Title);
  // The line below the stars ("Звёзды: 2 из 3").
  void ShowLine(const std::string& Text);
  // Stars (0: none drawn), the result ("8 команд · Цель 7") and whether it is a new best.
  void ShowResult(int Stars, const std::string& Result, bool NewBest);

  TGLHUDSprite* Plate() const { return FPlate; }
  TGLHUDText* Title() const { return FTitle; }
  TGLHUDText* Line() const { return FLine; }
  TGLHUDText* Result() const { return FResult; }
  TGLHUDText* NewBest() const { return FNewBest; }
  TGLHUDSprite* Star(int Index) const { return FStars[Index]; }  // 0 .. MostStars - 1
  int StarsShown() const { return FStarsShown; }

  // "Новый рекорд!"
  static const char* const NewBestText;

 private:
  TGLHUDText* AddText(const glm::vec4& Color, bool Big);
  std::string StarMaterial(const char* Image);
  void Arrange();

  TGLMaterialLibrary* FLibrary;  // not owned
  const THudLines& FLines;
  TGLHUDSprite* FPlate;  // owned through the tree, as are the parts below
  TGLHUDText* FTitle;
  TGLHUDSprite* FStars[MostStars];
  TGLHUDText* FLine;
  TGLHUDText* FResult;
  TGLHUDText* FNewBest;
  std::string FFullStar;   // material names; empty when the picture is missing
  std::string FEmptyStar;
  int FStarsShown = 0;
  bool FMaterialsLoaded = false;
};
