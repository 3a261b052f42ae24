// bench_ini [MiB (15)] [FOLDER (the system's temporary folder)]: a progress file of the
// given size (the game's two sections and a best result for each of 32 levels, then
// thousands of sections of notes) is saved as the game saves it (66 keys in one write),
// and with one key, against the least any atomic save of it costs: reading its bytes,
// writing them to a new file, syncing it and renaming it over the old one. Prints the
// median of 5 rounds of each, the file's size and lines, and the ratios: the game's save
// to the copy (what the INI layer adds) and to the one-key save (what each further key
// adds; about 1 when a write costs one pass over the file).
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

constexpr int kLevels = 32;
constexpr int kRounds = 5;
constexpr char kNote[] = "a line of the player's own notes, kept as the player wrote it there";

// The progress file's text, its lines about 70 bytes long on average.
std::string ProgressText(size_t bytes, size_t& lines) {
  std::string text = "[GAME]\nCurrentLevel=7\nCountCommands=40\n\n[BEST]\n";
  lines = 5;
  for (int level = 1; level <= kLevels; ++level) {
    text += "Level" + std::to_string(level) + "Commands=9\nLevel" + std::to_string(level) +
            "Stars=1\n";
    lines += 2;
  }
  for (int section = 0; text.size() < bytes; ++section) {
    text += "\n[Notes " + std::to_string(section) + "]\n";
    lines += 2;
    for (int line = 0; line < 20 && text.size() < bytes; ++line, ++lines)
      text += "Note" + std::to_string(line) + "=" + kNote + "\n";
  }
  return text;
}

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The least an atomic save of the file costs: its bytes read, written to a new file,
// synced, and renamed over it.
void CopySave(const fs::path& file) {
  const TWholeFile read = ReadWholeFile(file.string(), size_t{16} << 20);
  const fs::path temporary = file.string() + ".copy";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) std::exit(1);
  std::fwrite(read.Bytes.data(), 1, read.Bytes.size(), out);
  std::fflush(out);
  fsync(fileno(out));
  std::fclose(out);
  fs::rename(temporary, file);
}

std::vector<TIniFile::TSectionIntegers> GameSave() {
  std::vector<std::pair<std::string, int>> best;
  for (int level = 1; level <= kLevels; ++level) {
    best.push_back({"Level" + std::to_string(level) + "Commands", 8});
    best.push_back({"Level" + std::to_string(level) + "Stars", 2});
  }
  return {{"GAME", {{"CurrentLevel", 8}, {"CountCommands", 48}}}, {"BEST", best}};
}

// Median seconds of one save, each round on a fresh copy of the text.
template <class TSave>
double MedianSeconds(const fs::path& file, const std::string& text, TSave save) {
  std::vector<double> seconds;
  for (int round = 0; round < kRounds; ++round) {
    WriteText(file, text);
    const TClock::time_point start = TClock::now();
    save();
    seconds.push_back(std::chrono::duration<double>(TClock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const double mib = argc > 1 ? std::atof(argv[1]) : 15.0;
  const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
  const fs::path file = folder / ("bench_ini_" + std::to_string(getpid()) + ".ini");
  size_t lines = 0;
  const std::string text = ProgressText(static_cast<size_t>(mib * 1024 * 1024), lines);
  const auto save = GameSave();
  bool saved = true;

  const double copy = MedianSeconds(file, text, [&] { CopySave(file); });
  const double game = MedianSeconds(file, text, [&] {
    TIniFile ini(file.string());
    saved = ini.WriteSections(save) && saved;
  });
  const double one = MedianSeconds(file, text, [&] {
    TIniFile ini(file.string());
    saved = ini.WriteInteger("GAME", "CurrentLevel", 8) && saved;
  });
  fs::remove(file);
  if (!saved) {
    std::fprintf(stderr, "a save failed\n");
    return 1;
  }
  std::printf("progress file: %.1f MiB, %zu lines; median of %d rounds\n",
              static_cast<double>(text.size()) / (1024 * 1024), lines, kRounds);
  std::printf("copy of its bytes into a replaced file: %8.3f s\n", copy);
  std::printf("the game's save (66 keys):              %8.3f s  (%.2f x the copy)\n", game,
              game / copy);
  std::printf("a save of one key:                      %8.3f s  (%.2f x the copy)\n", one,
              one / copy);
  std::printf("66 keys / one key: %.2f\n", game / one);
  return 0;
}
