// The kept programs' reader on arbitrary bytes: no crash or hang, every line it leaves out
// named by a line number within the text, and what it read written back reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/ProgramStore.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

int LineCount(const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int lines = LineCount(bytes);
  const TProgramFile file = ParseProgramFile(bytes, [&](int line, const std::string& why) {
    Check(line >= 0 && line <= lines && !why.empty());
  });
  int skipped = 0;
  const TProgramFile again =
      ParseProgramFile(ProgramFileText(file), [&](int, const std::string&) { ++skipped; });
  Check(skipped == 0 && again == file);
  return 0;
}
