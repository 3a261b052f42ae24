// The fewest commands of a level, searched on a worker thread so that the frame loop never
// waits for the search. The main thread starts a search and picks its answer up by polling.
// Starting another search, or Cancel, abandons the one under way: its flag is set and its
// thread is left to notice it (it does within a few thousand states) and end on its own;
// the frame thread never waits for it. Abandoned threads that have ended are joined as the
// worker is used; the destructor sets every flag and joins what is left, which is short for
// the same reason, so no thread outlives the worker and nothing it holds leaks.
// The worker thread catches everything: a search that throws (out of memory) gives an
// answer that is empty (Failed) and one line in the warning log. One thread (the main one)
// uses the object.
#pragma once

#include "level/LevelSolver.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class TSolverWorker {
 public:
  // The search the worker runs; the game's solver unless a test gives another.
  using TSearch = std::function<TSolution(const TMoveRules&, const std::atomic<bool>& Cancel)>;

  explicit TSolverWorker(TSearch Search = nullptr);
  ~TSolverWorker();
  TSolverWorker(const TSolverWorker&) = delete;
  TSolverWorker& operator=(const TSolverWorker&) = delete;

  // Searches the level of Rules (copied) on a new worker thread. The solver's own limit
  // applies: a level past it gets its NotAttempted answer like any other.
  void Start(const TMoveRules& Rules);
  // Abandons the search under way, if any, without waiting for it; its answer never shows.
  void Cancel();
  // The answer of the search once it has finished, handed over once; nullopt while the
  // search still runs, and when none was started or the answer was taken.
  std::optional<TSolution> TakeResult();
  // Blocks until the search under way has finished (what a caller with no frame loop does).
  void Wait();
  // A search was started and has not answered yet.
  bool Searching() const;
  // Abandoned searches whose threads have not been joined yet.
  size_t Abandoned() const { return FAbandoned.size(); }

 private:
  // What the worker thread and the main thread share: the worker only reads Rules and
  // Cancel and writes Result before it sets Done; the main thread reads Result only after
  // Done.
  struct TJob {
    explicit TJob(const TMoveRules& Rules) : Rules(Rules) {}
    const TMoveRules Rules;
    std::atomic<bool> Cancel{false};
    std::atomic<bool> Done{false};
    TSolution Result;
  };
  struct TRunning {
    std::shared_ptr<TJob> Job;
    std::thread Thread;
  };

  void JoinEnded();

  TSearch FSearch;
  TRunning FCurrent;                // the search whose answer is wanted; no job when idle
  std::vector<TRunning> FAbandoned;  // given up, still ending
};
