// GL textures: a GL name, an exact pixel size (no power-of-two padding, no mipmaps), a pixel
// format, a premultiplied flag, linear or nearest filtering, clamp to edge. Image row 0 (the top)
// uploads at v = 0, and sprites show v = 0 at their top edge. Every live texture knows how to
// rebuild itself after a lost GL context: from its file, from a kept image, or through a reloader
// its owner installs (labels, render targets). Depends on base objects, images and the GL state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/base/ref.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/resources/image.h"

namespace engine {

enum class PixelFormat { RGBA8888, RGB565 };

class Texture : public Ref {
  public:
    // An upload of the image (RGBA8888, or converted to RGB565), without the cache. The image is
    // kept to rebuild the texture after a lost context, until a source file or a reloader replaces it.
    static Texture* createWithImage(Image* image, PixelFormat format = PixelFormat::RGBA8888);
    bool initWithImage(Image* image, PixelFormat format = PixelFormat::RGBA8888);
    static Texture* createWithPixels(const uint8_t* rgba, int width, int height, bool premultiplied);
    // RGBA pixels of width × height, row 0 at v = 0 (null pixels: undefined content, as render
    // targets start).
    bool initWithPixels(const uint8_t* rgba, int width, int height, bool premultiplied);
    ~Texture() override;

    unsigned name() const { return name_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // Equal to the pixel size.
    Size contentSize() const { return Size(float(width_), float(height_)); }
    PixelFormat pixelFormat() const { return format_; }
    bool isPremultiplied() const { return premultiplied_; }
    // {ONE, ONE_MINUS_SRC_ALPHA} for premultiplied pixels, {SRC_ALPHA, ONE_MINUS_SRC_ALPHA} else.
    BlendFunc defaultBlendFunc() const {
        return premultiplied_ ? BlendFunc::premultiplied() : BlendFunc::straight();
    }
    size_t byteCount() const { return size_t(width_) * height_ * (format_ == PixelFormat::RGB565 ? 2 : 4); }

    // Pixels whose first row is the picture's bottom, as a render target holds them: sprites show
    // such a texture the right way up. Off for uploads, which start with the picture's top row.
    void setRowsBottomUp(bool bottomUp) { rowsBottomUp_ = bottomUp; }
    bool rowsBottomUp() const { return rowsBottomUp_; }

    // Linear filtering is the default; nearest keeps pixels sharp when scaled.
    void setLinearFilter(bool linear);
    bool isLinearFilter() const { return linear_; }

    // Gives the texture a fresh GL name holding the image's pixels (linear, clamp-to-edge, RGBA,
    // level 0 at the image's size); the recorded size and format stay as they were. Used by the
    // canvas undo; the image is kept to rebuild the texture after a lost context.
    bool replacePixels(Image* image);

    // --- rebuilding after a lost context ---------------------------------------------------
    // The file a texture came from: a reload decodes it again.
    void setSourceFile(const std::string& fullPath) {
        sourceFile_ = fullPath;
        keptImage_ = nullptr;
    }
    const std::string& sourceFile() const { return sourceFile_; }
    // Keeps the image so a reload can upload it again (keyed textures).
    void keepImage(Image* image) { keptImage_ = image; }
    // The owner re-fills the texture itself (labels re-render, render targets restore pixels).
    using Reloader = std::function<bool(Texture*)>;
    void setReloader(Reloader reloader) {
        reloader_ = std::move(reloader);
        if (reloader_) keptImage_ = nullptr;
    }
    // Forgets the dead GL name and rebuilds the pixels from the source. False when nothing is left
    // to rebuild from, or the source fails (the texture is then empty but safe to draw).
    bool reload();
    // Rebuilds every live texture, in creation order.
    static void reloadAll();
    static size_t liveCount();

  private:
    Texture();
    bool upload(const uint8_t* rgba, int width, int height, PixelFormat format);
    void applyParameters();

    unsigned name_ = 0;
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool premultiplied_ = false;
    bool linear_ = true;
    bool rowsBottomUp_ = false;
    std::string sourceFile_;
    RefPtr<Image> keptImage_;
    Reloader reloader_;
    uint64_t serial_ = 0;
};

}  // namespace engine
