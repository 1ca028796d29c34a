// The street on the demo pack: entered the way the game enters it (through the router), with the
// manual clock, the recording host and audio, and real taps and drags on the screen.
#include "game/street/Street.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVNodePList.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/content/QVSkeletonAnimation.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVSprite.h"
#include "game/shell/Common.h"
#include "game/shell/Progress.h"
#include "platform/engine/base/random.h"
#include "platform/engine/input/keypad_dispatcher.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/nodes/scene.h"
#include "platform/skeleton/animation_state.h"
#include "../shell/shell_fixture.h"
#include "support/gl_test_context.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"
#include "uikit/JXSnapshotLayer.h"

namespace {

using engine::Point;

// Named after the scene it covers; the scene's class is ::Street inside.
class Street : public ShellTest {
  protected:
    // The order matters: the asset root and the GL context are in place before the renderer
    // starts, and the game then runs forward to the title. A test body therefore starts with the
    // title running and not from a blank director.
    void SetUp() override {
        ShellTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here, or the rest of this set-up would run for a skipped test.
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        // A fatal assertion in SetUp makes GoogleTest drop the test body, so a missing build
        // folder gives one clear failure instead of a null pointer in the path below.
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
        gltest::context(768, 1024);  // the screen the pixels are read from
        // Today's tasks are drawn already: building the street draws no random numbers for them.
        Progress::setLastDay(QVUtils::getSystemYMD());
        host::rendererInit(768, 1024);
        runMs(3125);  // past the splash, on the title
    }

    // The street entered through the router, as a scene leaving for it does; its fade is over.
    // A street still running leaves first, the street-entry globals kept as the test set them.
    ::Street* enter() {
        while (director().isTransitionRunning()) frame();
        // A street writes its scroll place, entry flags and laugh flag back as it leaves, which
        // would wipe out what the test has just prepared. They are copied first, a blank scene
        // pushes the street out within one frame, and the copies are put back before the new entry
        // reads them.
        if (running()) {
            const float at = g_streetScrollPos;
            const unsigned char fromTitle = g_flagEnterFromWelcome, first = g_flagFirstEnter;
            const int laugh = g_streetSoundFlag;
            QVUtils::showScene(engine::Scene::create(), 0);
            frame();
            g_streetScrollPos = at;
            g_flagEnterFromWelcome = fromTitle;
            g_flagFirstEnter = first;
            g_streetSoundFlag = laugh;
        }
        // The router learns its target from this global, so it is set before the router's scene is
        // built. The 1250 ms cover the router's fade and the change to the street. If the street
        // did not come up, the result is nullptr, which callers assert on.
        g_middleNextScene = kNextSceneStreet;
        QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
        runMs(1250);
        return running();
    }
    // What the title's choice of girl n does, then the way in.
    ::Street* enterFromTitle(int girl) {
        // The globals stand as the title leaves them: the chosen girl, the laugh flag at its
        // start, the from-title flag, and -1 for no remembered place, so the street opens at house
        // 1 and glides.
        g_flagModel = girl;
        g_streetSoundFlag = 0;
        g_flagEnterFromWelcome = 1;
        g_streetScrollPos = -1;
        return enter();
    }
    ::Street* running() {
        // Only the first child of the running scene is looked at. An empty scene, the router or
        // another screen gives nullptr, so the same call also serves to check that the street has
        // gone.
        engine::Scene* scene = director().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<::Street*>(scene->children()[0]);
    }
    bool middleIsRunning() {
        engine::Scene* scene = director().runningScene();
        return scene && !scene->children().empty() && dynamic_cast<Middle*>(scene->children()[0]);
    }
    // Press and release come in the same call with no frame between them, so a tap takes no game
    // time and its effects can be checked on the next line.
    void tap(const Point& p) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
    }
    // A drag in `steps` moves of one frame each, then the release.
    void drag(const Point& from, const Point& by, int steps = 4) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, from);
        // Each move gives the whole offset from the start, not a step from the last point. From x
        // 600 by -200 in 4 steps the finger goes to 550, 500, 450 and 400, so the release lands
        // where the last move ended. The frame before each move lets game time pass during the
        // drag.
        for (int i = 1; i <= steps; ++i) {
            frame();
            d.moveTouch(0, from + Point(by.x * i / steps, by.y * i / steps));
        }
        d.endTouch(0, from + by);
    }
    // File names come in the order they were played, counted from the last clearCalls(). A test
    // that cares about one action clears the log just before it.
    std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const audio::Call& c : audioLog().callsOf(audio::Op::PlayEffect)) out.push_back(c.file);
        return out;
    }
    bool played(const std::string& file) {
        for (const std::string& f : effects()) {
            if (f == file) return true;
        }
        return false;
    }
    // Writes the frame buffer to a PNG (looking at a failure).
    static void saveScreen(const std::string& path) {
        std::vector<uint8_t> rgba = gltest::pixels(0, 0, 768, 1024);
        std::vector<uint8_t> flipped(rgba.size());
        for (int y = 0; y < 1024; ++y)
            std::copy(rgba.begin() + y * 768 * 4, rgba.begin() + (y + 1) * 768 * 4,
                      flipped.begin() + (1023 - y) * 768 * 4);
        engine::Image image;
        if (image.initWithPixels(flipped.data(), 768, 1024, false)) image.save(path, false);
    }
};

