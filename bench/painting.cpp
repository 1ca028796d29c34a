// What a painted stroke costs: 100 stamps of the make-up brush ("pen/solid_32.png" of the demo
// pack, from $GLIMORA_BUILD_DIR/assets or ./assets) fed to a 484×653 canvas through doTouch*, in
// direct, smooth and batched strokes; each ends with the one-pixel read-back of bench/drawing.cpp
// so the rasteriser has finished. Peer: BM_RenderTargetStamps in bench/drawing.cpp.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "framework/content/QVCanvas.h"
#include "framework/content/QVPen.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/egl_context.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

enum Mode { kDirect, kSmooth, kBatch };

void finishFrame() {
    uint8_t p[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    benchmark::DoNotOptimize(p[0]);
}

void BM_CanvasStroke100Stamps(benchmark::State& state) {
    const Mode mode = Mode(state.range(0));
    static engine::EglContext* context = engine::EglContext::create(64, 64).release();
    if (!context) {
        state.SkipWithError("no EGL");
        return;
    }
    context->makeCurrent();
    const char* build = std::getenv("GLIMORA_BUILD_DIR");
    engine::FileUtils::shared().setAssetRoot(std::string(build ? build : ".") + "/assets/");
    engine::GLState::shared().invalidate();
    engine::RefPtr<QVCanvas> canvas = QVCanvas::create();
    canvas->setCanvasSize(484, 653);
    QVPen* pen = QVPen::create("pen/solid_32.png");
    if (!pen) {
        state.SkipWithError("no pen/solid_32.png: set GLIMORA_BUILD_DIR to a build with the pack");
        return;
    }
    pen->setDrawStep(3);
    canvas->setPen(pen);
    canvas->setTouchDrawEnabled(false, false, mode == kSmooth, false);
    // A stroke of 99 moves of 3 points: 100 stamps, in a diagonal zigzag across the picture.
    engine::RefPtr<engine::Touch> touch = engine::Touch::create(0, engine::Point(40, 40));
    for (auto _ : state) {
        engine::QuadBatcher::shared().startFrame();
        touch->moveTo(engine::Point(40, 40));
        if (mode == kBatch) canvas->beginBatch();
        canvas->doTouchBegan(touch.get());
        for (int i = 1; i < 100; ++i) {
            touch->moveTo(engine::Point(40 + 3.0f * float(i), 40 + 2.0f * float(i % 30)));
            canvas->doTouchMoved(touch.get());
        }
        canvas->doTouchEnded(touch.get());
        if (mode == kBatch) {
            canvas->beginDraw();
            canvas->endBatch();
            canvas->endDraw();
        }
        canvas->getRender()->begin();
        finishFrame();
        canvas->getRender()->end();
    }
    canvas = nullptr;
    engine::ReleasePool::shared().drain();
    engine::TextureCache::shared().reset();
}
BENCHMARK(BM_CanvasStroke100Stamps)
    ->ArgName("direct0_smooth1_batch2")
    ->Arg(kDirect)
    ->Arg(kSmooth)
    ->Arg(kBatch)
    ->Unit(benchmark::kMillisecond);

}  // namespace
