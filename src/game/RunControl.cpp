#include "game/RunControl.h"

#include "bot/RunSequencer.h"
#include "bot/uBot.h"
#include "game/Actions.h"
#include "game/BoardMarks.h"
#include "game/LampsLine.h"
#include "game/RunFaults.h"
#include "interface/uGameInterface.h"
#include "level/uLevel.h"
#include "platform/Text.h"

TRunControl::TRunControl(TBot& Robot, TLevel& Board, TGameInterface& Panel, TBoardMarks& Marks,
                         const std::string& FaultWords)
    : FRobot(Robot),
      FBoard(Board),
      FPanel(Panel),
      FMarks(Marks),
      FSequencer(std::make_unique<TRunSequencer>(Robot, Board)),
      FLamps(std::make_unique<TLampsLine>(Panel)),
      FFaults(std::make_unique<TRunFaults>(Panel, Board, FaultWords)) {}

TRunControl::~TRunControl() = default;

void TRunControl::RunOrStop() {
  if (TInterfaceArea* icons = FPanel.IconsArea()) icons->ShowOffImages();
  if (FRunning)
    Stop();
  else
    Run();
}

void TRunControl::Run(bool Paused) {
  FRunning = true;
  if (FPanel.HasEndlessCall()) {
    ShowState();
    if (OnEndlessCall) OnEndlessCall();
    FRunning = false;
    ShowState();
    return;
  }
  FRobot.ResetToStart();
  EndFeedback();
  FFaults->Clear();
  TArrCommands program;
  TArrOrigins origins;
  FPanel.GetTracedProgram(program, origins);
  FLevelCommands = static_cast<int>(program.size());
  FLevelSlots = FPanel.Program().PlacedSlots();
  if (OnStarted) OnStarted();
  FSequencer->Start(program, origins, Paused);
  ShowState();
  ShowShortfall();
}

// The speed button has a picture for each speed.
void TRunControl::SetSpeed(int Speed) {
  FRobot.SetSpeedFactor(Speed == 2 || Speed == 4 ? Speed : 1);
  FPanel.ShowButtonPicture(gaSpeed, Format("speed_%d.png", this->Speed()));
}

int TRunControl::Speed() const { return FRobot.SpeedFactor(); }

void TRunControl::Faster() { ChangeSpeed(Speed() >= 2 ? 4 : 2); }
void TRunControl::Slower() { ChangeSpeed(Speed() >= 4 ? 2 : 1); }
void TRunControl::NextSpeed() { ChangeSpeed(Speed() >= 4 ? 1 : Speed() * 2); }

void TRunControl::ChangeSpeed(int Speed) {
  SetSpeed(Speed);
  if (OnSpeedChanged) OnSpeedChanged(this->Speed());
}

void TRunControl::ProgramEdited() {
  if (FRunning && (FSequencer->Paused() || FSequencer->Queue().empty())) Stop();
  FFaults->Clear();
}

// The queue keeps what was left, and the level text shows it, until the next start.
void TRunControl::Stop() {
  FRunning = false;
  FRobot.ResetToStart();
  FBoard.ResetLights();
  EndFeedback();
  ShowState();
}

void TRunControl::Reset() {
  FPanel.ResetRun();
  Stop();
}

void TRunControl::PauseOrResume() {
  if (FRunning) {
    if (FSequencer->Paused())
      FSequencer->Resume();
    else
      FSequencer->Pause();
  }
  ShowState();
}

void TRunControl::Step() {
  if (!FRunning) {
    if (TInterfaceArea* icons = FPanel.IconsArea()) icons->ShowOffImages();
    Run(true);
    return;
  }
  if (!FSequencer->Paused()) FSequencer->Pause();
  FSequencer->Step();
  ShowState();
}

void TRunControl::CommandDone() {
  NoteLight();
  if (FSequencer->CommandDone()) {
    if (OnCompleted) OnCompleted();
  } else {
    ShowShortfall();
  }
  ShowState();
}

TCommandType TRunControl::NextCommand() { return FSequencer->NextCommand(); }

void TRunControl::Refused(int X, int Y) {
  if (!FRunning || FSequencer->Queue().empty()) return;
  TBoardCell from;
  FRobot.GetCell(from.X, from.Y);
  NoteFault(RefusalKind(FSequencer->Queue().front(), FBoard, from, {X, Y}));
}

// A light has just been done on the robot's cell: on no lamp, or it put a lit one out.
void TRunControl::NoteLight() {
  if (!FRunning || FSequencer->Queue().empty() || FSequencer->Queue().front() != ctLight) return;
  TBoardCell cell;
  FRobot.GetCell(cell.X, cell.Y);
  if (!FBoard.FindLight(cell.X, cell.Y))
    NoteFault(TFaultKind::LightNoLamp);
  else if (!FBoard.LampLit(cell.X, cell.Y))
    NoteFault(TFaultKind::LampPutOut);
}

void TRunControl::NoteFault(TFaultKind Kind) {
  const TCommandOrigin* origin = FSequencer->FrontOrigin();
  FFaults->Note({Kind, FrontStep(), origin ? std::optional(*origin) : std::nullopt, {}});
}

int TRunControl::FrontStep() const {
  return FLevelCommands - static_cast<int>(FSequencer->Queue().size()) + 1;
}

void TRunControl::Forget() {
  FRunning = false;
  FFaults->Clear();
  HideFeedback();
}

void TRunControl::HideFeedback() {
  EndFeedback();
  ShowState();
}

bool TRunControl::Paused() const { return FSequencer->Paused(); }

const TArrCommands& TRunControl::Queue() const { return FSequencer->Queue(); }

// The program has run out without completing the level: say how far it got.
void TRunControl::ShowShortfall() {
  if (!FRunning || !FSequencer->Queue().empty()) return;
  FLamps->Show(FBoard.LitLampCount(), FBoard.LampCount());
  FFaults->NoteDarkLamps(FLevelCommands + 1);
}

// What a run shows beyond the robot and the lamps goes when the run stops, is reset or
// the level changes.
void TRunControl::EndFeedback() {
  FSequencer->EndPause();
  FLamps->Hide();
  FMarks.HideRefused();
}

// The run button shows its second picture while a run goes, the pause button while the
// run is held, however either came about (a button, a key, the end of a level); the slots
// of the command under way are lit while a run goes.
void TRunControl::ShowState() {
  if (TInterfaceButton* run = FPanel.RunButton(); run && run->FState != FRunning) run->Toggle();
  if (TInterfaceButton* pause = FPanel.ActionButton(gaPauseOrResume);
      pause && pause->FState != FSequencer->Paused())
    pause->Toggle();
  FPanel.MarkTrace(FRunning ? FSequencer->FrontOrigin() : nullptr);
}

