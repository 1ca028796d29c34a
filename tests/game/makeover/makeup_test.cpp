// The make-up room on the demo pack: entered through the router as the street's door does, with
// the manual clock, the recording host and audio, and real touches on a 768 × 1024 screen, where
// layout space is screen space.
#include "game/makeover/MakeUp.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVTouchEvent.h"
#include "game/shell/GameSettings.h"
#include "game/shell/PBase.h"
#include "platform/engine/base/array.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "game/shell/shell_fixture.h"
#include "game/shell/PhotoHook.h"
#include "uikit/JXPopupMenu.h"
#include "uikit/JXSnapshotLayer.h"
#include "uikit/JXSnapshotLayer.h"
#include "game/shell/PhotoHook.h"

namespace {

using engine::Point;

// Where the demo pages put their items (page space = screen space at the bottom of the window).
const Point kHairOpener(250, 100), kEyeOpener(500, 100);
const Point kLipApplier(40, 100);  // page 6, "movegoods001", tag 0
const Point kMaskOpener(300, 100), kNext(650, 100);
// The menu's main button and the street button, top corners.
const Point kMenuButton(50, 974), kStreetButton(718, 974);

class MakeUpTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
        MakeUp::resetStatics();
        host::rendererInit(768, 1024);
        runMs(3125);  // past the splash, on the title
    }
    void TearDown() override {
        MakeUp::resetStatics();
        ShellTest::TearDown();
    }
    // Through the router, as a street door leads in; the entrance finished.
    MakeUp* enter() {
        g_middleNextScene = kNextSceneMakeUp;
        QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
        runMs(4500);  // on the first visit the strip slides in for 2 s after the fades
        return running();
    }
    MakeUp* running() {
        engine::Scene* scene = director().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<MakeUp*>(scene->children()[0]);
    }
    void tap(const Point& p) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
        runMs(500);  // the strip settles under the finger's tap too
    }
    // Waits out the camera's flash, then taps the photo panel's close button.
    void closePhotoPanel(MakeUp* m) {
        auto* panel = dynamic_cast<JXSnapshotLayer*>(m->childByTag(PhotoHook::kPanelTag));
        ASSERT_NE(panel, nullptr);
        runMs(750);
        ASSERT_TRUE(panel->closeButton->isVisible());
        const engine::Rect box = panel->closeButton->nodeToWorldTransform().apply(
            engine::Rect(Point(), panel->closeButton->contentSize()));
        tap(Point(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
        EXPECT_FALSE(panel->isVisible());
    }
    void drag(const Point& from, const Point& to, int steps = 4) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, from);
        for (int i = 1; i <= steps; ++i) d.moveTouch(0, from + (to - from) * (float(i) / steps));
        d.endTouch(0, to);
        frame();
    }
    void turnTo(MakeUp* m, int page) {
        m->pager->showPage(float(page), false, false);
        frame();
    }
    // The thumbnail at `index` of the open side list, as its click hands it on.
    engine::Node* thumbnail(MakeUp* m, int index) {
        QVScrollItem* item = m->sideList ? m->sideList->getItem(index) : nullptr;
        return item ? item->getContentNode() : nullptr;
    }
    static std::string fileOf(QVSprite* s) { return s ? s->getSpriteFileName() : std::string(); }
};

