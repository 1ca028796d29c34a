// The desktop window: SDL2 with a GLES2 context, the mouse as a finger (Shift adds a second one
// mirrored about the window's centre, for pinch and twist), Escape as the back key, F1 as the
// menu key, F12 a screenshot, focus as pause and resume, sound through SDL2_mixer, yes/no
// questions in a dialog.
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>

#include "desktop/run.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/mixer_engine.h"
#include "platform/engine/base/log.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/resources/image.h"
#include "platform/host/desktop_host.h"
#include "platform/host/driver.h"

namespace runner {

namespace {

// Ids for the two touches; a finger must end with the id it began with.
constexpr int kMouseFinger = 0;
constexpr int kMirrorFinger = 1;
// A script, tour or monkey run closes the window this long after its last event.
constexpr double kLingerSeconds = 0.5;
// Frames are paced to this even where the swap does not wait for the display.
constexpr Uint64 kFrameMs = 16;

// The screen the player draws on and reads back. It owns the GL context but only borrows the
// window, so it must be destroyed before the window is. The size is read once, in drawable pixels,
// which can differ from window units.
class WindowScreen : public Screen {
  public:
    WindowScreen(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
    }
    ~WindowScreen() override {
        // The context is null here if recreateContext() could not make a new one.
        if (context_) SDL_GL_DeleteContext(context_);
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    // Replaces the context with a fresh one, so GL objects of the old one are gone afterwards. On
    // failure it returns false with no context left.
    bool recreateContext() override {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return false;
        SDL_GL_MakeCurrent(window_, context_);
        // The swap interval applies to the current context, so the new one needs it set again.
        SDL_GL_SetSwapInterval(1);
        return true;
    }
    engine::Image* readScreen() override {
        // Binds the window's own framebuffer first, so the read does not come from an offscreen
        // one left bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return engine::readFramebuffer(0, 0, width_, height_);
    }

  private:
    SDL_Window* window_;
    SDL_GLContext context_;
    int width_ = 0, height_ = 0;
};

// Blocks until the dialog is answered. Return means yes and Escape means no; closing it without a
// choice also counts as no, because only button id 1 is a yes.
bool askYesNo(SDL_Window* window, const std::string& title, const std::string& message) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                           window,
                           title.empty() ? "Glimora" : title.c_str(),
                           message.c_str(),
                           2,
                           buttons,
                           nullptr};
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return true;  // no dialog possible: as headless
    return chosen == 1;
}

// The mouse's finger and its mirror, in window pixels of the drawable.
struct Fingers {
    bool down = false;
    bool mirrored = false;
    float x = 0, y = 0;
};

// Keeps every library loaded so far in memory past SDL_Quit: the GL driver SDL unloads would
// otherwise take its allocations' origins with it, and the leak checker could not tell them
// from ours.
void pinLoadedLibraries() {
    // Visits each loaded library; returning 0 keeps the iteration going.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program has an empty name and is skipped. NOLOAD means nothing new is
            // loaded, and NODELETE makes later closes leave the library mapped, so the returned
            // handle need not be kept.
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// Wraps one finger as the arrays of length one that the host's touch calls take.
void send(void (*entry)(int, const int*, const float*, const float*), int finger, float x, float y) {
    entry(1, &finger, &x, &y);
}

}  // namespace

bool windowAvailable() {
    return true;
}

// Plays in a window until the user quits, the frame limit is reached, the script ends or the
// player or host stops it. If SDL, the window or the context cannot be had, the same run is played
// headless instead. Setup order matters: hints before SDL_Init, GL attributes before the window is
// created, and the context current before the renderer starts.
int runWindow(const Options& options, Session& session, const EventSource& makeEvents, PlayReport& report) {
    // The engine draws with GLES2 through EGL, so the window's context must be an EGL one too.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint("SDL_VIDEO_X11_FORCE_EGL", "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ENGINE_LOG("runner: no window (%s): playing headless", SDL_GetError());
        return runHeadless(options, session, makeEvents, report);
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // A screen taller than the desktop is shown smaller, keeping its shape.
    int width = options.width, height = options.height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The tighter of the two sides decides, and the height may use only 95% of the usable
        // area. A 2000 by 1000 screen on a usable 1000 by 1000 gets min(1, 0.5, 0.95) = 0.5 and is
        // shown as 1000 by 500. The factor never exceeds 1, so small screens are not enlarged.
        float fit = std::min({1.0f, float(usable.w) / width, float(usable.h) * 0.95f / height});
        if (fit < 1) {
            width = std::max(1, int(width * fit)), height = std::max(1, int(height * fit));
            std::printf("window: %dx%d does not fit the desktop, shown as %dx%d\n", options.width,
                        options.height, width, height);
        }
    }
    SDL_Window* window = SDL_CreateWindow("Glimora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    // A missing window leaves the context null too, so one check covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        ENGINE_LOG("runner: no GLES2 window (%s): playing headless", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        pinLoadedLibraries();
        SDL_Quit();
        return runHeadless(options, session, makeEvents, report);
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(1);
    int status = kExitOk;
    {
        // This block bounds the screen's life: its destructor deletes the context at the closing
        // brace, before the window is destroyed below.
        WindowScreen screen(window, context);
        // Without a mixer the engine installed earlier stays in place.
        if (auto mixer = audio::createMixerEngine()) audio::Engine::install(std::move(mixer));
        // Both callbacks hold the window pointer, so they are cleared again before the window
        // goes.
        session.host->setYesNoAsker([window](const std::string& title, const std::string& message) {
            return askYesNo(window, title, message);
        });
        session.host->setMessageShower([window](const std::string& message) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Glimora", message.c_str(), window);
        });

        host::rendererInit(screen.width(), screen.height());
        Player player(screen, makeEvents(), session.shots);
        // With no events the run is interactive and does not close by itself after a linger.
        bool scripted = !player.events().empty();
        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        // The mouse is reported in window units but touches are in drawable pixels: a drawable
        // 1600 wide in a window 800 wide gives 2, so mouse x 100 becomes 200. The same factor
        // serves y.
        float toPixels = windowWidth > 0 ? float(screen.width()) / windowWidth : 1;
        Fingers fingers;
        int shotNumber = 0;
        Uint64 start = SDL_GetTicks64();
        // If the game did not launch, the loop is skipped but the teardown below still runs.
        bool running = host::isLaunched();

        // The mirror is the point opposite the mouse through the centre: on an 800 by 600 screen,
        // (100, 200) mirrors to (700, 400).
        auto fingerDown = [&](bool mirror) {
            float mx = screen.width() - fingers.x, my = screen.height() - fingers.y;
            if (mirror)
                send(host::touchesBegan, kMirrorFinger, mx, my);
            else
                send(host::touchesBegan, kMouseFinger, fingers.x, fingers.y);
        };
        auto fingerUp = [&](bool mirror) {
            float mx = screen.width() - fingers.x, my = screen.height() - fingers.y;
            if (mirror)
                send(host::touchesEnded, kMirrorFinger, mx, my);
            else
                send(host::touchesEnded, kMouseFinger, fingers.x, fingers.y);
        };

        while (running) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    case SDL_QUIT:
                        running = false;
                        break;
                    case SDL_WINDOWEVENT:
                        // Minimizing can raise both events, so pause may be called twice in a row;
                        // the same holds for resume.
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                            e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                            host::pause();
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                            e.window.event == SDL_WINDOWEVENT_RESTORED)
                            host::resume();
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        // A press while the finger is already down is ignored, so each finger
                        // begins once before it ends.
                        if (e.button.button != SDL_BUTTON_LEFT || fingers.down) break;
                        fingers.down = true;
                        fingers.x = e.button.x * toPixels, fingers.y = e.button.y * toPixels;
                        fingers.mirrored = (SDL_GetModState() & KMOD_SHIFT) != 0;
                        if (fingers.mirrored) {
                            // Both fingers land together, as a pinch does.
                            float mx = screen.width() - fingers.x, my = screen.height() - fingers.y;
                            int ids[] = {kMouseFinger, kMirrorFinger};
                            float xs[] = {fingers.x, mx}, ys[] = {fingers.y, my};
                            host::touchesBegan(2, ids, xs, ys);
                        } else {
                            fingerDown(false);
                        }
                        break;
                    case SDL_MOUSEMOTION:
                        if (!fingers.down) break;
                        // The position is kept as well as sent, because pressing or releasing
                        // Shift later needs it to place the mirror finger.
                        fingers.x = e.motion.x * toPixels, fingers.y = e.motion.y * toPixels;
                        if (fingers.mirrored) {
                            float mx = screen.width() - fingers.x, my = screen.height() - fingers.y;
                            int ids[] = {kMouseFinger, kMirrorFinger};
                            float xs[] = {fingers.x, mx}, ys[] = {fingers.y, my};
                            host::touchesMoved(2, ids, xs, ys);
                        } else {
                            send(host::touchesMoved, kMouseFinger, fingers.x, fingers.y);
                        }
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.button != SDL_BUTTON_LEFT || !fingers.down) break;
                        fingers.x = e.button.x * toPixels, fingers.y = e.button.y * toPixels;
                        // The mirror finger is lifted first, in a call of its own, so both touches
                        // end even when Shift is still held.
                        if (fingers.mirrored) fingerUp(true);
                        fingerUp(false);
                        fingers.down = fingers.mirrored = false;
                        break;
                    case SDL_KEYDOWN:
                        // A held key repeats its down event; skipping repeats gives one back, menu
                        // or screenshot per press.
                        if (e.key.repeat) break;
                        if (e.key.keysym.sym == SDLK_ESCAPE) host::backKey();
                        if (e.key.keysym.sym == SDLK_F1) host::menuKey();
                        if (e.key.keysym.sym == SDLK_F12) {
                            char name[32];
                            std::snprintf(name, sizeof name, "window-%03d", ++shotNumber);
                            if (player.shoot(name))
                                std::printf("screenshot %s/%s.png\n", session.shots.c_str(), name);
                        }
                        // Shift while the mouse is down puts the second finger on (and takes it off).
                        if ((e.key.keysym.sym == SDLK_LSHIFT || e.key.keysym.sym == SDLK_RSHIFT) &&
                            fingers.down && !fingers.mirrored) {
                            // Only the mirror finger begins here, as the mouse finger is already
                            // touching. The flag makes later moves send both.
                            fingers.mirrored = true;
                            fingerDown(true);
                        }
                        break;
                    case SDL_KEYUP:
                        if ((e.key.keysym.sym == SDLK_LSHIFT || e.key.keysym.sym == SDLK_RSHIFT) &&
                            fingers.mirrored && fingers.down) {
                            // The mouse finger stays down and goes on alone. After the mouse
                            // button is released the flag is already clear, so the mirror cannot
                            // be ended twice.
                            fingers.mirrored = false;
                            fingerUp(true);
                        }
                        break;
                    default:
                        break;
                }
            }
            // One clock reading serves the whole turn, so inputs and shots are judged against the
            // same time, in seconds since the loop was set up.
            Uint64 frameStart = SDL_GetTicks64();
            double now = double(frameStart - start) / 1000.0;
            // Inputs due go in before the frame runs, so that frame already reacts to them.
            if (!player.sendInputsDue(now)) break;
            if (!host::runFrame()) break;
            ++player.report().frames;
            player.noteScene();
            // Shots are taken before the swap, since the back buffer's content is undefined after
            // it.
            player.takeShotsDue(now);
            SDL_GL_SwapWindow(window);
            // A negative limit means none. The check follows the count, so a limit of 3 ends after
            // the third frame, and a limit of 0 still draws one.
            if (options.frames >= 0 && player.report().frames >= options.frames) break;
            // With the last event at 12 s, the window closes on the first frame past 12.5 s.
            if (scripted && player.done() && now > player.lastEventTime() + kLingerSeconds) break;
            // The loop keeps turning while paused, so events such as regained focus or quit are
            // still handled, at about 20 turns a second.
            if (!engine::Director::shared().isAnimating()) SDL_Delay(50);  // paused: no frames to draw
            Uint64 spent = SDL_GetTicks64() - frameStart;
            // A turn that took 5 ms waits 11 more. The comparison also keeps the unsigned
            // subtraction from wrapping.
            if (spent < kFrameMs) SDL_Delay(Uint32(kFrameMs - spent));
        }
        // Copied out now because the player is destroyed at the end of this block.
        report = player.report();
        session.host->setYesNoAsker(nullptr);
        session.host->setMessageShower(nullptr);
        // The scenes go while the context still exists, and before the audio engine they may use
        // is shut down.
        finishGame();
        audio::Engine::shared().shutdown();
        audio::Engine::install(nullptr);
    }
    // Must come before SDL_Quit, which unloads the driver.
    pinLoadedLibraries();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace runner
