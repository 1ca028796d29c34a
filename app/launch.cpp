#include "app/launch.h"

#include "platform/engine/gl/gl_renderer.h"
#include "platform/host/driver.h"

namespace app {

void installLaunch() {
    host::setLaunchHook([] {
        engine::GLRenderer::install();
        launchGame();
    });
}

void launchGame() {
    // The game's application object starts here (design resolution, first scene).
}

}  // namespace app
