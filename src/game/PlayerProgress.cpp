#include "game/PlayerProgress.h"

TPlayerProgress::TPlayerProgress(std::string FileName, int Levels, TGameHost& Host)
    : FFile(std::move(FileName), Levels), FSaver(FFile, Host) {}

void TPlayerProgress::ReadStored() { OnRead(FFile.Read()); }

void TPlayerProgress::ReadStoredUnlessStarted() {
  if (!FGameStarted) ReadStored();
}

bool TPlayerProgress::Save() { return FSaver.Save(OnCurrent()); }
bool TPlayerProgress::SaveBeforeQuit() { return FSaver.SaveBeforeQuit(OnCurrent()); }
void TPlayerProgress::EndSession() { FSaver.EndSession(OnCurrent()); }
void TPlayerProgress::SayStartProblems() { FSaver.SayStartProblems(); }

int TPlayerProgress::Setting(const std::string& Key, int Default) const {
  return FFile.Setting(Key, Default);
}

// A setting kept before a game has been started in this run is saved with the stored
// level and total, as they are read now.
void TPlayerProgress::KeepSetting(const std::string& Key, int Value) {
  ReadStoredUnlessStarted();
  FFile.SetSetting(Key, Value);
}