// The demo pack's colours: house walls (001-016), the panorama's panels (001-010), door 001.
constexpr unsigned kHouseWalls[] = {0xE8A0A0, 0xA0C8E8, 0xB8E0A8, 0xE8D8A0, 0xD0A8E0, 0xA8E0D8,
                                    0xF0B890, 0xA0B0E8, 0xC8E8A0, 0xE8A0C8, 0xA0E8B8, 0xE0C0A0,
                                    0xB0A0E8, 0xE8E0A0, 0xA0D8E8, 0xE8B0B0};
constexpr unsigned kPanels[] = {0xE7EB75, 0xEB75AE, 0xA4EB75, 0xD9EB75, 0xEB9875,
                                0x75C5EB, 0xACEB75, 0x93EB75, 0x75EBB0, 0xEB75E3};
constexpr unsigned kDoor001 = 0x406181;

// Channels are compared one by one, so a colour may be off by up to the tolerance in red, green
// and blue at once. They are turned into int before subtracting, because an unsigned difference
// below zero would wrap to a huge number.
bool near(const engine::Color4B& c, unsigned rgb, int tolerance = 3) {
    return std::abs(int(c.r) - int(rgb >> 16 & 0xFF)) <= tolerance &&
           std::abs(int(c.g) - int(rgb >> 8 & 0xFF)) <= tolerance &&
           std::abs(int(c.b) - int(rgb & 0xFF)) <= tolerance;
}

// A wall point of the house on screen at x (below the doors' lowest edge, clear of the girl).
const Point kWall(600, 60);
// A point of the sky band above the houses, where the panorama shows.
const Point kSky(400, 950);

// The house whose wall is at kWall with the strip at x.
int wallOf(float stripX) {
    // The strip's x is 0 with house 1 at the left and falls by 768 per house. At x -3000 the wall
    // point lies (600 + 3000) / 768 = 4.69 houses along, so the result is 4, the index of house 5
    // in kHouseWalls.
    return int(std::floor((kWall.x - stripX) / 768));
}
// A screen x in the middle of a panorama panel (clear of its border) with the panorama at x, and
// that panel's number from 0.
float panelMiddle(float panoramaX) {
    // fmod keeps the sign of a negative x, hence the correction below. At -1300 it gives -532,
    // plus 384 is -148, plus 768 is 620. At -1900 the middle comes out at 20 and is clamped to
    // 120. The clamp shifts the point by at most 128 pixels, less than the 384 from a panel's
    // middle to its edge.
    float middle = std::fmod(panoramaX, 768.0f) + 384;  // a panel's middle, in -384 to 768
    if (middle < 0) middle += 768;
    // Between the menu and task buttons, still well inside the panel.
    return std::min(std::max(middle, 120.0f), 640.0f);
}
int panelAt(float panoramaX) {
    // This uses the clamped x that the pixel is read at, so colour and number belong to the same
    // panel. With the panorama at -1300 the point is 620, and (620 + 1300) / 768 = 2.5 gives panel
    // 2.
    return int(std::floor((panelMiddle(panoramaX) - panoramaX) / 768));
}

// Follows the glide at its start, middle and end. The strip and the panorama are compared both by
// position and by the colours that reach the screen, so a strip that moves without being drawn
// properly fails too.
TEST_F(Street, FromTheTitleHouseOneStandsAtTheLeftAndTheStreetGlides) {
    ::Street* s = enterFromTitle(3);
    ASSERT_NE(s, nullptr);
    QVHScrollLayer* strip = s->m_streetScroll;
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(s->m_panorama, nullptr);
    EXPECT_TRUE(s->m_followPanorama);
    // The fade took a few frames of the 80 s glide.
    EXPECT_GT(strip->position().x, -20);
    // The panorama moves at 0.6 of the strip's speed, which makes it look further away. The exact
    // ratio also holds in mid-glide because both positions are read between frames.
    EXPECT_FLOAT_EQ(s->m_panorama->position().x, 0.6f * strip->position().x);
    EXPECT_TRUE(played("sound/dub_girl_b_02.mp3")) << "girl 3's own line";
    auto* model = dynamic_cast<QVSkeletonAnimation*>(s->childByTag(::Street::kModelTag));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->state().current(0), nullptr);
    EXPECT_EQ(model->state().current(0)->animation->name(), "Cheerleader");
    EXPECT_EQ(model->skeleton().skin()->name(), "sz");

    // Halfway: 40 s later the strip is halfway to the far end and the panorama follows at 0.6.
    runMs(40000);
    const float halfway = strip->position().x;
    // The margin of 200 pixels absorbs the part of the entry's fade during which the glide was
    // already running.
    EXPECT_NEAR(halfway, strip->getMinPosition() / 2, 200);
    EXPECT_FLOAT_EQ(s->m_panorama->position().x, 0.6f * halfway);
    // Drawing with a time step of 0 puts the current state on the screen without moving the glide
    // on, so the pixels match the positions just read.
    director().drawFrame(0);
    EXPECT_TRUE(near(gltest::pixel(int(kWall.x), int(kWall.y)), kHouseWalls[wallOf(halfway)]))
        << wallOf(halfway);
    const float panorama = s->m_panorama->position().x;
    EXPECT_TRUE(near(gltest::pixel(int(panelMiddle(panorama)), int(kSky.y)), kPanels[panelAt(panorama)]))
        << panorama;

    // With the 40 s above this makes 81 s, just past the end of the 80 s glide, so the strip must
    // stand exactly at its far end.
    runMs(41000);
    EXPECT_FLOAT_EQ(strip->position().x, strip->getMinPosition());
    EXPECT_FALSE(s->m_followPanorama) << "the glide's end stops the following";
}

