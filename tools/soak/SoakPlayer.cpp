// Sections: the reference solutions, the program folder, playing, the panel and the mouse.
#include "SoakPlayer.h"

#include "program/ProgramText.h"
#include "ReferenceSolutions.h"

#include "interface/uGameInterface.h"
#include "menu/uGameMenu.h"
#include "platform/Paths.h"
#include "shell/uMain.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace {

namespace fs = std::filesystem;

constexpr double kFrameSeconds = 0.02;
// The frame-rate timer ticks every 500 ms; it switches the frame loop on again.
constexpr int64_t kFramesPerTimerTick = 25;
constexpr int kNewGameItem = 2;
const char* const kCongratulationCaption = "Ты кончил";

TArrCommands Words(const char* Text) { return ParseProgram(Text).Commands; }

TInterfaceButton* PaletteIcon(TCommandType Command) {
  TInterfaceArea* icons = Game->Panel().IconsArea();
  for (int i = 0; icons && icons->Buttons(i); ++i)
    if (icons->Buttons(i)->FCommand == Command) return icons->Buttons(i);
  return nullptr;
}

}  // namespace

// --- The program folder ----------------------------------------------------------------------

TSoakPlayer::TSoakPlayer(const TSoakOptions& Options, TSoakWatch& Watch)
    : FOptions(Options),
      FWatch(Watch),
      FOldProgramFolder(ProgramFolder()),
      FOldWindowSystem(CurrentWindowSystem()) {
  CopyProgramFolder();
  SetProgramFolder(FFolder);
  SetCurrentWindowSystem(&FWindowSystem);
  FWindow = std::make_unique<TfmMain>(FWindowSystem);
  FWindow->Clock = [this] { return FNow; };
  FWindow->TimerFPSTimer();  // the first tick starts the frame loop
}

TSoakPlayer::~TSoakPlayer() {
  FWindow.reset();
  SetCurrentWindowSystem(FOldWindowSystem);
  SetProgramFolder(FOldProgramFolder);
  std::error_code ignored;
  fs::remove_all(FFolder, ignored);
}

// The game writes its progress file into the program folder, so it plays in a copy.
void TSoakPlayer::CopyProgramFolder() {
  std::string pattern = (fs::temp_directory_path() / "korvalin-soak-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    perror("korvalin-soak: temporary folder");
    std::exit(2);
  }
  FFolder = pattern + "/";
  for (const char* dir : {"levels", "gui", "models", "textures"})
    fs::copy(fs::path(FOptions.DataFolder) / dir, fs::path(FFolder) / dir,
             fs::copy_options::recursive);
}

// --- Playing ---------------------------------------------------------------------------------

TSoakResult TSoakPlayer::Play() {
  while (FResult.Frames < FOptions.Frames && FResult.Failures.empty()) {
    if (Game->Mode() == gmMenu) {
      // The first menu comes before any level; later ones show the last level behind them.
      if (FResult.GamesCompleted > 0) FWatch.RecordStart(0, Counts());
      Click(*Game->Menu().GetItem(kNewGameItem - 1));
      if (Game->Mode() != gmPlay) Fail("\"Новая игра\" did not start a game");
    } else if (!Game->Running()) {
      if (!StartLevel()) break;
    } else if (FResult.Frames - FLevelStartFrame > FOptions.MaxFramesPerLevel) {
      Fail("level " + std::to_string(Game->CurrentLevel()) + " not completed in " +
           std::to_string(FOptions.MaxFramesPerLevel) + " frames");
    }
    Step();
  }
  return FResult;
}

void TSoakPlayer::Step() {
  const int level = Game->CurrentLevel();
  FNow += kFrameSeconds;
  FWindow->GLCadencer.Progress(FNow);
  ++FResult.Frames;
  if (FResult.Frames % kFramesPerTimerTick == 0) FWindow->TimerFPSTimer();
  if (FResult.Frames % FOptions.SampleEvery == 0) FWatch.SampleMemory(FResult.Frames);
  if (Game->CurrentLevel() != level) ++FResult.LevelsCompleted;
  CheckMessages();
}

// A level has just been loaded (or its run refused): the player writes the reference
// solution into the emptied program areas and presses run.
bool TSoakPlayer::StartLevel() {
  const int level = Game->CurrentLevel();
  FWatch.RecordStart(level, Counts());
  if (level < 1 || level > static_cast<int>(ReferenceSolutions().size())) {
    Fail("no reference solution for level " + std::to_string(level));
    return false;
  }
  TArrCommands before;
  Game->Panel().GetMainCommands(before);
  if (!before.empty()) Fail("level " + std::to_string(level) + " began with a filled program");
  const TReferenceSolution& reference = ReferenceSolutions()[level - 1];
  FillArea(Game->Panel().MainArea(), Words(reference.Main));
  FillArea(Game->Panel().Function1Area(), Words(reference.Function1));
  FillArea(Game->Panel().Function2Area(), Words(reference.Function2));
  if (!Game->Panel().RunButton()) Fail("the panel has no run button");
  if (!FResult.Failures.empty()) return false;
  Click(*Game->Panel().RunButton());
  if (!Game->Running()) Fail("the run of level " + std::to_string(level) + " did not start");
  FLevelStartFrame = FResult.Frames;
  return FResult.Failures.empty();
}

// Only the congratulation is expected; a refusal or any other box is a failure.
void TSoakPlayer::CheckMessages() {
  for (const TRecordingWindowSystem::TMessage& box : FWindowSystem.Messages) {
    if (box.Caption == kCongratulationCaption)
      ++FResult.GamesCompleted;
    else
      Fail("unexpected box \"" + box.Caption + "\": " + box.Text);
  }
  FWindowSystem.Messages.clear();
}

TSceneCounts TSoakPlayer::Counts() const {
  return {CountObjects(FWindow->GLScene.Objects()), FWindow->libMaterials.Count()};
}

// --- The panel and the mouse -----------------------------------------------------------------

// Puts each command into the next slot, with the pictures of its palette icon, as a drop
// of that icon does.
void TSoakPlayer::FillArea(TInterfaceArea* Area, const TArrCommands& Commands) {
  for (size_t i = 0; i < Commands.size(); ++i) {
    TInterfaceButton* slot = Area ? Area->Buttons(static_cast<int>(i)) : nullptr;
    const TInterfaceButton* icon = PaletteIcon(Commands[i]);
    if (!slot || !icon) {
      Fail("level " + std::to_string(Game->CurrentLevel()) + ": the program does not fit the panel");
      return;
    }
    slot->FImageOff = icon->FImageOff;
    slot->FImageDrag = icon->FImageDrag;
    slot->FImageSelect = icon->FImageSelect;
    slot->SetCommand(Commands[i]);
  }
}

void TSoakPlayer::Click(const TGLHUDSprite& Target) {
  const int x = static_cast<int>(std::lround(Target.Position.x));
  const int y = static_cast<int>(std::lround(Target.Position.y));
  FWindow->GLSceneViewerMouseMove(0, x, y);
  FWindow->GLSceneViewerMouseDown(TMouseButton::mbLeft, ssLeft, x, y);
  FWindow->GLSceneViewerMouseUp(TMouseButton::mbLeft, 0, x, y);
}
