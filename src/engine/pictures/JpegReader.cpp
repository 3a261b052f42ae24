// JPEG through libjpeg, decompression only. libjpeg's own error handler ends the process and
// prints to stderr: ours jumps back here and turns the message into an error value. A
// warning (a few stray bytes before a marker, a damaged thumbnail) does not stop the
// decode: the picture is used and the first warning goes back with it. The end of the
// data coming too soon is the one warning taken as an error, so a truncated file is never
// shown half grey.
#include "engine/pictures/PictureDecoders.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace pictures {
namespace {

// More pixels than any texture needs (8192 x 8192); a larger claim is refused before it
// costs memory. Solid-colour arithmetic-coded pictures pack thousands of pixels into a
// byte, so the file's size says nothing about how many pixels it may rightly claim.
constexpr uint64_t MaxPixels = uint64_t{8192} * 8192;
// Progressive files with endless scans cost time without end; real ones have a few dozen.
constexpr int MaxScans = 500;

struct TErrorManager {
  jpeg_error_mgr Base;  // first, so libjpeg's pointer is ours
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  char Warning[JMSG_LENGTH_MAX];  // the first warning; empty when there was none
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<TErrorManager*>(info->err);
  info->err->format_message(info, manager->Message);
  std::longjmp(manager->Jump, 1);
}

// Level -1 is a warning; trace messages (levels 0 and up) are dropped.
void EmitMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  if (info->err->msg_code == JWRN_JPEG_EOF) ErrorExit(info);
  auto* manager = reinterpret_cast<TErrorManager*>(info->err);
  if (manager->Warning[0] == '\0') info->err->format_message(info, manager->Warning);
}

void OutputMessage(j_common_ptr) {}

void LimitScans(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > MaxScans) {
    auto* manager = reinterpret_cast<TErrorManager*>(info->err);
    std::snprintf(manager->Message, sizeof manager->Message, "JPEG has too many scans");
    std::longjmp(manager->Jump, 1);
  }
}

// Owns the decompressor; destroying it is safe whether or not decoding finished.
class TDecompressor {
 public:
  TDecompressor() {
    FInfo.err = jpeg_std_error(&FErrors.Base);
    FErrors.Base.error_exit = ErrorExit;
    FErrors.Base.emit_message = EmitMessage;
    FErrors.Base.output_message = OutputMessage;
    FErrors.Message[0] = '\0';
    FErrors.Warning[0] = '\0';
    FProgress.progress_monitor = LimitScans;
  }
  ~TDecompressor() {
    if (FCreated) jpeg_destroy_decompress(&FInfo);
  }
  TDecompressor(const TDecompressor&) = delete;
  TDecompressor& operator=(const TDecompressor&) = delete;

  // Every libjpeg call that may fail runs inside Decode, below the setjmp.
  std::string Decode(const uint8_t* data, size_t size, TImage& image);
  // The first warning of a decode that went through; empty when there was none.
  std::string Warning() const { return FErrors.Warning; }

 private:
  std::string ReadHeader(const uint8_t* data, size_t size);
  void ReadPixels(TImage& image);
  void ConvertCmyk(TImage& image);

  jpeg_decompress_struct FInfo{};
  TErrorManager FErrors{};
  jpeg_progress_mgr FProgress{};
  std::vector<JSAMPROW> FRows;  // a member: a longjmp must not skip its destructor
  bool FCreated = false;
  bool FCmyk = false;
};

std::string TDecompressor::Decode(const uint8_t* data, size_t size, TImage& image) {
  // Nothing with a destructor may live between here and a longjmp into this frame.
  if (setjmp(FErrors.Jump)) return std::string("JPEG: ") + FErrors.Message;
  jpeg_create_decompress(&FInfo);
  FCreated = true;
  FInfo.progress = &FProgress;
  if (std::string why = ReadHeader(data, size); !why.empty()) return why;
  ReadPixels(image);
  return {};
}

std::string TDecompressor::ReadHeader(const uint8_t* data, size_t size) {
  jpeg_mem_src(&FInfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&FInfo, TRUE);
  const uint64_t pixels = static_cast<uint64_t>(FInfo.image_width) * FInfo.image_height;
  if (!SidesAllowed(FInfo.image_width, FInfo.image_height) || pixels > MaxPixels)
    return "bad JPEG size";
  FCmyk = FInfo.jpeg_color_space == JCS_CMYK || FInfo.jpeg_color_space == JCS_YCCK;
  FInfo.out_color_space = FCmyk ? JCS_CMYK : JCS_EXT_RGBA;
  return {};
}

// The image is made once libjpeg has started, so a file that ends too soon (which a
// progressive one shows while starting) costs none of it.
void TDecompressor::ReadPixels(TImage& image) {
  jpeg_start_decompress(&FInfo);
  image = BlankImage(static_cast<int>(FInfo.output_width), static_cast<int>(FInfo.output_height));
  FRows.resize(FInfo.output_height);
  const size_t stride = static_cast<size_t>(image.Width) * 4;
  for (size_t y = 0; y < FRows.size(); ++y) FRows[y] = image.Pixels.data() + stride * y;
  // As many rows a call as libjpeg likes to give: fewer calls than one row at a time.
  while (FInfo.output_scanline < FInfo.output_height)
    jpeg_read_scanlines(&FInfo, FRows.data() + FInfo.output_scanline,
                        FInfo.output_height - FInfo.output_scanline);
  jpeg_finish_decompress(&FInfo);
  if (FCmyk) ConvertCmyk(image);
}

// Adobe writes CMYK inverted, which is what libjpeg hands back.
void TDecompressor::ConvertCmyk(TImage& image) {
  for (size_t i = 0; i + 3 < image.Pixels.size(); i += 4) {
    uint8_t* p = &image.Pixels[i];
    const int k = p[3];
    p[0] = static_cast<uint8_t>(p[0] * k / 255);
    p[1] = static_cast<uint8_t>(p[1] * k / 255);
    p[2] = static_cast<uint8_t>(p[2] * k / 255);
    p[3] = 255;
  }
}

}  // namespace

TPictureResult DecodeJpeg(const uint8_t* data, size_t size) {
  TDecompressor decompressor;
  TImage image;
  if (std::string why = decompressor.Decode(data, size, image); !why.empty()) return Failure(why);
  TPictureResult result = Success(std::move(image));
  if (const std::string warning = decompressor.Warning(); !warning.empty())
    result.Warning = "JPEG: " + warning;
  return result;
}

}  // namespace pictures
