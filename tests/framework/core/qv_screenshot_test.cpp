#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/core/QVActionType.h"
#include "framework/core/QVUtils.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/color_layer.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/host/recording_host.h"
#include "support/gl_test_context.h"

namespace {

using engine::Color4B;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Color4B pixelOf(const engine::Image* image, int x, int y) {
    const uint8_t* p = image->pixelAt(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// A 720 × 1280 phone over the 768 × 1024 design: the visible area is 576 × 1024 points from
// x 96, drawn at 1.25 pixels a point.
class Screenshot : public gltest::SceneTest {
  protected:
    Screenshot() : SceneTest(720, 1280, 768, 1024) {}
    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        host::Transport::reset();
        host_ = host::recordingHost();
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override {
        QVUtils::releaseLastScreenShot();
        host::Transport::reset();
        SceneTest::TearDown();
    }
    // A half-transparent red layer over the visible area, placed like a scene's layer.
    engine::ColorLayer* layer(Color4B colour = {200, 0, 0, 128}) {
        return engine::ColorLayer::create(colour, 768, 1024);
    }
    host::RecordingHost* host_ = nullptr;
};

TEST_F(Screenshot, SizesInPointsOrPixelsAndTheNodeComesBackAsItWas) {
    engine::ColorLayer* node = layer();
    node->setPosition(engine::Point(3, 4));
    node->setScale(0.5f, 2.0f);
    node->setAnchorPoint(engine::Point(0.25f, 0.75f));
    for (bool pixels : {false, true}) {
        ASSERT_NE(QVUtils::captureScreen(node, pixels), nullptr);
        const engine::Image* image = QVUtils::getLastScreenShotImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), pixels ? 720 : 576);
        EXPECT_EQ(image->height(), pixels ? 1280 : 1024);
        EXPECT_EQ(node->position(), engine::Point(3, 4));
        EXPECT_EQ(node->scaleX(), 0.5f);
        EXPECT_EQ(node->scaleY(), 2.0f);
        EXPECT_EQ(node->anchorPoint(), engine::Point(0.25f, 0.75f));
    }
    EXPECT_FALSE(QVUtils::s_isCaptureScreen);
}

TEST_F(Screenshot, TheLastCaptureIsTheOnePublishedTextureAndSurvivesAPurge) {
    engine::RefPtr<engine::ColorLayer> red(layer({255, 0, 0, 255}));
    engine::RefPtr<engine::ColorLayer> green(layer({0, 255, 0, 255}));
    engine::TextureCache& cache = engine::TextureCache::shared();
    engine::Texture* first = QVUtils::captureScreen(red.get(), false);
    ASSERT_NE(first, nullptr);
    engine::Texture* second = QVUtils::captureScreen(green.get(), false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cache.textureForKey(QVUtils::kScreenShotKey), second);
    EXPECT_EQ(pixelOf(QVUtils::getLastScreenShotImage(), 10, 10), (Color4B{0, 255, 0, 255}));
    // Freeing unused textures drops the published one; the kept picture brings it back.
    cache.removeUnused();
    engine::Texture* again = QVUtils::getLastScreenShotTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cache.textureForKey(QVUtils::kScreenShotKey), again);
    QVUtils::releaseLastScreenShot();
    EXPECT_EQ(cache.textureForKey(QVUtils::kScreenShotKey), nullptr);
    EXPECT_EQ(QVUtils::getLastScreenShotTexture(), nullptr);
}

// The published texture is what the panel's photo sprite shows: upright, capture after capture
// (the captures take their targets in turn), with the kept picture in display order too.
TEST_F(Screenshot, ThePublishedTextureShowsThePictureTheRightWayUp) {
    engine::RefPtr<engine::ColorLayer> picture(layer({0, 0, 255, 255}));
    engine::ColorLayer* upper = engine::ColorLayer::create({255, 0, 0, 255}, 768, 512);
    upper->setPosition(engine::Point(0, 512));
    picture->addChild(upper);
    engine::Texture* previous = nullptr;
    for (int capture = 1; capture <= 3; ++capture) {
        SCOPED_TRACE(capture);
        engine::Texture* texture = QVUtils::captureScreen(picture.get(), true);
        ASSERT_NE(texture, nullptr);
        // Never drawn into the texture that was on show.
        EXPECT_NE(texture, previous);
        previous = texture;
        const engine::Image* image = QVUtils::getLastScreenShotImage();
        EXPECT_EQ(pixelOf(image, 360, 100), (Color4B{255, 0, 0, 255}));  // row 0 is the top
        EXPECT_EQ(pixelOf(image, 360, 1180), (Color4B{0, 0, 255, 255}));
        // Drawn over the visible area as the panel draws its photo: red above, blue below.
        engine::Sprite* photo = engine::Sprite::createWithTexture(texture);
        ASSERT_NE(photo, nullptr);
        photo->setAnchorPoint(engine::Point(0, 0));
        photo->setScale(1 / 1.25f);
        photo->setPosition(engine::Point(96, 0));
        drawFrame(photo);
        EXPECT_EQ(gltest::pixel(360, 1180), (Color4B{255, 0, 0, 255}));
        EXPECT_EQ(gltest::pixel(360, 100), (Color4B{0, 0, 255, 255}));
        // A sprite showing part of it counts the part from the picture's top, as in any picture.
        photo->setTextureRect(engine::Rect(0, 0, 720, 320));
        drawFrame(photo);
        EXPECT_EQ(gltest::pixel(360, 100), (Color4B{255, 0, 0, 255}));
    }
}

