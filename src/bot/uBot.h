// The robot that the player programs: its animated model read from the model
// description, and its motion on the board, one command at a time, driven by the frame
// time. The end of each command is reported through OnCommandDone.
#pragma once

#include "program/Commands.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>

class TGLScene;
class TGLMaterialLibrary;
class TLevel;
class TGLActor;
class TGLDummyCube;
class TIniFile;

class TBot {
 public:
  // Builds the actor "Bot" from the description ModelFileName and puts it on the carrier
  // "dcActor", a new root object of the scene, on cell (4, 4) facing (1, 0, 0). Board is
  // the board the robot stands on; it must outlive the robot.
  TBot(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary, const std::string& ModelFileName,
       TLevel& Board);
  // Frees the actor, then the carrier.
  ~TBot();
  TBot(const TBot&) = delete;
  TBot& operator=(const TBot&) = delete;

  // Starts one command; ignored while a command is under way.
  void DoCommand(TCommandType Command);
  // Advances by DeltaTime seconds; polls the F1/F2 animation speed keys on every call.
  void Progress(double DeltaTime);
  // Puts the robot on the level's start cell and heading, idle and not held; a command
  // under way is dropped without OnCommandDone.
  void ResetToStart();
  // A held robot stands still, its animation frozen, in the middle of a command if one is
  // under way; released, it goes on from there.
  void Hold(bool Held);
  bool Held() const { return FHeld; }
  // Walk, jump and turn speeds and the animation all run Factor times as fast (1, the
  // model's own speeds, by default).
  void SetSpeedFactor(int Factor);
  int SpeedFactor() const { return FSpeedFactor; }

  void GetCell(int& X, int& Y) const;
  void SetCell(int X, int Y, int Height);
  void SetPosition(float X, float Y, float Z);
  void SetDirection(int Code);  // heading codes 1..4; other codes change nothing
  void SetDirectionVector(float X, float Y, float Z);
  glm::vec3 GetHeadingCCW() const;
  glm::vec3 GetHeadingCW() const;
  void AnimateStand();
  void AnimateMove();
  void AnimateJump();
  void DoCommandDone();

  // Raised with the robot when a command has finished, as the last thing the robot does;
  // the handler may call DoCommand (or reset the robot) at once. When the command it gives
  // ends at once too (a light, a refused move), that end is raised right after the handler
  // returns, never inside it.
  std::function<void(TBot*)> OnCommandDone;
  // Raised with the cell ahead when the board refuses a move or a jump there, as the
  // command begins (a refused move ends at once, a refused jump hops in place).
  std::function<void(int X, int Y)> OnRefused;

  TGLActor* Actor() const { return FActor; }
  TGLDummyCube* Carrier() const { return FdcActor; }
  TCommandType Command() const { return FCommand; }
  bool Busy() const { return FBusy; }
  int SpeedMove() const { return FSpeedMove; }
  int SpeedJump() const { return FSpeedJump; }
  int SpeedRotate() const { return FSpeedRotate; }

 private:
  void LoadModel();
  void StepMove(double DeltaTime);
  void StepTurn(double DeltaTime);
  void StepJump(double DeltaTime);
  void StepHop(double DeltaTime);
  // Forward along the heading by the step, but never past the target cell's centre.
  void StepForward(float Step);
  bool ArrivedAtTarget() const;
  void Arrive();
  void ReadSpeeds(const TIniFile& Ini);
  void PlayAnimation(const char* Name);

  TGLActor* FActor = nullptr;        // owned: freed by the destructor (held by the carrier)
  TGLDummyCube* FdcActor = nullptr;  // owned: freed by the destructor (held by the scene root)
  TLevel& FBoard;                        // not owned
  TGLScene* FScene;                      // not owned
  TGLMaterialLibrary* FMaterialLibrary;  // not owned
  std::string FModelFileName;
  TCommandType FCommand = ctNone;
  int32_t FSpeedMove = 0;
  int32_t FSpeedJump = 0;
  int32_t FSpeedRotate = 0;
  int FSpeedFactor = 1;
  bool FBusy = false;
  bool FHeld = false;
  // Commands that end at once raise their end from the loop of the outermost
  // DoCommandDone, not from within the handler that gave them, so that a long chain of
  // them does not grow the stack.
  bool FRaisingDone = false;
  bool FDonePending = false;
  bool FJumpAllowed = false;
  bool FJumpRising = false;
  int32_t FCellX = 0;
  int32_t FCellY = 0;
  int32_t FTargetX = 0;
  int32_t FTargetY = 0;
  int32_t FTargetHeight = 0;
  glm::vec3 FTargetDirection{1.0f, 0.0f, 0.0f};
};
