// The editor as the player sees it: the level being made on the game's board, the robot on
// its start, seen through the play camera (orbited and zoomed as in play); over it two rows
// of tool buttons, a line saying the level's name and limits, and the live proof under the
// board. A left click on a cell applies the chosen tool; a right click released where it
// was pressed is the tool's second use (the block tool lowers the stack), while a right drag
// orbits the camera as in play. Keys: Ctrl+Z and Ctrl+Shift+Z undo and redo, Escape goes
// back to the menu. Titles are typed into a typing line over the proof line: "Сохранить"
// of a level with no name yet and "Копия" ask for the title, which gives the file its
// name (SafeFileName), and "Название" changes it; "Открыть" shows the saved levels'
// titles as a list. "Сохранено" is said over the proof line for two seconds of frame time
// after a save.
// While the line or the list is open it has the keyboard and the clicks, and the band and
// the board take none (the camera still orbits and zooms). Changes not saved are lost to
// "Новый" or an opened level, and a level's file to "Удалить", only when the player says
// so in a box. "Путь" shows one shortest way the proof found on the board, as the hint
// does in play, until it is pressed again.
#pragma once

#include "editor/LevelEditor.h"
#include "editor/UserLevels.h"
#include "platform/Mouse.h"
#include "platform/WindowSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TBot;
class TGameHost;
class TGLDummyCube;
class TGLScene;
class TGLHUDSprite;
class TGLHUDText;
class TGLMaterialLibrary;
class TGLSceneViewer;
class THintDisplay;
class THudLines;
class TLevel;
class TLevelPicker;
class TTypingLine;

// The catalogue's materials the editor cycles through: the skies (names starting "Sky")
// and the blocks (the others but the robot's own skin), in the catalogue's order.
struct TMaterialChoices {
  std::vector<std::string> Blocks, Skies;
};
TMaterialChoices ReadMaterialChoices(const std::string& CatalogueFile);

// The first "Мой уровень N" (N from 1) that names no level in Names.
std::string FirstFreeLevelName(const std::vector<std::string>& Names);

// The name a child reads for a material of the catalogue: the shipped ones' in Russian
// ("Кирпич", "Небо 3"), any other as the catalogue calls it.
std::string MaterialCaption(const std::string& Name);

class TEditorView {
 public:
  struct TButton;

  // All are not owned; the levels live in Folder. The band is a group of the scene's
  // overlay that exists only while the editor is shown.
  TEditorView(TLevel& Board, TBot& Robot, TGameHost& Host, const TProgramLimits& Panel,
              const std::string& Folder, TMaterialChoices Choices, TGLScene& Scene,
              TGLMaterialLibrary& Library, TGLSceneViewer* Viewer);
  ~TEditorView();
  TEditorView(const TEditorView&) = delete;
  TEditorView& operator=(const TEditorView&) = delete;

  // The draft on the board, the robot on its start, the band over the view.
  void Show();
  // The band hidden; the board is left to the game (it keeps the draft's blocks until the
  // game loads one).
  void Hide();
  bool Shown() const { return FShown; }
  void MouseDown(TMouseButton Button, int X, int Y);
  void MouseMove(int X, int Y);
  void MouseUp(TMouseButton Button, int X, int Y);
  void KeyDown(TKey Key);
  // Typed text (UTF-8): the typing line's, when it is open.
  void TextInput(const std::string& Text);
  // Frame time counts down the time "Сохранено" is said.
  void Progress(double DeltaTime);

  // Presses the band's button of this caption as a click on it does; false when none, or
  // while the typing line is open.
  bool Press(const std::string& Caption);
  // The centre of the button of this caption in view pixels (for a click), if shown.
  bool ButtonCentre(const std::string& Caption, int& X, int& Y) const;
  const std::string& StatusLine() const { return FStatusText; }
  const std::string& ProofLine() const { return FProofText; }
  // "Сохранено" is said (and shown unless the typing line stands in its place).
  bool SavedShown() const { return FSavedLeft > 0.0; }
  // The line a name or title is typed into; nullptr while the editor is hidden.
  const TTypingLine* Typing() const { return FTyping.get(); }
  bool TypingOpen() const;
  // The list of saved levels "Открыть" shows.
  bool ListOpen() const;
  const TLevelPicker* List() const { return FPicker.get(); }
  const THintDisplay& Way() const { return *FWay; }

  TLevelEditor& Editor() { return FEditor; }
  TUserLevels& Levels() { return FLevels; }

  // Asks before the game ends with changes of the level not saved; false: the player
  // stays.
  bool MayQuit() { return MayDiscard("Выйти из игры?", "Выйти"); }

  std::function<void()> OnMenu;
  // "Играть": the level is to be test-played.
  std::function<void()> OnPlay;
  // The level's name for the play view: its title, its file name, or "Новый уровень".
  std::string PlayName() const;

 private:
  void BuildBand();
  void FreeBand();
  void ShowDraft();
  void UpdateTexts();
  std::string StatusText() const;
  void ClickCell(int X, int Y, bool Secondary);
  const TButton* ButtonAt(int X, int Y) const;
  // The typing line or the list is open: it has the clicks and the keys.
  bool Modal() const;

  void SaveLevel();
  void ShowLevelList();
  void OpenLevel(const std::string& Name);
  void NewLevel();
  void DeleteLevel();
  void CopyLevel();
  void ToggleWay();
  void ShowWay();
  void EditTitle();
  // Opens the typing line; Take gets the text at Return and says whether it was taken.
  void OpenLine(const char* Prompt, const char* Hint, const std::string& Text, size_t Cap,
                std::function<bool(const std::string&)> Take);
  bool SaveUnder(const std::string& Typed);
  bool CopyUnder(const std::string& Typed);
  std::string NameFor(const std::string& Title);
  bool MayWrite(const std::string& Name, const std::string& Title);
  // Says "Сохранено" when Done; returns it.
  bool Saved(bool Done);

  // True when the level has no changes since it was saved or opened, or the player agrees
  // to lose them to Doing (a question: "Открыть «…»?"), the box's first button Button.
  bool MayDiscard(const std::string& Doing, const char* Button);

  TLevel& FBoard;
  TBot& FRobot;
  TGLScene& FScene;
  TGLMaterialLibrary& FLibrary;
  TGLSceneViewer* FViewer;
  TGameHost& FHost;
  std::unique_ptr<THudLines> FLines;
  std::unique_ptr<THintDisplay> FWay;  // the proof's way, while "Путь" is on and it has one
  bool FWayWanted = false;
  TUserLevels FLevels;
  TLevelEditor FEditor;
  TProgramLimits FPanel;
  bool FShown = false;  // the board holds the draft
  std::vector<TButton> FButtons;
  TGLDummyCube* FBand = nullptr;  // while shown: owned through the scene tree, freed by Hide
  std::string FStatusText, FProofText;
  TGLHUDText* FStatus = nullptr;
  TGLHUDText* FProof = nullptr;
  TGLHUDSprite* FProofPlate = nullptr;
  TGLHUDSprite* FStatusPlate = nullptr;
  TGLHUDText* FSaved = nullptr;
  TGLHUDSprite* FSavedPlate = nullptr;
  double FSavedLeft = 0.0;  // seconds "Сохранено" is still said
  std::unique_ptr<TTypingLine> FTyping;  // while shown; its objects are the band's
  std::unique_ptr<TLevelPicker> FPicker;  // while shown; its objects are the band's
  // A right press that has not moved past the drag distance yet.
  bool FRightPressed = false;
  int FRightX = 0, FRightY = 0;
};
