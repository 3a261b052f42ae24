// Cost per call of expanding a program and of the endless-call test, against copying a
// command list as long as the expanded program, measured side by side in one run. Then the
// same at eight times the result length, with the rescanning expansion (each call replaced
// in place, the scan starting again from the front) for contrast: the depth-first expansion
// keeps its cost per command, the rescanning one does not.
#include "program/Commands.h"
#include "program/CommandsReference.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
constexpr int Rounds = 9;
constexpr double RoundSeconds = 0.05;

size_t gSink = 0;  // keeps the work observable

// Nanoseconds per call of one round of a call, the number of calls set by a trial run.
template <class TCall>
double Round(TCall call) {
  int calls = 1;
  for (;;) {
    const auto start = TClock::now();
    for (int i = 0; i < calls; ++i) call();
    const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
    if (seconds >= RoundSeconds) return seconds * 1e9 / calls;
    calls *= 2;
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct TProgram {
  TArrCommands Main;
  TArrCommands Function1;
  TArrCommands Function2;
};

// Every slot a call: the main program calls function 2, which calls function 1, which moves.
TProgram FullProgram(size_t mainSlots, size_t functionSlots) {
  return {TArrCommands(mainSlots, ctF2), TArrCommands(functionSlots, ctMove),
          TArrCommands(functionSlots, ctF1)};
}

struct TTimes {
  size_t Length;
  double Expand;
  double Rescan;
  double Endless;
  double Copy;
};

TTimes Measure(const TProgram& p) {
  const TArrCommands sameLength = ExpandProgram(p.Main, p.Function1, p.Function2);
  std::vector<double> expand, rescan, endless, copy;
  for (int r = 0; r < Rounds; ++r) {  // interleaved so that all see the same machine
    expand.push_back(Round([&] {
      gSink += ExpandProgram(p.Main, p.Function1, p.Function2).size();
    }));
    rescan.push_back(Round([&] {
      gSink += ExpandByRescanning(p.Main, p.Function1, p.Function2).size();
    }));
    endless.push_back(Round([&] { gSink += HasEndlessCall(p.Main, p.Function1, p.Function2); }));
    copy.push_back(Round([&] {
      const TArrCommands c = sameLength;
      gSink += c.size() + c[c.size() / 2];
    }));
  }
  return {sameLength.size(), Median(expand), Median(rescan), Median(endless), Median(copy)};
}

void Print(const char* title, const TTimes& t) {
  std::printf("%s: %zu commands\n", title, t.Length);
  std::printf("  copy of a list this long   %9.1f ns/call  (baseline)\n", t.Copy);
  std::printf("  ExpandProgram              %9.1f ns/call  %6.2f x copy  %6.3f ns/command\n",
              t.Expand, t.Expand / t.Copy, t.Expand / t.Length);
  std::printf("  HasEndlessCall             %9.1f ns/call  %6.2f x copy\n", t.Endless,
              t.Endless / t.Copy);
  std::printf("  rescanning expansion       %9.1f ns/call  %6.2f x copy  %6.3f ns/command\n",
              t.Rescan, t.Rescan / t.Copy, t.Rescan / t.Length);
}

}  // namespace

int main() {
  // The shipped panel: 12 main slots, 8 slots in each function.
  const TTimes panel = Measure(FullProgram(12, 8));
  const TTimes larger = Measure(FullProgram(96, 8));
  Print("largest panel program (12 x 8 x 8)", panel);
  Print("eight times longer (96 x 8 x 8)", larger);
  std::printf("8x the commands: ExpandProgram takes %.1fx the time (%.1fx copy, then %.1fx copy);"
              " rescanning %.1fx\n",
              larger.Expand / panel.Expand, panel.Expand / panel.Copy,
              larger.Expand / larger.Copy, larger.Rescan / panel.Rescan);
  return gSink == 0 ? 1 : 0;
}
