/*
 * Lets nodes be drawn off screen into a texture, which this node then shows through a sprite of
 * its own. Drawing goes between begin and end: begin saves the GL state and sets up matrices for
 * the target, end puts everything back. Clearing, reading an image and saving for the background
 * all use that same pair. Live targets are kept in a shared set so their pixels can be copied out
 * before the GL context is lost; the texture's reloader later rebuilds texture and frame buffer
 * from that copy.
 */
#include "platform/engine/nodes/render_texture.h"

#include <cstring>
#include <set>

#include "platform/engine/base/log.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/math/matrix.h"
#include "platform/engine/resources/image.h"

namespace engine {

namespace {

// Far enough for anything drawn in 2-D; only keeps GL from clipping it.
constexpr float kDepthRange = 1024;

// The set is allocated once and never destroyed, so a target destroyed during program exit can
// still erase itself.
std::set<RenderTexture*>& liveTargets() {
    static auto* targets = new std::set<RenderTexture*>();
    return *targets;
}

// Matches whole words in the space-separated list, so a name that is only the start of a longer
// extension name does not count. The check for p == list comes first because p[-1] would otherwise
// read before the string.
bool hasGLExtension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, bool depthStencil) {
    // The namespace has to be written out: inside the class, plain create would find this member
    // and hide the template.
    return engine::create<RenderTexture>(width, height, format, depthStencil);
}

bool RenderTexture::init(int width, int height, PixelFormat format, bool depthStencil) {
    if (width <= 0 || height <= 0) {
        ENGINE_LOG("RenderTexture: bad size %dx%d", width, height);
        return false;
    }
    if (!Node::init()) return false;
    width_ = width;
    height_ = height;
    depthStencil_ = depthStencil;
    // Render targets hold RGBA8888 whatever was asked: the frame buffer needs a colour-renderable
    // format on every GLES2 driver.
    (void)format;
    texture_ = Texture::createWithPixels(nullptr, width, height, true);
    if (!texture_) return false;
    if (!makeFramebuffer()) return false;
    RenderTexture* self = this;
    // The reloader holds a bare pointer to this node, which is why the destructor resets it: the
    // texture may outlive the node.
    texture_->setReloader([self](Texture* texture) { return self->restorePixels(texture); });
    sprite_ = Sprite::createWithTexture(texture_.get());
    // GL puts row 0 of a rendered texture at the bottom, while the sprite expects row 0 at the
    // top.
    sprite_->setFlipY(true);
    sprite_->setBlendFunc(BlendFunc::premultiplied());
    sprite_->setPosition(width / 2.0f, height / 2.0f);
    setContentSize(Size(float(width), float(height)));
    setAnchorPoint(Point(0.5f, 0.5f));
    // Registered only once everything above has succeeded, so saveAllForBackground never meets a
    // target without a frame buffer from a failed init.
    liveTargets().insert(this);
    // The texture was created without pixels; this gives it a defined, transparent start.
    clear(0, 0, 0, 0);
    return true;
}

RenderTexture::~RenderTexture() {
    liveTargets().erase(this);
    if (texture_) texture_->setReloader(nullptr);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
}

// Needs a live texture_, whose GL name it attaches. The caller's frame buffer is bound again even
// on failure, and names already generated stay in the fields for the destructor to delete.
bool RenderTexture::makeFramebuffer() {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->name(), 0);
    if (depthStencil_) {
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        // With the packed format, one render buffer serves as both the depth and the stencil
        // attachment.
        if (hasGLExtension("GL_OES_packed_depth_stencil")) {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        } else {
            // Nothing drawn relies on depth or stencil contents: depth alone is enough.
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        }
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
        ENGINE_LOG("RenderTexture: the %dx%d frame buffer is incomplete", width_, height_);
        return false;
    }
    return true;
}

