#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/content/QVWheelLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVTouchEvent.h"
#include "framework/core/qv_touch_support.h"
#include "platform/engine/base/array.h"
#include "platform/engine/director/action_manager.h"

namespace {

using engine::Point;

// The wheel's centre in the scene.
const Point kCentre(384, 512);
// How far from the centre each item's content sits.
constexpr float kRadius = 200;

class WheelLayer : public qvtest::TouchTest {
  protected:
    // A wheel of `count` items `angle` degrees apart, each content a 100 × 100 sprite on the circle.
    QVWheelLayer* wheel(int count, float angle) {
        QVWheelLayer* w = QVWheelLayer::create();
        engine::Array* items = engine::Array::create();
        for (int i = 0; i < count; ++i) {
            QVLayer* layer = QVLayer::create();
            QVSprite* content = QVSprite::create();
            content->setContentSize(engine::Size(100, 100));
            // Layers are window-sized and turn about their centre.
            const engine::Size& size = layer->contentSize();
            content->setPosition(size.width / 2 + kRadius, size.height / 2);
            layer->addChild(content);
            items->add(QVWheelItem::create(layer, content));
            contents_.push_back(content);
        }
        w->initWithItems(items, angle, 120, engine::Color3B{10, 20, 30}, 50);
        w->setPosition(kCentre);
        show(w);
        return w;
    }
    // Where item i's content is on screen while the wheel is at rotation r.
    static Point onCircle(float degrees) {
        const float rad = -degrees * 3.14159265f / 180;
        return Point(kCentre.x + kRadius * std::cos(rad), kCentre.y + kRadius * std::sin(rad));
    }
    void frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            clock_.advanceMs(16);
            engine::Director::shared().drawFrame(1.0f / 60);
        }
    }
    std::vector<QVSprite*> contents_;
};

TEST_F(WheelLayer, DraggingAroundTheCentreTurnsTheWheelInPlace) {
    QVWheelLayer* w = wheel(5, 30);
    // Item 3 sits at rotation 0, right of the centre; drag it a quarter turn up (anticlockwise).
    dispatcher().beginTouch(0, onCircle(0));
    for (float a : {-30.0f, -60.0f, -90.0f}) {
        clock_.advanceMs(200);
        dispatcher().moveTouch(0, onCircle(a));
    }
    EXPECT_NEAR(w->getCurrentRotate(), -90, 0.5f);
    EXPECT_NEAR(w->rotation(), -90, 0.5f);
    EXPECT_EQ(w->position(), kCentre);
    const float reached = w->getCurrentRotate();
    clock_.advanceMs(200);
    dispatcher().endTouch(0, onCircle(-90));
    // A slow drag settles at the whole angle reached.
    EXPECT_FLOAT_EQ(w->getCurrentRotate(), std::trunc(reached));
    frames(0.3f);
    EXPECT_NEAR(w->rotation(), w->getCurrentRotate(), 0.01f);
    EXPECT_EQ(w->position(), kCentre);
}

TEST_F(WheelLayer, ReleaseFlingsOrSettlesWithinItsRange) {
    struct Case {
        float current;
        float offsetX;
        int64_t elapsedMs;
        float target;
        float seconds;
    };
    const Case cases[] = {
        {-40, 100, 250, -32, 0.3f},     // a quick swipe: -40 + 100 / 250 × 20
        {-40.7f, 20, 250, -40, 0.2f},   // too short to fling: the truncated angle
        {-40.7f, 100, 300, -40, 0.2f},  // too slow to fling
        {-40, -100, 100, -60, 0.3f},    // flung the other way
        {10, 20, 250, 0, 0.2f},         // never above 0
        {-150, 20, 250, -120, 0.2f},    // never below -maxRotate
        {-110, -200, 100, -120, 0.3f}, {-40.7f, 100, 0, -40, 0.2f},  // no time measured: no fling
    };
    QVWheelLayer* w = wheel(5, 30);
    ASSERT_FLOAT_EQ(w->maxRotate, 120);
    for (const Case& c : cases) {
        // Where the drag left the wheel.
        w->currentRotate = c.current;
        w->setRotation(QVWheelLayer::normalRotate(c.current));
        QVTouchEvent event;
        event.offsetX = c.offsetX;
        event.elapsedMs = c.elapsedMs;
        w->doEventMoveEnded(w, &event);
        EXPECT_FLOAT_EQ(w->getCurrentRotate(), c.target)
            << c.current << " " << c.offsetX << " " << c.elapsedMs;
        // The settling takes exactly its duration.
        engine::Director::shared().drawFrame(0);
        engine::Director::shared().drawFrame(c.seconds - 0.05f);
        EXPECT_GT(std::fabs(w->rotation() - QVWheelLayer::normalRotate(c.target)), 0.01f) << c.target;
        engine::Director::shared().drawFrame(0.06f);
        EXPECT_NEAR(w->rotation(), QVWheelLayer::normalRotate(c.target), 0.01f) << c.target;
    }
}

