/*
 * Checks a menu whose main button spreads two rows of items and gathers them back in. Each menu is
 * built with its items first and its rows second, then opened by a call or a tap, and item
 * positions are read after 0.3 seconds, when the move is over. The open flag changes at once while
 * the items follow over the next frames, so many tests look at both. The owner's tag list shows
 * which actions were reported and in what order.
 */
#include "uikit/JXPopupMenu.h"

#include <algorithm>

#include "uikit_fixture.h"

namespace {

using engine::Point;
using uikittest::Owner;
using uikittest::UikitTest;

// makeMenu never sets a main item tag, so the tests rely on a new menu already taking this one as
// its main item.
constexpr int kMain = kJXTagPopupMainItem;

// A menu whose 80-point buttons all start at the main button's place; each row step is 90 points.
class JXPopupMenuTest : public UikitTest {
  protected:
    JXPopupMenu* makeMenu(const Point& mainAt, const std::vector<int>& horizontal,
                          const std::vector<int>& vertical) {
        JXPopupMenu* menu = JXPopupMenu::create(owner_.get(), &Owner::onButtonClick);
        // A failure here is recorded but does not stop the function, which has to return a value.
        EXPECT_NE(menu, nullptr);
        menu->addSpriteMenuItem("button/menu.png", mainAt.x, mainAt.y, kMain, 1, nullptr, nullptr, 10, -128);
        const char* files[] = {"button/a.png", "button/b.png", "button/c.png", "button/d.png"};
        int i = 0;
        // Tags and pictures are paired by position: 201 gets a.png and 204 gets d.png.
        for (int tag : {201, 202, 203, 204}) {
            // Items outside the rows wait out of the way.
            const bool inRow = std::count(horizontal.begin(), horizontal.end(), tag) +
                                   std::count(vertical.begin(), vertical.end(), tag) >
                               0;
            // Parking the unused items far from the main button keeps them from taking the taps
            // meant for it or for an opened row.
            const Point at = inRow ? mainAt : Point(400, 800);
            menu->addSpriteMenuItem(files[i++], at.x, at.y, tag, 1, nullptr, nullptr, 0, -128);
        }
        menu->setButtonSpace(10);
        // The rows come after the items because setting a row looks up its tags at that moment,
        // hides the items it finds and moves them to the main button.
        menu->setHorizontalItemTags(horizontal);
        menu->setVerticalItemTags(vertical);
        scene_->addChild(menu);
        return menu;
    }
    static engine::Node* item(JXPopupMenu* menu, int tag) { return menu->getItemByTag(tag); }
    // The menu must hold a kMain item that is a QVSprite, since the lookup result is cast and used
    // without a check.
    static const std::string& mainPicture(JXPopupMenu* menu) {
        return static_cast<QVSprite*>(menu->getItemByTag(kMain))->getSpriteFileName();
    }
};

TEST_F(JXPopupMenuTest, FreshMenuIsClosedWithTheDefaults) {
    JXPopupMenu* menu = JXPopupMenu::create(owner_.get(), &Owner::onButtonClick);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getMainItemTag(), 3101);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(menu->getButtonSpace(), 10);
    EXPECT_EQ(menu->getHorizontalItemCount(), 0);
    EXPECT_EQ(menu->getVerticalItemCount(), 0);
    EXPECT_TRUE(menu->isKeypadEnabled());
}