TEST_F(Street, TheFirstFrameShowsHouseOneAndThePanorama) {
    ::Street* s = enterFromTitle(1);
    ASSERT_NE(s, nullptr);
    // The glide is stopped first, or it would carry the strip away from 0 again. Setting the
    // position does not move the panorama by itself here, so the scroll handler is called directly
    // to place it for x 0 before the drawing.
    s->m_streetScroll->stopAllActions();
    s->m_streetScroll->setPositionX(0);
    s->onScrollStreetMoving(s->m_streetScroll, nullptr);
    director().drawFrame(0);
    EXPECT_TRUE(near(gltest::pixel(int(kWall.x), int(kWall.y)), kHouseWalls[0]));
    EXPECT_TRUE(near(gltest::pixel(500, 300), kDoor001)) << "the title's door on house 001";
    EXPECT_TRUE(near(gltest::pixel(int(kSky.x), int(kSky.y)), kPanels[0]));
}

TEST_F(Street, ComingBackRestoresThePlaceAndShowsAReaction) {
    // The reaction is drawn from the engine's random numbers: 0 touches her hair, 1 giggles,
    // 2 is her own line.
    const struct {
        const char* animation;
        const char* voice;
    } reactions[] = {{"Touchhair", "sound/dub_girl_b_05.mp3"},
                     {"Giggle", "sound/dub_common_04.mp3"},
                     {"Pungirl", "sound/dub_girl_b_04.mp3"}};
    // Each pass scripts one random number and expects the animation and voice in that row of the
    // table, so the row's index is also the number drawn.
    for (int draw = 0; draw < 3; ++draw) {
        SCOPED_TRACE(draw);
        g_flagModel = 4;
        g_flagEnterFromWelcome = 0;
        g_streetScrollPos = -3000;
        audioLog().clearCalls();
        // Entered straight from a still scene (the title's particles draw numbers every frame);
        // every draw of the entry gives the same number (the task board may draw too).
        QVUtils::showScene(engine::Scene::create(), 0);
        frame();
        // From the second pass on, the blank scene pushes out the street of the pass before, and a
        // leaving street writes these globals. They are set again after it has gone, so the entry
        // reads the test's values.
        g_flagEnterFromWelcome = 0;
        g_streetScrollPos = -3000;
        engine::RandomScript script(std::vector<int>(64, draw));
        QVUtils::showScene(::Street::scene(), 0);
        frame();
        ::Street* s = running();
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->m_streetScroll->position().x, -3000);
        // 0.6 of the restored -3000. The panorama is placed on entry although it is not following
        // the strip.
        EXPECT_FLOAT_EQ(s->m_panorama->position().x, -1800);
        EXPECT_FALSE(s->m_followPanorama) << "no glide";
        auto* model = dynamic_cast<QVSkeletonAnimation*>(s->childByTag(::Street::kModelTag));
        ASSERT_NE(model->state().current(0), nullptr);
        EXPECT_EQ(model->state().current(0)->animation->name(), reactions[draw].animation);
        EXPECT_TRUE(played(reactions[draw].voice));
        EXPECT_FALSE(played("sound/dub_girl_b_02.mp3"));
    }
    runMs(1000);
    EXPECT_FLOAT_EQ(running()->m_streetScroll->position().x, -3000) << "it stays where it was";
}

TEST_F(Street, ThePanoramaFollowsUntilJustAfterTheLastDrag) {
    // Starts with house 2 at the left, away from both ends of the strip, so there is room for the
    // drags.
    g_streetScrollPos = -768;
    ::Street* s = enter();
    ASSERT_NE(s, nullptr);
    QVHScrollLayer* strip = s->m_streetScroll;
    drag(Point(600, 60), Point(-200, 0));
    // The strip must have gone more than 100 of the 200 pixels dragged. The exact distance is left
    // open.
    EXPECT_LT(strip->position().x, -768 - 100);
    EXPECT_TRUE(s->m_followPanorama);
    runMs(250);
    // A second drag end restarts the 0.6 s.
    drag(Point(600, 60), Point(-100, 0));
    // More than 0.75 s have now passed since the first drag ended, but only 0.5 s since the
    // second. Had the second release not restarted the wait, the following would already have
    // stopped. Another 0.25 s brings it to 0.75 s, past the 0.6 s.
    runMs(500);
    EXPECT_TRUE(s->m_followPanorama) << "0.5 s after the last drag";
    EXPECT_FLOAT_EQ(s->m_panorama->position().x, 0.6f * strip->position().x);
    runMs(250);
    EXPECT_FALSE(s->m_followPanorama);
    // Not following: a move of the strip leaves the panorama where it is.
    const float panorama = s->m_panorama->position().x;
    strip->setPositionX(strip->position().x - 50);
    frame();
    EXPECT_FLOAT_EQ(s->m_panorama->position().x, panorama);
}

