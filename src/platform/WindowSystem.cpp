/*
 * Keeps one process-wide window system pointer and answers key polls through it when set.
 */
#include "platform/WindowSystem.h"

namespace {
TWindowSystem* gWindowSystem = nullptr;  // not owned
}

TWindowSystem* CurrentWindowSystem() { return gWindowSystem; }

void SetCurrentWindowSystem(TWindowSystem* ws) { gWindowSystem = ws; }

bool IsKeyDown(TKey key) { return gWindowSystem && gWindowSystem->IsKeyDown(key); }
