/*
 * Drives JXToolbar through real taps and device keys on the fixture's running scene and checks
 * what comes out the other end. A toolbar is built around the owner's click method, buttons go
 * either straight on its layer or into its inner menu, and adding it to the scene makes it refresh
 * its music button and start hearing input. Clicks are then read back from the owner's tags, and
 * switches from QVUtils, the store and the recorded audio. Most tests therefore build first, add
 * to the scene second and tap last.
 */
#include "uikit/JXToolbar.h"

#include "framework/core/QVActionType.h"
#include "framework/core/qv_store_keys.h"
#include "platform/engine/input/keypad_dispatcher.h"
#include "platform/engine/nodes/menu.h"
#include "platform/engine/nodes/sprite.h"
#include "uikit_fixture.h"

namespace {

using engine::Point;
using uikittest::Owner;
using uikittest::UikitTest;

class JXToolbarTest : public UikitTest {
  protected:
    // A null owner takes the other factory with an empty callback, the state in which a click has
    // nobody to report to. The null check does not stop the test, so the pointer is returned
    // either way.
    JXToolbar* makeToolbar(Owner* owner) {
        JXToolbar* toolbar = owner ? JXToolbar::toolbar(owner, &Owner::onButtonClick)
                                   : JXToolbar::create(nullptr, JXMenuCallback());
        EXPECT_NE(toolbar, nullptr);
        return toolbar;
    }
    // A scene's button: priority -128, z 0, no pressed-picture swap.
    static QVSprite* addButton(JXToolbar* toolbar, const char* file, float x, float y, int tag) {
        // Priority -128 comes ahead of the fixture's catch-all listener at 1000, so a tap on the
        // button is offered to the button first.
        return toolbar->addSpriteMenuItem(file, x, y, tag, 1.0f, nullptr, nullptr, 0, -128);
    }
    // What a restarted game would read for a stored switch.
    int persisted(const char* key) { return store_.persistedInt(key, -1); }
};

TEST_F(JXToolbarTest, InitBuildsTheEmptyMenuAndTurnsTheKeypadOn) {
    JXToolbar* toolbar = makeToolbar(owner_.get());
    engine::Menu* menu = toolbar->getMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parent(), toolbar);
    EXPECT_EQ(menu->tag(), kJXTagToolbarMenu);
    EXPECT_EQ(menu->zOrder(), 1);
    EXPECT_EQ(menu->position(), Point(0, 0));
    EXPECT_EQ(menu->childrenCount(), 0u);
    EXPECT_TRUE(toolbar->isKeypadEnabled());
    EXPECT_EQ(toolbar->ownerTarget, owner_.get());
    // Empty names stand for the default on and off pictures, as the picture table further down
    // shows.
    EXPECT_EQ(toolbar->musicOnFile, "");
    EXPECT_EQ(toolbar->musicOffFile, "");
}

TEST_F(JXToolbarTest, SpriteItemIsAPlacedSwallowingButtonOnTheLayer) {
    JXToolbar* toolbar = makeToolbar(owner_.get());
    // This kind of button is a child of the toolbar itself and not of its menu, so looking it up
    // by tag has to search the layer too.
    QVSprite* item =
        toolbar->addSpriteMenuItem("button/a.png", 100, 200, 126, 0.5f, nullptr, nullptr, 3, -128);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parent(), toolbar);
    EXPECT_EQ(item->position(), Point(100, 200));
    EXPECT_FLOAT_EQ(item->scale(), 0.5f);
    EXPECT_EQ(item->tag(), 126);
    EXPECT_EQ(item->zOrder(), 3);
    EXPECT_EQ(item->touchPriority, -128);
    EXPECT_TRUE(item->touchSwallow);
    EXPECT_TRUE(item->clickAble);
    EXPECT_FALSE(item->hasSelectedSpriteSuffix());
    EXPECT_EQ(toolbar->getItemByTag(126), item);

    // The last two strings are kept on the sprite for its pressed look; the first button passed
    // null for both and so has no suffix.
    QVSprite* swapping = toolbar->addSpriteMenuItem("button/b.png", 0, 0, 127, 1, "_", "selected", 0, -128);
    ASSERT_NE(swapping, nullptr);
    EXPECT_EQ(swapping->selectedSpriteSuffix, "_");
    EXPECT_EQ(swapping->selectedFileName, "selected");

    // A picture that cannot be loaded gives null and leaves no child behind, so its tag stays
    // unknown.
    EXPECT_EQ(toolbar->addSpriteMenuItem("button/missing.png", 0, 0, 128, 1, nullptr, nullptr, 0, -128),
              nullptr);
    EXPECT_EQ(toolbar->getItemByTag(128), nullptr);
}

