// The fewest commands of a level, searched on a worker thread so that the frame loop never
// waits for the search (the largest shipped level takes about 90 ms). The main thread
// starts a search and picks its answer up by polling. Starting another search, or Cancel,
// gives up the one under way and forgets its answer; the destructor does the same and
// joins the worker. One thread (the main one) uses the object.
#pragma once

#include "level/LevelSolver.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class TSolverWorker {
 public:
  TSolverWorker() = default;
  ~TSolverWorker();
  TSolverWorker(const TSolverWorker&) = delete;
  TSolverWorker& operator=(const TSolverWorker&) = delete;

  // Searches the level of Rules (copied) on a new worker. Precondition:
  // Rules.LampCount() <= kMaxSolverLamps.
  void Start(const TMoveRules& Rules);
  void Cancel();
  // The answer of the search once it has finished, handed over once; nullopt while the
  // search still runs, and when none was started or the answer was taken.
  std::optional<TSolution> TakeResult();
  // Blocks until the search under way has finished (what a caller with no frame loop does).
  void Wait();
  bool Searching() const { return FJob != nullptr; }

 private:
  // What the worker and the main thread share: the worker only reads Rules and Cancel and
  // writes Result before it sets Done; the main thread reads Result only after Done.
  struct TJob {
    explicit TJob(const TMoveRules& Rules) : Rules(Rules) {}
    const TMoveRules Rules;
    std::atomic<bool> Cancel{false};
    std::atomic<bool> Done{false};
    TSolution Result;
  };

  std::shared_ptr<TJob> FJob;  // the search whose answer is wanted; none when idle
  std::thread FThread;
};
