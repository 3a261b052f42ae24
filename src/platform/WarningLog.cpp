// The warning log.
#include "platform/WarningLog.h"

#include "platform/FileSystem.h"

#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace WarningLog {
namespace {

struct TState {
  std::mutex Mutex;
  std::vector<std::string> Lines;
  std::unordered_set<std::string> Seen;
  std::FILE* File = nullptr;
  bool Full = false;
};

TState& State() {
  static TState state;
  return state;
}

void WriteLine(TState& s, const std::string& line) {
  std::fprintf(stderr, "korvalin3d: %s\n", line.c_str());
  if (s.File) {
    std::fprintf(s.File, "%s\n", line.c_str());
    std::fflush(s.File);
  }
}

}  // namespace

void Warn(const std::string& what, const std::string& reason) {
  TState& s = State();
  const std::lock_guard<std::mutex> lock(s.Mutex);
  if (s.Full) return;
  std::string line = what.empty() ? reason : what + ": " + reason;
  if (!s.Seen.insert(line).second) return;
  if (s.Lines.size() + 1 == kMaxLines) {
    line = "too many warnings; the rest are not reported";
    s.Full = true;
  }
  WriteLine(s, line);
  s.Lines.push_back(std::move(line));
}

void SetFile(const std::string& path) {
  TState& s = State();
  const std::lock_guard<std::mutex> lock(s.Mutex);
  if (s.File) std::fclose(s.File);
  // Emptied now, not at the first line: a run without warnings must not leave the last
  // run's lines looking like its own. A file that can't be opened leaves stderr, which
  // has every line anyway.
  s.File = path.empty() ? nullptr : OpenFile(path, "w");
}

std::vector<std::string> Lines() {
  TState& s = State();
  const std::lock_guard<std::mutex> lock(s.Mutex);
  return s.Lines;
}

void Clear() {
  TState& s = State();
  const std::lock_guard<std::mutex> lock(s.Mutex);
  s.Lines.clear();
  s.Seen.clear();
  s.Full = false;
}

}  // namespace WarningLog
