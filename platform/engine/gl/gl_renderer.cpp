/*
 * Ties GL drawing to the director: install() registers the frame hooks, the maker of the fade
 * overlay and the restore after a lost context. In each frame beginFrame() sets the viewport and
 * blending and clears, the visited nodes draw, and endFrame() sends what is still queued in the
 * shared QuadBatcher. Quads wait in that queue, so code here that changes GL state or reads pixels
 * flushes it first; otherwise earlier quads would be drawn with later state or be missing from the
 * result.
 */
#include "platform/engine/gl/gl_renderer.h"

#include <cmath>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/gl/program.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/color_layer.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/resources/image.h"

namespace engine {

GLRenderer& GLRenderer::shared() {
    static GLRenderer renderer;
    return renderer;
}

namespace {

void setGLDefaults() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
}

}  // namespace

// Needs a current GL context, since it ends by compiling and drawing.
void GLRenderer::install() {
    Director& director = Director::shared();
    director.setRenderHooks(&shared());
    director.setFadeOverlayFactory([](const Color3B& color) -> Node* {
        // Created with zero alpha, so the overlay is clear until the fade sets its opacity.
        return ColorLayer::create(Color4B{color.r, color.g, color.b, 0});
    });
    // Installing again (a host hook and the launch both may) must not restore twice: a second
    // restore would find the render targets' saved pixels already used up.
    unsigned id = ++shared().installs_;
    director.addRestoreHook([id] {
        if (id == shared().installs_) restoreGraphicsAfterContextLoss();
    });
    warmPrograms();
}

// Draws once with each of the two programs while nothing is shown yet; if either is unavailable it
// does nothing.
void GLRenderer::warmPrograms() {
    Program* textured = Program::positionTextureColor();
    Program* coloured = Program::positionColor();
    if (!textured || !coloured) return;
    QuadBatcher::shared().flush();
    // A corner of clip space, in a colour of zero alpha: with either blend the frame buffer
    // keeps its pixels.
    Vertex strip[4];
    // In triangle strip order: bottom left, bottom right, top left, top right. The low bit of i
    // gives u and the high bit v, so corner 2 has (0, 1).
    const float corners[4][2] = {{-1, -1}, {-0.9f, -1}, {-1, -0.9f}, {-0.9f, -0.9f}};
    for (int i = 0; i < 4; ++i) {
        strip[i].x = corners[i][0];
        strip[i].y = corners[i][1];
        strip[i].color = Color4B{0, 0, 0, 0};
        strip[i].u = float(i & 1);
        strip[i].v = float(i >> 1);
    }
    const uint8_t clear[4] = {0, 0, 0, 0};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GLState& gl = GLState::shared();
    gl.bindTexture(texture, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With no buffer bound, the attribute pointers below are read as addresses in client memory,
    // so strip must live until the draws are issued.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnable(GL_BLEND);
    struct Pass {
        Program* program;
        BlendFunc blend;
        unsigned attributes;
    } passes[] = {
        {textured, BlendFunc::premultiplied(), kAttributeMaskAll},
        {coloured, BlendFunc::straight(), kAttributeMaskPosition | kAttributeMaskColor},
    };
    for (const Pass& pass : passes) {
        pass.program->use();
        pass.program->setMvp(Mat4::identity());
        gl.blendFunc(pass.blend.src, pass.blend.dst);
        gl.enableAttributes(pass.attributes);
        glVertexAttribPointer(kAttributePosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), &strip[0].x);
        glVertexAttribPointer(kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), &strip[0].color);
        if (pass.attributes & kAttributeMaskTexCoord)
            glVertexAttribPointer(kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &strip[0].u);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    gl.deleteTexture(texture);
    // The driver builds what the draws need before they run; waiting here keeps that work out of
    // the first frame.
    glFinish();
}

// Quads left from before the frame are drawn under the old viewport and then wiped by the clear,
// instead of turning up in this frame.
void GLRenderer::beginFrame() {
    QuadBatcher::shared().flush();
    QuadBatcher::shared().startFrame();
    Rect v = Director::shared().viewport();
    // Rounded rather than cut off, so a float edge of 239.9999 becomes 240 and not 239.
    glViewport(GLint(std::lround(v.origin.x)), GLint(std::lround(v.origin.y)),
               GLsizei(std::lround(v.size.width)), GLsizei(std::lround(v.size.height)));
    setGLDefaults();
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    // Nothing is drawn with depth or stencil, so only colour needs clearing.
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::endFrame() {
    QuadBatcher::shared().flush();
    // Read after the flush, which may itself issue the frame's last draw.
    lastFrameDrawCalls_ = QuadBatcher::shared().drawCallsThisFrame();
}

// Has to run while the context is still alive; the flush lets pending quads reach their render
// targets before those are saved.
void saveGraphicsForBackground() {
    QuadBatcher::shared().flush();
    RenderTexture::saveAllForBackground();
}

// Needs the new context to be current. The batcher drops its old names before flushing, and the
// cached state is invalidated twice: first because it describes the dead context, then because
// reloading programs and textures changes bindings.
void restoreGraphicsAfterContextLoss() {
    // Whatever was queued belongs to the dead context.
    QuadBatcher::shared().forgetGLObjects();
    QuadBatcher::shared().flush();
    GLState::shared().invalidate();
    setGLDefaults();
    Program::reloadAll();
    Texture::reloadAll();
    GLState::shared().invalidate();
}

void enableScissor(const Rect& box) {
    QuadBatcher::shared().flush();
    Director& director = Director::shared();
    Rect v = director.viewport();
    float sx = director.scaleX(), sy = director.scaleY();
    glEnable(GL_SCISSOR_TEST);
    // Turns scene units into frame buffer pixels. With scale 2 and a viewport starting at 10, a
    // box at x 5.25 and 10.25 wide starts at 20.5, floored to 20, and is 20.5 wide, raised to 21.
    glScissor(GLint(std::floor(box.origin.x * sx + v.origin.x)),
              GLint(std::floor(box.origin.y * sy + v.origin.y)), GLsizei(std::ceil(box.size.width * sx)),
              GLsizei(std::ceil(box.size.height * sy)));
}

// Flushed before the test goes off, so quads queued inside the box are still clipped.
void disableScissor() {
    QuadBatcher::shared().flush();
    glDisable(GL_SCISSOR_TEST);
}

// Reads from whichever frame buffer is bound, with y counted from the bottom; an empty size or a
// failed image gives null.
Image* readFramebuffer(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        ENGINE_LOG("readFramebuffer: empty size %dx%d", width, height);
        return nullptr;
    }
    QuadBatcher::shared().flush();
    Image* image = Image::createFromPixels(nullptr, width, height, true);
    if (!image) return nullptr;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels());
    // Back to GL's default, which other pixel reads may count on.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // glReadPixels delivers the bottom row first; flipping puts the top row first.
    image->flipVertically();
    return image;
}

}  // namespace engine
