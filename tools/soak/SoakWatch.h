// What the soak run watches and how it judges it: the process's resident memory sampled
// every so many frames, and the number of scene objects and materials each time a level
// (or the menu at the end of a game) starts. Memory is flat when the highest sample of the
// last quarter of the run is within a tolerance of the highest of the first quarter after
// the warm-up; the scene is sound when every start of the same level finds the same counts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TGLBaseSceneObject;

// Bytes of the process's memory held in RAM now (0 when it cannot be read).
uint64_t ResidentBytes();
// The object and all objects below it.
int CountObjects(const TGLBaseSceneObject& Root);

struct TSceneCounts {
  int Objects = 0;
  int Materials = 0;
  bool operator==(const TSceneCounts&) const = default;
};

struct TMemoryVerdict {
  uint64_t FirstQuarterMax = 0;
  uint64_t LastQuarterMax = 0;
  int64_t FirstJudgedFrame = 0;
  bool Judged = false;  // too few samples after the warm-up to judge
  bool Flat = true;
};

class TSoakWatch {
 public:
  // Samples before WarmUpFrames are shown but not judged, and so are those before the end
  // of the first game when a game ends: by then every level has been searched and drawn
  // once, so that what memory the allocator keeps for the largest of them is reached.
  TSoakWatch(int64_t WarmUpFrames, uint64_t ToleranceBytes);

  void SampleMemory(int64_t Frame);
  // Level 0 stands for the menu at the end of a game.
  void RecordStart(int LevelNumber, const TSceneCounts& Counts);

  TMemoryVerdict JudgeMemory() const;
  // One line per level whose starts did not all find the same counts.
  std::vector<std::string> SceneMismatches() const;

  uint64_t FirstSample() const { return FSamples.empty() ? 0 : FSamples.front().Bytes; }
  uint64_t LastSample() const { return FSamples.empty() ? 0 : FSamples.back().Bytes; }
  uint64_t PeakSample() const;
  int SampleCount() const { return static_cast<int>(FSamples.size()); }
  int StartCount() const { return FStarts; }

 private:
  struct TSample {
    int64_t Frame;
    uint64_t Bytes;
  };
  struct TLevelStarts {
    TSceneCounts First;
    int Starts = 0;
    std::vector<std::string> Mismatches;
  };

  int64_t FWarmUpFrames;
  uint64_t FToleranceBytes;
  std::vector<TSample> FSamples;
  size_t FFirstGameEndSample = 0;  // samples taken before the first game ended
  std::map<int, TLevelStarts> FLevels;
  int FStarts = 0;
};
