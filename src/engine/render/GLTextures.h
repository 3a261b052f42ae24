// Textures of the renderer: one per material picture and filter choice (the picture kept
// alive with it, so an address is never mistaken for another picture), one per font atlas,
// a white texel for untextured quads and the radial gradient of the lens flare.
#pragma once

#include "engine/materials/GLMaterial.h"
#include "engine/render/GLObjects.h"

#include <map>
#include <memory>
#include <tuple>

class TGLTextureCache {
 public:
  TGLTextureCache();  // on the current context

  // The texture of a material's picture, or 0 when it has none or it cannot be used.
  GLuint Material(const TGLLibMaterial& material);
  // The same picture filtered smoothly and not repeated (its edges would blend with the
  // opposite ones), for drawing a screen sprite at another size than its own.
  GLuint Smoothed(const TGLLibMaterial& material);
  // The texture of a font atlas, or 0 for an empty atlas. Atlases are keyed by address:
  // a font keeps its atlas for as long as it lives.
  GLuint Atlas(const TImage& atlas);
  // Drops the texture of an atlas whose font is about to go.
  void ForgetAtlas(const TImage& atlas) { FAtlases.erase(&atlas); }
  GLuint White() const { return FWhite.Name(); }
  GLuint FlareGradient() const { return FGradient.Name(); }

 private:
  using TKey = std::tuple<const TImage*, TTextureFilter, TTextureFilter, GLint>;
  GLuint Picture(const std::shared_ptr<const TImage>& picture, TTextureFilter mag,
                 TTextureFilter min, GLint wrap);
  struct TPictureTexture {
    std::shared_ptr<const TImage> Picture;
    TGLTexture Texture;
  };
  struct TAtlasTexture {
    int Width = 0, Height = 0;
    const uint8_t* Pixels = nullptr;
    TGLTexture Texture;
  };

  std::map<TKey, TPictureTexture> FPictures;
  std::map<const TImage*, TAtlasTexture> FAtlases;
  TGLTexture FWhite;
  TGLTexture FGradient;
  GLint FMaxSize = 0;
};
