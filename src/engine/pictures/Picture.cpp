// Picture kinds by extension, dispatch to the decoders, file loading, the top-left rule,
// the halving of mipmap levels, and the helpers the decoders share.
#include "engine/pictures/Picture.h"

#include "engine/pictures/PictureDecoders.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <bit>

namespace pictures {

TPictureResult Failure(std::string why) { return TPictureResult{nullptr, std::move(why), {}}; }

TPictureResult Success(TImage&& image) {
  return TPictureResult{std::make_shared<const TImage>(std::move(image)), {}, {}};
}

// The 64-bit parameters let a decoder pass unsigned 32-bit header fields unchanged: 0xFFFFFFFF
// arrives as 4294967295 and is refused, where an int could have turned it into -1.
bool SidesAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide;
}

TImage BlankImage(int width, int height) {
  TImage image;
  image.Width = width;
  image.Height = height;
  image.Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  return image;
}

// The first loop returns at the first nonzero alpha, so a picture with even one such pixel stays
// untouched. Call it only once every pixel is in place.
void MakeOpaqueIfAlphaEmpty(TImage& image) {
  for (size_t i = 3; i < image.Pixels.size(); i += 4)
    if (image.Pixels[i] != 0) return;
  for (size_t i = 3; i < image.Pixels.size(); i += 4) image.Pixels[i] = 255;
}

TMaskChannel::TMaskChannel(uint32_t mask) : FMask(mask) {
  // For the mask 0x07E0 the shift is 5 and the maximum 63. A zero mask is skipped because
  // countr_zero gives 32 for it, and shifting a 32-bit value by 32 is undefined.
  if (mask != 0) {
    FShift = std::countr_zero(mask);
    FMax = mask >> FShift;
  }
}

uint8_t TMaskChannel::Extract(uint32_t value) const {
  // An absent channel has FMax 0, so this return also keeps the division below from dividing by
  // zero.
  if (FMask == 0) return 0;
  const uint64_t field = (value & FMask) >> FShift;
  // Adding half of FMax rounds to the nearest value: a 6-bit field of 32 gives (8160 + 31) / 63 =
  // 130. The field is 64 bits wide since a full 32-bit one times 255 would overflow.
  return static_cast<uint8_t>((field * 255 + FMax / 2) / FMax);
}

}  // namespace pictures

TPictureKind PictureKindOfFile(const std::string& fileName) {
  const std::string ext = LowerCase(ExtractFileExt(fileName));
  if (ext == ".bmp") return TPictureKind::Bmp;
  if (ext == ".jpg" || ext == ".jpeg") return TPictureKind::Jpeg;
  if (ext == ".tga") return TPictureKind::Tga;
  if (ext == ".dds") return TPictureKind::Dds;
  if (ext == ".png") return TPictureKind::Png;
  return TPictureKind::Unknown;
}

TPictureResult DecodePicture(TPictureKind kind, const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return pictures::Failure("empty picture data");
  switch (kind) {
    case TPictureKind::Bmp: return pictures::DecodeBmp(data, size);
    case TPictureKind::Jpeg: return pictures::DecodeJpeg(data, size);
    case TPictureKind::Tga: return pictures::DecodeTga(data, size);
    case TPictureKind::Dds: return pictures::DecodeDds(data, size);
    case TPictureKind::Png: return pictures::DecodePng(data, size);
    case TPictureKind::Unknown: break;
  }
  return pictures::Failure("unknown picture kind");
}

namespace {

// Larger than any texture the game can upload (8192 x 8192 RGBA is 256 MiB decoded, far
// less as a file in any of the kinds read here).
constexpr size_t kMaxPictureFileBytes = size_t{128} << 20;

// The picture of a file, or why there is none ("cannot open", "cannot read", "larger than
// ...", the decoder's reason).
TPictureResult ReadPictureFile(const std::string& path, TPictureKind kind) {
  const TWholeFile file = ReadWholeFile(path, kMaxPictureFileBytes);
  switch (file.Status) {
    case TWholeFileStatus::Read: break;
    case TWholeFileStatus::Missing: return pictures::Failure("cannot open");
    // Passed on in the reader's own words. The two fixed texts begin with "cannot ", which
    // LoadPicture looks for when it words its message.
    case TWholeFileStatus::TooLarge: return pictures::Failure(file.Error);
    case TWholeFileStatus::Failed: return pictures::Failure("cannot read");
  }
  return DecodePicture(kind, reinterpret_cast<const uint8_t*>(file.Bytes.data()),
                       file.Bytes.size());
}

}  // namespace

TPictureResult LoadPicture(const std::string& fileName) {
  const TPictureKind kind = PictureKindOfFile(fileName);
  // The kind comes from the name alone, so an unknown extension is refused before the disk is
  // searched.
  if (kind == TPictureKind::Unknown) {
    WarningLog::Warn(fileName, "unknown picture kind");
    return pictures::Failure("unknown picture kind: " + fileName);
  }
  TPictureResult result = ReadPictureFile(FindFileNoCase(fileName), kind);
  if (!result) {
    // Logged before the name is worked into Error, as the log receives the file name separately.
    WarningLog::Warn(fileName, result.Error);
    // "cannot open" becomes "cannot open a.tga", while "bad TGA size" becomes "a.tga: bad TGA
    // size".
    result.Error = result.Error.starts_with("cannot ") ? result.Error + " " + fileName
                                                       : fileName + ": " + result.Error;
  } else if (!result.Warning.empty()) {
    WarningLog::Warn(fileName, "used despite damage: " + result.Warning);
  }
  return result;
}

void ApplyTopLeftTransparency(TImage& image) {
  // An image without pixels has no top-left colour to read.
  if (image.Pixels.size() < 4) return;
  const uint8_t r = image.Pixels[0], g = image.Pixels[1], b = image.Pixels[2];
  for (size_t i = 0; i + 3 < image.Pixels.size(); i += 4) {
    // The old alpha is neither compared nor kept; whatever the decoder stored there is
    // overwritten.
    const bool sameColour =
        image.Pixels[i] == r && image.Pixels[i + 1] == g && image.Pixels[i + 2] == b;
    image.Pixels[i + 3] = sameColour ? 0 : 255;
  }
}

TImage HalfSizeImage(const uint8_t* rgba, int width, int height) {
  TImage half;
  // A side of zero or less gives an empty 0 x 0 image. A 1 x 1 input gives 1 x 1 again, so a
  // caller building a chain of levels has to stop there itself.
  if (width <= 0 || height <= 0) return half;
  half.Width = std::max(1, width / 2);
  half.Height = std::max(1, height / 2);
  half.Pixels.resize(static_cast<size_t>(half.Width) * half.Height * 4);
  const auto at = [rgba, width](int x, int y, int channel) {
    return static_cast<unsigned>(rgba[(static_cast<size_t>(y) * width + x) * 4 + channel]);
  };
  for (int y = 0; y < half.Height; ++y)
    for (int x = 0; x < half.Width; ++x) {
      // The clamp matters only for a side of 1, where both samples fall on pixel 0 and it counts
      // twice. With width 5, x = 1 reads columns 2 and 3, and column 4 is never read.
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
      uint8_t* out = &half.Pixels[(static_cast<size_t>(y) * half.Width + x) * 4];
      // The added 2 rounds to nearest: 10, 11, 11 and 11 sum to 43, and 45 / 4 gives 11 where
      // plain division would give 10.
      for (int c = 0; c < 4; ++c)
        out[c] = static_cast<uint8_t>((at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) +
                                       at(x1, y1, c) + 2) / 4);
    }
  return half;
}
