// The reference solution of every shipped level, level 1 first: programs that fit the
// shipped panel (main program 12 slots, functions 8), written as command words. The level
// tests prove each one completes its level in the level's target of slots; the soak run
// plays them.
#pragma once

#include <span>

struct TReferenceSolution {
  int Level;
  const char* Main;
  const char* Function1;
  const char* Function2;
};

std::span<const TReferenceSolution> ReferenceSolutions();
