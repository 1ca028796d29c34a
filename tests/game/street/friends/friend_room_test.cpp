// The friends' dressing rooms on the demo pack: entered through the router as the street's phone
// enters them, with the manual clock, the recording host and audio, and real taps on the bar, the
// side list, the menu and the dialogs. Every behaviour both rooms share is a table over the two.
#include <string>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/core/QVSprite.h"
#include "game/shell/PrizeScene.h"
#include "game/shell/Progress.h"
#include "game/street/FriendOutfit.h"
#include "game/street/FriendRoom.h"
#include "game/street/Show.h"
#include "game/street/Street.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/scene.h"
#include "platform/host/driver.h"
#include "../../shell/shell_fixture.h"
#include "support/gl_test_context.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"
#include "uikit/JXSnapshotLayer.h"

namespace {

using engine::Point;
using FriendOutfit::Category;
using FriendOutfit::Sex;

// The point is measured in the node's own space from its lower left corner, so it's the middle
// whatever the anchor: a 100 by 60 node gives (50, 30) before the conversion.
Point centreOf(engine::Node* node) {
    return node->convertToWorldSpace(Point(node->contentSize().width / 2, node->contentSize().height / 2));
}

// What differs between the two rooms for the shared tables: the name for failure traces, the
// outfit table's sex, a friend who belongs there, and the router's scene number.
struct RoomCase {
    const char* name;
    Sex sex;
    int friendNumber;
    int scene;
};
// Tests of one room alone pick it by index, 0 for the boy's and 1 for the girl's.
const RoomCase kRooms[] = {{"boy", Sex::Boy, 2, kNextSceneBoyFriend},
                           {"girl", Sex::Girl, 1, kNextSceneGirlFriend}};

class FriendRoomTest : public ShellTest {
  protected:
    // One full launch runs up to the title so that the store gets its first locks. The process is
    // then replaced while the store stays, and the rooms are opened without showing the title
    // again.
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
        gltest::context(768, 1024);
        host::rendererInit(768, 1024);
        runMs(3125);  // past the splash; the title has locked the wardrobe
        newProcess();
    }

    // The next case of a table: a new process on the same store, the shared sounds registered as
    // the game's launch does, every room on its first visit.
    void newProcess() {
        // Order matters: freshProcess resets the audio engine and Common's state, so the sounds
        // have to be registered after it. The first-run flags are static members of the two room
        // classes that freshProcess doesn't touch, so a room visited in an earlier case would
        // otherwise count as seen.
        freshProcess();
        Common::loadEffect();
        BoyFriend::resetFirstRun();
        GirlFriend::resetFirstRun();
    }
    // Categories count from 0 but items from 1, up to and including the count. The unlocks go to
    // the store and therefore outlast newProcess.
    static void unlockAll() {
        for (int sex : {PrizeScene::kSexGirl, PrizeScene::kSexBoy}) {
            for (int c = 0; c < PrizeScene::categoryCount(sex); ++c) {
                for (int n = 1; n <= PrizeScene::itemCount(sex, c); ++n) {
                    Progress::setItemUnlocked(Progress::itemLockKey(PrizeScene::thumbFolder(sex, c), n),
                                              true);
                }
            }
        }
    }
    // Searches depth first, the node before its children, and gives the first match. Null comes
    // back for a null root or an unknown tag.
    static engine::Node* findTag(engine::Node* node, int tag) {
        if (!node) return nullptr;
        if (node->tag() == tag) return node;
        for (engine::Node* child : node->children()) {
            if (engine::Node* found = findTag(child, tag)) return found;
        }
        return nullptr;
    }
    // The bar's far end in view, where the next item is.
    static void showBarEnd(FriendRoom* room) { room->m_bar->setPositionX(room->m_bar->getMinPosition()); }

