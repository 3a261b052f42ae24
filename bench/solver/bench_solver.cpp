// bench_solver [LEVELS FOLDER] [--live-only]: the two searches of a level on the worst
// boards the checker knows, against a floor measured in the same run.
//
// Boards: the shipped levels whose fewest-commands search and whose fewest-slots search
// reach the most states, and three made here: 16 lamps spread over an open board, 16 lamps
// in the dead ends of a deep maze, 16 lamps in two rows. For each: the plain breadth-first
// search over positions only (lamps left out) is the floor; the fewest-commands search, and
// the fewest-slots search within the panel's limits under the live bounds and under the
// checker's, are given as their time, their peak memory, both as ratios to the floor's, and
// what each answered. Each search runs in a child process of its own, so that its peak
// memory is the child's (the floor's child is the memory floor) and nothing one search
// leaves behind counts against the next. --live-only leaves out the checker's bounds (a
// search there may take half a minute).
#include "HeadlessBoard.h"
#include "level/LevelSolver.h"
#include "level/ProgramSearch.h"
#include "platform/Paths.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

constexpr int kCommandRounds = 3;  // the fewest-commands search: the best of these

// --- Boards -------------------------------------------------------------------------------------

using TCells = std::vector<std::pair<int, int>>;

std::string Sections(const char* kind, const TCells& cells, const char* extra) {
  std::string text;
  for (size_t i = 0; i < cells.size(); ++i)
    text += "[" + std::string(kind) + std::to_string(i + 1) + "]\n" + extra + "X=" +
            std::to_string(cells[i].first) + "\nY=" + std::to_string(cells[i].second) + "\n";
  return text;
}

// The robot on (X, Y); walls two blocks high (more than a jump) on Walls.
std::string Level(int x, int y, int heading, const TCells& walls, const TCells& lamps) {
  return "[GENERAL]\nStartPosX=" + std::to_string(x) + "\nStartPosY=" + std::to_string(y) +
         "\nBotNumDirection=" + std::to_string(heading) + "\nCountBlocks=" +
         std::to_string(walls.size()) + "\nCountLights=" + std::to_string(lamps.size()) + "\n" +
         Sections("BLOCK", walls, "Count=2\n") + Sections("LIGHT", lamps, "");
}

// Lamps on a 4 x 4 grid over the whole board, the robot between them.
std::string SpreadLamps() {
  TCells lamps;
  for (int x : {1, 3, 6, 8})
    for (int y : {1, 3, 6, 8}) lamps.push_back({x, y});
  return Level(4, 5, 1, {}, lamps);
}

// Walls on the columns X = 2, 4, 6, open at alternate ends: one corridor that winds through
// the board; the lamps along it to its far end.
std::string DeepMaze() {
  TCells walls;
  for (int x : {2, 4, 6})
    for (int y = 1; y <= 8; ++y)
      if (y != (x == 4 ? 1 : 8)) walls.push_back({x, y});
  TCells lamps;
  for (int x : {1, 3, 5, 7, 8})
    for (int y : {1, 4, 8}) lamps.push_back({x, y});
  lamps.push_back({8, 6});
  return Level(1, 1, 2, walls, lamps);
}

// Twelve lamps spread likewise: the slots search's table fits the live memory, and it runs
// to its bound of states.
std::string SpreadTwelve() {
  TCells lamps;
  for (int x : {1, 4, 8})
    for (int y : {1, 3, 6, 8}) lamps.push_back({x, y});
  return Level(4, 5, 1, {}, lamps);
}

// Six lamps in the corners and the middle of the long sides: few lamp states, many bodies.
std::string SpreadSix() {
  return Level(4, 5, 1, {}, {{1, 1}, {1, 8}, {8, 1}, {8, 8}, {1, 4}, {8, 5}});
}

std::string TwoRows() {
  TCells lamps;
  for (int n = 0; n < 16; ++n) lamps.push_back({n % 8 + 1, n / 8 + 1});
  return Level(1, 1, 1, {}, lamps);
}

