#include "level/SolverWorker.h"

#include <cassert>
#include <utility>

TSolverWorker::~TSolverWorker() { Cancel(); }

void TSolverWorker::Start(const TMoveRules& Rules) {
  assert(Rules.LampCount() <= kMaxSolverLamps);
  Cancel();
  FJob = std::make_shared<TJob>(Rules);
  FThread = std::thread([job = FJob] {
    job->Result = SolveLevel(job->Rules, job->Cancel);
    job->Done.store(true, std::memory_order_release);
  });
}

// The search looks at the flag every few thousand states, so the join is short.
void TSolverWorker::Cancel() {
  if (FJob) FJob->Cancel.store(true, std::memory_order_relaxed);
  if (FThread.joinable()) FThread.join();
  FJob.reset();
}

std::optional<TSolution> TSolverWorker::TakeResult() {
  if (!FJob || !FJob->Done.load(std::memory_order_acquire)) return std::nullopt;
  if (FThread.joinable()) FThread.join();
  std::optional<TSolution> result = std::move(FJob->Result);
  FJob.reset();
  return result;
}

void TSolverWorker::Wait() {
  if (FThread.joinable()) FThread.join();
}
