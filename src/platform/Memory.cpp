/*
 * Sets two glibc heap thresholds; does nothing elsewhere.
 */
#include "platform/Memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void KeepFreedMemory(int blockBytes, int freeBytes) {
#ifdef __GLIBC__
  // Setting either threshold stops glibc adjusting both dynamically.
  mallopt(M_MMAP_THRESHOLD, blockBytes);
  mallopt(M_TRIM_THRESHOLD, freeBytes);
#else
  (void)blockBytes;
  (void)freeBytes;
#endif
}