TEST_F(JXToolbarTest, ItemTouchReachesTheOwnerAndSwallows) {
    JXToolbar* toolbar = makeToolbar(owner_.get());
    addButton(toolbar, "button/a.png", 300, 300, 126);
    scene_->addChild(toolbar);
    // The picture is 80 points square, so a button centred on 300, 300 spans 260 to 340 and
    // contains 310, 290.
    tap(Point(310, 290));
    EXPECT_EQ(owner_->tags, std::vector<int>{126});
    // The catch-all listener saw nothing because the button swallowed the touch.
    EXPECT_EQ(below_.began, 0);
    tap(Point(600, 600));  // beside the button
    // The list still holds the first click alone, and the second touch fell through to the
    // listener below.
    EXPECT_EQ(owner_->tags, std::vector<int>{126});
    EXPECT_EQ(below_.began, 1);
}

TEST_F(JXToolbarTest, GetItemByTagPrefersTheMenusItem) {
    JXToolbar* toolbar = makeToolbar(owner_.get());
    // Tag 7 is used twice on purpose. The two items have different parents, so both can exist and
    // the lookup order decides which one is found.
    QVSprite* onLayer = addButton(toolbar, "button/a.png", 0, 0, 7);
    engine::ImageMenuItem* inMenu = toolbar->addMenuItem("button/b.png", "", 0, 0, 7, 1, "", 0);
    ASSERT_NE(onLayer, nullptr);
    ASSERT_NE(inMenu, nullptr);
    EXPECT_EQ(inMenu->parent(), toolbar->getMenu());
    EXPECT_EQ(toolbar->getItemByTag(7), inMenu);
    // The menu is itself a tagged child of the layer, so the same lookup finds it.
    EXPECT_EQ(toolbar->getItemByTag(kJXTagToolbarMenu), toolbar->getMenu());
    EXPECT_EQ(toolbar->getItemByTag(8), nullptr);
}

TEST_F(JXToolbarTest, MenuItemIsPlacedScaledAndReportsItselfToTheOwner) {
    JXToolbar* toolbar = makeToolbar(owner_.get());
    engine::ImageMenuItem* item =
        toolbar->addMenuItem("button/a.png", "button/b.png", 400, 500, 42, 2, "", 5);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->position(), Point(400, 500));
    EXPECT_FLOAT_EQ(item->scale(), 2);
    EXPECT_EQ(item->zOrder(), 5);
    // As with layer buttons, a missing normal picture yields null instead of an empty item.
    EXPECT_EQ(toolbar->addMenuItem("button/missing.png", "", 0, 0, 43, 1, "", 0), nullptr);
    scene_->addChild(toolbar);
    tap(Point(400, 500));
    // The owner receives the item as sender, which is how it learns tag 42.
    EXPECT_EQ(owner_->tags, std::vector<int>{42});
}

TEST_F(JXToolbarTest, MusicSwitchFlipsBothStoredSwitchesAndTheMusicThenReachesTheOwner) {
    // In this mode muting shows up as zero volume on the device, which the volume checks below
    // rely on.
    QVUtils::setVolume0ToMute(true);
    QVUtils::playBackgroundMusic("sound/bgMusicWelcome.mp3");
    JXToolbar* toolbar = makeToolbar(owner_.get());
    QVSprite* music = addButton(toolbar, "base/none.png", 600, 35, kJXTagMusicSwitch);
    scene_->addChild(toolbar);
    // Nothing has been tapped yet: entering the scene already replaced the 4 point placeholder
    // with the picture for the stored, unmuted state.
    EXPECT_EQ(music->getSpriteFileName(), JXToolbar::kMusicDefaultOnFile);
    audio::RecordingEngine& device = *audio::recording();

    tap(Point(600, 35));
    EXPECT_TRUE(QVUtils::getIsBGMusicMute());
    EXPECT_TRUE(QVUtils::getIsEffectMute());
    // The helper answers -1 for a key that was not stored, so 1 here and 0 after the second tap
    // prove that a value was written.
    EXPECT_EQ(persisted(kQVKeyIsBGMusicMute), 1);
    EXPECT_EQ(persisted(kQVKeyIsEffectMute), 1);
    EXPECT_EQ(device.musicVolume(), 0.0f);
    EXPECT_EQ(device.effectsVolume(), 0.0f);
    EXPECT_EQ(music->getSpriteFileName(), JXToolbar::kMusicDefaultOffFile);
    // 82 is the side of the default off picture and 80 that of the on picture, so the size shows
    // that the image changed and not just its name.
    EXPECT_EQ(music->contentSize().width, 82);
    EXPECT_EQ(owner_->tags, std::vector<int>{kJXTagMusicSwitch});

    tap(Point(600, 35));
    EXPECT_FALSE(QVUtils::getIsBGMusicMute());
    EXPECT_FALSE(QVUtils::getIsEffectMute());
    EXPECT_EQ(persisted(kQVKeyIsBGMusicMute), 0);
    EXPECT_EQ(persisted(kQVKeyIsEffectMute), 0);
    EXPECT_GT(device.musicVolume(), 0.0f);
    // The same track is still loaded after muting and unmuting.
    EXPECT_EQ(device.musicFile(), "sound/bgMusicWelcome.mp3");
    EXPECT_EQ(music->getSpriteFileName(), JXToolbar::kMusicDefaultOnFile);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // the one-element lists need none.
    EXPECT_EQ(owner_->tags, (std::vector<int>{kJXTagMusicSwitch, kJXTagMusicSwitch}));
}