    // The room of the called friend, as the router opens it; settled once the bar has slid in.
    FriendRoom* enter(const RoomCase& room, int friendNumber = -1) {
        while (director().isTransitionRunning()) frame();
        // An empty scene replaces whatever is showing, so the room returned at the end can only be
        // the one opened by this call. Any first child counts here, as the cast is to the base
        // class.
        if (current<engine::Node>()) {
            QVUtils::showScene(engine::Scene::create(), 0);
            frame();
        }
        // Zero is a real argument, the friend with no name frame, so only a negative number falls
        // back to the room's own friend. The number has to be in place before the router opens the
        // room.
        g_flagFriendNum = friendNumber >= 0 ? friendNumber : room.friendNumber;
        Middle::goTo(room.scene);
        runMs(2500);
        return current<FriendRoom>();
    }
    // Doubles as a question about which scene is running: it's null without a scene, for an empty
    // scene and for a first child of another type.
    template <class T>
    T* current() {
        engine::Scene* scene = director().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<T*>(scene->children()[0]);
    }
    void tap(const Point& p) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
    }
    // A null node fails the test here, before its centre is asked for. The assertion leaves this
    // helper only, and the calling test carries on.
    void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        tap(centreOf(node));
    }
    // Indices count from 0. Without a bar, or without the item, the result is null, which tap
    // reports as a failure.
    engine::Node* barItem(FriendRoom* room, int index) {
        QVScrollItem* item = room->m_bar ? room->m_bar->getItem(index) : nullptr;
        return item ? item->getContentNode() : nullptr;
    }
    // The side list exists only while a category is open, so a closed list also gives null.
    engine::Node* thumbnail(FriendRoom* room, int index) {
        QVScrollItem* item = room->m_sideList ? room->m_sideList->getItem(index) : nullptr;
        return item ? item->getContentNode() : nullptr;
    }
    // Opens bar entry `bar` and taps its item `n` (from 1), letting the list roll back first.
    void pick(FriendRoom* room, int bar, int n) {
        // Tapping the entry that is already open would close it, so the bar is used only when the
        // list is shut or shows another category. The wait of 1250 ms is ten frames.
        if (!room->m_sideList || room->m_bar->getSelectedItem() != bar) {
            tap(barItem(room, bar));
            runMs(1250);
        }
        // Items count from 1 and thumbnails from 0: pick(r, 2, 4) opens entry 2 and taps thumbnail
        // 3.
        tap(thumbnail(room, n - 1));
        frame();
    }
    // An empty name stands for nothing worn, so a missing garment fails a comparison and isn't
    // dereferenced.
    static std::string wornFile(FriendRoom* room, Category c) {
        QVSprite* s = room->garment(c);
        return s ? s->getSpriteFileName() : std::string();
    }
    std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const audio::Call& c : audioLog().callsOf(audio::Op::PlayEffect)) out.push_back(c.file);
        return out;
    }
    int countEffect(const std::string& part) {
        int n = 0;
        // The comparison adds 1 or 0. The log covers the whole process since its last reset, so
        // tests that enter twice compare against a count taken beforehand.
        for (const std::string& f : effects()) n += f.find(part) != std::string::npos;
        return n;
    }
    // Only direct children are counted, which keeps apart the dialogs placed on the room and those
    // placed on its layout.
    static int dialogsIn(engine::Node* parent) {
        int n = 0;
        for (engine::Node* c : parent->children()) n += dynamic_cast<JXModalDialog*>(c) != nullptr;
        return n;
    }
    // For the boy and "waist" the folder comes out as "boyFriend/waist/waistThumb/", the form from
    // which the lock key is made. It has to run after unlockAll if both are used, as they write
    // the same keys.
    static void lock(Sex sex, const char* word, int n) {
        const std::string folder =
            std::string(sex == Sex::Boy ? "boyFriend/" : "girlFriend/") + word + "/" + word + "Thumb/";
        Progress::setItemUnlocked(Progress::itemLockKey(folder, n), false);
    }
};

