// Sections: construction and clearing, loading, blocks and heights, lamps, queries.
#include "level/uLevel.h"

#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"
#include "level/Heading.h"
#include "platform/NumberedSections.h"
#include "platform/IniFile.h"
#include "platform/WarningLog.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int kDefaultStartX = 2;
constexpr int kDefaultStartY = 4;
const char* const kLightOff = "LightOff";
const char* const kLightOn = "LightOn";

int TruncatedCoordinate(float v) {
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  if (!(std::fabs(v) <= kLimit)) return v > 0 ? std::numeric_limits<int32_t>::max()
                                              : std::numeric_limits<int32_t>::min();
  return static_cast<int>(v);
}

// Blocks stand on whole-number positions of board cells; comparing after the same float
// conversion also finds a block that a tool put beside the board.
bool StandsOn(const TGLBaseSceneObject& object, int X, int Y) {
  return CellOf(object.Position) ==
         CellOf(glm::vec3(static_cast<float>(X), 0.0f, static_cast<float>(Y)));
}

int BoardCoordinateOr(int value, int fallback) {
  return value >= 1 && value <= TLevel::kBoardSize ? value : fallback;
}

// Frames a change of the scene, ended also when an error leaves the change midway.
class TSceneUpdate {
 public:
  explicit TSceneUpdate(TGLScene& scene) : FScene(scene) { FScene.BeginUpdate(); }
  ~TSceneUpdate() { FScene.EndUpdate(); }
  TSceneUpdate(const TSceneUpdate&) = delete;
  TSceneUpdate& operator=(const TSceneUpdate&) = delete;

 private:
  TGLScene& FScene;
};

TGLDummyCube* FindDummy(TGLScene& scene, const char* name) {
  auto* dummy = dynamic_cast<TGLDummyCube*>(scene.FindSceneObject(name));
  assert(dummy && "the main window's scene holds the board's dummies");
  return dummy;
}

}  // namespace

TBoardCell CellOf(const glm::vec3& Position) {
  return {TruncatedCoordinate(Position.x), TruncatedCoordinate(Position.z)};
}

std::vector<std::string> RepeatsInWords(const TIniFile& Ini) {
  std::vector<std::string> said;
  for (const std::string& section : Ini.RepeatedSections())
    said.push_back("section [" + section + "] is repeated; only the first is read");
  for (const auto& [section, key] : Ini.RepeatedKeys())
    said.push_back("key " + key + " of [" + section + "] is repeated; only the first is read");
  return said;
}

// --- Construction and clearing ------------------------------------------------------------

TLevel::TLevel(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary)
    : FScene(Scene),
      FMaterialLibrary(MaterialLibrary),
      FdcBlocks(FindDummy(*Scene, "dcBlocks")),
      FdcLights(FindDummy(*Scene, "dcLights")),
      FSky(Scene->FindSceneObject("Sky")) {
  if (FSky) FSky->MaterialLibrary = FMaterialLibrary;
}

TLevel::~TLevel() { Clear(); }

void TLevel::Clear() {
  FdcBlocks->DeleteChildren();
  FdcLights->DeleteChildren();
  FLamps.clear();
  ClearHeights();
}

// --- Loading -----------------------------------------------------------------------------

bool TLevel::LoadFromFile(const std::string& FileName) { return LoadFrom(TIniFile(FileName)); }

bool TLevel::LoadFromText(const std::string& Text) { return LoadFrom(TIniFile::FromText(Text)); }

bool TLevel::LoadFrom(const TIniFile& ini) {
  Clear();
  ReadGeneral(ini);
  ReadBlocks(ini);
  UpdateHeights();
  ReadLights(ini);
  ReadSlotLimits(ini);
  ReadTargetSlots(ini);
  ReportRepeats(ini);
  if (!ini.ReadError().empty())
    FLoadError = "cannot read the level: " + ini.ReadError();
  else if (!ini.SectionExists("GENERAL"))
    FLoadError = "not a level: no [GENERAL] section";
  else if (FdcLights->Count() == 0)
    FLoadError = "no lamp: the level can never be completed";
  else
    FLoadError.clear();
  return FLoadError.empty();
}

void TLevel::ReadGeneral(const TIniFile& Ini) {
  FBlockMaterialName = Ini.ReadString("GENERAL", "BlockMaterialName", "");
  StartPos.X = BoardCoordinateOr(Ini.ReadInteger("GENERAL", "StartPosX", kDefaultStartX),
                                 kDefaultStartX);
  StartPos.Y = BoardCoordinateOr(Ini.ReadInteger("GENERAL", "StartPosY", kDefaultStartY),
                                 kDefaultStartY);
  StartDirection = HeadingVector(Ini.ReadInteger("GENERAL", "BotNumDirection", 1), StartDirection);
  FSkyMaterialName = Ini.ReadString("GENERAL", "SkyMaterialName", "");
  if (FSky) FSky->MaterialName = FSkyMaterialName;
}

