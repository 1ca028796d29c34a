// What drawing costs on the software GL: 10,000 sprites a frame drawn by the engine (nodes
// visited, quads batched), by SDL2's renderer (its GLES2 back end on the offscreen video driver),
// and by a hand-written loop (one vertex buffer, a draw call per 8,000 quads); at 2-pixel sprites
// (submission) and 32-pixel ones (rasteriser), from one texture and from 20 interleaved. Every
// frame ends with a one-pixel read-back so that each contender waits for the rasteriser alike.
// Also a 484×653 render target taking 100 stamps, and decoding plus uploading a 1024×1024 PNG.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/base/ref.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/egl_context.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/gl/program.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"

#if GLIMORA_BENCH_SDL
#include <SDL.h>
#endif

using namespace engine;

namespace {

// Mesa's rasteriser allocates and frees its binning memory every frame; glibc then trims the top
// of the heap and the next frame pays for page faults again, by an amount that depends on the
// heap's layout rather than on the contender. Keeping the heap top makes the figures comparable.
const bool kHeapKept = [] {
    // Set while statics are initialised, ahead of the benchmarks. 512 << 20 lets 512 MiB lie free
    // at the heap's top before it is trimmed; the pad makes each growth ask for 16 MiB more than
    // needed.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    return true;
}();

constexpr int kFrameWidth = 768;
constexpr int kFrameHeight = 1024;
constexpr int kSpriteCount = 10000;
constexpr int kTextureCount = 20;
// Large enough for every source rectangle used here: the furthest starts at column 31 and row 15,
// so a 32-pixel sprite ends at 63 and 47, inside the 64×64 sheet.
constexpr int kSheetPixels = 64;
// Bounded by the 16-bit indices: 8,000 quads use vertices 0 to 31,999. Above 16,384 quads the
// index values would wrap.
constexpr size_t kHandQuadsPerDraw = 8000;

// The context is created once and kept for the whole process; a failed creation is remembered as
// null and not tried again. Each call makes it current and restores the screen binding and
// viewport, because the SDL benchmark switches contexts and others bind render targets.
EglContext* engineContext() {
    static EglContext* ctx = EglContext::create(kFrameWidth, kFrameHeight).release();
    if (ctx) {
        ctx->makeCurrent();
        ctx->bindScreen();
        glViewport(0, 0, kFrameWidth, kFrameHeight);
    }
    return ctx;
}

// A sheet: a 64×64 picture with a little pattern, premultiplied.
std::vector<uint8_t> sheetPixels(int seed) {
    std::vector<uint8_t> px(kSheetPixels * kSheetPixels * 4);
    for (int i = 0; i < kSheetPixels * kSheetPixels; ++i) {
        // Red wraps modulo 256, green climbs by 4 a row (0 to 252), and blue depends on the seed
        // alone: seed 19 gives 46. Alpha is 255 throughout, so premultiplied and straight colours
        // are the same bytes.
        px[i * 4] = uint8_t(seed * 37 + i);
        px[i * 4 + 1] = uint8_t(i / kSheetPixels * 4);
        px[i * 4 + 2] = uint8_t(255 - seed * 11);
        px[i * 4 + 3] = 255;
    }
    return px;
}

// Where sprite i sits (deterministic scatter over the frame).
void place(int i, float& x, float& y) {
    // The product wraps in unsigned arithmetic, which is well defined. x falls in 20 to 747 and y
    // in 20 to 1003, so a 32-pixel sprite centred there stays inside the 768×1024 frame. y uses
    // the bits from 12 up, so that it does not simply follow x.
    unsigned h = unsigned(i) * 2654435761u;
    x = float(h % (kFrameWidth - 40)) + 20;
    y = float((h >> 12) % (kFrameHeight - 40)) + 20;
}

// Reads from whichever framebuffer is bound at the time, so the caller must still have the one it
// drew into bound.
void finishFrame() {
    uint8_t p[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    benchmark::DoNotOptimize(p[0]);
}

// --- the engine -----------------------------------------------------------------------------------

void BM_EngineSprites(benchmark::State& state) {
    int size = int(state.range(0));
    int textures = int(state.range(1));
    if (!engineContext()) {
        state.SkipWithError("no EGL");
        return;
    }
    // Other benchmarks change bindings with raw GL calls or switch contexts, so the cached GL
    // state may no longer match the context. Without this the engine could skip a bind it needs.
    GLState::shared().invalidate();
    Director& director = Director::shared();
    // Frame and design resolution are equal, so one design unit is one pixel and the sprites cover
    // the same area as in the other contenders.
    director.setFrameSize(kFrameWidth, kFrameHeight);
    director.setDesignResolution(kFrameWidth, kFrameHeight);
    GLRenderer::install();
    std::vector<RefPtr<Texture>> sheets;
    for (int t = 0; t < textures; ++t) {
        std::vector<uint8_t> px = sheetPixels(t);
        sheets.emplace_back(Texture::createWithPixels(px.data(), kSheetPixels, kSheetPixels, true));
    }
    Scene* scene = Scene::create();
    for (int i = 0; i < kSpriteCount; ++i) {
        // Neighbouring sprites take different sheets when there are 20, so in drawing order the
        // texture changes at every sprite. The rectangle's origin shifts with i, which keeps the
        // texture coordinates from being all alike.
        Sprite* s = Sprite::createWithTexture(sheets[i % textures].get(),
                                              Rect(float(i % 32), float(i % 16), float(size), float(size)));
        float x, y;
        place(i, x, y);
        s->setPosition(x, y);
        scene->addChild(s);
    }
    director.runWithScene(scene);
    // One frame is drawn outside the timed loop, so first-frame work stays out of the figures.
    director.drawFrame(0);
    for (auto _ : state) {
        director.drawFrame(1.0f / 60);
        finishFrame();
    }
    // Describes the last frame alone, and is read before the director is reset.
    state.counters["draws"] = GLRenderer::shared().lastFrameDrawCalls();
    director.reset();
    ReleasePool::shared().drain();
}
BENCHMARK(BM_EngineSprites)
    ->ArgNames({"px", "textures"})
    ->Args({2, 1})
    ->Args({32, 1})
    ->Args({2, kTextureCount})
    ->Args({32, kTextureCount})
    ->Unit(benchmark::kMillisecond);

// --- a hand-written loop --------------------------------------------------------------------------

void BM_HandWrittenLoop(benchmark::State& state) {
    int size = int(state.range(0));
    int textures = int(state.range(1));
    if (!engineContext()) {
        state.SkipWithError("no EGL");
        return;
    }
    GLState::shared().invalidate();
    std::vector<GLuint> names(textures);
    glGenTextures(textures, names.data());
    for (int t = 0; t < textures; ++t) {
        std::vector<uint8_t> px = sheetPixels(t);
        glBindTexture(GL_TEXTURE_2D, names[t]);
        // Only level 0 is uploaded, while GL's default minifying filter expects mipmaps; without a
        // plain filter the texture would be incomplete and would not sample its pixels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSheetPixels, kSheetPixels, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     px.data());
    }
    Program* program = Program::positionTextureColor();
    std::vector<uint16_t> indices(kHandQuadsPerDraw * 6);
    for (size_t q = 0; q < kHandQuadsPerDraw; ++q) {
        uint16_t b = uint16_t(q * 4);
        // Two triangles share the edge between corners 1 and 2. Quad 1 gives 4, 5, 6 and 7, 6, 5;
        // the last, quad 7,999, ends at vertex 31,999.
        uint16_t idx[6] = {
            b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3), uint16_t(b + 2), uint16_t(b + 1)};
        std::copy(idx, idx + 6, &indices[q * 6]);
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    // The index pattern is the same for every run, so it is filled once and stays bound through
    // the loop; the vertex buffer is refilled each frame.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    std::vector<Quad> quads(kSpriteCount);
    Mat4 mvp = Mat4::orthographic(0, kFrameWidth, 0, kFrameHeight, -1024, 1024);
    int draws = 0;
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < kSpriteCount; ++i) {
            float x, y;
            place(i, x, y);
            // place() gives the centre, while the corners are built from the lower left: at size
            // 32 the centre (20, 20) becomes the corner (4, 4).
            x -= size / 2.0f;
            y -= size / 2.0f;
            // Pixels become texture fractions: column 5 at size 32 runs from 5/64 to 37/64. The
            // first uploaded row is the picture's top, so the bottom corners take the larger v1.
            float u0 = float(i % 32) / kSheetPixels, v0 = float(i % 16) / kSheetPixels;
            float u1 = u0 + float(size) / kSheetPixels, v1 = v0 + float(size) / kSheetPixels;
            Color4B white;
            quads[i].bl = {x, y, 0, white, u0, v1};
            quads[i].br = {x + size, y, 0, white, u1, v1};
            quads[i].tl = {x, y + size, 0, white, u0, v0};
            quads[i].tr = {x + size, y + size, 0, white, u1, v0};
        }
        glUseProgram(program->name());
        program->setMvp(mvp);
        glEnable(GL_BLEND);
        // The blend for premultiplied colours: the source is added as it is, not multiplied by its
        // alpha again.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        // Respecifying the whole buffer lets the driver hand out fresh storage instead of waiting
        // for draws that still read the previous frame's vertices.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(Quad)), quads.data(), GL_STREAM_DRAW);
        for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        draws = 0;
        // One draw per run of a texture, at most 8,000 quads each.
        size_t start = 0;
        // With one texture the runs are 0 to 7,999 and 8,000 to 9,999, so two draws. With 20
        // textures the next quad always needs another one, so each run is a single quad and the
        // frame takes 10,000 draws.
        while (start < quads.size()) {
            int texture = int(start % size_t(textures));
            size_t end = start + 1;
            while (end < quads.size() && int(end % size_t(textures)) == texture &&
                   end - start < kHandQuadsPerDraw)
                ++end;
            glBindTexture(GL_TEXTURE_2D, names[texture]);
            // The indices start at 0 for every run, so the attribute pointers move to the run's
            // first quad instead. This is what lets quads past the 16-bit range be drawn with the
            // same index buffer.
            const char* base = reinterpret_cast<const char*>(start * sizeof(Quad));
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), base);
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + 12);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + 16);
            glDrawElements(GL_TRIANGLES, GLsizei((end - start) * 6), GL_UNSIGNED_SHORT, nullptr);
            ++draws;
            start = end;
        }
        finishFrame();
    }
    state.counters["draws"] = draws;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(textures, names.data());
    // The deletions and raw binds above went round the engine's cached state, so it is dropped
    // before other engine code relies on it.
    GLState::shared().invalidate();
}
BENCHMARK(BM_HandWrittenLoop)
    ->ArgNames({"px", "textures"})
    ->Args({2, 1})
    ->Args({32, 1})
    ->Args({2, kTextureCount})
    ->Args({32, kTextureCount})
    ->Unit(benchmark::kMillisecond);

