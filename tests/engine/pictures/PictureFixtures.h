// Test fixtures for pictures: a temporary folder, small reference images and writers that
// encode them as BMP, TGA and JPEG bytes, so tests build their own picture files.
// Sections: temporary folder, reference images, BMP writer, TGA writer, JPEG writer.
#pragma once

#include "engine/pictures/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace picturetest {

using TBytes = std::vector<uint8_t>;

// ---- temporary folder -------------------------------------------------------------------

class TTempFolder {
 public:
  TTempFolder() {
    // mkdtemp replaces the six X's in place and creates the folder, so it needs a writable string,
    // and FPath must be taken after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "pictures_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = pattern + "/";
  }
  ~TTempFolder() {
    // Passing an error code keeps remove_all from reporting failure by an exception, which must
    // not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  // The object owns the folder. A copy would delete it a second time, or while the other one was
  // still using it.
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  // With a trailing separator.
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

inline void WriteFile(const std::string& path, const TBytes& bytes) {
  // Missing parent folders are made first, so a test can write straight to a nested path.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
  WriteFile(path, TBytes(text.begin(), text.end()));
}

// ---- reference images -------------------------------------------------------------------

inline TImage MakeImage(int width, int height, const std::vector<std::vector<uint8_t>>& rgba) {
  TImage image;
  image.Width = width;
  image.Height = height;
  // Pixels are listed row by row from the top, four values each in the order red, green, blue,
  // alpha. The list must hold width * height of them, as the count is not compared with the size.
  for (const auto& pixel : rgba) image.Pixels.insert(image.Pixels.end(), pixel.begin(), pixel.end());
  return image;
}

// Six colours whose channels are 0 or 255: exact in every format, palettes and 5-bit
// channels included. The odd width gives row padding and part-filled bytes.
inline TImage SixColours() {
  // At 24 bits, three pixels take 9 bytes, which a BMP row pads to 12.
  return MakeImage(3, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                          {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 0, 255}});
}

inline TImage TwoColours() {
  // Black comes first, so PaletteOf gives it index 0 and white 1. The rows become 0 1 0 and 1 1 0,
  // which fit one bit a pixel.
  return MakeImage(3, 2, {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255},
                          {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}});
}

inline TImage WithAlpha() {
  // The in-between values 128, 40 and 200 need a full alpha byte; one alpha bit would turn them
  // into 0 or 1.
  return MakeImage(3, 2, {{255, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255},
                          {255, 255, 255, 40}, {0, 0, 0, 255}, {255, 255, 0, 200}});
}

// Alpha only fully on or off: what one alpha bit can hold.
inline TImage OneBitAlpha() {
  return MakeImage(3, 2, {{255, 0, 0, 0}, {0, 255, 0, 255}, {0, 0, 255, 255},
                          {255, 255, 255, 0}, {0, 0, 0, 255}, {255, 255, 0, 255}});
}

inline TImage Greys() {
  // The three channels are equal, so the writers, which take grey from the red channel, lose
  // nothing.
  return MakeImage(3, 2, {{0, 0, 0, 255}, {50, 50, 50, 255}, {100, 100, 100, 255},
                          {150, 150, 150, 255}, {200, 200, 200, 255}, {255, 255, 255, 255}});
}

inline TImage GreysWithAlpha() {
  return MakeImage(3, 2, {{0, 0, 0, 10}, {50, 50, 50, 255}, {100, 100, 100, 0},
                          {150, 150, 150, 90}, {200, 200, 200, 255}, {255, 255, 255, 30}});
}

inline TImage Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  TImage image;
  image.Width = width;
  image.Height = height;
  for (int i = 0; i < width * height; ++i) image.Pixels.insert(image.Pixels.end(), {r, g, b, 255});
  return image;
}

inline const uint8_t* PixelAt(const TImage& image, int x, int y) {
  // x and y must lie inside the image. In one 3 wide, pixel (1, 1) starts at byte (3 + 1) * 4 =
  // 16. The pointer goes stale once Pixels is resized.
  return &image.Pixels[static_cast<size_t>((y * image.Width + x) * 4)];
}

