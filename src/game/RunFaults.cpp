/*
 * Names, words and shows the first fault of a run. RefusalKind turns a refused command into a
 * kind, TFaultWords reads the sentences once when it is built and fills in their numbers, and
 * TRunFaults puts the sentence on the panel's line and frames the slots. FFault is the gate: once
 * it is set, later faults are dropped until Clear empties it, so Clear has to come before each new
 * run.
 */
#include "game/RunFaults.h"

#include "interface/FaultLine.h"
#include "interface/uGameInterface.h"
#include "level/uLevel.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/WarningLog.h"

namespace {

// Replaces every Name in Text by Value; the words come from a data file, so they are
// never used as a format.
void Fill(std::string& Text, const std::string& Name, const std::string& Value) {
  // The search goes on after the inserted value, so a value that itself contains Name can't make
  // the loop endless.
  for (size_t at = Text.find(Name); at != std::string::npos;
       at = Text.find(Name, at + Value.size()))
    Text.replace(at, Name.size(), Value);
}

}  // namespace

// --- The kind of a refusal ----------------------------------------------------------------

TFaultKind RefusalKind(TCommandType Command, const TLevel& Board, TBoardCell From, TBoardCell To) {
  const bool inBoard = TLevel::InBoard(To.X, To.Y);
  // Above 0 when the target is higher: from height 1 to height 2 the rise is 1, which makes a
  // refused move MoveUp. Both branches test the edge first, so the rise decides nothing off the
  // board.
  const int rise = Board.GetHeight(To) - Board.GetHeight(From);
  if (Command == ctJump) {
    if (!inBoard) return TFaultKind::JumpOffBoard;
    return rise == 0 ? TFaultKind::JumpLevel : TFaultKind::JumpTooHigh;
  }
  if (!inBoard) return TFaultKind::MoveOffBoard;
  return rise > 0 ? TFaultKind::MoveUp : TFaultKind::MoveDown;
}

// --- The words ----------------------------------------------------------------------------

const char* TFaultWords::Key(TFaultKind Kind) {
  // These strings are the keys looked up in the ini file; one renamed here must be renamed there,
  // or its sentence comes out empty.
  switch (Kind) {
    case TFaultKind::MoveUp: return "MoveUp";
    case TFaultKind::MoveDown: return "MoveDown";
    case TFaultKind::MoveOffBoard: return "MoveOffBoard";
    case TFaultKind::JumpTooHigh: return "JumpTooHigh";
    case TFaultKind::JumpLevel: return "JumpLevel";
    case TFaultKind::JumpOffBoard: return "JumpOffBoard";
    case TFaultKind::LightNoLamp: return "LightNoLamp";
    case TFaultKind::LampPutOut: return "LampPutOut";
    case TFaultKind::LampsDark: return "LampsDark";
  }
  return "";
}

TFaultWords::TFaultWords(const std::string& FileName) {
  const std::string path = NativePath(FileName);
  const TIniFile ini(path);
  if (!FileExists(path) || !ini.ReadError().empty()) {
    WarningLog::Warn(path, "can't be read; a run that falls short is not explained");
    // Leaves all the sentences empty after a single warning, without listing each key as missing.
    return;
  }
  std::string missing;
  // Casts 0 to kFaultKinds - 1 to kinds and uses the same number as the index in FWords, so the
  // enum must stay without gaps and the constant must grow with it.
  for (int kind = 0; kind < kFaultKinds; ++kind) {
    const char* key = Key(static_cast<TFaultKind>(kind));
    FWords[static_cast<size_t>(kind)] = ini.ReadString(Section, key, "");
    if (FWords[static_cast<size_t>(kind)].empty()) missing += std::string(" ") + key;
  }
  FOneLamp = ini.ReadString(Section, "LampDark", "");
  if (FOneLamp.empty()) missing += " LampDark";
  FAnd = ini.ReadString(Section, "And", "");
  if (FAnd.empty()) missing += " And";
  if (!missing.empty())
    WarningLog::Warn(path, std::string("[") + Section + "] has no" + missing +
                               "; those faults are not explained");
}

std::string TFaultWords::Sentence(const TRunFault& Fault) const {
  // A single dark lamp has a sentence of its own, as the plural wording would not fit it.
  std::string text = Fault.Kind == TFaultKind::LampsDark && Fault.DarkLamps.size() == 1
                         ? FOneLamp
                         : FWords[static_cast<size_t>(Fault.Kind)];
  Fill(text, "{step}", std::to_string(Fault.Step));
  Fill(text, "{count}", std::to_string(Fault.DarkLamps.size()));
  Fill(text, "{lamps}", LampList(Fault.DarkLamps));
  return text;
}

// "3", "1 и 3", "1, 2 и 4".
std::string TFaultWords::LampList(const std::vector<int>& Lamps) const {
  std::string list;
  for (size_t i = 0; i < Lamps.size(); ++i) {
    // With three lamps, i = 1 puts a comma and i = 2, the last, puts the joining word.
    if (i > 0) list += i + 1 == Lamps.size() ? " " + FAnd + " " : ", ";
    list += std::to_string(Lamps[i]);
  }
  return list;
}

// --- The run's first fault ------------------------------------------------------------------

TRunFaults::TRunFaults(TGameInterface& Panel, const TLevel& Board, const std::string& WordsFile)
    : FPanel(Panel),
      FBoard(Board),
      FWords(WordsFile),
      FLine(std::make_unique<TFaultLine>(Panel)) {}

// Defined here, where TFaultLine is complete; the header only declares it, and unique_ptr needs
// the whole type to delete it.
TRunFaults::~TRunFaults() = default;

void TRunFaults::Note(const TRunFault& Fault) {
  if (FFault) return;
  FFault = Fault;
  FLine->Show(FWords.Sentence(Fault));
  // A fault without an origin passes null, the same call with which Clear takes the frame away.
  FPanel.MarkFault(Fault.Origin ? &*Fault.Origin : nullptr);
}

void TRunFaults::NoteDarkLamps(int Step) {
  // Tested here as well as in Note, so that after an earlier fault the board gets no lamp numbers
  // either.
  if (FFault) return;
  TRunFault fault{TFaultKind::LampsDark, Step, std::nullopt, {}};
  std::vector<TPathStep> numbers;
  const std::vector<TBoardCell> order = OnLampOrder ? OnLampOrder() : FBoard.LampCells();
  for (size_t i = 0; i < order.size(); ++i) {
    if (FBoard.LampLit(order[i].X, order[i].Y)) continue;
    // The number is the lamp's place among all the lamps, lit ones included: of four with the
    // first and third lit, the dark ones are 2 and 4.
    fault.DarkLamps.push_back(static_cast<int>(i) + 1);
    numbers.push_back({order[i], static_cast<int>(i) + 1});
  }
  Note(fault);
  if (OnShowLampNumbers) OnShowLampNumbers(numbers);
}

// Leaves FFault alone, so a sentence said here doesn't keep the run's first fault from being noted
// later.
void TRunFaults::Say(const std::string& Sentence) { FLine->Show(Sentence); }

void TRunFaults::Clear() {
  // Read before the reset, which would lose the kind; the numbers are taken off only if dark lamps
  // had put them there.
  const bool numbered = FFault && FFault->Kind == TFaultKind::LampsDark;
  FFault.reset();
  FLine->Hide();
  FPanel.MarkFault(nullptr);
  if (numbered && OnShowLampNumbers) OnShowLampNumbers({});
}
