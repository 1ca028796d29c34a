// The texture cache: synchronous and keyed textures, removal, freeing unused ones, the
// asynchronous loader's order and completion, the default pixel format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/nodes/node.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"
#include "support/gl_test_context.h"

using namespace engine;

namespace {

class TextureCacheTest : public gltest::DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        folder_ = gltest::tempFolder();
    }
    // The base class goes last, so the cache and the director are cleared while what DrawingTest
    // set up still stands.
    void TearDown() override {
        TextureCache::shared().reset();
        Director::shared().reset();
        DrawingTest::TearDown();
    }
    // Returns the path that the tests also use as the cache key. The default picture is 4×4 and
    // opaque red.
    std::string png(const std::string& name, int w = 4, int h = 4, Color4B c = {255, 0, 0, 255}) {
        return gltest::writeSolidPng(folder_, name, w, h, c);
    }
    // Ticks until the loader has nothing pending (bounded, so a stuck loader fails the test).
    void tickUntilDelivered() {
        // Finished loads are handed over by the scheduler, so waiting without ticking would never
        // end. With a pause of at least a millisecond after each unfruitful tick, a stuck loader
        // is given about two seconds or more.
        for (int i = 0; i < 2000 && TextureCache::shared().pendingAsync() > 0; ++i) {
            Director::shared().scheduler().tick(0.016f);
            if (TextureCache::shared().pendingAsync() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string folder_;
};

// Records completions in order.
struct Receiver : Ref {
    // The textures are plain pointers with no reference taken, so they are good only while
    // something else, such as the cache, holds them. A failed load is recorded as null.
    std::vector<std::pair<std::string, Texture*>> got;
    // The receiver is passed as the callback's target: the cache retains it while the request is
    // pending, and cancelAsync finds requests by it. The label tells apart several requests from
    // one receiver.
    TextureCache::LoadCallback callback(const std::string& label) {
        return TextureCache::LoadCallback(this, [this, label](Texture* t) { got.emplace_back(label, t); });
    }
};

}  // namespace

TEST_F(TextureCacheTest, LoadsOnceByFullPathAndFailsForBadFiles) {
    TextureCache& cache = TextureCache::shared();
    std::string file = png("a.png", 5, 3);
    Texture* t = cache.load(file);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelWidth(), 5);
    // The same pointer comes back, which shows that the second load reused the texture and did not
    // build another.
    EXPECT_EQ(cache.load(file), t);
    EXPECT_EQ(cache.textureForKey(file), t);
    EXPECT_EQ(cache.count(), 1u);

    FILE* f = std::fopen((folder_ + "bad.png").c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    std::vector<std::string> lines;
    LogSink previous =
        setLogSink([&](LogPriority, const std::string&, const std::string& m) { lines.push_back(m); });
    EXPECT_EQ(cache.load(folder_ + "missing.png"), nullptr);
    EXPECT_EQ(cache.load(folder_ + "bad.png"), nullptr);
    EXPECT_EQ(cache.load(""), nullptr);
    // The temporary sink writes into the local lines, so the old one has to be back before the
    // test returns.
    setLogSink(previous);
    EXPECT_GE(lines.size(), 3u);
    // Still only a.png: a failed load must not leave an entry behind.
    EXPECT_EQ(cache.count(), 1u);
}

TEST_F(TextureCacheTest, KeyedImagesKeepTheFirstTextureUntilRemoved) {
    TextureCache& cache = TextureCache::shared();
    RefPtr<Image> one = Image::createFromPixels(nullptr, 2, 2, true);
    RefPtr<Image> two = Image::createFromPixels(nullptr, 3, 3, true);
    Texture* first = cache.addImage(one, "_K_QV_SC");
    ASSERT_NE(first, nullptr);
    // The key is taken, so the second image is ignored; the width of 2 checked next shows that the
    // contents were not replaced either.
    EXPECT_EQ(cache.addImage(two, "_K_QV_SC"), first);
    EXPECT_EQ(cache.textureForKey("_K_QV_SC")->pixelWidth(), 2);
    cache.removeTextureForKey("_K_QV_SC");
    EXPECT_EQ(cache.textureForKey("_K_QV_SC"), nullptr);
    Texture* second = cache.addImage(two, "_K_QV_SC");
    EXPECT_EQ(second->pixelWidth(), 3);
    cache.removeTexture(second);
    EXPECT_EQ(cache.count(), 0u);
    // Null and an unknown key are accepted and do nothing.
    cache.removeTexture(nullptr);
    cache.removeTextureForKey("never there");
}

TEST_F(TextureCacheTest, RemovalNeverFreesATextureInUse) {
    TextureCache& cache = TextureCache::shared();
    RefPtr<Sprite> sprite = Sprite::create(png("a.png"));
    Texture* t = sprite->texture();
    cache.removeAll();
    // The pool may hold the texture as well. Draining it leaves the sprite's own reference as the
    // one that has to keep the texture alive.
    ReleasePool::shared().drain();
    EXPECT_EQ(sprite->texture(), t);
    EXPECT_GT(t->name(), 0u);
    EXPECT_EQ(t->pixelWidth(), 4);
}

TEST_F(TextureCacheTest, FreeUnusedKeepsWhatSpritesAndPendingReleasesHold) {
    TextureCache& cache = TextureCache::shared();
    RefPtr<Sprite> holder = Sprite::create(png("held.png"));
    cache.load(png("loose.png"));
    cache.addImage(RefPtr<Image>(Image::createFromPixels(nullptr, 1, 1, true)), "pending");
    // Before the pool drains, everything made this frame is still held by it.
    cache.removeUnused();
    EXPECT_EQ(cache.count(), 3u);
    // With the pool's references gone, loose.png and the keyed texture are held by the cache alone
    // and can go; held.png stays because the sprite uses it.
    ReleasePool::shared().drain();
    cache.removeUnused();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.textureForKey(folder_ + "held.png"), holder->texture());
    // Drops the sprite, the last user of held.png, so the next pass can free that texture too.
    holder = nullptr;
    ReleasePool::shared().drain();
    cache.removeUnused();
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(TextureCacheTest, LogsEveryTextureAndTheTotal) {
    TextureCache& cache = TextureCache::shared();
    cache.load(png("a.png", 64, 64));
    cache.addImage(RefPtr<Image>(Image::createFromPixels(nullptr, 32, 32, true)), "key");
    // The sink is installed after both textures are made, so the three lines counted below come
    // from logContents alone: one for each texture and one for the total.
    std::vector<std::string> lines;
    LogSink previous =
        setLogSink([&](LogPriority, const std::string&, const std::string& m) { lines.push_back(m); });
    cache.logContents();
    setLogSink(previous);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("a.png"), std::string::npos);
    // 64 × 64 pixels at 4 bytes each are 16384 bytes, which is 16 KB.
    EXPECT_NE(lines[0].find("16 KB"), std::string::npos);
    EXPECT_NE(lines[1].find("key"), std::string::npos);
    EXPECT_NE(lines[2].find("2 textures"), std::string::npos);
}

