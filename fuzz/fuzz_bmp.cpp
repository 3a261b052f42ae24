// Fuzzes the BMP decoder.
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzPictureDecoder(TPictureKind::Bmp, data, size);
}