// --- SDL2's renderer ------------------------------------------------------------------------------

#if GLIMORA_BENCH_SDL
void BM_Sdl2Renderer(benchmark::State& state) {
    int size = int(state.range(0));
    int textures = int(state.range(1));
    static SDL_Window* window = nullptr;
    static SDL_Renderer* renderer = nullptr;
    static SDL_GLContext glContext = nullptr;
    // Window, renderer and context are made on the first run and reused by the later ones. The
    // hints come first because SDL reads them when it starts the video driver and creates the
    // renderer and textures.
    if (!window) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        // Linear filtering, as the engine and the hand-written loop sample.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (SDL_Init(SDL_INIT_VIDEO) != 0 ||
            !(window = SDL_CreateWindow("bench", 0, 0, kFrameWidth, kFrameHeight, SDL_WINDOW_OPENGL)) ||
            !(renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED))) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        glContext = SDL_GL_GetCurrentContext();
    }
    // The engine's benchmarks made their own context current behind SDL's back.
    SDL_GL_MakeCurrent(window, nullptr);
    // SDL returns early when asked for the pair it believes is already current. Releasing the
    // context first clears that belief, so this call really switches back from the engine's
    // context.
    SDL_GL_MakeCurrent(window, glContext);
    std::vector<SDL_Texture*> sheets;
    for (int t = 0; t < textures; ++t) {
        std::vector<uint8_t> px = sheetPixels(t);
        // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the byte order
        // sheetPixels() writes.
        SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             kSheetPixels, kSheetPixels);
        SDL_UpdateTexture(tex, nullptr, px.data(), kSheetPixels * 4);
        // This mode multiplies by the source alpha, unlike the premultiplied blend of the
        // hand-written loop; at alpha 255 both give the same colour.
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        sheets.push_back(tex);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < kSpriteCount; ++i) {
            float x, y;
            place(i, x, y);
            SDL_Rect src{i % 32, i % 16, size, size};
            // SDL's y runs downwards from the top, so the position is mirrored. For i = 0 at size
            // 32, y = 20 gives a top of 1024 - 20 - 16 = 988, the same place as 4 to 36 counted
            // from the bottom.
            SDL_FRect dst{x - size / 2.0f, float(kFrameHeight) - y - size / 2.0f, float(size), float(size)};
            SDL_RenderCopyF(renderer, sheets[i % textures], &src, &dst);
        }
        uint8_t p[4];
        SDL_Rect one{0, 0, 1, 1};
        // SDL queues its copies; reading pixels flushes that queue, so the drawing falls inside
        // the iteration even though nothing is presented.
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, p, 4);
        benchmark::DoNotOptimize(p[0]);
    }
    for (SDL_Texture* t : sheets) SDL_DestroyTexture(t);
}
BENCHMARK(BM_Sdl2Renderer)
    ->ArgNames({"px", "textures"})
    ->Args({2, 1})
    ->Args({32, 1})
    ->Args({2, kTextureCount})
    ->Args({32, kTextureCount})
    ->Unit(benchmark::kMillisecond);