TEST_F(MakeUpTest, TheRouterOpensTheRoomWithTheGirlsOwnHairAndLenses) {
    struct Case {
        int model, hair, eye;
        int wantHair, wantEye;
    };
    const Case cases[] = {
        {2, 0, 0, 2, 3},  // neither chosen: the girl's own
        {4, 0, 0, 4, 6},
        {3, 0, 5, 1, 5},  // lenses chosen, hair not: the first hair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        g_flagModel = c.model;
        g_flagHair = c.hair;
        g_flagEye = c.eye;
        MakeUp* m = enter();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(g_flagHair, c.wantHair);
        EXPECT_EQ(g_flagEye, c.wantEye);
        EXPECT_EQ(fileOf(m->hairSprite), QVUtils::createFileName("makeUp/hair/hairLeft/", c.wantHair, 3));
        EXPECT_EQ(fileOf(m->eyeSprite), QVUtils::createFileName("makeUp/eye/eye/", c.wantEye, 3));
        // No accessory chosen, none worn.
        EXPECT_EQ(m->earringSprite, nullptr);
        EXPECT_EQ(m->tiaraSprite, nullptr);
        ASSERT_NE(g_makeUpArray, nullptr);
        EXPECT_EQ(g_makeUpArray->count(), 5u);
        g_flagHair = g_flagEye = 0;
    }
}

TEST_F(MakeUpTest, WithoutItsModelLayoutThereIsNoRoomAndTheRouterStaysOnItsPicture) {
    const std::string empty = gltest::tempFolder();
    engine::FileUtils::shared().setAssetRoot(empty);
    EXPECT_EQ(MakeUp::scene(nullptr), nullptr);
    EXPECT_TRUE(logged("QVUtils: MakeUp::initModel: makeUp/makeUpModel.json"));
}

TEST_F(MakeUpTest, TheStripSlidesInOnTheFirstVisitOnlyAndSettlesOnTheFirstPage) {
    g_middleNextScene = kNextSceneMakeUp;
    QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
    runMs(1000);
    MakeUp* m = running();
    ASSERT_NE(m, nullptr);
    // The last page in view at first, then 2 s back to the first.
    EXPECT_LT(m->pager->positionX(), -7 * 768.0f);
    EXPECT_TRUE(m->pager->isFirstPageLoaded());
    runMs(2500);
    EXPECT_FLOAT_EQ(m->pager->positionX(), 0);
    EXPECT_EQ(m->pager->getCurrentPage(), 0);

    MakeUp* again = enter();
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->pager->positionX(), 0);
    EXPECT_EQ(again->currentPage, 0);
}

TEST_F(MakeUpTest, AnOpenerTapOpensItsListASecondTapClosesItAndASwipeOnlyTurnsThePage) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    tap(kHairOpener);
    ASSERT_NE(m->sideList, nullptr);
    EXPECT_TRUE(m->sideBarLayer->isVisible());
    EXPECT_EQ(m->openListTag, 1);
    EXPECT_EQ(m->sideList->getItemCount(), 18);

    tap(kEyeOpener);  // another opener swaps the list
    ASSERT_NE(m->sideList, nullptr);
    EXPECT_EQ(m->sideList->getItemCount(), 9);
    tap(kEyeOpener);
    EXPECT_EQ(m->sideList, nullptr);
    EXPECT_FALSE(m->sideBarLayer->isVisible());
    EXPECT_EQ(m->openListTag, -2);
    EXPECT_EQ(m->selectedTag, -1);

    drag(kHairOpener, kHairOpener + Point(-200, 0));
    runMs(500);
    EXPECT_EQ(m->sideList, nullptr);
    EXPECT_EQ(m->currentPage, 1);
}

TEST_F(MakeUpTest, PicksDressTheGirlAndEveryThirdCountedChangeIsAVoice) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    tap(kHairOpener);
    ASSERT_NE(m->sideList, nullptr);
    m->toChangeHair(thumbnail(m, 4), nullptr);
    EXPECT_EQ(g_flagHair, 5);
    EXPECT_EQ(fileOf(m->hairSprite), "makeUp/hair/hairLeft/005.png");
    EXPECT_EQ(MakeUp::changeTimes, 1);
    m->toChangeHair(thumbnail(m, 5), nullptr);
    EXPECT_EQ(MakeUp::changeTimes, 2);
    m->toChangeHair(thumbnail(m, 6), nullptr);
    EXPECT_EQ(MakeUp::changeTimes, 0);  // the voice's turn
    // Only one hair at a time.
    int hairs = 0;
    for (engine::Node* child : m->modelLayout->children()) {
        if (auto* s = dynamic_cast<QVSprite*>(child);
            s && s->getSpriteFileName().find("hairLeft") != std::string::npos)
            ++hairs;
    }
    EXPECT_EQ(hairs, 1);

    turnTo(m, 8);
    tap(kMaskOpener);
    ASSERT_NE(m->sideList, nullptr);
    m->toChangeMask(thumbnail(m, 2), nullptr);
    EXPECT_EQ(g_flagSunglasses, 3);
    EXPECT_EQ(fileOf(m->maskSprite), "dressUp/sunglasses/sunglasses/003.png");
    EXPECT_EQ(MakeUp::changeTimes, 0);  // a mask pick is not counted: it always speaks
}

