/*
 * Builds a GLES2 context without a window and gives it an offscreen frame buffer as its screen.
 * create() opens the display, picks a configuration, then makes the context and the screen; a
 * failing step logs and returns null, and the destructor releases what was already made. Context
 * and screen are separate steps, so resize() rebuilds the screen alone while recreate() rebuilds
 * both. The screen's GL calls act on whichever context is current, so this one must be current
 * before resize() or bindScreen().
 */
#include "platform/engine/gl/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "platform/engine/base/log.h"
#include "platform/engine/gl/gl.h"

namespace engine {

namespace {

// Matches whole names only. Looking for EGL_KHR_image in "EGL_KHR_image_base EGL_KHR_image", the
// first hit is followed by an underscore and rejected, and the search goes on to the second. A
// null list has no extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        // The start of the list is tested first, so p[-1] is never read before the string.
        bool startOk = p == list || p[-1] == ' ';
        bool endOk = p[n] == ' ' || p[n] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

// Client extensions are asked for without a display; an EGL that has none returns null, which
// leads to the default display.
EGLDisplay openDisplay() {
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY) return d;
        }
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

std::unique_ptr<EglContext> EglContext::create(int width, int height) {
    std::unique_ptr<EglContext> ctx(new EglContext());
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        ENGINE_LOG("EGL: no display");
        return nullptr;
    }
    // Stored only once initialised: after an earlier failure display_ is null and the destructor
    // makes no EGL calls.
    ctx->display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        ENGINE_LOG("EGL: OpenGL ES is not available");
        return nullptr;
    }
    // Surfaceless displays offer pbuffer configurations; any surface type will do without one.
    EGLConfig config = nullptr;
    EGLint count = 0;
    for (EGLint surfaceType : {EGL_PBUFFER_BIT, 0}) {
        const EGLint attribs[] = {EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES2_BIT,
                                  EGL_SURFACE_TYPE,
                                  surfaceType,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_NONE};
        // eglChooseConfig also succeeds when nothing matches, hence the test of count.
        if (eglChooseConfig(display, attribs, &config, 1, &count) && count > 0) break;
    }
    if (count < 1) {
        ENGINE_LOG("EGL: no RGBA8 GLES2 configuration");
        return nullptr;
    }
    ctx->config_ = config;
    ctx->width_ = width;
    ctx->height_ = height;
    if (!ctx->createContext() || !ctx->createScreen()) return nullptr;
    return ctx;
}

// Leaves the calling thread with no current context, even if another EglContext was current, so
// that one needs makeCurrent() before its next GL call.
EglContext::~EglContext() {
    destroyContext();
    // The display stays initialised: EGL hands every context of the process the same display, so
    // terminating it here would pull it from under the others (and Mesa unloads its driver then).
    if (display_) eglReleaseThread();
}

bool EglContext::createContext() {
    const EGLint ctxAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, ctxAttribs);
    if (context_ == EGL_NO_CONTEXT) {
        // Failures are stored as null, which is what destroyContext() and makeCurrent() test for.
        context_ = nullptr;
        ENGINE_LOG("EGL: cannot create a GLES2 context (0x%x)", eglGetError());
        return false;
    }
    const char* exts = eglQueryString(display_, EGL_EXTENSIONS);
    if (!hasExtension(exts, "EGL_KHR_surfaceless_context")) {
        // One pixel is enough: drawing goes to the screen frame buffer, and EGL only needs a
        // surface to bind.
        const EGLint pbAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config_, pbAttribs);
        if (surface_ == EGL_NO_SURFACE) {
            surface_ = nullptr;
            ENGINE_LOG("EGL: neither surfaceless contexts nor pbuffers are available");
            return false;
        }
    }
    return makeCurrent();
}

void EglContext::destroyContext() {
    if (!display_) return;
    // Unbound first, because EGL puts off destroying a context or surface while it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
    surface_ = nullptr;
    context_ = nullptr;
    // The GL names died with the context. Zeroing them keeps the makeCurrent() inside recreate()
    // from binding an old name in the new context.
    screenFbo_ = screenColor_ = screenDepth_ = 0;
}

bool EglContext::makeCurrent() const {
    EGLSurface s = surface_ ? surface_ : EGL_NO_SURFACE;
    if (!eglMakeCurrent(display_, s, s, context_)) {
        ENGINE_LOG("EGL: cannot make the context current (0x%x)", eglGetError());
        return false;
    }
    // Zero while createContext() runs, as the screen is made only afterwards.
    if (screenFbo_) bindScreen();
    return true;
}

// Works from the list alone and needs no context; a null list gives four bits a channel and 16-bit
// depth without stencil.
EglContext::ScreenFormats EglContext::screenFormatsFor(const char* extensions) {
    // Eight bits a channel and a packed depth-stencil buffer are extensions in OpenGL ES 2. Without
    // the first the screen has four bits a channel, which pixel checks would notice; without the
    // second it has depth alone (nothing drawn uses the stencil).
    ScreenFormats f;
    f.rgba8 = hasExtension(extensions, "GL_OES_rgb8_rgba8");
    f.colour = f.rgba8 ? GL_RGBA8_OES : GL_RGBA4;
    f.stencil = hasExtension(extensions, "GL_OES_packed_depth_stencil");
    f.depth = f.stencil ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT16;
    return f;
}

// Takes its size from width_ and height_, which the callers set beforehand, and leaves the new
// frame buffer bound.
bool EglContext::createScreen() {
    ScreenFormats formats = screenFormatsFor(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    if (!formats.rgba8) ENGINE_LOG("EGL: no GL_OES_rgb8_rgba8, the screen has 4 bits a channel");
    if (!formats.stencil) ENGINE_LOG("EGL: no GL_OES_packed_depth_stencil, the screen has no stencil");
    glGenFramebuffers(1, &screenFbo_);
    glGenRenderbuffers(1, &screenColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, screenColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, formats.colour, width_, height_);
    glGenRenderbuffers(1, &screenDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, formats.depth, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
    // OpenGL ES 2 has no combined attachment point, so the packed buffer is attached twice, once
    // for depth and once for stencil.
    if (formats.stencil)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_LOG("EGL: the %dx%d screen frame buffer is incomplete", width_, height_);
        destroyScreen();
        return false;
    }
    // A context's first viewport comes from the surface it was made current with, here none or a
    // single pixel, so it is set to the screen's size.
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    // New renderbuffers have undefined contents until cleared.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void EglContext::destroyScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (screenFbo_) glDeleteFramebuffers(1, &screenFbo_);
    if (screenColor_) glDeleteRenderbuffers(1, &screenColor_);
    if (screenDepth_) glDeleteRenderbuffers(1, &screenDepth_);
    screenFbo_ = screenColor_ = screenDepth_ = 0;
}

void EglContext::bindScreen() const {
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
}

bool EglContext::resize(int width, int height) {
    // screenFbo_ is zero after a failed build, so asking for the same size again makes another
    // attempt.
    if (width == width_ && height == height_ && screenFbo_) return true;
    destroyScreen();
    width_ = width;
    height_ = height;
    return createScreen();
}

// Display and configuration are kept. Textures, programs and buffers made in the old context have
// to be rebuilt by their owners.
bool EglContext::recreate() {
    destroyContext();
    return createContext() && createScreen();
}

}  // namespace engine
