// Picture decoders on small files written by the tests: every format variant against a
// reference image, damaged and truncated files, size claims the data cannot fill, the
// top-left transparency rule and loading from a file.
#include "engine/pictures/PictureFixtures.h"
#include "platform/WarningLog.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

using namespace picturetest;

namespace {

// Checks the picture decoders in memory and through files on disk. Test images are turned into
// file bytes by the Make and Encode helpers, Decode hands those bytes to DecodePicture, and
// ExpectImage compares size and every channel of the result as text, so a mismatch prints both
// pictures. Lossy JPEG results are instead sampled within a tolerance by ExpectClose. The damage
// tests start from bytes that decode and then cut or patch them, usually at fixed header offsets.
// The LoadPicture tests work in a temporary folder, and one of them reads the shared warning log,
// which it has to clear first.
std::string Describe(const TImage& image) {
  std::string s = std::to_string(image.Width) + "x" + std::to_string(image.Height) + ":";
  for (size_t i = 0; i < image.Pixels.size(); ++i) s += (i % 4 ? "," : " ") + std::to_string(image.Pixels[i]);
  return s;
}

void ExpectImage(const TPictureResult& result, const TImage& expected) {
  // ASSERT_TRUE leaves only this helper, which keeps the null image below from being read; the
  // calling test goes on with its next case.
  ASSERT_TRUE(result) << result.Error;
  EXPECT_EQ(Describe(*result.Image), Describe(expected));
}

TPictureResult Decode(TPictureKind kind, const TBytes& bytes) {
  return DecodePicture(kind, bytes.data(), bytes.size());
}

// Alpha is the fourth byte of each RGBA pixel, so the loop starts at 3 and steps by 4.
TImage Opaque(TImage image) {
  for (size_t i = 3; i < image.Pixels.size(); i += 4) image.Pixels[i] = 255;
  return image;
}

TImage Transparent(TImage image) {
  for (size_t i = 3; i < image.Pixels.size(); i += 4) image.Pixels[i] = 0;
  return image;
}

// Keeps the first channels bytes of each RGBA pixel. With 1 the red byte alone becomes the grey
// value, so the source must have equal red, green and blue for the picture to come back unchanged.
TBytes EncodePng(const TImage& image, int channels) {
  TBytes pixels;
  for (size_t i = 0; i < image.Pixels.size(); i += 4)
    pixels.insert(pixels.end(), image.Pixels.begin() + static_cast<long>(i),
                  image.Pixels.begin() + static_cast<long>(i) + channels);
  TBytes out;
  // The lambda captures nothing, as stb takes a plain function pointer; the output vector reaches
  // it through the context argument instead.
  auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<uint8_t*>(data);
    static_cast<TBytes*>(context)->insert(static_cast<TBytes*>(context)->end(), bytes, bytes + size);
  };
  stbi_write_png_to_func(append, &out, image.Width, image.Height, channels, pixels.data(),
                         image.Width * channels);
  return out;
}

