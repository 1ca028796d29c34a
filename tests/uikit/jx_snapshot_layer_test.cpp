/*
 * Checks a panel that shows a screenshot in a frame with share buttons and a close button. The
 * pictures are written to a folder before a panel is made, buttons are added before the panel
 * enters the scene, and showing it then lays everything out around the photo. Layout is measured
 * without the flash, where the panel is ready when the call returns, while the flash case steps
 * through time. Closing, by button or for want of a picture, reaches the owner as tag 3104.
 */
#include "uikit/JXSnapshotLayer.h"

#include <sys/stat.h>

#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/color_layer.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/texture_cache.h"
#include "uikit_fixture.h"

namespace {

using engine::Point;
using uikittest::UikitTest;

class SnapshotLayer : public UikitTest {
  protected:
    void SetUp() override {
        UikitTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be tested
        // here before the scene and the folder are used.
        if (IsSkipped()) return;
        // Makes one level only, so the button folder must already exist from the base fixture.
        mkdir((folder_ + "button/snapshot").c_str(), 0755);
        // 720 by 960 are the frame's natural sizes, which the fit test divides the area by.
        gltest::writeSolidPng(folder_, "snapshotBg.png", 720, 960, {240, 240, 240, 255});
        gltest::writeSolidPng(folder_, "snapshotEffect.png", 128, 128, {255, 255, 255, 255});
        for (const char* name :
             {"close", "email", "email_selected", "album", "album_selected", "facebook", "facebook_selected"})
            gltest::writeSolidPng(folder_, std::string("button/snapshot/") + name + ".png", 96, 96,
                                  {0, 0, 200, 255});
        backdrop_ = engine::ColorLayer::create(engine::Color4B{255, 0, 0, 255});
        scene_->addChild(backdrop_);
    }
    void TearDown() override {
        // The last screenshot is held in QVUtils beyond the life of a panel, so it is dropped
        // here, before the base fixture is taken down.
        if (!IsSkipped()) QVUtils::releaseLastScreenShot();
        UikitTest::TearDown();
    }
    // A panel on the scene with its close button and `shares` share buttons, as the scenes make it.
    JXSnapshotLayer* panel(int shares) {
        JXSnapshotLayer* layer = engine::create<JXSnapshotLayer>();
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        // The panel keeps this one apart as closeButton, so buttons[0] is the first share button.
        layer->addButton("button/snapshot/close.png", 3104, 1, 0, 0, nullptr, nullptr, -128);
        const char* files[] = {"button/snapshot/email.png", "button/snapshot/facebook.png",
                               "button/snapshot/album.png"};
        const int tags[] = {102, 104, 110};
        // shares may be at most 3, the length of both arrays.
        for (int i = 0; i < shares; ++i)
            layer->addButton(files[i], tags[i], 0.8f, 0, 0, "_", "selected", -128);
        layer->setOnButtonClick(owner_.get(),
                                engine::bindMember(owner_.get(), &uikittest::Owner::onButtonClick));
        scene_->addChild(layer, 10000);
        return layer;
    }
    // These edges leave out the panel's own scale, so they can be compared only between children
    // of the same panel.
    static float left(const engine::Node* n) { return n->boundingBox().origin.x; }
    static float right(const engine::Node* n) {
        return n->boundingBox().origin.x + n->boundingBox().size.width;
    }

