/*
 * Holds a fixed table of programs as command words and hands it out as a read-only view; turning
 * the words into commands is left to the caller.
 */
#include "ReferenceSolutions.h"

namespace {
// Rows run in level order without gaps, so level n sits at index n - 1. Function 2 calls function
// 1 in the rows that use it, and function 1 holds no calls, so expansion ends. Level 18 takes 4 +
// 3 + 2 = 9 slots; its function 2 expands to 6 commands, so the flat program has 3 * 6 + 1 = 19.
const TReferenceSolution kReferenceSolutions[] = {
    {1, "move move move light", "", ""},
    {2, "f1 right f1 light", "move move move", ""},
    {3, "f1 right f1 left f1 light", "move move", ""},
    {4, "f1 f1 f1", "move move light", ""},
    {5, "f1 f1 f1", "move move right light", ""},
    {6, "jump jump jump light", "", ""},
    {7, "jump light jump move light", "", ""},
    {8, "f1 f1", "jump jump jump light", ""},
    {9, "jump left f1 f1 f1", "jump right light", ""},
    {10, "f1 right f1", "move move move light", ""},
    {11, "move left f1 f1 move f1 f1 f1", "move move move jump move right light", ""},
    {12, "f1 f1 f1 f1", "light move light move", ""},
    {13, "f1 f1 f1 f1 f1", "move right move left light", ""},
    {14, "f1 f1 f1 f1", "move light jump light", ""},
    {15, "f1 f1 f1 f1", "light jump light jump", ""},
    {16, "jump light f1 f1 right f1 right f1 f1", "jump jump light", ""},
    {17, "f1 f1 f1 f1", "move move light move move right", ""},
    {18, "f2 f2 right f2", "move jump light", "f1 f1"},
    {19, "f2 right f2 right f2 left f2 left f2", "move light", "f1 f1 f1 f1 move"},
    {20, "f1 left f2 f2 f2", "jump light", "f1 f1 right"},
    {21, "f1 right f2 f2 f2", "jump light", "f1 f1 left"},
    {22, "f1 f1 f1 f1", "move move move move move move right light", ""},
    {23, "f2 f2 f1 f1", "move light move light", "left left move f1"},
    {24, "f1 f1 f1 f1 f1", "jump light", ""},
    {25, "f1 light f1 f1 light f1 f1", "jump light move", ""},
    {26, "f1 f1 f1 f1 f1", "move left move right light", ""},
    {27, "f1 f1 f1 f1", "move light jump light", ""},
    {28, "f1 f1 f1 f1", "move move light move move left", ""},
    {29, "jump light f1 f1 left f1 left f1 f1", "jump jump light", ""},
    {30, "f1 f1 f1 f1", "light jump light jump", ""},
    {31, "f2 f2 f2 f2", "jump light jump", "f1 f1 right"},
    {32, "f2 right move move right f2 left move move left f2", "jump light", "f1 f1 f1 f1"},
};
}  // namespace

// The span points at the static table, so it stays valid for the whole run and nobody has to free
// it.
std::span<const TReferenceSolution> ReferenceSolutions() { return kReferenceSolutions; }
