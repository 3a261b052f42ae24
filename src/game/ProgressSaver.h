// Saving the player's progress and saying what goes wrong with it: a failed save in a box
// (at the exit with a way out: try again, quit without saving, or stay), a progress file
// that could not be read at start, another copy of the game on the same file, and at the
// end of a session, with nobody to answer a box, in the warning log. Every problem is
// also kept in the warning log.
#pragma once

#include "game/ProgressFile.h"

#include <string>

class TGameHost;

class TProgressSaver {
 public:
  enum TQuitChoice { qcRetry, qcQuitWithoutSaving, qcStay };

  // Both must outlive the saver.
  TProgressSaver(TProgressFile& File, TGameHost& Host);

  // What the file's start found wrong, said the first time this is called (once the
  // window shows): a file that could not be read (the game starts afresh, and only the
  // player's word in that box lets a save replace the file), and another copy of the
  // game keeping its progress in the same place.
  void SayStartProblems();
  // False, said in a box, when the file could not be written.
  bool Save(const TProgress& Progress);
  // The exit's save, when this run has something to save. True when the game may close:
  // saved, nothing to save, or the player chose to quit without saving.
  bool SaveBeforeQuit(const TProgress& Progress);
  // A signal ended the session: saved when there is something to save; a failure goes
  // to the warning log.
  void EndSession(const TProgress& Progress);

 private:
  std::string FailureText() const;

  TProgressFile& FFile;
  TGameHost& FHost;
  bool FStartProblemsSaid = false;
};
