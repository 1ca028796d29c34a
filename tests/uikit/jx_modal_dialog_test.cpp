/*
 * Drives a modal dialog on a test scene by stepping simulated seconds and sending touches, then
 * checks what it reports, draws and lets through. The owner collects the tags of what was clicked,
 * while below_ counts the touches that got past everything in the scene. Touch order runs through
 * most cases: a lower priority number is offered a touch first, so the dialog at -99999 precedes
 * buttons at -128 and the content at -127. The timed checks step to either side of a change, with
 * opening settled by 0.6 seconds and closing by about 0.65.
 */
#include "uikit/JXModalDialog.h"

#include "framework/core/QVLayer.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/nodes/color_layer.h"
#include "uikit_fixture.h"

namespace {

using engine::Point;
using engine::Rect;
using uikittest::Owner;
using uikittest::UikitTest;

constexpr int kOkTag = 10;
const Point kPanelCentre(384, 512);  // the panel spans 184..584 × 312..712
// Lies within the panel's rectangle, so both the button and the content could take a tap here and
// priority decides between them.
const Point kOkAt(384, 400);
const Point kOnPanel(300, 650);  // inside the panel, on no control
const Point kOnMask(100, 900);   // outside the panel

// content_ and ok_ are plain pointers to the parts of the dialog made last. Each makeDialog call
// overwrites them, and they are good only while that dialog's nodes live.
class JXModalDialogTest : public UikitTest {
  protected:
    // A dialog layout: a 400-point panel with an OK button at -128, in a dialog on the scene.
    JXModalDialog* makeDialog(int z = 3000) {
        content_ = QVLayer::create();
        QVSprite* panel = QVSprite::create("dialog/panel.png");
        panel->setPosition(kPanelCentre);
        content_->addChild(panel);
        ok_ = QVSprite::create("dialog/ok.png");
        ok_->setPosition(kOkAt);
        ok_->setTag(kOkTag);
        ok_->setOnClick(owner_.get(), &Owner::onClick);
        // One step ahead of the content's -127. With a higher number the content would swallow the
        // tap before the button was offered it.
        ok_->touchPriority = -128;
        ok_->touchSwallow = true;
        content_->addChild(ok_);
        JXModalDialog* dialog = JXModalDialog::create(content_);
        // Not fatal, because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_NE(dialog, nullptr);
        scene_->addChild(dialog, z);
        return dialog;
    }
    // A scene button under the dialog at `priority`.
    QVSprite* sceneButton(const Point& at, int tag, int priority) {
        QVSprite* b = QVSprite::create("button/a.png");
        b->setPosition(at);
        b->setTag(tag);
        b->setOnClick(owner_.get(), &Owner::onClick);
        b->touchPriority = priority;
        b->touchSwallow = true;
        scene_->addChild(b);
        return b;
    }
    // Maps the node's own rectangle, from (0, 0) to its content size, through every parent's
    // position and scale, so the result can be compared with the window.
    static Rect worldRect(engine::Node* node) {
        return node->nodeToWorldTransform().apply(Rect(Point(), node->contentSize()));
    }