std::vector<std::string> LevelFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".level") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

struct TBoard {
  std::string Name;
  TMoveRules Rules;
  TProgramLimits Limits;
};

TBoard BoardOf(const std::string& name, const std::string& file) {
  THeadlessBoard board;
  board.Load(file);
  return {name, TMoveRules(board.Board(), board.LampCells()),
          LevelLimits(board.Board(), PanelSlots())};
}

// The shipped levels with the most states in each search (by the live bounds' count); how
// many of them the live bounds prove.
std::vector<TBoard> HardestShipped(const std::string& folder) {
  std::string byCommands, bySlots;
  uint64_t commandStates = 0, slotStates = 0;
  int levels = 0, provenLive = 0;
  for (const std::string& file : LevelFiles(folder)) {
    ++levels;
    const TBoard board = BoardOf(file, file);
    const TSolution fewest = SolveLevel(board.Rules);
    if (fewest.Solved() && fewest.StatesVisited > commandStates) {
      byCommands = file;
      commandStates = fewest.StatesVisited;
    }
    const TSlotSearch slots = SearchFewestSlots(board.Rules, board.Limits, true, kLiveBounds);
    if (slots.Proven()) ++provenLive;
    if (slots.States > slotStates) {
      bySlots = file;
      slotStates = slots.States;
    }
  }
  std::printf("shipped levels whose fewest slots the live bounds prove: %d of %d\n", provenLive,
              levels);
  std::vector<TBoard> boards;
  if (!byCommands.empty())
    boards.push_back(BoardOf("shipped, most commands states: " +
                             fs::path(byCommands).filename().string(), byCommands));
  if (!bySlots.empty())
    boards.push_back(BoardOf("shipped, most slots states: " +
                             fs::path(bySlots).filename().string(), bySlots));
  return boards;
}

// --- Measuring ----------------------------------------------------------------------------------

struct TMeasured {
  double Seconds = 0;     // the best round's, by the clock on the wall
  double CpuSeconds = 0;  // the child's processor time a round (the machine is shared)
  double PeakMiB = 0;     // the child's peak resident memory
  std::string Said;
};

// Runs Search in a child process: its time, its peak memory, and what it said.
TMeasured InChild(const std::function<std::string()>& search, int rounds) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {0, 0, 0, "no pipe"};
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return {0, 0, 0, "no child process"};
  }
  if (child == 0) {
    close(pipeEnds[0]);
    double best = 1e30;
    std::string said;
    for (int round = 0; round < rounds; ++round) {
      const TClock::time_point start = TClock::now();
      said = search();
      best = std::min(best, std::chrono::duration<double>(TClock::now() - start).count());
    }
    const std::string line = std::to_string(best) + "\t" + said;
    const ssize_t written = write(pipeEnds[1], line.data(), line.size());
    _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string line;
  char buffer[512];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    line.append(buffer, static_cast<size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const size_t tab = line.find('\t');
  if (tab == std::string::npos) return {0, 0, 0, "the child failed"};
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return {std::stod(line.substr(0, tab)),
          (seconds(usage.ru_utime) + seconds(usage.ru_stime)) / rounds,
          static_cast<double>(usage.ru_maxrss) / 1024.0, line.substr(tab + 1)};
}

// The floor's time: one plain search is microseconds, so as many as fill 0.2 s, the best of
// five such rounds, per call.
double FloorSeconds(const TMoveRules& rules) {
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    int calls = 0;
    const TClock::time_point start = TClock::now();
    std::chrono::duration<double> spent{};
    do {
      ExplorePositions(rules);
      ++calls;
      spent = TClock::now() - start;
    } while (spent.count() < 0.2);
    best = std::min(best, spent.count() / calls);
  }
  return best;
}

