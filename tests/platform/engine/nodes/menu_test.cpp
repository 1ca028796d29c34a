/*
 * Drives a real menu through the shared director's touch dispatcher and checks which item, if any,
 * receives the click. The fixture puts one item into a running scene and registers a second
 * delegate for the same touches, so a test can tell a touch the menu claimed from one that
 * travelled on. Tests feed begin, move, end or cancel events by finger id, then read the recorded
 * senders and the count of touches that got past the menu. The dispatcher is shared between tests,
 * so the fixture withdraws its own delegate and resets the director after each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/callback.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/menu.h"
#include "platform/engine/nodes/menu_item.h"
#include "platform/engine/nodes/scene.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::Point;

// A handler object of the game's shape: a target with a member taking the sender.
struct ClickTarget : engine::Ref {
    // Keeps the bare pointer without retaining it; the tests compare it with an item's address and
    // do not read through it.
    void onClick(engine::Ref* sender) { clicks.push_back(sender); }
    std::vector<engine::Ref*> clicks;
};

// Whatever lies below the menu: records the touches that reach it.
struct Below : engine::TargetedTouchDelegate {
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class MenuTest : public testing::Test {
  protected:
    void SetUp() override {
        target_ = new ClickTarget();
        target_->release();  // the RefPtr keeps it
        scene_ = engine::Scene::create();
        menu_ = Menu::create();
        scene_->addChild(menu_);
        // 100 × 50 around (200, 300): x 150..250, y 275..325.
        item_ = addItem(Point(200, 300));
        // The menu has to be asked before this delegate: a touch it claims is swallowed and leaves
        // the count in below_ at 0.
        dispatcher().addTargetedDelegate(&below_, 0, true);
        engine::Director::shared().runWithScene(scene_);
    }
    void TearDown() override {
        // below_ lives inside the fixture while the dispatcher outlasts it, so the address
        // registered in SetUp is withdrawn first.
        dispatcher().removeDelegate(&below_);
        engine::Director::shared().reset();
        engine::ReleasePool::shared().drain();
    }
    // A new scene, menu and item, for cases that spoil them.
    void SetUpFresh() {
        // TearDown has to come first, or SetUp would register below_ a second time. The count in
        // below_ is not reset here, so callers zero it themselves.
        TearDown();
        SetUp();
    }
    static engine::TouchDispatcher& dispatcher() { return engine::Director::shared().touchDispatcher(); }

    MenuItem* addItem(const Point& at, int z = 0) {
        MenuItem* item = MenuItem::create(engine::bindMember(target_.get(), &ClickTarget::onClick));
        item->setContentSize(engine::Size(100, 50));
        item->setPosition(at);
        menu_->addChild(item, z);
        return item;
    }
    // A touch that goes down at the first point, through the others, and lifts at the last.
    void touch(const std::vector<Point>& path) {
        dispatcher().beginTouch(0, path.front());
        // Two points give no move at all; four, as in the drag-back case, give moves to the points
        // at index 1 and 2. The path must hold at least one point.
        for (size_t i = 1; i + 1 < path.size(); ++i) dispatcher().moveTouch(0, path[i]);
        dispatcher().endTouch(0, path.back());
    }

    engine::RefPtr<ClickTarget> target_;
    engine::Scene* scene_ = nullptr;
    Menu* menu_ = nullptr;
    MenuItem* item_ = nullptr;
    Below below_;
};

TEST_F(MenuTest, CreatedEmptyAtTheOriginWithTheDefaultPriority) {
    Menu* menu = Menu::create();
    EXPECT_EQ(menu->position(), Point(0, 0));
    EXPECT_EQ(menu->childrenCount(), 0u);
    EXPECT_TRUE(menu->isAnchorIgnoredForPosition());
    EXPECT_EQ(menu->touchPriority(), Menu::kDefaultTouchPriority);
    EXPECT_EQ(Menu::create(-500)->touchPriority(), -500);
    // Looks up the fixture's menu, which sits in the running scene; the menu made above was not
    // added to one.
    const auto* handler = dispatcher().findTargeted(menu_);
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->priority, Menu::kDefaultTouchPriority);
    EXPECT_TRUE(handler->swallows);
}

TEST_F(MenuTest, ActivatesOnReleaseInsideTheItemItWasPressedOn) {
    // The edge row presses the corner (150, 275) and lifts at the corner (250, 325), so both ends
    // of each range count as inside. In the last row the press at (100, 300) misses the item and
    // goes to the delegate below, so lifting over the item later gives no click.
    struct Case {
        const char* name;
        std::vector<Point> path;
        size_t clicks;
        int below;  // touches that travelled on to the handler under the menu
    } cases[] = {
        {"tap inside", {Point(200, 300), Point(201, 301)}, 1, 0},
        {"tap on the edge", {Point(150, 275), Point(250, 325)}, 1, 0},
        {"released outside", {Point(200, 300), Point(400, 300)}, 0, 0},
        {"dragged out and back in",
         {Point(200, 300), Point(400, 300), Point(210, 290), Point(220, 300)},
         1,
         0},
        {"dragged out and released out", {Point(200, 300), Point(220, 300), Point(260, 300)}, 0, 0},
        {"pressed outside, released inside", {Point(100, 300), Point(200, 300)}, 0, 1},
    };
    for (const Case& c : cases) {
        target_->clicks.clear();
        below_.began = 0;
        touch(c.path);
        EXPECT_EQ(target_->clicks.size(), c.clicks) << c.name;
        // A failed size check above does not stop the test, so the first sender is read only when
        // there is one.
        if (!target_->clicks.empty()) {
            EXPECT_EQ(target_->clicks[0], item_) << c.name;
        }
        EXPECT_EQ(below_.began, c.below) << c.name;
        EXPECT_FALSE(item_->isSelected()) << c.name;
        EXPECT_EQ(menu_->trackedItem(), nullptr) << c.name;
    }
}

TEST_F(MenuTest, ShowsTheItemPressedWhileTheFingerIsOnIt) {
    dispatcher().beginTouch(0, Point(200, 300));
    EXPECT_TRUE(item_->isSelected());
    dispatcher().moveTouch(0, Point(400, 300));
    EXPECT_FALSE(item_->isSelected());
    dispatcher().moveTouch(0, Point(200, 300));
    EXPECT_TRUE(item_->isSelected());
    // Cancelled at a point where a lift would have clicked, so the empty click list is due to the
    // cancel.
    dispatcher().cancelTouch(0, Point(200, 300));
    EXPECT_FALSE(item_->isSelected());
    EXPECT_TRUE(target_->clicks.empty());
}

TEST_F(MenuTest, ClaimsNothingWithoutAVisibleEnabledItem) {
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"item disabled", [&] { item_->setEnabled(false); }},
        {"item hidden", [&] { item_->setVisible(false); }},
        {"menu hidden", [&] { menu_->setVisible(false); }},
        {"scene hidden", [&] { scene_->setVisible(false); }},
        {"menu emptied", [&] { menu_->removeAllChildren(); }},
    };
    for (const Case& c : cases) {
        // The lambdas reach item_, menu_ and scene_ through the fixture when they are called, so
        // each change applies to the objects just rebuilt here.
        SetUpFresh();
        c.change();
        below_.began = 0;
        target_->clicks.clear();
        touch({Point(200, 300), Point(200, 300)});
        EXPECT_TRUE(target_->clicks.empty()) << c.name;
        EXPECT_EQ(below_.began, 1) << c.name;
    }
}

TEST_F(MenuTest, TheTopmostItemTakesAnOverlappingTouch) {
    // The boxes span x 150..250, 170..270 and 190..290, so a touch at x 230 hits three items and z
    // has to decide.
    MenuItem* above = addItem(Point(220, 300), 1);
    MenuItem* later = addItem(Point(240, 300));  // later but lower z
    touch({Point(230, 300), Point(230, 300)});
    ASSERT_EQ(target_->clicks.size(), 1u);
    EXPECT_EQ(target_->clicks[0], above);
    EXPECT_NE(target_->clicks[0], later);
}

TEST_F(MenuTest, HitBoxFollowsTheItemsScaleAndTheMenusPlace) {
    item_->setScale(2);  // 200 × 100 around (200, 300)
    touch({Point(110, 260), Point(110, 260)});
    EXPECT_EQ(target_->clicks.size(), 1u);
    // The item's box is now x 1100..1300, y 250..350. The old spot must miss, and the same spot
    // shifted by 1000 must hit.
    menu_->setPosition(Point(1000, 0));
    touch({Point(110, 260), Point(110, 260)});
    EXPECT_EQ(target_->clicks.size(), 1u);
    touch({Point(1110, 260), Point(1110, 260)});
    EXPECT_EQ(target_->clicks.size(), 2u);
}

TEST_F(MenuTest, AHandlerMayRemoveItsItemAndMenu) {
    engine::Director::shared().drawFrame(0);  // let the pool settle: only the tree holds the menu
    // The handler drops the tree's hold on the menu while the menu is still handling the lift, so
    // menu and item have to survive until endTouch returns.
    item_->setHandler(MenuItem::Handler([&](engine::Ref*) { menu_->removeFromParent(); }));
    touch({Point(200, 300), Point(200, 300)});
    EXPECT_EQ(scene_->childrenCount(), 0u);
    EXPECT_EQ(dispatcher().findTargeted(menu_), nullptr);
    engine::Director::shared().drawFrame(0);
}

TEST_F(MenuTest, DisablingTheItemWhileHeldCancelsTheClick) {
    dispatcher().beginTouch(0, Point(200, 300));
    item_->setEnabled(false);
    dispatcher().endTouch(0, Point(200, 300));
    EXPECT_TRUE(target_->clicks.empty());
    item_->setEnabled(true);
    // Called directly, without a touch: it clicks while the item is enabled and does nothing once
    // it is disabled, so the count stays at 1.
    item_->activate();
    EXPECT_EQ(target_->clicks.size(), 1u);
    item_->setEnabled(false);
    item_->activate();
    EXPECT_EQ(target_->clicks.size(), 1u);
}

}  // namespace

namespace {

TEST_F(MenuTest, OneFingerAtATimeAndAForgottenTouchLetsGo) {
    dispatcher().beginTouch(0, Point(200, 300));
    dispatcher().beginTouch(1, Point(210, 300));  // a second finger on the held item travels on
    EXPECT_EQ(below_.began, 1);
    // Finger 1 lifts inside the item, but finger 0 is the one holding it, so there is no click.
    dispatcher().endTouch(1, Point(210, 300));
    EXPECT_TRUE(target_->clicks.empty());

    // Input dropped without an end (a scene transition): the next touch works again.
    dispatcher().forgetTouches({{0, Point(200, 300)}});
    // If the menu still believed finger 0 was down, this tap would pass to the delegate below and
    // raise its count to 2.
    touch({Point(200, 300), Point(200, 300)});
    EXPECT_EQ(target_->clicks.size(), 1u);
    EXPECT_EQ(below_.began, 1);
}

}  // namespace