// The side is chosen for each axis on its own by comparing the main button with the window's
// centre at (384, 512). One step is the 80-point button plus the space of 10, so from (700, 980)
// the first items land at x = 700 - 90 = 610 and y = 980 - 90 = 890. A button exactly in the
// centre counts as lower left.
TEST_F(JXPopupMenuTest, RowsGrowTowardsTheScreenCentre) {
    struct Case {
        Point main;
        Point firstRight;  // first horizontal item
        Point firstUp;     // first vertical item
    };
    const Case cases[] = {
        {Point(50, 60), Point(140, 60), Point(50, 150)},      // lower left: right and up
        {Point(700, 980), Point(610, 980), Point(700, 890)},  // upper right: left and down
        {Point(384, 512), Point(474, 512), Point(384, 602)},  // the very middle: right and up
        {Point(700, 60), Point(610, 60), Point(700, 150)},    // lower right: left and up
    };
    for (const Case& c : cases) {
        JXPopupMenu* menu = makeMenu(c.main, {201, 202}, {203, 204});
        menu->openMenu(false);
        EXPECT_TRUE(menu->isOpened());
        runSeconds(0.3f);
        EXPECT_EQ(item(menu, 201)->position(), c.firstRight) << c.main.x << "," << c.main.y;
        // The second item repeats the first step in the same direction: from 50 through 140 to
        // 230.
        EXPECT_EQ(item(menu, 202)->position(), c.firstRight + (c.firstRight - c.main));
        EXPECT_EQ(item(menu, 203)->position(), c.firstUp);
        EXPECT_EQ(item(menu, 204)->position(), c.firstUp + (c.firstUp - c.main));
        for (int tag : {201, 202, 203, 204}) EXPECT_TRUE(item(menu, tag)->isVisible());
        EXPECT_EQ(mainPicture(menu), "button/menu_opened.png");
        // Without this the next case would have two menus on the scene.
        menu->removeFromParent();
    }
}

TEST_F(JXPopupMenuTest, MissingItemTakesNoPlaceInItsRow) {
    JXPopupMenu* menu = makeMenu(Point(50, 60), {201, 999, 202}, {});
    menu->openMenu(false);
    // Places are handed out only to items that exist, so 202 lands at 50 + 2 * 90 = 230 and not at
    // 320.
    runSeconds(0.3f);
    EXPECT_EQ(item(menu, 201)->position(), Point(140, 60));
    EXPECT_EQ(item(menu, 202)->position(), Point(230, 60));
}

TEST_F(JXPopupMenuTest, SettingARowHidesItsItemsStackedUnderTheMainButton) {
    JXPopupMenu* menu = makeMenu(Point(50, 60), {}, {});
    for (int tag : {201, 202, 203}) {
        // Moved away and shown by hand, so that the hiding and stacking done by the setter can be
        // seen.
        item(menu, tag)->setVisible(true);
        item(menu, tag)->setPosition(Point(500, 500));
    }
    menu->setHorizontalItemTags({201, 999, 203});
    // The count is of tags, not of items found, so it includes 999.
    EXPECT_EQ(menu->getHorizontalItemCount(), 3);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_FALSE(item(menu, 201)->isVisible());
    EXPECT_FALSE(item(menu, 203)->isVisible());
    EXPECT_EQ(item(menu, 201)->position(), Point(50, 60));
    // The missing tag still counts in the stacking order.
    EXPECT_EQ(item(menu, 201)->zOrder(), 9);
    // The order drops by one for each place in the list: 9 for index 0, 8 for the absent 999 and 7
    // for index 2.
    EXPECT_EQ(item(menu, 203)->zOrder(), 7);
    EXPECT_TRUE(item(menu, 202)->isVisible());  // not in a row
}

TEST_F(JXPopupMenuTest, ClickingTheMainButtonTogglesTheRowsAndReachesTheOwner) {
    JXPopupMenu* menu = makeMenu(Point(50, 60), {201}, {203});
    tap(Point(50, 60));
    EXPECT_TRUE(menu->isOpened());
    runSeconds(0.3f);
    EXPECT_EQ(item(menu, 201)->position(), Point(140, 60));
    tap(Point(50, 60));
    EXPECT_FALSE(menu->isOpened());
    // The picture changes back with the tap itself; the items need the following frames to travel
    // and disappear.
    EXPECT_EQ(mainPicture(menu), "button/menu.png");
    runSeconds(0.3f);
    EXPECT_EQ(item(menu, 201)->position(), Point(50, 60));
    EXPECT_FALSE(item(menu, 201)->isVisible());
    EXPECT_FALSE(item(menu, 203)->isVisible());
    EXPECT_EQ(owner_->tags, (std::vector<int>{kMain, kMain}));
}