std::string CommandsSaid(const TSolution& solution, int lamps) {
  if (solution.Solved())
    return std::to_string(solution.Commands.size()) + " commands, " +
           std::to_string(solution.StatesVisited) + " states";
  return SolveOutcomeText(solution, lamps) + ", " + std::to_string(solution.StatesVisited) +
         " states";
}

std::string SlotsSaid(const TSlotSearch& search) {
  std::string said = search.Best ? std::to_string(search.Best->Slots()) + " slots" : "none";
  if (!search.Proven()) said += " (" + StoppedText(search) + ")";
  return said + ", " + std::to_string(search.States) + " states, " +
         std::to_string(search.Bodies) + " bodies, counted peak " +
         std::to_string(search.PeakBytes >> 20) + " MiB";
}

void Row(const char* what, const TMeasured& m, double floorSeconds, double floorMiB) {
  std::printf("  %-22s %8.1f ms (%8.0fx), cpu %8.1f ms  %6.1f MiB (+%6.1f, %5.2fx)  %s\n",
              what, m.Seconds * 1e3, m.Seconds / floorSeconds, m.CpuSeconds * 1e3, m.PeakMiB,
              m.PeakMiB - floorMiB, m.PeakMiB / floorMiB, m.Said.c_str());
}

void MeasureBoard(const TBoard& board, bool withCheckBounds) {
  const TMoveRules& rules = board.Rules;
  const double floorSeconds = FloorSeconds(rules);
  const TMeasured floor = InChild(
      [&] { return std::to_string(ExplorePositions(rules)) + " positions"; }, 1);
  std::printf("%s: %d lamps, limits %d/%d/%d\n", board.Name.c_str(), rules.LampCount(),
              board.Limits[paMain], board.Limits[paFunction1], board.Limits[paFunction2]);
  std::printf("  %-22s %8.4f ms                             %6.1f MiB                     %s\n",
              "floor (positions only)", floorSeconds * 1e3, floor.PeakMiB, floor.Said.c_str());
  Row("fewest commands", InChild([&] { return CommandsSaid(SolveLevel(rules), rules.LampCount()); },
                                 kCommandRounds),
      floorSeconds, floor.PeakMiB);
  Row("fewest slots, live", InChild([&] {
        return SlotsSaid(SearchFewestSlots(rules, board.Limits, true, kLiveBounds));
      }, 1),
      floorSeconds, floor.PeakMiB);
  if (withCheckBounds)
    Row("fewest slots, checker", InChild([&] {
          return SlotsSaid(SearchFewestSlots(rules, board.Limits, true, kCheckBounds));
        }, 1),
        floorSeconds, floor.PeakMiB);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = std::string(KORVALIN_SOURCE_DATA) + "/levels";
  bool withCheckBounds = true;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--live-only") withCheckBounds = false;
    else folder = argv[i];
  }
  SetProgramFolder(std::string(KORVALIN_SOURCE_DATA) + "/");
  std::vector<TBoard> boards = HardestShipped(folder);
  const fs::path made =
      fs::temp_directory_path() / ("korvalin-bench-solver-" + std::to_string(getpid()));
  fs::create_directories(made);
  for (const auto& [name, text] : {std::pair{"16 lamps spread", SpreadLamps()},
                                   std::pair{"16 lamps in a deep maze", DeepMaze()},
                                   std::pair{"16 lamps in two rows", TwoRows()},
                                   std::pair{"12 lamps spread", SpreadTwelve()},
                                   std::pair{"6 lamps spread", SpreadSix()}}) {
    const fs::path file = made / "Level01.level";
    std::ofstream(file) << text;
    boards.push_back(BoardOf(name, file.string()));
  }
  fs::remove_all(made);
  std::printf("time: the best of %d by the wall clock for the fewest commands, one run for "
              "the slots, as a ratio to the floor of each board; cpu: the processor time a run; "
              "memory: the peak of a child process running the search alone (+ what it added "
              "to the floor's, ratio to the floor's)\n", kCommandRounds);
  for (const TBoard& board : boards) MeasureBoard(board, withCheckBounds);
  return 0;
}
