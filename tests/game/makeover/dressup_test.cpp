// The dress-up room on the demo pack: entered through the router as the street's door does, with
// the manual clock, the recording host and audio, and real touches on a 768 × 1024 screen, where
// layout space is screen space.
#include "game/makeover/DressUp.h"

#include <cstdlib>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/core/QVSprite.h"
#include "game/shell/PBase.h"
#include "game/shell/shell_fixture.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"
#include "uikit/JXPopupMenu.h"
#include "uikit/JXSnapshotLayer.h"

namespace {

using engine::Point;

// Plays the dress-up room through touches and direct calls, then checks the globals it writes and
// the nodes it shows. A test sets the globals that matter first, because entry turns them into an
// outfit, and then calls enter(), which goes through Middle. category() and thumbnail() find nodes
// in the strip and in the open list, tap() touches them where they show, and pick() joins these
// steps. The waits let fades and slides finish before the next check. The room keeps static state
// between visits, so it is reset before and after each test.
class DressUpTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A skip raised in the base SetUp() returns only from that function, so it has to be asked
        // for here.
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        // Fatal, because a std::string can't be built from a null pointer; googletest then leaves
        // out the test body.
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
        DressUp::resetStatics();
        host::rendererInit(768, 1024);
        runMs(3125);  // past the splash, on the title
    }
    // googletest calls this after a skipped or failed SetUp() too, so nothing here may count on
    // the room or the renderer being there.
    void TearDown() override {
        DressUp::resetStatics();
        ShellTest::TearDown();
    }
    // Through the router, as the street's door leads in; the entrance finished and the strip in.
    DressUp* enter() {
        // Middle goes on to the scene this global names, so it is set before the fade starts.
        g_middleNextScene = kNextSceneDressUp;
        QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
        runMs(2000);
        return running();
    }
    // Gives null whenever the running scene's first child is something else, such as Middle on the
    // way in, so a caller can also use it to ask whether the room has arrived.
    DressUp* running() {
        engine::Scene* scene = director().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<DressUp*>(scene->children()[0]);
    }
    void tapAt(const Point& p) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
        frame();
    }
    // A tap on the middle of a node as it shows on the screen.
    void tap(engine::Node* node) {
        // In a helper a fatal assert leaves only the helper: the test is marked failed but runs on
        // without the touch.
        ASSERT_NE(node, nullptr);
        const engine::Size& size = node->contentSize();
        // The middle is taken in the node's own space and converted, so a node that has been
        // scrolled or moved is touched where it is now, not where it was laid out.
        tapAt(node->convertToWorldSpace(Point(size.width / 2, size.height / 2)));
    }
    engine::Node* category(DressUp* d, int index) {
        QVScrollItem* item = d->scrollMenu->getItem(index);
        return item ? item->getContentNode() : nullptr;
    }
    // The thumbnail picture of the open list's item (the list wraps each in a layer).
    engine::Node* thumbnail(DressUp* d, int index) {
        // Null when no list is open, when there is no such item or when its layer is empty; tap()
        // then reports the failure.
        QVScrollItem* item = d->sideScroll ? d->sideScroll->getItem(index) : nullptr;
        engine::Node* layer = item ? item->getContentNode() : nullptr;
        return layer && !layer->children().empty() ? layer->children()[0] : nullptr;
    }
    // Opens the category's list (the first opening's run back is over) and picks item n.
    void pick(DressUp* d, int index, int n) {
        // A tap on the category already selected would close its list, so it is tapped only when
        // another one, or none, is open.
        if (d->scrollMenu->getSelectedItem() != index) tap(category(d, index));
        runMs(1000);
        // Garments count from 1 and list items from 0: garment 4 is thumbnail 3.
        tap(thumbnail(d, n - 1));
    }
    static std::string fileOf(QVSprite* s) { return s ? s->getSpriteFileName() : std::string("none"); }
    // The folder comes from the room's own category table, so the expected names follow that table
    // if it changes.
    static std::string garment(int index, int n) {
        return QVUtils::createFileName(DressUp::kCategories[index].pictureFolder, n, 3);
    }
    // The running scene drawn into a picture of the screen, row 0 at the bottom.
    engine::Image* screen() {
        // The target has the size of the screen and the picture isn't flipped, so a layout point
        // can be used directly as column and row in at().
        engine::RenderTexture* target = engine::RenderTexture::create(768, 1024);
        target->begin();
        director().runningScene()->visit();
        target->end();
        return target->newImage(false);
    }
    static engine::Color4B at(engine::Image* image, float x, float y) {
        // Fractions are cut off: the point (383.6, 860.3) reads column 383, row 860.
        const uint8_t* p = image->pixelAt(int(x), int(y));
        return engine::Color4B{p[0], p[1], p[2], p[3]};
    }
};

