// Particle systems as nodes: made from a property list (texture by file or embedded), simulated
// in the director's frames, positioned free, relative or grouped, drawn as textured quads.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/base/random.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/texture_cache.h"
#include "support/gl_test_context.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

// Packs three bytes into 24 bits and writes them as four 6-bit indexes. A last group of one byte
// ends in two '=' and one of two bytes in a single '='. The single byte 3, for example, gives v =
// 0x030000, indexes 0 and 48, and so "Aw==".
std::string base64(const std::vector<unsigned char>& in) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        unsigned v = unsigned(in[i]) << 16 | (i + 1 < in.size() ? unsigned(in[i + 1]) << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += i + 1 < in.size() ? kAlphabet[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

std::vector<unsigned char> gzip(const std::vector<unsigned char>& in) {
    z_stream z;
    // Zeroed allocator fields make zlib use its own default allocation functions.
    std::memset(&z, 0, sizeof z);
    // Window bits of 31 are 15 for the largest window plus 16, which asks zlib for a gzip wrapper
    // instead of its own header.
    deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for this stream, so the single Z_FINISH call below
    // can finish without a loop that grows the buffer.
    std::vector<unsigned char> out(deflateBound(&z, uLong(in.size())) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer to the bytes really written; the tail would otherwise be encoded along with
    // the data.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

class ParticleSystemTest : public gltest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches the director.
        if (IsSkipped()) return;
        // Variances draw on the random generator, so a fixed seed makes the particle counts
        // repeatable.
        seedRandom(42);
        scene_ = Scene::create();
        Director::shared().runWithScene(scene_);
    }
    void TearDown() override {
        // Puts the generator at a fixed seed again, so later tests do not depend on how many
        // numbers this one drew.
        seedRandom(1);
        SceneTest::TearDown();
    }
    std::string plist(const std::string& name, const std::string& entries) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // completely written before its path is returned.
        std::ofstream(folder_ + name)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << entries << "</dict>\n</plist>\n";
        return folder_ + name;
    }
    static std::string key(const std::string& k, const std::string& v) {
        return "  <key>" + k + "</key><string>" + v + "</string>\n";
    }
    // Numbers may also be written as plist numbers.
    static std::string real(const std::string& k, const std::string& v) {
        return "  <key>" + k + "</key><real>" + v + "</real>\n";
    }
    static std::string integer(const std::string& k, const std::string& v) {
        return "  <key>" + k + "</key><integer>" + v + "</integer>\n";
    }
    // Runs whole frames, rounding to the nearest count: 0.3 s gives 18 and a single kFrame gives
    // 1. Without the added 0.5, a quotient falling just short of a whole number would lose a
    // frame.
    void frames(float seconds) {
        for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) Director::shared().drawFrame(kFrame);
    }
    // One particle that never moves by itself and lives long.
    ParticleSystem* still(ParticlePositionType type) {
        // At 1000 a second about 16 particles are due in the first 1/60 s frame, and maxParticles
        // holds them at one. A life of 100 s keeps that one alive through the test.
        ParticleConfig c;
        c.maxParticles = 1;
        c.life = 100;
        c.emissionRate = 1000;
        c.positionType = type;
        return ParticleSystem::createWithConfig(c, nullptr);
    }

    Scene* scene_ = nullptr;
};

TEST_F(ParticleSystemTest, CreatedFromAFileAndSimulatedInTheFrames) {
    gltest::writeSolidPng(folder_, "dot.png", 4, 4, Color4B{255, 255, 255, 255});
    std::string file =
        plist("spray.plist", key("maxParticles", "100") + key("life", "1") + key("lifeVariance", "0.5") +
                                 key("emissionRate", "30") + key("speed", "50") +
                                 key("angleVariance", "180") + key("texture", "dot.png"));
    RefPtr<ParticleSystem> a = ParticleSystem::create(file);  // kept across frames before it is added
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->texture());
    // The plist names just "dot.png", yet the cache key is the full path: the name is resolved
    // against the plist's own folder.
    EXPECT_EQ(a->texture(), TextureCache::shared().textureForKey(folder_ + "dot.png"));
    EXPECT_EQ(a->particleCount(), 0u);
    frames(0.5f);
    EXPECT_EQ(a->particleCount(), 0u);  // not running yet: the update waits for enter
    scene_->addChild(a);
    frames(2);
    size_t count = a->particleCount();
    // 30 a second living 0.5..1.5 s: about 30 alive.
    EXPECT_GT(count, 15u);
    EXPECT_LT(count, 46u);

    // The same seed and the same frames give the same count.
    scene_->removeAllChildren();
    // The first system drew from the generator while it ran, so the seed from SetUp is set again
    // before the second one starts.
    seedRandom(42);
    ParticleSystem* b = ParticleSystem::create(file);
    scene_->addChild(b);
    frames(2);
    EXPECT_EQ(b->particleCount(), count);

    b->pause();
    // A copy taken before the extra second; every position must still match it afterwards.
    std::vector<Point> before = b->particlePositions();
    frames(1);
    EXPECT_EQ(b->particlePositions(), before);  // paused with the node
}

