#include "game/LevelAids.h"

#include "engine/scene/GLSceneViewer.h"
#include "game/Actions.h"
#include "interface/HintDisplay.h"
#include "interface/uGameInterface.h"
#include "level/SolverWorker.h"
#include "level/uLevel.h"

#include <algorithm>
#include <optional>

TLevelAids::TLevelAids(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary, TLevel& Board,
                       TGameInterface& Panel, TGLSceneViewer* Viewer)
    : FBoard(Board),
      FPanel(Panel),
      FViewer(Viewer),
      FSolver(std::make_unique<TSolverWorker>()),
      FHint(std::make_unique<THintDisplay>(Scene, MaterialLibrary)),
      FLampNumbers(std::make_unique<THintDisplay>(Scene, MaterialLibrary)) {}

TLevelAids::~TLevelAids() = default;

// The slot target comes with the level file; the fewest commands from the solver. A level
// past the solver's own limits (lamps, states) has no command target.
void TLevelAids::Start() {
  FTargets.Slots = FBoard.TargetSlots();
  FHintUsed = false;
  FSolver->Start(TMoveRules(FBoard, FBoard.LampCells()));
  ShowTargets();
}

void TLevelAids::Clear() {
  ShowBanner("", "");
  HideHint();
  FLampNumbers->Hide();
  FSolver->Cancel();
  FTargets = {};
  FShortest.clear();
  ShowTargets();
}

// The banner counts the time before this frame's commands, so a banner raised by a level
// completed in this frame stays its full time. The numbers follow the camera while the
// hint shows.
void TLevelAids::Progress(double DeltaTime) {
  if (FBannerTimeLeft > 0.0) {
    FBannerTimeLeft -= DeltaTime;
    if (FBannerTimeLeft <= 0.0) EndBanner();
  }
  if (FHintTimeLeft > 0.0) {
    FHintTimeLeft -= DeltaTime;
    if (FHintTimeLeft <= 0.0)
      HideHint();
    else
      PlaceHintNumbers();
  }
  if (FLampNumbers->NumbersShown() && FViewer && FViewer->Camera)
    FLampNumbers->PlaceNumbers(*FViewer->Camera);
  PickUpFewestCommands();
}

void TLevelAids::WaitForTargets() {
  FSolver->Wait();
  PickUpFewestCommands();
}

void TLevelAids::ShowBanner(const std::string& Text, const std::string& Line,
                            const TBannerResult& Result) {
  FPanel.ShowBanner(Text);
  FPanel.ShowBannerLine(Line);
  if (TSuccessBanner* banner = FPanel.Banner())
    banner->ShowResult(Result.Stars, Result.Result, Result.NewBest);
  FBannerTimeLeft = Text.empty() ? 0.0 : BannerSeconds;
}

void TLevelAids::EndBanner() {
  ShowBanner("", "");
  if (OnBannerEnded) OnBannerEnded();
}

// The hint's numbers stand over the board where the banner would hide them: a hint shown
// ends the banner at once.
void TLevelAids::ShowHint() {
  if (!FShortest.empty()) {
    if (FBannerTimeLeft > 0.0) EndBanner();
    FHint->Show(ProgramPath(TMoveRules(FBoard, FBoard.LampCells()), FShortest), FBoard);
    PlaceHintNumbers();
    FHintUsed = true;
    FHintTimeLeft = HintSeconds;
  }
  ShowHintState();
}

void TLevelAids::HideHint() {
  FHint->Hide();
  FHintTimeLeft = 0.0;
  ShowHintState();
}

std::vector<TBoardCell> TLevelAids::LampOrder() const {
  std::vector<TBoardCell> order;
  if (!FShortest.empty())
    for (const TPathStep& step : ProgramPath(TMoveRules(FBoard, FBoard.LampCells()), FShortest))
      if (step.LampOrder > 0) order.push_back(step.Cell);
  for (const TBoardCell& lamp : FBoard.LampCells())
    if (std::find(order.begin(), order.end(), lamp) == order.end()) order.push_back(lamp);
  return order;
}

void TLevelAids::ShowLampNumbers(const std::vector<TPathStep>& Lamps) {
  FLampNumbers->ShowNumbers(Lamps, FBoard);
  if (FViewer && FViewer->Camera) FLampNumbers->PlaceNumbers(*FViewer->Camera);
}

int TLevelAids::StarsFor(int Slots, int Commands) const {
  return ::StarsFor(FTargets, {Slots, Commands, FHintUsed});
}

bool TLevelAids::Searching() const { return FSolver->Searching(); }

void TLevelAids::PickUpFewestCommands() {
  const std::optional<TSolution> found = FSolver->TakeResult();
  if (!found) return;
  if (found->Solved()) {
    FShortest = found->Commands;
    FTargets.Commands = static_cast<int>(FShortest.size());
  }
  ShowTargets();
}

// While the solver searches the line says so.
void TLevelAids::ShowTargets() {
  FPanel.ShowTargets(TargetsText(FTargets, FSolver->Searching()));
  ShowHintState();
}

// The hint button shows its second picture while the way is shown, whatever a press found,
// and is faded while there is no way to show.
void TLevelAids::ShowHintState() {
  TInterfaceButton* button = FPanel.ActionButton(gaHint);
  if (!button) return;
  if (button->FState != FHint->Visible()) button->Toggle();
  button->ModulateColor.a = FShortest.empty() ? UnavailableAlpha : 1.0f;
}

void TLevelAids::PlaceHintNumbers() {
  if (FViewer && FViewer->Camera) FHint->PlaceNumbers(*FViewer->Camera);
}