TEST_F(Street, DoorsLeadWhereTheirHouseSays) {
    struct Case {
        int house;
        Point at;   // in the picture's pixels
        int scene;  // 0: none; -1: the cross-promotion dialog
        int show;
        const char* music;
    };
    // Points close to an edge pin down the door areas: on house 9, x 3 leads to a show and x 1
    // does nothing, and on house 4 x 168 falls between two areas that both open the dialog. Houses
    // 8 and 9 share show 2, houses 10 and 11 share show 3. A null music name means the track is
    // not checked.
    const Case cases[] = {
        {1, {300, 200}, kNextSceneWelcome, 0, "sound/background1.mp3"},
        {3, {200, 200}, kNextSceneSpa, 0, "sound/background3.mp3"},
        {5, {200, 200}, kNextSceneMakeUp, 0, "sound/background3.mp3"},
        {7, {100, 300}, kNextSceneDressUp, 0, "sound/background3.mp3"},
        {8, {450, 300}, kNextSceneShow, 2, nullptr},
        {9, {3, 200}, kNextSceneShow, 2, nullptr},
        {9, {1, 200}, 0, 0, nullptr},
        {10, {450, 300}, kNextSceneShow, 3, nullptr},
        {11, {20, 200}, kNextSceneShow, 3, nullptr},
        {13, {200, 400}, kNextSceneShow, 1, nullptr},
        {16, {100, 300}, kNextSceneShow, 4, nullptr},
        {4, {50, 100}, -1, 0, nullptr},
        {4, {300, 300}, -1, 0, nullptr},
        {4, {168, 200}, 0, 0, nullptr},
        {2, {256, 300}, 0, 0, nullptr},
        {1, {100, 100}, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("house " + std::to_string(c.house) + " at " + std::to_string(int(c.at.x)) + "," +
                     std::to_string(int(c.at.y)));
        // Puts the tested house flush with the left edge of the screen: house 7 gives -4608. Its
        // picture points then fall on the screen, which is asserted below before tapping.
        g_streetScrollPos = -768.0f * float(c.house - 1);
        g_flagShow = 0;
        Common::resetState();  // each door's music is asked for afresh
        ::Street* s = enter();
        ASSERT_NE(s, nullptr);
        host_->clearRequests();
        audioLog().clearCalls();
        // -5 is a marker for "no scene chosen". If it is still there after a tap, the tap did not
        // pick a target; a leftover value from an earlier case could not show that.
        g_middleNextScene = -5;
        // Items count from 0 and houses from 1. The house picture is the item's content node, and
        // it is the node that converts the point and gets disabled.
        QVSprite* house = dynamic_cast<QVSprite*>(s->m_streetScroll->getItem(c.house - 1)->getContentNode());
        ASSERT_NE(house, nullptr);
        const Point on = house->convertToWorldSpace(c.at);
        ASSERT_TRUE(on.x >= 0 && on.x < 768) << on.x;
        tap(on);
        if (c.scene > 0) {
            EXPECT_EQ(g_middleNextScene, c.scene);
            EXPECT_EQ(g_flagShow, c.show);
            // Disabling the house is what makes the second tap below harmless: otherwise the leave
            // request and the host's button request would be sent twice.
            EXPECT_FALSE(house->isEnabled());
            EXPECT_EQ(requestsOf(QVActionTypeHideMoreGameButton).size(), 1u);
            // Starts out true when the case names no track, so the loop can then not change the
            // result; otherwise one matching call is enough.
            bool music = c.music == nullptr;
            for (const audio::Call& call : audioLog().callsOf(audio::Op::PlayMusic))
                music |= call.file == c.music;
            EXPECT_TRUE(music);
            // A second tap on the house while the router fades in does nothing.
            g_middleNextScene = -5;
            tap(on);
            EXPECT_EQ(g_middleNextScene, -5);
            EXPECT_EQ(requestsOf(QVActionTypeHideMoreGameButton).size(), 1u);
            // Long enough for the router to take the street's place after a door, and the same
            // wait below shows that a tap without a target leaves the same street running.
            runMs(750);
            EXPECT_FALSE(running());
        } else {
            EXPECT_EQ(g_middleNextScene, -5);
            EXPECT_EQ(requestsOf(QVActionTypeShowMoreGameDialog).size(), c.scene == -1 ? 1u : 0u);
            EXPECT_TRUE(house->isEnabled());
            runMs(750);
            EXPECT_EQ(running(), s) << "the street stays";
        }
    }
}

TEST_F(Street, LeavingKeepsThePlaceAndTurnsTheLaugh) {
    g_streetSoundFlag = 0;
    g_streetScrollPos = -1536;
    // The flag starts at 0 and turns on each departure: 0 to 1, 1 to 2, then 2 back to 1. The
    // state carries over from pass to pass because enter() does not change it.
    const int laughs[] = {1, 2, 1};
    for (int expected : laughs) {
        ::Street* s = enter();
        ASSERT_NE(s, nullptr);
        // Moves the strip 10 pixels off the place it was entered at, in the first pass from -1536
        // to -1546. The saved value then has to come from the strip itself and not from the
        // untouched global.
        s->m_streetScroll->setPositionX(s->m_streetScroll->position().x - 10);
        const float at = s->m_streetScroll->position().x;
        audioLog().clearCalls();
        // Both flags are raised so that finding them at 0 afterwards proves the leaving street
        // cleared them.
        g_flagEnterFromWelcome = 1;
        g_flagFirstEnter = 1;
        QVUtils::showScene(Middle::scene(), 0);
        frame();
        EXPECT_EQ(g_streetSoundFlag, expected);
        EXPECT_FLOAT_EQ(g_streetScrollPos, at);
        EXPECT_EQ(g_flagEnterFromWelcome, 0);
        EXPECT_EQ(g_flagFirstEnter, 0);
        EXPECT_FALSE(audioLog().callsOf(audio::Op::StopAllEffects).empty());
    }
}

TEST_F(Street, MenuItemsAskTheHostOrLeave) {
    ::Street* s = enter();
    ASSERT_NE(s, nullptr);
    JXPopupMenu* menu = s->m_popupMenu;
    ASSERT_NE(menu, nullptr);
    // Start over: the host asks; "No" keeps the street, "Yes" goes to the title.
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        // The answer is held back until sendHeldAnswers(), which leaves time to check the question
        // while it is still open and shows that the street does nothing before it is answered.
        host_->answerTagged(QVActionTypeShowMessageYesNo, answer, host::AnswerTiming::Later,
                            QVActionTypeShowMessageYesNo);
        g_middleNextScene = -5;
        s->onButtonClick(menu->getItemByTag(::Street::kTagHome));
        // The request list is not cleared between the two answers, so it holds one question after
        // the first pass and two after the second. The checks on back() look at the newest.
        ASSERT_EQ(requestsOf(QVActionTypeShowMessageYesNo).size(), std::string(answer) == "No" ? 1u : 2u);
        EXPECT_EQ(requestsOf(QVActionTypeShowMessageYesNo).back().text, ::Street::kHomeQuestion);
        EXPECT_EQ(requestsOf(QVActionTypeShowMessageYesNo).back().tag, ::Street::kTagHome);
        host_->sendHeldAnswers();
        frame();
        EXPECT_EQ(g_middleNextScene, std::string(answer) == "Yes" ? int(kNextSceneWelcome) : -5);
    }
    runMs(750);
    EXPECT_TRUE(middleIsRunning() || !running());

    // The device's back key goes to the title with its music.
    s = enter();
    ASSERT_NE(s, nullptr);
    audioLog().clearCalls();
    g_middleNextScene = -5;
    // The target is set within this call, without waiting for a host answer as the menu's home
    // item does.
    director().keypadDispatcher().dispatchBack();
    EXPECT_EQ(g_middleNextScene, kNextSceneWelcome);
    ASSERT_FALSE(audioLog().callsOf(audio::Op::PlayMusic).empty());
    EXPECT_EQ(audioLog().callsOf(audio::Op::PlayMusic)[0].file, "sound/background1.mp3");
}

