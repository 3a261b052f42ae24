// Sections: glyph rendering (FreeType), atlas packing, the font's queries.
#include "engine/fonts/GLBitmapFont.h"

#include "platform/FontFiles.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"
#include "platform/WholeFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <optional>

namespace {

constexpr int kAtlasWidth = 256;
constexpr int kPadding = 1;  // empty pixels between cells, so filtering never bleeds

// A font file far beyond any the game uses (a large one with every script is ~20 MiB).
constexpr size_t kMaxFontFileBytes = 64u << 20;

// --- Glyph rendering --------------------------------------------------------------------

struct TLibraryDeleter {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct TFaceDeleter {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using TLibraryPtr = std::unique_ptr<FT_LibraryRec_, TLibraryDeleter>;
using TFacePtr = std::unique_ptr<FT_FaceRec_, TFaceDeleter>;

// A rendered glyph before packing: its metrics and its coverage bitmap.
struct TRenderedGlyph {
  TGLGlyph Glyph;
  std::vector<uint8_t> Coverage;  // Width * Height bytes
};

int CeilPixels(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

// The code points of the Windows-1251 ranges, in code order, each once.
std::vector<char32_t> CodePointsOf(const std::vector<std::pair<int, int>>& ranges) {
  std::vector<char32_t> codes;
  for (const auto& [first, last] : ranges)
    for (int b = std::max(first, 0); b <= std::min(last, 255); ++b) {
      const char32_t c = Cp1251ToCodePoint(static_cast<unsigned char>(b));
      if (c != 0 && c != U'\uFFFD') codes.push_back(c);
    }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

// Renders one code point, or nothing when the face lacks it.
std::optional<TRenderedGlyph> RenderGlyph(FT_Face face, char32_t code, int ascender) {
  if (FT_Get_Char_Index(face, code) == 0) return std::nullopt;
  if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return std::nullopt;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) return std::nullopt;

  TRenderedGlyph r;
  r.Glyph.CodePoint = code;
  r.Glyph.Width = static_cast<int>(bitmap.width);
  r.Glyph.Height = static_cast<int>(bitmap.rows);
  r.Glyph.OffsetX = slot->bitmap_left;
  r.Glyph.OffsetY = ascender - slot->bitmap_top;
  r.Glyph.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
  r.Coverage.resize(static_cast<size_t>(r.Glyph.Width) * r.Glyph.Height);
  for (int y = 0; y < r.Glyph.Height; ++y)
    std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch, r.Glyph.Width,
                r.Coverage.begin() + static_cast<ptrdiff_t>(y) * r.Glyph.Width);
  return r;
}

// --- Atlas packing ----------------------------------------------------------------------

// Places the cells in rows of the atlas width and returns the atlas height.
int PlaceCells(std::vector<TRenderedGlyph>& glyphs) {
  int x = kPadding, y = kPadding, rowHeight = 0;
  for (auto& r : glyphs) {
    if (x + r.Glyph.Width + kPadding > kAtlasWidth) {
      x = kPadding;
      y += rowHeight + kPadding;
      rowHeight = 0;
    }
    r.Glyph.AtlasX = x;
    r.Glyph.AtlasY = y;
    x += r.Glyph.Width + kPadding;
    rowHeight = std::max(rowHeight, r.Glyph.Height);
  }
  return y + rowHeight + kPadding;
}

// White pixels with the glyphs' coverage in alpha.
TImage DrawAtlas(const std::vector<TRenderedGlyph>& glyphs, int height) {
  TImage atlas;
  atlas.Width = kAtlasWidth;
  atlas.Height = height;
  atlas.Pixels.assign(static_cast<size_t>(kAtlasWidth) * height * 4, 255);
  for (size_t i = 3; i < atlas.Pixels.size(); i += 4) atlas.Pixels[i] = 0;
  for (const auto& r : glyphs)
    for (int y = 0; y < r.Glyph.Height; ++y)
      for (int x = 0; x < r.Glyph.Width; ++x) {
        const size_t at =
            (static_cast<size_t>(r.Glyph.AtlasY + y) * kAtlasWidth + r.Glyph.AtlasX + x) * 4;
        atlas.Pixels[at + 3] = r.Coverage[static_cast<size_t>(y) * r.Glyph.Width + x];
      }
  return atlas;
}

}  // namespace

// --- The font ---------------------------------------------------------------------------

TGLBitmapFont::TGLBitmapFont(std::string family, int pixelHeight, bool bold,
                             std::vector<std::pair<int, int>> ranges)
    : FFamily(std::move(family)),
      FPixelHeight(pixelHeight),
      FBold(bold),
      FRanges(std::move(ranges)) {}

TGLBitmapFont::~TGLBitmapFont() = default;

void TGLBitmapFont::Rasterise() const {
  FRasterised = true;
  FLineHeight = FPixelHeight;  // kept when no font can be opened
  if (FPixelHeight <= 0) return;
  const std::optional<TFontFile> file = FindFontFile(FFamily, FBold);
  if (!file) {
    WarningLog::Warn(FFamily, "no font file found; its texts are not drawn");
    return;
  }
  // Read by the game, not by FreeType, which would open the file under a narrow name
  // (wrong on Windows where the name is not in the ANSI code page). Kept while the face is.
  const TWholeFile bytes = ReadWholeFile(file->Path, kMaxFontFileBytes);
  if (!bytes) {
    WarningLog::Warn(file->Path, "the font file cannot be read: " + bytes.Error);
    return;
  }

  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return;
  TLibraryPtr library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte*>(bytes.Bytes.data()),
                         static_cast<FT_Long>(bytes.Bytes.size()), file->Index, &rawFace) != 0) {
    WarningLog::Warn(file->Path, "not a font FreeType can read");
    return;
  }
  TFacePtr face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(FPixelHeight)) != 0) return;

  const FT_Size_Metrics& metrics = face->size->metrics;
  const int ascender = CeilPixels(metrics.ascender);
  FLineHeight = ascender + CeilPixels(-metrics.descender);

  std::vector<TRenderedGlyph> rendered;
  for (const char32_t code : CodePointsOf(FRanges))
    if (auto r = RenderGlyph(face.get(), code, ascender)) rendered.push_back(std::move(*r));
  if (rendered.empty()) return;

  FAtlas = DrawAtlas(rendered, PlaceCells(rendered));
  FGlyphs.reserve(rendered.size());
  for (const auto& r : rendered) FGlyphs.push_back(r.Glyph);
}

const TImage& TGLBitmapFont::Atlas() const {
  if (!FRasterised) Rasterise();
  return FAtlas;
}

const TGLGlyph* TGLBitmapFont::Glyph(char32_t codePoint) const {
  if (!FRasterised) Rasterise();
  const auto it = std::lower_bound(
      FGlyphs.begin(), FGlyphs.end(), codePoint,
      [](const TGLGlyph& g, char32_t c) { return g.CodePoint < c; });
  return it != FGlyphs.end() && it->CodePoint == codePoint ? &*it : nullptr;
}

int TGLBitmapFont::LineHeight() const {
  if (!FRasterised) Rasterise();
  return FLineHeight;
}

int TGLBitmapFont::TextWidth(const std::string& utf8Line) const {
  int width = 0;
  for (const char32_t c : Utf8ToCodePoints(utf8Line))
    if (const TGLGlyph* g = Glyph(c)) width += g->Advance;
  return width;
}