TEST_F(JXToolbarTest, MusicSwitchBringsTheEffectsInLineWithTheMusic) {
    // Effects muted alone: the switch follows the music's new value, so both end muted.
    QVUtils::setIsEffectMute(true);
    JXToolbar* toolbar = makeToolbar(owner_.get());
    addButton(toolbar, "base/none.png", 600, 35, kJXTagMusicSwitch);
    scene_->addChild(toolbar);
    // Music goes from on to off and the effects stay off. Flipping each switch by itself would
    // have turned the effects on here.
    tap(Point(600, 35));
    EXPECT_TRUE(QVUtils::getIsBGMusicMute());
    EXPECT_TRUE(QVUtils::getIsEffectMute());
    tap(Point(600, 35));
    EXPECT_FALSE(QVUtils::getIsBGMusicMute());
    EXPECT_FALSE(QVUtils::getIsEffectMute());
}

TEST_F(JXToolbarTest, MusicButtonShowsTheChosenOrDefaultPictureOfTheStoredSwitch) {
    // One row gives the chosen pictures, the stored mute switch and the picture that must appear.
    struct Case {
        const char* on;
        const char* off;
        bool muted;
        const char* shown;
    };
    // The last two rows choose a picture for one state only and show the other state, so the
    // default has to be picked for each state separately.
    const Case cases[] = {
        {"", "", false, "button/music_def_on.png"},
        {"", "", true, "button/music_def_off.png"},
        {"button/music_on.png", "button/music_off.png", false, "button/music_on.png"},
        {"button/music_on.png", "button/music_off.png", true, "button/music_off.png"},
        {"button/music_on.png", "", true, "button/music_def_off.png"},
        {"", "button/music_off.png", false, "button/music_def_on.png"},
    };
    for (const Case& c : cases) {
        // The switch is set before the toolbar enters the scene, because that is when the button
        // reads it.
        QVUtils::setIsBGMusicMute(c.muted);
        JXToolbar* toolbar = makeToolbar(owner_.get());
        QVSprite* music = addButton(toolbar, "base/none.png", 0, 0, kJXTagMusicSwitch);
        toolbar->setMusicButtonFile(c.on, c.off);
        scene_->addChild(toolbar);  // entering refreshes the button
        EXPECT_EQ(music->getSpriteFileName(), c.shown) << c.on << " " << c.off << " " << c.muted;
        // Takes this row's toolbar away so that the next one is alone on the scene.
        toolbar->removeFromParent();
    }
}

// A menu item holds its picture as a normal image node, so the size of that node is checked
// instead of a file name. The toolbar is never put on the scene; its methods are called directly.
TEST_F(JXToolbarTest, MusicMenuItemGetsANewNormalPicture) {
    JXToolbar* toolbar = makeToolbar(owner_.get());
    engine::ImageMenuItem* music =
        toolbar->addMenuItem("base/none.png", "", 0, 0, kJXTagMusicSwitch, 1, "", 0);
    ASSERT_NE(music, nullptr);
    QVUtils::setIsBGMusicMute(true);
    toolbar->resetMusicButtonStatus();
    EXPECT_EQ(music->normalImage()->contentSize().width, 82);
    // The click flips the stored switch from muted to unmuted, so the image goes from the 82 point
    // picture back to the 80 point one.
    toolbar->onMenuClick(music);
    EXPECT_EQ(music->normalImage()->contentSize().width, 80);
}