TEST_F(MakeUpTest, APageChangeClearsTheSelection) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    tap(kHairOpener);
    ASSERT_NE(m->sideList, nullptr);
    turnTo(m, 3);
    EXPECT_EQ(m->currentPage, 3);
    EXPECT_EQ(m->sideList, nullptr);
    EXPECT_FALSE(m->sideBarLayer->isVisible());
    EXPECT_EQ(m->openListTag, -2);
    EXPECT_EQ(m->selectedTag, -1);
}

TEST_F(MakeUpTest, AnApplierTapPreparesItsRevealPictureAndShowsTheDrawLayer) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    turnTo(m, 6);
    tap(kLipApplier);
    ASSERT_NE(m->revealPicture, nullptr);
    EXPECT_EQ(m->revealPicture->getSpriteFileName(), "makeUp/lip/lip/001.png");
    EXPECT_FALSE(m->revealPicture->isVisible());
    EXPECT_TRUE(m->drawLayer->isVisible());
    EXPECT_EQ(m->sources[kToolLip], m->pages[6]->getSubNodeByKey("movegoods001"));

    turnTo(m, 0);  // pages without a tool: no picture, no drawing
    EXPECT_EQ(m->revealPicture, nullptr);
    EXPECT_FALSE(m->drawLayer->isVisible());
}

// Every applier and colour the demo pages offer has its reveal picture in the pack.
TEST_F(MakeUpTest, EveryApplierOfThePagesHasItsRevealPicture) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    for (int page = 1; page <= 7; ++page) {
        QVLayerJson* layout = m->pages[page];
        ASSERT_NE(layout, nullptr);
        m->currentPage = page;
        for (int i = 0; i < layout->getSubNodeCount(); ++i) {
            const std::string& key = layout->getSubKeyByIndex(i);
            if (key.rfind("movegoods", 0) != 0 || key.size() > 12) continue;
            const int tag = layout->getSubNodeByIndex(i)->tag();
            for (int colour = 1; colour <= 4; ++colour) {
                m->mascaraColor = colour;
                m->linerColor = m->shadowColor = colour - 1;
                const std::string file = m->revealFile(page, tag);
                EXPECT_TRUE(engine::FileUtils::shared().exists(file))
                    << "page " << page << " " << key << ": " << file;
            }
        }
    }
}

TEST_F(MakeUpTest, PullingAnApplierUpStartsTheDragAtOnceAndReleasingItSendsItHome) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    turnTo(m, 6);
    QVSprite* lip = dynamic_cast<QVSprite*>(m->pages[6]->getSubNodeByKey("movegoods001"));
    ASSERT_NE(lip, nullptr);
    const Point home = lip->position();
    engine::TouchDispatcher& d = director().touchDispatcher();
    d.beginTouch(0, kLipApplier);
    d.moveTouch(0, kLipApplier + Point(0, 30));
    d.moveTouch(0, kLipApplier + Point(0, 90));  // above y 160, 90 points up: before the 0.2 s
    EXPECT_EQ(lip->getUserTag(), 1);
    EXPECT_TRUE(m->pager->isScrollPaused());
    EXPECT_EQ(m->targetLayer, m->layerOf(kToolLip));
    d.moveTouch(0, Point(300, 400));
    frame();
    d.endTouch(0, Point(300, 400));
    runMs(500);
    EXPECT_FALSE(m->pager->isScrollPaused());
    EXPECT_EQ(lip->position(), home);
    EXPECT_FLOAT_EQ(lip->rotation(), 0);
    EXPECT_EQ(m->currentPage, 6);  // the strip did not move
}