TEST_F(Street, RatingMoreGamesAndTheMenuButton) {
    ::Street* s = enter();
    ASSERT_NE(s, nullptr);
    JXPopupMenu* menu = s->m_popupMenu;
    QVSprite* moreGame = s->m_moreGameButton;
    ASSERT_NE(moreGame, nullptr);
    engine::Node* main = menu->getItemByTag(::Street::kTagMenu);
    ASSERT_NE(main, nullptr);
    // The main item opens the rows; the more-games item moves down below the vertical row.
    const Point home = moreGame->getSavedPosition();
    // The centre is worked out in the item's own coordinates and then converted, because the item
    // sits inside the menu and is scaled.
    tap(main->convertToWorldSpace(Point(main->contentSize().width / 2, main->contentSize().height / 2)));
    EXPECT_TRUE(menu->isOpened());
    runMs(500);
    // Three rows, each as high as the scaled main item plus a gap of 10. An item 100 high at scale
    // 0.5 would give (50 + 10) * 3 = 180. The saved position stays the resting place, so it serves
    // for both the opened and the closed check.
    const float drop = (main->contentSize().height * main->scaleY() + 10) * 3;
    EXPECT_NEAR(moreGame->position().y, home.y - drop, 0.5f);
    // Choosing a row also closes the menu, and that closing is what brings the more-games button
    // back up.
    s->onButtonClick(menu->getItemByTag(::Street::kTagRate));
    EXPECT_FALSE(menu->isOpened());
    ASSERT_EQ(requestsOf(QVActionTypePromptForRating).size(), 1u);
    EXPECT_NE(requestsOf(QVActionTypePromptForRating)[0].text.find(::Street::kRatingMessage),
              std::string::npos);
    runMs(500);
    EXPECT_EQ(moreGame->position(), home) << "back with the closing rows";
    s->onButtonClick(moreGame);
    EXPECT_EQ(requestsOf(QVActionTypeShowMoreGameDialog).size(), 1u);
}