TEST_F(DressUpTest, GirlsWearTheSharedDefaultsUntilSomethingIsChosen) {
    struct Case {
        int girl, shoe;
        int type;                  // written back
        int top, trousers, dress;  // shown; 0 none
        int shoeShown;
        int hair, eye;
    };
    // In the second row girl 2, with no shoe chosen, gets type 2, dress 3 without top or trousers,
    // shoe 1, hair 2 and eye 3. The shoe column covers three cases: 0 shows shoe 1, 7 shows itself
    // and -1 shows none.
    const Case cases[] = {
        {1, 0, 1, 3, 5, 0, 1, 1, 1}, {2, 0, 2, 0, 0, 3, 1, 2, 3},  {3, 0, 1, 1, 6, 0, 1, 3, 2},
        {4, 7, 1, 5, 2, 0, 7, 4, 6}, {1, -1, 1, 3, 5, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // Gives each case its own number: girl 4 with shoe 7 is 407, girl 1 with shoe -1 is 99.
        SCOPED_TRACE(c.girl * 100 + c.shoe);
        // Entry writes hair, eyes and dress type back, and a hair already set is kept on the next
        // entry, so each girl needs a fresh start. Her flags are set after it.
        freshProcess();
        host::rendererInit(768, 1024);
        g_flagModel = c.girl;
        g_flagShoe = c.shoe;
        DressUp* d = enter();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(g_flagDressType, c.type);
        EXPECT_EQ(fileOf(d->getGarment(DressUp::kTop)), c.top ? garment(DressUp::kTop, c.top) : "none");
        EXPECT_EQ(fileOf(d->getGarment(DressUp::kTrousers)),
                  c.trousers ? garment(DressUp::kTrousers, c.trousers) : "none");
        EXPECT_EQ(fileOf(d->getGarment(DressUp::kDress)),
                  c.dress ? garment(DressUp::kDress, c.dress) : "none");
        EXPECT_EQ(fileOf(d->getGarment(DressUp::kShoe)),
                  c.shoeShown ? garment(DressUp::kShoe, c.shoeShown) : "none");
        EXPECT_EQ(d->getGarment(DressUp::kCoat), nullptr);
        // Only what is shown is a default: the garment globals stay unchosen.
        EXPECT_EQ(g_flagWaist, 0);
        EXPECT_EQ(g_flagPants, 0);
        EXPECT_EQ(g_flagDress, 0);
        // Stays as it was given, even where 0 made shoe 1 show.
        EXPECT_EQ(g_flagShoe, c.shoe);
        EXPECT_EQ(g_flagHair, c.hair);
        EXPECT_EQ(g_flagEye, c.eye);
        ASSERT_NE(d->bodySprite, nullptr);
        EXPECT_EQ(d->bodySprite->tag(), DressUp::kBodyTag);
        // The body gets the same drop of 170 points as the garments: 694.8 becomes 524.8.
        EXPECT_EQ(d->bodySprite->position(), Point(383.6f, 694.8f - 170));
    }
}

// Type 1 is top with trousers, type 2 a dress, and putting on one kind takes the other's sprites
// away. The globals of the hidden garments keep their numbers, which is how a later change back
// finds them.
TEST_F(DressUpTest, TopOverADressBringsBackTheTrousersAndADressKeepsBoth) {
    g_flagModel = 2;  // starts in her dress 3
    DressUp* d = enter();
    ASSERT_NE(d, nullptr);
    pick(d, DressUp::kTop, 4);
    EXPECT_EQ(g_flagWaist, 4);
    EXPECT_EQ(g_flagDressType, 1);
    EXPECT_EQ(g_flagPants, 1) << "never picked: the first trousers, written back";
    EXPECT_EQ(d->getGarment(DressUp::kDress), nullptr);
    EXPECT_EQ(fileOf(d->getGarment(DressUp::kTop)), garment(DressUp::kTop, 4));
    EXPECT_EQ(fileOf(d->getGarment(DressUp::kTrousers)), garment(DressUp::kTrousers, 1));
    // The top's placement: its placeholder, 170 points lower, at the placeholder's z.
    engine::Node* marker = d->modelLayout->getSubNodeByKey("waist");
    EXPECT_EQ(d->getGarment(DressUp::kTop)->position(), marker->position() + Point(0, -170));
    EXPECT_EQ(d->getGarment(DressUp::kTop)->zOrder(), marker->zOrder());

    // The dress removes both sprites while g_flagWaist stays 4 and g_flagPants stays 5. The next
    // top then brings back trousers 5, not the first pair as before.
    pick(d, DressUp::kTrousers, 5);
    pick(d, DressUp::kDress, 2);
    EXPECT_EQ(g_flagDressType, 2);
    EXPECT_EQ(g_flagWaist, 4);
    EXPECT_EQ(g_flagPants, 5);
    EXPECT_EQ(d->getGarment(DressUp::kTop), nullptr);
    EXPECT_EQ(d->getGarment(DressUp::kTrousers), nullptr);
    EXPECT_EQ(fileOf(d->getGarment(DressUp::kDress)), garment(DressUp::kDress, 2));

    pick(d, DressUp::kTop, 3);
    EXPECT_EQ(fileOf(d->getGarment(DressUp::kTop)), garment(DressUp::kTop, 3));
    EXPECT_EQ(fileOf(d->getGarment(DressUp::kTrousers)), garment(DressUp::kTrousers, 5))
        << "worn before the dress";

    pick(d, DressUp::kCoat, 4);
    EXPECT_EQ(g_flagCoat, 4);
    EXPECT_EQ(fileOf(d->getGarment(DressUp::kCoat)), garment(DressUp::kCoat, 4));
    ASSERT_NE(d->sparkle, nullptr);
    // The sparkle sits on the garment picked last, here the coat.
    EXPECT_EQ(d->sparkle->position(), d->getGarment(DressUp::kCoat)->position());
    EXPECT_EQ(d->sparkle->zOrder(), DressUp::kSparkleZ);
}

TEST_F(DressUpTest, OffTheTableChangesNothing) {
    DressUp* d = enter();
    ASSERT_NE(d, nullptr);
    QVSprite* top = d->getGarment(DressUp::kTop);
    // The first index past the category table, then one before it; both are refused without
    // touching the outfit.
    EXPECT_EQ(d->replaceGarment(DressUp::kCategoryCount, 1), nullptr);
    EXPECT_EQ(d->replaceGarment(-1, 1), nullptr);
    EXPECT_EQ(d->replaceGarment(DressUp::kTop, 99), nullptr) << "no such picture";
    // Comparing pointers shows that the old sprite itself is still worn, so it must not be taken
    // off before the new picture is known to load.
    EXPECT_EQ(d->getGarment(DressUp::kTop), top) << "she keeps what she wore";
}

// Category taps and garment picks both raise the counter, and the third puts it back to 0. Every
// touch here therefore counts: pick() adds two steps when it has to open the list and one when the
// list is already open.
TEST_F(DressUpTest, VoiceCounterCountsTapsAndPicksAndADressTwice) {
    DressUp* d = enter();
    ASSERT_NE(d, nullptr);
    tap(category(d, DressUp::kCoat));  // 1
    runMs(1000);
    tap(thumbnail(d, 0));  // 2
    EXPECT_EQ(DressUp::changeTimedress, 2);
    tap(thumbnail(d, 1));  // the third: a voice line, the count starts again
    EXPECT_EQ(DressUp::changeTimedress, 0);
    pick(d, DressUp::kDress, 1);  // the tap 1, the first dress sets 1
    EXPECT_FALSE(DressUp::s_isFirstDress);
    EXPECT_EQ(DressUp::changeTimedress, 1);
    // The dress list is still open, so this is a single tap. The dress's own step can leave the
    // counter at 3 without starting it again.
    tap(thumbnail(d, 2));  // 2, then the dress's own step: 3
    EXPECT_EQ(DressUp::changeTimedress, 3);
}

// The first list opened after a reset starts at its far end and runs back to 0; this happens once,
// not once per category. A second tap on the open category closes the list and sets the selection
// to -1.
TEST_F(DressUpTest, ListsOpenCloseAndRunBackOnlyTheFirstTime) {
    DressUp* d = enter();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->sidePanel->isVisible());
    tap(category(d, DressUp::kDress));
    ASSERT_NE(d->sideScroll, nullptr);
    EXPECT_TRUE(d->sidePanel->isVisible());
    EXPECT_EQ(d->sideScroll->getItemCount(), 21);
    EXPECT_NE(d->sideScroll->positionY(), 0) << "at its far end, running back";
    runMs(1125);
    EXPECT_FLOAT_EQ(d->sideScroll->positionY(), 0);

    tap(category(d, DressUp::kDress));  // the same again: closed
    EXPECT_EQ(d->sideScroll, nullptr);
    EXPECT_FALSE(d->sidePanel->isVisible());
    EXPECT_EQ(d->scrollMenu->getSelectedItem(), -1);

    tap(category(d, DressUp::kDress));
    ASSERT_NE(d->sideScroll, nullptr);
    // Checked without any wait, since a run back would still be off 0 this soon after the tap.
    EXPECT_FLOAT_EQ(d->sideScroll->positionY(), 0) << "later openings start at the top";
    tap(category(d, DressUp::kCoat));  // another category replaces the list
    ASSERT_NE(d->sideScroll, nullptr);
    // The count tells the lists apart: 11 items for coats against 21 for dresses.
    EXPECT_EQ(d->sideScroll->getItemCount(), 11);
    EXPECT_TRUE(logged("QVUtils: onClickScrollMenu: removeUnusedTextures..."));
}

