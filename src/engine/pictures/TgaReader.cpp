// Targa pictures: colour-mapped (8 or 16-bit indices), true colour (15/16, 24, 32 bits) and
// greyscale (8 bits, or 16 with alpha), each uncompressed or run-length encoded, with the
// origin at the bottom or the top (and rows left-to-right or right-to-left).
#include "engine/pictures/PictureDecoders.h"

#include <array>
#include <vector>

namespace pictures {
namespace {

constexpr size_t HeaderSize = 18;
constexpr int ColourMapped = 1, TrueColour = 2, Greyscale = 3, RleFlag = 8;

struct TTgaHeader {
  int Type = 0;  // without the RLE flag
  bool Rle = false;
  int Width = 0;
  int Height = 0;
  // Size of one stored pixel value; for colour-mapped pictures that is the size of an index, not
  // of a colour.
  int PixelBytes = 0;
  int AlphaBits = 0;  // from the image descriptor
  bool TopOrigin = false;
  bool RightToLeft = false;
  // The index that the first stored map entry answers to; entries below it are not in the file.
  size_t MapFirst = 0;
  size_t MapLength = 0;
  int MapEntryBits = 0;
  // This offset and PixelOffset count from the start of the file data.
  size_t MapOffset = 0;
  size_t PixelOffset = 0;
};

using TColour = std::array<uint8_t, 4>;

// 16-bit pixels are A1 R5 G5 B5; the top bit is alpha only when the descriptor says so.
TColour Colour16(uint16_t v, bool hasAlpha) {
  // Repeats the top three bits at the bottom so that the full range is reached: 31 becomes 248 | 7
  // = 255, and 16 becomes 128 | 4 = 132.
  auto expand = [](int c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
  const uint8_t a = hasAlpha ? ((v & 0x8000) ? 255 : 0) : 255;
  return {expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31), a};
}

// A true-colour or colour-map entry of 15, 16, 24 or 32 bits.
TColour ColourOf(const uint8_t* p, int bits, bool alpha16) {
  switch (bits) {
    case 15:
    case 16: return Colour16(Le16(p), alpha16 && bits == 16);
    // Colours are stored blue first, hence the reversed order here and below.
    case 24: return {p[2], p[1], p[0], 255};
    default: return {p[2], p[1], p[0], p[3]};
  }
}

bool ValidColourBits(int bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// Fills h as it goes and checks afterwards, so h may be used only when the returned text is empty.
std::string ReadHeader(const uint8_t* data, size_t size, TTgaHeader& h) {
  if (size < HeaderSize) return "truncated TGA header";
  const int mapType = data[1];
  // Type byte 10 splits into 2 (true colour) with Rle set.
  h.Type = data[2] & ~RleFlag;
  h.Rle = (data[2] & RleFlag) != 0;
  h.MapFirst = Le16(data + 3);
  h.MapLength = Le16(data + 5);
  h.MapEntryBits = data[7];
  h.Width = Le16(data + 12);
  h.Height = Le16(data + 14);
  const int bits = data[16];
  h.AlphaBits = data[17] & 0x0F;
  h.RightToLeft = (data[17] & 0x10) != 0;
  h.TopOrigin = (data[17] & 0x20) != 0;
  h.MapOffset = HeaderSize + data[0];
  // A map is counted even when the picture is not colour-mapped, so that its bytes are skipped.
  // 256 entries of 24 bits take 768 bytes; 15-bit entries take 2 bytes each.
  const size_t mapBytes = mapType == 1 ? h.MapLength * static_cast<size_t>((h.MapEntryBits + 7) / 8) : 0;
  h.PixelOffset = h.MapOffset + mapBytes;

  if (mapType > 1) return "unknown TGA colour map type";
  if (!SidesAllowed(h.Width, h.Height)) return "bad TGA size";
  if (h.Type == ColourMapped) {
    if (mapType != 1 || !ValidColourBits(h.MapEntryBits) || (bits != 8 && bits != 16))
      return "bad TGA colour map";
  } else if (h.Type == TrueColour) {
    if (!ValidColourBits(bits)) return "unsupported TGA bit count";
  } else if (h.Type == Greyscale) {
    if (bits != 8 && bits != 16) return "unsupported TGA bit count";
  } else {
    return "unsupported TGA image type";
  }
  h.PixelBytes = (bits + 7) / 8;
  // Later code relies on this: the size checks subtract PixelOffset from size without wrapping,
  // and TPixelReader reads the whole map without testing bounds.
  if (h.PixelOffset > size) return "truncated TGA colour map";
  return {};
}

// Turns the raw pixel values of one pixel into a colour.
class TPixelReader {
 public:
  TPixelReader(const uint8_t* data, const TTgaHeader& h) : FHeader(h) {
    if (h.Type != ColourMapped) return;
    const size_t entryBytes = static_cast<size_t>((h.MapEntryBits + 7) / 8);
    for (size_t i = 0; i < h.MapLength; ++i)
      FMap.push_back(ColourOf(data + h.MapOffset + i * entryBytes, h.MapEntryBits, h.AlphaBits > 0));
  }

  // False for a colour index outside the map.
  bool Read(const uint8_t* p, TColour& c) const {
    switch (FHeader.Type) {
      case ColourMapped: {
        const size_t index = FHeader.PixelBytes == 1 ? p[0] : Le16(p);
        // With MapFirst 16 and 4 entries, indices 16 to 19 are valid and pick FMap[0] to FMap[3].
        // The first test must come first, as the unsigned subtraction would wrap for a smaller
        // index.
        if (index < FHeader.MapFirst || index - FHeader.MapFirst >= FMap.size()) return false;
        c = FMap[index - FHeader.MapFirst];
        return true;
      }
      case Greyscale:
        c = {p[0], p[0], p[0], FHeader.PixelBytes == 2 ? p[1] : uint8_t{255}};
        return true;
      default:
        // PixelBytes no longer tells 15 from 16 bits, so two bytes are read as a 16-bit pixel.
        c = ColourOf(p, FHeader.PixelBytes == 2 ? 16 : FHeader.PixelBytes * 8, FHeader.AlphaBits > 0);
        return true;
    }
  }

 private:
  // Held by reference, so the header must outlive the reader.
  const TTgaHeader& FHeader;
  std::vector<TColour> FMap;
};

// Places pixels in file order, taking the origin into account.
class TPixelSink {
 public:
  TPixelSink(TImage& image, const TTgaHeader& h) : FImage(image), FHeader(h) {}
  // Put does not check for room, so the reading loops ask this before each pixel.
  bool Full() const { return FIndex >= static_cast<size_t>(FImage.Width) * FImage.Height; }
  void Put(const TColour& c) {
    const int w = FImage.Width;
    // In a 4 x 3 picture stored from the bottom left, pixel 1 is row 0, column 1 and lands at x =
    // 1, y = 2; stored right to left it would land at x = 2.
    const int row = static_cast<int>(FIndex / static_cast<size_t>(w));
    const int col = static_cast<int>(FIndex % static_cast<size_t>(w));
    const int y = FHeader.TopOrigin ? row : FImage.Height - 1 - row;
    const int x = FHeader.RightToLeft ? w - 1 - col : col;
    PutPixel(FImage, x, y, c[0], c[1], c[2], c[3]);
    ++FIndex;
  }

 private:
  TImage& FImage;
  const TTgaHeader& FHeader;
  size_t FIndex = 0;
};

// Passing this check is what lets ReadPlain run without an end pointer.
bool PlainPixelsPresent(const TTgaHeader& h, size_t size) {
  const uint64_t bytes = static_cast<uint64_t>(h.Width) * h.Height * h.PixelBytes;
  return bytes <= size - h.PixelOffset;
}

// A run-length packet holds at most 128 pixels in 1 + PixelBytes bytes.
bool RlePixelsPossible(const TTgaHeader& h, size_t size) {
  // Rounded up: 300 pixels need at least 3 packets, which is 12 bytes at 24 bits. This is only a
  // lower bound, so ReadRle still checks each packet.
  const uint64_t packets = (static_cast<uint64_t>(h.Width) * h.Height + 127) / 128;
  return packets * (1 + h.PixelBytes) <= size - h.PixelOffset;
}

std::string ReadPlain(const uint8_t* p, const TTgaHeader& h, const TPixelReader& reader,
                      TPixelSink& sink) {
  TColour c{};
  for (; !sink.Full(); p += h.PixelBytes) {
    if (!reader.Read(p, c)) return "TGA colour index outside the map";
    sink.Put(c);
  }
  return {};
}

// Packets may run across rows; a packet running past the last pixel is cut short.
std::string ReadRle(const uint8_t* p, const uint8_t* end, const TTgaHeader& h,
                    const TPixelReader& reader, TPixelSink& sink) {
  const size_t pixelBytes = static_cast<size_t>(h.PixelBytes);
  TColour c{};
  while (!sink.Full()) {
    if (p == end) return "truncated TGA pixels";
    const uint8_t packet = *p++;
    // 0x83 means one value repeated for 4 pixels, 0x03 means 4 separate values. The stored count
    // is one less than the real one, so no packet is empty.
    const int count = (packet & 0x7F) + 1;
    const bool repeated = (packet & 0x80) != 0;
    const size_t bytes = repeated ? pixelBytes : pixelBytes * static_cast<size_t>(count);
    // Tested for the whole packet, so even a last packet that will be cut short must have all its
    // bytes in the file.
    if (static_cast<size_t>(end - p) < bytes) return "truncated TGA pixels";
    for (int i = 0; i < count && !sink.Full(); ++i) {
      if (!reader.Read(repeated ? p : p + pixelBytes * static_cast<size_t>(i), c))
        return "TGA colour index outside the map";
      sink.Put(c);
    }
    p += bytes;
  }
  return {};
}

}  // namespace

TPictureResult DecodeTga(const uint8_t* data, size_t size) {
  TTgaHeader h;
  if (std::string why = ReadHeader(data, size, h); !why.empty()) return Failure(why);
  // Done before BlankImage, so a tiny file claiming a huge picture is refused before its pixels
  // are allocated.
  if (h.Rle ? !RlePixelsPossible(h, size) : !PlainPixelsPresent(h, size))
    return Failure("truncated TGA pixels");
  const TPixelReader reader(data, h);
  TImage image = BlankImage(h.Width, h.Height);
  TPixelSink sink(image, h);
  const uint8_t* pixels = data + h.PixelOffset;
  const std::string why = h.Rle ? ReadRle(pixels, data + size, h, reader, sink)
                                : ReadPlain(pixels, h, reader, sink);
  // A failure midway drops the partly filled image; the caller gets only the reason.
  if (!why.empty()) return Failure(why);
  // Needs the finished picture: 16-bit pixels whose alpha bits are all 0 come out opaque instead
  // of invisible.
  MakeOpaqueIfAlphaEmpty(image);
  return Success(std::move(image));
}

}  // namespace pictures
