/*
 * Runs one wanted search at a time on its own thread, through a job that both sides hold. The
 * thread fills the job's result and raises Done; TakeResult polls Done, joins the thread and hands
 * the answer over. Cancelled threads move to a list that Start, Cancel and TakeResult sweep for
 * ended ones.
 */
#include "level/SolverWorker.h"

#include "platform/WarningLog.h"

#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace {

TSolution Failed() {
  TSolution failed;
  failed.Outcome = TSolveOutcome::Failed;
  return failed;
}

// The search with every exception caught: a worker thread that let one out would end the
// game.
TSolution SearchCatchingAll(const TSolverWorker::TSearch& search, const TMoveRules& rules,
                            const std::atomic<bool>& cancel) {
  try {
    return search(rules, cancel);
  } catch (const std::bad_alloc&) {
    WarningLog::Warn("the search for the fewest commands", "out of memory; the level has no "
                                                            "command target");
  } catch (const std::exception& e) {
    WarningLog::Warn("the search for the fewest commands",
                     std::string(e.what()) + "; the level has no command target");
  } catch (...) {
    WarningLog::Warn("the search for the fewest commands",
                     "failed; the level has no command target");
  }
  return Failed();
}

}  // namespace

TSolverWorker::TSolverWorker(TSearch Search)
    : FSearch(Search ? std::move(Search)
                     : [](const TMoveRules& rules, const std::atomic<bool>& cancel) {
                         return SolveLevel(rules, cancel);
                       }) {}

TSolverWorker::~TSolverWorker() {
  // Moves a search still holding a thread into FAbandoned, so the loop below joins it with the
  // rest.
  Cancel();
  for (TRunning& running : FAbandoned) running.Thread.join();
}

void TSolverWorker::Start(const TMoveRules& Rules) {
  // Also leaves FCurrent.Thread empty: assigning to a joinable std::thread would end the program.
  Cancel();
  FCurrent.Job = std::make_shared<TJob>(Rules);
  try {
    // The thread captures its own copies of the job pointer and the search, so it touches no
    // member of the worker and the job survives FCurrent being reset.
    FCurrent.Thread = std::thread([job = FCurrent.Job, search = FSearch] {
      job->Result = SearchCatchingAll(search, job->Rules, job->Cancel);
      job->Done.store(true, std::memory_order_release);
    });
  } catch (const std::system_error& e) {
    // No thread to be had: the answer is the failure, at once.
    WarningLog::Warn("the search for the fewest commands",
                     std::string("no thread: ") + e.what() + "; the level has no command target");
    FCurrent.Job->Result = Failed();
    FCurrent.Job->Done.store(true, std::memory_order_release);
  }
}

void TSolverWorker::Cancel() {
  if (FCurrent.Job) {
    FCurrent.Job->Cancel.store(true, std::memory_order_relaxed);
    // After Wait the thread is already joined, so the finished job is simply dropped.
    if (FCurrent.Thread.joinable()) FAbandoned.push_back(std::move(FCurrent));
    FCurrent = {};
  }
  JoinEnded();
}

// A thread whose job is done has nothing left but to return: joining it is immediate.
void TSolverWorker::JoinEnded() {
  std::erase_if(FAbandoned, [](TRunning& running) {
    if (!running.Job->Done.load(std::memory_order_acquire)) return false;
    // Must come before the erase, since destroying or overwriting a joinable std::thread ends the
    // program.
    running.Thread.join();
    return true;
  });
}

std::optional<TSolution> TSolverWorker::TakeResult() {
  JoinEnded();
  if (!FCurrent.Job || !FCurrent.Job->Done.load(std::memory_order_acquire)) return std::nullopt;
  if (FCurrent.Thread.joinable()) FCurrent.Thread.join();
  std::optional<TSolution> result = std::move(FCurrent.Job->Result);
  FCurrent = {};
  return result;
}

void TSolverWorker::Wait() {
  // The job stays in FCurrent, so TakeResult can still hand over the answer afterwards.
  if (FCurrent.Thread.joinable()) FCurrent.Thread.join();
}

bool TSolverWorker::Searching() const {
  return FCurrent.Job && !FCurrent.Job->Done.load(std::memory_order_acquire);
}
