// Render targets: a texture of exactly the asked size with its own frame buffer. Between begin()
// and end() everything drawn lands in its pixels; begin saves the bound frame buffer, viewport,
// matrices and clear colour and end puts them back, so targets nest. Inside, the projection is
// 0..width × 0..height and the model-view is identity, so a node visited there is drawn with its
// own transform only. As a node it shows its inner sprite upright, centred on its position.
// Its pixels survive a lost context through a copy taken before the application goes to the
// background. Depends on sprites, textures, images and the batcher.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/sprite.h"

namespace engine {

class Image;

class RenderTexture : public Node {
  public:
    // width × height pixels, RGBA8888; with depthStencil a depth 24 + stencil 8 buffer (depth 16
    // when the packed format is missing). Null and a log line when GL refuses the frame buffer.
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                 bool depthStencil = false);
    bool init(int width, int height, PixelFormat format, bool depthStencil);
    ~RenderTexture() override;

    // Drawn upright; its blend function is {ONE, ONE_MINUS_SRC_ALPHA} until changed.
    Sprite* sprite() const { return sprite_.get(); }
    Texture* texture() const { return texture_.get(); }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

    void begin();
    // begin, then a clear of the colour (and depth and stencil when present); floats 0..1.
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Outside begin/end: begin-with-clear, then end.
    void clear(float r, float g, float b, float a);

    // The pixels as a new image: flipped into display order (row 0 at the top), or as GL holds
    // them (bottom row first). Premultiplied. Null when the read fails.
    Image* newImage(bool flipped = true);

    // A new frame buffer with the current texture as its colour attachment (after the texture's
    // pixels were replaced under a new GL name); no depth or stencil; the previous binding stays.
    void reattachFramebuffer();

    // Keeps a copy of the pixels for a lost context (the application goes to the background).
    void saveForBackground();
    static void saveAllForBackground();

    void draw() override;

  protected:
    RenderTexture() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);

  private:
    struct Saved {
        int framebuffer;
        int viewport[4];
        float clearColor[4];
    };
    bool makeFramebuffer();
    bool restorePixels(Texture* texture);

    int width_ = 0;
    int height_ = 0;
    bool depthStencil_ = false;
    unsigned framebuffer_ = 0;
    unsigned depthBuffer_ = 0;
    RefPtr<Texture> texture_;
    RefPtr<Sprite> sprite_;
    std::vector<Saved> saved_;
    std::vector<uint8_t> backgroundCopy_;  // GL order, bottom row first
};

}  // namespace engine
