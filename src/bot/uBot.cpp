// Sections: construction and the model description, commands, motion per frame, helpers.
#include "bot/uBot.h"

#include "engine/actor/GLActor.h"
#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"
#include "platform/NumberedSections.h"
#include "level/Heading.h"
#include "level/uLevel.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>

namespace {

constexpr double kArrivalWindow = 0.05;      // half width, scene units
constexpr double kTurnEndDistance2 = 0.005;  // squared heading distance, about 4.05 degrees
constexpr double kJumpSlope = 3.7;           // forward speed over climbing speed of a jump
constexpr int32_t kDefaultSpeed = 10;        // of each of the three speed keys

// A name of the description taken relative to the description's own folder.
std::string InFolder(const std::string& folder, const std::string& name) {
  const std::string native = NativePath(name);
  if (!native.empty() && native[0] == '/') return native;
  return folder + native;
}

// The loader's name for a file's entry: the name as written, up to its first dot.
std::string EntryName(const std::string& writtenName) {
  return writtenName.substr(0, writtenName.find('.'));
}

void NameLastEntry(TGLActor& actor, const std::string& name) {
  if (!actor.Animations().empty()) actor.Animations().back().Name = name;
}

// Half the mesh's own Z extent, scaled, plus a little, so the feet rest on the carrier.
void RaiseOnCarrier(TGLActor& actor) {
  glm::vec3 min, max;
  actor.MeshExtents(min, max);
  actor.Position = glm::vec3(0.0f, static_cast<float>((max.z - min.z) / 2.0 * actor.Scale.z + 0.02),
                             0.0f);
}

void ReadScale(TGLActor& actor, const TIniFile& ini) {
  actor.Scale = glm::vec3(static_cast<float>(ini.ReadFloat("SCALE", "X", 1.0)),
                          static_cast<float>(ini.ReadFloat("SCALE", "Y", 1.0)),
                          static_cast<float>(ini.ReadFloat("SCALE", "Z", 1.0)));
}

void ReadRotation(TGLActor& actor, const TIniFile& ini) {
  actor.ResetRotations();
  actor.Pitch(static_cast<float>(ini.ReadFloat("ROTATION", "Pith", 0.0)));
  actor.Turn(static_cast<float>(ini.ReadFloat("ROTATION", "Turn", 0.0)));
  actor.Roll(static_cast<float>(ini.ReadFloat("ROTATION", "Roll", 0.0)));
}

// Loads a mesh or an animation file into the actor; a file that is missing or that the
// loader cannot read is skipped, and said so.
bool LoadedInto(TGLActor& actor, const std::string& path,
                bool (TGLActor::*load)(const std::string&)) {
  if (!FileExists(path)) {
    WarningLog::Warn(path, "not found; skipped");
    return false;
  }
  if ((actor.*load)(path)) return true;
  WarningLog::Warn(path, actor.LastError() + "; skipped");
  return false;
}

// A speed that is not positive would freeze the robot, or carry it away backwards without
// ever arriving: the key's default takes its place.
int32_t PositiveSpeed(const TIniFile& ini, const std::string& key) {
  const int32_t speed = ini.ReadInteger("MODEL", key, kDefaultSpeed);
  if (speed > 0) return speed;
  WarningLog::Warn(ini.FileName(), key + "=" + std::to_string(speed) + " is not positive; " +
                                       std::to_string(kDefaultSpeed) + " is used instead");
  return kDefaultSpeed;
}

// Absent sections read as empty and add nothing, so only the present ones are read.
void AddAnimations(TGLActor& actor, const TIniFile& ini, const std::string& folder, int count) {
  for (int n : PresentSectionNumbers(ini, "ANIMATION", count)) {
    const std::string section = NumberedSection("ANIMATION", n);
    const std::string file = Trim(ini.ReadString(section, "FileName", ""));
    const std::string path = InFolder(folder, file);
    if (!LoadedInto(actor, path, &TGLActor::AddDataFromFile)) continue;
    NameLastEntry(actor, EntryName(file));
    // Plays in place: the carrier, not the animation, carries the robot.
    actor.MakeSkeletalTranslationStatic(static_cast<int>(actor.Animations().size()) - 1);
    const std::string name = Trim(ini.ReadString(section, "Name", ""));
    if (!name.empty()) actor.Animations().back().Name = LowerCase(name);
  }
}

// Whether the library has the material a key names; a name it lacks is skipped, and said
// so. An empty name asks for no material.
bool KnownMaterial(const TGLMaterialLibrary& library, const TIniFile& ini,
                   const std::string& section, const std::string& name) {
  if (name.empty()) return false;
  if (library.Find(name)) return true;
  WarningLog::Warn(ini.FileName(), section + ": no material named \"" + name + "\"; skipped");
  return false;
}

void SetMaterials(TGLActor& actor, TGLMaterialLibrary* library, const TIniFile& ini,
                  int countTextures) {
  actor.MaterialLibrary = library;
  if (!library) return;
  const std::string texture = Trim(ini.ReadString("MODEL", "Texture", ""));
  if (KnownMaterial(*library, ini, "MODEL", texture)) actor.MaterialName = texture;
  for (int n : PresentSectionNumbers(ini, "TEXTURE", countTextures)) {
    const std::string section = NumberedSection("TEXTURE", n);
    const std::string name = Trim(ini.ReadString(section, "Name", ""));
    if (KnownMaterial(*library, ini, section, name)) actor.TextureEx.push_back(name);
  }
}

// A held robot keeps its animation frozen, whichever it shows.
TActorAnimationMode AnimationModeFor(bool held) {
  return held ? TActorAnimationMode::aamNone : TActorAnimationMode::aamLoop;
}

}  // namespace

