// What the director's frame does on GL: at its start the no-border viewport, a clear and the
// engine's GL defaults; at its end a flush of the batcher. Installing it also gives fades their
// colour-layer overlay and the director its restore hook for a lost context (programs rebuilt,
// every texture and render target reloaded, state cache forgotten). Also the scissor in design
// space, and the screen read back into an image. Depends on the director, the batcher, programs,
// textures and render textures.
#pragma once

#include "platform/engine/director/render_hooks.h"
#include "platform/engine/math/geometry.h"

namespace engine {

class Image;

class GLRenderer : public RenderHooks {
  public:
    static GLRenderer& shared();

    // Sets the director's render hooks, fade overlay and restore hook to the GL ones. Safe to call
    // more than once: only the last restore hook installed acts.
    // Also links the built-in programs and draws once with each (see warmPrograms), so that the
    // first scene change does not stall on the driver.
    static void install();
    // Links the built-in programs and draws one invisible quad with each in the state the scenes
    // use, so that the driver compiles its shader variants now rather than inside the first frame
    // that shows them. Leaves the frame buffer's pixels and the draw counters as they were.
    static void warmPrograms();

    void beginFrame() override;
    void endFrame() override;
    // Draw calls of the last finished frame.
    unsigned lastFrameDrawCalls() const { return lastFrameDrawCalls_; }
    // The colour frames are cleared to (opaque black by default).
    void setClearColor(const Color4F& color) { clearColor_ = color; }

  private:
    GLRenderer() = default;
    unsigned lastFrameDrawCalls_ = 0;
    unsigned installs_ = 0;
    Color4F clearColor_{0, 0, 0, 1};
};

// Before the application goes to the background: render targets keep a copy of their pixels.
void saveGraphicsForBackground();
// After a new GL context replaced a lost one: state cache forgotten, programs rebuilt, textures
// and render targets reloaded, GL defaults set again.
void restoreGraphicsAfterContextLoss();

// Scissor boxes in design points, through the director's viewport origin and scale; they do not
// nest (a second box replaces the first). Inside a render target the box applies to its pixels
// with the same origin and scale. Both flush the batcher first.
void enableScissor(const Rect& designBox);
void disableScissor();

// The bound frame buffer's pixels (x, y, w, h in pixels, y up) as an image with row 0 at the top.
// Null when the size is empty.
Image* readFramebuffer(int x, int y, int width, int height);

}  // namespace engine