TEST_F(MakeUpTest, ASidewaysMoveOnAnApplierScrollsTheStripAndCancelsTheDrag) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    turnTo(m, 6);
    QVSprite* lip = dynamic_cast<QVSprite*>(m->pages[6]->getSubNodeByKey("movegoods001"));
    ASSERT_NE(lip, nullptr);
    drag(kLipApplier + Point(200, 0), kLipApplier + Point(0, 0));
    runMs(500);
    EXPECT_NE(lip->getUserTag(), 1);
    EXPECT_EQ(m->currentPage, 7);
}

TEST_F(MakeUpTest, NextLeadsToTheDressUpRoom) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    turnTo(m, 8);
    tap(kNext);
    EXPECT_EQ(g_middleNextScene, kNextSceneDressUp);
}

TEST_F(MakeUpTest, TheStreetButtonAndTheBackKeyLeadToTheStreet) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey);
        MakeUp* m = enter();
        ASSERT_NE(m, nullptr);
        g_middleNextScene = 0;
        if (backKey) {
            m->popMenu->keyBackClicked();
        } else {
            tap(kStreetButton);
        }
        EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
        runMs(1500);
    }
}

TEST_F(MakeUpTest, ResetKeepsThePageClearsAccessoriesAndLayersAndTheMenuStillWorks) {
    g_flagEarring = 3;
    g_flagTiara = 2;
    g_flagSunglasses = 4;
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->earringSprite, nullptr);
    engine::RenderTexture* oldLip = m->layerOf(kToolLip);
    turnTo(m, 5);
    m->onDialogCallBack(MakeUp::kTagReset, "Y");
    frame();
    EXPECT_EQ(m->currentPage, 5);
    EXPECT_EQ(m->pager->getCurrentPage(), 5);
    EXPECT_EQ(g_flagEarring, 0);
    EXPECT_EQ(g_flagTiara, 0);
    EXPECT_EQ(g_flagSunglasses, 0);
    EXPECT_EQ(m->earringSprite, nullptr);
    ASSERT_NE(m->layerOf(kToolLip), nullptr);
    EXPECT_NE(m->layerOf(kToolLip), oldLip);
    // The menu and the camera answer as before.
    ASSERT_NE(m->popMenu, nullptr);
    tap(kMenuButton);
    EXPECT_TRUE(m->popMenu->isOpened());
    m->screenShot();
    closePhotoPanel(m);
    EXPECT_TRUE(m->popMenu->isVisible());
    EXPECT_TRUE(m->pagerLayer->isVisible());
    // A "no" changes nothing.
    g_flagHair = 7;
    m->onDialogCallBack(MakeUp::kTagReset, "N");
    EXPECT_EQ(g_flagHair, 7);
}

TEST_F(MakeUpTest, TheCameraHidesTheControlsUntilThePhotoPanelCloses) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    tap(kHairOpener);
    m->onButtonClick(m->popMenu->getItemByTag(MakeUp::kTagCamera));
    runMs(1000);
    auto* panel = dynamic_cast<JXSnapshotLayer*>(m->childByTag(PhotoHook::kPanelTag));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(m->popMenu->isVisible());
    EXPECT_FALSE(m->pagerLayer->isVisible());
    EXPECT_EQ(m->sideList, nullptr);
    EXPECT_EQ(m->openListTag, -2);
    ASSERT_NE(panel->closeButton, nullptr);
    tap(panel->closeButton->convertToWorldSpace(
        Point(panel->closeButton->contentSize().width / 2, panel->closeButton->contentSize().height / 2)));
    EXPECT_TRUE(m->popMenu->isVisible());
    EXPECT_TRUE(m->pagerLayer->isVisible());
}