// The switch works inside the toolbar and must not depend on a callback being set. The fixture's
// owner exists but is not connected, so it hears nothing.
TEST_F(JXToolbarTest, ToolbarWithoutOwnerStillSwitchesTheMusic) {
    JXToolbar* toolbar = makeToolbar(nullptr);
    QVSprite* music = addButton(toolbar, "base/none.png", 600, 35, kJXTagMusicSwitch);
    scene_->addChild(toolbar);
    tap(Point(600, 35));
    EXPECT_TRUE(QVUtils::getIsBGMusicMute());
    EXPECT_EQ(music->getSpriteFileName(), JXToolbar::kMusicDefaultOffFile);
    EXPECT_TRUE(owner_->tags.empty());
}

TEST_F(JXToolbarTest, BackKeyClicksItem3103EvenHiddenAndDisabled) {
    JXToolbar* toolbar = makeToolbar(owner_.get());
    QVSprite* back = addButton(toolbar, "base/none.png", 0, 0, kJXTagBackKeyItem);
    // Hidden and disabled, the button could not be tapped, yet the back key must still find it by
    // tag and report it to the owner.
    back->setVisible(false);
    back->setEnabled(false, false);
    scene_->addChild(toolbar);
    engine::Director::shared().handleBackKey();
    EXPECT_EQ(owner_->tags, std::vector<int>{kJXTagBackKeyItem});
    // Not through the item's own click path: no pressed look was shown.
    EXPECT_EQ(back->wantedOpacity, 255);
}

TEST_F(JXToolbarTest, BackKeyDoesNothingWithoutItem3103) {
    JXToolbar* toolbar = makeToolbar(owner_.get());
    // A button with another tag is present, so this also shows that the key does not fall back to
    // whatever item exists.
    addButton(toolbar, "button/a.png", 0, 0, 126);
    scene_->addChild(toolbar);
    engine::Director::shared().handleBackKey();
    EXPECT_TRUE(owner_->tags.empty());
}

TEST_F(JXToolbarTest, ToolbarOffTheSceneHearsNoKeys) {
    JXToolbar* toolbar = makeToolbar(owner_.get());
    addButton(toolbar, "base/none.png", 0, 0, kJXTagBackKeyItem);
    scene_->addChild(toolbar);
    // The extra reference keeps the toolbar alive after removal, so its silence comes from having
    // left the scene and not from being destroyed. The release at the end balances it.
    toolbar->retain();
    toolbar->removeFromParent();
    engine::Director::shared().handleBackKey();
    engine::Director::shared().handleMenuKey();
    EXPECT_TRUE(owner_->tags.empty());
    EXPECT_TRUE(requestsOf(QVActionTypeQuit).empty());
    toolbar->release();
}

// The second is counted from the last press that was accepted, and a press exactly 1000 ms later
// counts again.
TEST_F(JXToolbarTest, MenuKeyAsksToQuitAtMostOnceASecond) {
    struct Case {
        std::vector<int64_t> pressesMs;  // after the first press
        size_t quits;
    };
    // With presses at 0, 600 and 1200 the middle one is dropped and does not restart the wait:
    // 1200 - 0 is over 1000, so two requests result. Had it restarted the wait, 1200 - 600 would
    // have left only one.
    const Case cases[] = {
        {{0}, 1}, {{0, 500}, 1}, {{0, 999}, 1}, {{0, 1000}, 2}, {{0, 500, 1000}, 2}, {{0, 600, 1200}, 2},
    };
    for (const Case& c : cases) {
        // The time of the last press is static and shared by all toolbars, so it is cleared for
        // each row, as are the recorded requests and log lines. At zero it lies far before the
        // clock, which lets the first press through.
        JXToolbar::s_keyMenuClickedTime = 0;
        host::recordingHost()->clearRequests();
        logLines_.clear();
        JXToolbar* toolbar = makeToolbar(owner_.get());
        scene_->addChild(toolbar);
        const int64_t start = clock_.nowMs();
        for (int64_t at : c.pressesMs) {
            // Each press is placed relative to the row's start, not to the press before it.
            clock_.setMs(start + at);
            engine::Director::shared().handleMenuKey();
        }
        std::vector<host::Request> quits = requestsOf(QVActionTypeQuit);
        EXPECT_EQ(quits.size(), c.quits) << c.pressesMs.size() << " presses, last at " << c.pressesMs.back();
        for (const host::Request& r : quits) EXPECT_EQ(r.text, "");
        EXPECT_TRUE(logged("QVUtils: keyMenuClicked: android on menu button click."));
        EXPECT_TRUE(owner_->tags.empty());
        toolbar->removeFromParent();
        clock_.advanceMs(10'000);
    }
}

}  // namespace
