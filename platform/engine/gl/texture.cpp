/*
 * Owns GL texture names and can fill them again after a context loss. Creation goes through
 * upload, which records size and format, while replacePixels swaps in a new name with other
 * pixels. Live textures sit in a registry that reloadAll walks; reload uses the first source it
 * finds: the reloader, the kept image, the source file, or else empty storage. Names are bound and
 * deleted through GLState so that its record follows, and queued quads are flushed before a name
 * is deleted.
 */
#include "platform/engine/gl/texture.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/gl/quad_batcher.h"

namespace engine {

namespace {

// Live textures by creation serial, so reloads run in a stable order.
std::map<uint64_t, Texture*>& liveTextures() {
    // Left on the heap for good, so a texture destroyed during static destruction can still take
    // itself out.
    static auto* textures = new std::map<uint64_t, Texture*>();
    return *textures;
}
uint64_t g_nextSerial = 1;

std::vector<uint16_t> toRgb565(const uint8_t* rgba, size_t count) {
    std::vector<uint16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba + i * 4;
        // Keeps the top 5, 6 and 5 bits and drops alpha: 255, 128, 64 becomes 31, 32, 8, packed as
        // 0xFC08.
        out[i] = uint16_t(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
    }
    return out;
}

}  // namespace

Texture::Texture() : serial_(g_nextSerial++) {
    liveTextures()[serial_] = this;
}

Texture::~Texture() {
    liveTextures().erase(serial_);
    // Quads queued with this texture must reach GL before its name goes.
    if (name_ && QuadBatcher::shared().pendingQuads() > 0) QuadBatcher::shared().flush();
    GLState::shared().deleteTexture(name_);
}

Texture* Texture::createWithImage(Image* image, PixelFormat format) {
    Texture* t = new Texture();
    if (!t->initWithImage(image, format)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture* Texture::createWithPixels(const uint8_t* rgba, int width, int height, bool premultiplied) {
    Texture* t = new Texture();
    if (!t->initWithPixels(rgba, width, height, premultiplied)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture::initWithImage(Image* image, PixelFormat format) {
    if (!image || image->width() <= 0) {
        ENGINE_LOG("Texture: no image to upload");
        return false;
    }
    premultiplied_ = image->isPremultiplied();
    if (!upload(image->pixels(), image->width(), image->height(), format)) return false;
    // Set only after a successful upload; reload reads the pixels again from here.
    keptImage_ = image;
    return true;
}

bool Texture::initWithPixels(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (width <= 0 || height <= 0) {
        ENGINE_LOG("Texture: bad size %dx%d", width, height);
        return false;
    }
    premultiplied_ = premultiplied;
    // The pixels are not kept, so unless another source is set, reload can only make empty storage
    // of this size.
    return upload(rgba, width, height, PixelFormat::RGBA8888);
}

bool Texture::upload(const uint8_t* rgba, int width, int height, PixelFormat format) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (width > maxSize || height > maxSize)) {
        ENGINE_LOG("Texture: %dx%d is beyond this GL's limit of %d", width, height, maxSize);
        return false;
    }
    GLState& gl = GLState::shared();
    if (!name_) glGenTextures(1, &name_);
    gl.bindTexture(name_, 0);
    applyParameters();
    // Rows are tightly packed: an RGB565 row of width 3 is 6 bytes, and the default alignment of 4
    // would make GL step 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == PixelFormat::RGB565) {
        std::vector<uint16_t> packed;
        if (rgba) packed = toRgb565(rgba, size_t(width) * height);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                     rgba ? packed.data() : nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    width_ = width;
    height_ = height;
    format_ = format;
    if (glGetError() == GL_OUT_OF_MEMORY) {
        ENGINE_LOG("Texture: out of memory for %dx%d", width, height);
        return false;
    }
    return true;
}

void Texture::applyParameters() {
    // Acts on the texture bound at the moment, so callers bind first. No mipmaps are made, so the
    // minifying filter must not need them, and GLES2 samples sizes that are not powers of two only
    // with clamped edges.
    GLint filter = linear_ ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Texture::setLinearFilter(bool linear) {
    linear_ = linear;
    // Without a name the choice is only stored; the next upload applies it.
    if (!name_) return;
    GLState::shared().bindTexture(name_, 0);
    applyParameters();
}

bool Texture::replacePixels(Image* image) {
    if (!image || image->width() <= 0) return false;
    // A new GL name: the old one may still be attached to a frame buffer somewhere. Quads queued
    // with the old name reach GL first.
    if (name_ && QuadBatcher::shared().pendingQuads() > 0) QuadBatcher::shared().flush();
    GLState& gl = GLState::shared();
    gl.deleteTexture(name_);
    name_ = 0;
    glGenTextures(1, &name_);
    gl.bindTexture(name_, 0);
    linear_ = true;
    applyParameters();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width(), image->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->pixels());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    keptImage_ = image;
    sourceFile_.clear();
    return true;
}

bool Texture::reload() {
    // The name died with the old context: forget it, never delete it (it may be reused already).
    GLState::shared().forgetTexture(name_);
    name_ = 0;
    if (reloader_) return reloader_(this);
    if (keptImage_) {
        // Replaced pixels may differ in size from the recorded one, which stays as it was.
        int w = width_, h = height_;
        // upload overwrites size and format, so they are saved and put back. A recorded 64x64 with
        // a kept 128x32 image uploads 128x32 as RGBA8888, then reports 64x64 again.
        PixelFormat f = format_;
        Image* image = keptImage_.get();
        bool same = image->width() == w && image->height() == h;
        bool ok = upload(image->pixels(), image->width(), image->height(), same ? f : PixelFormat::RGBA8888);
        width_ = w;
        height_ = h;
        format_ = f;
        return ok;
    }
    if (!sourceFile_.empty()) {
        RefPtr<Image> image = Image::createFromFile(sourceFile_);
        if (image) return upload(image->pixels(), image->width(), image->height(), format_);
        ENGINE_LOG("Texture: \"%s\" cannot be reloaded", sourceFile_.c_str());
        return false;
    }
    int w = width_, h = height_;
    // A null source allocates storage with undefined pixels; with no recorded width there is
    // nothing to make and the result is false.
    return w > 0 && upload(nullptr, w, h, format_);
}

void Texture::reloadAll() {
    // Holding a reference to each keeps it alive, and the copy lets a reloader create or destroy
    // textures without upsetting a loop over the registry.
    std::vector<RefPtr<Texture>> all;
    for (auto& entry : liveTextures()) all.emplace_back(entry.second);
    for (auto& t : all) t->reload();
}

size_t Texture::liveCount() {
    return liveTextures().size();
}

}  // namespace engine
