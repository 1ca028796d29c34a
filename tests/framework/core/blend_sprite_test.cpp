/*
 * Draws sprites whose shaders blend their own texture with a mask picture or a colour, and
 * compares the pixels read back with values worked out by hand. The fixture supplies a 64 × 64
 * scene, solid 16 × 16 pictures and a blue clear colour, which shows wherever a sprite leaves the
 * target alone. Further tests cover the programs themselves, the subtracting blend equation, which
 * must not leak into the next draw, and creation that fails on a bad shader or a missing file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/log.h"

#include "framework/core/QVSpriteBlendEquation.h"
#include "framework/core/QVSpriteShader.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"
#include "support/gl_test_context.h"

namespace {

using engine::Color4B;

// The sprite's own picture: an orange whose channels fall on both sides of one half.
constexpr Color4B kTexel{200, 100, 50, 255};
// The same blue as the clear colour set in SetUp. The two have to change together, since the
// outside and transparent checks compare against this one.
constexpr Color4B kBackground{0, 0, 255, 255};

class BlendSprite : public gltest::SceneTest {
  protected:
    BlendSprite() : SceneTest(64, 64, 64, 64) {}
    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        gltest::writeSolidPng(folder_, "orange.png", 16, 16, kTexel);
        gltest::writeSolidPng(folder_, "white.png", 16, 16, {255, 255, 255, 255});
        gltest::writeSolidPng(folder_, "black.png", 16, 16, {0, 0, 0, 255});
        gltest::writeSolidPng(folder_, "clear.png", 16, 16, {0, 0, 0, 0});
        engine::FileUtils::shared().setAssetRoot(folder_);
        engine::GLRenderer::shared().setClearColor(engine::Color4F{0, 0, 1, 1});
    }
    void TearDown() override {
        // The asset root is changed only when the test is not skipped, so only then is it put
        // back.
        if (!IsSkipped()) engine::FileUtils::shared().reset();
        SceneTest::TearDown();
    }

  public:
    // Makes a sprite of kind T at the middle of the scene, or null when creation fails. An empty
    // mask name sets no mask texture, for the kind that blends with a colour. It is public because
    // the lambdas in the case table call it through a BlendSprite reference, which protected
    // access does not allow from a derived test class.
    template <class T>
    T* centred(const std::string& mask) {
        T* sprite = QVSpriteShader::createWithFile<T>("orange.png");
        if (!sprite) return nullptr;
        if (!mask.empty()) sprite->setMaskTexture(engine::TextureCache::shared().load(mask));
        sprite->setPosition(32, 32);
        return sprite;
    }

  protected:
    // A difference of 3 steps out of 255 allows for rounding in the shader and the frame buffer.
    // Alpha is not compared.
    static void expectNear(const Color4B& got, const Color4B& want, const std::string& what) {
        EXPECT_LE(std::abs(got.r - want.r), 3) << what << " r " << int(got.r);
        EXPECT_LE(std::abs(got.g - want.g), 3) << what << " g " << int(got.g);
        EXPECT_LE(std::abs(got.b - want.b), 3) << what << " b " << int(got.b);
    }
};

TEST_F(BlendSprite, ModesMixTheTextureWithTheMask) {
    // The maker takes the fixture as a parameter, so the lambdas need no capture and a sprite is
    // created only when its case runs.
    struct Case {
        const char* name;
        std::function<engine::Sprite*(BlendSprite&)> make;
        Color4B expected;
    };
    // The expected greys follow from the texture's lightness, half the sum of its largest and
    // smallest channel: (200 + 50) / 2 = 125. A mask colour of 128 scales that by about one half,
    // to 63. For blue the lightness is 0.245 and the saturation 0.6, so the channels lie 0.245 ×
    // 0.6 = 0.147 either side of it: 0.392 gives 100 and 0.098 gives 25.
    const Case cases[] = {
        {"screen over black keeps the texture",
         [](BlendSprite& t) { return t.centred<QVSpriteShaderScreen>("black.png"); }, kTexel},
        {"screen over white gives white",
         [](BlendSprite& t) { return t.centred<QVSpriteShaderScreen>("white.png"); },
         {255, 255, 255, 255}},
        {"multiply over white keeps the texture",
         [](BlendSprite& t) { return t.centred<QVSpriteShaderMultiply>("white.png"); }, kTexel},
        {"multiply over a transparent mask is transparent",
         [](BlendSprite& t) { return t.centred<QVSpriteShaderMultiply>("clear.png"); }, kBackground},
        {"hue over a transparent mask keeps the texture",
         [](BlendSprite& t) { return t.centred<QVSpriteShaderHue>("clear.png"); }, kTexel},
        // Dark channels double, light ones go to full.
        {"overlay over white",
         [](BlendSprite& t) { return t.centred<QVSpriteShaderOverlay>("white.png"); },
         {255, 200, 100, 255}},
        {"luminosity of a white mask is white",
         [](BlendSprite& t) { return t.centred<QVSpriteShaderLuminosity>("white.png"); },
         {255, 255, 255, 255}},
        {"saturation of a grey mask is grey at the texture's lightness",
         [](BlendSprite& t) { return t.centred<QVSpriteShaderSaturation>("white.png"); },
         {125, 125, 125, 255}},
        // White until set: no saturation, the texture's own lightness.
        {"colour HSL before setMaskColor",
         [](BlendSprite& t) { return t.centred<QVSpriteShaderColorHSL>(""); },
         {125, 125, 125, 255}},
        {"colour HSL with a grey colour is grey",
         [](BlendSprite& t) {
             auto* s = t.centred<QVSpriteShaderColorHSL>("");
             // A null sprite is passed on, so that the loop reports it under the case's name
             // instead of crashing here.
             if (s) s->setMaskColor(engine::Color3B{128, 128, 128});
             return s;
         },
         {63, 63, 63, 255}},
        {"colour HSL takes the colour's hue",
         [](BlendSprite& t) {
             auto* s = t.centred<QVSpriteShaderColorHSL>("");
             if (s) s->setMaskColor(engine::Color3B{0, 0, 255});
             return s;
         },
         // Blue's hue at saturation 1 × 0.6 and lightness 0.49 × 0.5.
         {25, 25, 100, 255}},
        {"colour HSL with no saturation left",
         [](BlendSprite& t) {
             auto* s = t.centred<QVSpriteShaderColorHSL>("");
             if (s) s->setMaskColor(engine::Color3B{0, 0, 255});
             // With the scale at 0 the blue hue has no effect and only the lightness remains: 0.49
             // × 0.5 × 255 is about 62 in all three channels.
             if (s) s->setSaturationScale(0);
             return s;
         },
         {62, 62, 62, 255}},
    };
    for (const Case& c : cases) {
        engine::Sprite* sprite = c.make(*this);
        ASSERT_NE(sprite, nullptr) << c.name;
        drawFrame(sprite);
        expectNear(gltest::pixel(32, 32), c.expected, c.name);
        // The sprite covers 24 to 40 on both axes, so this corner has to show the bare clear
        // colour.
        expectNear(gltest::pixel(2, 2), kBackground, std::string(c.name) + " (outside)");
    }
}

TEST_F(BlendSprite, EveryProgramBuildsAndCountsItsDraw) {
    std::vector<engine::Sprite*> sprites = {
        centred<QVSpriteShaderHue>("white.png"),      centred<QVSpriteShaderSaturation>("white.png"),
        centred<QVSpriteShaderColor>("white.png"),    centred<QVSpriteShaderLuminosity>("white.png"),
        centred<QVSpriteShaderOverlay>("white.png"),  centred<QVSpriteShaderScreen>("white.png"),
        centred<QVSpriteShaderMultiply>("white.png"), centred<QVSpriteShaderColorHSL>(""),
    };
    for (size_t i = 0; i < sprites.size(); ++i) {
        ASSERT_NE(sprites[i], nullptr) << "kind " << i;
        ASSERT_NE(sprites[i]->program(), nullptr) << "kind " << i;
        // A kind that fell back to the plain textured program would still draw, so the pointer is
        // compared as well.
        EXPECT_NE(sprites[i]->program(), engine::Program::positionTextureColor());
    }
    // The counter runs on across draws, so only its growth since this reading means anything.
    const uint64_t before = engine::GLState::shared().drawCalls();
    QVSpriteShaderScreen* screen = centred<QVSpriteShaderScreen>("black.png");
    drawFrame(screen);
    EXPECT_GE(engine::GLState::shared().drawCalls(), before + 1);
}

TEST_F(BlendSprite, SubtractAppliesToItsOwnDrawOnly) {
    // A half-transparent white over the clear colour's blue channel: 128 added or taken away.
    auto halfWhite = [](engine::Sprite* s, float x) {
        // Opacity 128 of 255 is about one half, the factor in the sums below.
        s->setOpacity(128);
        s->setPosition(x, 32);
        return s;
    };
    // The plain sprite and the shader sprite set the equation in separate classes, so both go
    // through the same scene.
    for (bool shader : {false, true}) {
        engine::Node* root = engine::Node::create();
        engine::Sprite* subtract = nullptr;
        if (shader) {
            auto* s = QVSpriteShader::createWithFile<QVSpriteShaderMultiply>("white.png");
            ASSERT_NE(s, nullptr);
            // Multiplying white by a white mask leaves white, so the shader sprite puts out the
            // same colour as the plain one and shares its expected values.
            s->setMaskTexture(engine::TextureCache::shared().load("white.png"));
            s->setGL_FUNC_REVERSE_SUBTRACT();
            subtract = s;
        } else {
            auto* s = QVSpriteBlendEquation::create("white.png");
            ASSERT_NE(s, nullptr);
            s->setGL_FUNC_REVERSE_SUBTRACT();
            subtract = s;
        }
        root->addChild(halfWhite(subtract, 16));
        // Added second and therefore drawn second, right after the subtracting sprite. The two
        // cover x 8 to 24 and 40 to 56 and do not overlap, so each pixel shows one equation only.
        root->addChild(halfWhite(engine::Sprite::create("white.png"), 48));
        drawFrame(root);
        // Reverse subtract: destination × (1 − 0.5) − source, clamped: blue 255 → 127 − 128 = 0.
        const Color4B taken = gltest::pixel(16, 32);
        EXPECT_LE(taken.b, 2) << (shader ? "shader" : "plain");
        // The next sprite adds again: 128 + 255 × 0.5 (clamped to 255), red 128.
        const Color4B added = gltest::pixel(48, 32);
        // Red starts at 0 in the background: adding gives 128, while a subtraction left over from
        // the first sprite would clamp it to 0.
        EXPECT_NEAR(added.r, 128, 3) << (shader ? "shader" : "plain");
        EXPECT_GE(added.b, 250) << (shader ? "shader" : "plain");
    }
}

// A kind whose program does not compile.
class BrokenShader : public QVSpriteShader {
  public:
    // The name `nothing` is declared nowhere, so the fragment shader cannot compile. Everything
    // else is inherited from the working base class.
    const char* getShader_frag() const override { return "void main() { gl_FragColor = nothing; }\n"; }
};

TEST_F(BlendSprite, AProgramThatDoesNotBuildFailsTheSpriteWithALogLine) {
    std::vector<std::string> lines;
    // The sink is global and writes into a local vector by reference, so the previous one has to
    // return before this test ends. The check in between is an EXPECT, which does not leave the
    // function early.
    engine::LogSink previous = engine::setLogSink(
        [&](engine::LogPriority, const std::string&, const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(QVSpriteShader::createWithFile<BrokenShader>("orange.png"), nullptr);
    engine::setLogSink(previous);
    bool named = false;
    for (const auto& line : lines)
        named = named || line == "QVSpriteShader: the blend program does not build";
    EXPECT_TRUE(named);
}

TEST_F(BlendSprite, BlendEquationSpriteOfAMissingFileIsNull) {
    EXPECT_EQ(QVSpriteBlendEquation::create("nothing.png"), nullptr);
    // The same call with a file that exists shows that the null above comes from the missing
    // picture.
    EXPECT_NE(QVSpriteBlendEquation::create("white.png"), nullptr);
}

}  // namespace
