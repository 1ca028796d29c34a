// The game as the scene benchmarks see it: launched once, as a phone's host does, on the demo pack
// ($GLIMORA_BUILD_DIR/assets or ./assets) in a 720 × 1280 window, the log silenced.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/shell/GameApp.h"
#include "platform/engine/base/log.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/egl_context.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/host/driver.h"
#include "platform/host/recording_host.h"

namespace bench_support {

constexpr int kScreenWidth = 720;
constexpr int kScreenHeight = 1280;

// A one-pixel read-back, so a GL figure includes the rasteriser's work.
inline void finishFrame() {
    uint8_t p[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    benchmark::DoNotOptimize(p[0]);
}

inline bool launched() {
    static const bool ok = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        engine::FileUtils::shared().setAssetRoot(std::string(build ? build : ".") + "/assets/");
        static engine::EglContext* context =
            engine::EglContext::create(kScreenWidth, kScreenHeight).release();
        if (!context || !host::recordingHost()) return false;
        context->makeCurrent();
        context->bindScreen();
        engine::GLRenderer::install();
        GameApp::installHostHooks();
        host::rendererInit(kScreenWidth, kScreenHeight);
        return engine::Director::shared().hasView();
    }();
    return ok;
}

}  // namespace bench_support