// The phone dialog open on the street: its layout.
QVLayerJson* phoneLayout(::Street* s) {
    // The layout sits two levels down: street, modal dialog, layout. With several dialogs open,
    // the first in child order wins; nullptr means that no dialog with a layout is open.
    for (engine::Node* child : s->children()) {
        if (auto* dialog = dynamic_cast<JXModalDialog*>(child)) {
            for (engine::Node* inner : dialog->children()) {
                if (auto* layout = dynamic_cast<QVLayerJson*>(inner)) return layout;
            }
        }
    }
    return nullptr;
}

int dialogCount(engine::Node* parent) {
    // Counts direct children only. The cast's result is a bool, which adds 1 for a dialog and 0
    // for other nodes.
    int n = 0;
    for (engine::Node* child : parent->children()) n += dynamic_cast<JXModalDialog*>(child) != nullptr;
    return n;
}

Point centreOf(engine::Node* node) {
    // Takes half of the unscaled content size in the node's own space; the conversion then applies
    // the node's and its parents' scale and position, giving a point that can be tapped on the
    // screen.
    return node->convertToWorldSpace(Point(node->contentSize().width / 2, node->contentSize().height / 2));
}

TEST_F(Street, ThePhoneOpensOneDialogPerTwoSecondsUnlessTheBoardOpensIt) {
    ::Street* s = enter();
    ASSERT_NE(s, nullptr);
    const Point phone = centreOf(s->m_callButton);
    tap(phone);
    // The dialog is a child as soon as the tap returns, so no frame is needed before counting.
    EXPECT_EQ(dialogCount(s), 1);
    EXPECT_TRUE(played("sound/button.mp3"));
    runMs(1000);
    // A second tap a second later: the throttle holds it back (the call goes straight in, as the
    // dialog's mask now covers the button).
    s->phoneButtonOnClick(s->m_callButton, engine::Touch::create(0, phone));
    EXPECT_EQ(dialogCount(s), 1);
    // The task board's opening has no touch and passes inside the 2 s.
    s->phoneButtonOnClick(nullptr, nullptr);
    EXPECT_EQ(dialogCount(s), 2);
}

TEST_F(Street, ThePhoneShowsEachFriendsMoodAndCallsHer) {
    // One mood above zero, one at zero and one below, to bring up three different faces. They are
    // set before the dialog is built, which reads them to pick the pictures.
    Progress::setFriendMood(1, 2);
    Progress::setFriendMood(2, 0);
    Progress::setFriendMood(3, -1);
    ::Street* s = enter();
    ASSERT_NE(s, nullptr);
    s->phoneButtonOnClick(nullptr, nullptr);
    QVLayerJson* layout = phoneLayout(s);
    ASSERT_NE(layout, nullptr);
    const char* faces[] = {"date/expression/face001.png", "date/expression/face002.png",
                           "date/expression/face003.png"};
    for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(layout->getSubSpriteByKey(QVUtils::stringAddInt("face", j, 3))->getSpriteFileName(),
                  faces[j - 1]);
    runMs(1000);  // the dialog's entrance

    // Friends 5 and 6: the girl's room and the boy's, through the router, the ring looping.
    struct Case {
        int friendNumber;
        int room;
    } cases[] = {{5, kNextSceneGirlFriend}, {6, kNextSceneBoyFriend}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.friendNumber);
        // The call to friend 5 has sent the street to the router, and its dialog goes with it.
        // Friend 6 needs a new street, a new dialog and a freshly fetched layout; the old pointer
        // must not be used again.
        if (c.friendNumber == 6) {
            s = enter();
            ASSERT_NE(s, nullptr);
            s->phoneButtonOnClick(nullptr, nullptr);
            layout = phoneLayout(s);
            runMs(1000);
        }
        // Reset so that finding it true below proves that this call set it, not the one before.
        g_isFromStreet = false;
        audioLog().clearCalls();
        engine::Node* call = layout->getSubNodeByKey(QVUtils::stringAddInt("call", c.friendNumber, 3));
        ASSERT_NE(call, nullptr);
        tap(centreOf(call));
        EXPECT_EQ(g_flagFriendNum, c.friendNumber);
        EXPECT_EQ(g_middleNextScene, c.room);
        EXPECT_TRUE(g_isFromStreet);
        bool looping = false;
        for (const audio::Call& e : audioLog().callsOf(audio::Op::PlayEffect))
            looping |= e.file == "sound/callFriend.mp3" && e.loop;
        EXPECT_TRUE(looping);
    }
}

TEST_F(Street, TheFirstPhoneDialogRollsItsListBackToTheTop) {
    // This flag marks the first phone dialog. Opening the dialog uses it up, so the roll happens
    // once.
    g_flagPhoneCallFriend = 1;
    ::Street* s = enter();
    ASSERT_NE(s, nullptr);
    s->phoneButtonOnClick(nullptr, nullptr);
    EXPECT_EQ(g_flagPhoneCallFriend, 0);
    QVLayerJson* layout = phoneLayout(s);
    ASSERT_NE(layout, nullptr);
    QVVScrollLayer* list = nullptr;
    for (engine::Node* child : layout->children()) {
        if (auto* l = dynamic_cast<QVVScrollLayer*>(child)) list = l;
    }
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItemCount(), 8);
    // If the list fitted its window, its far end and its top would be the same place, and the
    // checks on the roll below would prove nothing.
    EXPECT_GT(list->getMaxPosition(), 0) << "the demo list is longer than its window";
    const float last = list->position().y;
    EXPECT_GT(last, 0) << "it starts at its far end";
    // 625 ms is still inside the 0.7 s pause, so the list must not have moved at all. The 1500 ms
    // after it cover the rest of the pause and the roll to y 0, the top.
    runMs(625);
    EXPECT_FLOAT_EQ(list->position().y, last) << "still, for 0.7 s";
    runMs(1500);
    EXPECT_FLOAT_EQ(list->position().y, 0);
    // A later dialog starts at the top.
    s->phoneButtonOnClick(nullptr, nullptr);
    EXPECT_EQ(dialogCount(s), 2);
}

