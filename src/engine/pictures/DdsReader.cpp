// DirectDraw surfaces: uncompressed RGB / RGBA described by bit masks (16, 24, 32 bits) and
// the block-compressed DXT1, DXT3 and DXT5. Only the first (largest) mipmap level is read.
#include "engine/pictures/PictureDecoders.h"

#include <array>

namespace pictures {
namespace {

// Decodes the largest level of a surface held in memory. The header yields the sides and one of
// four formats, the bytes that format needs are compared with the buffer, and then the image is
// filled either pixel by pixel through masks or block by block. The pixel readers advance a bare
// pointer without checks, so the size test must come first. DXT3 and DXT5 blocks take two passes
// over one 16-pixel buffer, colour and then alpha.
constexpr size_t DataOffset = 4 + 124;  // magic + header
constexpr uint32_t PfAlphaPixels = 0x1, PfFourCC = 0x4, PfRgb = 0x40;

// Puts the first character in the lowest byte, the order in which Le32 reads a tag from the file,
// so tags compare as plain numbers. The array length of 5 includes the literal's closing zero.
constexpr uint32_t FourCC(const char (&s)[5]) {
  return static_cast<uint32_t>(s[0]) | (static_cast<uint32_t>(s[1]) << 8) |
         (static_cast<uint32_t>(s[2]) << 16) | (static_cast<uint32_t>(s[3]) << 24);
}

enum class TDdsFormat { Masked, Dxt1, Dxt3, Dxt5 };

struct TDdsHeader {
  int64_t Width = 0;
  int64_t Height = 0;
  TDdsFormat Format = TDdsFormat::Masked;
  int PixelBytes = 0;  // masked formats
  std::array<uint32_t, 4> Masks{};
};

using TColour = std::array<uint8_t, 4>;
using TBlock = std::array<TColour, 16>;  // 4 x 4 pixels, row by row

std::string ReadFormat(const uint8_t* pf, TDdsHeader& h) {
  const uint32_t flags = Le32(pf + 4);
  // Tested first, so the bit count and masks are ignored for a compressed surface.
  if (flags & PfFourCC) {
    const uint32_t code = Le32(pf + 8);
    if (code == FourCC("DXT1")) h.Format = TDdsFormat::Dxt1;
    else if (code == FourCC("DXT3")) h.Format = TDdsFormat::Dxt3;
    else if (code == FourCC("DXT5")) h.Format = TDdsFormat::Dxt5;
    else return "unsupported DDS compression";
    return {};
  }
  const uint32_t bits = Le32(pf + 12);
  if (!(flags & PfRgb) || (bits != 16 && bits != 24 && bits != 32))
    return "unsupported DDS pixel format";
  h.PixelBytes = static_cast<int>(bits / 8);
  // Without its flag the alpha mask is taken as 0, whatever the field holds.
  h.Masks = {Le32(pf + 16), Le32(pf + 20), Le32(pf + 24), (flags & PfAlphaPixels) ? Le32(pf + 28) : 0};
  return {};
}

std::string ReadHeader(const uint8_t* data, size_t size, TDdsHeader& h) {
  // The size test guards the reads after it, including those in ReadFormat, which end at byte 108
  // of the 128 required.
  if (size < DataOffset || Le32(data) != FourCC("DDS ")) return "not a DDS file";
  if (Le32(data + 4) != 124 || Le32(data + 76) != 32) return "bad DDS header";
  h.Height = Le32(data + 12);
  h.Width = Le32(data + 16);
  if (!SidesAllowed(h.Width, h.Height)) return "bad DDS size";
  return ReadFormat(data + 76, h);
}

// Partly used blocks count whole: 5 x 5 pixels take 2 x 2 blocks, which is 32 bytes in DXT1 and 64
// in DXT3 or DXT5. Masked rows have no padding, so the same picture at 24 bits takes 75.
uint64_t FirstLevelBytes(const TDdsHeader& h) {
  const uint64_t blocks = static_cast<uint64_t>((h.Width + 3) / 4) * static_cast<uint64_t>((h.Height + 3) / 4);
  switch (h.Format) {
    case TDdsFormat::Dxt1: return blocks * 8;
    case TDdsFormat::Dxt3:
    case TDdsFormat::Dxt5: return blocks * 16;
    case TDdsFormat::Masked: break;
  }
  return static_cast<uint64_t>(h.Width) * static_cast<uint64_t>(h.Height) * h.PixelBytes;
}

void ReadMasked(const uint8_t* p, const TDdsHeader& h, TImage& image) {
  const TMaskFormat format(h.Masks[0], h.Masks[1], h.Masks[2], h.Masks[3]);
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x, p += h.PixelBytes) {
      uint32_t value = 0;
      // Built byte by byte, lowest first, because a 3-byte pixel read with Le32 would run past the
      // data on the last pixel.
      for (int i = 0; i < h.PixelBytes; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
      format.Put(image, x, y, value);
    }
  }
}

// The top bits are repeated in the low ones so that full strength stays full: red 31 becomes 248 |
// 7 = 255, where a shift alone would stop at 248.
TColour Colour565(uint16_t v) {
  const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  return {static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
          static_cast<uint8_t>((b << 3) | (b >> 2)), 255};
}

// Weighted mean, rounded down: 255 and 0 with weights 2 and 1 give 170. The sums are done in int,
// so they do not overflow a byte.
TColour Mix(const TColour& a, const TColour& b, int wa, int wb) {
  TColour c{};
  for (size_t i = 0; i < 4; ++i) c[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb) / (wa + wb));
  return c;
}