inline void PutLe16(TBytes& out, uint32_t v) {
  // The low byte goes first: 0x1234 is written as 34 12.
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutLe32(TBytes& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

inline void SetLe32(TBytes& out, size_t at, uint32_t v) {
  // Overwrites four bytes that are already there, unlike PutLe32, which appends. It suits changing
  // a header field in finished bytes; at + 3 must be inside them.
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The distinct colours of an image, in order of first appearance.
inline std::vector<std::vector<uint8_t>> PaletteOf(const TImage& image) {
  std::vector<std::vector<uint8_t>> palette;
  // Alpha takes part in the comparison, so one colour with two alpha values makes two entries. The
  // result is not capped: the image must have few enough colours for the index size in use.
  for (size_t i = 0; i < image.Pixels.size(); i += 4) {
    std::vector<uint8_t> c(image.Pixels.begin() + static_cast<long>(i),
                           image.Pixels.begin() + static_cast<long>(i) + 4);
    bool known = false;
    for (const auto& p : palette) known = known || p == c;
    if (!known) palette.push_back(c);
  }
  return palette;
}

inline size_t IndexIn(const std::vector<std::vector<uint8_t>>& palette, const uint8_t* pixel) {
  for (size_t i = 0; i < palette.size(); ++i)
    if (std::equal(palette[i].begin(), palette[i].end(), pixel)) return i;
  // Throwing stops a writer from encoding a wrong index when the palette came from another image.
  throw std::logic_error("colour not in palette");
}

// ---- BMP writer -------------------------------------------------------------------------

struct TBmpSpec {
  // Up to 8 bits the pixels are palette indices packed into bytes, so the value must divide 8.
  // Above that the writer handles 16, 24 and 32.
  int Bpp = 24;
  bool TopDown = false;
  bool Bitfields565 = false;  // 16 bits: 5-6-5 bit fields instead of 5-5-5
};

inline uint32_t Pack(const uint8_t* p, int rBits, int gBits, int bBits) {
  // Keeps the top bits of each channel and puts red highest. With 5, 6, 5 bits, (255, 0, 255)
  // gives 31 << 11 | 31 = 0xF81F. The lower bits are cut off, not rounded.
  return (static_cast<uint32_t>(p[0] >> (8 - rBits)) << (gBits + bBits)) |
         (static_cast<uint32_t>(p[1] >> (8 - gBits)) << bBits) | static_cast<uint32_t>(p[2] >> (8 - bBits));
}

inline TBytes MakeBmp(const TImage& image, TBmpSpec spec) {
  const auto palette = spec.Bpp <= 8 ? PaletteOf(image) : std::vector<std::vector<uint8_t>>{};
  const bool masks = spec.Bpp == 16 && spec.Bitfields565;
  // BMP rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 =
  // 12.
  const uint32_t stride = static_cast<uint32_t>((image.Width * spec.Bpp + 31) / 32 * 4);
  // The sum of everything before the pixels: the 14-byte file header, the 40-byte info header,
  // three masks if used and 4 bytes a palette entry. Six colours at 8 bits give 54 + 24 = 78. It
  // must change along with what is written below.
  const uint32_t pixelOffset = 14 + 40 + (masks ? 12 : 0) + static_cast<uint32_t>(palette.size()) * 4;
  TBytes out{'B', 'M'};
  PutLe32(out, pixelOffset + stride * static_cast<uint32_t>(image.Height));
  PutLe32(out, 0);
  PutLe32(out, pixelOffset);
  PutLe32(out, 40);
  PutLe32(out, static_cast<uint32_t>(image.Width));
  // A negative height marks rows stored from the top. The cast keeps its two's complement bits, so
  // -2 is written as 0xFFFFFFFE.
  PutLe32(out, static_cast<uint32_t>(spec.TopDown ? -image.Height : image.Height));
  PutLe16(out, 1);
  PutLe16(out, static_cast<uint32_t>(spec.Bpp));
  // Compression 3 announces that colour masks follow the header; 0 means plain pixels, which at 16
  // bits are read as 5-5-5.
  PutLe32(out, masks ? 3 : 0);
  PutLe32(out, stride * static_cast<uint32_t>(image.Height));
  PutLe32(out, 2835);
  PutLe32(out, 2835);
  // Gives the true palette length, because 0 would stand for a full table, such as 256 entries at
  // 8 bits.
  PutLe32(out, static_cast<uint32_t>(palette.size()));
  PutLe32(out, 0);
  if (masks) {
    // Red, green and blue masks, matching the layout that Pack makes with 5, 6, 5.
    PutLe32(out, 0xF800);
    PutLe32(out, 0x07E0);
    PutLe32(out, 0x001F);
  }
  for (const auto& c : palette) out.insert(out.end(), {c[2], c[1], c[0], 0});
  for (int row = 0; row < image.Height; ++row) {
    // Without TopDown the bottom row goes first: with height 2, row 0 of the file is y = 1.
    const int y = spec.TopDown ? row : image.Height - 1 - row;
    TBytes bytes(stride, 0);
    for (int x = 0; x < image.Width; ++x) {
      const uint8_t* p = PixelAt(image, x, y);
      if (spec.Bpp <= 8) {
        const int perByte = 8 / spec.Bpp;
        // The leftmost pixel takes the highest bits. At 1 bit, x = 0 is shifted by 7 and x = 2 by
        // 5; at 4 bits, x = 1 is not shifted. An index too big for Bpp would spill into its
        // neighbour's bits.
        const int shift = 8 - spec.Bpp * (x % perByte + 1);
        bytes[static_cast<size_t>(x / perByte)] |= static_cast<uint8_t>(IndexIn(palette, p) << shift);
      } else if (spec.Bpp == 16) {
        const uint32_t v = spec.Bitfields565 ? Pack(p, 5, 6, 5) : Pack(p, 5, 5, 5);
        bytes[static_cast<size_t>(x * 2)] = static_cast<uint8_t>(v);
        bytes[static_cast<size_t>(x * 2 + 1)] = static_cast<uint8_t>(v >> 8);
      } else {
        const size_t at = static_cast<size_t>(x * spec.Bpp / 8);
        // BMP stores blue first, so red and blue change places.
        bytes[at] = p[2];
        bytes[at + 1] = p[1];
        bytes[at + 2] = p[0];
        if (spec.Bpp == 32) bytes[at + 3] = p[3];
      }
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// ---- TGA writer -------------------------------------------------------------------------

struct TTgaSpec {
  int Type = 2;  // 1 colour-mapped (24-bit map), 2 true colour, 3 greyscale
  int Bits = 24;  // per pixel (index size for type 1)
  bool Rle = false;
  bool TopOrigin = false;
};

inline TBytes TgaPixel(const uint8_t* p, const TTgaSpec& spec,
                       const std::vector<std::vector<uint8_t>>& palette) {
  // A colour-mapped pixel is always one byte here, so the palette can have at most 256 entries.
  if (spec.Type == 1) return {static_cast<uint8_t>(IndexIn(palette, p))};
  if (spec.Type == 3) return spec.Bits == 16 ? TBytes{p[0], p[3]} : TBytes{p[0]};
  if (spec.Bits == 16) {
    // The top bit holds alpha, on from 128 upwards: 128 and 200 become opaque, 40 becomes clear.
    const uint32_t v = Pack(p, 5, 5, 5) | (p[3] >= 128 ? 0x8000u : 0u);
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  }
  if (spec.Bits == 24) return {p[2], p[1], p[0]};
  return {p[2], p[1], p[0], p[3]};
}

// Run-length packets: runs of equal pixels repeat, anything else goes raw; packets run on
// across rows as the format allows.
inline void AppendRle(TBytes& out, const std::vector<TBytes>& pixels) {
  size_t i = 0;
  while (i < pixels.size()) {
    // A run stops at 128 because the packet's low seven bits hold its length less one. Three equal
    // pixels give the header 0x82 followed by one pixel.
    size_t run = 1;
    while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
    if (run > 1) {
      out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), pixels[i].begin(), pixels[i].end());
      i += run;
      continue;
    }
    // Raw pixels are gathered until the next one equals its successor, which leaves that pair to a
    // run packet. A B B becomes header 0x00 with A, then 0x81 with B.
    size_t raw = 1;
    while (i + raw < pixels.size() && raw < 128 &&
           !(i + raw + 1 < pixels.size() && pixels[i + raw] == pixels[i + raw + 1]))
      ++raw;
    out.push_back(static_cast<uint8_t>(raw - 1));
    for (size_t k = 0; k < raw; ++k) out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
    i += raw;
  }
}

inline TBytes MakeTga(const TImage& image, TTgaSpec spec) {
  const auto palette = spec.Type == 1 ? PaletteOf(image) : std::vector<std::vector<uint8_t>>{};
  // The alpha depth goes into the low bits of the descriptor byte below, and is non-zero only for
  // true colour with 32 or 16 bits.
  const int alphaBits = spec.Type == 2 && spec.Bits == 32 ? 8 : spec.Type == 2 && spec.Bits == 16 ? 1 : 0;
  // An ID length of 0, the colour map flag and the image type. Run-length coding adds 8 to the
  // type, so true colour 2 becomes 10.
  TBytes out{0, static_cast<uint8_t>(spec.Type == 1 ? 1 : 0),
             static_cast<uint8_t>(spec.Type | (spec.Rle ? 8 : 0))};
  PutLe16(out, 0);
  PutLe16(out, static_cast<uint32_t>(palette.size()));
  out.push_back(spec.Type == 1 ? 24 : 0);
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, static_cast<uint32_t>(image.Width));
  PutLe16(out, static_cast<uint32_t>(image.Height));
  out.push_back(static_cast<uint8_t>(spec.Bits));
  // Bit 0x20 says that the first row stored is the top one; it must agree with the row order
  // chosen in the loop below.
  out.push_back(static_cast<uint8_t>(alphaBits | (spec.TopOrigin ? 0x20 : 0)));
  for (const auto& c : palette) out.insert(out.end(), {c[2], c[1], c[0]});
  // All rows go into one flat list so that AppendRle can let a packet cross from one row to the
  // next.
  std::vector<TBytes> pixels;
  for (int row = 0; row < image.Height; ++row) {
    const int y = spec.TopOrigin ? row : image.Height - 1 - row;
    for (int x = 0; x < image.Width; ++x) pixels.push_back(TgaPixel(PixelAt(image, x, y), spec, palette));
  }
  if (spec.Rle) {
    AppendRle(out, pixels);
  } else {
    for (const auto& p : pixels) out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// ---- JPEG writer ------------------------------------------------------------------------

inline TBytes EncodeJpeg(const TImage& image, int quality = 95, bool grey = false,
                         bool progressive = false, bool arithmetic = false) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The standard handler ends the process on a fatal libjpeg error, so no error code comes back to
  // check.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  // Starting from a null buffer makes jpeg_mem_dest allocate one itself and enlarge it as needed.
  // It then belongs to this function, hence the free at the end.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.Width);
  info.image_height = static_cast<JDIMENSION>(image.Height);
  info.input_components = grey ? 1 : 4;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_RGBA;
  // The defaults depend on the input colour space, so that must be set before. They also reset the
  // coding options, so quality, progression and arithmetic coding must come after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  info.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  TBytes row(static_cast<size_t>(image.Width) * 4);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (info.next_scanline < info.image_height) {
    const uint8_t* src = PixelAt(image, 0, static_cast<int>(info.next_scanline));
    for (int x = 0; x < image.Width; ++x) {
      // Grey input has one byte a pixel, taken from red, and fills only the first quarter of the
      // row buffer.
      if (grey) row[static_cast<size_t>(x)] = src[x * 4];
      else std::copy(src + x * 4, src + x * 4 + 4, row.begin() + x * 4);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // The buffer and size are final only after jpeg_finish_compress, which flushes the last bytes,
  // so the copy cannot be made sooner.
  TBytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace picturetest