TEST_F(WheelLayer, SelectingTurnsTheItemToTheReferenceAndSlidesItOut) {
    QVWheelLayer* w = wheel(5, 30);
    const Point saved3 = contents_[3]->position();
    w->setSelectedItem(3);
    EXPECT_EQ(w->getSelectedItem(), 3);
    EXPECT_EQ(w->getPrevSelectedItem(), -1);
    EXPECT_FLOAT_EQ(w->getCurrentRotate(), -90);
    frames(0.35f);
    EXPECT_NEAR(w->rotation(), -90, 0.01f);
    EXPECT_EQ(contents_[3]->position(), saved3 + Point(50, 0));

    w->setSelectedItem(1);
    EXPECT_NE(
        engine::Director::shared().actionManager().actionByTag(QVWheelLayer::kSlideActionTag, contents_[1]),
        nullptr);
    EXPECT_EQ(w->getPrevSelectedItem(), 3);
    EXPECT_FLOAT_EQ(w->getCurrentRotate(), -30);
    // The old one slides back in 0.2 s while the new one is still on its way out.
    frames(0.22f);
    EXPECT_EQ(contents_[3]->position(), saved3);
    EXPECT_NE(contents_[1]->position(), contents_[1]->getSavedPosition() + Point(50, 0));
    frames(0.1f);
    EXPECT_EQ(contents_[1]->position(), contents_[1]->getSavedPosition() + Point(50, 0));

    // Out of range: stored, nothing turns; the old selection still slides back.
    w->setSelectedItem(9);
    EXPECT_EQ(w->getSelectedItem(), 9);
    EXPECT_FLOAT_EQ(w->getCurrentRotate(), -30);
    frames(0.3f);
    EXPECT_EQ(contents_[1]->position(), contents_[1]->getSavedPosition());
}

TEST_F(WheelLayer, ItemsMoreThanHalfATurnAwayAreHidden) {
    QVWheelLayer* w = wheel(6, 60);  // rotations -90, -30, 30, 90, 150, 210
    auto shown = [&] {
        std::vector<bool> out;
        for (int i = 0; i < w->getItemCount(); ++i)
            out.push_back(w->getItem(i)->getLayer()->isVisible() && contents_[i]->isVisible());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, false, false}));
    w->resetItemsVisible(-120);
    EXPECT_EQ(shown(), (std::vector<bool>(6, true)));
    w->resetItemsVisible(120);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false, false, false}));
}

TEST_F(WheelLayer, ClickingAnItemSelectsItAndTellsTheOwner) {
    QVWheelLayer* w = wheel(5, 30);
    w->setOnClick(recorder_.get(), &qvtest::Recorder::onClick);
    EXPECT_EQ(contents_[2]->effectOpacity, 120);
    tap(onCircle(-30));  // item 2
    EXPECT_EQ(w->getSelectedItem(), 2);
    EXPECT_EQ(recorder_->count("click"), 1);
    frames(0.4f);
    EXPECT_NEAR(w->rotation(), -60, 0.01f);
    // A null target keeps the owner.
    w->setOnClick(nullptr, QVTouchCallback());
    tap(onCircle(-90));  // item 2, turned up to the reference angle
    EXPECT_EQ(w->getSelectedItem(), 2);
    EXPECT_EQ(recorder_->count("click"), 1);
}

TEST_F(WheelLayer, WithoutItemsTheWheelStaysAtZero) {
    QVWheelLayer* w = wheel(0, 30);
    EXPECT_EQ(w->getItemCount(), 0);
    dispatcher().beginTouch(0, onCircle(0));
    clock_.advanceMs(500);
    dispatcher().moveTouch(0, onCircle(-45));
    clock_.advanceMs(500);
    dispatcher().endTouch(0, onCircle(-45));
    EXPECT_FLOAT_EQ(w->getCurrentRotate(), 0);
    frames(0.3f);
    EXPECT_NEAR(w->rotation(), 0, 0.01f);
}

}  // namespace