// Absent sections add nothing, so only the present ones are read. Sections on one cell
// stack up (AddBlock puts each block on top), so what is drawn matches the heights.
void TLevel::ReadBlocks(const TIniFile& Ini) {
  const int count = Ini.ReadInteger("GENERAL", "CountBlocks", 0);
  for (int n : PresentSectionNumbers(Ini, "BLOCK", count)) {
    const std::string section = NumberedSection("BLOCK", n);
    const int blocks = Ini.ReadInteger(section, "Count", 0);
    const int x = Ini.ReadInteger(section, "X", 1);
    const int y = Ini.ReadInteger(section, "Y", 1);
    if (!InBoard(x, y)) continue;
    for (int i = 1; i <= blocks && GetHeight(x, y) < kMaxStackHeight; ++i)
      AddBlock(x, y)->MaterialName = FBlockMaterialName;
  }
}

// An absent section within the count puts a lamp on (1, 1); a run of absent sections
// therefore toggles (1, 1) as often as it is long. An odd run is one toggle; an even run
// is two, which leaves the lamp of (1, 1) as it was but last in the list, exactly as the
// one-by-one reading does.
void TLevel::ReadLights(const TIniFile& Ini) {
  const int count = Ini.ReadInteger("GENERAL", "CountLights", 0);
  if (count <= 0) return;
  auto toggleAbsentRun = [this](int64_t length) {
    if (length <= 0) return;
    AddLight(1, 1);
    if (length % 2 == 0) AddLight(1, 1);
  };
  int64_t previous = 0;
  for (int n : PresentSectionNumbers(Ini, "LIGHT", count)) {
    toggleAbsentRun(n - previous - 1);
    const std::string section = NumberedSection("LIGHT", n);
    AddLight(Ini.ReadInteger(section, "X", 1), Ini.ReadInteger(section, "Y", 1));
    previous = n;
  }
  toggleAbsentRun(count - previous);
}

// A limit that is no whole number of 0 or more is reported and read as no limit, so that
// a mistyped key never locks a player out of the panel; so is a main program closed by 0,
// with which no level could be completed.
void TLevel::ReadSlotLimits(const TIniFile& Ini) {
  auto read = [&Ini](const char* key, int lowest) {
    const std::string written = Ini.ReadString("GENERAL", key, "");
    if (written.empty()) return TSlotLimits::kAllSlots;
    const int value = Ini.ReadInteger("GENERAL", key, TSlotLimits::kAllSlots);
    if (value >= lowest) return value;
    const char* const fault = value == 0 ? " closes the main program, so the level could "
                                           "never be completed"
                                         : " is no number of slots";
    WarningLog::Warn(Ini.FileName(),
                     std::string(key) + "=" + written + fault + "; every slot is open");
    return TSlotLimits::kAllSlots;
  };
  FSlotLimits.Main = read("MainSlots", 1);
  FSlotLimits.Function1 = read("Func1Slots", 0);
  FSlotLimits.Function2 = read("Func2Slots", 0);
}

// A target the level's open slots can't reach would grade every completion with three
// stars, and one below 1 means nothing: either is reported and read as no target.
void TLevel::ReadTargetSlots(const TIniFile& Ini) {
  FTargetSlots = 0;
  const std::string written = Ini.ReadString("GENERAL", "TargetSlots", "");
  if (written.empty()) return;
  const int value = Ini.ReadInteger("GENERAL", "TargetSlots", 0);
  const std::optional<int64_t> open = OpenSlots();
  if (value >= 1 && (!open || value <= *open)) {
    FTargetSlots = value;
    return;
  }
  const std::string fault = value < 1 ? " is no number of slots"
                                      : " is more than the " + std::to_string(*open) +
                                            " slots the level opens";
  WarningLog::Warn(Ini.FileName(),
                   "TargetSlots=" + written + fault + "; the level has no slot target");
}

std::optional<int64_t> TLevel::OpenSlots() const {
  constexpr int kAll = TSlotLimits::kAllSlots;
  const std::array<std::pair<int, int>, 3> areas = {
      {{FSlotLimits.Main, FPanelSlots.Main},
       {FSlotLimits.Function1, FPanelSlots.Function1},
       {FSlotLimits.Function2, FPanelSlots.Function2}}};
  int64_t open = 0;
  for (const auto& [limit, panel] : areas) {
    if (limit == kAll && panel == kAll) return std::nullopt;
    open += limit == kAll ? panel : panel == kAll ? limit : std::min(limit, panel);
  }
  return open;
}

// Only the first copy of a section or key is read; the later ones are said, since the
// level's author meant them to count.
void TLevel::ReportRepeats(const TIniFile& Ini) {
  for (const std::string& said : RepeatsInWords(Ini)) WarningLog::Warn(Ini.FileName(), said);
}

// --- Blocks and heights -------------------------------------------------------------------

int32_t& TLevel::Height(int X, int Y) {
  assert(InBoard(X, Y));
  return FHeights[static_cast<size_t>(X - 1)][static_cast<size_t>(Y - 1)];
}

int32_t TLevel::Height(int X, int Y) const {
  assert(InBoard(X, Y));
  return FHeights[static_cast<size_t>(X - 1)][static_cast<size_t>(Y - 1)];
}

