/*
 * Checks how a dictionary of text values becomes a particle configuration. Each test builds a
 * dictionary from key and value strings, has the engine read it together with the path of its
 * plist, and inspects the resulting fields. The tests cover a full set of keys, the defaults
 * derived from other keys, and malformed input. For malformed input the reader must return false,
 * write one log line and leave the configuration as it was.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/engine/base/dictionary.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/base/string_object.h"
#include "platform/engine/particles/particle_config.h"

namespace {

using engine::ParticleConfig;

// Builds the dictionary with engine strings as values, so numbers reach the reader as text and
// have to be parsed there. An empty map gives an empty dictionary.
engine::RefPtr<engine::Dictionary> dictionaryOf(const std::map<std::string, std::string>& values) {
    engine::RefPtr<engine::Dictionary> d(new engine::Dictionary());
    d->release();  // the RefPtr holds the only reference
    for (const auto& [key, value] : values) {
        auto* s = new engine::String();  // outside the release pool, which these tests never drain
        s->init(value);
        d->set(key, s);
        // Gives up the reference from new. The one the dictionary took in set keeps the string
        // alive until the dictionary goes.
        s->release();
    }
    return d;
}

// Collects log messages for as long as it lives, then puts the earlier sink back. The sink holds a
// pointer to this object, so it must not be copied or moved: the sink would still write to the old
// one, and the earlier sink would be restored twice.
struct LogCapture {
    LogCapture() {
        previous = engine::setLogSink(
            [this](engine::LogPriority, const std::string&, const std::string& m) { lines.push_back(m); });
    }
    // The body runs before the members are destroyed, so the sink is gone before lines is.
    ~LogCapture() { engine::setLogSink(previous); }
    engine::LogSink previous;
    std::vector<std::string> lines;
};

TEST(ParticleConfig, ReadsEveryKey) {
    // Numbers within one value may be separated by spaces or by commas, as startColor and
    // startColorVariance show.
    auto d = dictionaryOf({
        {"maxParticles", "120"},
        {"duration", "2.5"},
        {"emissionRate", "30"},
        {"life", "1.5"},
        {"lifeVariance", "0.25"},
        {"angle", "270"},
        {"angleVariance", "10"},
        {"startSize", "12"},
        {"startSizeVariance", "2"},
        {"endSize", "4"},
        {"endSizeVariance", "1"},
        {"startColor", "1 0.5 0.25 1"},
        {"startColorVariance", "0.1, 0.1, 0.1, 0"},
        {"endColor", "0 0 1 0"},
        {"endColorVariance", "0 0 0 0.5"},
        {"startSpin", "10"},
        {"startSpinVariance", "5"},
        {"endSpin", "90"},
        {"endSpinVariance", "3"},
        {"sourcePositionVariance", "20 4"},
        {"mode", "radius"},
        {"gravity", "0 -300"},
        {"speed", "80"},
        {"speedVariance", "8"},
        {"radialAcceleration", "-5"},
        {"radialAccelerationVariance", "1"},
        {"tangentialAcceleration", "7"},
        {"tangentialAccelerationVariance", "2"},
        {"startRadius", "50"},
        {"startRadiusVariance", "5"},
        {"endRadius", "0"},
        {"endRadiusVariance", "1"},
        {"rotationPerSecond", "180"},
        {"rotationPerSecondVariance", "20"},
        {"positionType", "grouped"},
        {"blendSource", "srcAlpha"},
        {"blendDestination", "one"},
        {"texture", "drop.png"},
        {"textureData", "AAAA"},
    });
    ParticleConfig c;
    ASSERT_TRUE(engine::readParticleConfig(*d, "effects/shower.plist", c));
    EXPECT_EQ(c.maxParticles, 120);
    EXPECT_FLOAT_EQ(c.duration, 2.5f);
    EXPECT_FLOAT_EQ(c.emissionRate, 30);
    EXPECT_FLOAT_EQ(c.life, 1.5f);
    EXPECT_FLOAT_EQ(c.lifeVariance, 0.25f);
    EXPECT_FLOAT_EQ(c.angle, 270);
    EXPECT_FLOAT_EQ(c.angleVariance, 10);
    EXPECT_FLOAT_EQ(c.startSize, 12);
    EXPECT_FLOAT_EQ(c.startSizeVariance, 2);
    EXPECT_FLOAT_EQ(c.endSize, 4);
    EXPECT_FLOAT_EQ(c.endSizeVariance, 1);
    // Green and blue are given different values, so swapped channels would show up here.
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.startColor.b, 0.25f);
    EXPECT_FLOAT_EQ(c.startColorVariance.r, 0.1f);
    EXPECT_FLOAT_EQ(c.endColor.b, 1);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_FLOAT_EQ(c.endColorVariance.a, 0.5f);
    EXPECT_FLOAT_EQ(c.startSpin, 10);
    EXPECT_FLOAT_EQ(c.startSpinVariance, 5);
    EXPECT_FLOAT_EQ(c.endSpin, 90);
    EXPECT_FLOAT_EQ(c.endSpinVariance, 3);
    EXPECT_EQ(c.sourcePositionVariance, engine::Point(20, 4));
    EXPECT_EQ(c.mode, engine::EmitterMode::Radius);
    EXPECT_EQ(c.gravity, engine::Point(0, -300));
    EXPECT_FLOAT_EQ(c.speed, 80);
    EXPECT_FLOAT_EQ(c.speedVariance, 8);
    EXPECT_FLOAT_EQ(c.radialAcceleration, -5);
    EXPECT_FLOAT_EQ(c.radialAccelerationVariance, 1);
    EXPECT_FLOAT_EQ(c.tangentialAcceleration, 7);
    EXPECT_FLOAT_EQ(c.tangentialAccelerationVariance, 2);
    EXPECT_FLOAT_EQ(c.startRadius, 50);
    EXPECT_FLOAT_EQ(c.startRadiusVariance, 5);
    EXPECT_FLOAT_EQ(c.endRadius, 0);
    EXPECT_FLOAT_EQ(c.endRadiusVariance, 1);
    EXPECT_FLOAT_EQ(c.rotationPerSecond, 180);
    EXPECT_FLOAT_EQ(c.rotationPerSecondVariance, 20);
    EXPECT_EQ(c.positionType, engine::ParticlePositionType::Grouped);
    EXPECT_TRUE(c.hasBlend);
    // The blend names become OpenGL factors: srcAlpha is 0x0302 and one is 1. The extra
    // parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(c.blend, (engine::BlendFunc{0x0302, 1}));
    // A relative texture name is taken from the folder of the plist: "effects/shower.plist" and
    // "drop.png" give "effects/drop.png".
    EXPECT_EQ(c.textureFile, "effects/drop.png");
    // The embedded data stays as base64 text at this stage; reading the configuration does not
    // decode it.
    EXPECT_EQ(c.textureData, "AAAA");
}

TEST(ParticleConfig, DefaultsFollowTheOtherKeys) {
    ParticleConfig c;
    // The temporary dictionary lives until the end of the full expression, so it is valid during
    // the call. Nothing in c may depend on it afterwards.
    ASSERT_TRUE(engine::readParticleConfig(
        *dictionaryOf(
            {{"maxParticles", "50"}, {"life", "2"}, {"startColor", "1 0 0 1"}, {"startSpin", "45"}}),
        "a.plist", c));
    // With no emissionRate given, 50 particles over a life of 2 s give 25 a second, just enough to
    // keep the emitter full.
    EXPECT_FLOAT_EQ(c.emissionRate, 25);  // max / life
    EXPECT_FLOAT_EQ(c.duration, ParticleConfig::kForever);
    // A missing end colour or end spin takes the start value, so the particle does not change over
    // its life.
    EXPECT_FLOAT_EQ(c.endColor.r, 1);
    EXPECT_FLOAT_EQ(c.endColor.g, 0);
    EXPECT_FLOAT_EQ(c.endSpin, 45);
    // A negative end size is a marker, not a size: the emitter then keeps the start size.
    EXPECT_FLOAT_EQ(c.endSize, -1);
    EXPECT_EQ(c.mode, engine::EmitterMode::Gravity);
    EXPECT_EQ(c.positionType, engine::ParticlePositionType::Free);
    EXPECT_FALSE(c.hasBlend);
    EXPECT_TRUE(c.textureFile.empty());

    // A life of zero would make the derived rate a division by zero, so the rate must become 0. As
    // c still holds 25 from the first read, this also shows that a new read replaces old values.
    ASSERT_TRUE(
        engine::readParticleConfig(*dictionaryOf({{"maxParticles", "50"}, {"life", "0"}}), "a.plist", c));
    EXPECT_FLOAT_EQ(c.emissionRate, 0);
    ASSERT_TRUE(engine::readParticleConfig(*dictionaryOf({{"maxParticles", "5"}, {"texture", "/abs/p.png"}}),
                                           "dir/a.plist", c));
    // An absolute texture path is not joined to the folder "dir/".
    EXPECT_EQ(c.textureFile, "/abs/p.png");
}

TEST(ParticleConfig, RefusesMalformedValuesWithOneLogLine) {
    // The empty map shows that maxParticles is required. The others cover a count that is zero,
    // too large, fractional or not a number, trailing text, negative life and rate, too few or too
    // many components, "nan", which float parsers commonly accept, and unknown names.
    const std::map<std::string, std::string> cases[] = {
        {},
        {{"maxParticles", "0"}},
        {{"maxParticles", "20001"}},
        {{"maxParticles", "1.5"}},
        {{"maxParticles", "ten"}},
        {{"maxParticles", "10"}, {"life", "12abc"}},
        {{"maxParticles", "10"}, {"life", "-1"}},
        {{"maxParticles", "10"}, {"emissionRate", "-3"}},
        {{"maxParticles", "10"}, {"startColor", "1 1 1"}},
        {{"maxParticles", "10"}, {"endColor", "1 1 1 1 1"}},
        {{"maxParticles", "10"}, {"gravity", "3"}},
        {{"maxParticles", "10"}, {"speed", "nan"}},
        {{"maxParticles", "10"}, {"mode", "spiral"}},
        {{"maxParticles", "10"}, {"positionType", "sticky"}},
        {{"maxParticles", "10"}, {"blendSource", "half"}},
    };
    for (const auto& values : cases) {
        std::string shown;
        for (const auto& [k, v] : values) shown += k + "=" + v + " ";
        LogCapture log;
        ParticleConfig c;
        // Differs from the values in the table. Where maxParticles is a valid 10 and a later key
        // is bad, a reader that filled c as it went would leave 10 here.
        c.maxParticles = 77;
        EXPECT_FALSE(engine::readParticleConfig(*dictionaryOf(values), "bad.plist", c)) << shown;
        EXPECT_EQ(log.lines.size(), 1u) << shown;
        EXPECT_EQ(c.maxParticles, 77) << shown;  // untouched on failure
    }

    // A value that is not text at all.
    auto d = dictionaryOf({{"maxParticles", "10"}});
    // A nested dictionary under a key that needs a number must be refused like bad text, with one
    // log line, and not be treated as a string.
    auto* nested = new engine::Dictionary();
    d->set("life", nested);
    nested->release();
    LogCapture log;
    ParticleConfig c;
    EXPECT_FALSE(engine::readParticleConfig(*d, "bad.plist", c));
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
