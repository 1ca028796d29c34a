// What the screenshot path's pixel work costs at 720 × 1280: un-premultiplying a read-back
// against the plain per-channel float loop, and a paint-bucket fill of a ring's inside.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/core/QVGraphics.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/resources/image.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

engine::RefPtr<engine::Image> screen() {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const uint8_t alpha = uint8_t(i / 4 % 256);
        pixels[i] = uint8_t(alpha * 3 / 4);
        pixels[i + 1] = uint8_t(alpha / 2);
        pixels[i + 2] = uint8_t(alpha / 4);
        pixels[i + 3] = alpha;
    }
    return engine::RefPtr<engine::Image>(
        engine::Image::createFromPixels(pixels.data(), kWidth, kHeight, true));
}

void BM_UnblendAlpha(benchmark::State& state) {
    auto image = screen();
    std::vector<uint8_t> original(image->pixels(), image->pixels() + image->byteCount());
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(original.begin(), original.end(), image->pixels());
        state.ResumeTiming();
        QVGraphics::unblendAlpha(image.get());
        benchmark::DoNotOptimize(image->pixels());
    }
}
BENCHMARK(BM_UnblendAlpha)->Unit(benchmark::kMillisecond);

// The same conversion worked out channel by channel in floats.
void BM_UnblendAlphaPlainLoop(benchmark::State& state) {
    auto image = screen();
    std::vector<uint8_t> original(image->pixels(), image->pixels() + image->byteCount());
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(original.begin(), original.end(), image->pixels());
        state.ResumeTiming();
        uint8_t* p = image->pixels();
        for (size_t i = 0, n = image->byteCount(); i < n; i += 4) {
            const float f = p[i + 3] / 255.0f;
            for (int c = 0; c < 3; ++c) {
                if (p[i + 3] == 0) {
                    p[i + c] = p[i + c] ? 255 : 0;
                } else {
                    const float v = p[i + c] / f;
                    p[i + c] = v >= 255.0f ? 255 : uint8_t(v);
                }
            }
        }
        benchmark::DoNotOptimize(image->pixels());
    }
}
BENCHMARK(BM_UnblendAlphaPlainLoop)->Unit(benchmark::kMillisecond);

// A ring 20 pixels thick a little inside the screen's edge; the fill paints its inside.
void BM_FillColor(benchmark::State& state) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 255);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool band = (x >= 40 && x < 60) || (x >= kWidth - 60 && x < kWidth - 40) ||
                              (y >= 40 && y < 60) || (y >= kHeight - 60 && y < kHeight - 40);
            const bool within = x >= 40 && x < kWidth - 40 && y >= 40 && y < kHeight - 40;
            if (band && within) {
                uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    engine::RefPtr<engine::Image> image(
        engine::Image::createFromPixels(pixels.data(), kWidth, kHeight, false));
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(pixels.begin(), pixels.end(), image->pixels());
        state.ResumeTiming();
        QVGraphics::fillColor(image.get(), {kWidth / 2.0f, kHeight / 2.0f}, {255, 0, 0, 255},
                              engine::Color4B{0, 0, 0, 255}, 40);
        benchmark::DoNotOptimize(image->pixels());
    }
}
BENCHMARK(BM_FillColor)->Unit(benchmark::kMillisecond);

}  // namespace