#endif

// --- render targets and uploads -------------------------------------------------------------------

void BM_RenderTargetStamps(benchmark::State& state) {
    // 0 puts all 100 stamps inside one begin and end; 1 gives each stamp its own pair, which shows
    // what switching the target costs.
    bool beginPerStamp = state.range(0) != 0;
    if (!engineContext()) {
        state.SkipWithError("no EGL");
        return;
    }
    GLState::shared().invalidate();
    // These stacks are shared, and another benchmark may have left its own matrices in them.
    MatrixStack::projection().reset();
    MatrixStack::modelView().reset();
    RefPtr<RenderTexture> target = RenderTexture::create(484, 653);
    std::vector<uint8_t> px = sheetPixels(3);
    RefPtr<Texture> brush = Texture::createWithPixels(px.data(), kSheetPixels, kSheetPixels, true);
    RefPtr<Sprite> stamp = Sprite::createWithTexture(brush.get());
    int draws = 0;
    for (auto _ : state) {
        // No director frame runs here, so the batcher's frame is started by hand; the draw count
        // read at the end of the iteration belongs to it.
        QuadBatcher::shared().startFrame();
        target->begin();
        for (int i = 0; i < 100; ++i) {
            // The first stamp uses the begin before the loop and the last one the end after it, so
            // both modes stay balanced: here 100 begins and 100 ends.
            if (beginPerStamp && i > 0) target->begin();
            float x, y;
            place(i, x, y);
            // Scales the frame scatter down to the target: centres run from about 12.6 to 470.8
            // across and 12.8 to 639.6 up, so stamps near an edge are partly cut off.
            stamp->setPosition(x * 484 / kFrameWidth, y * 653 / kFrameHeight);
            stamp->visit();
            if (beginPerStamp && i < 99) target->end();
        }
        target->end();
        // The target is bound again so that the read-back waits for the stamps themselves; after
        // the end above it would no longer read from the target.
        target->begin();
        finishFrame();
        target->end();
        draws = int(QuadBatcher::shared().drawCallsThisFrame());
    }
    state.counters["draws"] = draws;
    ReleasePool::shared().drain();
}
BENCHMARK(BM_RenderTargetStamps)->ArgName("beginPerStamp")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecodeAndUploadPng(benchmark::State& state) {
    if (!engineContext()) {
        state.SkipWithError("no EGL");
        return;
    }
    constexpr int kSide = 1024;
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    // Every channel varies, so the PNG is not a flat picture. Pixel 1,027 is column 3 of row 1:
    // red 7,189 modulo 256 = 21, green 1, blue 3 ^ 1 = 2, alpha 128 + 3 = 131.
    for (size_t i = 0; i < px.size() / 4; ++i) {
        px[i * 4] = uint8_t(i * 7);
        px[i * 4 + 1] = uint8_t(i / kSide);
        px[i * 4 + 2] = uint8_t((i % kSide) ^ (i / kSide));
        px[i * 4 + 3] = uint8_t(128 + (i % 128));
    }
    std::string path =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/glimora-bench-1024.png";
    RefPtr<Image> source = Image::createFromPixels(px.data(), kSide, kSide, false);
    if (!source->save(path)) {
        state.SkipWithError("cannot write the PNG");
        return;
    }
    // The file is loaded directly, not through the texture cache, so each iteration decodes it
    // afresh. Nothing is drawn, hence glFinish() to wait for the upload. Draining inside the loop
    // drops the pool's references; otherwise decoded pictures of 4 MiB each could pile up until
    // the end.
    for (auto _ : state) {
        RefPtr<Image> image = Image::createFromFile(path);
        RefPtr<Texture> texture = Texture::createWithImage(image);
        glFinish();
        ReleasePool::shared().drain();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_DecodeAndUploadPng)->Unit(benchmark::kMillisecond);

}  // namespace

