// The spa room on the demo pack: entered through the router as the street's spa door does, with
// the manual clock, the recording host and audio, and real touches on a 768 x 1024 screen, where
// layout space is screen space.
#include "game/makeover/Spa.h"

#include <cstdlib>
#include <string>

#include "framework/content/QVCanvas.h"
#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVSpriteAni.h"
#include "framework/core/QVTouchEvent.h"
#include "game/shell/Progress.h"
#include "game/shell/shell_fixture.h"
#include "support/photo_panel.h"
#include "uikit/JXSnapshotLayer.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"
#include "platform/audio/recording_engine.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/host/recording_host.h"
#include "platform/engine/input/keypad_dispatcher.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"

namespace {

using engine::Point;

// Where the demo pages put their items (page space = screen space at the bottom of the window).
const Point kShampoo1(80, 80), kShampoo2(180, 80), kFlower1(400, 80), kPage0Shower(680, 80);

class SpaTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
        Spa::resetStatics();
        host::rendererInit(768, 1024);
        runMs(3125);  // past the splash, on the title
    }
    void TearDown() override {
        Spa::resetStatics();
        ShellTest::TearDown();
    }
    Spa* enter() {
        g_middleNextScene = kNextSceneSpa;
        QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
        runMs(3500);  // the fades, then the strip's 1 s slide on the first visit
        return running();
    }
    Spa* running() {
        engine::Scene* scene = director().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<Spa*>(scene->children()[0]);
    }
    void tap(const Point& p) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
        runMs(500);
    }
    void turnTo(Spa* s, int page) {
        const int previous = s->currentPage;
        s->strip->showPage(float(page), false, false);
        frame();
        if (s->currentPage != page) s->onScrollPageChanged(s->strip, page, previous);
        runMs(1500);
    }
    bool played(const std::string& file) {
        for (const audio::Call& c : audioLog().calls())
            if (c.op == audio::Op::PlayEffect && c.file.find(file) != std::string::npos) return true;
        return false;
    }
    // A stand-in tool at `p` in the big model's space.
    QVSprite* toolAt(Spa* s, const Point& p) {
        QVSprite* tool = QVSprite::create("spa/water.png");
        tool->setPosition(p);
        s->bigModel->addChild(tool);
        return tool;
    }
    // A stand-in shower in `model` placed so that the wash brush, which goes 80 points left of its
    // box and 160 below its top, lands on `brush`.
    QVSprite* showerWashing(QVLayerJson* model, const Point& brush) {
        QVSprite* shower = QVSprite::create("spa/shower.png");
        const engine::Size size = shower->contentSize();
        shower->setPosition(brush + Point(80 + size.width / 2, 160 - size.height / 2));
        model->addChild(shower);
        return shower;
    }
    static engine::Color4B pixel(engine::RenderTexture* texture, const Point& p) {
        engine::RefPtr<engine::Image> image(texture->newImage(false));
        if (!image) return {};
        const uint8_t* px = image->pixelAt(int(p.x), int(p.y));
        return {px[0], px[1], px[2], px[3]};
    }
};

TEST_F(SpaTest, TheRouterOpensTheRoomOnTheHairPagesWithTheFirstVoice) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->currentPage, 0);
    EXPECT_TRUE(s->smallModel->isVisible());
    EXPECT_FALSE(s->bigModel->isVisible());
    EXPECT_FALSE(Spa::s_isFirstRun);
    EXPECT_FLOAT_EQ(s->strip->positionX(), 0);
    EXPECT_TRUE(played("dub_spa_01"));
    // The tweezers became a frame animation in the page's slot and are wired again.
    EXPECT_NE(dynamic_cast<QVSpriteAni*>(s->pages[7]->getSubNodeByKey("002")), nullptr);
    // The acne places come from the big layout, the features live in their canvases.
    EXPECT_GT(ACNE_RECT_ARRAY[0].size.width, 0);
    EXPECT_EQ(s->bigModel->getSubNodeByKey("acne"), s->acneCanvas);
    EXPECT_NE(s->pouchCanvas, nullptr);
    // The features of the big girl sit at twice their distance from the body.
    engine::Node* smallAcne = s->smallModel->getSubNodeByKey("freckle");
    engine::Node* bigAcne = s->bigModel->getSubNodeByKey("freckle");
    EXPECT_FLOAT_EQ(bigAcne->positionX(),
                    s->bigBodyPosition.x + 2 * (smallAcne->positionX() - s->smallBodyPosition.x));

    g_flagDutySalonBool = 1;
    g_middleNextScene = kNextSceneStreet;
    QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
    runMs(2000);
    EXPECT_EQ(g_flagDutySalonBool, 0);
}

