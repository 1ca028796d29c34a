// The preloader end to end: its worker, the texture cache's asynchronous loader and the skeleton
// cache, driven frame by frame with a manual clock. Also built with ThreadSanitizer (tsan/).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/content/QVLayerJsonPreload.h"
#include "framework/content/QVSkeletonDataCache.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/base/log.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/skeleton/atlas.h"
#include "support/gl_test_context.h"

namespace {

using Paths = std::set<std::string>;

// With the variable unset the path is relative, "./tests/fixtures/", so the program then has to be
// started in the source directory.
std::string fixtures() {
    const char* source = std::getenv("GLIMORA_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/fixtures/";
}

engine::TextureCache& textures() {
    return engine::TextureCache::shared();
}

QVSkeletonDataCache& skeletons() {
    return *QVSkeletonDataCache::getInstance();
}

QVLayerJsonPreload& preloader() {
    return *QVLayerJsonPreload::getInstance();
}

// Gives each test small pictures in a folder of its own, the checked-in fixtures as a further
// search path, a running scene and a record of the log lines. The preloader, the caches, the file
// look-up and the log sink are shared by the whole process, so TearDown has to undo what SetUp and
// the test left in them.
class LayerJsonPreload : public gltest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A skip in the base SetUp does not end this function, so it has to be asked for. TearDown
        // asks too, because in that case nothing below was set up.
        if (IsSkipped()) return;
        // The folders must exist before the pictures are written; "stress" receives the skeleton
        // copies of the last test.
        for (const char* dir : {"ui", "fonts", "preload", "stress"}) mkdir((folder_ + dir).c_str(), 0755);
        // ui/gone.png is left out on purpose: the test for missing pictures needs a layout that
        // names a file nobody wrote.
        for (const char* name : {"ui/a.png", "ui/ok.png", "fonts/digits.png", "preload/hero.png",
                                 "preload/first.png", "preload/sheet1.png", "preload/sheet2.png"})
            gltest::writeSolidPng(folder_, name, 4, 4, {255, 255, 255, 255});
        engine::FileUtils::shared().setAssetRoot(folder_);
        engine::FileUtils::shared().addSearchPath(fixtures());
        // The call hands back the sink that was in place, which TearDown puts back.
        previousSink_ =
            engine::setLogSink([this](engine::LogPriority, const std::string&, const std::string& line) {
                // Lines may come from a loading thread while the test's thread reads them.
                std::lock_guard<std::mutex> lock(linesMutex_);
                lines_.push_back(line);
            });
        engine::Director::shared().runWithScene(engine::Scene::create());
    }
    // The order matters: the preloader drops its requests first, one frame releases finished work,
    // and the caches and the pool are emptied after that, when nothing should hold on to their
    // contents any more.
    void TearDown() override {
        if (IsSkipped()) return SceneTest::TearDown();
        preloader().reset();
        engine::Director::shared().drawFrame(0);  // lets go of what the worker handed over
        skeletons().removeUnusedSkeletonData();
        engine::ReleasePool::shared().drain();
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
        engine::setLogSink(previousSink_);
        engine::FileUtils::shared().reset();
        SceneTest::TearDown();
    }

    // Frames of 1/60 s until `done` or about five seconds of waiting for the worker.
    bool runUntil(const std::function<bool()>& done) {
        // The 5000 rounds with a sleep of 1 ms each make up the five seconds. The predicate runs
        // before and after each frame and once more for the result, so it must stay true once it
        // is true, and one with side effects has them about twice per frame.
        for (int i = 0; i < 5000 && !done(); ++i) {
            // The manual clock stands still unless it is moved, and this is where the tests move
            // it.
            clock_.advanceMs(16);
            engine::Director::shared().drawFrame(1.0f / 60);
            // The sleep gives the worker real time, which the manual clock cannot do. Asking again
            // first saves the wait after the last frame.
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // False means the time ran out; callers wrap the call in ASSERT_TRUE so that they stop
        // there.
        return done();
    }
    // Returns a copy made under the lock, so the caller can walk through it while further lines
    // arrive.
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(linesMutex_);
        return lines_;
    }

