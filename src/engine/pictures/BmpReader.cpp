// Windows bitmaps: 1, 4 and 8 bits with a palette; 16 bits (5-5-5 or bit fields such as
// 5-6-5), 24 bits, 32 bits (with bit fields or an alpha byte); rows bottom-up or top-down.
// Compressed (RLE) bitmaps are not read.
#include "engine/pictures/PictureDecoders.h"

#include <algorithm>
#include <array>

namespace pictures {
namespace {

// Decodes a bitmap held in memory in stages: the header is parsed, the pixel data and any palette
// are checked against the buffer's size, and only then is the image made and filled row by row.
// The header struct carries the layout between the stages. The row decoders do no bounds checks
// and rely on the earlier ones. Failures travel as text, an empty string meaning success.
constexpr size_t FileHeaderSize = 14;
constexpr uint32_t CoreHeaderSize = 12;  // the old OS/2 header with 16-bit sides
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t BiRgb = 0, BiBitFields = 3, BiAlphaBitFields = 6;

struct TBmpHeader {
  int64_t Width = 0;
  int64_t Height = 0;  // positive: rows bottom-up
  bool TopDown = false;
  int Bpp = 0;
  uint32_t Compression = BiRgb;
  uint32_t ColoursUsed = 0;
  size_t PaletteOffset = 0;
  size_t PaletteEntrySize = 4;
  size_t PixelOffset = 0;
  std::array<uint32_t, 4> Masks{};  // red, green, blue, alpha
};

using TPalette = std::array<std::array<uint8_t, 4>, 256>;

// The masks start at byte 54 whether they belong to a longer header or follow a 40-byte one.
// Without an alpha mask only 12 bytes are needed instead of 16, and Masks[3] stays 0.
bool ReadMasks(const uint8_t* data, size_t size, uint32_t headerSize, TBmpHeader& h) {
  const size_t at = FileHeaderSize + InfoHeaderSize;
  const bool hasAlphaMask = h.Compression == BiAlphaBitFields || headerSize >= 56;
  const size_t count = hasAlphaMask ? 4 : 3;
  if (at + count * 4 > size) return false;
  for (size_t i = 0; i < count; ++i) h.Masks[i] = Le32(data + at + i * 4);
  return true;
}

void SetDefaultMasks(TBmpHeader& h) {
  if (h.Bpp == 16) h.Masks = {0x7C00, 0x03E0, 0x001F, 0};
  if (h.Bpp == 32) h.Masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
}

// Empty on success, else why the header is not usable.
std::string ReadHeader(const uint8_t* data, size_t size, TBmpHeader& h) {
  if (size < FileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M') return "not a BMP file";
  h.PixelOffset = Le32(data + 10);
  const uint32_t headerSize = Le32(data + FileHeaderSize);
  if (headerSize != CoreHeaderSize && (headerSize < InfoHeaderSize || headerSize > 124))
    return "unknown BMP header";
  // Once this passes, the fixed reads below stay inside the buffer: the furthest ends at byte 36
  // of a header of at least 40, or at byte 12 of the 12-byte one.
  if (FileHeaderSize + headerSize > size) return "truncated BMP header";
  const uint8_t* p = data + FileHeaderSize;
  if (headerSize == CoreHeaderSize) {
    h.Width = Le16(p + 4);
    h.Height = Le16(p + 6);
    h.Bpp = Le16(p + 10);
    // Old palettes have no fourth padding byte. Compression and ColoursUsed keep their defaults
    // here, meaning uncompressed with a full palette.
    h.PaletteEntrySize = 3;
  } else {
    h.Width = static_cast<int32_t>(Le32(p + 4));
    h.Height = static_cast<int32_t>(Le32(p + 8));
    h.Bpp = Le16(p + 14);
    h.Compression = Le32(p + 16);
    h.ColoursUsed = Le32(p + 32);
  }
  // The sign has to be noted before the next line drops it. The height is held in 64 bits, so even
  // -2147483648 can be negated without overflow.
  h.TopDown = h.Height < 0;
  h.Height = h.Height < 0 ? -h.Height : h.Height;
  h.PaletteOffset = FileHeaderSize + headerSize;
  if (!SidesAllowed(h.Width, h.Height)) return "bad BMP size";

  const bool paletted = h.Bpp == 1 || h.Bpp == 4 || h.Bpp == 8;
  if (paletted || h.Bpp == 24) {
    if (h.Compression != BiRgb) return "unsupported BMP compression";
  } else if (h.Bpp == 16 || h.Bpp == 32) {
    if (h.Compression == BiBitFields || h.Compression == BiAlphaBitFields) {
      if (!ReadMasks(data, size, headerSize, h)) return "truncated BMP masks";
    } else if (h.Compression == BiRgb) {
      SetDefaultMasks(h);
    } else {
      return "unsupported BMP compression";
    }
  } else {
    return "unsupported BMP bit count";
  }
  return {};
}

// Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
// gives 4 words, so the stride is 16 though only 15 bytes hold pixels.
size_t RowStride(const TBmpHeader& h) {
  return static_cast<size_t>((h.Width * h.Bpp + 31) / 32) * 4;
}

// The last row is counted without its padding, so a file that leaves those bytes off is still
// accepted. A 5 x 2 picture at 24 bits needs 16 + 15 = 31 bytes from PixelOffset.
bool PixelsPresent(const TBmpHeader& h, size_t size) {
  const size_t lastRow = static_cast<size_t>((h.Width * h.Bpp + 7) / 8);
  const uint64_t needed = static_cast<uint64_t>(h.PixelOffset) +
                          RowStride(h) * static_cast<uint64_t>(h.Height - 1) + lastRow;
  return h.PixelOffset <= size && needed <= size;
}

// Entries beyond those the file gives stay opaque black.
bool ReadPalette(const uint8_t* data, size_t size, const TBmpHeader& h, TPalette& palette) {
  const size_t maxColours = size_t{1} << h.Bpp;
  // A count of 0 means a full palette, and one above what the depth can index is cut down: 1000 at
  // 8 bits reads 256 entries.
  const size_t count = h.ColoursUsed == 0 ? maxColours : std::min<size_t>(h.ColoursUsed, maxColours);
  if (h.PaletteOffset + count * h.PaletteEntrySize > size) return false;
  for (auto& entry : palette) entry = {0, 0, 0, 255};
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + h.PaletteOffset + i * h.PaletteEntrySize;
    // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored.
    palette[i] = {e[2], e[1], e[0], 255};
  }
  return true;
}

void DecodePalettedRow(const uint8_t* row, const TBmpHeader& h, const TPalette& palette,
                       TImage& image, int y) {
  const int perByte = 8 / h.Bpp;
  const int mask = (1 << h.Bpp) - 1;
  for (int x = 0; x < image.Width; ++x) {
    // The leftmost pixel sits in the highest bits. At 4 bits x = 0 shifts by 4 and x = 1 by 0; at
    // 1 bit x = 0 shifts by 7.
    const int shift = 8 - h.Bpp * (x % perByte + 1);
    const auto& c = palette[static_cast<size_t>((row[x / perByte] >> shift) & mask)];
    PutPixel(image, x, y, c[0], c[1], c[2], c[3]);
  }
}

void DecodeRow24(const uint8_t* row, TImage& image, int y) {
  for (int x = 0; x < image.Width; ++x, row += 3) PutPixel(image, x, y, row[2], row[1], row[0], 255);
}

void DecodeMaskedRow(const uint8_t* row, const TBmpHeader& h, const TMaskFormat& format,
                     TImage& image, int y) {
  for (int x = 0; x < image.Width; ++x) {
    // Both depths end up in one 32-bit value, so the same mask code can split either.
    const uint32_t value = h.Bpp == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
    format.Put(image, x, y, value);
  }
}

}  // namespace

TPictureResult DecodeBmp(const uint8_t* data, size_t size) {
  TBmpHeader h;
  if (std::string why = ReadHeader(data, size, h); !why.empty()) return Failure(why);
  // Checked before the image is made, so a short file claiming large sides is refused first.
  if (!PixelsPresent(h, size)) return Failure("truncated BMP pixels");
  TPalette palette{};
  const bool paletted = h.Bpp <= 8;
  if (paletted && !ReadPalette(data, size, h, palette)) return Failure("truncated BMP palette");

  TImage image = BlankImage(static_cast<int>(h.Width), static_cast<int>(h.Height));
  const TMaskFormat format(h.Masks[0], h.Masks[1], h.Masks[2], h.Masks[3]);
  const size_t stride = RowStride(h);
  for (int row = 0; row < image.Height; ++row) {
    const uint8_t* bytes = data + h.PixelOffset + stride * static_cast<size_t>(row);
    // With three rows stored bottom-up, file row 0 lands at y = 2.
    const int y = h.TopDown ? row : image.Height - 1 - row;
    if (paletted)
      DecodePalettedRow(bytes, h, palette, image, y);
    else if (h.Bpp == 24)
      DecodeRow24(bytes, image, y);
    else
      DecodeMaskedRow(bytes, h, format, image, y);
  }
  // The default 32-bit masks take the top byte as alpha, yet many writers leave it zero, which
  // would otherwise make the whole picture see-through.
  if (format.Alpha.Present()) MakeOpaqueIfAlphaEmpty(image);
  return Success(std::move(image));
}

}  // namespace pictures