// A DDS file: header, then the given first-level data.
TBytes MakeDds(int width, int height, uint32_t pfFlags, const char* fourCC, uint32_t bits,
               std::array<uint32_t, 4> masks, const TBytes& payload) {
  TBytes out{'D', 'D', 'S', ' '};
  // The header size leaves out the four magic bytes: 16 bytes up to the width, 56 of zeros, 32 of
  // pixel format and 20 of zeros make 124. The payload therefore starts at byte 128.
  PutLe32(out, 124);
  PutLe32(out, 0x1007);
  // DDS stores the height before the width.
  PutLe32(out, static_cast<uint32_t>(height));
  PutLe32(out, static_cast<uint32_t>(width));
  for (int i = 0; i < 14; ++i) PutLe32(out, 0);  // pitch, depth, mip count, reserved
  PutLe32(out, 32);
  PutLe32(out, pfFlags);
  // Exactly four bytes are copied and no terminator is looked for, so callers without a code pass
  // four explicit zero characters.
  out.insert(out.end(), fourCC, fourCC + 4);
  PutLe32(out, bits);
  for (uint32_t m : masks) PutLe32(out, m);
  for (int i = 0; i < 5; ++i) PutLe32(out, 0);  // caps, reserved
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

constexpr uint32_t PfAlpha = 0x1, PfFourCC = 0x4, PfRgb = 0x40;

// Packs each pixel into one integer by the masks, which stand in the order red, green, blue,
// alpha. A channel is scaled to the mask's width with rounding: 128 under mask 0xF800 has shift 11
// and maximum 31, so (128 * 31 + 127) / 255 = 16, stored as 0x8000.
TBytes MaskedPayload(const TImage& image, uint32_t bytesPerPixel, std::array<uint32_t, 4> masks) {
  TBytes out;
  for (size_t i = 0; i < image.Pixels.size(); i += 4) {
    uint32_t v = 0;
    for (size_t c = 0; c < 4; ++c) {
      // A zero mask means the format lacks the channel; __builtin_ctz has no defined result for
      // zero.
      if (masks[c] == 0) continue;
      const int shift = __builtin_ctz(masks[c]);
      const uint32_t max = masks[c] >> shift;
      v |= ((image.Pixels[i + c] * max + 127) / 255) << shift;
    }
    // The low byte goes first, and rows follow each other without padding: a 3 x 2 picture at 3
    // bytes a pixel gives 18 bytes.
    for (uint32_t b = 0; b < bytesPerPixel; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
  }
  return out;
}

}  // namespace

TEST(PictureKind, ByExtensionIgnoringCase) {
  // Only the part after the last dot counts, so grass.tga.bak is unknown, and a bare "bmp" without
  // a dot is a name and not an extension.
  const std::vector<std::pair<std::string, TPictureKind>> cases = {
      {"a.bmp", TPictureKind::Bmp},     {"A.BMP", TPictureKind::Bmp},
      {"sky.jpg", TPictureKind::Jpeg},  {"sky.JPEG", TPictureKind::Jpeg},
      {"tree.Tga", TPictureKind::Tga},  {"x.dds", TPictureKind::Dds},
      {"x.PNG", TPictureKind::Png},     {"dir/x.gif", TPictureKind::Unknown},
      {"noext", TPictureKind::Unknown}, {"grass.tga.bak", TPictureKind::Unknown},
      {"x.jp", TPictureKind::Unknown},  {"bmp", TPictureKind::Unknown},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(PictureKindOfFile(name), kind) << name;
}

TEST(Bmp, EveryBitCountAndRowOrder) {
  struct TCase {
    const char* Name;
    TImage Source;
    TBmpSpec Spec;
    // Differs from Source only in the last case: when all alpha bytes of a 32-bit file are zero,
    // the picture must come out opaque, not invisible.
    TImage Expected;
  };
  // SixColours() uses only channel values 0 and 255, which survive packing to 5 or 6 bits, so the
  // 16-bit cases can demand an exact match too.
  const std::vector<TCase> cases = {
      {"1 bit", TwoColours(), {1, false, false}, TwoColours()},
      {"1 bit top-down", TwoColours(), {1, true, false}, TwoColours()},
      {"4 bits", SixColours(), {4, false, false}, SixColours()},
      {"4 bits top-down", SixColours(), {4, true, false}, SixColours()},
      {"8 bits", SixColours(), {8, false, false}, SixColours()},
      {"16 bits 5-5-5", SixColours(), {16, false, false}, SixColours()},
      {"16 bits 5-6-5 fields", SixColours(), {16, true, true}, SixColours()},
      {"24 bits", SixColours(), {24, false, false}, SixColours()},
      {"24 bits top-down", SixColours(), {24, true, false}, SixColours()},
      {"32 bits with alpha", WithAlpha(), {32, false, false}, WithAlpha()},
      {"32 bits, alpha byte all zero", Transparent(SixColours()), {32, true, false}, SixColours()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectImage(Decode(TPictureKind::Bmp, MakeBmp(c.Source, c.Spec)), c.Expected);
  }
}

TEST(Tga, EveryTypeBothOriginsPlainAndRle) {
  struct TCase {
    const char* Name;
    TImage Source;
    int Type, Bits;
  };
  const std::vector<TCase> cases = {
      {"colour-mapped", SixColours(), 1, 8},   {"16 bits", OneBitAlpha(), 2, 16},
      {"24 bits", SixColours(), 2, 24},        {"32 bits", WithAlpha(), 2, 32},
      {"grey", Greys(), 3, 8},                 {"grey + alpha", GreysWithAlpha(), 3, 16},
  };
  for (const auto& c : cases) {
    // Each case is written four ways, and neither packing nor row order may show in the result, so
    // the source is also the expected picture.
    for (bool rle : {false, true}) {
      for (bool top : {false, true}) {
        SCOPED_TRACE(std::string(c.Name) + (rle ? " rle" : " plain") + (top ? " top" : " bottom"));
        ExpectImage(Decode(TPictureKind::Tga, MakeTga(c.Source, {c.Type, c.Bits, rle, top})), c.Source);
      }
    }
  }
}

TEST(Tga, RunsAcrossRowsAndRightToLeftRows) {
  TImage stripes = Solid(5, 4, 10, 20, 30);
  // Paints row 2 grey and leaves alpha alone. Rows 0 and 1 stay one colour, so ten equal pixels
  // follow each other across a row end, and a decoder that restarts its run at each row would go
  // wrong.
  for (int x = 0; x < 5; ++x) std::fill_n(&stripes.Pixels[static_cast<size_t>((2 * 5 + x) * 4)], 3, 200);
  ExpectImage(Decode(TPictureKind::Tga, MakeTga(stripes, {2, 24, true, false})), stripes);

  TBytes mirrored = MakeTga(SixColours(), {2, 24, false, true});
  // Sets the right-to-left bit in the TGA image descriptor and keeps the top-origin bit already
  // there. The pixel data is untouched, so each row must come out reversed: red, green, blue
  // becomes blue, green, red.
  mirrored[17] |= 0x10;
  const TImage expected = MakeImage(3, 2, {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255},
                                           {255, 255, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}});
  ExpectImage(Decode(TPictureKind::Tga, mirrored), expected);
}

TEST(Tga, ColourIndexOutsideTheMapIsAnError) {
  TBytes bytes = MakeTga(SixColours(), {1, 8, false, false});
  // Valid indices are 0 to 5, so this is the smallest one out of range.
  bytes.back() = 6;  // the map has six entries
  EXPECT_FALSE(Decode(TPictureKind::Tga, bytes));
}

TEST(Dds, UncompressedMaskFormats) {
  struct TCase {
    const char* Name;
    TImage Source;
    // Flags decide whether the alpha mask counts; Bits is the size of a whole pixel and must be a
    // multiple of 8, as the payload is built from Bits / 8 bytes.
    uint32_t Flags, Bits;
    std::array<uint32_t, 4> Masks;
    TImage Expected;
  };
  const std::vector<TCase> cases = {
      {"A8R8G8B8", WithAlpha(), PfRgb | PfAlpha, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, WithAlpha()},
      {"X8R8G8B8 ignores the unused byte", WithAlpha(), PfRgb, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       Opaque(WithAlpha())},
      {"A8B8G8R8", WithAlpha(), PfRgb | PfAlpha, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, WithAlpha()},
      {"R8G8B8", SixColours(), PfRgb, 24, {0xFF0000, 0xFF00, 0xFF, 0}, SixColours()},
      {"R5G6B5", SixColours(), PfRgb, 16, {0xF800, 0x07E0, 0x001F, 0}, SixColours()},
      {"A1R5G5B5", OneBitAlpha(), PfRgb | PfAlpha, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, OneBitAlpha()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The payload goes by the masks alone, so the X8R8G8B8 case still carries real alpha bytes.
    // Without PfAlpha the decoder has to ignore them and return 255.
    const TBytes payload = MaskedPayload(c.Source, c.Bits / 8, c.Masks);
    // The size is fixed at 3 x 2, so every Source in the table must have that size.
    ExpectImage(Decode(TPictureKind::Dds, MakeDds(3, 2, c.Flags, "\0\0\0\0", c.Bits, c.Masks, payload)),
                c.Expected);
  }
}

namespace {

// One 4x4 block; rows 1 to 3 repeat row 0 when the indices do.
TBytes ColourBlock(uint16_t c0, uint16_t c1, uint32_t indices) {
  // The order of the two colours matters: in DXT1 a first value greater than the second selects
  // four colours, otherwise three colours and a clear one.
  TBytes out;
  PutLe16(out, c0);
  PutLe16(out, c1);
  PutLe32(out, indices);
  return out;
}

// Each row takes one byte, two bits a pixel with the leftmost pixel lowest: 0xE4 is 11 10 01 00 in
// binary, read from the right as 0, 1, 2, 3.
constexpr uint32_t Indices0123 = 0xE4E4E4E4;  // every row: indices 0, 1, 2, 3
// As numbers red is greater than blue, so swapping these two endpoints switches the DXT1 mode.
constexpr uint16_t Red565 = 0xF800, Blue565 = 0x001F;

// Repeats four pixels over four rows, to match blocks whose index bytes are the same in each row.
TImage RowOf(const std::vector<std::vector<uint8_t>>& row) {
  std::vector<std::vector<uint8_t>> all;
  for (int y = 0; y < 4; ++y) all.insert(all.end(), row.begin(), row.end());
  return MakeImage(4, 4, all);
}

// The first argument is taken by value, so the caller's own block is not extended.
TBytes Concat(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(Dds, Dxt1FourAndThreeColourBlocks) {
  // Red first gives four colours. Index 2 is two parts red to one part blue, (2 * 255 + 0) / 3 =
  // 170 and 255 / 3 = 85; index 3 is the reverse.
  ExpectImage(Decode(TPictureKind::Dds, MakeDds(4, 4, PfFourCC, "DXT1", 0, {},
                                                ColourBlock(Red565, Blue565, Indices0123))),
              RowOf({{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}));
  // Blue first gives three colours: index 2 is the plain mean, 255 / 2 cut to 127, and index 3 is
  // black with alpha 0.
  ExpectImage(Decode(TPictureKind::Dds, MakeDds(4, 4, PfFourCC, "DXT1", 0, {},
                                                ColourBlock(Blue565, Red565, Indices0123))),
              RowOf({{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, {0, 0, 0, 0}}));
}

TEST(Dds, Dxt3ExplicitAlphaAlwaysFourColours) {
  // The low half of each byte belongs to the left pixel, so 0x50, 0xFA reads 0, 5, 10, 15. Times
  // 17 these widen to 0, 85, 170 and 255.
  const TBytes alpha{0x50, 0xFA, 0x50, 0xFA, 0x50, 0xFA, 0x50, 0xFA};  // 0, 5, 10, 15 per row
  // With these endpoints DXT1 would switch to three colours. DXT3 must not, so index 2 is (2 *
  // blue + red) / 3 and index 3 is a mix as well, not clear black.
  ExpectImage(Decode(TPictureKind::Dds, MakeDds(4, 4, PfFourCC, "DXT3", 0, {},
                                                Concat(alpha, ColourBlock(Blue565, Red565, Indices0123)))),
              RowOf({{0, 0, 255, 0}, {255, 0, 0, 85}, {85, 0, 170, 170}, {170, 0, 85, 255}}));
}

TEST(Dds, Dxt5BothAlphaModes) {
  // Builds a DXT5 block from two alpha endpoints and one row of 3-bit indices used for all four
  // rows. The 16 indices fill 48 bits, written as six bytes with the lowest first; the colour half
  // is plain red, so only alpha varies.
  auto alphaBlock = [](uint8_t a0, uint8_t a1, std::array<uint64_t, 4> rowIndices) {
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= rowIndices[static_cast<size_t>(i % 4)] << (3 * i);
    TBytes out{a0, a1};
    for (int i = 0; i < 6; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return Concat(out, ColourBlock(Red565, Red565, 0));
  };
  // A first endpoint above the second gives six steps between them: index 2 is 6 * 255 / 7 = 218
  // and index 7 is 255 / 7 = 36, both cut down.
  ExpectImage(Decode(TPictureKind::Dds, MakeDds(4, 4, PfFourCC, "DXT5", 0, {}, alphaBlock(255, 0, {0, 1, 2, 7}))),
              RowOf({{255, 0, 0, 255}, {255, 0, 0, 0}, {255, 0, 0, 218}, {255, 0, 0, 36}}));
  // A first endpoint not above the second gives four steps between them plus fixed ends: index 2
  // is 255 / 5 = 51, index 5 is 4 * 255 / 5 = 204, and 6 and 7 are always 0 and 255.
  ExpectImage(Decode(TPictureKind::Dds, MakeDds(4, 4, PfFourCC, "DXT5", 0, {}, alphaBlock(0, 255, {2, 5, 6, 7}))),
              RowOf({{255, 0, 0, 51}, {255, 0, 0, 204}, {255, 0, 0, 0}, {255, 0, 0, 255}}));
}

TEST(Dds, PartBlocksAtTheEdgesAndMipLevelsIgnored) {
  const TBytes blocks = Concat(Concat(ColourBlock(Red565, Red565, 0), ColourBlock(Blue565, Blue565, 0)),
                               ColourBlock(0xFFFF, 0xFFFF, 0));  // the third block: a mip level
  // A 5 x 3 picture takes two blocks side by side, 16 bytes. The second gives only its first
  // column, and both lose their fourth row.
  const TPictureResult result = Decode(TPictureKind::Dds, MakeDds(5, 3, PfFourCC, "DXT1", 0, {}, blocks));
  ASSERT_TRUE(result) << result.Error;
  ASSERT_EQ(result.Image->Width, 5);
  ASSERT_EQ(result.Image->Height, 3);
  // The last pixel of the red block that is inside the picture; x = 4 below is the first column of
  // the blue one.
  EXPECT_EQ(PixelAt(*result.Image, 3, 2)[0], 255);
  EXPECT_EQ(PixelAt(*result.Image, 4, 0)[2], 255);
  EXPECT_EQ(PixelAt(*result.Image, 4, 0)[0], 0);
}

namespace {

// Four solid quadrants, so lossy coding leaves the quadrant centres close to the colours.
TImage Quadrants() {
  TImage image = Solid(32, 32, 0, 0, 0);
  const std::array<std::array<uint8_t, 3>, 4> colours{{{230, 30, 30}, {30, 200, 40}, {20, 40, 220}, {240, 240, 240}}};
  // The quadrant number is (y / 16) * 2 + x / 16, so x = 20, y = 5 gives 1, green. The borders lie
  // on multiples of 8, the side of a JPEG block, so no block mixes two colours.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      std::copy_n(colours[static_cast<size_t>((y / 16) * 2 + x / 16)].begin(), 3,
                  &image.Pixels[static_cast<size_t>((y * 32 + x) * 4)]);
  return image;
}

// Compares one point in each quadrant, at 4 or 20 in both directions, away from the borders. These
// positions are fixed, so expected must be laid out like Quadrants().
void ExpectClose(const TImage& actual, const TImage& expected, int tolerance) {
  ASSERT_EQ(actual.Width, expected.Width);
  ASSERT_EQ(actual.Height, expected.Height);
  for (int y = 4; y < 32; y += 16) {
    for (int x = 4; x < 32; x += 16) {
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(PixelAt(actual, x, y)[c], PixelAt(expected, x, y)[c], tolerance) << x << "," << y;
      // JPEG carries no alpha, so the decoder has to fill in 255.
      EXPECT_EQ(PixelAt(actual, x, y)[3], 255);
    }
  }
}

// Returns the position of the 0xFF byte, with the marker code one after it; callers add their
// field offsets to that. It throws when there is none, so a test can't patch some other place
// unnoticed.
size_t FindMarker(const TBytes& bytes, uint8_t marker) {
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == marker) return i;
  throw std::logic_error("marker not found");
}

}  // namespace

TEST(Jpeg, ColourGreyAndProgressive) {
  const TImage source = Quadrants();
  TPictureResult colour = Decode(TPictureKind::Jpeg, EncodeJpeg(source));
  ASSERT_TRUE(colour) << colour.Error;
  ExpectClose(*colour.Image, source, 8);

  TPictureResult progressive = Decode(TPictureKind::Jpeg, EncodeJpeg(source, 95, false, true));
  ASSERT_TRUE(progressive) << progressive.Error;
  ExpectClose(*progressive.Image, source, 8);

  TImage grey = source;
  // Copies red over green and blue, giving quadrants of 230, 30, 20 and 240. A one-component file
  // has no colour conversion to lose precision in, so the tolerance below is tighter.
  for (size_t i = 0; i < grey.Pixels.size(); i += 4) std::fill_n(&grey.Pixels[i + 1], 2, grey.Pixels[i]);
  TPictureResult greyResult = Decode(TPictureKind::Jpeg, EncodeJpeg(grey, 95, true));
  ASSERT_TRUE(greyResult) << greyResult.Error;
  ExpectClose(*greyResult.Image, grey, 4);
}

// libjpeg's own handler would end the process on these.
TEST(Jpeg, FatalErrorsComeBackAsErrors) {
  const TBytes good = EncodeJpeg(Quadrants());
  TBytes noComponents = good;
  // After the frame marker come two bytes of length, one of precision and two each of height and
  // width, so offset 9 is the component count.
  noComponents[FindMarker(good, 0xC0) + 9] = 0;
  TBytes badMarker = good;
  badMarker[FindMarker(good, 0xDA) + 1] = 0x02;  // start of scan becomes an unknown marker
  TBytes badSampling = good;
  // Offset 10 is the first component's id and 11 its sampling factors, one in each half of the
  // byte.
  badSampling[FindMarker(good, 0xC0) + 11] = 0x00;  // sampling factors 0x0
  // The last entry is only a start and an end marker, with no picture between them.
  for (const TBytes& bytes : {noComponents, badMarker, badSampling, TBytes{0xFF, 0xD8, 0xFF, 0xD9}}) {
    const TPictureResult result = Decode(TPictureKind::Jpeg, bytes);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.Error.empty());
  }
}

// Damage that libjpeg decodes past (stray bytes before a marker) leaves a usable picture,
// with the warning handed back; the end of the data coming early stays an error.
TEST(Jpeg, WarningsStillGiveThePicture) {
  const TImage source = Quadrants();
  const TBytes good = EncodeJpeg(source);
  // The undamaged file must give no warning, or the one found below could not be put down to the
  // stray bytes.
  ASSERT_TRUE(Decode(TPictureKind::Jpeg, good).Warning.empty());
  TBytes stray = good;
  const size_t eoi = good.size() - 2;  // the closing marker
  // There must be more stray bytes than the decoder's read-ahead swallows, so that some are left
  // for libjpeg to report when it looks for the marker.
  stray.insert(stray.begin() + static_cast<long>(eoi), 16, 0x12);  // the decoder reads ahead a few
  const TPictureResult result = Decode(TPictureKind::Jpeg, stray);
  ASSERT_TRUE(result) << result.Error;
  ExpectClose(*result.Image, source, 8);
  EXPECT_NE(result.Warning.find("extraneous bytes"), std::string::npos) << result.Warning;

  const TBytes cut(good.begin(), good.begin() + static_cast<long>(eoi));  // no EOI: ends early
  EXPECT_FALSE(Decode(TPictureKind::Jpeg, cut));
}

// A solid colour, arithmetic-coded, packs thousands of pixels into a byte: still a picture.
TEST(Jpeg, LargeSolidArithmeticPictures) {
  for (const int side : {2048, 4096}) {
    const TBytes bytes = EncodeJpeg(Solid(side, side, 30, 160, 90), 90, false, false, true);
    // At 2048 x 2048 the file has to be under 4096 bytes to pass. This keeps the case meaningful:
    // a decoder that judges size claims by pixels per byte must still let such a file through.
    ASSERT_GT(static_cast<size_t>(side) * side / bytes.size(), 1024u) << "not packed densely enough";
    const TPictureResult result = Decode(TPictureKind::Jpeg, bytes);
    ASSERT_TRUE(result) << side << ": " << result.Error;
    EXPECT_EQ(result.Image->Width, side);
    // The very last pixel shows that decoding reached the end of the picture and did not stop
    // after the first rows.
    const uint8_t* last = &result.Image->Pixels[result.Image->Pixels.size() - 4];
    EXPECT_NEAR(last[1], 160, 3) << side;
  }
}

TEST(Png, RgbaGreyAndRgb) {
  ExpectImage(Decode(TPictureKind::Png, EncodePng(WithAlpha(), 4)), WithAlpha());
  ExpectImage(Decode(TPictureKind::Png, EncodePng(SixColours(), 3)), SixColours());
  ExpectImage(Decode(TPictureKind::Png, EncodePng(Greys(), 1)), Greys());
}

// A valid but odd file that stb would read through a null pointer: refused instead.
TEST(Png, EmptyFirstDataChunkIsRefused) {
  TBytes png = EncodePng(SixColours(), 3);
  // IHDR takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of checksum.
  const size_t idat = 8 + 25;  // after the signature and IHDR
  // The type follows the four length bytes. The check makes sure that the writer put no other
  // chunk in between, as the insertion relies on this position.
  ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
  // A complete chunk: length zero, the type, no data, then the four checksum bytes.
  const TBytes empty{0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  png.insert(png.begin() + idat, empty.begin(), empty.end());
  EXPECT_FALSE(Decode(TPictureKind::Png, png));
}

namespace {

struct TSample {
  const char* Name;
  TPictureKind Kind;
  TBytes Bytes;
};

// Each sample must decode whole and fail at every shorter length, so a new one must not end in
// bytes its decoder can do without, such as DDS mip levels.
std::vector<TSample> ValidSamples() {
  return {
      {"bmp 8 bits", TPictureKind::Bmp, MakeBmp(Solid(4, 2, 1, 2, 3), {8, false, false})},
      {"bmp 24 bits", TPictureKind::Bmp, MakeBmp(Solid(4, 2, 1, 2, 3), {24, true, false})},
      {"tga colour-mapped", TPictureKind::Tga, MakeTga(SixColours(), {1, 8, false, false})},
      {"tga rle", TPictureKind::Tga, MakeTga(WithAlpha(), {2, 32, true, false})},
      {"dds masked", TPictureKind::Dds,
       MakeDds(3, 2, PfRgb, "\0\0\0\0", 24, {0xFF0000, 0xFF00, 0xFF, 0},
               MaskedPayload(SixColours(), 3, {0xFF0000, 0xFF00, 0xFF, 0}))},
      {"dds dxt5", TPictureKind::Dds, MakeDds(4, 4, PfFourCC, "DXT5", 0, {}, TBytes(16, 0x33))},
      {"jpeg", TPictureKind::Jpeg, EncodeJpeg(Quadrants())},
      {"jpeg progressive", TPictureKind::Jpeg, EncodeJpeg(Quadrants(), 80, false, true)},
      {"png", TPictureKind::Png, EncodePng(WithAlpha(), 4)},
  };
}

}  // namespace

TEST(DamagedPictures, EveryTruncationIsAnError) {
  for (const TSample& sample : ValidSamples()) {
    SCOPED_TRACE(sample.Name);
    // If the whole file did not decode, the failures of its prefixes would prove nothing.
    ASSERT_TRUE(Decode(sample.Kind, sample.Bytes));
    for (size_t length = 0; length < sample.Bytes.size(); ++length) {
      const TPictureResult result = DecodePicture(sample.Kind, sample.Bytes.data(), length);
      EXPECT_FALSE(result) << "prefix of " << length << " bytes";
      EXPECT_FALSE(result.Error.empty());
    }
  }
}

TEST(DamagedPictures, WrongKindIsAnError) {
  for (const TSample& sample : ValidSamples()) {
    for (TPictureKind other : {TPictureKind::Bmp, TPictureKind::Jpeg, TPictureKind::Tga, TPictureKind::Dds,
                               TPictureKind::Png, TPictureKind::Unknown}) {
      // Almost any bytes can pass for a TGA header, so nothing can be demanded there. The TGA
      // samples themselves are still tried as the other kinds.
      if (other == sample.Kind || other == TPictureKind::Tga) continue;  // TGA has no magic
      EXPECT_FALSE(Decode(other, sample.Bytes)) << sample.Name << " as kind " << static_cast<int>(other);
    }
  }
}

// Headers that claim far more pixels than the data holds fail before anything is allocated
// for them.
TEST(DamagedPictures, SizeClaimsBeyondTheDataFailFast) {
  std::vector<TSample> claims;
  TBytes bmp = MakeBmp(Solid(1, 1, 1, 2, 3), {24, false, false});
  // A BMP keeps its width at byte 18 and its height at 22. As RGBA this claim would need 16384 *
  // 16384 * 4 bytes, one gigabyte, while the data holds one pixel. Each push_back copies the
  // bytes, so the same buffer can be patched again.
  SetLe32(bmp, 18, 16384);
  SetLe32(bmp, 22, 16384);
  claims.push_back({"bmp", TPictureKind::Bmp, bmp});
  SetLe32(bmp, 18, 16385);
  SetLe32(bmp, 22, 1);
  claims.push_back({"bmp over the side limit", TPictureKind::Bmp, bmp});
  SetLe32(bmp, 18, 1);
  // Read as signed this is -2147483648. A negative height means rows from the top, but this one
  // has no positive counterpart in 32 bits, so simply negating it would overflow.
  SetLe32(bmp, 22, 0x80000000u);
  claims.push_back({"bmp most negative height", TPictureKind::Bmp, bmp});

  TBytes tga = MakeTga(Solid(1, 1, 1, 2, 3), {2, 24, true, false});
  // TGA keeps its width in bytes 12 and 13 and its height in 14 and 15, low byte first.
  tga[12] = tga[14] = 0x00;
  tga[13] = tga[15] = 0x40;  // 16384 x 16384
  claims.push_back({"tga rle", TPictureKind::Tga, tga});
  // The width becomes 0xFF00, 65280, while the height stays 16384.
  tga[13] = 0xFF;
  claims.push_back({"tga over the side limit", TPictureKind::Tga, tga});

  // DXT1 spends 8 bytes on each 4 x 4 block, so this size would need 4096 * 4096 * 8 bytes, 128
  // megabytes; 64 are given.
  claims.push_back({"dds dxt1", TPictureKind::Dds, MakeDds(16384, 16384, PfFourCC, "DXT1", 0, {}, TBytes(64, 0))});
  claims.push_back({"dds masked", TPictureKind::Dds,
                    MakeDds(16384, 16384, PfRgb, "\0\0\0\0", 32, {0xFF0000, 0xFF00, 0xFF, 0}, TBytes(64, 0))});

  TBytes png = EncodePng(Solid(1, 1, 1, 2, 3), 3);
  // PNG numbers have the high byte first: the width is in bytes 16 to 19 and the height in 20 to
  // 23, so 0x40 goes into the third byte of each.
  png[18] = png[22] = 0x40;  // IHDR: 16384 x 16384
  png[19] = png[23] = 0x00;
  claims.push_back({"png", TPictureKind::Png, png});
  TBytes pngChunk = EncodePng(Solid(1, 1, 1, 2, 3), 3);
  // The first byte of the chunk's length, which is its highest.
  pngChunk[8 + 25] = 0x7F;  // the data chunk claims two gigabytes
  claims.push_back({"png data chunk", TPictureKind::Png, pngChunk});

  TBytes jpeg = EncodeJpeg(Solid(8, 8, 1, 2, 3), 90, false, true);  // progressive: whole-image buffers
  const size_t sof = FindMarker(jpeg, 0xC2);
  // Sets the high bytes of the height and the width; the low bytes keep the source's 8, so each
  // side reads 0x3E08.
  jpeg[sof + 5] = jpeg[sof + 7] = 0x3E;  // 15872 x 15872
  claims.push_back({"jpeg", TPictureKind::Jpeg, jpeg});

  for (const TSample& claim : claims) {
    // Each claim is timed alone, on a clock that does not jump when the system time is set.
    // Filling buffers of the claimed size would show up as time.
    const auto start = std::chrono::steady_clock::now();
    const TPictureResult result = Decode(claim.Kind, claim.Bytes);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(result) << claim.Name;
    EXPECT_LT(seconds, 0.5) << claim.Name;
  }
}

TEST(DamagedPictures, NoDataIsAnError) {
  for (TPictureKind kind : {TPictureKind::Bmp, TPictureKind::Jpeg, TPictureKind::Tga, TPictureKind::Dds,
                            TPictureKind::Png, TPictureKind::Unknown}) {
    // With a size of zero the pointer is null, so it must not be read before the size is checked.
    EXPECT_FALSE(DecodePicture(kind, nullptr, 0));
  }
}

TEST(TopLeftTransparency, ColourOfTheFirstPixelBecomesClear) {
  // Only red, green and blue are compared, so alpha 77 and 255 both match the first pixel. One
  // step of blue is enough to differ, and such a pixel is made fully opaque even though it had
  // alpha 0.
  TImage image = MakeImage(3, 1, {{10, 20, 30, 77}, {10, 20, 31, 0}, {10, 20, 30, 255}});
  ApplyTopLeftTransparency(image);
  EXPECT_EQ(Describe(image), Describe(MakeImage(3, 1, {{10, 20, 30, 0}, {10, 20, 31, 255}, {10, 20, 30, 0}})));
  // An image without pixels has no first pixel to take the colour from, and must be left as it is.
  TImage empty;
  ApplyTopLeftTransparency(empty);
  EXPECT_TRUE(empty.Pixels.empty());
}

TEST(HalfSizeImage, EachPixelIsTheRoundedMeanOfTheBlockItCovers) {
  // One channel's values per pixel, rows from the top; the other channels follow suit.
  struct TCase {
    const char* What;
    int Width, Height;
    std::vector<int> Values;
    // Sides are halved and cut down, but never below 1: 3 gives 1, and 1 stays 1. A side of 1 also
    // makes the block one pixel thick, so in the row case 0 and 100 give 50.
    int HalfWidth, HalfHeight;
    std::vector<int> Half;
  } cases[] = {
      {"2 x 2", 2, 2, {0, 1, 1, 1}, 1, 1, {1}},           // 3/4 rounds up
      {"2 x 2, a quarter", 2, 2, {0, 0, 0, 2}, 1, 1, {1}},  // 2/4 rounds up
      {"2 x 2, under a half", 2, 2, {0, 0, 0, 1}, 1, 1, {0}},
      {"4 x 2", 4, 2, {0, 4, 8, 8, 4, 0, 8, 8}, 2, 1, {2, 8}},
      {"a last odd column left out", 3, 2, {10, 10, 255, 10, 10, 255}, 1, 1, {10}},
      {"a row: only its pixels", 4, 1, {0, 100, 200, 250}, 2, 1, {50, 225}},
      {"a column: only its pixels", 1, 4, {0, 100, 200, 250}, 1, 2, {50, 225}},
      {"one pixel stays", 1, 1, {77}, 1, 1, {77}},
  };
  for (const TCase& c : cases) {
    std::vector<uint8_t> rgba;
    // Red, blue and alpha all get the value and green its complement, so alpha must be averaged
    // like a colour.
    for (const int v : c.Values)
      rgba.insert(rgba.end(), {uint8_t(v), uint8_t(255 - v), uint8_t(v), uint8_t(v)});
    const TImage half = HalfSizeImage(rgba.data(), c.Width, c.Height);
    // The sizes are asserted first, so that the loop below can't index past the end of the result.
    ASSERT_EQ(half.Width, c.HalfWidth) << c.What;
    ASSERT_EQ(half.Height, c.HalfHeight) << c.What;
    ASSERT_EQ(half.Pixels.size(), c.Half.size() * 4) << c.What;
    for (size_t i = 0; i < c.Half.size(); ++i) {
      EXPECT_EQ(half.Pixels[i * 4], c.Half[i]) << c.What << " pixel " << i;
      EXPECT_EQ(half.Pixels[i * 4 + 3], c.Half[i]) << c.What << " alpha " << i;
    }
  }
  EXPECT_TRUE(HalfSizeImage(nullptr, 0, 0).Pixels.empty());
}

TEST(LoadPicture, ByExtensionFromAFile) {
  TTempFolder folder;
  WriteFile(folder.Path() + "pic.BMP", MakeBmp(SixColours(), {24, false, false}));
  // The same valid BMP bytes are stored under two other extensions. The name picks the decoder,
  // not the content, so both must fail.
  WriteFile(folder.Path() + "pic.gif", MakeBmp(SixColours(), {24, false, false}));
  WriteFile(folder.Path() + "bmp.tga", MakeBmp(SixColours(), {24, false, false}));
  ExpectImage(LoadPicture(folder.Path() + "pic.BMP"), SixColours());
  // The file was written as pic.BMP, so on a case-sensitive file system the loader has to find it
  // under its other spelling.
  ExpectImage(LoadPicture(folder.Path() + "PIC.bmp"), SixColours());  // letter case not asked
  for (const char* name : {"pic.gif", "bmp.tga", "missing.bmp"}) {
    const TPictureResult result = LoadPicture(folder.Path() + name);
    EXPECT_FALSE(result) << name;
    EXPECT_NE(result.Error.find(name), std::string::npos) << result.Error;
  }
}

// Each picture that can't be used, and each used despite damage, is one line of the warning
// log naming the file and why; loading it again adds nothing.
TEST(LoadPicture, ProblemsGoToTheWarningLog) {
  TTempFolder folder;
  TBytes stray = EncodeJpeg(Quadrants());
  stray.insert(stray.end() - 2, 16, 0x12);
  WriteFile(folder.Path() + "stray.jpg", stray);
  WriteFile(folder.Path() + "broken.bmp", TBytes{'B', 'M', 0, 0});
  WriteFile(folder.Path() + "good.bmp", MakeBmp(SixColours(), {24, false, false}));
  WriteFile(folder.Path() + "pic.gif", MakeBmp(SixColours(), {24, false, false}));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"stray.jpg", "extraneous bytes"}, {"broken.bmp", "BMP"}, {"missing.png", "cannot open"},
      {"pic.gif", "unknown picture kind"}};
  // The log is shared by the whole process, and lines left by earlier tests would spoil the count.
  WarningLog::Clear();
  // Two rounds make ten loads, but only the four problem files may leave a line, each once;
  // good.bmp leaves none.
  for (int round = 0; round < 2; ++round) {
    for (const auto& [name, _] : cases) LoadPicture(folder.Path() + name);
    LoadPicture(folder.Path() + "good.bmp");
  }
  const std::vector<std::string> lines = WarningLog::Lines();
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    // Lines are expected in the order of the first round, so line i belongs to case i. rfind from
    // position 0 returns 0 only when the line starts with the path.
    EXPECT_EQ(lines[i].rfind(folder.Path() + cases[i].first + ": ", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find(cases[i].second), std::string::npos) << lines[i];
  }
}
