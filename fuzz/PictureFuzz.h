// The body of every picture decoder's fuzz target: any input must give an image or an
// error, never a crash, a hang or a huge allocation.
#pragma once

#include "engine/pictures/Picture.h"

#include <cstddef>
#include <cstdint>

inline int FuzzPictureDecoder(TPictureKind kind, const uint8_t* data, size_t size) {
  const TPictureResult result = DecodePicture(kind, data, size);
  // A success must be a whole image, a failure must say why.
  if (result ? result.Image->Pixels.size() != static_cast<size_t>(result.Image->Width) *
                                                  static_cast<size_t>(result.Image->Height) * 4
             : result.Error.empty())
    __builtin_trap();
  return 0;
}
