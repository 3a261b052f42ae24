// Programs written as short words, for the command line and the docs: "move left right
// jump light f1 f2", letter case ignored, separated by blanks or commas.
#pragma once

#include "program/Commands.h"

#include <string>

struct TParsedProgram {
  TArrCommands Commands;
  std::string Error;  // empty when every word was a command
};

TParsedProgram ParseProgram(const std::string& Text);
// The words of a list, separated by single blanks.
std::string ProgramWords(const TArrCommands& Commands);