TEST_F(SpaTest, ASecondBottlePutsTheFirstBackAndAToolTouchPutsThePickedOneBack) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* first = s->pages[0]->getSubNodeByKey("hair_001");
    engine::Node* second = s->pages[0]->getSubNodeByKey("hair_002");
    tap(kShampoo1);
    EXPECT_EQ(s->pickedBottle, first);
    EXPECT_EQ(s->shampooKind, 1);
    EXPECT_TRUE(s->hairLayer->isVisible());
    tap(kShampoo2);
    EXPECT_EQ(s->pickedBottle, second);
    EXPECT_EQ(s->shampooKind, 2);
    EXPECT_EQ(QVBase::convertToQVBase(first)->getUserTag(), -1);
    EXPECT_EQ(s->bathBubbles->getSpriteFileName(), "spa/bubbleAndFlower/2.png");
    tap(kShampoo2);  // the picked one again: back
    EXPECT_EQ(s->pickedBottle, nullptr);

    tap(kShampoo1);
    ASSERT_EQ(s->pickedBottle, first);
    tap(kPage0Shower);
    EXPECT_EQ(s->pickedBottle, nullptr);
    EXPECT_FALSE(s->hairLayer->isVisible());
}

TEST_F(SpaTest, FoamNeedsAShampooAGapAndRoom) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, Point(300, 450)));
    s->addHairBubble(touch.get());
    EXPECT_TRUE(s->bubbleLayer->children().empty());  // no shampoo yet
    s->shampooKind = 3;
    runMs(100);
    s->addHairBubble(touch.get());
    s->addHairBubble(touch.get());  // the same instant
    ASSERT_EQ(s->bubbleLayer->children().size(), 1u);
    EXPECT_EQ(dynamic_cast<QVSprite*>(s->bubbleLayer->children()[0])->getSpriteFileName(),
              "spa/bubbleAndFlower/003.png");
    clock_.advanceMs(19);
    s->addHairBubble(touch.get());
    EXPECT_EQ(s->bubbleLayer->children().size(), 1u);
    clock_.advanceMs(1);
    s->addHairBubble(touch.get());
    EXPECT_EQ(s->bubbleLayer->children().size(), 2u);
    while (s->bubbleLayer->children().size() <= Spa::kMaxBubbles)
        s->bubbleLayer->addChild(QVSprite::create());
    const size_t full = s->bubbleLayer->children().size();
    clock_.advanceMs(50);
    s->addHairBubble(touch.get());
    EXPECT_EQ(s->bubbleLayer->children().size(), full);
}

TEST_F(SpaTest, TheRinseTakesAtMostFifteenBubblesABeat) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* shower = s->pages[0]->getSubNodeByKey("shower");
    // Inside the first rinse rectangle, left of the shower in the small model's space.
    const Point inside = s->bubbleLayer->convertToNodeSpace(
        s->smallModel->convertToWorldSpace(shower->position() + Point(-100, 0)));
    for (int i = 0; i < 20; ++i) {
        QVSprite* bubble = QVSprite::create("spa/bubbleAndFlower/001.png");
        bubble->setPosition(inside);
        s->bubbleLayer->addChild(bubble);
    }
    s->onHideBubbleTimer();
    runMs(400);
    EXPECT_EQ(s->bubbleLayer->children().size(), 5u);
}