// The panel's share row works on the photo just shown: the e-mail and the upload carry the path of
// the picture the temporary save wrote, and the album gets a picture of its own, announced to the
// host only once it is written.
TEST_F(MakeUpTest, ThePhotoPanelsShareButtonsSendThePhotoJustTaken) {
    const std::string temporary = gltest::tempFolder(), album = gltest::tempFolder();
    host_->returnText(QVActionTypeGetTemporaryFolder, temporary);
    host_->returnText(QVActionTypeAlbumFolder, album);
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    m->onButtonClick(m->popMenu->getItemByTag(MakeUp::kTagCamera));
    runMs(1000);  // past the flash
    auto* panel = dynamic_cast<JXSnapshotLayer*>(m->childByTag(PhotoHook::kPanelTag));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    const std::string shot = temporary + "screenshot.jpg";
    struct Case {
        int tag;
        int action;
        std::string text;  // the request's text, "" when only its file counts
    };
    const Case cases[] = {
        {MakeUp::kTagMail, QVActionTypeSendEMail,
         std::string("|Glimora!|Look at the best app for you!\n\nIt's the most fun Makeover game.\n\n") +
             "Here is a link to Glimora in the App Store: " + GameSettings::kStorePageLink + "|" + shot},
        {MakeUp::kTagPhotoUpload, QVActionTypeFacebookUploadPhoto,
         std::string(GameSettings::kSocialAppId) + "|" + shot + "|"},
        {MakeUp::kTagAlbum, QVActionTypeAlbumPictureSaved, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::remove(shot.c_str());
        host_->clearRequests();
        QVSprite* button = nullptr;
        for (QVSprite* b : panel->buttons)
            if (b->tag() == c.tag) button = b;
        ASSERT_NE(button, nullptr);
        tap(button->convertToWorldSpace(
            Point(button->contentSize().width / 2, button->contentSize().height / 2)));
        const std::vector<host::Request> sent = requestsOf(c.action);
        ASSERT_EQ(sent.size(), 1u);
        if (!c.text.empty()) {
            EXPECT_EQ(sent[0].text, c.text);
            EXPECT_TRUE(engine::FileUtils::shared().exists(shot));
        } else {
            EXPECT_EQ(requestsOf(QVActionTypeAlbumFolder).size(), 1u);
            EXPECT_EQ(sent[0].text.compare(0, album.size(), album), 0) << sent[0].text;
            EXPECT_TRUE(engine::FileUtils::shared().exists(sent[0].text)) << sent[0].text;
            EXPECT_EQ(requestsOf(QVActionTypeAlbumPictureSavedNotice).size(), 1u);
        }
        // The panel stays up for the next share.
        EXPECT_TRUE(panel->isVisible());
    }
}

// A blusher colour whose key is too short to name its applier selects nothing.
TEST_F(MakeUpTest, AShortBlusherKeyHopsNothing) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    turnTo(m, 4);
    QVSprite* item = QVSprite::create("makeUp/blusher/blusherColor/001.png");
    ASSERT_NE(item, nullptr);
    item->setTag(40);
    m->pages[4]->addChild(item);
    m->pages[4]->addSubNode("clickgoods1", item);
    QVTouchEvent still;
    m->onScrollItemClickTo(item, &still);
    EXPECT_EQ(m->sources[kToolBlusher], nullptr);
    EXPECT_EQ(m->revealPicture, nullptr);
}

}  // namespace

// ---- painting ----------------------------------------------------------------------------------

// The lips of the demo face (their reveal rectangle is 311..431 × 275..325) and a point of the
// face below them where no reveal picture has colour.
const Point kLips(371, 300), kChin(371, 350);
// A lipstick paints 90 points left of and above the finger.
const Point kLipFinger = kLips + Point(90, -90);
const engine::Color4B kLipColour{0xC8, 0x10, 0x2E, 255};