TEST_F(FriendRoomTest, WithNoOutfitBodyThreeWearsItsDefaultsAndOnlyTheBoyStoresThemAll) {
    for (const RoomCase& room : kRooms) {
        SCOPED_TRACE(room.name);
        newProcess();
        const FriendOutfit::Table& table = FriendOutfit::tableFor(room.sex);
        *table.skinGlobal = 3;
        // Friend 0 has no name frame: the stored body stands.
        FriendRoom* r = enter(room, 0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_body->getSpriteFileName(), FriendOutfit::bodyFile(table, 3));
        EXPECT_EQ(wornFile(r, FriendOutfit::kWaist),
                  FriendOutfit::pictureFile(table, FriendOutfit::kWaist, 3));
        EXPECT_EQ(wornFile(r, FriendOutfit::kPants),
                  FriendOutfit::pictureFile(table, FriendOutfit::kPants, 2));
        EXPECT_EQ(r->garment(FriendOutfit::kCoat), nullptr);
        EXPECT_EQ(r->garment(FriendOutfit::kDress), nullptr);
        for (int i = 0; i < table.rowCount; ++i) {
            const FriendOutfit::CategoryRow& row = table.rows[i];
            SCOPED_TRACE(FriendOutfit::wordOf(row.category));
            // Two expectations per category: what the figure wears and what the global holds. Both
            // start at 1 and are then adjusted. Trousers, for instance, end as worn 2 and stored 2
            // for the boy, but worn 2 and stored 0 for the girl, whose room stores only the top by
            // itself.
            int shown = 1, stored = 1;
            if (row.category == FriendOutfit::kWaist) shown = stored = 3;
            if (row.category == FriendOutfit::kPants) shown = stored = 2;
            if (row.category == FriendOutfit::kCoat || row.category == FriendOutfit::kDress)
                shown = stored = 0;
            if (room.sex == Sex::Girl && row.category != FriendOutfit::kWaist) stored = 0;
            EXPECT_EQ(*row.global, stored);
            // A category with nothing worn has no picture to compare.
            if (shown > 0)
                EXPECT_EQ(wornFile(r, row.category), FriendOutfit::pictureFile(table, row.category, shown));
            // The placeholders only lend their places.
            EXPECT_FALSE(r->m_layout->getSubSpriteByKey(FriendOutfit::wordOf(row.category))->isVisible());
        }
    }
}

TEST_F(FriendRoomTest, ANameFrameChoosesAndStoresTheBody) {
    // Friend 2's name frame is "boy_004.png" in the phone layout: body 2.
    for (const RoomCase& room : kRooms) {
        SCOPED_TRACE(room.name);
        newProcess();
        const FriendOutfit::Table& table = FriendOutfit::tableFor(room.sex);
        // The friend is set before the name file is asked for, so the expected body and the room
        // are worked out for the same one.
        g_flagFriendNum = room.friendNumber;
        const int expected = FriendOutfit::bodyForNameFrame(table, Street::getBoyOrGirlFileName());
        // The test needs a frame that does pick a body.
        ASSERT_NE(expected, 0);
        FriendRoom* r = enter(room);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(*table.skinGlobal, expected);
        EXPECT_EQ(r->m_body->getSpriteFileName(), FriendOutfit::bodyFile(table, expected));
        if (room.sex == Sex::Girl)
            EXPECT_EQ(r->m_hair->getSpriteFileName(), FriendOutfit::hairFile(expected));
    }
}

