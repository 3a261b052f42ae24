// korvalin-soak: plays the whole game headless, every level again and again, for a long
// stretch of game time, and checks that memory stays flat and that no scene object or
// material is left behind: each start of a level must find the scene as the first did.
//
//   korvalin-soak [--frames N] [--sample-every N] [--warm-up N] [--tolerance-mb M]
//                 [--data FOLDER]
//
// Defaults: 200000 frames of 20 ms, a memory sample every 500 frames, the first tenth of
// the run and at least the first whole game as warm-up, 4 MB tolerance, the data beside the
// executable. Exits 0 when sound,
// 1 on a leak or a failed level, 2 on bad arguments.
#include "SoakPlayer.h"
#include "SoakWatch.h"

#include "platform/Paths.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Under AddressSanitizer freed memory is held in quarantine, so the resident size grows
// without a leak; LeakSanitizer judges leaks there instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

struct TArguments {
  TSoakOptions Soak;
  int64_t WarmUp = -1;  // the first tenth when not given
  double ToleranceMb = 4.0;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: korvalin-soak [--frames N] [--sample-every N] [--warm-up N] "
               "[--tolerance-mb M] [--data FOLDER]\n");
  std::exit(2);
}

int64_t PositiveNumber(const char* text) {
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value <= 0) Usage();
  return value;
}

TArguments ParseArguments(int argc, char** argv) {
  TArguments args;
  args.Soak.DataFolder = ProgramFolder();
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) Usage();
    const char* value = argv[++i];
    if (name == "--frames")
      args.Soak.Frames = PositiveNumber(value);
    else if (name == "--sample-every")
      args.Soak.SampleEvery = PositiveNumber(value);
    else if (name == "--warm-up")
      args.WarmUp = PositiveNumber(value);
    else if (name == "--tolerance-mb")
      args.ToleranceMb = static_cast<double>(PositiveNumber(value));
    else if (name == "--data")
      args.Soak.DataFolder = value;
    else
      Usage();
  }
  if (args.WarmUp < 0) args.WarmUp = args.Soak.Frames / 10;
  return args;
}

double Mb(uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void PrintMemory(const TSoakWatch& watch, const TMemoryVerdict& memory) {
  std::printf("memory: %d samples; start %.1f MB, end %.1f MB, peak %.1f MB\n",
              watch.SampleCount(), Mb(watch.FirstSample()), Mb(watch.LastSample()),
              Mb(watch.PeakSample()));
  if (memory.Judged)
    std::printf("memory from frame %lld on: first quarter max %.1f MB, last quarter max "
                "%.1f MB (growth %+.1f MB)\n",
                static_cast<long long>(memory.FirstJudgedFrame), Mb(memory.FirstQuarterMax),
                Mb(memory.LastQuarterMax),
                Mb(memory.LastQuarterMax) - Mb(memory.FirstQuarterMax));
  else
    std::printf("memory: too few samples after the warm-up to judge\n");
}

}  // namespace

int main(int argc, char** argv) {
  const TArguments args = ParseArguments(argc, argv);
  TSoakWatch watch(args.WarmUp, static_cast<uint64_t>(args.ToleranceMb * 1024 * 1024));
  const auto start = std::chrono::steady_clock::now();
  TSoakResult result;
  {
    TSoakPlayer player(args.Soak, watch);
    result = player.Play();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("soak: %lld frames (%.0f s of game time) in %.1f s\n",
              static_cast<long long>(result.Frames), static_cast<double>(result.Frames) * 0.02,
              seconds);
  std::printf("played: %d levels completed, %d games completed, %d level starts checked\n",
              result.LevelsCompleted, result.GamesCompleted, watch.StartCount());
  const TMemoryVerdict memory = watch.JudgeMemory();
  PrintMemory(watch, memory);

  bool sound = result.Failures.empty();
  for (const std::string& failure : result.Failures) std::printf("FAILED: %s\n", failure.c_str());
  for (const std::string& line : watch.SceneMismatches()) {
    std::printf("SCENE LEAK: %s\n", line.c_str());
    sound = false;
  }
  if (kAddressSanitizer) {
    std::printf("memory not judged under AddressSanitizer (LeakSanitizer checks at exit)\n");
  } else if (memory.Judged && !memory.Flat) {
    std::printf("MEMORY LEAK: the resident size grew by more than %.1f MB\n", args.ToleranceMb);
    sound = false;
  }
  if (result.GamesCompleted == 0 && result.Failures.empty())
    std::printf("note: no game was completed; give more frames to go round the levels\n");
  std::printf("%s\n", sound ? "soak: OK" : "soak: FAILED");
  return sound ? 0 : 1;
}
