// Programs written as short words, for the command line, the docs and the kept programs:
// "move left right jump light f1 f2", letter case ignored, separated by blanks or commas;
// in an area's slots "-" is an empty slot.
#pragma once

#include "program/Commands.h"

#include <string>

struct TParsedProgram {
  TArrCommands Commands;
  std::string Error;  // empty when every word was a command
};

TParsedProgram ParseProgram(const std::string& Text);
// The same with "-" read as an empty slot (ctNone).
TParsedProgram ParseSlots(const std::string& Text);
// The words of a list, separated by single blanks; empty slots are left out.
std::string ProgramWords(const TArrCommands& Commands);
// The words of an area's slots, "-" for each empty slot but the trailing ones.
std::string SlotWords(const TArrCommands& Slots);
