#include "app/game_launch.h"

#include <EGL/egl.h>

#include "game/shell/GameApp.h"
#include "platform/engine/gl/gl_renderer.h"

void installGame() {
    GameApp::installHostHooks([] {
        // Without a current context (a host that only drives the logic) nothing may touch GL.
        if (eglGetCurrentContext() != EGL_NO_CONTEXT) engine::GLRenderer::install();
    });
}

namespace {
// Runs when the library is loaded, before JNI_OnLoad; a host's own hooks set later win.
[[maybe_unused]] const bool s_gameInstalled = (installGame(), true);
}  // namespace
