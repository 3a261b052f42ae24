/*
 * Stands between the progress file and the host's boxes: the file does the writing and keeps the
 * error texts, and the code here decides who hears of them. A failed write ends in one of three
 * ways: Save shows a box and reports false, SaveBeforeQuit asks again until a write succeeds or
 * the player gives another answer, and EndSession only logs. The one state kept here is the flag
 * that the start's problems were said.
 */
#include "game/ProgressSaver.h"

#include "platform/GameHost.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

// The boxes' lines are short: a message box does not wrap them.

TProgressSaver::TProgressSaver(TProgressFile& File, TGameHost& Host) : FFile(File), FHost(Host) {}

void TProgressSaver::SayStartProblems() {
  if (FStartProblemsSaid) return;
  // Set before the boxes open, so a call that comes while one is up returns at once.
  FStartProblemsSaid = true;
  const std::string& file = FFile.FileName();
  if (!FFile.ReadProblem().empty()) {
    const int choice = FHost.AskAboutProblem(
        file, "cannot read the progress: " + FFile.ReadProblem(),
        Format("Не удалось прочитать файл прогресса\n%s:\n%s\n\nИгра начнётся с первого уровня.\n"
               "Сохранять новый прогресс поверх этого файла?\n"
               "Сам файл тогда останется рядом под именем\n%s",
               file.c_str(), FFile.ReadProblem().c_str(), FFile.UnreadableCopyName().c_str()),
        {"Сохранять поверх", "Не сохранять"});
    // The answer is the button's place in the list, from 0; any other answer gives no leave to
    // overwrite.
    if (choice == 0) FFile.AllowOverwrite();
  }
  if (FFile.SharedWithAnotherCopy()) {
    WarningLog::Warn(file, "another copy of the game keeps its progress here too");
    FHost.Say("Внимание", Format("Игра уже запущена с этим же файлом прогресса\n%s.\n\n"
                                 "Можно играть дальше: при выходе лучшие результаты\n"
                                 "обеих копий объединятся, и пройденные уровни не потеряются.",
                                 file.c_str()));
  }
}

bool TProgressSaver::Save(const TProgress& Progress) {
  if (FFile.Save(Progress)) return true;
  FHost.SayProblem(FFile.FileName(), FailureText());
  return false;
}

bool TProgressSaver::SaveBeforeQuit(const TProgress& Progress) {
  if (!FFile.HasNews()) return true;
  while (!FFile.Save(Progress)) {
    // The buttons stand in the order of TQuitChoice, whose values the answer is compared with;
    // change both together.
    const int choice = FHost.AskAboutProblem(
        FFile.FileName(), "progress not saved: " + FFile.LastError(),
        FailureText() +
            "\n\nПовторить: попробовать ещё раз (например, освободив место на диске)."
            "\nВыйти без сохранения: пройденное в этот раз не сохранится."
            "\nОтмена: вернуться в игру.",
        {"Повторить", "Выйти без сохранения", "Отмена"});
    if (choice == qcQuitWithoutSaving) return true;
    // Any answer but the first two keeps the game open, so nothing is lost by an unexpected one.
    if (choice != qcRetry) return false;
  }
  return true;
}

void TProgressSaver::EndSession(const TProgress& Progress) {
  if (!FFile.HasNews() || FFile.Save(Progress)) return;
  WarningLog::Warn(FFile.FileName(),
                   "progress not saved at the end of the session: " + FFile.LastError());
}

std::string TProgressSaver::FailureText() const {
  // Takes the file's last error, so call it straight after the failed save.
  return Format("Не удалось сохранить игру в файл %s:\n%s", FFile.FileName().c_str(),
                FFile.LastError().c_str());
}
