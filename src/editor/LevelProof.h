// The live proof of the level being made: whether a program can complete it, and the
// fewest commands and the fewest slots within its limits that do, found by the game's own
// searches. The quick findings (no lamps, a lamp the robot can never reach) are answered at
// once; the searches run on a worker thread, so the frame loop never waits for a proof.
// A change cancels the search under way, which ends within a few thousand states; the
// newest level waits until that thread has ended and only then is searched: one search at
// a time, whatever the number of changes, so memory holds one search's tables. Both
// searches are bounded by counted work, the slot search by the live bounds, tighter than
// the level checker's; a level past a bound is said to be too large to prove. One thread
// (the main one) uses the object.
#pragma once

#include "level/LevelSolver.h"
#include "level/ProgramLimits.h"
#include "level/ProgramSearch.h"

#include <memory>
#include <string>
#include <thread>

enum class TProofKind : uint8_t {
  Checking,         // the searches are under way
  Proven,           // Commands and Slots are the fewest
  NoLamps,
  LampUnreachable,  // Lamp can never be reached from the start
  NoProgram,        // the lamps can't all be lit (some exclude each other)
  NoProgramFits,    // none within the slot limits
  TooLarge,         // a search reached its bound; Reason says which (Commands and Way are
                    // the fewest when only the slot search stopped)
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
  explicit TLevelProof(const TProgramLimits& Panel, const TSearchBounds& Bounds = kLiveBounds);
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
  // A search thread is running (the newest level's or one being cancelled).
  bool Searching() const { return FRunning != nullptr; }

 private:
  struct TJob;
  static void Run(TJob& Job);
  void Launch(std::shared_ptr<TJob> Job);
  std::shared_ptr<TJob> EndRunning();
  void Cancel();

  TProgramLimits FPanel;
  TSearchBounds FBounds;
  TProofAnswer FAnswer;
  std::shared_ptr<TJob> FRunning;  // the job of FThread
  std::thread FThread;
  std::shared_ptr<TJob> FWaiting;  // the newest level, searched once FThread has ended
};