TEST_F(FriendRoomTest, TopsTrousersAndDressesTakeOneAnotherOffInTheGirlsRoom) {
    // Locked items would open the win-it dialog in place of dressing the figure. In the picks
    // below, bar entry 0 is tops, 1 is trousers and 2 is dresses.
    unlockAll();
    FriendRoom* r = enter(kRooms[1]);
    ASSERT_NE(r, nullptr);
    const FriendOutfit::Table& t = r->table();
    pick(r, 2, 4);  // dress 4: top and trousers go, their numbers stay
    EXPECT_EQ(wornFile(r, FriendOutfit::kDress), FriendOutfit::pictureFile(t, FriendOutfit::kDress, 4));
    EXPECT_EQ(r->garment(FriendOutfit::kWaist), nullptr);
    EXPECT_EQ(r->garment(FriendOutfit::kPants), nullptr);
    EXPECT_EQ(g_flagGirlFriendDress, 4);
    EXPECT_NE(g_flagGirlFriendWaist, 0);
    EXPECT_EQ(g_flagGirlFriendPants, 0);  // never picked: the girl stores only her top herself

    pick(r, 0, 5);  // a top takes the dress off and brings trousers 1
    EXPECT_EQ(r->garment(FriendOutfit::kDress), nullptr);
    EXPECT_EQ(g_flagGirlFriendDress, 0);
    EXPECT_EQ(wornFile(r, FriendOutfit::kWaist), FriendOutfit::pictureFile(t, FriendOutfit::kWaist, 5));
    EXPECT_EQ(wornFile(r, FriendOutfit::kPants), FriendOutfit::pictureFile(t, FriendOutfit::kPants, 1));
    EXPECT_EQ(g_flagGirlFriendWaist, 5);

    pick(r, 1, 4);  // trousers keep the top
    EXPECT_EQ(wornFile(r, FriendOutfit::kPants), FriendOutfit::pictureFile(t, FriendOutfit::kPants, 4));
    EXPECT_EQ(wornFile(r, FriendOutfit::kWaist), FriendOutfit::pictureFile(t, FriendOutfit::kWaist, 5));
    EXPECT_EQ(g_flagGirlFriendPants, 4);
    // The sparkle sits on the last garment.
    ASSERT_NE(r->m_sparkle, nullptr);
    // Both positions are read in the tree as it stands after the third pick, so the sparkle has
    // followed from dress to top to trousers.
    EXPECT_EQ(r->m_sparkle->position(), r->garment(FriendOutfit::kPants)->position());
}

TEST_F(FriendRoomTest, TheBarOpensClosesAndReopensAndTheNextItemActsOnlyOnce) {
    for (const RoomCase& room : kRooms) {
        SCOPED_TRACE(room.name);
        newProcess();
        unlockAll();
        // With the friend not on the stage, the next item offers the backdrop choice instead of
        // leaving the room.
        g_boyIsHere = 0;
        FriendRoom* r = enter(room);
        ASSERT_NE(r, nullptr);
        // The first visit slid the bar in from its far end.
        EXPECT_FLOAT_EQ(r->m_bar->positionX(), 0);
        tap(barItem(r, 3));
        ASSERT_NE(r->m_sideList, nullptr);
        EXPECT_TRUE(r->m_sideFrame->isVisible());
        EXPECT_EQ(r->m_sideList->getItemCount(), r->table().rows[3].items);
        tap(barItem(r, 3));  // the same again closes
        EXPECT_EQ(r->m_sideList, nullptr);
        EXPECT_FALSE(r->m_sideFrame->isVisible());
        // -1 stands for no entry selected; pick() relies on it to know when it has to open one.
        EXPECT_EQ(r->m_bar->getSelectedItem(), -1);
        tap(barItem(r, 3));  // and once more opens
        EXPECT_NE(r->m_sideList, nullptr);

        // The categories fill indices 0 to rowCount - 1, so the next item sits at rowCount, one
        // past the last row. While it is selected there is no table row for a pick to go to.
        const int next = r->m_bar->getItemCount() - 1;
        EXPECT_EQ(next, r->table().rowCount);
        // The tap goes to a point in the window, so the item has to be scrolled into view first.
        showBarEnd(r);
        tap(barItem(r, next));  // the backdrop choice, on the room; the list stays
        ASSERT_EQ(dialogsIn(r), 1);
        // Opening the choice leaves the list on screen while the selection moves to the next item,
        // which is how a list without a category comes about.
        EXPECT_NE(r->m_sideList, nullptr);
        runMs(500);
        JXModalDialog* dialog = nullptr;
        for (engine::Node* child : r->children()) {
            if (auto* d = dynamic_cast<JXModalDialog*>(child)) dialog = d;
        }
        tap(dynamic_cast<QVLayerJson*>(dialog->getContent())->getSubNodeByKey("closeButton"));
        runMs(1000);
        EXPECT_EQ(dialogsIn(r), 0);
        // A pick now has no category to dress.
        const int tiara = *r->table().rows[3].global;
        tap(thumbnail(r, 1));
        EXPECT_EQ(*r->table().rows[3].global, tiara);
        EXPECT_EQ(r->m_winItDialog, nullptr);
        // The next item is still the selected one, so this tap closes, just as it does for a
        // category, and no second dialog appears.
        tap(barItem(r, next));  // again: only the list goes
        EXPECT_EQ(dialogsIn(r), 0);
        EXPECT_EQ(r->m_sideList, nullptr);
        EXPECT_EQ(r->m_bar->getSelectedItem(), -1);
    }
}