TEST_F(TextureCacheTest, AsyncCompletesInRequestOrderOnTheRenderingThread) {
    TextureCache& cache = TextureCache::shared();
    std::string big = png("big.png", 512, 512);  // slow to decode, asked first
    std::string small = png("small.png");
    std::string cached = png("cached.png");
    Texture* already = cache.load(cached);
    RefPtr<Receiver> receiver = new Receiver();
    // new gives one reference and the RefPtr adds another. Releasing the first leaves the RefPtr
    // as the only owner, so the count starts at 1.
    receiver->release();
    unsigned before = receiver->referenceCount();

    cache.loadAsync(big, receiver->callback("big"));
    cache.loadAsync(folder_ + "missing.png", receiver->callback("missing"));
    cache.loadAsync(small, receiver->callback("small"));
    // Already in the cache, yet it must neither be delivered at once nor overtake the requests
    // made before it.
    cache.loadAsync(cached, receiver->callback("cached"));
    cache.loadAsync(big, receiver->callback("big again"));
    EXPECT_TRUE(receiver->got.empty()) << "never delivered inside the call";
    // Each of the five requests holds the target once, including those for the missing and the
    // cached file.
    EXPECT_EQ(receiver->referenceCount(), before + 5) << "the target is retained until delivery";

    tickUntilDelivered();
    ASSERT_EQ(receiver->got.size(), 5u);
    const char* order[] = {"big", "missing", "small", "cached", "big again"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(receiver->got[i].first, order[i]);
    EXPECT_NE(receiver->got[0].second, nullptr);
    EXPECT_EQ(receiver->got[0].second->pixelWidth(), 512);
    // A failed load still takes its turn and arrives as null, so the caller always learns that the
    // request has ended.
    EXPECT_EQ(receiver->got[1].second, nullptr);
    EXPECT_EQ(receiver->got[2].second, cache.textureForKey(small));
    EXPECT_EQ(receiver->got[3].second, already);
    EXPECT_EQ(receiver->got[4].second, receiver->got[0].second) << "one texture for one file";
    EXPECT_EQ(receiver->referenceCount(), before);
}

TEST_F(TextureCacheTest, CachedFileStillArrivesWhenUnusedTexturesAreFreedBeforeDelivery) {
    TextureCache& cache = TextureCache::shared();
    std::string cached = png("cached.png");
    std::string fresh = png("fresh.png");
    cache.load(cached);
    ReleasePool::shared().drain();  // only the cache holds it now
    RefPtr<Receiver> receiver = new Receiver();
    receiver->release();
    cache.loadAsync(cached, receiver->callback("cached"));
    cache.loadAsync(fresh, receiver->callback("fresh"));
    cache.loadAsync(fresh, receiver->callback("fresh again"));
    // At this point nothing but the pending request can protect the cached texture. The delivery
    // must still bring a usable one, whether it was kept or loaded again.
    cache.removeUnused();  // a low-memory signal between the request and its delivery
    tickUntilDelivered();
    ASSERT_EQ(receiver->got.size(), 3u);
    EXPECT_NE(receiver->got[0].second, nullptr);
    EXPECT_EQ(receiver->got[0].second->pixelWidth(), 4);
    EXPECT_NE(receiver->got[1].second, nullptr);
    // Both requests were made before the file had been loaded, and they must still share one
    // texture.
    EXPECT_EQ(receiver->got[2].second, receiver->got[1].second);
}

TEST_F(TextureCacheTest, CancelledRequestsCompleteSilentlyAndResetDropsPendingOnes) {
    TextureCache& cache = TextureCache::shared();
    RefPtr<Receiver> quiet = new Receiver();
    quiet->release();
    RefPtr<Receiver> loud = new Receiver();
    loud->release();
    cache.loadAsync(png("a.png"), quiet->callback("a"));
    cache.loadAsync(png("b.png"), loud->callback("b"));
    // Cancels by target, so only the request of quiet is affected; the one of loud is still
    // delivered.
    cache.cancelAsync(quiet.get());
    tickUntilDelivered();
    EXPECT_TRUE(quiet->got.empty());
    // Back to the RefPtr's own reference: a cancelled request has to give up its hold on the
    // target even though it calls nothing.
    EXPECT_EQ(quiet->referenceCount(), 1u);
    ASSERT_EQ(loud->got.size(), 1u);

    cache.loadAsync(png("c.png", 256, 256), loud->callback("c"));
    // Made while c.png is still pending. The request is dropped and the target released right
    // away, without waiting for a tick.
    cache.reset();
    EXPECT_EQ(cache.pendingAsync(), 0u);
    EXPECT_EQ(loud->referenceCount(), 1u);
    // A load that was already under way must not turn up late, so one more tick may not add to
    // what loud received.
    Director::shared().scheduler().tick(0);
    EXPECT_EQ(loud->got.size(), 1u);
}

TEST_F(TextureCacheTest, DefaultPixelFormatAppliesToLaterFileLoads) {
    TextureCache& cache = TextureCache::shared();
    cache.setDefaultPixelFormat(PixelFormat::RGB565);
    Texture* t = cache.load(png("title.png", 8, 8, {0, 255, 0, 255}));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelFormat(), PixelFormat::RGB565);
    cache.setDefaultPixelFormat(PixelFormat::RGBA8888);
    EXPECT_EQ(cache.load(png("other.png"))->pixelFormat(), PixelFormat::RGBA8888);
    // The format is fixed when a texture is loaded; changing the default afterwards does not
    // convert textures already in the cache.
    EXPECT_EQ(t->pixelFormat(), PixelFormat::RGB565);
}
