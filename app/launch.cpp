#include "app/launch.h"

#include <EGL/egl.h>
#include <sys/stat.h>

#include "framework/core/QVUtils.h"
#include "game/shell/GameApp.h"
#include "game/shell/Middle.h"
#include "game/shell/SceneState.h"
#include "platform/engine/base/log.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/resources/file_utils.h"

namespace app {

namespace {
// Where a package keeps the pack.
constexpr const char* kPackageAssets = "assets";
}  // namespace

void gotoScene(int number) {
    Middle::goTo(number);
}

void chooseShowBackdrop(int backdrop) {
    g_flagShow = backdrop;
}

void installLaunch() {
    GameApp::installHostHooks([] { engine::GLRenderer::install(); });
}

bool useHostFolders(const std::string& writableFolder, const std::string& assetLocation) {
    engine::FileUtils& files = engine::FileUtils::shared();
    if (!writableFolder.empty()) files.setWritableFolder(writableFolder);
    if (assetLocation.empty()) return true;
    struct stat info {};
    if (::stat(assetLocation.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return files.setAssetArchive(assetLocation, kPackageAssets);
    if (::stat(assetLocation.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        ENGINE_LOG("launch: no assets at \"%s\"", assetLocation.c_str());
        return false;
    }
    files.setAssetRoot(assetLocation);
    return true;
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
