// bench_solver [LEVELS FOLDER]: picks the shipped level whose search for the fewest
// commands visits the most states, then times that search against the plain breadth-first
// search over positions only (cell and heading, lamps left out) on the same board, with the
// same move rules. Prints both times, their ratio and the states each visits.
#include "HeadlessBoard.h"
#include "level/LevelSolver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

struct TCandidate {
  std::string File;
  uint64_t States = 0;
};

std::vector<std::string> LevelFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".level") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

TMoveRules RulesOf(const std::string& file) {
  THeadlessBoard board;
  board.Load(file);
  return TMoveRules(board.Board(), board.LampCells());
}

TCandidate Hardest(const std::vector<std::string>& files) {
  TCandidate hardest;
  for (const std::string& file : files) {
    const TSolution solution = SolveLevel(RulesOf(file));
    if (solution.Solved() && solution.StatesVisited > hardest.States)
      hardest = {file, solution.StatesVisited};
  }
  return hardest;
}

// The best of several rounds, each long enough for the clock, in seconds per call.
template <class TCall>
double SecondsPerCall(TCall call) {
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    int calls = 0;
    const TClock::time_point start = TClock::now();
    std::chrono::duration<double> spent{};
    do {
      call();
      ++calls;
      spent = TClock::now() - start;
    } while (spent.count() < 0.2);
    best = std::min(best, spent.count() / calls);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : std::string(KORVALIN_SOURCE_DATA) + "/levels";
  const TCandidate hardest = Hardest(LevelFiles(folder));
  if (hardest.File.empty()) {
    std::fprintf(stderr, "bench_solver: no level with lamps in %s\n", folder.c_str());
    return 1;
  }
  const TMoveRules rules = RulesOf(hardest.File);
  uint64_t solverStates = 0, positionStates = 0;
  const double solver = SecondsPerCall([&] { solverStates = SolveLevel(rules).StatesVisited; });
  const double positions = SecondsPerCall([&] { positionStates = ExplorePositions(rules); });
  std::printf("level: %s (%d lamps)\n", hardest.File.c_str(), rules.LampCount());
  std::printf("fewest-commands search: %10.1f us, %llu states visited\n", solver * 1e6,
              static_cast<unsigned long long>(solverStates));
  std::printf("positions-only search:  %10.1f us, %llu states visited\n", positions * 1e6,
              static_cast<unsigned long long>(positionStates));
  std::printf("ratio (fewest-commands / positions-only): time %.1fx, states %.1fx\n",
              solver / positions,
              static_cast<double>(solverStates) / static_cast<double>(positionStates));
  return 0;
}