    QVLayer* content_ = nullptr;
    QVSprite* ok_ = nullptr;
};

// Creation already sets the priorities and swallowing that the touch tests rely on, but disables
// the content together with the button inside it. Null content yields no dialog at all.
TEST_F(JXModalDialogTest, NewDialogIsHiddenWithItsClaimsSetAndTheContentDisabled) {
    EXPECT_EQ(JXModalDialog::create(nullptr), nullptr);
    JXModalDialog* dialog = makeDialog();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isShowing());
    EXPECT_TRUE(dialog->clickAble);
    EXPECT_TRUE(dialog->touchSwallow);
    EXPECT_EQ(dialog->touchPriority, -99999);
    EXPECT_FALSE(dialog->clickEffectEnabled);
    EXPECT_EQ(dialog->getContent(), content_);
    EXPECT_EQ(content_->touchPriority, -127);
    EXPECT_TRUE(content_->touchSwallow);
    EXPECT_TRUE(content_->clickAble);
    EXPECT_FALSE(content_->isEnabled());
    EXPECT_FALSE(ok_->isEnabled());
    engine::ColorLayer* mask = dialog->getMaskLayer();
    ASSERT_NE(mask, nullptr);
    // The mask is the first child, so it draws behind the content.
    EXPECT_EQ(dialog->children().front(), mask);
    EXPECT_EQ(mask->color(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(mask->opacity(), 0);
}

// Priority beats the button's -128 here: the dialog is asked first at -99999, finds the tap
// outside its content and keeps it.
TEST_F(JXModalDialogTest, MaskSwallowsTapsOutsideEvenAbove128SceneButtons) {
    JXModalDialog* dialog = makeDialog();
    dialog->setOnClickOutside(owner_.get(), &Owner::onClick);
    sceneButton(kOnMask, 126, -128);
    dialog->show(JXModalDialogAnimationTypeBackEase);
    // Longer than the opening, which takes about half a second, so the tap meets a dialog at rest.
    runSeconds(0.6f);
    tap(kOnMask);
    // Comparing with a one-element list also proves that the scene button's 126 was not reported.
    EXPECT_EQ(owner_->clicks, std::vector<int>{dialog->tag()});  // the click-outside report only
    EXPECT_EQ(below_.began, 0);
}

TEST_F(JXModalDialogTest, ContentButtonsWorkOnlyWhileShowing) {
    JXModalDialog* dialog = makeDialog();
    tap(kOkAt);  // not shown: the dialog and its button are out of play
    EXPECT_TRUE(owner_->clicks.empty());
    EXPECT_EQ(below_.began, 1);
    dialog->show(JXModalDialogAnimationTypeBackEase);
    runSeconds(0.6f);
    tap(kOkAt);
    EXPECT_EQ(owner_->clicks, std::vector<int>{kOkTag});
    dialog->close(false);
    // No time has run since the close, so the button must go out of play at once and not when the
    // closing animation ends.
    tap(kOkAt);
    EXPECT_EQ(owner_->clicks, std::vector<int>{kOkTag});
}

// The dialog, though asked first, leaves touches on its content to the others. The content at -127
// then comes before the scene button at 0 and swallows the tap.
TEST_F(JXModalDialogTest, ContentSwallowsTapsOnItsEmptyParts) {
    JXModalDialog* dialog = makeDialog();
    dialog->setOnClickOutside(owner_.get(), &Owner::onClick);
    sceneButton(kOnPanel, 500, 0);
    dialog->show(JXModalDialogAnimationTypeBackEase);
    runSeconds(0.6f);
    tap(kOnPanel);
    EXPECT_TRUE(owner_->clicks.empty());  // neither the scene button nor a click outside
    EXPECT_EQ(below_.began, 0);
}

// The counterpart of the case above: -128 comes before the content's -127, so a scene button
// hidden behind the panel still gets the tap. A scene control that must stay quiet under a dialog
// needs a priority above -127.
TEST_F(JXModalDialogTest, SceneControlsAt128UnderTheContentAreOfferedTapsFirst) {
    JXModalDialog* dialog = makeDialog();
    sceneButton(kOnPanel, 126, -128);
    dialog->show(JXModalDialogAnimationTypeBackEase);
    runSeconds(0.6f);
    tap(kOnPanel);
    EXPECT_EQ(owner_->clicks, std::vector<int>{126});
}

TEST_F(JXModalDialogTest, ClickOutsideHoldsOnlyWhileTheFingerStaysWithin15Points) {
    struct Case {
        float dx, dy;
        bool click;
    };
    // The limit itself is excluded: 14.9 points in either direction still clicks and exactly 15
    // does not. Each release point, even (140, 940), stays outside the panel, so only the distance
    // moved can change the result.
    const Case cases[] = {{0, 0, true},   {14.9f, 0, true}, {0, -14.9f, true},
                          {15, 0, false}, {0, 15, false},   {40, 40, false}};
    JXModalDialog* dialog = makeDialog();
    dialog->setOnClickOutside(owner_.get(), &Owner::onClick);
    dialog->show(JXModalDialogAnimationTypeBackEase);
    runSeconds(0.6f);
    for (const Case& c : cases) {
        // One dialog serves all the cases, so an earlier report would otherwise be counted again.
        owner_->clicks.clear();
        const Point to(kOnMask.x + c.dx, kOnMask.y + c.dy);
        dispatcher().beginTouch(0, kOnMask);
        dispatcher().moveTouch(0, to);
        dispatcher().endTouch(0, to);
        EXPECT_EQ(owner_->clicks.size(), c.click ? 1u : 0u) << c.dx << "," << c.dy;
    }
    EXPECT_EQ(below_.began, 0);
}

TEST_F(JXModalDialogTest, ShowTwiceStartsTheAnimationOnce) {
    JXModalDialog* dialog = makeDialog();
    dialog->show(JXModalDialogAnimationTypeBackEase);
    runSeconds(0.25f);
    const float midway = content_->scale();
    EXPECT_GT(midway, 0.5f);
    const uint8_t mask = dialog->getMaskLayer()->opacity();
    // Asking for a different type makes an accepted second call show up in the stored type as well
    // as in the scale and the mask.
    dialog->show(JXModalDialogAnimationTypeBounce);
    EXPECT_EQ(dialog->getAnimationType(), JXModalDialogAnimationTypeBackEase);
    EXPECT_FLOAT_EQ(content_->scale(), midway);
    EXPECT_EQ(dialog->getMaskLayer()->opacity(), mask);
    // This makes 0.75 seconds in all, enough for the first animation to finish undisturbed.
    runSeconds(0.5f);
    EXPECT_FLOAT_EQ(content_->scale(), 1.0f);
}

TEST_F(JXModalDialogTest, BackEasedContentOpensFromHalfItsScaleAndShrinksToHalfAbsolute) {
    // A sprite content, which has an opacity of its own for the closing fade.
    QVSprite* card = QVSprite::create("dialog/panel.png");
    card->setPosition(kPanelCentre);
    // With a scale other than 1, the relative start and the absolute end can be told apart:
    // opening starts at 2 / 2 = 1, while closing ends at 0.5 and not at 1.
    card->setScale(2);
    JXModalDialog* dialog = JXModalDialog::create(card);
    scene_->addChild(dialog);
    dialog->show(JXModalDialogAnimationTypeBackEase);
    EXPECT_FLOAT_EQ(card->scale(), 1.0f);
    // The content stays hidden until the animation's first frames have run, so it is not seen in
    // the instant of the call.
    EXPECT_FALSE(card->isVisible());
    runSeconds(0.05f);
    EXPECT_TRUE(card->isVisible());
    runSeconds(0.5f);
    EXPECT_FLOAT_EQ(card->scale(), 2.0f);

    dialog->close(false);
    runSeconds(0.55f);
    // By 0.55 seconds the content has finished shrinking and fading; the dialog itself is checked
    // 0.1 seconds later.
    EXPECT_FLOAT_EQ(card->scale(), 0.5f);
    EXPECT_EQ(card->opacity(), 0);
    EXPECT_FALSE(card->isVisible());
    runSeconds(0.1f);
    EXPECT_FALSE(dialog->isVisible());

    // Shown again: not faded, and from half the saved scale again.
    dialog->show(JXModalDialogAnimationTypeBackEase);
    EXPECT_EQ(card->opacity(), 255);
    // Half of the saved 2. Taking half of the 0.5 left by the close would give 0.25, and the
    // content would shrink with each showing.
    EXPECT_FLOAT_EQ(card->scale(), 1.0f);
    runSeconds(0.6f);
    EXPECT_FLOAT_EQ(card->scale(), 2.0f);
    EXPECT_TRUE(card->isVisible());
}

TEST_F(JXModalDialogTest, BouncingContentOvershootsAndSettles) {
    // The scales the content passes through, frame by frame: its turning points and where it ends.
    auto extremes = [this](float seconds) {
        std::vector<float> turns;
        float before = content_->scale(), last = before;
        int direction = 0;
        // 0.6 seconds gives 36 steps of one frame each.
        for (int i = 0; i < int(seconds * 60); ++i) {
            runSeconds(1.0f / 60);
            const float now = content_->scale();
            const int d = now > last ? 1 : now < last ? -1 : 0;
            // A turning point is the scale before a change of direction: for 1.0, 1.2, 1.1 the
            // step down records 1.2. Frames with no change keep the old direction, so a pause does
            // not count as a turn.
            if (d != 0 && direction != 0 && d != direction) turns.push_back(last);
            if (d != 0) direction = d;
            last = now;
        }
        // The last scale is added even without a turn, so the list is never empty and its final
        // element is where the content came to rest.
        turns.push_back(last);
        return turns;
    };
    JXModalDialog* dialog = makeDialog();
    dialog->show(JXModalDialogAnimationTypeBounce);
    std::vector<float> opening = extremes(0.6f);
    // Up to 1.2, down to 0.8 and back to 1 make two turns and an end. The check is fatal because
    // the lines below index the list.
    ASSERT_EQ(opening.size(), 3u);
    EXPECT_NEAR(opening[0], 1.2f, 0.001f);
    EXPECT_NEAR(opening[1], 0.8f, 0.001f);
    EXPECT_FLOAT_EQ(opening[2], 1.0f);
    dialog->close(false);
    std::vector<float> closing = extremes(0.6f);
    // Closing swells from 1 to 1.3 and then drops to 0.1, which is one turn and the end.
    ASSERT_EQ(closing.size(), 2u);
    EXPECT_NEAR(closing[0], 1.3f, 0.001f);
    EXPECT_FLOAT_EQ(closing[1], 0.1f);
    EXPECT_FALSE(content_->isVisible());
}

TEST_F(JXModalDialogTest, OtherTypesFadeTheMaskButLeaveTheContentHidden) {
    JXModalDialog* dialog = makeDialog();
    // A type with no content animation of its own. The content is still set to half its scale and
    // hidden first, and nothing brings it back, yet the dialog counts as showing.
    dialog->show(3);
    runSeconds(0.7f);
    EXPECT_EQ(dialog->getMaskLayer()->opacity(), 150);
    EXPECT_FALSE(content_->isVisible());
    EXPECT_FLOAT_EQ(content_->scale(), 0.5f);
    EXPECT_TRUE(dialog->isShowing());
    dialog->close(false);
    // The two steps pin the hiding of the dialog between 0.58 and 0.63 seconds after the close.
    runSeconds(0.58f);
    EXPECT_TRUE(dialog->isVisible());
    runSeconds(0.05f);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->getMaskLayer()->opacity(), 0);
}

TEST_F(JXModalDialogTest, MaskFadesTo150InAboutHalfASecondAndBackOnClose) {
    JXModalDialog* dialog = makeDialog();
    engine::ColorLayer* mask = dialog->getMaskLayer();
    dialog->show(JXModalDialogAnimationTypeBackEase);
    int previous = mask->opacity();
    int frames = 0;
    // The frame limit ends the loop if the mask never reaches 150, so a stuck fade fails the test
    // and does not hang it.
    while (mask->opacity() < 150 && frames < 100) {
        runSeconds(1.0f / 60);
        EXPECT_GT(mask->opacity(), previous);
        previous = mask->opacity();
        ++frames;
    }
    EXPECT_EQ(mask->opacity(), 150);
    // 30 frames at 60 a second are half a second, so the opacity climbs by about 150 / 30 = 5 a
    // frame.
    EXPECT_NEAR(frames, 30, 2);
    runSeconds(0.5f);
    EXPECT_EQ(mask->opacity(), 150);  // the timer stopped there
    dialog->close(false);
    frames = 0;
    while (mask->opacity() > 0 && frames < 100) {
        runSeconds(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(mask->opacity(), 0);
    EXPECT_NEAR(frames, 30, 2);
}

TEST_F(JXModalDialogTest, CloseActsOnlyOnAShowingDialog) {
    JXModalDialog* dialog = makeDialog();
    // The removal asked for here must be dropped and not kept for later: the dialog is still on
    // the scene at the end of the test.
    dialog->close(true);  // never shown
    runSeconds(1.0f);
    EXPECT_EQ(dialog->parent(), scene_);
    EXPECT_FALSE(dialog->isVisible());

    dialog->show(JXModalDialogAnimationTypeBackEase);
    runSeconds(0.6f);
    dialog->close(false);
    runSeconds(0.3f);
    dialog->close(true);  // already closing: no second path, so no removal
    EXPECT_FALSE(dialog->isShowing());
    // Closing: still visible, so a show now does nothing.
    dialog->show(JXModalDialogAnimationTypeBackEase);
    EXPECT_FALSE(dialog->isShowing());
    // 0.3 + 0.35 = 0.65 seconds after the first close, so the second close did not restart the
    // closing.
    runSeconds(0.35f);
    EXPECT_FALSE(dialog->isVisible());
    runSeconds(1.0f);
    EXPECT_EQ(dialog->parent(), scene_);
}

TEST_F(JXModalDialogTest, CloseWithRemovalTakesTheDialogAway700MsLater) {
    struct Case {
        bool removeAfter;
        bool onSceneAt650, onSceneAt750;
    };
    const Case cases[] = {{true, true, false}, {false, true, true}};
    for (const Case& c : cases) {
        JXModalDialog* dialog = makeDialog();
        // The extra reference keeps the dialog alive after the scene lets go of it, so its parent
        // can still be read; the release at the end of the loop balances it.
        dialog->retain();
        dialog->show(JXModalDialogAnimationTypeBackEase);
        runSeconds(0.6f);
        dialog->close(c.removeAfter);
        runSeconds(0.65f);
        EXPECT_EQ(dialog->parent() == scene_, c.onSceneAt650) << c.removeAfter;
        EXPECT_FALSE(dialog->isVisible());
        runSeconds(0.1f);
        EXPECT_EQ(dialog->parent() == scene_, c.onSceneAt750) << c.removeAfter;
        // Clears the scene for the next case when the dialog was kept; in the other case it has
        // already left.
        dialog->removeFromParent();
        dialog->release();
    }
}

TEST_F(JXModalDialogTest, MaskCoversTheWindowOnEveryShowWhereverTheDialogIs) {
    JXModalDialog* dialog = makeDialog();
    const Rect window(0, 0, 768, 1024);
    struct Placement {
        Point position;
        float scale;
    };
    // At scale 0.5 the mask has to span 768 / 0.5 = 1536 by 2048 of the dialog's own points to
    // cover the window, and at scale 2 only 384 by 512.
    const Placement placements[] = {
        {Point(0, 0), 1}, {Point(120, -40), 1}, {Point(120, -40), 0.5f}, {Point(-60, 30), 2}};
    for (const Placement& p : placements) {
        dialog->setPosition(p.position);
        dialog->setScale(p.scale);
        // The mask is measured straight after the call, so it must be fitted within show and not
        // on a later frame.
        dialog->show(JXModalDialogAnimationTypeBackEase);
        const Rect covered = worldRect(dialog->getMaskLayer());
        EXPECT_NEAR(covered.origin.x, window.origin.x, 0.01f) << p.position.x << " " << p.scale;
        EXPECT_NEAR(covered.origin.y, window.origin.y, 0.01f) << p.position.x << " " << p.scale;
        EXPECT_NEAR(covered.size.width, window.size.width, 0.01f);
        EXPECT_NEAR(covered.size.height, window.size.height, 0.01f);
        dialog->close(false);
        runSeconds(0.7f);
        // Fatal, because a dialog that is still visible ignores the next show and the mask would
        // keep the fit of the previous placement.
        ASSERT_FALSE(dialog->isVisible());
    }
}

TEST_F(JXModalDialogTest, DialogRemovedWhileFadingLeavesNoTimerBehind) {
    JXModalDialog* dialog = makeDialog();
    dialog->show(JXModalDialogAnimationTypeBackEase);
    runSeconds(0.1f);
    // At 0.1 seconds the mask is still fading in, so its timer is running when the dialog leaves
    // the scene.
    dialog->removeFromParent();
    runSeconds(0.5f);  // a timer left behind would touch a freed dialog
    EXPECT_EQ(scene_->childrenCount(), 0u);
}

}  // namespace
