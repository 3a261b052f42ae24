/*
 * Uploads pictures, font atlases and two built-in images as GL textures and hands out their names,
 * uploading again only when no matching entry exists. Material and Smoothed differ just in the
 * filters and wrapping they pass to Picture, which forms its key from them; Atlas keeps entries of
 * its own. Unusable images give 0 instead of a texture. A first use binds the new texture to the
 * active unit, so callers must bind what they draw with after asking for it.
 */
#include "engine/render/GLTextures.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kGradientSize = 64;

// The pixel buffer must hold at least four bytes per pixel, or the upload would read past its end.
// The size_t cast keeps the product from overflowing an int.
bool Usable(const TImage& image, GLint maxSize) {
  return image.Width > 0 && image.Height > 0 && image.Width <= maxSize &&
         image.Height <= maxSize &&
         image.Pixels.size() >= static_cast<size_t>(image.Width) * image.Height * 4;
}

// Magnifying never uses smaller levels, so LinearMipmap counts as plain linear here.
GLint MagFilter(TTextureFilter f) { return f == TTextureFilter::Nearest ? GL_NEAREST : GL_LINEAR; }

GLint MinFilter(TTextureFilter f) {
  switch (f) {
    case TTextureFilter::Nearest: return GL_NEAREST;
    case TTextureFilter::LinearMipmap: return GL_LINEAR_MIPMAP_NEAREST;
    default: return GL_LINEAR;
  }
}

// The mipmap levels under the bound texture's level 0, made here rather than by the driver:
// software GL compiles a shader of its own for each kind of picture it is asked to mipmap,
// which made most of the code it compiled before the first frame.
void UploadSmallerLevels(int width, int height, const uint8_t* rgba) {
  TImage level = HalfSizeImage(rgba, width, height);
  // A mipmapped texture is complete only with every level down to 1 x 1; an 8 x 4 picture needs 4
  // x 2, 2 x 1 and 1 x 1 below it. The loop therefore relies on HalfSizeImage reaching 1 x 1.
  for (GLint index = 1;; ++index) {
    glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, level.Width, level.Height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, level.Pixels.data());
    if (level.Width == 1 && level.Height == 1) return;
    level = HalfSizeImage(level.Pixels.data(), level.Width, level.Height);
  }
}

TGLTexture Upload(int width, int height, const uint8_t* rgba, GLint wrap, TTextureFilter mag,
                  TTextureFilter min) {
  TGLTexture t = NewTexture();
  glBindTexture(GL_TEXTURE_2D, t.Name());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, MagFilter(mag));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(min));
  // The other filters read level 0 alone, so they need no further levels.
  if (min == TTextureFilter::LinearMipmap) UploadSmallerLevels(width, height, rgba);
  return t;
}

// White, with alpha falling from 1 at the centre to 0 at the inscribed circle's edge.
std::vector<uint8_t> GradientPixels() {
  std::vector<uint8_t> p(kGradientSize * kGradientSize * 4, 255);
  const float half = kGradientSize * 0.5f;
  for (int y = 0; y < kGradientSize; ++y)
    for (int x = 0; x < kGradientSize; ++x) {
      // Distances are measured from pixel centres, in units of the radius. Halfway out, r = 0.5
      // gives alpha 0.25, stored as 63. Beyond the circle the square would rise again, hence the
      // explicit 0 for the corners.
      const float r = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
      const float a = r < 1.0f ? (1.0f - r) * (1.0f - r) : 0.0f;
      p[(static_cast<size_t>(y) * kGradientSize + x) * 4 + 3] = static_cast<uint8_t>(a * 255.0f);
    }
  return p;
}

}  // namespace

TGLTextureCache::TGLTextureCache() {
  // Picture and Atlas check sizes against this limit; left at 0, it would refuse every image.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &FMaxSize);
  const uint8_t white[4] = {255, 255, 255, 255};
  FWhite = Upload(1, 1, white, GL_REPEAT, TTextureFilter::Nearest, TTextureFilter::Nearest);
  const std::vector<uint8_t> gradient = GradientPixels();
  FGradient = Upload(kGradientSize, kGradientSize, gradient.data(), GL_CLAMP_TO_EDGE,
                     TTextureFilter::Linear, TTextureFilter::Linear);
}

GLuint TGLTextureCache::Material(const TGLLibMaterial& material) {
  return Picture(material.Picture, material.MagFilter, material.MinFilter, GL_REPEAT);
}

GLuint TGLTextureCache::Smoothed(const TGLLibMaterial& material) {
  return Picture(material.Picture, TTextureFilter::Linear, TTextureFilter::LinearMipmap,
                 GL_CLAMP_TO_EDGE);
}

GLuint TGLTextureCache::Picture(const std::shared_ptr<const TImage>& picture,
                                TTextureFilter mag, TTextureFilter min, GLint wrap) {
  if (!picture || !Usable(*picture, FMaxSize)) return 0;
  // Filters and wrapping belong to the texture object, so one picture used in two ways needs two
  // textures.
  const TKey key{picture.get(), mag, min, wrap};
  auto it = FPictures.find(key);
  if (it == FPictures.end()) {
    // The entry shares ownership of the picture, which keeps its address from being reused while
    // the key exists.
    TPictureTexture entry{picture, Upload(picture->Width, picture->Height, picture->Pixels.data(),
                                          wrap, mag, min)};
    it = FPictures.emplace(key, std::move(entry)).first;
  }
  return it->second.Texture.Name();
}

GLuint TGLTextureCache::Atlas(const TImage& atlas) {
  if (!Usable(atlas, FMaxSize)) return 0;
  // A new address gets an empty entry, which the test below then fills. Pixels rewritten in place,
  // with the same size and buffer, are not noticed.
  TAtlasTexture& entry = FAtlases[&atlas];
  // A changed size or buffer means another atlas now lives at this address.
  if (!entry.Texture || entry.Width != atlas.Width || entry.Height != atlas.Height ||
      entry.Pixels != atlas.Pixels.data()) {
    entry.Width = atlas.Width;
    entry.Height = atlas.Height;
    entry.Pixels = atlas.Pixels.data();
    entry.Texture = Upload(atlas.Width, atlas.Height, atlas.Pixels.data(), GL_CLAMP_TO_EDGE,
                           TTextureFilter::Nearest, TTextureFilter::Nearest);
  }
  return entry.Texture.Name();
}