TEST_F(Street, TheCloseButtonClosesThePhoneDialog) {
    ::Street* s = enter();
    ASSERT_NE(s, nullptr);
    s->phoneButtonOnClick(nullptr, nullptr);
    QVLayerJson* layout = phoneLayout(s);
    ASSERT_NE(layout, nullptr);
    // Waits out the entrance before the button's centre is taken; a button still moving would be
    // tapped in the wrong place.
    runMs(1000);
    audioLog().clearCalls();
    tap(centreOf(layout->getSubNodeByKey("closeButton")));
    EXPECT_TRUE(played("sound/ok.mp3"));
    // The dialog plays its exit before it is removed, so it is counted only after this wait. The
    // street underneath must still be the same object.
    runMs(1000);
    EXPECT_EQ(dialogCount(s), 0);
    EXPECT_EQ(running(), s);
}

TEST_F(Street, TheBackdropChoiceSetsTheShowAndFinishesTheSalonTask) {
    struct Case {
        const char* option;
        int show;
        // Set for the second option alone: the flag starts at 1 there and has to end at 0. In the
        // other rows it starts at 0 and must stay so. The option numbers are not the show numbers
        // either: showScene001 gives show 2 and showScene002 gives show 1.
        bool duty;
    } cases[] = {{"showScene001", 2, false},
                 {"showScene002", 1, true},
                 {"showScene003", 3, false},
                 {"showScene004", 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ::Street* s = enter();
        ASSERT_NE(s, nullptr);
        g_flagDutySalonBool = c.duty ? 1 : 0;
        g_boyIsHere = 0;
        g_flagShow = 0;
        ::Street::showSelectShowSceneDialog(s);
        // The static member points at the open dialog's layout. It goes back to null at once when
        // an option or the close button is tapped, so the layout is read before the tap and not
        // used afterwards.
        QVLayerJson* layout = ::Street::m_selectShowlayerJson;
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->parent()->zOrder(), ::Street::kSelectShowDialogZ);
        runMs(1000);
        g_middleNextScene = -5;
        tap(centreOf(layout->getSubNodeByKey(c.option)));
        EXPECT_EQ(g_flagShow, c.show);
        EXPECT_EQ(g_boyIsHere, 1);
        EXPECT_EQ(g_middleNextScene, kNextSceneShow);
        EXPECT_EQ(g_flagDutySalonBool, 0);
        EXPECT_EQ(::Street::m_selectShowlayerJson, nullptr);
    }
    ::Street* s = enter();
    ::Street::showSelectShowSceneDialog(s);
    QVLayerJson* layout = ::Street::m_selectShowlayerJson;
    ASSERT_NE(layout, nullptr);
    runMs(1000);
    g_middleNextScene = -5;
    // Closing without a choice clears the layout pointer just as a choice does, but must leave the
    // next scene at the marker.
    tap(centreOf(layout->getSubNodeByKey("closeButton")));
    EXPECT_EQ(::Street::m_selectShowlayerJson, nullptr);
    runMs(1000);
    EXPECT_EQ(dialogCount(s), 0);
    EXPECT_EQ(g_middleNextScene, -5);
}

TEST_F(Street, TheCalledFriendsPictureName) {
    // Indexed by the friend's number. Odd numbers are girls and even ones boys, and the picture's
    // number is (n + 1) / 2 rounded down: 5 gives girls_003.png, 6 gives boy_003.png. 0 stands for
    // no friend and gives an empty name.
    const char* names[] = {"",
                           "girls_001.png",
                           "boy_001.png",
                           "girls_002.png",
                           "boy_002.png",
                           "girls_003.png",
                           "boy_003.png",
                           "girls_004.png",
                           "boy_004.png"};
    for (int n = 0; n <= 8; ++n) {
        g_flagFriendNum = n;
        EXPECT_EQ(::Street::getBoyOrGirlFileName(), names[n]) << n;
    }
    // The loop leaves the friend number at 8, an even one, so the room is the boy's.
    EXPECT_EQ(::Street::gotoFriendRoom(), kNextSceneBoyFriend);
}

TEST_F(Street, ATaskWonInTheRoomsIsCelebratedOnEntryUnlessEveryPrizeIsWon) {
    // In the first pass the win is celebrated and its flag used up. In the second every prize is
    // already won, so there is no sound and the flag stays at 1.
    for (bool allWon : {false, true}) {
        SCOPED_TRACE(allWon);
        Progress::setIsWinAllPrize(allWon);
        g_flagTaskWinIntoStreet = 1;
        audioLog().clearCalls();
        ASSERT_NE(enter(), nullptr);
        EXPECT_EQ(played("sound/taskComplete.mp3"), !allWon);
        EXPECT_EQ(g_flagTaskWinIntoStreet, allWon ? 1 : 0);
    }
}

