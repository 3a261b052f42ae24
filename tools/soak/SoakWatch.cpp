/*
 * Gathers figures while a run goes on and judges them afterwards. Memory samples pile up in one
 * list in call order, and each start's scene counts are held against the first start of the same
 * level. The first start numbered 0 also marks a place in the sample list, which is where the
 * memory verdict begins. Samples must therefore arrive in frame order, or the quarters would not
 * stand for early and late.
 */
#include "SoakWatch.h"

#include "engine/scene/GLScene.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t sizePages = 0;
  uint64_t residentPages = 0;
  // The first two fields of statm are total and resident size, both in pages.
  if (!(statm >> sizePages >> residentPages)) return 0;
  return residentPages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

int CountObjects(const TGLBaseSceneObject& Root) {
  int count = 1;
  for (int i = 0; i < Root.Count(); ++i) count += CountObjects(*Root.Children(i));
  return count;
}

TSoakWatch::TSoakWatch(int64_t WarmUpFrames, uint64_t ToleranceBytes)
    : FWarmUpFrames(WarmUpFrames), FToleranceBytes(ToleranceBytes) {}

void TSoakWatch::SampleMemory(int64_t Frame) { FSamples.push_back({Frame, ResidentBytes()}); }

void TSoakWatch::RecordStart(int LevelNumber, const TSceneCounts& Counts) {
  ++FStarts;
  TLevelStarts& level = FLevels[LevelNumber];
  // Index of the next sample to come; it stays 0 when no game ends, leaving the warm-up as the
  // only limit.
  if (LevelNumber == 0 && level.Starts == 0) FFirstGameEndSample = FSamples.size();
  // After the increment Starts is this start's own number, so the first repeat is reported as
  // "start 2".
  if (level.Starts++ == 0) {
    level.First = Counts;
    return;
  }
  if (Counts == level.First) return;
  level.Mismatches.push_back("start " + std::to_string(level.Starts) + ": " +
                             std::to_string(Counts.Objects) + " objects, " +
                             std::to_string(Counts.Materials) + " materials");
}

// The judged samples are split in quarters; the last quarter's peak may exceed the
// first's by the tolerance at most.
TMemoryVerdict TSoakWatch::JudgeMemory() const {
  std::vector<uint64_t> judged;
  TMemoryVerdict verdict;
  for (size_t i = FFirstGameEndSample; i < FSamples.size(); ++i) {
    if (FSamples[i].Frame < FWarmUpFrames) continue;
    if (judged.empty()) verdict.FirstJudgedFrame = FSamples[i].Frame;
    judged.push_back(FSamples[i].Bytes);
  }
  if (judged.size() < 8) return verdict;
  // Rounds down: 10 samples give quarters of 2, and the middle 6 are not compared.
  const size_t quarter = judged.size() / 4;
  verdict.FirstQuarterMax = *std::max_element(judged.begin(), judged.begin() + quarter);
  verdict.LastQuarterMax = *std::max_element(judged.end() - quarter, judged.end());
  verdict.Judged = true;
  verdict.Flat = verdict.LastQuarterMax <= verdict.FirstQuarterMax + FToleranceBytes;
  return verdict;
}

std::vector<std::string> TSoakWatch::SceneMismatches() const {
  std::vector<std::string> lines;
  // The map is ordered by number, so the menu's line comes first.
  for (const auto& [number, level] : FLevels) {
    if (level.Mismatches.empty()) continue;
    std::string line = (number == 0 ? std::string("menu") : "level " + std::to_string(number)) +
                       ": first start " + std::to_string(level.First.Objects) + " objects, " +
                       std::to_string(level.First.Materials) + " materials; then";
    for (const std::string& m : level.Mismatches) line += " [" + m + "]";
    lines.push_back(line);
  }
  return lines;
}

uint64_t TSoakWatch::PeakSample() const {
  uint64_t peak = 0;
  for (const TSample& s : FSamples) peak = std::max(peak, s.Bytes);
  return peak;
}
