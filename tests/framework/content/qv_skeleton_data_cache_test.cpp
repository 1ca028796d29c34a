/*
 * Exercises the process-wide skeleton data cache: one record for each JSON path, nothing stored
 * when a load fails, and a purge that spares records still held by a node. The fixture writes
 * small atlas and skeleton files to a temp folder, and the tests load them by full path. Because
 * the cache outlives a test, set-up demands an empty cache and tear-down purges it, so a leaked
 * record shows up in the test that caused it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "framework/content/QVSkeletonAnimation.h"
#include "framework/content/QVSkeletonDataCache.h"
#include "platform/skeleton/page_texture.h"
#include "tests/platform/skeleton/fixture.h"
#include "tests/support/gl_test_context.h"

namespace {

// The cache without pictures: atlas pages whose image is missing still give regions.
class SkeletonDataCache : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = gltest::tempFolder();
        std::ofstream(folder_ + "a.atlas") << skeleton::test::kAtlasText;
        std::ofstream(folder_ + "a.json") << skeleton::test::kSkeletonJson;
        std::ofstream(folder_ + "b.json") << skeleton::test::kSkeletonJson;
        // Cut off inside a bone, so the file opens and the failure has to come from parsing it,
        // unlike the missing file.
        std::ofstream(folder_ + "bad.json") << "{ \"bones\": [ { \"name\": 3 ";
        ASSERT_EQ(cache().recordCount(), 0u);
    }
    void TearDown() override {
        // Nodes waiting in the pool still hold their records, and the purge would keep those, so
        // the pool is drained first.
        engine::ReleasePool::shared().drain();
        cache().removeUnusedSkeletonData();
        EXPECT_EQ(cache().recordCount(), 0u) << "every test leaves the cache empty";
    }
    static QVSkeletonDataCache& cache() { return *QVSkeletonDataCache::getInstance(); }
    std::string json(const char* name) const { return folder_ + name; }
    std::string atlas() const { return folder_ + "a.atlas"; }

    std::string folder_;
};

TEST_F(SkeletonDataCache, SameFileGivesTheSameRecord) {
    QVSkeletonData* first = cache().addSkeletonData(json("a.json"), atlas());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->getSkeletonAtlas(), nullptr);
    EXPECT_EQ(cache().addSkeletonData(json("a.json"), atlas()), first);
    EXPECT_EQ(cache().getSkeletonData(json("a.json")), first);
    // The path is the key, not the content: b.json has the same text as a.json and still gets a
    // record of its own.
    EXPECT_NE(cache().addSkeletonData(json("b.json"), atlas()), first);
    EXPECT_EQ(cache().recordCount(), 2u);
    EXPECT_EQ(cache().getSkeletonData(json("c.json")), nullptr);
}

TEST_F(SkeletonDataCache, UnreadableFilesStoreNothing) {
    EXPECT_EQ(cache().addSkeletonData(json("bad.json"), atlas()), nullptr);
    EXPECT_EQ(cache().addSkeletonData(json("missing.json"), atlas()), nullptr);
    EXPECT_EQ(cache().addSkeletonData(json("a.json"), folder_ + "missing.atlas"), nullptr);
    EXPECT_EQ(cache().recordCount(), 0u);
}

TEST_F(SkeletonDataCache, GivenDataIsRefusedForANameAlreadyCached) {
    QVSkeletonData* stored = cache().addSkeletonData(json("a.json"), atlas());
    ASSERT_NE(stored, nullptr);
    skeleton::test::Fixture other;
    std::unique_ptr<skeleton::Atlas> otherAtlas = std::move(other.atlas);
    // The atlas goes in as a reference to the owning pointer. A refusal leaves it with the caller,
    // so the same atlas can be offered again below under a free name, which then empties the
    // pointer.
    EXPECT_FALSE(cache().addSkeletonData(json("a.json"), other.data.get(), otherAtlas));
    EXPECT_NE(otherAtlas, nullptr) << "the atlas is not taken";
    EXPECT_EQ(cache().getSkeletonData(json("a.json")), stored);

    EXPECT_TRUE(cache().addSkeletonData("made-in-memory", other.data.get(), otherAtlas));
    EXPECT_EQ(otherAtlas, nullptr);
    EXPECT_EQ(cache().getSkeletonData("made-in-memory")->getRawSkeletonData(), other.data.get());
}

TEST_F(SkeletonDataCache, RemoveUnusedKeepsRecordsOfLiveNodes) {
    QVSkeletonData* used = cache().addSkeletonData(json("a.json"), atlas());
    ASSERT_NE(cache().addSkeletonData(json("b.json"), atlas()), nullptr);
    engine::RefPtr<QVSkeletonAnimation> node = QVSkeletonAnimation::createWithData(used);
    ASSERT_TRUE(node);
    // After the drain `node` is the only owner left, so the later reset really destroys the node
    // and frees its record for the second purge.
    engine::ReleasePool::shared().drain();
    cache().removeUnusedSkeletonData();
    EXPECT_EQ(cache().getSkeletonData(json("a.json")), used);
    EXPECT_EQ(cache().getSkeletonData(json("b.json")), nullptr);
    node.reset();
    cache().removeUnusedSkeletonData();
    EXPECT_EQ(cache().recordCount(), 0u);
}

}  // namespace