TEST_F(SpaTest, TheAcneRemoverTakesOnePlaceAStepAndTheMarkRemoverOnlyWhereTheAcneIsGone) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    const engine::Rect place = ACNE_RECT_ARRAY[2];
    const Point centre(place.midX(), place.midY());
    QVSprite* remover = toolAt(s, centre - Point(-48, 85));
    const Point dot = centre - s_spaFaceRect.origin;
    const uint8_t before = pixel(s->acneCanvas->getRender(), dot).a;
    ASSERT_GT(before, 200);

    // The mark remover over acne still there: nothing.
    QVSprite* markTool = toolAt(s, centre - Point(-50, 32));
    const uint8_t markBefore = pixel(s->markCanvas->getRender(), dot).a;
    s->removeAcneShadow(markTool);
    EXPECT_EQ(pixel(s->markCanvas->getRender(), dot).a, markBefore);

    s->removeAcne(remover);
    EXPECT_TRUE(ACNE_ARRAY[2]);
    int cleared = 0;
    for (bool gone : ACNE_ARRAY) cleared += gone;
    EXPECT_EQ(cleared, 1);
    EXPECT_LT(pixel(s->acneCanvas->getRender(), dot).a, before);
    s->removeAcne(remover);  // the same place is not treated twice
    cleared = 0;
    for (bool gone : ACNE_ARRAY) cleared += gone;
    EXPECT_EQ(cleared, 1);

    s->removeAcneShadow(markTool);
    EXPECT_LT(pixel(s->markCanvas->getRender(), dot).a, markBefore);
}

TEST_F(SpaTest, WaterDropsComeFiveAtATimeUntilALayerHoldsMoreThanFive) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    s->addFaceWaterDrop();
    EXPECT_EQ(s->bigDropLayer->children().size(), 5u);
    EXPECT_EQ(s->smallDropLayer->children().size(), 5u);
    s->addFaceWaterDrop();
    EXPECT_EQ(s->bigDropLayer->children().size(), 10u);
    s->addFaceWaterDrop();  // six or more still there: none
    EXPECT_EQ(s->bigDropLayer->children().size(), 10u);
    runMs(2200);  // the face drops last 1.9 s, the body drops 3.5 s
    EXPECT_TRUE(s->bigDropLayer->children().empty());
    EXPECT_FALSE(s->smallDropLayer->children().empty());
    runMs(1500);
    EXPECT_TRUE(s->smallDropLayer->children().empty());
}

TEST_F(SpaTest, ACreamStrokeShowsTheCreamAndAPageChangeWashesItAway) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    turnTo(s, 1);
    turnTo(s, 2);
    turnTo(s, 3);
    ASSERT_EQ(s->currentPage, 3);
    ASSERT_TRUE(s->bigModel->isVisible());
    // The finger over the face's centre; the cream paints where the canvas maps it.
    const Point face = s->bigModel->convertToWorldSpace(Point(s_spaFaceRect.midX(), s_spaFaceRect.midY()));
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, face));
    s->startCreamStroke("faceBubble", Point(0, 0), 1.5f, touch.get());
    for (int i = 0; i < 5; ++i) {
        touch->moveTo(face + Point(4.0f * i, 0));
        s->moveCreamStroke(touch.get());
    }
    s->endCreamStroke(touch.get());
    ASSERT_TRUE(s->faceTexture->isVisible());
    const Point centre(s_spaFaceRect.size.width / 2 + 8, s_spaFaceRect.size.height / 2);
    EXPECT_GT(pixel(s->faceTexture, centre).a, 0);

    turnTo(s, 4);
    EXPECT_FALSE(s->faceTexture->isVisible());
    EXPECT_EQ(QVBase::convertToQVBase(s->bigModel->getSubNodeByKey("faceBubble"))->getUserTag(), -1);
}

TEST_F(SpaTest, TheStrayLeavesForGoodAndIsForgotten) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->hairStray, nullptr);
    for (int i = 0; i < 30; ++i) s->onShowering();
    EXPECT_EQ(s->hairStray, nullptr);
    EXPECT_EQ(s->smallModel->getSubNodeByKey("hairStray"), nullptr);
    turnTo(s, 1);  // nothing left to fade
    EXPECT_EQ(s->hairStray, nullptr);
    EXPECT_EQ(s->smallModel->getSubNodeByKey("hair")->opacity(), 0);
}