TEST_F(Screenshot, SavingUnblendsACopyAndReportsWhatReallyHappened) {
    const std::string folder = gltest::tempFolder();
    EXPECT_FALSE(QVUtils::saveLastScreenShot(folder + "none.png", false, false));
    // A premultiplied half-transparent red, as a render target holds it.
    engine::RenderTexture* render = engine::RenderTexture::create(16, 16);
    ASSERT_NE(render, nullptr);
    render->clear(100 / 255.0f, 0, 0, 128 / 255.0f);
    ASSERT_NE(QVUtils::captureScreenFromRender(render), nullptr);
    const Color4B kept = pixelOf(QVUtils::getLastScreenShotImage(), 5, 5);
    ASSERT_EQ(kept, (Color4B{100, 0, 0, 128}));

    for (int round = 0; round < 2; ++round) {  // a second save sees the same picture
        ASSERT_TRUE(QVUtils::saveLastScreenShot(folder + "shot.png", false, true));
        engine::RefPtr<engine::Image> saved(engine::Image::createFromFile(folder + "shot.png"));
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->width(), 16);
        // Read back (premultiplied again at load) it is the picture as drawn.
        const Color4B read = pixelOf(saved.get(), 5, 5);
        EXPECT_NEAR(read.r, kept.r, 2);
        EXPECT_EQ(read.a, kept.a);
        EXPECT_EQ(pixelOf(QVUtils::getLastScreenShotImage(), 5, 5), kept);
    }
    EXPECT_FALSE(QVUtils::saveLastScreenShot(folder + "missing/folder/shot.jpg", true, false));

    // The temporary form: the host's folder answers, or nothing is written.
    host_->returnText(QVActionTypeGetTemporaryFolder, "");
    EXPECT_EQ(QVUtils::saveLastScreenShot(true, false), "");
    host_->returnText(QVActionTypeGetTemporaryFolder, folder);
    EXPECT_EQ(QVUtils::saveLastScreenShot(true, false), folder + "screenshot.jpg");
    EXPECT_EQ(readFile(folder + "screenshot.jpg").substr(0, 2), "\xFF\xD8");
    host_->returnText(QVActionTypeGetTemporaryFolder, folder + "gone/");
    EXPECT_EQ(QVUtils::saveLastScreenShot(false, false), "");
}

TEST_F(Screenshot, AFileTakenAsTheScreenshotIsConvertedOrCopied) {
    const std::string folder = gltest::tempFolder();
    const std::string png = gltest::writeSolidPng(folder, "photo.png", 8, 6, {10, 20, 30, 255});
    ASSERT_NE(QVUtils::captureScreenFromFile(png), nullptr);
    EXPECT_EQ(QVUtils::getLastScreenShotImage(), nullptr);
    ASSERT_NE(QVUtils::getLastScreenShotTexture(), nullptr);
    ASSERT_TRUE(QVUtils::saveLastScreenShot(folder + "out.jpg", true, false));
    EXPECT_EQ(readFile(folder + "out.jpg").substr(0, 2), "\xFF\xD8");

    // A JPEG (here, the one just written) is copied byte for byte.
    ASSERT_NE(QVUtils::captureScreenFromFile(folder + "out.jpg"), nullptr);
    ASSERT_TRUE(QVUtils::saveLastScreenShot(folder + "copy.jpg", true, false));
    EXPECT_EQ(readFile(folder + "copy.jpg"), readFile(folder + "out.jpg"));
    QVUtils::releaseLastScreenShot();
    EXPECT_EQ(engine::TextureCache::shared().textureForKey(folder + "out.jpg"), nullptr);
}

TEST_F(Screenshot, TheAlbumHearsOfAPictureOnlyOnceItIsWritten) {
    const std::string folder = gltest::tempFolder();
    engine::ManualClock clock(1714917787000);  // 5 May 2024, 14:03:07 (the tests run in UTC)
    host_->returnText(QVActionTypeAlbumFolder, folder.substr(0, folder.size() - 1));
    auto albumRequests = [&] {
        int count = 0;
        for (const host::Request& r : host_->requests())
            if (r.action == QVActionTypeAlbumPictureSaved || r.action == QVActionTypeAlbumPictureSavedNotice)
                ++count;
        return count;
    };
    EXPECT_FALSE(QVUtils::saveLastScreenShotToSystemAlbum("Glimora", true, false));
    EXPECT_EQ(albumRequests(), 0);

    ASSERT_NE(QVUtils::captureScreen(layer(), false), nullptr);
    host_->clearRequests();
    ASSERT_TRUE(QVUtils::saveLastScreenShotToSystemAlbum("Glimora", true, false));
    const std::string path = folder + "Glimora20240505140307.jpg";
    EXPECT_FALSE(readFile(path).empty());
    const auto& requests = host_->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].action, QVActionTypeAlbumFolder);
    EXPECT_EQ(requests[0].text, "Glimora");
    EXPECT_EQ(requests[1].action, QVActionTypeAlbumPictureSaved);
    EXPECT_EQ(requests[1].text, path);
    EXPECT_EQ(requests[2].action, QVActionTypeAlbumPictureSavedNotice);
    EXPECT_EQ(requests[2].text, "");

    host_->returnText(QVActionTypeAlbumFolder, "");  // no album: nothing lands in "/"
    host_->clearRequests();
    EXPECT_FALSE(QVUtils::saveLastScreenShotToSystemAlbum("Glimora", true, false));
    EXPECT_EQ(albumRequests(), 0);
}

}  // namespace
