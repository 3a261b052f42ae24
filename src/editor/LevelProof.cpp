// Sections: the proof line, the quick findings, the worker.
#include "editor/LevelProof.h"

#include "editor/TextBoard.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

#include <atomic>
#include <vector>

// --- The proof line ---------------------------------------------------------------------------

std::string ProofText(const TProofAnswer& Answer) {
  switch (Answer.Kind) {
    case TProofKind::Checking: return "Проверяю…";
    case TProofKind::Proven:
      // "не меньше" takes the genitive: одной команды, двух команд, пяти команд.
      return Format("Проходится: не меньше %d %s, %d %s", Answer.Commands,
                    WordForm(Answer.Commands, "команды", "команд", "команд"), Answer.Slots,
                    WordForm(Answer.Slots, "ячейки", "ячеек", "ячеек"));
    case TProofKind::NoLamps: return "Нет ламп";
    case TProofKind::LampUnreachable:
      return Format("Лампа %d,%d недостижима", Answer.Lamp.X, Answer.Lamp.Y);
    case TProofKind::NoProgram: return "Не проходится: все лампы сразу не зажечь";
    case TProofKind::NoProgramFits: return "Не проходится: программа не помещается в ячейки";
    case TProofKind::TooLarge:
      if (Answer.Commands == 0) return "Слишком большой уровень для проверки: " + Answer.Reason;
      return Format("Не меньше %d %s; ячейки не проверены: %s", Answer.Commands,
                    WordForm(Answer.Commands, "команды", "команд", "команд"),
                    Answer.Reason.c_str());
    case TProofKind::Failed: return "Не удалось проверить: не хватило памяти";
  }
  return "";
}

// --- The quick findings --------------------------------------------------------------------------

namespace {

// The first lamp in the board's order that the robot can never get to, if any.
bool FindUnreachableLamp(const TMoveRules& rules, const std::vector<TBoardCell>& lamps,
                         TBoardCell& lamp) {
  const TPositionSet reached = ReachablePositions(rules, rules.Start());
  for (TBoardCell cell : lamps) {
    if (TLevel::InBoard(cell.X, cell.Y) &&
        reached.test(static_cast<size_t>(TMoveRules::PositionOf(cell, 1))))
      continue;
    lamp = cell;
    return true;
  }
  return false;
}

std::string StoppedReason(const TSlotSearch& search) {
  switch (search.StoppedBy) {
    case TSearchBound::States: return "поиск дошёл до границы состояний";
    case TSearchBound::Bodies: return "поиск дошёл до границы функций";
    case TSearchBound::Memory: return "поиску не хватило отведённой памяти";
    default: return Format("больше %d ламп", kMaxSolverLamps);
  }
}

}  // namespace

// --- The worker --------------------------------------------------------------------------------------

// What the worker thread and the main thread share: the worker reads the rules, limits,
// bounds and Cancel and writes Result before it sets Done; the main thread reads Result
// only after Done.
struct TLevelProof::TJob {
  TJob(const TMoveRules& rules, const TProgramLimits& limits, const TSearchBounds& bounds)
      : Rules(rules), Limits(limits), Bounds(bounds) {}
  const TMoveRules Rules;
  const TProgramLimits Limits;
  const TSearchBounds Bounds;
  std::atomic<bool> Cancel{false};
  std::atomic<bool> Done{false};
  TProofAnswer Result;
};

TLevelProof::TLevelProof(const TProgramLimits& Panel, const TSearchBounds& Bounds)
    : FPanel(Panel), FBounds(Bounds) {}

// Joins at most one search, cancelled: its commands search ends within a few thousand
// states, a slot search already under way at its bound.
TLevelProof::~TLevelProof() {
  Cancel();
  if (FThread.joinable()) FThread.join();
}

void TLevelProof::Run(TJob& Job) {
  TProofAnswer& answer = Job.Result;
  try {
    const TSolution fewest = SolveLevel(Job.Rules, Job.Cancel);
    if (fewest.Outcome == TSolveOutcome::NoProgram) {
      answer.Kind = TProofKind::NoProgram;
    } else if (fewest.Outcome == TSolveOutcome::NotAttempted) {
      answer.Kind = TProofKind::TooLarge;
      answer.Reason = Format("больше %d ламп", kMaxSolverLamps);
    } else if (fewest.Outcome == TSolveOutcome::Solved) {
      answer.Commands = static_cast<int>(fewest.Commands.size());
      answer.Way = fewest.Commands;
      const TSlotSearch slots =
          SearchFewestSlots(Job.Rules, Job.Limits, true, Job.Bounds, Job.Cancel);
      if (!slots.Proven()) {
        answer.Kind = TProofKind::TooLarge;
        answer.Reason = StoppedReason(slots);
      } else if (!slots.Best) {
        answer.Kind = TProofKind::NoProgramFits;
      } else {
        answer.Kind = TProofKind::Proven;
        answer.Slots = slots.Best->Slots();
      }
    } else {
      answer.Kind = TProofKind::Failed;
    }
  } catch (...) {
    answer = TProofAnswer{};
    answer.Kind = TProofKind::Failed;
    WarningLog::Warn("the level's proof", "the search could not run (out of memory)");
  }
  Job.Done = true;
}

void TLevelProof::Start(const std::string& LevelText) {
  Cancel();
  TTextBoard board(FPanel);
  board.Load(LevelText);
  const std::vector<TBoardCell> lamps = board.Board().LampCells();
  const TMoveRules rules(board.Board(), lamps);
  FAnswer = TProofAnswer{};
  if (lamps.empty()) {
    FAnswer.Kind = TProofKind::NoLamps;
    return;
  }
  if (FindUnreachableLamp(rules, lamps, FAnswer.Lamp)) {
    FAnswer.Kind = TProofKind::LampUnreachable;
    return;
  }
  auto job = std::make_shared<TJob>(rules, LevelLimits(board.Board(), FPanel), FBounds);
  if (FRunning)
    FWaiting = std::move(job);
  else
    Launch(std::move(job));
}

void TLevelProof::Launch(std::shared_ptr<TJob> Job) {
  FRunning = std::move(Job);
  FThread = std::thread([job = FRunning] { Run(*job); });
}

// The running search is told to stop and its answer will be dropped; a waiting one is
// forgotten.
void TLevelProof::Cancel() {
  if (FRunning) FRunning->Cancel = true;
  FWaiting.reset();
}

// Joins the running thread and starts the waiting level's search, if any; the ended job.
std::shared_ptr<TLevelProof::TJob> TLevelProof::EndRunning() {
  FThread.join();
  std::shared_ptr<TJob> ended = std::move(FRunning);
  FRunning.reset();
  if (FWaiting) Launch(std::move(FWaiting));
  FWaiting.reset();
  return ended;
}

bool TLevelProof::Poll() {
  if (!FRunning || !FRunning->Done) return false;
  const std::shared_ptr<TJob> ended = EndRunning();
  if (ended->Cancel) return false;
  FAnswer = ended->Result;
  return true;
}

void TLevelProof::Wait() {
  while (FRunning) {
    const std::shared_ptr<TJob> ended = EndRunning();
    if (!ended->Cancel) FAnswer = ended->Result;
  }
}