    // Notes the file and user data of each callback in order of arrival; the entries at one index
    // belong to the same call.
    struct Calls {
        std::vector<std::string> files;
        std::vector<void*> data;
        PreloadCallback callback() {
            // Holds a pointer to this object, which must therefore stay in place until its
            // requests have called back. The vectors have no lock, which relies on callbacks
            // arriving on the thread that draws the frames.
            return [this](const std::string& file, void* userData) {
                files.push_back(file);
                data.push_back(userData);
            };
        }
    };

    engine::ManualClock clock_{1'000'000};
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
    engine::LogSink previousSink_;
};

// Calls the static parse functions directly, so no frame has to be drawn; what counts is the names
// they collect, not whether the pictures exist.
TEST_F(LayerJsonPreload, CollectsRelativePicturePathsAndSkeletons) {
    struct Case {
        const char* what;
        std::function<void(PreloadJsonResourceInfo&)> collect;
        // A set, so the order in which a parser finds the pictures makes no difference.
        Paths pictures;
        // Maps a skeleton's JSON file to its atlas file.
        std::map<std::string, std::string> skeletonFiles;
    };
    const std::map<std::string, std::string> hero = {{"preload/hero.json", "preload/hero.atlas"}};
    const Case cases[] = {
        // Repeats once, no absolute or drive paths, no one-letter path, a font's page, every button
        // state, both skeletons' atlas pages, the first atlas named for a skeleton kept.
        {"widget pictures",
         [](PreloadJsonResourceInfo& r) { QVLayerJsonPreload::parseJson("preload/files.json", r); },
         {"fonts/digits.png", "preload/hero.png", "preload/other.png", "ui/a.png", "ui/ok.png", "ui/ok_d.png",
          "ui/ok_s.png"},
         hero},
        {"sprite sheets replace the widget pictures",
         [](PreloadJsonResourceInfo& r) { QVLayerJsonPreload::parseJson("preload/sheets.json", r); },
         {"preload/hero.png", "preload/sheet1.png", "preload/sheet2.png"},
         hero},
        {"sheets without one picture each are ignored",
         [](PreloadJsonResourceInfo& r) { QVLayerJsonPreload::parseJson("preload/plain.json", r); },
         {"ui/a.png", "ui/ok.png"},
         {}},
        // CRLF lines; the page on line 1 and the text after the last line feed are not pages.
        {"a skeleton's atlas",
         [](PreloadJsonResourceInfo& r) {
             // The request names both files itself, so the pair goes into the result as given. The
             // page comes from the atlas text and gets the atlas's folder in front: "hero.png" in
             // preload/hero.atlas becomes "preload/hero.png".
             PreloadInfo request;
             request.preloadJsonFile = "preload/hero.json";
             request.preloadAtlasFile = "preload/hero.atlas";
             QVLayerJsonPreload::parseSpineJson(request, r);
         },
         {"preload/hero.png"},
         hero},
        {"an unreadable layout",
         [](PreloadJsonResourceInfo& r) { QVLayerJsonPreload::parseJson("preload/nothing.json", r); },
         {},
         {}},
        {"an unreadable atlas",
         [](PreloadJsonResourceInfo& r) { QVLayerJsonPreload::parseAtlasFile("preload/nothing.atlas", r); },
         {},
         {}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so names collected by one cannot turn up in the next.
        PreloadJsonResourceInfo result;
        c.collect(result);
        EXPECT_EQ(result.texturePaths, c.pictures) << c.what;
        EXPECT_EQ(result.skeletonFiles, c.skeletonFiles) << c.what;
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list. The unreadable files above must not have logged anything either.
    EXPECT_TRUE(lines().empty()) << lines().front();
}

// Enters through the skeleton cache rather than the preloader, and shows that the cache hands its
// work to the preloader's timer.
TEST_F(LayerJsonPreload, SkeletonPagesLoadBeforeTheCallbackFindsItsRecord) {
    // Its address is the user data; the callback must get back the same pointer.
    int tag = 7;
    bool called = false;
    QVSkeletonData* found = nullptr;
    engine::Texture* pageAtCallback = nullptr;
    skeletons().addSkeletonDataAsync("preload/hero.json", "preload/hero.atlas", &tag,
                                     [&](const std::string& json, const std::string& atlas, void* data) {
                                         called = true;
                                         EXPECT_EQ(json, "preload/hero.json");
                                         EXPECT_EQ(atlas, "preload/hero.atlas");
                                         EXPECT_EQ(data, &tag);
                                         // Looked up inside the callback, not after the wait, so
                                         // the test proves that the record and its page are in
                                         // their caches by the time the caller is told.
                                         found = skeletons().getSkeletonData("preload/hero.json");
                                         pageAtCallback = textures().textureForKey("preload/hero.png");
                                     });
    EXPECT_TRUE(preloader().isTimerScheduled());
    ASSERT_TRUE(runUntil([&] { return called; }));
    ASSERT_NE(found, nullptr);
    ASSERT_NE(pageAtCallback, nullptr);

    // Made on the worker: held by the cache alone, never in the release pool.
    EXPECT_EQ(found->referenceCount(), 1u);
    EXPECT_FALSE(engine::ReleasePool::shared().contains(found));
    // The page that was loaded is shared; the one nobody loaded stays unloaded.
    const skeleton::Atlas* atlas = found->getSkeletonAtlas();
    ASSERT_NE(atlas, nullptr);
    // With no pages the loop below would pass without checking anything.
    ASSERT_FALSE(atlas->pages().empty());
    for (const auto& page : atlas->pages())
        EXPECT_EQ(page->texture, page->name == "hero.png" ? pageAtCallback : nullptr) << page->name;
    // SetUp did write this file, so null here means that nobody asked for it, not that loading
    // failed.
    EXPECT_EQ(textures().textureForKey("preload/first.png"), nullptr);

    // Nothing pending: the timer is gone.
    EXPECT_EQ(preloader().getPendingCount(), 0);
    EXPECT_FALSE(preloader().isTimerScheduled());
}

TEST_F(LayerJsonPreload, RequestsAreServedInTurnAndSkeletonsGoBehindLaterOnes) {
    Calls calls;
    // The addresses tell the requests apart; the values are not looked at.
    int a = 1, b = 2, c = 3;
    // The skeleton's second phase goes behind the layouts queued with it.
    preloader().asyncPreloadSpine("preload/hero.json", "preload/hero.atlas", &a, calls.callback());
    preloader().asyncPreload("preload/plain.json", &b, calls.callback());
    preloader().asyncPreload("preload/empty.json", &c, calls.callback());
    // No frame has been drawn yet, so the timer cannot have taken a result and all three still
    // count.
    EXPECT_EQ(preloader().getPendingCount(), 3);
    ASSERT_TRUE(runUntil([&] { return calls.files.size() == 3; }));
    // hero.json was asked for first but reports last: once its first phase is done it queues
    // again, behind plain.json and empty.json.
    EXPECT_EQ(calls.files,
              (std::vector<std::string>{"preload/plain.json", "preload/empty.json", "preload/hero.json"}));
    // The user data must follow the same order, or a callback would have been paired with another
    // request's pointer.
    EXPECT_EQ(calls.data, (std::vector<void*>{&b, &c, &a}));
    EXPECT_NE(textures().textureForKey("ui/a.png"), nullptr);
    EXPECT_NE(textures().textureForKey("ui/ok.png"), nullptr);
    EXPECT_FALSE(preloader().isTimerScheduled());
}

TEST_F(LayerJsonPreload, ARequestWithNothingToLoadCallsBackOnALaterTick) {
    Calls calls;
    preloader().asyncPreload("preload/empty.json", nullptr, calls.callback());
    // The frame in which the timer takes the result starts no load and does not call back yet.
    ASSERT_TRUE(runUntil([&] { return preloader().getPendingCount() == 0; }));
    EXPECT_TRUE(calls.files.empty());
    EXPECT_EQ(textures().pendingAsync(), 0u);
    // Exactly one more tick must be enough for the callback.
    engine::Director::shared().drawFrame(1.0f / 60);
    EXPECT_EQ(calls.files, std::vector<std::string>{"preload/empty.json"});
}

TEST_F(LayerJsonPreload, MissingFilesAndPicturesStillCallBack) {
    Calls calls;
    // Three ways to fail: no layout, neither skeleton file, and a good atlas whose skeleton JSON
    // is missing. The last one still has a page to load before it fails.
    preloader().asyncPreload("preload/nothing.json", nullptr, calls.callback());
    preloader().asyncPreloadSpine("preload/nothing.json", "preload/nothing.atlas", nullptr, calls.callback());
    preloader().asyncPreloadSpine("preload/nothing.json", "preload/hero.atlas", nullptr, calls.callback());
    ASSERT_TRUE(runUntil([&] { return calls.files.size() == 3; }));
    // A failed build must not leave a record behind, even though its callback ran.
    EXPECT_EQ(skeletons().getSkeletonData("preload/nothing.json"), nullptr);
    // The preloader itself says nothing about files it cannot read.
    EXPECT_TRUE(lines().empty()) << lines().front();

    // A missing picture completes with null: the only lines are the texture loader's own.
    preloader().asyncPreload("preload/missing.json", nullptr, calls.callback());
    ASSERT_TRUE(runUntil([&] { return calls.files.size() == 4; }));
    const std::vector<std::string> logged = lines();
    EXPECT_FALSE(logged.empty());
    // Any line that does not name the missing picture would come from somewhere else and fails the
    // test.
    for (const std::string& line : logged) EXPECT_NE(line.find("ui/gone.png"), std::string::npos) << line;
    EXPECT_FALSE(preloader().isTimerScheduled());
}

// Meant for ThreadSanitizer above all: the worker builds skeletons and looks up their textures
// while this thread adds and removes others in the same cache.
TEST_F(LayerJsonPreload, TwentySkeletonsBuildWhileTheRenderingThreadChangesTheCache) {
    constexpr int kCount = 20;
    std::string hero;
    ASSERT_TRUE(engine::FileUtils::shared().readText("preload/hero.json", hero));
    Calls calls;
    for (int i = 0; i < kCount; ++i) {
        const std::string name = "stress/hero" + std::to_string(i) + ".json";
        // Each copy needs its own name because records are found by JSON name. The temporary
        // stream closes at the end of this statement, so the file is complete before the request
        // is queued.
        std::ofstream(folder_ + name) << hero;
        preloader().asyncPreloadSpine(name, "preload/hero.atlas", nullptr, calls.callback());
    }
    const uint8_t pixel[4] = {1, 2, 3, 255};
    int frame = 0;
    // The predicate does the disturbing as well as the asking, so it runs about twice for every
    // frame.
    ASSERT_TRUE(runUntil([&] {
        // Textures come and go under the worker's look-ups.
        const std::string key = "scratch" + std::to_string(frame++);
        if (engine::Image* image = engine::Image::createFromPixels(pixel, 1, 1, false))
            textures().addImage(image, key);
        // Removes the texture added one call earlier: the third call adds scratch2, finds frame at
        // 3 and removes scratch1.
        if (frame % 3 == 0) textures().removeTextureForKey("scratch" + std::to_string(frame - 2));
        // Sweeps the cache while skeletons are still being built; the look-up after the loop shows
        // that hero.png came through it.
        if (frame % 7 == 0) textures().removeUnused();
        return calls.files.size() == static_cast<size_t>(kCount);
    }));
    engine::Texture* page = textures().textureForKey("preload/hero.png");
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < kCount; ++i) {
        QVSkeletonData* record = skeletons().getSkeletonData("stress/hero" + std::to_string(i) + ".json");
        ASSERT_NE(record, nullptr) << i;
        // The cache's own reference must be the sole one left, so the worker has let go of each
        // record.
        EXPECT_EQ(record->referenceCount(), 1u);
        // All twenty skeletons must share the one page texture, although each has an atlas object
        // of its own.
        for (const auto& p : record->getSkeletonAtlas()->pages())
            if (p->name == "hero.png") EXPECT_EQ(p->texture, page);
    }
}

}  // namespace