TEST_F(DressUpTest, FirstVisitSlidesTheStripInAndLaterVisitsDoNot) {
    g_middleNextScene = kNextSceneDressUp;
    QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
    // enter() would wait until the slide is over, so the route is taken by hand and looked at
    // halfway.
    runMs(1000);
    DressUp* d = running();
    ASSERT_NE(d, nullptr);
    EXPECT_LT(d->scrollMenu->positionX(), 0) << "from its far end";
    runMs(1000);
    EXPECT_FLOAT_EQ(d->scrollMenu->positionX(), 0);
    EXPECT_FALSE(DressUp::dressScrollMenuIsFirstRun);

    g_middleNextScene = kNextSceneDressUp;
    QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
    runMs(250);
    d = running();
    // running() is null until the room is in place again. Going one frame at a time catches it as
    // soon as it appears, before a slide could finish unnoticed.
    while (!d) {
        frame();
        d = running();
    }
    EXPECT_FLOAT_EQ(d->scrollMenu->positionX(), 0);
}

TEST_F(DressUpTest, CollapsedStripIsDownAndDeaf) {
    DressUp* d = enter();
    ASSERT_NE(d, nullptr);
    // The resting heights are read before the tap, because the strip and the bar must both go down
    // by exactly the bar's height and the strip must return to where it was.
    const float stripY = d->scrollMenu->positionY(), barY = d->bottomBar->positionY();
    const float bar = d->bottomBar->contentSize().height;
    tap(d->collapseToggle);
    EXPECT_FALSE(d->collapseToggle->isEnabled()) << "while it moves";
    runMs(375);
    EXPECT_FLOAT_EQ(d->scrollMenu->positionY(), stripY - bar);
    EXPECT_FLOAT_EQ(d->bottomBar->positionY(), barY - bar);
    EXPECT_EQ(d->collapseToggle->getSpriteFileName(), "dressUp/frame002.png");
    // With the strip up, the first category is at (52.5, 50). The touch goes straight to the
    // dispatcher, so it can be tried even where the shift puts it below the screen's edge.
    tapAt(Point(52.5f, 50 - bar));  // the first category, where it went
    EXPECT_EQ(d->sideScroll, nullptr);

    tap(d->collapseToggle);
    // The strip is home by now, but the toggle's picture changes only at 0.4 s, so it is checked
    // on both sides of that moment, at 375 and 500 ms.
    runMs(375);
    EXPECT_FLOAT_EQ(d->scrollMenu->positionY(), stripY);
    EXPECT_EQ(d->collapseToggle->getSpriteFileName(), "dressUp/frame002.png") << "until 0.4 s";
    runMs(125);
    EXPECT_EQ(d->collapseToggle->getSpriteFileName(), "dressUp/frame003.png");
    tap(category(d, DressUp::kTop));
    EXPECT_NE(d->sideScroll, nullptr);
}

