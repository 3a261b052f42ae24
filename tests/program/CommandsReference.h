// The expansion of calls done the plain way: the leftmost call replaced in place and the
// scan started again from the front, until no call is left. The reference for the order of
// ExpandProgram in the tests, and its contrast in the expansion benchmark.
#pragma once

#include "program/Commands.h"

#include <algorithm>

inline TArrCommands ExpandByRescanning(TArrCommands result, const TArrCommands& function1,
                                       const TArrCommands& function2) {
  for (;;) {
    const auto call = std::find_if(result.begin(), result.end(),
                                   [](TCommandType c) { return c == ctF1 || c == ctF2; });
    if (call == result.end()) return result;
    const TArrCommands& body = *call == ctF1 ? function1 : function2;
    const auto at = result.erase(call);
    result.insert(at, body.begin(), body.end());
  }
}
