/*
 * Shows a photo panel through PhotoHook::snapShow on a layer of a running scene and follows both
 * ways it can end: a JXSnapshotLayer is added to the layer, or the owner's handler is called
 * straight away. Which one happens depends on the asset root, so a test that wants a panel calls
 * usePack() before snapShow. In both cases the owner hears of the closing through its bound click
 * handler, and SceneOwner records the tag of the node it was handed.
 */
#include "game/shell/PhotoHook.h"

#include <cstdlib>
#include <vector>

#include "framework/core/QVSprite.h"
#include "platform/engine/nodes/layer.h"
#include "platform/engine/nodes/scene.h"
#include "shell_fixture.h"
#include "uikit/JXSnapshotLayer.h"

namespace {

struct SceneOwner : engine::Ref {
    void onButtonClick(engine::Node* sender) { tags.push_back(sender ? sender->tag() : -1); }
    std::vector<int> tags;
};

class PhotoHookTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to leave by
        // itself before it touches the director.
        if (IsSkipped()) return;
        director().setFrameSize(768, 1024);
        director().setDesignResolution(768, 1024);
        engine::Scene* scene = engine::Scene::create();
        layer_ = engine::Layer::create();
        scene->addChild(layer_);
        director().runWithScene(scene);
        frame();
        owner_ = new SceneOwner();
        // The RefPtr holds its own reference, so the one that came with new is given back here.
        owner_->release();
    }
    void usePack() {
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
    }
    PhotoHook::OwnerHandler handler() { return engine::bindMember(owner_.get(), &SceneOwner::onButtonClick); }

    engine::Layer* layer_ = nullptr;
    engine::RefPtr<SceneOwner> owner_;
};

TEST_F(PhotoHookTest, TheScenesPanelIsMadeOnceAndItsCloseButtonReachesTheScene) {
    usePack();
    PhotoHook::snapShow(layer_, engine::Rect(), true, true, handler());
    auto* panel = dynamic_cast<JXSnapshotLayer*>(layer_->childByTag(PhotoHook::kPanelTag));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->zOrder(), PhotoHook::kPanelZOrder);
    ASSERT_EQ(panel->buttons.size(), 3u);
    EXPECT_EQ(panel->buttons[0]->tag(), 104);
    EXPECT_EQ(panel->buttons[1]->tag(), 102);
    EXPECT_EQ(panel->buttons[2]->tag(), 110);
    EXPECT_TRUE(panel->isVisible());
    runMs(750);  // past the 0.55 s flash
    EXPECT_TRUE(panel->closeButton->isVisible());
    panel->onButtonClick(panel->closeButton, nullptr);
    EXPECT_EQ(owner_->tags, (std::vector<int>{3104}));

    PhotoHook::snapShow(layer_, engine::Rect(), false, true, handler());
    // Pointer equality shows that the second call reused the panel instead of building another
    // under the same tag.
    EXPECT_EQ(layer_->childByTag(PhotoHook::kPanelTag), panel);
    EXPECT_TRUE(panel->closeButton->isVisible());  // no flash: at once
}

TEST_F(PhotoHookTest, WithoutAPanelTheSceneIsToldAtOnceThatItClosed) {
    // This asset folder has no frame picture.
    PhotoHook::snapShow(layer_, engine::Rect(), true, true, handler());
    EXPECT_EQ(layer_->childByTag(PhotoHook::kPanelTag), nullptr);
    // The same tag as after a click on the close button, so the scene can handle a missing panel
    // and a closed one alike.
    EXPECT_EQ(owner_->tags, (std::vector<int>{3104}));
}

}  // namespace