TEST_F(Street, AGirlWithoutASkinStaysSilent) {
    // No skin goes with this number. The model still appears and plays "daiji", but with a null
    // skin, and the sound id stays 0 because no voice was started for her.
    g_flagModel = 7;
    g_flagEnterFromWelcome = 1;
    ::Street* s = enter();
    ASSERT_NE(s, nullptr);
    auto* model = dynamic_cast<QVSkeletonAnimation*>(s->childByTag(::Street::kModelTag));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->skeleton().skin(), nullptr);
    EXPECT_EQ(model->state().current(0)->animation->name(), "daiji");
    EXPECT_EQ(s->m_modelSoundId, 0u);
}

TEST_F(Street, AnEmptyPackGivesAQuietStreet) {
    // Nothing of the street's own files: the street still comes up and every call is safe.
    engine::FileUtils::shared().setAssetRoot(assets_);
    // Textures loaded for the title would otherwise still be served from the cache and hide that
    // the files are absent. The log is cleared as well, so the lines checked at the end come from
    // this street.
    engine::TextureCache::shared().removeAll();
    logLines_.clear();
    // With the demo pack, friend 3 gives girls_002.png. Here the name must come back empty, so it
    // depends on the pack's files and not just on the number.
    g_flagFriendNum = 3;
    QVUtils::showScene(::Street::scene(), 0);
    frame();
    ::Street* s = running();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->childByTag(::Street::kModelTag), nullptr);
    EXPECT_EQ(s->m_panorama, nullptr);
    EXPECT_EQ(s->m_callButton, nullptr);
    // With no layout to load, neither dialog is added and the static layout pointer stays null.
    // The handlers after it are called without their model, strip or arguments to show that they
    // return quietly.
    s->phoneButtonOnClick(nullptr, nullptr);
    ::Street::showSelectShowSceneDialog(s);
    EXPECT_EQ(dialogCount(s), 0);
    EXPECT_EQ(::Street::m_selectShowlayerJson, nullptr);
    EXPECT_EQ(::Street::getBoyOrGirlFileName(), "");
    s->skeletonModelTalk();
    s->onScrollStreetMoveEnded(nullptr, nullptr);
    runMs(1000);
    // The log names the step and the file it failed to load, one line for each of the four parts
    // that could not be built.
    EXPECT_TRUE(logged("QVUtils: initModel: show/street/skeleton/jiedaomote2.json"));
    EXPECT_TRUE(logged("QVUtils: initStreetHouse: show/street/street/panoramas/panoramas.plist"));
    EXPECT_TRUE(logged("QVUtils: phoneButtonOnClick: Json/selectPeople.json"));
    EXPECT_TRUE(logged("QVUtils: showSelectShowSceneDialog: Json/selectShowScene.json"));
}

TEST_F(Street, TheCameraHidesTheControlsAndTheClosedPhotoBringsThemBack) {
    ::Street* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_snapshotLayer, nullptr);
    EXPECT_EQ(s->m_snapshotLayer->zOrder(), ::Street::kSnapshotZ);
    audioLog().clearCalls();
    host_->clearRequests();
    s->onButtonClick(s->m_popupMenu->getItemByTag(::Street::kTagCamera));
    // Either file format of the shutter sound counts.
    EXPECT_TRUE(played("sound/camera.wav") || played("sound/camera.mp3"));
    EXPECT_FALSE(s->m_popupMenu->isVisible());
    EXPECT_FALSE(s->m_taskButton->isVisible());
    EXPECT_FALSE(s->m_callButton->isVisible());
    // Hidden and disabled are checked apart, since the phone button must not react to touches
    // while it is out of sight.
    EXPECT_FALSE(s->m_callButton->isEnabled());
    // The photo's title picture is a plain engine sprite, while the street's own sprites also
    // derive from QVBase; that is how the two are told apart. The check runs before any frame, so
    // the picture must be gone by the time the click returns.
    for (engine::Node* child : s->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        EXPECT_FALSE(sprite && !dynamic_cast<QVBase*>(child)) << "the photo's title picture is gone";
    }
    runMs(750);  // past the flash
    JXSnapshotLayer* panel = s->m_snapshotLayer;
    // The photo panel's close button has to be visible before it is tapped, as it is the way back
    // to the controls.
    ASSERT_TRUE(panel->closeButton && panel->closeButton->isVisible());
    tap(centreOf(panel->closeButton));
    EXPECT_TRUE(s->m_popupMenu->isVisible());
    EXPECT_TRUE(s->m_taskButton->isVisible());
    EXPECT_TRUE(s->m_callButton->isVisible());
    EXPECT_TRUE(s->m_callButton->isEnabled());
    // Closing the photo asks the host for one more thing. The requests were cleared before the
    // camera was used, so the count belongs to this round alone.
    EXPECT_EQ(requestsOf(QVActionTypeShowChartboost).size(), 1u);
}

}  // namespace