TEST_F(JXPopupMenuTest, SecondClickWithinTheMoveWins) {
    JXPopupMenu* menu = makeMenu(Point(50, 60), {201}, {203});
    tap(Point(50, 60));
    // Long enough for the item to have left the main button, short enough for the opening to be
    // still under way.
    runSeconds(0.1f);
    const Point halfWay = item(menu, 201)->position();
    EXPECT_GT(halfWay.x, 50);
    tap(Point(50, 60));
    runSeconds(0.3f);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(item(menu, 201)->position(), Point(50, 60));
    // The interrupted opening must not go on to move or show the item after the close has taken
    // over.
    EXPECT_FALSE(item(menu, 201)->isVisible());
}

TEST_F(JXPopupMenuTest, OpenAndCloseReportTheMainButtonOnlyWhenTheyAct) {
    struct Case {
        bool startOpen;
        const char* call;  // "open", "close", "closeNow"
        bool notify;
        bool endOpen;
        size_t reports;
    };
    // Opening an open menu or closing a closed one does nothing and reports nothing, even with
    // notify set. The immediate close is the exception: it acts and reports from either state.
    // With notify off, the state changes in silence.
    const Case cases[] = {
        {false, "open", true, true, 1},      {false, "open", false, true, 0},
        {true, "open", true, true, 0},       {false, "close", true, false, 0},
        {true, "close", true, false, 1},     {true, "close", false, false, 0},
        {false, "closeNow", true, false, 1}, {true, "closeNow", true, false, 1},
    };
    for (const Case& c : cases) {
        JXPopupMenu* menu = makeMenu(Point(50, 60), {201}, {});
        if (c.startOpen) menu->openMenu(false);
        // Lets a menu that starts open finish its move, so that the call under test begins from
        // rest.
        runSeconds(0.3f);
        owner_->tags.clear();
        // As a std::string the name is compared by its text; comparing the char pointers would
        // compare addresses.
        const std::string call = c.call;
        if (call == "open") menu->openMenu(c.notify);
        if (call == "close") menu->closeMenu(c.notify, false);
        if (call == "closeNow") menu->closeMenu(c.notify, true);
        EXPECT_EQ(menu->isOpened(), c.endOpen) << c.call << " from " << c.startOpen;
        EXPECT_EQ(owner_->tags.size(), c.reports) << c.call << " from " << c.startOpen;
        for (int tag : owner_->tags) EXPECT_EQ(tag, kMain);
        if (call == "closeNow") {
            // At once: no frame needed.
            EXPECT_FALSE(item(menu, 201)->isVisible());
            EXPECT_EQ(item(menu, 201)->position(), Point(50, 60));
        }
        menu->removeFromParent();
    }
}

TEST_F(JXPopupMenuTest, ClosedMenuLeftAloneByANonImmediateClose) {
    JXPopupMenu* menu = makeMenu(Point(50, 60), {}, {});
    item(menu, 201)->setVisible(true);
    menu->setHorizontalItemTags({202});  // 201 is outside every row
    // Shown by hand after the row was set, which had hidden it. A close that acted would hide it
    // again, so its visibility proves that nothing ran.
    item(menu, 202)->setVisible(true);
    menu->closeMenu(true, false);
    EXPECT_TRUE(item(menu, 202)->isVisible());
    EXPECT_TRUE(owner_->tags.empty());
}

