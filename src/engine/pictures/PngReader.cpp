// PNG through stb_image. The header's size and the chunk lengths are checked against the
// data before stb gets the file, since stb allocates what they claim before it knows
// whether the data can fill it.
#include "engine/pictures/PictureDecoders.h"

#include <climits>
#include <cstring>
#include <memory>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace pictures {
namespace {

constexpr size_t SignatureSize = 8;
constexpr size_t IhdrEnd = SignatureSize + 8 + 13;  // signature, chunk length and type, IHDR
// Deflate never expands more than this: a longer claim cannot be filled by the data.
constexpr uint64_t MaxDeflateRatio = 1032;

uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

int SamplesPerPixel(int colourType) {
  switch (colourType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette
    case 4: return 2;  // grey + alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

// stb allocates what a data chunk claims before reading it, and copies an empty first data
// chunk from a null buffer: every chunk up to IEND must lie within the data, and the first
// data chunk must not be empty.
std::string CheckChunks(const uint8_t* data, size_t size) {
  bool seenData = false;
  for (size_t at = SignatureSize;;) {
    if (size - at < 12) return "truncated PNG";
    const uint32_t length = Be32(data + at);
    if (length > size - at - 12) return "truncated PNG chunk";
    const bool isData = std::memcmp(data + at + 4, "IDAT", 4) == 0;
    if (isData && length == 0 && !seenData) return "empty PNG data chunk";
    seenData = seenData || isData;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return {};
    at += 12 + length;
  }
}

std::string CheckHeader(const uint8_t* data, size_t size) {
  static const uint8_t signature[SignatureSize] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < IhdrEnd || std::memcmp(data, signature, SignatureSize) != 0 ||
      std::memcmp(data + 12, "IHDR", 4) != 0)
    return "not a PNG file";
  if (size > INT_MAX) return "PNG too large";
  const uint32_t width = Be32(data + 16), height = Be32(data + 20);
  const int depth = data[24], samples = SamplesPerPixel(data[25]);
  if (!SidesAllowed(width, height) || samples == 0 || depth == 0 || depth > 16)
    return "bad PNG header";
  const uint64_t rawBytes = (static_cast<uint64_t>(width) * samples * depth + 7) / 8 * height;
  if (rawBytes > size * MaxDeflateRatio) return "bad PNG size";
  return CheckChunks(data, size);
}

}  // namespace

TPictureResult DecodePng(const uint8_t* data, size_t size) {
  if (std::string why = CheckHeader(data, size); !why.empty()) return Failure(why);
  int width = 0, height = 0, channels = 0;
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4),
      stbi_image_free);
  if (!pixels) return Failure(std::string("PNG: ") + stbi_failure_reason());
  TImage image;
  image.Width = width;
  image.Height = height;
  image.Pixels.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  return Success(std::move(image));
}

}  // namespace pictures