// --- Construction and the model description -----------------------------------------------

TBot::TBot(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary, const std::string& ModelFileName,
           TLevel& Board)
    : FBoard(Board),
      FScene(Scene), FMaterialLibrary(MaterialLibrary), FModelFileName(ModelFileName) {
  auto actor = std::make_unique<TGLActor>();
  actor->Name = "Bot";
  FActor = actor.get();
  LoadModel();
  FdcActor = FScene->Objects().AddNewChild<TGLDummyCube>();
  FdcActor->Name = "dcActor";
  FdcActor->AddChild(std::move(actor));
  SetCell(4, 4, 0);
  SetDirection(1);
  FCommand = ctNone;
  FBusy = false;
  AnimateStand();
}

TBot::~TBot() {
  FdcActor->FreeChild(FActor);
  FdcActor->Parent()->FreeChild(FdcActor);
}

// Relative names are resolved against the description's folder; the process's current
// folder is left alone. Without a description the robot has no model but walks, jumps and
// turns at the default speeds, so that a run still ends.
void TBot::LoadModel() {
  if (!FileExists(FModelFileName)) {
    FSpeedMove = FSpeedJump = FSpeedRotate = kDefaultSpeed;
    WarningLog::Warn(FModelFileName, "not found; the robot has no model and default speeds");
    return;
  }
  const TIniFile ini(FModelFileName);
  if (!ini.ReadError().empty())
    WarningLog::Warn(FModelFileName, ini.ReadError() + "; read as empty");
  const std::string folder = ExtractFilePath(FModelFileName);
  const int countAnimations = ini.ReadInteger("MODEL", "CountAnimations", 0);
  const int countTextures = ini.ReadInteger("MODEL", "CountTextures", 0);
  ReadSpeeds(ini);
  const std::string mesh = ini.ReadString("MODEL", "FileName", "");
  if (mesh.empty()) {
    WarningLog::Warn(FModelFileName, "names no mesh (FileName); the robot has no model");
    return;
  }
  // A mesh the loader cannot read is skipped like a missing one.
  if (!LoadedInto(*FActor, InFolder(folder, mesh), &TGLActor::LoadFromFile)) return;
  NameLastEntry(*FActor, EntryName(mesh));
  FActor->Interval = ini.ReadInteger("MODEL", "Interval", 100);
  ReadScale(*FActor, ini);
  RaiseOnCarrier(*FActor);
  ReadRotation(*FActor, ini);
  AddAnimations(*FActor, ini, folder, countAnimations);
  SetMaterials(*FActor, FMaterialLibrary, ini, countTextures);
}

void TBot::ReadSpeeds(const TIniFile& Ini) {
  FSpeedMove = PositiveSpeed(Ini, "SpeedMove");
  FSpeedJump = PositiveSpeed(Ini, "SpeedJump");
  FSpeedRotate = PositiveSpeed(Ini, "SpeedRotate");
}

// --- Commands ----------------------------------------------------------------------------