class MakeUpPaintingTest : public MakeUpTest {
  protected:
    // The layer's pixel under a model-layout point (layout space is screen space here).
    static engine::Color4B layerPixel(engine::RenderTexture* layer, const Point& p) {
        engine::RefPtr<engine::Image> image(layer->newImage(false));
        if (!image) return {};
        const uint8_t* px = image->pixelAt(int(p.x) - 129, int(p.y) - 158);
        return {px[0], px[1], px[2], px[3]};
    }
    static void expectPaint(const engine::Color4B& got, const engine::Color4B& want) {
        ASSERT_GT(got.a, 200) << "no paint";
        // Premultiplied: back to the colour before comparing.
        EXPECT_NEAR(got.r * 255 / got.a, want.r, 12);
        EXPECT_NEAR(got.g * 255 / got.a, want.g, 12);
        EXPECT_NEAR(got.b * 255 / got.a, want.b, 12);
    }
    void moveThrough(std::initializer_list<Point> points) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        for (const Point& p : points) {
            d.moveTouch(0, p);
            frame();
        }
    }
};

TEST_F(MakeUpPaintingTest, AnApplierPulledOutPaintsItsLayerOnlyWhereTheRevealPictureHasColour) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->canvas, nullptr);
    turnTo(m, 6);
    engine::TouchDispatcher& d = director().touchDispatcher();
    d.beginTouch(0, kLipApplier);
    moveThrough({kLipApplier + Point(0, 40), kLipApplier + Point(0, 90)});
    ASSERT_TRUE(m->isTouchDrawOn());
    moveThrough({kLipFinger - Point(40, 0), kLipFinger, kLipFinger + Point(40, 0), kLipFinger,
                 kLipFinger + Point(0, 50)});
    d.endTouch(0, kLipFinger + Point(0, 50));
    frame();
    EXPECT_FALSE(m->isTouchDrawOn());
    expectPaint(layerPixel(m->layerOf(kToolLip), kLips), kLipColour);
    EXPECT_EQ(layerPixel(m->layerOf(kToolLip), kChin).a, 0);      // painted over, but no colour there
    EXPECT_EQ(layerPixel(m->layerOf(kToolBlusher), kLips).a, 0);  // the other layers stay bare
    EXPECT_EQ(layerPixel(m->strokeTexture, kLips).a, 0);          // the stroke went into the layer
}

TEST_F(MakeUpPaintingTest, ATappedApplierPaintsOnTheFaceWithACopyThatGoesHome) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    turnTo(m, 6);
    tap(kLipApplier);
    QVSprite* source = m->sources[kToolLip];
    ASSERT_NE(source, nullptr);
    engine::TouchDispatcher& d = director().touchDispatcher();
    d.beginTouch(0, kLipFinger - Point(30, 0));
    frame();
    ASSERT_NE(m->faceCopies[kToolLip], nullptr);
    EXPECT_FALSE(source->isVisible());
    moveThrough({kLipFinger, kLipFinger + Point(30, 0)});
    d.endTouch(0, kLipFinger + Point(30, 0));
    frame();
    EXPECT_FALSE(m->isTouchDrawOn());
    expectPaint(layerPixel(m->layerOf(kToolLip), kLips), kLipColour);
    runMs(500);  // the copy flies back in 0.3 s
    EXPECT_EQ(m->faceCopies[kToolLip], nullptr);
    EXPECT_TRUE(source->isVisible());

    // The lips stay painted in the next visit.
    MakeUp* again = enter();
    ASSERT_NE(again, nullptr);
    expectPaint(layerPixel(again->layerOf(kToolLip), kLips), kLipColour);
}

