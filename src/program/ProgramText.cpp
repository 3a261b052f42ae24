/*
 * Turns words into commands and back through one table, so both directions share the same
 * spelling. Reading goes through ParseWords, which stops at the first unknown word; its flag
 * decides whether "-" is accepted. Writing looks up each command's word, and SlotWords adds the
 * "-" marks that keep later commands in their slots.
 */
#include "program/ProgramText.h"

#include "platform/Text.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<const char*, TCommandType>, 7> kWords = {{
    {"move", ctMove},
    {"left", ctRotateCCW},
    {"right", ctRotateCW},
    {"jump", ctJump},
    {"light", ctLight},
    {"f1", ctF1},
    {"f2", ctF2},
}};

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r'; }

// Leaves command untouched when the word is unknown.
bool FindCommand(const std::string& word, TCommandType& command) {
  const std::string lower = LowerCase(word);
  for (const auto& [name, value] : kWords) {
    if (lower != name) continue;
    command = value;
    return true;
  }
  return false;
}

TParsedProgram ParseWords(const std::string& Text, bool EmptySlots) {
  TParsedProgram parsed;
  int wordNumber = 0;
  for (size_t i = 0; i < Text.size();) {
    if (IsSeparator(Text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < Text.size() && !IsSeparator(Text[end])) ++end;
    const std::string word = Text.substr(i, end - i);
    ++wordNumber;
    TCommandType command = ctNone;
    // An accepted "-" skips the lookup, so command keeps its ctNone; in ParseProgram the same "-"
    // is an unknown command.
    if (!(EmptySlots && word == "-") && !FindCommand(word, command)) {
      // "move, jmp" reports word 2, column 7: both count from 1, and columns count bytes.
      parsed.Error = "unknown command \"" + word + "\" (word " + std::to_string(wordNumber) +
                     ", column " + std::to_string(i + 1) +
                     "); the commands are move left right jump light f1 f2";
      // A failed parse hands back no partial program.
      parsed.Commands.clear();
      return parsed;
    }
    parsed.Commands.push_back(command);
    i = end;
  }
  return parsed;
}

}  // namespace

TParsedProgram ParseProgram(const std::string& Text) { return ParseWords(Text, false); }

TParsedProgram ParseSlots(const std::string& Text) { return ParseWords(Text, true); }

std::string ProgramWords(const TArrCommands& Commands) {
  std::string text;
  for (TCommandType command : Commands) {
    for (const auto& [name, value] : kWords) {
      if (value != command) continue;
      if (!text.empty()) text += ' ';
      text += name;
    }
  }
  return text;
}

std::string SlotWords(const TArrCommands& Slots) {
  // Slots of move, empty, jump, empty give "move - jump"; reading that back yields three slots,
  // not four.
  size_t filled = Slots.size();
  while (filled > 0 && Slots[filled - 1] == ctNone) --filled;
  std::string text;
  for (size_t k = 0; k < filled; ++k) {
    if (!text.empty()) text += ' ';
    text += Slots[k] == ctNone ? "-" : ProgramWords({Slots[k]});
  }
  return text;
}