TEST_F(DressUpTest, PaintedLayersShowOnHerFaceAtTwoNinthsAndAreCachedAgainOnReentry) {
    if (!engine::FileUtils::shared().exists(DressUp::kMakeUpLayout)) GTEST_SKIP() << "no make-up markers";
    // The five layers as the make-up room leaves them.
    ASSERT_NE(g_makeUpArray, nullptr);
    // The array's index decides the layer: entry i shows under tag kMakeUpLayerTag + i and is
    // cached under a name ending in i. The lip is entry 1.
    g_makeUpArray->removeAll();
    for (int i = 0; i < 5; ++i) g_makeUpArray->add(engine::RenderTexture::create(484, 653));
    // The lip layer painted red in a 90 × 90 square about its centre (242, 326.5).
    auto* lip = static_cast<engine::RenderTexture*>(g_makeUpArray->at(1));
    // Cleared to transparent, so that only the square drawn next leaves paint.
    lip->clear(0, 0, 0, 0);
    engine::RenderTexture* square = engine::RenderTexture::create(90, 90);
    square->clear(1, 0, 0, 1);
    square->setPosition(Point(242, 326.5f));
    lip->begin();
    square->visit();
    lip->end();

    DressUp* d = enter();
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 5; ++i) {
        engine::Node* layer = d->modelLayout->childByTag(DressUp::kMakeUpLayerTag + i);
        ASSERT_NE(layer, nullptr) << i;
        EXPECT_FLOAT_EQ(layer->scaleX(), 2.0f / 9);
        EXPECT_NE(engine::TextureCache::shared().textureForKey("dressUpRenderTexture" + std::to_string(i)),
                  nullptr);
    }
    engine::RefPtr<engine::Image> shot = screen();
    // 90 points of paint become 20 on the screen, about (383.6, 860.3).
    EXPECT_EQ(at(shot.get(), 383.6f, 860.3f), (engine::Color4B{255, 0, 0, 255}));
    // The square is 90 × 2/9 = 20 points wide and reaches 10 to each side, so 8 is inside it and
    // 14 outside.
    EXPECT_EQ(at(shot.get(), 383.6f + 8, 860.3f - 8), (engine::Color4B{255, 0, 0, 255}));
    EXPECT_NE(at(shot.get(), 383.6f + 14, 860.3f), (engine::Color4B{255, 0, 0, 255}));

    // Entering again replaces the cached picture; the one still shown stays alive.
    engine::RefPtr<engine::Texture> first =
        engine::TextureCache::shared().textureForKey("dressUpRenderTexture1");
    // The old sprite and texture are held here past the change of scene. If the texture were
    // freed, the new one could get the same address and the comparison below would fail for no
    // reason.
    engine::RefPtr<engine::Node> oldLayer = d->modelLayout->childByTag(DressUp::kMakeUpLayerTag + 1);
    g_middleNextScene = kNextSceneDressUp;
    QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
    runMs(2000);
    engine::Texture* second = engine::TextureCache::shared().textureForKey("dressUpRenderTexture1");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    EXPECT_EQ(static_cast<engine::Sprite*>(oldLayer.get())->texture(), first.get());
}