TEST_F(JXPopupMenuTest, SettingTheMainTagCollapsesAtOnceWithoutClosing) {
    JXPopupMenu* menu = makeMenu(Point(50, 60), {201}, {203});
    menu->openMenu(false);
    runSeconds(0.3f);
    // The tag is the one already in use, so even an unchanged tag gathers the rows in. No frame
    // runs before the checks, and the open flag stays true.
    menu->setMainItemTag(kMain);
    EXPECT_TRUE(menu->isOpened());
    EXPECT_FALSE(item(menu, 201)->isVisible());
    EXPECT_EQ(item(menu, 201)->position(), Point(50, 60));
}

TEST_F(JXPopupMenuTest, OtherItemsReachTheOwnerWithoutTogglingTheRows) {
    JXPopupMenu* menu = makeMenu(Point(50, 60), {201}, {});
    menu->openMenu(false);
    runSeconds(0.3f);
    // The place where 201 stands once the row is open, one step of 90 to the right of the main
    // button.
    tap(Point(140, 60));
    EXPECT_TRUE(menu->isOpened());
    EXPECT_EQ(owner_->tags, std::vector<int>{201});
}

TEST_F(JXPopupMenuTest, RemovingAnItemWhileOpenClosesFirstAndRemovesItAfterTheMove) {
    // 202 is in both rows, so its removal has to clean both lists.
    JXPopupMenu* menu = makeMenu(Point(50, 60), {201, 202}, {203, 202});
    menu->openMenu(false);
    runSeconds(0.3f);
    owner_->tags.clear();
    // The removal closes the menu with a report, hence kMain in the owner's list. The tag leaves
    // the rows at once, while the item stays for the closing move.
    menu->removeItem(202);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(owner_->tags, std::vector<int>{kMain});
    EXPECT_EQ(menu->horizontalItemTags, std::vector<int>{201});
    EXPECT_EQ(menu->verticalItemTags, std::vector<int>{203});
    ASSERT_NE(item(menu, 202), nullptr);
    runSeconds(0.4f);
    EXPECT_NE(item(menu, 202), nullptr);
    // The item is still there at 0.4 seconds and gone at 0.6, so code that looks it up soon after
    // the call can still find it.
    runSeconds(0.2f);
    EXPECT_EQ(item(menu, 202), nullptr);
}

TEST_F(JXPopupMenuTest, RemovingAnItemWhileClosedIsImmediateAndUnknownTagsAreIgnored) {
    // A repeated tag shows how much of the list one removal takes. The 202 that remains has no
    // item behind it.
    JXPopupMenu* menu = makeMenu(Point(50, 60), {201, 202, 202}, {});
    menu->removeItem(202);
    EXPECT_EQ(item(menu, 202), nullptr);
    // Only the first occurrence goes.
    EXPECT_EQ(menu->horizontalItemTags, (std::vector<int>{201, 202}));
    menu->removeItem(999);
    EXPECT_EQ(menu->horizontalItemTags, (std::vector<int>{201, 202}));
    // With the menu closed there was nothing to close first, so the main button is not reported.
    EXPECT_TRUE(owner_->tags.empty());
}

TEST_F(JXPopupMenuTest, MusicSwitchAndBackKeyWorkAsOnTheToolbar) {
    JXPopupMenu* menu = makeMenu(Point(50, 60), {201}, {});
    menu->addSpriteMenuItem("base/none.png", 0, 0, kJXTagBackKeyItem, 1, nullptr, nullptr, 0, -128)
        ->setVisible(false);
    menu->addSpriteMenuItem("base/none.png", 600, 35, kJXTagMusicSwitch, 1, nullptr, nullptr, 0, -128);
    menu->musicButtonStatus();
    tap(Point(600, 35));
    // The mute state is static in QVUtils, so this holds after a single tap only if the music was
    // not muted before.
    EXPECT_TRUE(QVUtils::getIsBGMusicMute());
    engine::Director::shared().handleBackKey();
    EXPECT_EQ(owner_->tags, (std::vector<int>{kJXTagMusicSwitch, kJXTagBackKeyItem}));
    EXPECT_FALSE(menu->isOpened());
}

}  // namespace