    engine::ColorLayer* backdrop_ = nullptr;
};

TEST_F(SnapshotLayer, AMissingFramePictureFailsTheInitialisation) {
    std::remove((folder_ + "snapshotBg.png").c_str());
    // A texture cached earlier would let the initialisation succeed although the file is gone.
    engine::TextureCache::shared().removeAll();
    EXPECT_EQ(engine::create<JXSnapshotLayer>(), nullptr);
    EXPECT_TRUE(logged("QVUtils: JXSnapshotLayer::init: no frame picture snapshotBg.png"));
}

TEST_F(SnapshotLayer, ThePanelFitsTheWindowsShape) {
    struct Case {
        int frameWidth, frameHeight;
        float designWidth, designHeight;
        bool wide;
        engine::Size area;
    };
    const Case cases[] = {
        {96, 128, 768, 1024, false, {768, 1024}},
        {128, 96, 1024, 768, false, {1024, 768}},
        {64, 128, 1024, 2048, true, {1363, 768}},  // a window twice as tall as wide
    };
    for (const Case& c : cases) {
        // The window is set before the panel is made, because the panel's two scale factors come
        // from the design area: 768 / 720 and 1024 / 960 in the first case.
        setFrame(c.frameWidth, c.frameHeight, c.designWidth, c.designHeight);
        EXPECT_EQ(JXSnapshotLayer::isWideScreenDevice(), c.wide);
        EXPECT_EQ(JXSnapshotLayer::designArea(), c.area) << c.designWidth;
        JXSnapshotLayer* layer = panel(1);
        ASSERT_NE(layer, nullptr);
        EXPECT_FLOAT_EQ(layer->scaleToWidth, c.area.width / 720);
        EXPECT_FLOAT_EQ(layer->scaleToHeight, c.area.height / 960);
        layer->snapShow(scene_, false, false);
        ASSERT_TRUE(layer->isVisible());
        const engine::Rect frame = layer->frameSprite->boundingBox();
        const float panelScale = layer->scaleX();
        // The choice follows the design size and not the area. The third case is taller than wide
        // by design, so its frame takes the full 1363 points of width although the area is only
        // 768 high, and the panel then has to shrink by height.
        if (c.designWidth < c.designHeight) {
            // As wide as the area (before the panel's own fit), the close button in its top right.
            EXPECT_NEAR(frame.size.width, c.area.width, 0.01f);
            EXPECT_EQ(layer->closeButton->anchorPoint(), Point(1, 1));
        } else {
            EXPECT_NEAR(frame.size.height, c.area.height, 0.01f);
            EXPECT_EQ(layer->closeButton->anchorPoint(), Point(0.5f, 0.5f));
        }
        // The panel is scaled down only when the frame does not fit the area.
        const bool fits = frame.size.width <= c.area.width && frame.size.height <= c.area.height;
        if (fits) {
            EXPECT_FLOAT_EQ(panelScale, 1);
        } else if (frame.size.width > c.area.width) {
            EXPECT_FLOAT_EQ(panelScale, c.area.width / frame.size.width);
        } else {
            EXPECT_FLOAT_EQ(panelScale, c.area.height / frame.size.height);
        }
        // Of the three windows only the wide one needs the panel scaled down.
        EXPECT_EQ(c.wide, !fits);
        // The one share button stands 20 points inside the photo's right edge.
        EXPECT_NEAR(right(layer->buttons[0]), right(layer->photoSprite) - 20, 0.01f);
        layer->removeFromParent();
        QVUtils::releaseLastScreenShot();
    }
}

TEST_F(SnapshotLayer, ShareButtonsShareThePhotosWidthEvenlyInTheirOrder) {
    JXSnapshotLayer* layer = panel(3);
    layer->snapShow(scene_, false, false);
    const engine::Node* photo = layer->photoSprite;
    // Three buttons leave four equal gaps, so each is the photo's width less the three buttons,
    // divided by 4. The first gap serves as the measure for the others.
    const float gap = left(layer->buttons[0]) - left(photo);
    EXPECT_GT(gap, 0);
    EXPECT_NEAR(left(layer->buttons[1]) - right(layer->buttons[0]), gap, 0.01f);
    EXPECT_NEAR(left(layer->buttons[2]) - right(layer->buttons[1]), gap, 0.01f);
    EXPECT_NEAR(right(photo) - right(layer->buttons[2]), gap, 0.01f);
    EXPECT_EQ(layer->buttons[0]->tag(), 102);
    EXPECT_EQ(layer->buttons[2]->tag(), 110);
}

TEST_F(SnapshotLayer, APhotoOfAnotherShapeDoesNotKeepTheLastFit) {
    JXSnapshotLayer* layer = panel(1);
    // A tall picture makes a frame taller than the window: the panel shrinks to fit.
    engine::RefPtr<engine::RenderTexture> tall(engine::RenderTexture::create(200, 600));
    tall->clear(0, 0, 1, 1);
    layer->show(QVUtils::captureScreenFromRender(tall.get()), false);
    // The fit must really have happened here, or the return to 1 below would prove nothing.
    EXPECT_LT(layer->scaleX(), 1);
    layer->snapShow(scene_, false, false);  // the screen's own shape fits
    EXPECT_FLOAT_EQ(layer->scaleX(), 1);
}

TEST_F(SnapshotLayer, ButtonsHiddenByTheSceneStayHiddenAndTheFlashBlocksEveryTap) {
    // Built by hand and not with panel(), which puts the layer on the scene before a test could
    // hide a button.
    JXSnapshotLayer* layer = engine::create<JXSnapshotLayer>();
    layer->addButton("button/snapshot/close.png", 3104, 1, 0, 0, nullptr, nullptr, -128);
    QVSprite* email = layer->addButton("button/snapshot/email.png", 102, 0.8f, 0, 0, "_", "selected", -128);
    QVSprite* album = layer->addButton("button/snapshot/album.png", 110, 0.8f, 0, 0, "_", "selected", -128);
    layer->setOnButtonClick(owner_.get(), engine::bindMember(owner_.get(), &uikittest::Owner::onButtonClick));
    email->setVisible(false);  // this scene has no e-mail
    scene_->addChild(layer, 10000);
    album->setVisible(false);  // hidden after the panel entered: shows again at the next show

    layer->snapShow(scene_, true, false);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_FALSE(layer->closeButton->isVisible());
    const int belowBefore = below_.began;
    runSeconds(0.3f);
    // Where the taps land matters little: while the flash runs the panel takes them all and none
    // of its buttons answers.
    tap(layer->closeButton->position());
    tap(Point(384, 512));
    EXPECT_EQ(below_.began, belowBefore);  // the panel swallowed both
    EXPECT_TRUE(owner_->tags.empty());
    // Together with the 0.3 seconds above this makes 0.65, past the 0.55 at which the picture
    // appears.
    runSeconds(0.35f);  // 0.55 s after the flash started the picture shows
    EXPECT_TRUE(layer->closeButton->isVisible());
    EXPECT_TRUE(layer->photoSprite->isVisible());
    EXPECT_FALSE(email->isVisible());
    EXPECT_TRUE(album->isVisible());
    EXPECT_EQ(layer->photoSprite->texture(), QVUtils::getLastScreenShotTexture());

    // The close button hides the panel first, then the owner hears 3104.
    const engine::Rect close = layer->closeButton->nodeToWorldTransform().apply(
        engine::Rect(Point(), layer->closeButton->contentSize()));
    tap(Point(close.origin.x + close.size.width / 2, close.origin.y + close.size.height / 2));
    EXPECT_EQ(owner_->tags, (std::vector<int>{3104}));
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(layer->isEnabled());
    const int belowAfter = below_.began;
    tap(Point(384, 512));
    EXPECT_EQ(below_.began, belowAfter + 1);  // hidden, it takes nothing
}

TEST_F(SnapshotLayer, NoPictureTellsTheOwnerThePanelClosed) {
    JXSnapshotLayer* layer = panel(1);
    // There is nothing to lay out, so the panel stays hidden and the owner gets the same tag as
    // from the close button. A scene waiting for the panel to close is thus not left waiting.
    layer->show(nullptr, true);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(owner_->tags, (std::vector<int>{3104}));
}

}  // namespace