// The 8-byte colour block. DXT1 alone has the three-colour mode with transparent black.
void DecodeColourBlock(const uint8_t* p, bool allowThreeColour, TBlock& block) {
  const uint16_t c0 = Le16(p), c1 = Le16(p + 2);
  std::array<TColour, 4> colours{Colour565(c0), Colour565(c1), {}, {}};
  // The order of the raw 16-bit end points selects the mode. DXT3 and DXT5 pass false and so get
  // four colours even when c0 <= c1.
  if (c0 > c1 || !allowThreeColour) {
    colours[2] = Mix(colours[0], colours[1], 2, 1);
    colours[3] = Mix(colours[0], colours[1], 1, 2);
  } else {
    colours[2] = Mix(colours[0], colours[1], 1, 1);
    colours[3] = {0, 0, 0, 0};
  }
  const uint32_t indices = Le32(p + 4);
  // Two bits per pixel, the first pixel lowest. This overwrites alpha too, so the alpha decoders
  // must run after it.
  for (size_t i = 0; i < 16; ++i) block[i] = colours[(indices >> (2 * i)) & 3];
}

// DXT3: sixteen explicit 4-bit alphas.
void DecodeExplicitAlpha(const uint8_t* p, TBlock& block) {
  for (size_t i = 0; i < 16; ++i) {
    // Even pixels use the low half of the byte. Multiplying by 17 stretches 0..15 over 0..255: 8
    // gives 136 and 15 gives 255.
    const int a = (p[i / 2] >> (4 * (i % 2))) & 15;
    block[i][3] = static_cast<uint8_t>(a * 17);
  }
}

// DXT5: two alpha end points and sixteen 3-bit indices between them.
void DecodeInterpolatedAlpha(const uint8_t* p, TBlock& block) {
  const int a0 = p[0], a1 = p[1];
  std::array<uint8_t, 8> alphas{static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
  // A larger first end point gives six steps between the two; otherwise there are four, plus fixed
  // 0 and 255. For 210 and 0, alphas[2] is 6 * 210 / 7 = 180; for 0 and 100 it is 100 / 5 = 20.
  if (a0 > a1) {
    for (int i = 1; i < 7; ++i) alphas[static_cast<size_t>(i + 1)] = static_cast<uint8_t>(((7 - i) * a0 + i * a1) / 7);
  } else {
    for (int i = 1; i < 5; ++i) alphas[static_cast<size_t>(i + 1)] = static_cast<uint8_t>(((5 - i) * a0 + i * a1) / 5);
    alphas[6] = 0;
    alphas[7] = 255;
  }
  uint64_t bits = 0;
  // The six bytes are joined first because an index can straddle two of them: pixel 2 takes bits 6
  // to 8.
  for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(p[2 + i]) << (8 * i);
  for (size_t i = 0; i < 16; ++i) block[i][3] = alphas[(bits >> (3 * i)) & 7];
}

void PutBlock(const TBlock& block, int bx, int by, TImage& image) {
  for (int i = 0; i < 16; ++i) {
    const int x = bx * 4 + i % 4, y = by * 4 + i / 4;
    // Edge blocks reach past sides that are not multiples of 4. In an image 5 wide, block 1 covers
    // x = 4 to 7 and only x = 4 is kept.
    if (x >= image.Width || y >= image.Height) continue;
    const TColour& c = block[static_cast<size_t>(i)];
    PutPixel(image, x, y, c[0], c[1], c[2], c[3]);
  }
}

void ReadBlocks(const uint8_t* p, TDdsFormat format, TImage& image) {
  const int blocksX = (image.Width + 3) / 4, blocksY = (image.Height + 3) / 4;
  TBlock block{};
  for (int by = 0; by < blocksY; ++by) {
    for (int bx = 0; bx < blocksX; ++bx) {
      if (format == TDdsFormat::Dxt1) {
        DecodeColourBlock(p, true, block);
        p += 8;
        PutBlock(block, bx, by, image);
        continue;
      }
      // The colour half lies after the 8 alpha bytes but is decoded first, since it sets every
      // alpha to 255.
      DecodeColourBlock(p + 8, false, block);
      if (format == TDdsFormat::Dxt3)
        DecodeExplicitAlpha(p, block);
      else
        DecodeInterpolatedAlpha(p, block);
      p += 16;
      PutBlock(block, bx, by, image);
    }
  }
}

}  // namespace

TPictureResult DecodeDds(const uint8_t* data, size_t size) {
  TDdsHeader h;
  if (std::string why = ReadHeader(data, size, h); !why.empty()) return Failure(why);
  // ReadHeader has already refused anything shorter than DataOffset, so the subtraction cannot
  // wrap around.
  if (FirstLevelBytes(h) > size - DataOffset) return Failure("truncated DDS pixels");
  TImage image = BlankImage(static_cast<int>(h.Width), static_cast<int>(h.Height));
  if (h.Format == TDdsFormat::Masked)
    ReadMasked(data + DataOffset, h, image);
  else
    ReadBlocks(data + DataOffset, h.Format, image);
  return Success(std::move(image));
}

}  // namespace pictures
