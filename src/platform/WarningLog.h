// The warning log: where the game says what data it skipped (a picture, mesh, animation,
// layout or level it could not use, a shader that did not compile) and why. One line per
// problem, "file: reason", to stderr and to the log file once one is set; a line repeated
// word for word is written once, and after kMaxLines lines the log says it stops, so a
// broken folder of data never floods the terminal or the disk. Safe from any thread.
#pragma once

#include <string>
#include <vector>

namespace WarningLog {

constexpr size_t kMaxLines = 200;

// Reports that what names (a file, usually) was skipped, and why.
void Warn(const std::string& what, const std::string& reason);

// Lines from now on also go to this file, which is emptied now (a run that reports
// nothing leaves it empty, not holding an earlier run's lines); an empty path stops the
// file. A file that can't be opened leaves stderr only.
void SetFile(const std::string& path);

// The lines reported so far (for tests and the end-of-run summary).
std::vector<std::string> Lines();
// Forgets the lines reported so far, so that they may be reported again (tests).
void Clear();

}  // namespace WarningLog
