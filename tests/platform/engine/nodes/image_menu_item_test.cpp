// Image menu items on the real GL, pressed by touches that come in through the director the way
// the host sends them (pixels, y down).
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/base/callback.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/menu.h"
#include "platform/engine/nodes/menu_item.h"
#include "platform/engine/nodes/sprite.h"
#include "support/gl_test_context.h"

using namespace engine;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// Keeps each sender in order, so a test can check both how often the handler ran and which item it
// was given.
struct Owner : Ref {
    void onClick(Ref* sender) { senders.push_back(sender); }
    std::vector<Ref*> senders;
};

class ImageMenuItemTest : public gltest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one must stop by
        // itself before it builds nodes and draws.
        if (IsSkipped()) return;
        owner_ = new Owner();
        // The RefPtr holds its own reference, so the one that came with new is given up here and
        // owner_ alone keeps the object alive.
        owner_->release();
        normal_ = gltest::writeSolidPng(folder_, "button.png", 16, 16, kRed);
        selected_ = gltest::writeSolidPng(folder_, "button_selected.png", 16, 16, kGreen);
        disabled_ = gltest::writeSolidPng(folder_, "button_disabled.png", 16, 16, kBlue);
        menu_ = Menu::create();
        // Centred at (32, 32) of the 64 × 64 window: 24..40 both ways.
        item_ =
            ImageMenuItem::create(normal_, selected_, disabled_, bindMember(owner_.get(), &Owner::onClick));
        ASSERT_TRUE(item_);
        item_->setPosition(Point(32, 32));
        item_->setTag(7);
        menu_->addChild(item_);
        // Puts the menu on screen before any touch is sent; later drawFrame() calls without an
        // argument draw it again.
        drawFrame(menu_);
    }
    // Host events: pixels, y down (the same as design points here, flipped).
    void hostTouch(int phase, float x, float y) {
        // Every phase uses the same id, so begin, move and end count as one finger.
        int id = 0;
        // Tests give y up and the host gives y down: a test's y of 40 goes in as 24.
        float hy = 64 - y;
        Director& d = Director::shared();
        if (phase == 0) d.handleTouchesBegin(1, &id, &x, &hy);
        if (phase == 1) d.handleTouchesMove(1, &id, &x, &hy);
        if (phase == 2) d.handleTouchesEnd(1, &id, &x, &hy);
    }

    RefPtr<Owner> owner_;
    std::string normal_, selected_, disabled_;
    Menu* menu_ = nullptr;
    ImageMenuItem* item_ = nullptr;
};

TEST_F(ImageMenuItemTest, ShowsEachPictureForItsStateAndIsAsLargeAsTheNormalOne) {
    EXPECT_EQ(item_->contentSize(), Size(16, 16));
    EXPECT_EQ(menu_->childByTag(7), item_);
    EXPECT_EQ(gltest::pixel(32, 32), kRed);
    // Column 24 is the first one the picture covers and 23 the last one outside, which pins the
    // left edge to the pixel.
    EXPECT_EQ(gltest::pixel(24, 24), kRed);
    EXPECT_EQ(gltest::pixel(23, 32), kBlack);

    hostTouch(0, 32, 32);
    drawFrame();
    EXPECT_EQ(gltest::pixel(32, 32), kGreen);
    hostTouch(1, 60, 60);
    drawFrame();
    EXPECT_EQ(gltest::pixel(32, 32), kRed);  // the finger left it
    // Lifting the finger outside the item must not activate it, although the press began inside.
    hostTouch(2, 60, 60);
    EXPECT_TRUE(owner_->senders.empty());

    // A disabled item shows its own picture, and a full tap in its middle reaches no handler.
    item_->setEnabled(false);
    drawFrame();
    EXPECT_EQ(gltest::pixel(32, 32), kBlue);
    hostTouch(0, 32, 32);
    hostTouch(2, 32, 32);
    EXPECT_TRUE(owner_->senders.empty());
}

TEST_F(ImageMenuItemTest, ARealTapActivatesItWithTheItemAsSender) {
    hostTouch(0, 30, 35);
    // The finger lifts one point away from where it landed, still inside 24..40, and that counts
    // as a tap.
    hostTouch(2, 31, 36);
    ASSERT_EQ(owner_->senders.size(), 1u);
    EXPECT_EQ(owner_->senders[0], item_);
    drawFrame();
    EXPECT_EQ(gltest::pixel(32, 32), kRed);
}

TEST_F(ImageMenuItemTest, ScaleRotationAndAReplacedNormalPictureMoveTheHitBox) {
    item_->setScale(2);  // 32 × 32 around (32, 32): 16..48
    // (18, 18) lies outside the unscaled 24..40 square, so only a hit box that follows the scale
    // accepts it.
    hostTouch(0, 18, 18);
    hostTouch(2, 18, 18);
    EXPECT_EQ(owner_->senders.size(), 1u);

    Sprite* wide = Sprite::create(gltest::writeSolidPng(folder_, "wide.png", 30, 4, kBlue));
    item_->setScale(1);
    // The item takes the new picture's size: 30 × 4 around (32, 32) covers x 17..47 and y 30..34.
    item_->setNormalImage(wide);
    EXPECT_EQ(item_->normalImage(), wide);
    EXPECT_EQ(item_->contentSize(), Size(30, 4));
    drawFrame();
    EXPECT_EQ(gltest::pixel(18, 32), kBlue);
    hostTouch(0, 32, 40);  // inside the old square, outside the new strip
    hostTouch(2, 32, 40);
    EXPECT_EQ(owner_->senders.size(), 1u);
    item_->setRotation(90);  // the strip stands up: 4 wide, 30 tall
    // Upright, the strip covers x 30..34 and y 17..47, so y 45 hits now but would have missed
    // before the turn.
    hostTouch(0, 32, 45);
    hostTouch(2, 32, 45);
    EXPECT_EQ(owner_->senders.size(), 2u);
}

TEST_F(ImageMenuItemTest, MissingPicturesGiveNull) {
    auto handler = bindMember(owner_.get(), &Owner::onClick);
    EXPECT_EQ(ImageMenuItem::create(folder_ + "absent.png", "", "", handler), nullptr);
    // A good normal picture is not enough: a selected picture that is named but cannot be loaded
    // refuses the whole item.
    EXPECT_EQ(ImageMenuItem::create(normal_, folder_ + "absent.png", "", handler), nullptr);
    EXPECT_EQ(ImageMenuItem::createWithSprites(nullptr, nullptr, nullptr, handler), nullptr);
    ImageMenuItem* plain = ImageMenuItem::create(normal_, "", "", handler);
    ASSERT_TRUE(plain);
    plain->selected();  // no selected picture: the normal one stays
    EXPECT_TRUE(plain->normalImage()->isVisible());
}

}  // namespace