TEST_F(ParticleSystemTest, PositionTypesDecideWhatMovingTheEmitterDoes) {
    // The node moves 50 to the right, then its parent moves 30 up. A free particle stays put in
    // the world, so in the node's space it falls back by both. A relative one stays put in the
    // parent's space and is carried along by the parent's move. A grouped one travels with the
    // node and stays at (0, 0).
    struct Case {
        ParticlePositionType type;
        Point afterNodeMove;  // the particle in the node's space
        // Adds to the node's move, which is still in force: hence (-50, -30) for a free particle.
        Point afterParentMove;
    } cases[] = {
        {ParticlePositionType::Free, Point(-50, 0), Point(-50, -30)},
        {ParticlePositionType::Relative, Point(-50, 0), Point(-50, 0)},
        {ParticlePositionType::Grouped, Point(0, 0), Point(0, 0)},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        scene_->addChild(parent);
        ParticleSystem* ps = still(c.type);
        ps->setPosition(Point(20, 20));
        parent->addChild(ps);
        frames(kFrame);
        ASSERT_EQ(ps->particleCount(), 1u);
        EXPECT_EQ(ps->particlePositions()[0], Point(0, 0));
        ps->setPosition(Point(70, 20));
        frames(kFrame);
        EXPECT_EQ(ps->particlePositions()[0], c.afterNodeMove) << int(c.type);
        parent->setPosition(Point(0, 30));
        frames(kFrame);
        EXPECT_EQ(ps->particlePositions()[0], c.afterParentMove) << int(c.type);
        scene_->removeAllChildren();
    }
}

TEST_F(ParticleSystemTest, RestartClearsAndStopLetsParticlesFinish) {
    ParticleConfig c;
    c.maxParticles = 50;
    c.life = 1;
    c.emissionRate = 10;
    ParticleSystem* ps = ParticleSystem::createWithConfig(c, nullptr);
    scene_->addChild(ps);
    frames(0.5f);
    // Ten a second for 0.5 s. None of the five is a second old 0.3 s later, and by 1.6 s even the
    // last one born has outlived its 1 s.
    EXPECT_EQ(ps->particleCount(), 5u);
    ps->stopEmission();
    frames(0.3f);
    EXPECT_EQ(ps->particleCount(), 5u);
    frames(0.8f);
    EXPECT_TRUE(ps->isFinished());
    ps->restart();
    EXPECT_TRUE(ps->isEmitting());
    frames(0.3f);
    EXPECT_EQ(ps->particleCount(), 3u);
    // Clears at once: the three particles are gone before another frame runs.
    ps->restart();
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleSystemTest, DrawsColouredTexturedSquaresAndIgnoresFades) {
    gltest::writeSolidPng(folder_, "white.png", 8, 8, Color4B{255, 255, 255, 255});
    std::string file = plist("green.plist", key("maxParticles", "1") + key("life", "100") +
                                                key("emissionRate", "100") + key("startSize", "10") +
                                                key("startColor", "0 1 0 1") + key("texture", "white.png"));
    ParticleSystem* ps = ParticleSystem::create(file);
    ASSERT_TRUE(ps);
    ps->setPosition(Point(32, 32));
    scene_->addChild(ps);
    frames(kFrame);
    ASSERT_EQ(ps->particleCount(), 1u);
    Color4B green{0, 255, 0, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(gltest::pixel(32, 32), green);
    EXPECT_EQ(gltest::pixel(27, 27), green);  // 10 × 10 around (32, 32)
    EXPECT_EQ(gltest::pixel(36, 36), green);
    EXPECT_EQ(gltest::pixel(25, 32), black);
    EXPECT_EQ(gltest::pixel(38, 32), black);
    ps->setOpacity(0);
    ps->setColor(Color3B{255, 0, 0});
    frames(kFrame);
    // The particle keeps the green of its own startColor, although the node is now fully
    // transparent and red.
    EXPECT_EQ(gltest::pixel(32, 32), green);
    EXPECT_FALSE(ps->hasOpacity());
}

TEST_F(ParticleSystemTest, EmbeddedTextureDataIsUnpacked) {
    std::string png = gltest::writeSolidPng(folder_, "embedded_source.png", 8, 8, Color4B{255, 0, 0, 255});
    std::ifstream in(png, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The picture is gzipped and then base64 encoded, so the loader has to undo the two in reverse
    // order. No texture file is named, so the picture can come only from these bytes.
    std::string file =
        plist("embedded.plist", key("maxParticles", "1") + key("life", "100") + key("emissionRate", "100") +
                                    key("startSize", "8") + key("textureData", base64(gzip(bytes))));
    ParticleSystem* ps = ParticleSystem::create(file);
    ASSERT_TRUE(ps);
    ASSERT_TRUE(ps->texture());
    EXPECT_EQ(ps->texture()->pixelWidth(), 8);
    ps->setPosition(Point(32, 32));
    scene_->addChild(ps);
    frames(kFrame);
    EXPECT_EQ(gltest::pixel(32, 32), (Color4B{255, 0, 0, 255}));
}

TEST_F(ParticleSystemTest, BadFilesGiveNullAndBadTexturesPlainSquares) {
    EXPECT_EQ(ParticleSystem::create(folder_ + "missing.plist"), nullptr);
    // A number that cannot be read rejects the whole system, unlike a texture that cannot be
    // loaded.
    EXPECT_EQ(ParticleSystem::create(plist("bad.plist", key("maxParticles", "lots"))), nullptr);
    ParticleSystem* plain = ParticleSystem::create(
        plist("notex.plist", key("maxParticles", "1") + key("life", "100") + key("emissionRate", "100") +
                                 key("startSize", "6") + key("texture", "absent.png")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->texture(), nullptr);
    // The text is valid base64 but does not unpack to a picture, so the system is created without
    // a texture.
    ParticleSystem* corrupt = ParticleSystem::create(plist(
        "corrupt.plist", key("maxParticles", "1") + key("textureData", base64({0x1F, 0x8B, 8, 0, 1, 2, 3}))));
    ASSERT_TRUE(corrupt);
    EXPECT_EQ(corrupt->texture(), nullptr);
    plain->setPosition(Point(32, 32));
    scene_->addChild(plain);
    frames(kFrame);
    // With no texture and no startColor given, the square comes out plain white.
    EXPECT_EQ(gltest::pixel(32, 32), (Color4B{255, 255, 255, 255}));
}

}  // namespace