TEST_F(DressUpTest, BlinkSwapsTheLashLayerForTheClosedEyeForAFifthOfASecond) {
    DressUp* d = enter();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->closedEyeSprite, nullptr);
    EXPECT_EQ(d->closedEyeSprite->tag(), DressUp::kClosedEyeTag);
    EXPECT_FALSE(d->closedEyeSprite->isVisible());
    // The layer may be missing, so its checks are made only when it was found.
    engine::Node* lash = d->modelLayout->childByTag(DressUp::kLashLayerTag);
    // Called directly, since the loop's own blink comes at a time the test can't know.
    d->closedEye();
    EXPECT_TRUE(d->closedEyeSprite->isVisible());
    if (lash) EXPECT_FALSE(lash->isVisible());
    runMs(375);  // the wait starts at the next frame
    EXPECT_FALSE(d->closedEyeSprite->isVisible());
    if (lash) EXPECT_TRUE(lash->isVisible());
    // The loop blinks on its own within 4 to 8 s, and again later.
    int closedFrames = 0;
    // With a step of 125 ms these 72 frames are nine seconds, longer than the longest wait, so at
    // least one blink must fall among them. How many frames it lasts is left open.
    for (int i = 0; i < 9 * 8; ++i) {
        frame();
        closedFrames += d->closedEyeSprite->isVisible();
    }
    EXPECT_GT(closedFrames, 0);
}