void TBot::DoCommand(TCommandType Command) {
  if (FBusy) return;
  GetCell(FCellX, FCellY);
  const glm::vec3& heading = FdcActor->Direction();
  FTargetX = FCellX + static_cast<int>(heading.x);
  FTargetY = FCellY + static_cast<int>(heading.z);
  switch (Command) {
    case ctInterface:
    case ctF1:
    case ctF2:
    case ctFall:
      break;
    case ctNone:
      AnimateStand();
      break;
    case ctMove:
      if (!FBoard.CanMove(FCellX, FCellY, FTargetX, FTargetY)) {
        if (OnRefused) OnRefused(FTargetX, FTargetY);
        DoCommandDone();
        break;
      }
      AnimateMove();
      FBusy = true;
      FCommand = ctMove;
      break;
    case ctRotateCCW:
    case ctRotateCW:
      AnimateStand();
      FCommand = Command;
      FBusy = true;
      FTargetDirection = Command == ctRotateCCW ? GetHeadingCCW() : GetHeadingCW();
      break;
    case ctJump:
      FJumpAllowed = FBoard.CanJump(FCellX, FCellY, FTargetX, FTargetY);
      if (!FJumpAllowed && OnRefused) OnRefused(FTargetX, FTargetY);
      // Off the board there is no stack ahead: hop as on level ground.
      FTargetHeight = TLevel::InBoard(FTargetX, FTargetY) ? FBoard.GetHeight(FTargetX, FTargetY)
                                                         : FBoard.GetHeight(FCellX, FCellY);
      FJumpRising = true;
      AnimateJump();
      FBusy = true;
      FCommand = ctJump;
      break;
    case ctLight:
      AnimateStand();
      FCommand = ctLight;
      FBoard.ToggleLight(FCellX, FCellY);
      DoCommandDone();
      break;
  }
}

void TBot::ResetToStart() {
  SetCell(FBoard.StartPos.X, FBoard.StartPos.Y, FBoard.GetHeight(FBoard.StartPos));
  const glm::vec3& heading = FBoard.StartDirection;
  SetDirectionVector(heading.x, heading.y, heading.z);
  FBusy = false;
  FHeld = false;
  AnimateStand();
}

void TBot::Hold(bool Held) {
  FHeld = Held;
  FActor->AnimationMode = AnimationModeFor(Held);
}

// --- Motion per frame ----------------------------------------------------------------------

void TBot::Progress(double DeltaTime) {
  if (IsKeyDown(TKey::F1))
    ++FActor->Interval;
  else if (IsKeyDown(TKey::F2))
    --FActor->Interval;
  if (!FBusy || FHeld) return;
  DeltaTime *= FSpeedFactor;
  switch (FCommand) {
    case ctMove: StepMove(DeltaTime); break;
    case ctRotateCCW:
    case ctRotateCW: StepTurn(DeltaTime); break;
    case ctJump:
      if (FJumpAllowed)
        StepJump(DeltaTime);
      else
        StepHop(DeltaTime);
      break;
    default: break;
  }
}

void TBot::SetSpeedFactor(int Factor) {
  FSpeedFactor = Factor;
  if (FActor) FActor->TimeScale = Factor;
}

void TBot::StepMove(double DeltaTime) {
  StepForward(static_cast<float>(FSpeedMove * DeltaTime));
  if (ArrivedAtTarget()) Arrive();
}

// A frame longer than the window is wide would otherwise step over the goal.
void TBot::StepForward(float Step) {
  glm::vec3& position = FdcActor->Position;
  const glm::vec3& heading = FdcActor->Direction();
  const glm::vec3 goal(static_cast<float>(FTargetX), position.y, static_cast<float>(FTargetY));
  const float remaining = glm::dot(goal - position, heading);
  position += heading * std::min(Step, remaining);
}

bool TBot::ArrivedAtTarget() const {
  const glm::vec3& position = FdcActor->Position;
  return std::fabs(FTargetX - static_cast<double>(position.x)) <= kArrivalWindow &&
         std::fabs(FTargetY - static_cast<double>(position.z)) <= kArrivalWindow;
}

void TBot::Arrive() {
  FBusy = false;
  SetCell(FTargetX, FTargetY, FBoard.GetHeight(FTargetX, FTargetY));
  AnimateStand();
  DoCommandDone();
}