// The engine's batcher fed quads directly (no nodes): what the node tree adds is the difference.
namespace {
void BM_BatcherOnly(benchmark::State& state) {
    int size = int(state.range(0));
    engineContext();
    GLState::shared().invalidate();
    MatrixStack::projection().reset();
    // The same projection as the hand-written loop, with an identity model view, so the quads can
    // be given directly in frame pixels.
    MatrixStack::projection().load(Mat4::orthographic(0, kFrameWidth, 0, kFrameHeight, -1024, 1024));
    MatrixStack::modelView().reset();
    std::vector<uint8_t> px = sheetPixels(0);
    RefPtr<Texture> sheet = Texture::createWithPixels(px.data(), kSheetPixels, kSheetPixels, true);
    std::vector<Quad> quads(kSpriteCount);
    // One state serves all quads, so nothing in it forces the batcher to split between them.
    DrawState ds;
    ds.texture = sheet->name();
    ds.program = Program::positionTextureColor();
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < kSpriteCount; ++i) {
            float x, y;
            place(i, x, y);
            x -= size / 2.0f;
            y -= size / 2.0f;
            float u0 = float(i % 32) / kSheetPixels, v0 = float(i % 16) / kSheetPixels;
            float u1 = u0 + float(size) / kSheetPixels, v1 = v0 + float(size) / kSheetPixels;
            Color4B white;
            Quad q;
            q.bl = {x, y, 0, white, u0, v1};
            q.br = {x + size, y, 0, white, u1, v1};
            q.tl = {x, y + size, 0, white, u0, v0};
            q.tr = {x + size, y + size, 0, white, u1, v0};
            QuadBatcher::shared().add(q, ds);
        }
        // Sends the quads still waiting in the batcher; without it they would miss the read-back
        // and be drawn in a later iteration.
        QuadBatcher::shared().flush();
        finishFrame();
    }
}
// Compare with BM_EngineSprites at 2 pixels and one texture, which has the same sprite count, size
// and positions.
BENCHMARK(BM_BatcherOnly)->ArgName("px")->Arg(2)->Unit(benchmark::kMillisecond);
}  // namespace
