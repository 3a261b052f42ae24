// Per-frame cost of the shipped robot walking (advance the animation, skin every vertex)
// against the same mesh taken unskinned (copying its reference-pose vertices), measured
// side by side in one run. Usage: bench_actor [program folder]
#include "engine/actor/GLActor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
constexpr int FramesPerRound = 300;
constexpr int Rounds = 7;
constexpr double FrameSeconds = 1.0 / 60.0;

// Microseconds per frame of one round of a frame step.
template <class TStep>
double Round(TStep step) {
  const auto start = TClock::now();
  for (int i = 0; i < FramesPerRound; ++i) step();
  return std::chrono::duration<double, std::micro>(TClock::now() - start).count() / FramesPerRound;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = std::string(argc > 1 ? argv[1] : KORVALIN_SOURCE_DATA) + "/models/Bot/";
  TGLActor actor;
  if (!actor.LoadFromFile(folder + "bot.smd") || !actor.AddDataFromFile(folder + "move.smd")) {
    std::fprintf(stderr, "bench_actor: %s\n", actor.LastError().c_str());
    return 1;
  }
  actor.Interval = 25;
  const std::vector<TGLActor::TSkinnedVertex> bind = actor.SkinnedVertices();
  actor.MakeSkeletalTranslationStatic(1);
  actor.SwitchToAnimation("move");

  std::vector<TGLActor::TSkinnedVertex> upload(bind.size());
  float sink = 0.0f;  // keeps the work observable
  auto skinned = [&] {
    actor.DoProgress(FrameSeconds);
    const auto& v = actor.SkinnedVertices();
    std::copy(v.begin(), v.end(), upload.begin());
    sink += upload[upload.size() / 2].Position.x;
  };
  auto unskinned = [&] {
    std::copy(bind.begin(), bind.end(), upload.begin());
    sink += upload[upload.size() / 2].Position.x;
  };

  std::vector<double> skinTimes, copyTimes;
  for (int r = 0; r < Rounds; ++r) {  // interleaved so that both see the same machine
    skinTimes.push_back(Round(skinned));
    copyTimes.push_back(Round(unskinned));
  }
  const double skin = Median(skinTimes), copy = Median(copyTimes);
  std::printf("robot: %zu triangles\n", bind.size() / 3);
  std::printf("unskinned (copy reference pose): %8.1f us/frame\n", copy);
  std::printf("skinned (advance + skin + copy): %8.1f us/frame\n", skin);
  std::printf("ratio skinned/unskinned: %.1f   (checksum %g)\n", skin / copy, double(sink));
  return 0;
}