TEST_F(SpaTest, APluckedBrowIsNotPluckedAgain) {
    g_flagDutySalonBool = 1;
    Progress::setDutyKind(1, 2);
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* first = s->bigModel->getSubNodeByKey("brow_1");
    QVSprite* tweezers = toolAt(s, first->position() - Point(-80, 55));
    s->removeBrow(tweezers);
    EXPECT_EQ(Progress::dutyState(1), 1);
    runMs(400);
    EXPECT_FALSE(first->isVisible());
    Progress::setDutyState(1, 0);
    audioLog();
    s->removeBrow(tweezers);  // only the plucked brow under the tip: nothing
    EXPECT_EQ(Progress::dutyState(1), 0);
}

TEST_F(SpaTest, InTaskModeAFlowerOfTheAskedKindMarksTheTaskAndTheFinishButtonShowsItDone) {
    g_flagDutySalonBool = 1;
    Progress::setDutyKind(1, 3);
    Progress::setDutyState(1, 0);
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->finishButton, nullptr);
    EXPECT_FALSE(s->popMenu->isVisible());
    tap(kFlower1);
    EXPECT_EQ(s->bathFlower->getSpriteFileName(), "spa/bubbleAndFlower/flower/001.png");
    EXPECT_EQ(Progress::dutyState(1), 1);
    s->finishButtonOnClick(s->finishButton, nullptr);
    EXPECT_TRUE(played("taskComplete"));
}

TEST_F(SpaTest, InTaskModeTheFinishButtonBeforeTheTaskOpensTheNotYetDialogOnTheScene) {
    g_flagDutySalonBool = 1;
    Progress::setDutyKind(1, 4);
    Progress::setDutyState(1, 0);
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    clock_.advanceMs(2000);
    s->finishButtonOnClick(s->finishButton, nullptr);
    ASSERT_NE(s->taskDialog, nullptr);
    EXPECT_EQ(s->taskDialog->parent(), s);
}

TEST_F(SpaTest, TheTowelWrapsItselfOnTheWayToTheFaceAndTheSmallGirlFollowsTheTreatedFeatures) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    turnTo(s, 1);
    turnTo(s, 2);
    EXPECT_TRUE(s->bigModel->isVisible());
    turnTo(s, 3);
    EXPECT_EQ(s->towelTag, Spa::kTowelOn);
    EXPECT_TRUE(s->bigModel->getSubNodeByKey("towel")->isVisible());
    EXPECT_FALSE(s->pages[2]->getSubNodeByKey("towel")->isVisible());

    acne = 0;  // as the acne remover's first move does
    turnTo(s, 2);
    turnTo(s, 1);
    EXPECT_EQ(s->towelTag, Spa::kTowelOff);
    EXPECT_TRUE(s->smallModel->isVisible());
    EXPECT_FALSE(s->bigModel->isVisible());
    EXPECT_FALSE(s->smallModel->getSubNodeByKey("acne")->isVisible());
    EXPECT_TRUE(s->smallModel->getSubNodeByKey("freckle")->isVisible());  // not treated
    auto* towel = dynamic_cast<QVSprite*>(s->pages[2]->getSubNodeByKey("towel"));
    EXPECT_TRUE(towel->isVisible());
    EXPECT_EQ(towel->getSpriteFileName(), "spa/03_towel.png");
}