TEST_F(FriendRoomTest, FirstOpeningsLoadAndRollOnceLaterOnesAreLazy) {
    FriendRoom* r = enter(kRooms[0]);
    ASSERT_NE(r, nullptr);
    tap(barItem(r, 0));  // 11 tops of 160 points: longer than the frame, it rolls back to its top
    ASSERT_NE(r->m_sideList, nullptr);
    // The first opening loads all its items up front, ready for the roll; the third opening below,
    // of the same entry, is lazy and stands at the top from the start.
    EXPECT_FALSE(r->m_sideList->lazyLoad);
    EXPECT_NE(r->m_sideList->positionY(), 0);
    runMs(1250);
    EXPECT_FLOAT_EQ(r->m_sideList->positionY(), 0);
    // The flags are kept per bar entry, so opening the tops says nothing about entry 5, which is
    // still to have its own first time.
    EXPECT_FALSE(BoyFriend::friendSideScrollIsFirstRun[0]);
    tap(barItem(r, 5));  // 5 necklaces fit: no roll, the entry is cleared all the same
    EXPECT_FLOAT_EQ(r->m_sideList->positionY(), 0);
    EXPECT_FALSE(BoyFriend::friendSideScrollIsFirstRun[5]);
    tap(barItem(r, 0));
    EXPECT_TRUE(r->m_sideList->lazyLoad);
    EXPECT_FLOAT_EQ(r->m_sideList->positionY(), 0);
    // A second visit keeps the bar where it is.
    r = enter(kRooms[0]);
    EXPECT_FLOAT_EQ(r->m_bar->positionX(), 0);
    EXPECT_FALSE(BoyFriend::friendSideScrollIsFirstRun[FriendRoom::kRoomEntry]);
}

TEST_F(FriendRoomTest, ALockedItemOpensOneWinItDialogAndTheRemovedListIsNeverTouchedAgain) {
    for (const RoomCase& room : kRooms) {
        SCOPED_TRACE(room.name);
        newProcess();
        // Item 2 is locked, so the lock picture is expected on thumbnail 1 and not on thumbnail 0.
        lock(room.sex, "waist", 2);
        FriendRoom* r = enter(room);
        ASSERT_NE(r, nullptr);
        const int topBefore = *r->table().rows[0].global;
        tap(barItem(r, 0));
        runMs(1250);
        ASSERT_NE(thumbnail(r, 1), nullptr);
        EXPECT_NE(thumbnail(r, 1)->childByTag(FriendRoom::kLockTag), nullptr);
        EXPECT_EQ(thumbnail(r, 0)->childByTag(FriendRoom::kLockTag), nullptr);
        engine::Node* locked = thumbnail(r, 1);
        // The tap removes the list that owns this thumbnail. The extra reference keeps it valid
        // for the direct call further down and is given back right after.
        locked->retain();
        tap(locked);
        // The room lets go of the list, the selection and the frame within the tap itself; no
        // frame has passed yet.
        EXPECT_EQ(r->m_sideList, nullptr);
        EXPECT_EQ(r->m_bar->getSelectedItem(), -1);
        EXPECT_FALSE(r->m_sideFrame->isVisible());
        ASSERT_NE(r->m_winItDialog, nullptr);
        // This dialog hangs on the layout, unlike the backdrop choice, which hangs on the room.
        // That is why the count is asked of m_layout.
        EXPECT_EQ(dialogsIn(r->m_layout), 1);
        EXPECT_EQ(*r->table().rows[0].global, topBefore);
        // A second lock while the dialog stands opens no other.
        EXPECT_TRUE(r->isSideItemLocked(locked));
        // The item is still reported as locked, but the standing dialog is the only one.
        EXPECT_EQ(dialogsIn(r->m_layout), 1);
        locked->release();
        runMs(500);  // the list is gone now

        // The dialog's close button.
        QVLayerJson* winIt = dynamic_cast<QVLayerJson*>(r->m_winItDialog->getContent());
        ASSERT_NE(winIt, nullptr);
        tap(winIt->getSubNodeByKey("button2"));
        runMs(1000);
        // The field has to go back to null once the dialog closes, or the next locked item would
        // find a dialog standing.
        EXPECT_EQ(r->m_winItDialog, nullptr);
        // The bar, the photo panel's close and the camera all reach only live nodes.
        tap(barItem(r, 1));
        EXPECT_NE(r->m_sideList, nullptr);
        tap(barItem(r, 1));
        // The handler is called directly with the menu's own item. It hides the bar for the photo,
        // and closing the panel has to bring back the bar, its frame and the menu.
        r->onButtonClick(r->m_popupMenu->getItemByTag(FriendRoom::kTagCamera));
        EXPECT_FALSE(r->m_bar->isVisible());
        runMs(1500);
        // The close button may lie at any depth below the snapshot layer, so it's searched for by
        // tag.
        tap(findTag(r->m_snapshotLayer, FriendRoom::kTagPhotoClose));
        runMs(500);
        EXPECT_TRUE(r->m_bar->isVisible());
        EXPECT_TRUE(r->m_barFrame->isVisible());
        EXPECT_TRUE(r->m_popupMenu->isVisible());
    }
}

