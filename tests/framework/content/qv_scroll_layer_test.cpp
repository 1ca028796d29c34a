/*
 * Drives horizontal and vertical lists with simulated touches and hand-run frames, then checks
 * where they come to rest, which page and item they report and what they tell their owner. Most
 * tests build 100-point items over a 200-point window, so a page is two items and a page turn is
 * 200 points. Horizontal lists scroll towards negative x, vertical ones towards positive y. A drag
 * advances only the test clock; animations and timers advance in run(), so a check between the two
 * sees the list as it was at release. Later fixtures add real pictures, scroll arrows and items
 * that can be dragged out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/content/QVScrollLayer.h"
#include "framework/content/QVTrackBar.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/nodes/color_layer.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"
#include "tests/framework/core/qv_touch_support.h"
#include "tests/support/gl_test_context.h"

namespace {

using engine::Point;
using engine::Rect;

// The owner of a list: records clicks, page changes and stops.
struct Owner : engine::Ref {
    // The list tags each content node with its item index, so a click on the second item records
    // 1.
    void onClick(engine::Node* node, engine::Touch*) { clicks.push_back(node->tag()); }
    void onPage(engine::Node*, int page, int previous) { pages.push_back({page, previous}); }
    void onStopped(engine::Node*) { ++stops; }
    std::vector<int> clicks;
    std::vector<std::pair<int, int>> pages;
    int stops = 0;
};

// Shared set-up for the list tests. The owner is created before any list, because list() hands its
// raw pointer to the click, page and stop callbacks, and owner_ keeps it alive while they can
// fire.
class ScrollList : public qvtest::TouchTest {
  protected:
    void SetUp() override {
        TouchTest::SetUp();
        owner_ = new Owner();
        // The RefPtr holds a reference of its own by now, so the one that came with new is given
        // back. Without this the owner would never be freed.
        owner_->release();
    }

    // n items of 100 × 100 (plain sprites without pictures) at y 50.
    static engine::Array* squares(int n, float extent = 100) {
        // The extent serves both as the size of the sprite and as the slot of its item, so items
        // touch and n of them are n * extent long.
        std::vector<QVBase*> contents;
        for (int i = 0; i < n; ++i) {
            QVSprite* s = QVSprite::create();
            s->setContentSize(engine::Size(extent, extent));
            s->setPosition(50, 50);
            contents.push_back(s);
        }
        return QVScrollLayer::itemsWithQVBaseArray(contents, extent, extent);
    }

    // A list on the scene over the window (0, 0, 200, 100) (horizontal) or (0, 0, 100, 200).
    template <class List>
    List* list(int items, bool paging, bool horizontal = true) {
        List* l = List::create();
        // The paging and selection switches are set before initWithItems, while the page and stop
        // listeners are attached after it and before show(). Entering the scene may therefore
        // already notify the owner, so tests that count notifications clear the records first.
        l->pagingEnabled = paging;
        l->selectOnClick = true;
        const Rect window = horizontal ? Rect(0, 0, 200, 100) : Rect(0, 0, 100, 200);
        l->initWithItems(squares(items), window, nullptr, false, owner_.get(),
                         engine::bindMember(owner_.get(), &Owner::onClick), 255, engine::Color3B::white(),
                         true, false, true, 0, false);
        l->setOnPageChange(owner_.get(), &Owner::onPage);
        l->setOnScrollStoped(owner_.get(), &Owner::onStopped);
        show(l);
        return l;
    }

    // Runs frames of `dt` for `seconds`: actions, then timers.
    static void run(float seconds, float dt = 1 / 60.0f) {
        // Time is rounded up to whole frames. The small slack absorbs float error in the sum: 0.35
        // s at 1/60 is exactly 21 frames, and without the slack a rounding error could add a 22nd.
        for (float t = 0; t < seconds - 1e-6f; t += dt) {
            engine::Director::shared().actionManager().update(dt);
            engine::Director::shared().scheduler().tick(dt);
        }
    }

    // A drag from `from` by `by` that takes `ms` before the finger lifts.
    void drag(const Point& from, const Point& by, int64_t ms, int steps = 4) {
        // The finger moves in equal steps, and the last move already reaches the end point, so
        // lifting adds no distance.
        dispatcher().beginTouch(0, from);
        for (int i = 1; i <= steps; ++i) {
            clock_.advanceMs(ms / steps);
            dispatcher().moveTouch(0, from + Point(by.x * i / steps, by.y * i / steps));
        }
        // Integer division loses a remainder, which is made up here so that the drag lasts exactly
        // ms. For 150 ms in 4 steps each step takes 37, together 148, and the last 2 are added
        // before the finger lifts. The fling tests depend on the exact time.
        clock_.advanceMs(ms - ms / steps * steps);
        dispatcher().endTouch(0, from + by);
    }

    engine::RefPtr<Owner> owner_;
};

// The threshold is exclusive: 101 points turn the page and 100 do not. Five items make 500 points
// over a 200-point window, so page 1 lies at -200 on a horizontal list and at +200 on a vertical
// one. Turning back from page 0 has nowhere to go and returns to 0.
TEST_F(ScrollList, PageModeTurnsAPageOnlyForDragsOfMoreThan100Points) {
    struct Case {
        const char* name;
        bool horizontal;
        Point by;
        float page;
        float position;
    };
    const Case cases[] = {
        {"left 101: next page", true, Point(-101, 0), 1, -200},
        {"left 100: back to the page", true, Point(-100, 0), 0, 0},
        {"right 101 on the first page: clamped", true, Point(101, 0), 0, 0},
        {"up 101 on a vertical list: next page", false, Point(0, 101), 1, 200},
        {"down 101 on a vertical list: clamped", false, Point(0, -101), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One branch is cast to the base class because the two list types have no common pointer
        // type the conditional operator could pick by itself.
        QVScrollLayer* l = c.horizontal ? static_cast<QVScrollLayer*>(list<QVHScrollLayer>(5, true))
                                        : list<QVVScrollLayer>(5, true, false);
        EXPECT_EQ(l->getPageCount(), 3);  // 2.5 windows
        // Drops whatever was reported while the list was built and shown. The check below then
        // sees only the drag, which must report a turned page once and a drag that ends on the
        // same page not at all.
        owner_->pages.clear();
        drag(c.horizontal ? Point(150, 20) : Point(20, 50), c.by, 500);
        run(0.35f);
        EXPECT_EQ(l->getCurrentPage(), c.page);
        EXPECT_FLOAT_EQ(c.horizontal ? l->positionX() : l->positionY(), c.position);
        EXPECT_EQ(owner_->pages.size(), c.page == 0 ? 0u : 1u);
        l->removeFromParent();
    }
}

// A drag of more than 30 points in less than 300 ms goes on by its own length times 200 / ms, in
// whole numbers. In 150 ms the factor is 1, so -340 goes on by -40 to -380. In 100 ms it is 2,
// giving -340 - 80 = -420. In 250 ms it drops to 0 and the list stays where it was released.
TEST_F(ScrollList, FreeFlingUsesAnIntegerFactorOf200DividedByTheDragTime) {
    struct Case {
        int64_t ms;
        float dx;
        float end;
    };
    // Released at -340 after a 40-point drag from -300.
    const Case cases[] = {
        {150, -40, -380},  // factor 1
        {250, -40, -340},  // factor 0
        {300, -40, -340},  // no fling: only settles (already in range)
        {150, -30, -330},  // 30 points is no fling
        {100, -40, -420},  // factor 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        QVHScrollLayer* l = list<QVHScrollLayer>(10, false);
        l->setPosition(-300, 0);
        // Counting starts afresh for each case, since exactly one stop is expected per drag, also
        // when there is no fling and the list merely settles.
        owner_->stops = 0;
        drag(Point(150, 20), Point(c.dx, 0), c.ms);
        // Before any frame has run, the list stands exactly where the finger left it; the fling
        // itself happens in the frames that follow.
        EXPECT_FLOAT_EQ(l->positionX(), -300 + c.dx);
        run(0.5f);
        EXPECT_NEAR(l->positionX(), c.end, 0.01);
        EXPECT_EQ(owner_->stops, 1);
        l->removeFromParent();
    }
}

// The 40-point drag in 150 ms is a fling to the right from position 0, the start of the range. A
// free list shoots out to about 50 and comes back; a limited one with zero margins must not leave
// the range at any moment, neither under the finger nor in the animation.
TEST_F(ScrollList, FlingPastTheStartOvershoots50PointsUnlessLimited) {
    for (bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "limited" : "free");
        QVHScrollLayer* l = list<QVHScrollLayer>(10, false);
        if (limited) l->setLimitScroll(true, 0, 0);
        drag(Point(50, 20), Point(40, 0), 150);
        if (limited) {
            EXPECT_FLOAT_EQ(l->positionX(), 0) << "the drag is confined to the range";
        } else {
            // Beyond the start the rubber band slows the drag down.
            EXPECT_GT(l->positionX(), 0);
            EXPECT_LT(l->positionX(), 40);
        }
        float highest = l->positionX();
        // Frames are run one at a time so that the furthest point can be sampled after each. The
        // peak may fall between two frames, which is why the check for 50 allows a difference of
        // 1.
        for (int frame = 1; frame <= 30; ++frame) {
            run(0.02f, 0.02f);
            highest = std::max(highest, l->positionX());
        }
        if (limited) {
            EXPECT_LE(highest, 0.001f);
        } else {
            EXPECT_NEAR(highest, 50, 1);
        }
        EXPECT_NEAR(l->positionX(), 0, 0.01);
        l->removeFromParent();
    }
}

// Ten items over a 200-point window end at -(1000 - 200) = -800. At -850 the list is 50 points
// past that end, so a finger movement of 10 shifts it by only 5, to -855.
TEST_F(ScrollList, RubberBandHalvesTheStep50PointsBeyondTheEnd) {
    QVHScrollLayer* l = list<QVHScrollLayer>(10, false);
    ASSERT_FLOAT_EQ(l->getMinPosition(), -800);
    l->setPosition(-850, 0);
    dispatcher().beginTouch(0, Point(150, 20));
    dispatcher().moveTouch(0, Point(140, 20));
    EXPECT_FLOAT_EQ(l->positionX(), -855);
    dispatcher().endTouch(0, Point(140, 20));
    run(0.3f);
    EXPECT_FLOAT_EQ(l->positionX(), -800) << "settles back to the end";
}

// A small excess over whole windows does not earn a page of its own. With a window of 100, a
// length of 204 is 2.04 windows and gives 2 pages, while 206 is 2.06 and gives 3. A list without
// items has 0 pages, not 1.
TEST_F(ScrollList, PageCountRoundsUpOnlyAboveFiveHundredths) {
    struct Case {
        float length;
        float pages;
    };
    for (const Case& c : {Case{204, 2}, Case{206, 3}, Case{100, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.length);
        QVHScrollLayer* l = QVHScrollLayer::create();
        engine::Array* items = engine::Array::create();
        if (c.length > 0) {
            QVSprite* s = QVSprite::create();
            items->add(QVScrollItem::create(s, c.length, 100));
        }
        l->initWithItems(items, Rect(0, 0, 100, 100), nullptr, false, nullptr, {}, 255,
                         engine::Color3B::white(), false, false, false, -5, false);
        EXPECT_EQ(l->getPageCount(), c.pages);
        EXPECT_EQ(l->itemSpacing, 0) << "negative spacing is 0";
    }
}

// Six items make pages 0 to 2. Asking for -1 or 3 stops at the nearest page, or with pageLoop
// comes round to the other end. With both flags false the position is set at once, so no frames
// need to run before the check.
TEST_F(ScrollList, OutOfRangePagesClampOrWrap) {
    struct Case {
        float asked;
        bool loop;
        float shown;
    };
    for (const Case& c : {Case{-1, false, 0}, Case{-1, true, 2}, Case{3, false, 2}, Case{3, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.asked << (c.loop ? " loop" : ""));
        QVHScrollLayer* l = list<QVHScrollLayer>(6, true);
        l->pageLoop = c.loop;
        l->showPage(c.asked, false, false);
        EXPECT_EQ(l->getCurrentPage(), c.shown);
        EXPECT_FLOAT_EQ(l->positionX(), -200 * c.shown);
        l->removeFromParent();
    }
}

// Item 2 covers x from 200 to 300, just outside the 200-point window. A tap there hits the item's
// own area but must neither report a click nor change the selection.
TEST_F(ScrollList, ClicksCountOnlyInsideTheTouchRectangle) {
    QVHScrollLayer* l = list<QVHScrollLayer>(5, true);
    tap(Point(150, 50));  // item 1, inside the window
    EXPECT_EQ(owner_->clicks, std::vector<int>{1});
    EXPECT_EQ(l->getSelectedItem(), 1);
    tap(Point(250, 50));  // item 2, under the clip edge
    EXPECT_EQ(owner_->clicks, std::vector<int>{1});
    EXPECT_EQ(l->getSelectedItem(), 1);
    // A drag that scrolls the list clicks nothing.
    drag(Point(150, 50), Point(-60, 0), 400);
    EXPECT_EQ(owner_->clicks, std::vector<int>{1});
}

// The two starting values differ, -1 for the selection and -2 for the one before it, so neither is
// a valid index and they are not equal to each other.
TEST_F(ScrollList, SelectionKeepsThePreviousIndex) {
    QVHScrollLayer* l = list<QVHScrollLayer>(6, true);
    EXPECT_EQ(l->getSelectedItem(), -1);
    EXPECT_EQ(l->getPreSelectedItem(), -2);
    l->setSelectedItem(2);
    l->setSelectedItem(5);
    EXPECT_EQ(l->getPreSelectedItem(), 2);
    EXPECT_FALSE(l->getItem(2)->getContentQVBase()->getIsSelected());
    EXPECT_TRUE(l->getItem(5)->getContentQVBase()->getIsSelected());
    // Index 9 has no item in a list of six. It is stored all the same, and the item selected
    // before is still deselected.
    l->setSelectedItem(9);
    EXPECT_EQ(l->getSelectedItem(), 9);
    EXPECT_FALSE(l->getItem(5)->getContentQVBase()->getIsSelected());
}

// Resuming takes effect only after a delay, and a drag begun before that leaves the list where it
// is.
TEST_F(ScrollList, PausedListIgnoresDragsUntilATenthOfASecondAfterResume) {
    QVHScrollLayer* l = list<QVHScrollLayer>(10, false);
    l->pauseScroll();
    l->resumeScroll();
    drag(Point(150, 20), Point(-50, 0), 400);
    EXPECT_FLOAT_EQ(l->positionX(), 0) << "within 0.1 s of the resume";
    // Rounded up to whole frames this is 8 frames, about 0.133 s, enough to pass the 0.1 s delay.
    run(0.12f);
    EXPECT_FALSE(l->isScrollPaused());
    drag(Point(150, 20), Point(-50, 0), 400);
    EXPECT_FLOAT_EQ(l->positionX(), -50);
}

// The second pause comes 0.05 s into the 0.1 s delay. If the waiting resume were not cancelled, it
// would fire during the next 0.2 s and free the list in the middle of the pause.
TEST_F(ScrollList, PauseCancelsAResumeStillWaiting) {
    QVHScrollLayer* l = list<QVHScrollLayer>(10, false);
    l->pauseScroll();
    l->resumeScroll();
    run(0.05f);
    l->pauseScroll();  // a new drag of an applier starts
    run(0.2f);
    EXPECT_TRUE(l->isScrollPaused());
    EXPECT_FALSE(l->moveAbleX);
    drag(Point(150, 20), Point(-50, 0), 400);
    EXPECT_FLOAT_EQ(l->positionX(), 0);
}

// Building the list again removes its children, so the stored background pointers must become null
// with them. Otherwise the next setBackgroundColor or setBackground would work on nodes that are
// gone.
TEST_F(ScrollList, RebuildingForgetsTheOldBackgrounds) {
    QVHScrollLayer* l = list<QVHScrollLayer>(3, true);
    l->setBackgroundColor(engine::Color4B{10, 20, 30, 255});
    QVSprite* back = QVSprite::create();
    l->setBackground(back, 5, 5);
    ASSERT_TRUE(l->getBackgroundColorLayer());
    ASSERT_EQ(l->getBackground(), back);
    l->initWithItems(squares(2), Rect(0, 0, 200, 100), nullptr, false, nullptr, {}, 255,
                     engine::Color3B::white(), false, false, false, 0, false);
    EXPECT_EQ(l->getBackground(), nullptr);
    EXPECT_EQ(l->getBackgroundColorLayer(), nullptr);
    l->setBackgroundColor(engine::Color4B{1, 2, 3, 255});  // makes a new band, touches no freed node
    l->setBackground(QVSprite::create(), 0, 0);
    EXPECT_EQ(l->getBackgroundColorLayer()->parent(), l);
    // A null array empties the list and leaves the page count.
    l->initWithItems(nullptr, Rect(0, 0, 200, 100), nullptr, false, nullptr, {}, 255,
                     engine::Color3B::white(), false, false, false, 0, false);
    EXPECT_EQ(l->getItemCount(), 0);
    EXPECT_TRUE(l->children().empty());
}

TEST_F(ScrollList, EnteringAgainKeepsThePositionTheOwnerSet) {
    QVHScrollLayer* l = QVHScrollLayer::create();
    l->initWithItems(squares(6), Rect(0, 0, 200, 100), nullptr, false, nullptr, {}, 255,
                     engine::Color3B::white(), false, false, false, 0, false);
    l->showPage(2, false, false);
    // Tells the list that a page has already been chosen, so that entering the scene does not show
    // page 0.
    l->setFirstPageLoaded(true);
    show(l);
    EXPECT_FLOAT_EQ(l->positionX(), -400);
    // Held across the removal, because the parent gives up its reference and the list has to
    // survive until it is shown again.
    l->retain();
    l->removeFromParent();
    show(l);
    l->release();
    EXPECT_FLOAT_EQ(l->positionX(), -400);
    // Without the flag the first entry shows page 0.
    QVHScrollLayer* fresh = QVHScrollLayer::create();
    fresh->initWithItems(squares(6), Rect(0, 0, 200, 100), nullptr, false, nullptr, {}, 255,
                         engine::Color3B::white(), false, false, false, 0, false);
    fresh->setPosition(-123, 0);
    show(fresh);
    EXPECT_FLOAT_EQ(fresh->positionX(), 0);
}

// Covers the conversions between positions, pages and items. A page spans two items, except the
// last page of five, which holds item 4 alone.
TEST_F(ScrollList, PageArithmeticOfBothKinds) {
    QVHScrollLayer* h = list<QVHScrollLayer>(5, true);
    int first = 0, last = 0;
    float offset = 0;
    h->getPageItems(1, first, last, offset);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    EXPECT_FLOAT_EQ(offset, 200);
    h->getPageItems(2, first, last, offset);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 4);
    // The result may be a fraction: -300 is 1.5 windows of 200 along the list.
    EXPECT_FLOAT_EQ(h->getPageFromPosition(-300), 1.5f);
    EXPECT_FLOAT_EQ(h->getPageFromPosition(-900), 2) << "at most the last page";
    // Past item 1, not at it; never beyond the end.
    EXPECT_FLOAT_EQ(h->getItemScrollPosition(1), -200);
    // The far edge of item 4 would be -500, but the list cannot scroll past -(500 - 200) = -300.
    EXPECT_FLOAT_EQ(h->getItemScrollPosition(4), -300);
    EXPECT_FLOAT_EQ(h->getItemScrollPosition(-1), 0);

    QVVScrollLayer* v = list<QVVScrollLayer>(5, true, false);
    EXPECT_FLOAT_EQ(v->getMinPosition(), 0);
    EXPECT_FLOAT_EQ(v->getMaxPosition(), 300);
    v->getPageItems(1, first, last, offset);
    EXPECT_EQ(first, 2);
    EXPECT_FLOAT_EQ(offset, 200);
    // Vertical items are laid out downwards from the window's top at 200, so the centre of the
    // first 100-point item is at 150.
    EXPECT_FLOAT_EQ(v->getItem(0)->getContentNode()->positionY(), 150) << "top item under the window's top";
    EXPECT_FLOAT_EQ(v->getItemScrollPosition(1), 200);

    QVHScrollLayer* empty = QVHScrollLayer::create();
    empty->initWithItems(engine::Array::create(), Rect(0, 0, 200, 100), nullptr, false, nullptr, {}, 255,
                         engine::Color3B::white(), false, false, false, 0, false);
    empty->setPosition(7, 0);
    empty->showPage(0, false, false);
    EXPECT_FLOAT_EQ(empty->positionX(), 7) << "a page without items keeps the list in place";
    EXPECT_EQ(empty->getCurrentPageFirstItem(), -1);
}

// The children are added out of order to show that items are sorted by position and tagged anew.
// At 60 points wide they span 20 to 80, 120 to 180 and 220 to 280, so the gaps have their middles
// at 100 and 200. The last slot ends at its child's edge, which makes the content 280 long and not
// the 300 of the layer.
TEST_F(ScrollList, ChildrenBecomeItemsInPositionOrder) {
    QVHScrollLayer* l = QVHScrollLayer::create();
    l->setContentSize(engine::Size(300, 100));
    for (float x : {250.0f, 50.0f, 150.0f}) {
        QVSprite* s = QVSprite::create();
        s->setContentSize(engine::Size(60, 60));
        s->setPosition(x, 50);
        l->addChild(s);
    }
    l->initWithSubNodes(false);
    ASSERT_EQ(l->getItemCount(), 3);
    EXPECT_FLOAT_EQ(l->getItem(0)->getContentNode()->positionX(), 50);
    EXPECT_EQ(l->getItem(0)->getContentNode()->tag(), 0);
    // Slots meet in the middle of the gaps: [0, 100], [100, 200], [200, 280].
    EXPECT_FLOAT_EQ(l->getItem(0)->itemWidth, 100);
    EXPECT_FLOAT_EQ(l->getItem(1)->itemWidth, 100);
    EXPECT_FLOAT_EQ(l->getItem(2)->itemWidth, 80);
    EXPECT_FLOAT_EQ(l->contentWidth, 280);
}

// Attaching the bar sets its count from the pages: five items give three dots. Two items fill just
// one page, and then the bar is hidden.
TEST_F(ScrollList, PageDotsFollowThePages) {
    QVHScrollLayer* l = list<QVHScrollLayer>(5, true);
    engine::RefPtr<QVTrackBar> bar = QVTrackBar::create();
    l->setPageChangedTrackbar(bar.get());
    EXPECT_EQ(bar->getCount(), 3);
    EXPECT_TRUE(bar->isVisible());
    l->showPage(2, false, false);
    EXPECT_EQ(bar->getSelectedIndex(), 2) << "no pictures: the index is kept";

    QVHScrollLayer* single = list<QVHScrollLayer>(2, true);
    engine::RefPtr<QVTrackBar> hidden = QVTrackBar::create();
    single->setPageChangedTrackbar(hidden.get());
    EXPECT_FALSE(hidden->isVisible());
}

// ---- with pictures ---------------------------------------------------------------------------------------

class ScrollListPictures : public ScrollList {
  protected:
    void SetUp() override {
        // The skip leaves SetUp at once, before the base set-up has run and while folder_ is still
        // empty.
        if (!gltest::context()) GTEST_SKIP() << "no GL";
        ScrollList::SetUp();
        folder_ = gltest::tempFolder();
        engine::FileUtils::shared().setAssetRoot(folder_);
        std::filesystem::create_directories(folder_ + "base");
        gltest::writeSolidPng(folder_, "base/none.png", 2, 2, engine::Color4B{0, 0, 0, 0});
        gltest::writeSolidPng(folder_, "arrow.png", 20, 20, engine::Color4B{255, 0, 0, 255});
        for (int i = 0; i < 5; ++i) {
            files_.push_back("thumb" + std::to_string(i) + ".png");
            gltest::writeSolidPng(folder_, files_.back(), 80, 80, engine::Color4B{0, 0, 255, 255});
        }
    }
    void TearDown() override {
        // TearDown runs even for a skipped test, so an empty folder_ marks that nothing was set up
        // and there is nothing to undo.
        if (folder_.empty()) return;
        ScrollList::TearDown();
        // The texture cache and the file utilities are shared by the whole process. They are reset
        // so that the next test finds neither these pictures nor this folder.
        engine::TextureCache::shared().reset();
        engine::FileUtils::shared().reset();
    }
    std::string folder_;
    std::vector<std::string> files_;
};

// Here the window is as wide as one item, so pages and items have the same numbers. Showing page 2
// loads and shows items 1 to 3; the neighbours are ready before they scroll into view.
TEST_F(ScrollListPictures, LazyListLoadsThePageAndItsNeighboursOnly) {
    QVHScrollLayer* l = QVHScrollLayer::create();
    l->initWithItems(QVScrollLayer::itemsSpriteWithFileVector(files_, true, 50, 50, 1, 100, 100),
                     Rect(0, 0, 100, 100), nullptr, true, nullptr, {}, 255, engine::Color3B::white(), false,
                     false, false, 0, false);
    ASSERT_EQ(l->getPageCount(), 5);
    auto sprite = [&](int i) { return static_cast<QVSprite*>(l->getItem(i)->getContentNode()); };
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(sprite(i)->isSpriteLoaded());

    l->showPage(2, false, false);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const bool near = i >= 1 && i <= 3;
        EXPECT_EQ(sprite(i)->isSpriteLoaded(), near);
        EXPECT_EQ(sprite(i)->isVisible(), near);
    }
    EXPECT_EQ(sprite(2)->contentSize().width, 80);

    // Asynchronous: the pictures arrive on a later tick; what was loaded stays loaded but hidden.
    l->showPage(4, true, false);
    EXPECT_FALSE(sprite(1)->isVisible());
    EXPECT_TRUE(sprite(1)->isSpriteLoaded());
    EXPECT_TRUE(sprite(4)->isVisible());
    // Loading needs real time, which the test clock cannot give, and the finished pictures are
    // delivered by ticks, so each round sleeps and then runs one frame. After 400 rounds of 5 ms,
    // about 2 s, the loop gives up and the size check fails instead of the test hanging.
    for (int i = 0; i < 400 && engine::TextureCache::shared().pendingAsync() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        run(0.02f, 0.02f);
    }
    EXPECT_EQ(sprite(4)->contentSize().width, 80);
}

// An arrow is visible only if the list can turn that way. Six items give pages 0 to 2, so the left
// arrow is hidden on page 0 and the right one on page 2, unless pageLoop leaves both directions
// open.
TEST_F(ScrollListPictures, ArrowsShowWhereTheListCanGo) {
    struct Case {
        bool loop;
        float page;
        bool left, right;
    };
    for (const Case& c : {Case{false, 0, false, true}, Case{true, 0, true, true}, Case{false, 2, true, false},
                          Case{false, 1, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.page << (c.loop ? " loop" : ""));
        QVHScrollLayer* l = list<QVHScrollLayer>(6, true);
        l->pageLoop = c.loop;
        l->showScrollButton("arrow.png", "arrow.png", 1, "", nullptr, 0, 0, 0, 0, nullptr, {});
        l->showPage(c.page, false, false);
        ASSERT_TRUE(l->getScrollButtonLeft() && l->getScrollButtonRight());
        EXPECT_EQ(l->getScrollButtonLeft()->isVisible(), c.left);
        EXPECT_EQ(l->getScrollButtonRight()->isVisible(), c.right);
        // The arrow is 20 wide, so its centre is 10 from the edge. The value also holds on page 2,
        // where the list stands at -400: the arrows are placed against the window and do not
        // scroll with the items.
        EXPECT_EQ(l->getScrollButtonLeft()->positionX(), 10) << "inside the window's left edge";
        EXPECT_EQ(l->getScrollButtonRight()->positionX(), 190);
        l->removeScrollButton();
        l->removeFromParent();
    }
}

// The point is the centre of the right arrow and also lies over item 1, so it shows which of the
// two gets the touch.
TEST_F(ScrollListPictures, ArrowTapTurnsThePage) {
    QVHScrollLayer* l = list<QVHScrollLayer>(6, true);
    l->showScrollButton("arrow.png", "arrow.png", 1, "", nullptr, 0, 0, 0, 0, nullptr, {});
    tap(Point(190, 50));
    run(0.35f);
    EXPECT_EQ(l->getCurrentPage(), 1);
    EXPECT_FLOAT_EQ(l->positionX(), -200);
    EXPECT_TRUE(owner_->clicks.empty()) << "the arrow takes the touch before the items";
    l->removeScrollButton();
}

}  // namespace

namespace {

// The owner of a list whose items can be held and dragged out.
struct DragOwner : engine::Ref {
    bool onBegan(engine::Node* item, engine::Touch*) {
        log.push_back("began " + std::to_string(item->tag()));
        // The answer decides whether the held item may leave the list; with false the list goes on
        // scrolling.
        return allow;
    }
    void onMoving(engine::Node*, QVTouchEvent*) { ++moves; }
    void onEnded(engine::Node* item, QVTouchEvent*) { log.push_back("ended " + std::to_string(item->tag())); }
    std::vector<std::string> log;
    int moves = 0;
    bool allow = true;
};

// Builds a free-scrolling list with dragging out switched on by the last argument of
// initWithItems.
class ScrollListDragOut : public ScrollList {
  protected:
    QVHScrollLayer* dragList() {
        QVHScrollLayer* l = QVHScrollLayer::create();
        l->pagingEnabled = false;
        l->initWithItems(squares(10), Rect(0, 0, 200, 100), nullptr, false, nullptr, {}, 255,
                         engine::Color3B::white(), false, false, false, 0, true);
        drag_ = new DragOwner();
        drag_->release();
        l->setOnDragBegan(drag_.get(), engine::bindMember(drag_.get(), &DragOwner::onBegan));
        l->setOnDragMoving(drag_.get(), engine::bindMember(drag_.get(), &DragOwner::onMoving));
        l->setOnDragEnded(drag_.get(), engine::bindMember(drag_.get(), &DragOwner::onEnded));
        for (int i = 0; i < l->getItemCount(); ++i) {
            // The touch events of each item are routed to the list, which times the hold and
            // decides between scrolling and dragging out before the owner hears of it.
            QVBase* item = l->getItem(i)->getContentQVBase();
            item->setOnTouchAble(l, &QVScrollLayer::onItemTouchAble);
            item->setOnMoving(l, &QVScrollLayer::onItemMoving);
            item->setOnTouchEnded(l, &QVScrollLayer::onItemTouchEnded);
        }
        return show(l);
    }
    engine::RefPtr<DragOwner> drag_;
};

// Follows a whole drag-out: the hold elapses in run(), the owner is asked once, moves then go to
// the owner instead of the list, and lifting the finger ends the drag and clears itemDragging.
TEST_F(ScrollListDragOut, HoldingAnItemDragsItOutAndFreezesTheList) {
    QVHScrollLayer* l = dragList();
    dispatcher().beginTouch(0, Point(150, 50));
    run(0.35f);
    EXPECT_EQ(drag_->log, std::vector<std::string>{"began 1"});
    EXPECT_TRUE(l->itemDragging);
    // The move is diagonal, 30 points along the list's axis as well as 30 across it, so a list
    // that still scrolled would show up in the position check.
    dispatcher().moveTouch(0, Point(120, 80));
    EXPECT_EQ(drag_->moves, 1);
    EXPECT_FLOAT_EQ(l->positionX(), 0) << "the list stands still under a drag-out";
    dispatcher().endTouch(0, Point(120, 80));
    EXPECT_EQ(drag_->log, (std::vector<std::string>{"began 1", "ended 1"}));
    EXPECT_TRUE(l->moveAbleX) << "dragging back on the list's own axis";
    EXPECT_FALSE(l->moveAbleY);
    EXPECT_FALSE(l->itemDragging);
}

// Moving along the axis before the hold has elapsed settles the touch as a scroll. The finger then
// rests for another 0.3 s, longer in total than the hold that starts a drag in the test above, and
// still nothing begins.
TEST_F(ScrollListDragOut, SwipeBeforeTheHoldScrollsTheListInstead) {
    QVHScrollLayer* l = dragList();
    dispatcher().beginTouch(0, Point(150, 50));
    run(0.1f);
    dispatcher().moveTouch(0, Point(130, 50));  // 20 points along the axis
    run(0.3f);
    EXPECT_TRUE(drag_->log.empty());
    EXPECT_FALSE(l->itemDragging);
    EXPECT_FLOAT_EQ(l->positionX(), -20);
    dispatcher().endTouch(0, Point(130, 50));
    // A refusing owner keeps the list scrolling.
    drag_->allow = false;
    // The list now stands at -20, so x 150 is 170 along the content, which is still item 1.
    dispatcher().beginTouch(0, Point(150, 50));
    run(0.35f);
    EXPECT_EQ(drag_->log, std::vector<std::string>{"began 1"});
    EXPECT_FALSE(l->itemDragging);
    EXPECT_TRUE(l->moveAbleX);
    dispatcher().endTouch(0, Point(150, 50));
}

TEST_F(ScrollList, LimitsContentChangesAndTheLastPage) {
    QVHScrollLayer* l = list<QVHScrollLayer>(10, false);
    l->setLimitScroll(true, 5, 15);
    // The margins widen the range of -800 to 0 by 5 at the start and 15 at the end: x is -800 - 15
    // = -815 and the width 800 + 5 + 15 = 820. The other axis is left practically open.
    EXPECT_EQ(l->getCustomizeMoveAbleRect(), Rect(-815, -10000, 820, 20000));
    drag(Point(150, 20), Point(60, 0), 400);
    EXPECT_FLOAT_EQ(l->positionX(), 5) << "confined to the range and its margin";
    run(0.3f);
    EXPECT_FLOAT_EQ(l->positionX(), 0) << "and settles back into the range";
    l->setLimitScroll(false, 0, 0);
    EXPECT_EQ(l->getCustomizeMoveAbleRect(), Rect());

    l->showLast(false, false);
    run(0.3f);
    EXPECT_FLOAT_EQ(l->positionX(), -800);
    // Fewer items: the list settles back into the shorter range.
    l->getItems()->removeLast();
    l->getItems()->removeLast();
    // Removing items from the array does not move the list; this call measures the content again.
    // Eight items are 800 long, so the end moves from -800 to -600 and the list, now beyond it,
    // has to travel back.
    l->refreshScrollContent();
    EXPECT_FLOAT_EQ(l->contentWidth, 800);
    run(0.3f);
    EXPECT_FLOAT_EQ(l->positionX(), -600);

    QVVScrollLayer* v = list<QVVScrollLayer>(5, true, false);
    // In page mode the last page is placed by its first item, 4 * 100 = 400, although
    // getMaxPosition gives 300 for a vertical list of this size.
    v->showLast(false, false);
    EXPECT_EQ(v->getCurrentPage(), 2);
    EXPECT_FLOAT_EQ(v->positionY(), 400) << "the last page starts at item 4";
}

}  // namespace

namespace {

// The arrows have to follow the list when it is hidden or faded. Coming back must not simply
// switch both on: at page 0 the left arrow stays hidden, after setVisible as well as after a fade.
TEST_F(ScrollListPictures, VisibilityAndFadesCarryTheArrows) {
    QVHScrollLayer* l = list<QVHScrollLayer>(6, true);
    l->showScrollButton("arrow.png", "arrow.png", 1, "", nullptr, 0, 0, 0, 0, nullptr, {});
    QVSprite* left = l->getScrollButtonLeft();
    QVSprite* right = l->getScrollButtonRight();
    l->setVisible(false);
    EXPECT_FALSE(l->isVisible());
    EXPECT_FALSE(right->isVisible());
    l->setVisible(true);
    EXPECT_FALSE(left->isVisible()) << "at the start";
    EXPECT_TRUE(right->isVisible());

    // The fade takes 0.2 s and the run 0.25 s, so the opacity has reached its end value before it
    // is checked.
    l->runActionFadeOut(0.2f, 0);
    run(0.25f);
    EXPECT_EQ(right->opacity(), 0);
    EXPECT_TRUE(right->isVisible()) << "faded, not hidden";
    l->runActionFadeIn(0.2f, 0, true);
    run(0.25f);
    EXPECT_EQ(right->opacity(), 255);
    EXPECT_FALSE(left->isVisible()) << "only the arrows that make sense come back";
    l->removeScrollButton();
    EXPECT_EQ(right->parent(), nullptr);
}

// Page 1 of a list with two items to a page is items 2 and 3. The others are hidden, not removed,
// so the item count and the page position of -200 stay the same.
TEST_F(ScrollList, ShowingAPageAloneHidesEveryOtherItem) {
    QVHScrollLayer* l = list<QVHScrollLayer>(6, true);
    l->showPageAndHideOther(1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(l->getItem(i)->getContentNode()->isVisible(), i == 2 || i == 3) << i;
    }
    EXPECT_FLOAT_EQ(l->positionX(), -200);
}

}  // namespace