TEST_F(SpaTest, ACucumberSliceSnapsOnAnEyeAndFallsAwayWhenTappedOrDroppedElsewhere) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    turnTo(s, 6);
    ASSERT_EQ(s->currentPage, 6);
    engine::Node* item = s->pages[6]->getSubNodeByKey("cuke1");
    const engine::Rect eye = s->bigModel->nodeToWorldTransform().apply(s_spaEyeZones[0]);
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, Point(eye.midX(), eye.midY())));
    s->onScrollItemDragActionTimer(item, touch.get());
    engine::RefPtr<QVSprite> slice(dynamic_cast<QVSprite*>(item->userObject()));
    ASSERT_TRUE(slice);
    EXPECT_FLOAT_EQ(item->scaleX(), 0);
    s->snapCuke(item, touch.get());
    EXPECT_EQ(slice->getUserTag(), 1);
    EXPECT_TRUE(s->cuke1OnEye);
    EXPECT_TRUE(s->bigModel->getSubNodeByKey("cuke1")->isVisible());
    s->onSpriteCukeClick(slice.get(), nullptr);
    EXPECT_FALSE(s->cuke1OnEye);
    EXPECT_FALSE(s->bigModel->getSubNodeByKey("cuke1")->isVisible());
    EXPECT_EQ(item->userObject(), nullptr);

    // Dropped away from the eyes: it falls on release.
    runMs(500);
    touch->moveTo(Point(100, 600));
    s->onScrollItemDragActionTimer(item, touch.get());
    engine::RefPtr<QVSprite> second(dynamic_cast<QVSprite*>(item->userObject()));  // kept to see it go
    ASSERT_TRUE(second);
    s->snapCuke(item, touch.get());
    EXPECT_LT(second->getUserTag(), 0);
    QVTouchEvent end;
    end.touch = touch.get();
    s->onScrollItemTouchEnded(item, &end);
    EXPECT_EQ(item->userObject(), nullptr);
    runMs(500);
    EXPECT_EQ(second->parent(), nullptr);
}

// A tool becomes the finger's at once when pulled up out of the strip; a sideways swipe belongs to
// the strip, and a finger held still takes the tool after 0.2 s.
TEST_F(SpaTest, APullUpOutOfTheStripTakesTheToolAndASidewaysSwipeDoesNot) {
    struct Case {
        const char* what;
        Point to;       // where the finger moves, straight after touching the shower
        bool dragging;  // the tool is the finger's before any time has passed
    };
    const Case cases[] = {
        {"pulled up above the strip", kPage0Shower + Point(0, 120), true},
        {"pulled up, still low", kPage0Shower + Point(0, 60), false},
        {"swiped sideways", kPage0Shower + Point(-120, 0), false},
    };
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* shower = s->pages[0]->getSubNodeByKey("shower");
    QVBase* base = QVBase::convertToQVBase(shower);
    ASSERT_NE(base, nullptr);
    engine::TouchDispatcher& d = director().touchDispatcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.beginTouch(0, kPage0Shower);
        for (int step = 1; step <= 4; ++step)
            d.moveTouch(0, kPage0Shower + (c.to - kPage0Shower) * (step / 4.0f));
        EXPECT_EQ(base->getUserTag() == 1, c.dragging);
        EXPECT_EQ(dynamic_cast<QVSprite*>(shower)->getSpriteFileName() == "spa/shower_back.png", c.dragging);
        runMs(250);  // no late start: a moved finger disarmed the timer
        EXPECT_EQ(base->getUserTag() == 1, c.dragging);
        d.endTouch(0, c.to);
        runMs(1500);
        EXPECT_EQ(dynamic_cast<QVSprite*>(shower)->getSpriteFileName(), "spa/shower.png");
        if (s->currentPage != 0) turnTo(s, 0);
    }
    // Held still: the drag starts after 0.2 s.
    d.beginTouch(0, kPage0Shower);
    frame();
    EXPECT_NE(base->getUserTag(), 1);
    runMs(250);
    EXPECT_EQ(base->getUserTag(), 1);
    d.endTouch(0, kPage0Shower);
}

// A bottle picked while it is still on its way home ends that way over 0.2 s, then lifts.
TEST_F(SpaTest, APickedBottleGlidesHomeBeforeItLifts) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* bottle = s->pages[0]->getSubNodeByKey("hair_001");
    const Point home = QVBase::convertToQVBase(bottle)->getSavedPosition();
    bottle->setPosition(home + Point(0, 60));
    engine::TouchDispatcher& d = director().touchDispatcher();
    d.beginTouch(0, kShampoo1 + Point(0, 60));
    d.endTouch(0, kShampoo1 + Point(0, 60));
    ASSERT_EQ(s->pickedBottle, bottle);
    EXPECT_FLOAT_EQ(bottle->positionY(), home.y + 60);
    frame();  // the move starts
    frame();  // 0.125 s of its 0.2 s
    EXPECT_GT(bottle->positionY(), home.y);
    EXPECT_LT(bottle->positionY(), home.y + 60);
    runMs(500);
    EXPECT_FLOAT_EQ(bottle->positionX(), home.x);
    EXPECT_FLOAT_EQ(bottle->positionY(), home.y + 30);
}

