// Sections: the proof line, the quick findings, the worker.
#include "editor/LevelProof.h"

#include "editor/TextBoard.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

#include <exception>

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
    case TProofKind::TooLarge: return "Слишком большой уровень для проверки: " + Answer.Reason;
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
    case TSearchBound::States: return "поиск ячеек дошёл до своей границы состояний";
    case TSearchBound::Bodies: return "поиск ячеек дошёл до своей границы функций";
    case TSearchBound::Memory: return "поиску ячеек не хватило отведённой памяти";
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

TLevelProof::~TLevelProof() {
  Abandon();
  for (TRunning& running : FAbandoned) running.Thread.join();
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
    } else if (fewest.Outcome == TSolveOutcome::GaveUp) {
      answer.Kind = TProofKind::TooLarge;
      answer.Reason = "поиск команд дошёл до своей границы состояний";
    } else if (fewest.Outcome == TSolveOutcome::Solved) {
      answer.Commands = static_cast<int>(fewest.Commands.size());
      answer.Way = fewest.Commands;
      // The slot search has no cancel flag: an abandoned proof skips it.
      if (Job.Cancel) {
        Job.Done = true;
        return;
      }
      const TSlotSearch slots = SearchFewestSlots(Job.Rules, Job.Limits, true, Job.Bounds);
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
  Abandon();
  JoinEnded();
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
  FCurrent.Job = job;
  FCurrent.Thread = std::thread([job] { Run(*job); });
}

bool TLevelProof::Poll() {
  JoinEnded();
  if (!FCurrent.Job || !FCurrent.Job->Done) return false;
  if (FCurrent.Thread.joinable()) FCurrent.Thread.join();
  FAnswer = FCurrent.Job->Result;
  FCurrent = TRunning{};
  return true;
}

void TLevelProof::Wait() {
  if (FCurrent.Thread.joinable()) FCurrent.Thread.join();
  Poll();
}

void TLevelProof::Abandon() {
  if (!FCurrent.Job) return;
  FCurrent.Job->Cancel = true;
  FAbandoned.push_back(std::move(FCurrent));
  FCurrent = TRunning{};
}

void TLevelProof::JoinEnded() {
  for (auto it = FAbandoned.begin(); it != FAbandoned.end();) {
    if (it->Job->Done) {
      it->Thread.join();
      it = FAbandoned.erase(it);
    } else {
      ++it;
    }
  }
}