TGLCube* TLevel::AddBlock(int X, int Y) {
  auto* block = FdcBlocks->AddNewChild<TGLCube>();
  block->CubeHeight = 0.5f;
  PlaceBlock(block, X, Y);
  block->MaterialLibrary = FMaterialLibrary;
  return block;
}

// Puts the block on top of the stack of (X, Y), keeping the table right. Off the board
// the table has no entry; such a block stands at the bottom.
void TLevel::PlaceBlock(TGLBaseSceneObject* Block, int X, int Y) {
  const TBoardCell from = CellOf(Block->Position);
  if (from == TBoardCell{X, Y}) return;
  if (InBoard(from.X, from.Y)) --Height(from.X, from.Y);
  const int height = InBoard(X, Y) ? ++Height(X, Y) : 1;
  Block->Position = glm::vec3(static_cast<float>(X), static_cast<float>(height * 0.5),
                              static_cast<float>(Y));
}

void TLevel::ClearHeights() { FHeights = {}; }

void TLevel::UpdateHeights() {
  ClearHeights();
  for (int i = 0; i < FdcBlocks->Count(); ++i) {
    const TBoardCell cell = CellOf(FdcBlocks->Children(i)->Position);
    if (InBoard(cell.X, cell.Y)) ++Height(cell.X, cell.Y);
  }
}

int TLevel::BlockCount(int X, int Y) const {
  int count = 0;
  for (int i = 0; i < FdcBlocks->Count(); ++i)
    if (StandsOn(*FdcBlocks->Children(i), X, Y)) ++count;
  return count;
}

// --- Lamps -------------------------------------------------------------------------------

TGLPlane* TLevel::AddLight(int X, int Y) {
  const TSceneUpdate update(*FScene);
  const size_t existing = LampIndex(X, Y);
  if (existing < FLamps.size()) {
    FdcLights->FreeChild(FLamps[existing].Object);
    FLamps.erase(FLamps.begin() + static_cast<std::ptrdiff_t>(existing));
    return nullptr;
  }
  auto* lamp = FdcLights->AddNewChild<TGLPlane>();
  lamp->SetPitchAngle(90.0f);
  lamp->MaterialLibrary = FMaterialLibrary;
  lamp->MaterialName = kLightOff;
  lamp->Position = glm::vec3(static_cast<float>(X),
                             static_cast<float>(BlockCount(X, Y) * 0.5L + 0.01L),
                             static_cast<float>(Y));
  FLamps.push_back({{X, Y}, lamp});
  return lamp;
}

size_t TLevel::LampIndex(int X, int Y) const {
  const TBoardCell cell{X, Y};
  size_t i = 0;
  while (i < FLamps.size() && !(FLamps[i].Cell == cell)) ++i;
  return i;
}

TGLBaseSceneObject* TLevel::FindLight(int X, int Y) const {
  const size_t i = LampIndex(X, Y);
  return i < FLamps.size() ? FLamps[i].Object : nullptr;
}

std::vector<TBoardCell> TLevel::LampCells() const {
  std::vector<TBoardCell> cells;
  cells.reserve(FLamps.size());
  for (const TLamp& lamp : FLamps) cells.push_back(lamp.Cell);
  return cells;
}

void TLevel::ToggleLight(int X, int Y) {
  TGLBaseSceneObject* lamp = FindLight(X, Y);
  if (!lamp) return;
  lamp->MaterialName = lamp->MaterialName == kLightOff ? kLightOn : kLightOff;
}

void TLevel::ResetLights() {
  for (int i = 0; i < FdcLights->Count(); ++i) FdcLights->Children(i)->MaterialName = kLightOff;
}

bool TLevel::AllLightsOn() const {
  if (FdcLights->Count() == 0) return false;
  for (int i = 0; i < FdcLights->Count(); ++i)
    if (FdcLights->Children(i)->MaterialName == kLightOff) return false;
  return true;
}

int TLevel::LampCount() const { return FdcLights->Count(); }

bool TLevel::LampLit(int X, int Y) const {
  const TGLBaseSceneObject* lamp = FindLight(X, Y);
  return lamp && lamp->MaterialName != kLightOff;
}

int TLevel::LitLampCount() const {
  int lit = 0;
  for (int i = 0; i < FdcLights->Count(); ++i)
    if (FdcLights->Children(i)->MaterialName != kLightOff) ++lit;
  return lit;
}

// --- Queries -----------------------------------------------------------------------------

bool TLevel::InBoard(int X, int Y) {
  return X >= 1 && X <= kBoardSize && Y >= 1 && Y <= kBoardSize;
}

// Outside the board lies the ground.
int TLevel::GetHeight(int X, int Y) const {
  return InBoard(X, Y) ? Height(X, Y) : 0;
}

bool TLevel::CanMove(int FromX, int FromY, int ToX, int ToY) const {
  return InBoard(ToX, ToY) && GetHeight(ToX, ToY) == GetHeight(FromX, FromY);
}

bool TLevel::CanJump(int FromX, int FromY, int ToX, int ToY) const {
  const int d = GetHeight(ToX, ToY) - GetHeight(FromX, FromY);
  return InBoard(ToX, ToY) && (d == 1 || d < 0);
}