// The shower washes the dirt off the face from the cleanser page on, and it stays washed.
TEST_F(SpaTest, TheShowerWashesTheDirtFromTheCleanserPageOnForGood) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    turnTo(s, 1);
    turnTo(s, 2);
    ASSERT_TRUE(s->dirtTexture->isVisible());
    const Point face(s_spaFaceRect.midX(), s_spaFaceRect.midY());
    const Point inTexture = face - s_spaFaceRect.origin;
    const uint8_t dirty = pixel(s->dirtTexture, inTexture).a;
    ASSERT_GT(dirty, 200);
    const Point aside(12, inTexture.y);  // beside the cheek, out of the brush's reach
    const uint8_t asideBefore = pixel(s->dirtTexture, aside).a;
    QVSprite* shower = showerWashing(s->bigModel, face);
    for (int i = 0; i < 4; ++i) s->onWashFaceActionTimer(shower);
    EXPECT_EQ(pixel(s->dirtTexture, inTexture).a, dirty) << "the towel page keeps the dirt";

    turnTo(s, 3);
    for (int i = 0; i < 4; ++i) s->onWashFaceActionTimer(shower);
    const uint8_t washed = pixel(s->dirtTexture, inTexture).a;
    EXPECT_LT(washed, dirty / 2);
    EXPECT_EQ(DIRTYFACE_TAG, 0);
    EXPECT_EQ(pixel(s->dirtTexture, aside).a, asideBefore);
    turnTo(s, 4);
    turnTo(s, 3);
    ASSERT_TRUE(s->dirtTexture->isVisible());
    EXPECT_EQ(pixel(s->dirtTexture, inTexture).a, washed);
}

// The conditioner shows where the finger has stroked the hair, and the shower rinses it away.
TEST_F(SpaTest, TheConditionerShowsWhereStrokedAndTheShowerRinsesIt) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    turnTo(s, 1);
    ASSERT_EQ(s->currentPage, 1);
    const Point hair(s_spaHairRect.midX(), s_spaHairRect.midY());
    const Point at = s->smallModel->convertToWorldSpace(hair);
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, at));
    s->startHairStroke(touch.get());
    for (int i = 1; i <= 5; ++i) {
        touch->moveTo(at + Point(0, 4.0f * i));
        s->moveHairStroke(touch.get());
    }
    s->endHairStroke(touch.get());
    ASSERT_TRUE(s->hairTexture->isVisible());
    const Point stroked = hair - s_spaHairRect.origin + Point(0, 10);
    const uint8_t conditioned = pixel(s->hairTexture, stroked).a;
    EXPECT_GT(conditioned, 200);
    EXPECT_EQ(pixel(s->hairTexture, Point(2, 2)).a, 0) << "nowhere near the stroke";

    QVSprite* shower = showerWashing(s->smallModel, hair);
    for (int i = 0; i < 4; ++i) s->onWashFaceActionTimer(shower);
    EXPECT_LT(pixel(s->hairTexture, stroked).a, conditioned / 2);
}

