// Finding named widgets in the running scene and their points on screen, at several shapes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "desktop/targets.h"
#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/layer.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "support/gl_test_context.h"

namespace {

// A narrow layout as the title uses on tall screens: 578 points wide, its root anchored at the
// lower-left corner; a panel stands on its lower-left corner, so "box" is centred at (160, 240).
constexpr const char* kLayout = R"({"textures": [], "texturesPng": [], "widgetTree":
  {"classname": "Panel", "options": {"classname": "Panel", "name": "root", "width": 578, "height": 1024,
   "anchorPointX": 0, "anchorPointY": 0}, "children": [
    {"classname": "Panel", "options": {"classname": "Panel", "name": "box", "x": 130, "y": 220,
     "width": 60, "height": 40}, "children": []}]},
  "animation": {"actionlist": []}})";

constexpr int kTag = 77;

class TargetsTest : public gltest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        engine::FileUtils::shared().setAssetRoot(folder_);
        std::ofstream(folder_ + "narrow.json") << kLayout;
    }
    void TearDown() override {
        engine::FileUtils::shared().reset();
        SceneTest::TearDown();
    }

    // The scene as the game builds it at a shape: the layout moved to the visible corner and
    // scaled to the visible width; a tagged 20 x 10 node at (300, 400) of the layout's space.
    void showAt(int width, int height) {
        setFrame(width, height, engine::Director::kDesignWidth, engine::Director::kDesignHeight);
        engine::Director& director = engine::Director::shared();
        engine::Layer* title = engine::Layer::create();
        engine::Node* holder = engine::Node::create();
        holder->setAnchorPoint(engine::Point(0, 0));
        holder->setPosition(director.visibleOrigin().x, director.visibleOrigin().y);
        holder->setScale(director.visibleSize().width / 578);
        title->addChild(holder);
        layout_ = QVLayerJson::create("narrow.json");
        ASSERT_NE(layout_, nullptr);
        holder->addChild(layout_);
        engine::Node* tagged = engine::Node::create();
        tagged->setAnchorPoint(engine::Point(0, 0));
        tagged->setContentSize(engine::Size(20, 10));
        tagged->setPosition(300, 400);
        holder->addChild(tagged, 0, kTag);
        drawFrame(title);
    }

    bool screenPoint(const std::string& name, float dx, float dy, float& px, float& py, std::string& error) {
        float x = 0, y = 0;
        if (!runner::targetPoint(engine::Director::shared().runningScene(), name, dx, dy, x, y, error))
            return false;
        runner::designToScreen(x, y, engine::Director::shared().frameSize().height, px, py);
        return true;
    }

    QVLayerJson* layout_ = nullptr;
};

TEST_F(TargetsTest, NamedWidgetsLandOnTheirScreenPixelsAtEveryShape) {
    struct Case {
        int width, height;
        const char* name;
        float dx, dy;
        float px, py;  // host pixels, origin top left
    } cases[] = {
        {768, 1024, "box", 0, 0, 212.60f, 705.11f},      {768, 1024, "box", 10, -5, 225.88f, 711.75f},
        {768, 1024, "tag:77", 0, 0, 411.90f, 485.87f},   {720, 1280, "box", 0, 0, 199.31f, 981.04f},
        {720, 1280, "box", 10, -5, 211.76f, 987.27f},    {720, 1280, "tag:77", 0, 0, 386.16f, 775.50f},
        {1080, 2340, "box", 0, 0, 298.96f, 1891.56f},    {1080, 2340, "box", 10, -5, 317.65f, 1900.90f},
        {1080, 2340, "tag:77", 0, 0, 579.24f, 1583.25f}, {1536, 2048, "box", 10, -5, 451.76f, 1423.50f},
    };
    for (const Case& c : cases) {
        showAt(c.width, c.height);
        float px = 0, py = 0;
        std::string error;
        ASSERT_TRUE(screenPoint(c.name, c.dx, c.dy, px, py, error)) << error;
        EXPECT_NEAR(px, c.px, 0.01f) << c.width << "x" << c.height << " " << c.name;
        EXPECT_NEAR(py, c.py, 0.01f) << c.width << "x" << c.height << " " << c.name;
    }
}

TEST_F(TargetsTest, AMissingNameIsNamedWithTheScene) {
    showAt(720, 1280);
    float px = 0, py = 0;
    std::string error;
    EXPECT_FALSE(screenPoint("nope", 0, 0, px, py, error));
    EXPECT_EQ(error, "no widget \"nope\" in engine::Layer");
    EXPECT_FALSE(screenPoint("tag:78", 0, 0, px, py, error));
    EXPECT_EQ(error, "no node with tag:78 in engine::Layer");
    EXPECT_FALSE(screenPoint("tag:x", 0, 0, px, py, error));
    EXPECT_EQ(runner::findTarget(nullptr, "box"), nullptr);
}

TEST_F(TargetsTest, TheShownCopyOnTopIsTheOneFound) {
    // A second copy of the layout over the first, as a dialog over its scene.
    showAt(768, 1024);
    QVLayerJson* over = QVLayerJson::create("narrow.json");
    ASSERT_NE(over, nullptr);
    engine::Director::shared().runningScene()->addChild(over, 5);
    EXPECT_EQ(runner::findTarget(engine::Director::shared().runningScene(), "box"),
              over->getSubNodeByKey("box"));
    over->setVisible(false);
    EXPECT_EQ(runner::findTarget(engine::Director::shared().runningScene(), "box"),
              layout_->getSubNodeByKey("box"));
    // Nothing shown: the last one still answers, so a check on it reports its colour.
    layout_->setVisible(false);
    EXPECT_EQ(runner::findTarget(engine::Director::shared().runningScene(), "box"),
              over->getSubNodeByKey("box"));
}

TEST_F(TargetsTest, APictureMadeInCodeIsFoundByItsFile) {
    // Two thumbnails of one list share a folder; only the file tells them apart.
    gltest::writeSolidPng(folder_, "thumbA.png", 10, 10, {255, 0, 0, 255});
    gltest::writeSolidPng(folder_, "thumbB.png", 10, 10, {0, 255, 0, 255});
    showAt(768, 1024);
    engine::Node* scene = engine::Director::shared().runningScene();
    QVSprite* a = QVSprite::create("thumbA.png");
    QVSprite* b = QVSprite::create("thumbB.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    scene->addChild(a);
    scene->addChild(b);
    EXPECT_EQ(runner::findTarget(scene, "file:thumbB.png"), b);
    EXPECT_EQ(runner::findTarget(scene, "file:thumbA.png"), a);
    float px = 0, py = 0;
    std::string error;
    EXPECT_FALSE(screenPoint("file:thumbC.png", 0, 0, px, py, error));
    EXPECT_EQ(error, "no node with file:thumbC.png in engine::Layer");
    EXPECT_EQ(runner::findTarget(scene, "file:"), nullptr);
}

}  // namespace
