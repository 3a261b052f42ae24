// The board of the level being played: builds a level file's blocks and lamps in the
// scene, keeps the 8 x 8 table of stack heights, answers the robot's move and jump
// questions and switches the lamps.
//
// Level data that the table cannot hold is treated safely: block sections on cells
// outside the board are skipped; a start coordinate outside 1..8 falls back to the file
// format's default for it (X 2, Y 4); a cell outside the board has height 0 (the ground
// beside the board); stacks stop growing at kMaxStackHeight blocks. Slot keys out of range
// (a negative limit, a closed main program, a target past the open slots) are reported in
// the warning log and read as absent, and so are the later copies of a repeated section or
// key, which are not read.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TGLScene;
class TGLMaterialLibrary;
class TGLBaseSceneObject;
class TGLDummyCube;
class TGLCube;
class TGLPlane;
class TIniFile;

// A cell of the board (1..8 each on the board), or any pair of the same kind.
struct TBoardCell {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TBoardCell&) const = default;
};

// How many slots of each program area a level opens, from its "GENERAL" keys "MainSlots",
// "Func1Slots" and "Func2Slots"; kAllSlots where it sets no limit. The panel opens at
// most the slots its layout has.
struct TSlotLimits {
  static constexpr int kAllSlots = -1;
  int Main = kAllSlots;
  int Function1 = kAllSlots;
  int Function2 = kAllSlots;
  bool operator==(const TSlotLimits&) const = default;
};

class TLevel {
 public:
  static constexpr int kBoardSize = 8;
  // A cell never holds more blocks than this; extra blocks of a file are skipped, so a
  // huge "Count" cannot fill the memory with cubes.
  static constexpr int kMaxStackHeight = 64;

  // Finds "dcBlocks", "dcLights" and "Sky" in the scene (neither is owned).
  TLevel(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary);
  ~TLevel();
  TLevel(const TLevel&) = delete;
  TLevel& operator=(const TLevel&) = delete;

  // The slots each program area of the panel has (kAllSlots where not known, as before the
  // first call), against which later loads weigh a level's target.
  void SetPanelSlots(const TSlotLimits& Panel) { FPanelSlots = Panel; }

  // Replaces the board by the level of the file. The robot and the panel are put back by
  // the controller afterwards. False when the file can't be played: it could not be read,
  // it is no level (no "GENERAL" section) or it has no lamp, so that it could never be
  // completed; LoadError() then says why.
  bool LoadFromFile(const std::string& FileName);
  // The same from a level file's text (a level being made, which has no file yet).
  bool LoadFromText(const std::string& Text);
  const std::string& LoadError() const { return FLoadError; }
  void Clear();  // removes all blocks and lamps, zeroes the heights

  void ResetLights();
  bool AllLightsOn() const;  // the board has lamps and none is off
  int LampCount() const;
  int LitLampCount() const;
  void ToggleLight(int X, int Y);
  bool LampLit(int X, int Y) const;  // false for a cell without a lamp

  static bool InBoard(int X, int Y);
  int GetHeight(int X, int Y) const;  // 0 outside the board
  int GetHeight(const TBoardCell& P) const { return GetHeight(P.X, P.Y); }
  bool CanMove(int FromX, int FromY, int ToX, int ToY) const;
  bool CanJump(int FromX, int FromY, int ToX, int ToY) const;

  // The steps of a load, public for the level tools.
  TGLCube* AddBlock(int X, int Y);  // the caller sets the material name
  void PlaceBlock(TGLBaseSceneObject* Block, int X, int Y);
  void UpdateHeights();
  void ClearHeights();
  TGLPlane* AddLight(int X, int Y);  // nullptr when it removed the cell's lamp instead
  int BlockCount(int X, int Y) const;
  TGLBaseSceneObject* FindLight(int X, int Y) const;
  // The cells the lamps were put on, in the order of the lamps in the scene.
  std::vector<TBoardCell> LampCells() const;

  const std::string& BlockMaterialName() const { return FBlockMaterialName; }
  const std::string& SkyMaterialName() const { return FSkyMaterialName; }
  const TSlotLimits& SlotLimits() const { return FSlotLimits; }
  // "TargetSlots": the fewest slots that complete the level; 0 when it gives none, or one
  // below 1 or past the slots the level opens on the panel.
  int TargetSlots() const { return FTargetSlots; }

  TBoardCell StartPos{4, 2};
  glm::vec3 StartDirection{1.0f, 0.0f, 0.0f};

 private:
  bool LoadFrom(const TIniFile& Ini);
  void ReadGeneral(const TIniFile& Ini);
  void ReadBlocks(const TIniFile& Ini);
  void ReadLights(const TIniFile& Ini);
  void ReadSlotLimits(const TIniFile& Ini);
  void ReadTargetSlots(const TIniFile& Ini);
  void ReportRepeats(const TIniFile& Ini);
  // The slots the level opens in the three areas together; nothing while an area it leaves
  // unlimited has a slot count not known.
  std::optional<int64_t> OpenSlots() const;
  int32_t& Height(int X, int Y);  // a board cell only
  int32_t Height(int X, int Y) const;
  size_t LampIndex(int X, int Y) const;  // FLamps.size() when the cell has no lamp

  // A lamp and the cell it was put on. The cell is kept apart from the lamp's float
  // position, which merges cells far beside the board (16777216 and 16777217).
  struct TLamp {
    TBoardCell Cell;
    TGLBaseSceneObject* Object;  // not owned: a child of FdcLights
  };

  TGLScene* FScene;                      // not owned
  TGLMaterialLibrary* FMaterialLibrary;  // not owned
  TGLDummyCube* FdcBlocks;               // not owned
  TGLDummyCube* FdcLights;               // not owned
  TGLBaseSceneObject* FSky;              // not owned; may be absent
  std::array<std::array<int32_t, kBoardSize>, kBoardSize> FHeights{};  // [X - 1][Y - 1]
  std::string FBlockMaterialName;
  std::string FSkyMaterialName;
  std::string FLoadError;
  TSlotLimits FSlotLimits;
  TSlotLimits FPanelSlots;  // the panel's slots per area; kAllSlots where not known
  int FTargetSlots = 0;
  std::vector<TLamp> FLamps;  // in the order of FdcLights' children
};

// The cell of a scene object: its x and z truncated toward zero (saturating far away).
TBoardCell CellOf(const glm::vec3& Position);

// Each section and key a level file repeats, in words for the warning log and the level
// tool: only the first copy is read.
std::vector<std::string> RepeatsInWords(const TIniFile& Ini);