TEST_F(FriendRoomTest, WinItGoesToTheStreetThroughTheLoadingSceneOnlyOnSlowDevices) {
    struct Case {
        const char* device;
        bool throughMiddle;
    };
    // The device name that the host returns decides the route: "Android" passes through the
    // loading scene and "iPad2" goes straight to the street.
    const Case cases[] = {{"Android", true}, {"iPad2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        newProcess();
        host_->returnText(33, c.device);
        // Item 1 is locked here, so the first thumbnail is the one that leads to the dialog.
        lock(Sex::Boy, "waist", 1);
        FriendRoom* r = enter(kRooms[0]);
        ASSERT_NE(r, nullptr);
        tap(barItem(r, 0));
        runMs(1250);
        tap(thumbnail(r, 0));
        runMs(500);
        ASSERT_NE(r->m_winItDialog, nullptr);
        auto* winIt = dynamic_cast<QVLayerJson*>(r->m_winItDialog->getContent());
        tap(winIt->getSubNodeByKey("button1"));
        EXPECT_TRUE(g_winItEnter);
        // Two frames are enough for the incoming scene to be the running one, but a longer wait
        // could let the loading scene hand over to the street and hide the difference.
        runMs(250);  // halfway through the fade, the incoming scene runs
        EXPECT_EQ(current<Middle>() != nullptr, c.throughMiddle);
        EXPECT_EQ(current<Street>() != nullptr, !c.throughMiddle);
    }
}

TEST_F(FriendRoomTest, ArrivingFromTheStreetRingsAndPlaysTheThreeVoices) {
    struct Case {
        const RoomCase* room;
        const char* third;
    };
    const Case cases[] = {{&kRooms[0], "boyCall"}, {&kRooms[1], "girlCall1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room->name);
        newProcess();
        // The head shown in the call follows the chosen model: with 2, head002 is visible and
        // head001 is not.
        g_flagModel = 2;
        for (int visit = 0; visit < 2; ++visit) {
            // Each arrival starts the girl's toggle afresh: "girlCall1" both times.
            const int callFriend = countEffect("callFriend"), model = countEffect("modelCall");
            const int third = countEffect(c.third);
            // The room clears this flag on entry, so it has to be set again for the second visit.
            g_isFromStreet = true;
            FriendRoom* r = enter(*c.room);
            ASSERT_NE(r, nullptr);
            EXPECT_FALSE(g_isFromStreet);
            // The ring falls within the 2500 ms that enter() already runs.
            EXPECT_EQ(countEffect("callFriend"), callFriend + 1);
            EXPECT_TRUE(r->m_layout->getSubNodeByKey("head002")->isVisible());
            EXPECT_FALSE(r->m_layout->getSubNodeByKey("head001")->isVisible());
            // The voices follow one another. About 6.5 seconds after the entry the model has
            // spoken and the third voice hasn't; four seconds later it has.
            runMs(4000);
            EXPECT_EQ(countEffect("modelCall"), model + 1);
            EXPECT_EQ(countEffect(c.third), third);
            runMs(4000);
            EXPECT_EQ(countEffect(c.third), third + 1);
            // A toggle that carried over from the first visit would play the girl's second line on
            // the next one.
            EXPECT_EQ(countEffect("girlCall2"), 0);
            EXPECT_TRUE(r->m_layout->getSubNodeByKey("on")->isVisible());
            EXPECT_TRUE(r->m_layout->getSubNodeByKey("call")->isVisible());
        }
    }
}

TEST_F(FriendRoomTest, NextChoosesABackdropFirstUnlessTheFriendIsOnTheStage) {
    for (const RoomCase& room : kRooms) {
        SCOPED_TRACE(room.name);
        newProcess();
        g_boyIsHere = 0;
        unlockAll();
        FriendRoom* r = enter(room);
        ASSERT_NE(r, nullptr);
        // The top is picked before leaving so that the stage has something other than the default
        // to show.
        pick(r, 0, 2);
        tap(r->m_popupMenu->getItemByTag(FriendRoom::kTagNext));
        ASSERT_EQ(dialogsIn(r), 1);
        JXModalDialog* dialog = nullptr;
        for (engine::Node* child : r->children()) {
            if (auto* d = dynamic_cast<JXModalDialog*>(child)) dialog = d;
        }
        auto* choice = dynamic_cast<QVLayerJson*>(dialog->getContent());
        ASSERT_NE(choice, nullptr);
        runMs(500);
        tap(choice->getSubNodeByKey("showScene002"));
        // Choosing a backdrop puts the friend on the stage at once, before the scene changes.
        EXPECT_EQ(g_boyIsHere, 1);
        runMs(1500);
        ::Show* stage = current<::Show>();
        ASSERT_NE(stage, nullptr);
        // The room's pick dresses the stage's figure.
        ASSERT_NE(stage->m_friendWaist, nullptr);
        // The stage gets the picture from the same table and number, so this shows the pick
        // carried over from one scene to the next.
        EXPECT_EQ(stage->m_friendWaist->getSpriteFileName(),
                  FriendOutfit::pictureFile(FriendOutfit::tableFor(room.sex), FriendOutfit::kWaist, 2));

        // Once the friend is on the stage, next goes straight there.
        r = enter(room);
        ASSERT_NE(r, nullptr);
        tap(r->m_popupMenu->getItemByTag(FriendRoom::kTagNext));
        EXPECT_EQ(dialogsIn(r), 0);
        runMs(1500);
        EXPECT_NE(current<::Show>(), nullptr);
    }
}

TEST_F(FriendRoomTest, TheBackKeyDoesNothingAndTheStreetButtonLeaves) {
    for (const RoomCase& room : kRooms) {
        SCOPED_TRACE(room.name);
        newProcess();
        FriendRoom* r = enter(room);
        ASSERT_NE(r, nullptr);
        // The pause after the key is as long as the one given to real scene changes in this file,
        // so a departure would show. The same pointer must still be the running room.
        host::backKey();
        runMs(1500);
        EXPECT_EQ(current<FriendRoom>(), r);
        // The street button is reached through the menu, which gets half a second to open before
        // the tap.
        tap(r->m_popupMenu->getItemByTag(FriendRoom::kTagMenu));
        runMs(500);
        tap(r->m_streetButton);
        runMs(1500);
        EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
        EXPECT_NE(current<Street>(), nullptr);
    }
}

}  // namespace

// ---- the garment module's room variant, pinned ---------------------------------------------------------

TEST(FriendOutfitRoom, OnlyTheBoyNudgesAndStoresEveryGarment) {
    // These are plain table lookups that need neither a room nor a GL context, so the fixture
    // isn't used.
    const FriendOutfit::Table& boy = FriendOutfit::tableFor(Sex::Boy);
    const FriendOutfit::Table& girl = FriendOutfit::tableFor(Sex::Girl);
    struct Case {
        Category category;
        float dx, dy;
    };
    // The shoe row, with no offset, shows that the boy's nudges belong to certain categories and
    // aren't applied to all.
    const Case nudges[] = {{FriendOutfit::kWaist, 0.2f, 1.3f},
                           {FriendOutfit::kPants, 0, -1.2f},
                           {FriendOutfit::kCoat, 0, 2},
                           {FriendOutfit::kStockings, -0.5f, 0.8f},
                           {FriendOutfit::kShoe, 0, 0}};
    for (const Case& c : nudges) {
        SCOPED_TRACE(FriendOutfit::wordOf(c.category));
        EXPECT_FLOAT_EQ(FriendOutfit::roomOffset(boy, c.category).x, c.dx);
        EXPECT_FLOAT_EQ(FriendOutfit::roomOffset(boy, c.category).y, c.dy);
        EXPECT_EQ(FriendOutfit::roomOffset(girl, c.category), Point(0, 0));
        EXPECT_TRUE(FriendOutfit::roomStoresWorn(boy, c.category));
        // The right side is itself a condition: true is expected for the girl's top and false for
        // the rest. This is the rule behind the zeros found in her globals after entering.
        EXPECT_EQ(FriendOutfit::roomStoresWorn(girl, c.category), c.category == FriendOutfit::kWaist);
    }
}

TEST_F(FriendRoomTest, PlacementVariantsOfTheTwoRooms) {
    // The boy: nudged off the placeholder, the necklace at the placeholder's scale.
    FriendRoom* r = enter(kRooms[0]);
    ASSERT_NE(r, nullptr);
    QVSprite* mark = r->m_layout->getSubSpriteByKey("waist");
    // The nudge is added to the placeholder's position: a mark at (100, 200) would put the top at
    // (100.2, 201.3).
    EXPECT_EQ(r->garment(FriendOutfit::kWaist)->position(), mark->position() + Point(0.2f, 1.3f));
    EXPECT_EQ(r->garment(FriendOutfit::kWaist)->zOrder(), mark->zOrder());
    // The garment hangs on the body, although its place and depth are read from a placeholder in
    // the layout.
    EXPECT_EQ(r->garment(FriendOutfit::kWaist)->parent(), r->m_body);
    mark = r->m_layout->getSubSpriteByKey("necklace");
    EXPECT_FLOAT_EQ(r->garment(FriendOutfit::kNecklace)->scaleX(), mark->scaleX());
    // In the boy's room prop 4 keeps the placeholder's depth; the girl's room treats the same
    // number differently below.
    r->createFriendProp(4);
    EXPECT_EQ(r->garment(FriendOutfit::kProp)->zOrder(), r->m_layout->getSubSpriteByKey("prop")->zOrder());
    // The request is ignored as a whole. Had it been handled like the girl's, the top would have
    // come off.
    r->createFriendDress(3);  // the boy wears none
    EXPECT_EQ(r->garment(FriendOutfit::kDress), nullptr);
    EXPECT_NE(r->garment(FriendOutfit::kWaist), nullptr);
    // A coat is put on first so that the call with 0 has one to remove.
    r->createFriendCoat(2);
    r->createFriendCoat(0);  // no coat: the old one goes
    EXPECT_EQ(r->garment(FriendOutfit::kCoat), nullptr);
    EXPECT_EQ(g_flagFriendCoat, 0);

    // The girl: exactly on the placeholders; prop 4 in front of her hand.
    r = enter(kRooms[1]);
    ASSERT_NE(r, nullptr);
    mark = r->m_layout->getSubSpriteByKey("waist");
    EXPECT_EQ(r->garment(FriendOutfit::kWaist)->position(), mark->position());
    r->createFriendProp(4);
    // For the girl this one prop takes its depth from the hand, one step above it, and not from
    // the placeholder.
    EXPECT_EQ(r->garment(FriendOutfit::kProp)->zOrder(), r->m_hand->zOrder() + 1);
    // Prop 3 right after prop 4 shows that the raised depth doesn't stick to the next one.
    r->createFriendProp(3);
    EXPECT_EQ(r->garment(FriendOutfit::kProp)->zOrder(), r->m_layout->getSubSpriteByKey("prop")->zOrder());
}