// Each turn goes the short way, a quarter turn; the last step stops on the target heading.
void TBot::StepTurn(double DeltaTime) {
  const glm::dvec3 heading(FdcActor->Direction());
  const glm::dvec3 target(FTargetDirection);
  const double remaining =
      glm::degrees(std::acos(std::clamp(glm::dot(heading, target), -1.0, 1.0)));
  const float step = std::min(static_cast<float>(FSpeedRotate * DeltaTime),
                              static_cast<float>(remaining));
  FdcActor->Turn(FCommand == ctRotateCW ? step : -step);
  const glm::vec3 d = FdcActor->Direction() - FTargetDirection;
  if (glm::dot(d, d) >= kTurnEndDistance2) return;
  FBusy = false;
  AnimateStand();
  SetDirectionVector(FTargetDirection.x, FTargetDirection.y, FTargetDirection.z);
  DoCommandDone();
}

// No arc: the robot climbs on a straight slope while it moves ahead and is set onto the
// target stack on arrival, upward or downward.
void TBot::StepJump(double DeltaTime) {
  FdcActor->Position += FdcActor->Up() * static_cast<float>(FSpeedJump * DeltaTime / kJumpSlope);
  StepForward(static_cast<float>(FSpeedMove * DeltaTime));
  if (ArrivedAtTarget()) Arrive();
}

// A refused jump: up to just over one block above the stack ahead, then down at half the
// speed onto the robot's own stack. The rise stops at most one arrival window above its
// peak, whatever the frame time; the fall ends on the stack by itself.
void TBot::StepHop(double DeltaTime) {
  float& y = FdcActor->Position.y;
  if (FJumpRising) {
    const float peak = static_cast<float>((FTargetHeight + 1) * 0.5);
    const float ceiling = static_cast<float>(peak + kArrivalWindow);
    y += std::min(static_cast<float>(FSpeedJump * DeltaTime), ceiling - y);
    if (y > peak) FJumpRising = false;
    return;
  }
  y -= static_cast<float>(FSpeedJump * DeltaTime / 2);
  const float ground = static_cast<float>(FBoard.GetHeight(FCellX, FCellY) * 0.5);
  if (y >= ground) return;
  y = ground;
  AnimateStand();
  FBusy = false;
  DoCommandDone();
}

// --- Helpers -----------------------------------------------------------------------------

void TBot::GetCell(int& X, int& Y) const {
  const TBoardCell cell = CellOf(FdcActor->Position);
  X = cell.X;
  Y = cell.Y;
}

void TBot::SetCell(int X, int Y, int Height) {
  SetPosition(static_cast<float>(X), static_cast<float>(Height * 0.5), static_cast<float>(Y));
}

void TBot::SetPosition(float X, float Y, float Z) { FdcActor->Position = glm::vec3(X, Y, Z); }

void TBot::SetDirection(int Code) {
  if (!IsHeadingCode(Code)) return;
  const glm::vec3 heading = HeadingVector(Code, {});
  SetDirectionVector(heading.x, heading.y, heading.z);
}

void TBot::SetDirectionVector(float X, float Y, float Z) {
  FdcActor->SetDirection(glm::vec3(X, Y, Z));
}

// Up x heading and heading x Up with Up = (0, 1, 0); exact for axis headings.
glm::vec3 TBot::GetHeadingCCW() const {
  const glm::vec3& h = FdcActor->Direction();
  return {h.z, 0.0f, -h.x};
}

glm::vec3 TBot::GetHeadingCW() const {
  const glm::vec3& h = FdcActor->Direction();
  return {-h.z, 0.0f, h.x};
}

void TBot::AnimateStand() { PlayAnimation("stand"); }

void TBot::AnimateMove() { PlayAnimation("move"); }

void TBot::AnimateJump() { PlayAnimation("jump"); }

void TBot::PlayAnimation(const char* Name) {
  FActor->AnimationMode = AnimationModeFor(FHeld);
  FActor->SwitchToAnimation(Name);
}

// The handler may give the next command at once. When that one ends at once too, its end
// is only noted here and raised by the loop of the outermost call, after the handler has
// returned: the order of the ends stays the same and the stack stays flat, however long
// the chain of lights and refused moves.
void TBot::DoCommandDone() {
  if (FRaisingDone) {
    FDonePending = true;
    return;
  }
  // A handler that throws must not leave the robot noting ends that are never raised.
  struct TRaising {
    TBot& Robot;
    explicit TRaising(TBot& robot) : Robot(robot) { Robot.FRaisingDone = true; }
    ~TRaising() { Robot.FRaisingDone = Robot.FDonePending = false; }
  } raising(*this);
  do {
    FDonePending = false;
    if (OnCommandDone) OnCommandDone(this);
  } while (FDonePending);
}
