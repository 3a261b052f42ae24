#include "ReferenceSolutions.h"

namespace {
const TReferenceSolution kReferenceSolutions[] = {
    {1, "move move move light", "", ""},
    {2, "move move move right move move move light", "", ""},
    {3, "move move right move move left move move light", "", ""},
    {4, "move move light move move light move move light", "", ""},
    {5, "move move light right move move light right move move light", "", ""},
    {6, "jump jump jump light", "", ""},
    {7, "jump light jump move light", "", ""},
    {8, "jump jump jump light jump jump jump light", "", ""},
    {9, "jump left jump light right jump right jump light", "", ""},
    {10, "f1 f1 f1 f1 f1 f1 f1", "move light", ""},
    {11, "f1 f1 f1 f1 f1", "move right move light left", ""},
    {12, "f1 f1 f1 f1", "move move light move move right", ""},
    {13, "f1 f1 f1 jump light", "jump light move light", ""},
    {14, "f1 f1 f1 f1 f1 f1 f1", "jump light", ""},
    {15, "f1 f1 f1 right move move right f1 f1 f1", "jump light jump", ""},
    {16, "f2 right move move right f2 left move move left f2", "move light", "f1 f1 f1 f1 move"},
    {17, "f1 left f2 f2 f1 f1", "jump light", "f1 f1 right"},
    {18, "f1 f1 f1 move right f1 f1", "move jump light", ""},
    {19, "f2 f2 f2 f2", "jump light jump", "f1 f1 right"},
    {20, "f2 right move move right f2 left move move left f2", "jump light", "f1 f1 f1 f1"},
};
}  // namespace

std::span<const TReferenceSolution> ReferenceSolutions() { return kReferenceSolutions; }