// Calls may nest, since the saved states form a stack. The flush comes first because quads already
// queued belong to the buffer that is still bound.
void RenderTexture::begin() {
    QuadBatcher::shared().flush();
    Saved s;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColor);
    saved_.push_back(s);

    MatrixStack& projection = MatrixStack::projection();
    projection.push();
    // One unit is one pixel with the origin at the lower left: for a width of 200, x 0 maps to the
    // left edge and 200 to the right. The identity model-view below keeps outer node transforms
    // out of the target.
    projection.load(Mat4::orthographic(0, float(width_), 0, float(height_), -kDepthRange, kDepthRange));
    MatrixStack& modelView = MatrixStack::modelView();
    modelView.push();
    modelView.loadIdentity();

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // Set after begin has saved the old clear colour, so end can restore it.
    glClearColor(r, g, b, a);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (depthBuffer_) {
        glClearDepthf(1);
        glClearStencil(0);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
}

void RenderTexture::end() {
    if (saved_.empty()) {
        ENGINE_LOG("RenderTexture: end without begin");
        return;
    }
    // Quads queued for the target must be drawn before the frame buffer, viewport and matrices
    // change back.
    QuadBatcher::shared().flush();
    Saved s = saved_.back();
    saved_.pop_back();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(s.framebuffer));
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    glClearColor(s.clearColor[0], s.clearColor[1], s.clearColor[2], s.clearColor[3]);
    MatrixStack::modelView().pop();
    MatrixStack::projection().pop();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// Returns null on failure. Going through begin flushes pending quads first, so the image includes
// them, and end runs before the failure check so the state is restored either way.
Image* RenderTexture::newImage(bool flipped) {
    Image* image = Image::createFromPixels(nullptr, width_, height_, true);
    if (!image) return nullptr;
    begin();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    bool failed = glGetError() != GL_NO_ERROR;
    end();
    if (failed) {
        ENGINE_LOG("RenderTexture: the pixels cannot be read back");
        return nullptr;
    }
    // glReadPixels delivers the bottom row first; flipping puts the top row first.
    if (flipped) image->flipVertically();
    return image;
}

void RenderTexture::reattachFramebuffer() {
    QuadBatcher::shared().flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint old = framebuffer_;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->name(), 0);
    // Inside begin/end the target's own buffer was bound: keep drawing into the new one.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous) == old ? framebuffer_ : GLuint(previous));
    // Deleted last: GL falls back to frame buffer 0 when the bound one is deleted, and by now the
    // old one is no longer bound.
    if (old) glDeleteFramebuffers(1, &old);
}

void RenderTexture::saveForBackground() {
    // Four bytes per pixel: a 200x100 target takes 80000. The cast makes the whole product size_t.
    backgroundCopy_.assign(size_t(width_) * height_ * 4, 0);
    begin();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, backgroundCopy_.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    end();
}

// Needs a current GL context, as each target reads its pixels back.
void RenderTexture::saveAllForBackground() {
    for (RenderTexture* target : liveTargets()) target->saveForBackground();
}

bool RenderTexture::restorePixels(Texture* texture) {
    // The frame buffer and depth names died with the old context.
    framebuffer_ = 0;
    depthBuffer_ = 0;
    // The saved states name frame buffers of the old context, so they are dropped as well.
    saved_.clear();
    // Only a copy of exactly the right size is used. Without one the target comes back
    // transparent, through the clear below.
    const uint8_t* pixels =
        backgroundCopy_.size() == size_t(width_) * height_ * 4 ? backgroundCopy_.data() : nullptr;
    // GL order matches the texture's: row 0 of the copy is row 0 of the texture.
    bool ok = texture->initWithPixels(pixels, width_, height_, true) && makeFramebuffer();
    if (ok && !pixels) clear(0, 0, 0, 0);
    // Emptied only after the upload, as pixels points into it. A later reload without a new save
    // then starts transparent instead of showing old content.
    backgroundCopy_.clear();
    return ok;
}

// The sprite is not a child, so it is visited here, between the children with negative z and the
// rest.
void RenderTexture::draw() {
    if (sprite_) sprite_->visit();
}

}  // namespace engine
