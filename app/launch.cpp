#include "app/launch.h"

#include <EGL/egl.h>

#include "framework/core/QVUtils.h"
#include "game/shell/GameApp.h"
#include "game/shell/Middle.h"
#include "game/shell/SceneState.h"
#include "platform/engine/gl/gl_renderer.h"

namespace app {

namespace {
constexpr float kButtonFadeSeconds = 0.5f;
}  // namespace

void gotoScene(int number) {
    g_middleNextScene = number;
    if (engine::Scene* middle = Middle::scene()) QVUtils::showScene(middle, kButtonFadeSeconds);
}

void installLaunch() {
    GameApp::installHostHooks([] { engine::GLRenderer::install(); });
}

}  // namespace app

namespace {
// A Java renderer has its EGL context current when it creates the surface; without one (a JVM
// that drives only the logic) nothing may touch GL.
void installGLIfContextIsCurrent() {
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) engine::GLRenderer::install();
}

// Loading the library plugs the game in before any host entry can run (JNI_OnLoad included); a
// host's own hooks set later win.
[[maybe_unused]] const bool s_installedOnLoad =
    (GameApp::installHostHooks(installGLIfContextIsCurrent), true);
}  // namespace