TEST_F(DressUpTest, ResetBringsBackTheDefaultsKeepsHairEyesMenuAndCamera) {
    g_flagModel = 3;
    g_flagHair = 7;
    DressUp* d = enter();
    ASSERT_NE(d, nullptr);
    pick(d, DressUp::kCoat, 2);
    pick(d, DressUp::kDress, 5);
    ASSERT_NE(d->sideScroll, nullptr);
    // The answer arrives as text: "NO" must leave the coat on, "YES" clears what was picked.
    d->onDialogCallBack(DressUp::kTagReset, "NO");
    EXPECT_EQ(g_flagCoat, 2) << "only a yes resets";
    d->onDialogCallBack(DressUp::kTagReset, "YES");
    EXPECT_EQ(g_flagCoat, 0);
    EXPECT_EQ(g_flagDress, 0);
    EXPECT_EQ(g_flagDressType, 1) << "her default again";
    // Hair 7 was set before entry and eye 2 is girl 3's default, written on entry; the reset
    // touches neither.
    EXPECT_EQ(g_flagHair, 7);
    EXPECT_EQ(g_flagEye, 2);
    EXPECT_EQ(d->getGarment(DressUp::kCoat), nullptr);
    EXPECT_EQ(fileOf(d->getGarment(DressUp::kTop)), garment(DressUp::kTop, 1));
    EXPECT_EQ(d->sideScroll, nullptr);
    EXPECT_FALSE(d->sidePanel->isVisible());
    ASSERT_NE(d->closedEyeSprite, nullptr);
    EXPECT_EQ(d->modelLayout->parent(), d);

    // The menu and the camera still answer.
    ASSERT_NE(d->popMenu, nullptr);
    tap(d->popMenu->getItemByTag(DressUp::kTagMenu));
    runMs(250);
    EXPECT_TRUE(d->popMenu->isOpened());
    // The camera hides the menu and the strip and puts the snapshot panel into the room under
    // kPanelTag. Closing the panel has to undo the hiding, or the room would be left without
    // controls.
    tap(d->popMenu->getItemByTag(DressUp::kTagCamera));
    EXPECT_FALSE(d->popMenu->isVisible());
    EXPECT_FALSE(d->scrollMenu->isVisible());
    auto* panel = dynamic_cast<JXSnapshotLayer*>(d->childByTag(PhotoHook::kPanelTag));
    ASSERT_NE(panel, nullptr);
    runMs(750);  // the flash
    tap(panel->closeButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(d->popMenu->isVisible()) << "the photo panel's close brought the controls back";
    EXPECT_TRUE(d->scrollMenu->isVisible());
    EXPECT_TRUE(d->bottomBar->isVisible());
}

TEST_F(DressUpTest, WaysOut) {
    // The next item: the show stage with backdrop 2.
    DressUp* d = enter();
    ASSERT_NE(d, nullptr);
    // Outside a task the strip has one item more than there are categories. It is the way onward,
    // at index kCategoryCount.
    ASSERT_EQ(d->scrollMenu->getItemCount(), DressUp::kCategoryCount + 1);
    // Scrolled to its far end first, because tap() touches the item where it shows and the last
    // one may lie beyond the screen.
    d->scrollMenu->setPositionX(d->scrollMenu->getMinPosition());
    frame();
    tap(category(d, DressUp::kCategoryCount));
    EXPECT_EQ(g_flagShow, 2);
    EXPECT_EQ(g_middleNextScene, kNextSceneShow);

    d = enter();
    ASSERT_NE(d, nullptr);
    tap(d->popMenu->getItemByTag(DressUp::kTagStreet));
    EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
    EXPECT_EQ(Common::s_bgMusicIndex, 2);

    d = enter();
    ASSERT_NE(d, nullptr);
    // Set to 0 so that the street value checked below can only have come from the back key.
    g_middleNextScene = 0;
    d->onButtonClick(d->popMenu->getItemByTag(DressUp::kTagBackKey));
    EXPECT_EQ(g_middleNextScene, kNextSceneStreet);

    d = enter();
    ASSERT_NE(d, nullptr);
    // This dialog's yes is "Y", while the reset above is answered with "YES".
    d->onDialogCallBack(DressUp::kTagHome, "Y");
    EXPECT_EQ(g_middleNextScene, kNextSceneWelcome);
}

TEST_F(DressUpTest, TaskModeHasNoNextItemAndLeavingEndsIt) {
    // Read on entry, so it must be set before enter(); set later, the strip would already have its
    // extra item.
    g_flagDutySalonBool = 1;
    g_flagFirstEnter = 1;
    DressUp* d = enter();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->scrollMenu->getItemCount(), DressUp::kCategoryCount);
    EXPECT_TRUE(d->isDutyMode());
    // The corner menu is out of reach in a task: the task's own back button leads out.
    tap(d->backButton);
    // Gives the change of scene time to run before the flags are checked; leaving must clear both,
    // or the next visit would be taken for a task again.
    runMs(2000);
    EXPECT_EQ(g_flagDutySalonBool, 0);
    EXPECT_EQ(g_flagFirstEnter, 0);
}

TEST_F(DressUpTest, WithoutItsModelLayoutThereIsNoRoomAndTheRouterStaysOnItsPicture) {
    const std::string empty = gltest::tempFolder();
    engine::FileUtils::shared().setAssetRoot(empty);
    // Without its layout file the room gives no scene at all rather than a half-built one, and the
    // log names the file.
    EXPECT_EQ(DressUp::scene(), nullptr);
    EXPECT_TRUE(logged("QVUtils: DressUp::initModelLayer: dressUp/dressUpModel.json"));
    g_middleNextScene = kNextSceneDressUp;
    QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
    runMs(2000);
    // With no scene to go on to, Middle is still the running scene's first child after the usual
    // wait.
    EXPECT_NE(dynamic_cast<Middle*>(director().runningScene()->children()[0]), nullptr);
}

}  // namespace