// The dryer blows while it is over the girl: the wet hair dries a little every 20 ms; taken away
// or let go, it stops.
TEST_F(SpaTest, TheDryerDriesTheHairOnlyWhileItIsOverTheGirl) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    turnTo(s, 1);
    turnTo(s, 2);
    engine::Node* dryer = s->pages[2]->getSubNodeByKey("dryer");
    ASSERT_NE(dryer, nullptr);
    engine::Node* wet = s->bigModel->getSubNodeByKey("hair_wet");
    engine::Node* dry = s->bigModel->getSubNodeByKey("hair");
    runMs(500);
    ASSERT_EQ(wet->opacity(), 255);
    dry->setOpacity(0);  // fresh from the shower

    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, Point(600, 500)));
    s->onScrollItemDragActionTimer(dryer, touch.get());
    QVTouchEvent move;
    move.touch = touch.get();
    dryer->setPosition(Point(400, 500));
    s->onScrollItemMoving(dryer, &move);
    runMs(500);
    EXPECT_FLOAT_EQ(dryer->rotation(), 40);
    EXPECT_EQ(dryer->userData(), 1);
    ASSERT_FALSE(audioLog().callsOf(audio::Op::PlayEffect).empty());
    EXPECT_TRUE(played("dryer"));
    EXPECT_LT(wet->opacity(), 255);
    EXPECT_GT(dry->opacity(), 0);

    dryer->setPosition(Point(100, 50));  // off the girl
    s->onScrollItemMoving(dryer, &move);
    runMs(500);
    EXPECT_FLOAT_EQ(dryer->rotation(), 0);
    EXPECT_EQ(dryer->userData(), 0);
    const int stopped = wet->opacity();
    runMs(500);
    EXPECT_EQ(wet->opacity(), stopped);

    dryer->setPosition(Point(400, 500));  // back over her, then let go
    s->onScrollItemMoving(dryer, &move);
    runMs(250);
    s->onScrollItemTouchEnded(dryer, &move);
    const int released = wet->opacity();
    runMs(500);
    EXPECT_EQ(wet->opacity(), released);
}

// Start over asks first and leads to the title on "yes" only; the back key leads to the street;
// an answer that comes after the room has gone is dropped.
TEST_F(SpaTest, StartOverAsksTheHostAndTheBackKeyLeadsToTheStreet) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        host_->answerTagged(QVActionTypeShowMessageYesNo, answer, host::AnswerTiming::Later,
                            QVActionTypeShowMessageYesNo);
        g_middleNextScene = -5;
        s->onButtonClick(s->popMenu->getItemByTag(Spa::kTagHome));
        ASSERT_FALSE(requestsOf(QVActionTypeShowMessageYesNo).empty());
        EXPECT_EQ(requestsOf(QVActionTypeShowMessageYesNo).back().text, Spa::kStartOverText);
        EXPECT_EQ(requestsOf(QVActionTypeShowMessageYesNo).back().tag, Spa::kTagHome);
        host_->sendHeldAnswers();
        frame();
        EXPECT_EQ(g_middleNextScene, std::string(answer) == "Yes" ? int(kNextSceneWelcome) : -5);
    }

    s = enter();
    ASSERT_NE(s, nullptr);
    audioLog().clearCalls();
    g_middleNextScene = -5;
    director().keypadDispatcher().dispatchBack();
    EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
    EXPECT_EQ(Common::s_bgMusicIndex, 2);

    // Asked, then gone before the answer.
    s = enter();
    ASSERT_NE(s, nullptr);
    host_->answerTagged(QVActionTypeShowMessageYesNo, "Yes", host::AnswerTiming::Later,
                        QVActionTypeShowMessageYesNo);
    s->onButtonClick(s->popMenu->getItemByTag(Spa::kTagHome));
    s->onButtonClick(s->popMenu->getItemByTag(Spa::kTagStreet));
    runMs(2000);
    ASSERT_EQ(running(), nullptr);
    g_middleNextScene = -5;
    host_->sendHeldAnswers();
    frame();
    EXPECT_EQ(g_middleNextScene, -5);
}

// The camera hides the menu, the strip and the hand for the photo; closing the photo panel brings
// them back.
TEST_F(SpaTest, TheCameraHidesTheControlsUntilThePhotoPanelCloses) {
    Spa* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->hand->isVisible());
    s->onButtonClick(s->popMenu->getItemByTag(Spa::kTagCamera));
    runMs(1000);
    JXSnapshotLayer* panel = phototest::panelOf(s);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(played("camera"));
    EXPECT_FALSE(s->popMenu->isVisible());
    EXPECT_FALSE(s->stripLayer->isVisible());
    EXPECT_FALSE(s->hand->isVisible());
    tap(phototest::closePoint(panel));
    EXPECT_TRUE(s->popMenu->isVisible());
    EXPECT_TRUE(s->stripLayer->isVisible());
    EXPECT_TRUE(s->hand->isVisible());
}

}  // namespace
