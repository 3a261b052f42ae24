// How the C library's heap gives freed memory back to the system.
#pragma once

// Blocks up to blockBytes come from the heap, and up to freeBytes of free heap are kept
// before any is given back (glibc's mallopt). Where the heap has no such settings (Windows)
// nothing changes.
void KeepFreedMemory(int blockBytes, int freeBytes);
