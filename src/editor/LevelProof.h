// The live proof of the level being made: whether a program can complete it, and the
// fewest commands and the fewest slots within its limits that do, found by the game's own
// searches. The quick findings (no lamps, a lamp the robot can never reach) are answered at
// once; the searches run on a worker thread, and a new start abandons the one under way,
// so the frame loop never waits for a proof. Both searches are bounded by counted work,
// the slot search more tightly than the level checker's (kProofBounds), so a proof ends
// within seconds and holds at most 64 MiB of tables; a level past a bound is said to be
// too large to prove. One thread (the main one) uses the object.
#pragma once

#include "level/LevelSolver.h"
#include "level/ProgramLimits.h"
#include "level/ProgramSearch.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A sixteenth of the checker's states and bodies and a seventh of its memory: every shipped
// level but the largest few is proven within them (the checker proves those).
constexpr TSearchBounds kProofBounds{uint64_t{1} << 24, uint64_t{1} << 19, uint64_t{64} << 20};

enum class TProofKind : uint8_t {
  Checking,         // the searches are under way
  Proven,           // Commands and Slots are the fewest
  NoLamps,
  LampUnreachable,  // Lamp can never be reached from the start
  NoProgram,        // the lamps can't all be lit (some exclude each other)
  NoProgramFits,    // none within the slot limits
  TooLarge,         // a search reached its bound; Reason says which
  Failed,           // the search could not run (out of memory)
};

struct TProofAnswer {
  TProofKind Kind = TProofKind::Checking;
  int Commands = 0;
  int Slots = 0;
  TBoardCell Lamp;
  std::string Reason;
  TArrCommands Way;  // one shortest program, when proven
};

// The proof line under the board: "Проверяю…", "Проходится: не меньше 12 команд, 9 ячеек",
// "Лампа 3,4 недостижима", ...
std::string ProofText(const TProofAnswer& Answer);

class TLevelProof {
 public:
  explicit TLevelProof(const TProgramLimits& Panel, const TSearchBounds& Bounds = kProofBounds);
  ~TLevelProof();
  TLevelProof(const TLevelProof&) = delete;
  TLevelProof& operator=(const TLevelProof&) = delete;

  // Proves the level of this file text, abandoning the proof under way.
  void Start(const std::string& LevelText);
  // Picks up the searches' answer once they are done (called each frame); true when the
  // answer changed.
  bool Poll();
  // Blocks until the proof under way has answered (a caller with no frame loop).
  void Wait();
  const TProofAnswer& Answer() const { return FAnswer; }
  // Abandoned searches whose threads have not been joined yet.
  size_t Abandoned() const { return FAbandoned.size(); }

 private:
  struct TJob;
  struct TRunning {
    std::shared_ptr<TJob> Job;
    std::thread Thread;
  };
  static void Run(TJob& Job);
  void Abandon();
  void JoinEnded();

  TProgramLimits FPanel;
  TSearchBounds FBounds;
  TProofAnswer FAnswer;
  TRunning FCurrent;
  std::vector<TRunning> FAbandoned;
};