// Every applier release shows the draw layer, also when no applier was chosen: a face touch then
// has no copy and no colour, and must not leave drawing on for the next finger.
TEST_F(MakeUpPaintingTest, AFaceTouchWithoutAChosenApplierEndsItsStroke) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    turnTo(m, 6);
    m->drawLayer->setVisible(true);
    engine::TouchDispatcher& d = director().touchDispatcher();
    d.beginTouch(0, kLipFinger);
    frame();
    EXPECT_EQ(m->faceCopies[kToolLip], nullptr);
    d.endTouch(0, kLipFinger);
    frame();
    EXPECT_FALSE(m->isTouchDrawOn());
    EXPECT_EQ(layerPixel(m->layerOf(kToolLip), kLips).a, 0);
}

TEST_F(MakeUpPaintingTest, TheCottonErasesTheLayerOfItsPageOnly) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    m->layerOf(kToolLip)->clear(1, 0, 0, 1);
    m->layerOf(kToolBlusher)->clear(0, 0, 1, 1);
    turnTo(m, 6);
    const Point cotton(700, 100);
    engine::TouchDispatcher& d = director().touchDispatcher();
    d.beginTouch(0, cotton);
    // The cotton rubs 30 points above the finger.
    moveThrough({Point(600, 200), kLips + Point(-40, -30), kLips + Point(0, -30), kLips + Point(40, -30),
                 kLips + Point(0, -30)});
    d.endTouch(0, kLips + Point(0, -30));
    runMs(500);
    EXPECT_LT(layerPixel(m->layerOf(kToolLip), kLips).a, 30);
    EXPECT_EQ(layerPixel(m->layerOf(kToolLip), kChin + Point(0, 100)).a, 255);  // untouched
    EXPECT_EQ(layerPixel(m->layerOf(kToolBlusher), kLips).a, 255);
    EXPECT_TRUE(m->cottonInUse);
    // Back home, the canvas masks again.
    QVBase* item = QVBase::convertToQVBase(m->pages[6]->getSubNodeByKey("cleansingCotton"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(m->pages[6]->getSubNodeByKey("cleansingCotton")->position(), item->getSavedPosition());
}

TEST_F(MakeUpPaintingTest, TheLayersStayForTheNextVisitAndGoWithTheTitle) {
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    m->layerOf(kToolLip)->clear(1, 0, 0, 1);
    MakeUp* again = enter();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->layerOf(kToolLip)->parent(), again->modelLayout);
    EXPECT_EQ(layerPixel(again->layerOf(kToolLip), kLips).a, 255);

    SceneState::resetLeadModelOnTitleEntry();
    MakeUp* fresh = enter();
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(g_makeUpArray->count(), 5u);
    for (int tool = 0; tool < kToolCount; ++tool)
        EXPECT_EQ(layerPixel(fresh->layerOf(tool), kLips).a, 0) << tool;
}

// On screen: the bare lips show the face, a lipstick stroke over them shows its colour there.
TEST_F(MakeUpPaintingTest, TheScreenShowsTheBareFaceThenThePaintedLips) {
    ASSERT_NE(gltest::context(768, 1024), nullptr);
    MakeUp* m = enter();
    ASSERT_NE(m, nullptr);
    frame();
    const engine::Color4B face = gltest::pixel(int(kLips.x), int(kLips.y));
    EXPECT_NEAR(face.r, 0xF0, 8);
    EXPECT_NEAR(face.g, 0xC8, 8);
    EXPECT_NEAR(face.b, 0xB0, 8);
    turnTo(m, 6);
    engine::TouchDispatcher& d = director().touchDispatcher();
    d.beginTouch(0, kLipApplier);
    moveThrough(
        {kLipApplier + Point(0, 40), kLipApplier + Point(0, 90), kLipFinger, kLipFinger + Point(20, 0)});
    d.endTouch(0, kLipFinger + Point(20, 0));
    runMs(500);
    const engine::Color4B lips = gltest::pixel(int(kLips.x), int(kLips.y));
    EXPECT_NEAR(lips.r, kLipColour.r, 12);
    EXPECT_NEAR(lips.g, kLipColour.g, 12);
    EXPECT_NEAR(lips.b, kLipColour.b, 12);
}
