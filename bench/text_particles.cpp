// The CPU costs of text and particles on a frame: rendering a wrapped TrueType paragraph (what a
// label change costs, before its upload), laying out a bitmap-font line, and stepping a particle
// system of 500 live particles in each motion mode.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/base/random.h"
#include "platform/engine/particles/particle_emitter.h"
#include "platform/engine/text/bitmap_font.h"
#include "platform/engine/text/font_map.h"
#include "platform/engine/text/text_rasterizer.h"

using namespace engine;

namespace {

// Times three pieces of CPU work that need no GL context. In each benchmark the input is prepared
// before the loop, so font parsing and particle warm-up stay out of the figure. Counters set after
// the loop report how much work a round held, which helps when comparing runs.
constexpr float kFrameSeconds = 1.0f / 60;

void RenderWrappedParagraph(benchmark::State& state) {
    TextStyle style;
    style.fontFile = FontMap::kSystemDefaultFont;
    style.fontSize = float(state.range(0));
    style.box = Size(300, 0);
    style.alignment = TextAlignment::Center;
    const std::string text =
        "Welcome to the salon! Pick a client, wash her hair, choose a style and a dress, then show "
        "her off on the street.";
    // One bitmap is passed to each render, and after the loop it still holds the last result, from
    // which the line and pixel counters are read.
    TextBitmap bitmap;
    for (auto _ : state) {
        renderText(text, style, bitmap);
        benchmark::DoNotOptimize(bitmap.pixels.data());
    }
    state.counters["lines"] = bitmap.lineCount;
    state.counters["pixels"] = double(bitmap.width) * bitmap.height;
}
BENCHMARK(RenderWrappedParagraph)->Arg(20)->Arg(40);

void LayOutBitmapFontLine(benchmark::State& state) {
    std::string fnt = "common lineHeight=32 base=26 pages=1\npage id=0 file=\"digits.png\"\n";
    // Describes the 95 printable ASCII characters, 16 to a row: A, code 65, lands at x 16, y 128.
    // The line laid out below uses only these.
    for (int c = 32; c < 127; ++c) {
        fnt += "char id=" + std::to_string(c) + " x=" + std::to_string((c % 16) * 16) +
               " y=" + std::to_string((c / 16) * 32) +
               " width=14 height=28 xoffset=1 yoffset=2 xadvance=15 page=0\n";
    }
    BitmapFontData font;
    parseBitmapFont(fnt, "digits.fnt", font);
    for (auto _ : state) {
        BitmapTextLayout layout = layoutBitmapText(font, "Day 12 of 30 - score 004560");
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
}
BENCHMARK(LayOutBitmapFontLine);

void StepParticles(benchmark::State& state) {
    ParticleConfig c;
    // The limit matches rate times mean life: 250 a second for 2 seconds is 500. Lives vary from
    // 1.5 to 2.5 seconds.
    c.maxParticles = 500;
    c.life = 2;
    c.lifeVariance = 0.5f;
    c.emissionRate = 250;
    c.speed = 100;
    c.speedVariance = 30;
    c.angleVariance = 180;
    c.gravity = Point(0, -200);
    c.radialAcceleration = 10;
    c.tangentialAcceleration = 20;
    // One config serves both modes: speed, gravity and the accelerations belong to Gravity, the
    // radii and rotationPerSecond to Radius.
    c.mode = state.range(0) ? EmitterMode::Radius : EmitterMode::Gravity;
    c.startRadius = 80;
    c.endRadius = 0;
    c.rotationPerSecond = 90;
    c.startSize = 12;
    c.endSize = 4;
    c.startColor = {1, 0.8f, 0.4f, 1};
    c.endColor = {1, 0.2f, 0.2f, 0};
    // A fixed seed, set before the emitter draws any numbers, makes runs comparable.
    seedRandom(3);
    ParticleEmitter emitter(c);
    // 180 steps are 3 seconds, longer than the longest life of 2.5, so the first particles have
    // died and births and deaths are both under way.
    for (int i = 0; i < 180; ++i) emitter.update(kFrameSeconds, Point());  // reach the steady state
    for (auto _ : state) {
        emitter.update(kFrameSeconds, Point());
        benchmark::DoNotOptimize(emitter.particles().data());
    }
    state.counters["live"] = double(emitter.particleCount());
}
BENCHMARK(StepParticles)->Arg(0)->Arg(1)->ArgNames({"radius"});

}  // namespace
