// Internals shared by the picture decoders: one decode function per format, the size
// limits every decoder checks before it allocates, and little helpers for reading
// little-endian headers and mask-packed pixels.
#pragma once

#include "engine/pictures/Picture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pictures {

// The largest side accepted from any file; larger ones are taken as damage.
constexpr int64_t MaxSide = 16384;

TPictureResult DecodeBmp(const uint8_t* data, size_t size);
TPictureResult DecodeJpeg(const uint8_t* data, size_t size);
TPictureResult DecodeTga(const uint8_t* data, size_t size);
TPictureResult DecodeDds(const uint8_t* data, size_t size);
TPictureResult DecodePng(const uint8_t* data, size_t size);

TPictureResult Failure(std::string why);
TPictureResult Success(TImage&& image);

bool SidesAllowed(int64_t width, int64_t height);
// An image of the given (allowed) size, every pixel transparent black.
TImage BlankImage(int width, int height);

// Many writers leave an unused alpha channel zero: a picture whose every alpha is zero is
// taken as opaque.
void MakeOpaqueIfAlphaEmpty(TImage& image);

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void PutPixel(TImage& image, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  uint8_t* p = &image.Pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.Width) +
                              static_cast<size_t>(x)) * 4];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

// One channel described by a bit mask (BMP bitfields, DDS pixel formats), scaled to 0..255.
class TMaskChannel {
 public:
  explicit TMaskChannel(uint32_t mask);
  bool Present() const { return FMask != 0; }
  uint8_t Extract(uint32_t value) const;

 private:
  uint32_t FMask;
  int FShift = 0;
  uint64_t FMax = 0;  // the largest value of the field
};

// Red, green, blue and alpha masks; a missing alpha mask gives opaque pixels.
struct TMaskFormat {
  TMaskChannel Red, Green, Blue, Alpha;
  TMaskFormat(uint32_t r, uint32_t g, uint32_t b, uint32_t a) : Red(r), Green(g), Blue(b), Alpha(a) {}
  void Put(TImage& image, int x, int y, uint32_t value) const {
    PutPixel(image, x, y, Red.Extract(value), Green.Extract(value), Blue.Extract(value),
             Alpha.Present() ? Alpha.Extract(value) : 255);
  }
};

}  // namespace pictures
