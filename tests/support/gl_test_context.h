// The one headless GL context a drawing test binary shares, created on first use, and helpers to
// read pixels back from whatever frame buffer is bound.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/gl/egl_context.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/nodes/node.h"

namespace gltest {

// The shared context, current, its screen resized to width × height and bound; null when this
// machine has no EGL/GLES2 (tests then skip).
engine::EglContext* context(int width, int height);
engine::EglContext* context();

// The pixel at (x, y) of the bound frame buffer, y counted from the bottom as GL does.
engine::Color4B pixel(int x, int y);
// A block of pixels, bottom row first (GL order), RGBA.
std::vector<uint8_t> pixels(int x, int y, int width, int height);
// Two renderings of the same picture may differ by a level or two where a rasteriser rounds
// differently (Mesa's software one does on 32-bit ARM): comparisons of one rendering with another
// allow this much a channel. Checks against a known colour state their own tolerance.
constexpr int kRenderingTolerance = 2;
// Every byte of `got` within `tolerance` of `want`, same length; a failure names the first byte
// that is not, as pixel and channel, and how many differ.
::testing::AssertionResult samePixels(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want,
                                      int tolerance = kRenderingTolerance);

// Clears the bound frame buffer to a colour (bytes).
void clear(const engine::Color4B& color);

// A fresh folder under the system's temporary folder, ending with "/".
std::string tempFolder();

// Writes a width × height PNG of one straight-alpha colour and returns its path.
std::string writeSolidPng(const std::string& folder, const std::string& name, int width, int height,
                          const engine::Color4B& color);

// Base fixture for tests that draw: context ready at the frame size, GL state cache and matrix
// stacks reset, screen cleared to transparent black, draw counter at zero.
class DrawingTest : public ::testing::Test {
  protected:
    explicit DrawingTest(int width = 64, int height = 64) : width_(width), height_(height) {}
    void SetUp() override;
    void TearDown() override;
    // Sets an orthographic projection of 0..width × 0..height and identity model-view.
    void useScreenProjection(int width, int height);

    int width_;
    int height_;
};

// A drawing test through the director: frame of width × height pixels (the GL screen), design
// resolution as given, GL render hooks installed. drawFrame() draws the running scene once.
// Leaves the director, the texture cache and the sprite frame cache as it found them.
class SceneTest : public DrawingTest {
  protected:
    SceneTest(int frameWidth = 64, int frameHeight = 64, float designWidth = 64, float designHeight = 64)
        : DrawingTest(frameWidth, frameHeight), designWidth_(designWidth), designHeight_(designHeight) {}
    void SetUp() override;
    void TearDown() override;
    // Runs `scene` (first time) and draws one frame with dt 0.
    void drawFrame(engine::Node* content);
    void drawFrame();
    // Changes the frame (screen) size and the design resolution.
    void setFrame(int width, int height, float designWidth, float designHeight);

    float designWidth_;
    float designHeight_;
    std::string folder_;
};

}  // namespace gltest

// Outputs a colour as (r, g, b, a) in failure messages.
namespace engine {
void PrintTo(const Color4B& c, std::ostream* os);
}
