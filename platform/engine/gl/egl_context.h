// A headless OpenGL ES 2 context through EGL (Mesa's software driver on Linux: no display, no
// window). The screen is an offscreen frame buffer of the chosen frame size, bound whenever the
// context is made current; tests and the headless runner read their pixels back from it.
// Depends on EGL and GLES2 only.
#pragma once

#include <memory>

namespace engine {

class EglContext {
  public:
    // A context whose screen is width × height pixels, made current; null (and a log line) when EGL
    // or GLES2 is unavailable.
    static std::unique_ptr<EglContext> create(int width, int height);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Changes the screen's size (its pixels are lost). False when the frame buffer cannot be made.
    bool resize(int width, int height);
    // The frame buffer that stands for the screen.
    unsigned screenFramebuffer() const { return screenFbo_; }
    void bindScreen() const;
    bool makeCurrent() const;

    // Throws the GL context away (every GL name dies with it) and makes a fresh one of the same
    // size: what a phone does to an application sent to the background.
    bool recreate();

    // The screen's buffers for a driver offering `extensions` (GL_EXTENSIONS' list).
    struct ScreenFormats {
        unsigned colour = 0;
        unsigned depth = 0;
        bool rgba8 = false;    // eight bits a channel, else four
        bool stencil = false;  // the depth buffer carries a stencil
    };
    static ScreenFormats screenFormatsFor(const char* extensions);

  private:
    EglContext() = default;
    bool createContext();
    void destroyContext();
    bool createScreen();
    void destroyScreen();

    void* display_ = nullptr;
    void* config_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;  // a 1×1 pbuffer, only when surfaceless contexts are not offered
    unsigned screenFbo_ = 0;
    unsigned screenColor_ = 0;
    unsigned screenDepth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
