// The splash's hand-over to the title scene and the Middle router: the loading picture, the
// release of unused textures, the music by target and the fades on either side.
#include "framework/core/QVActionType.h"
#include "framework/core/QVSprite.h"
#include "game/shell/Splash.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/fade_transition.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "shell_fixture.h"

namespace {

// A stand-in for a scene that is built elsewhere: counts how often it is made and entered.
struct StandIn {
    // Counts the calls of the factory, which shows both when a target is built and that it is
    // built once.
    int made = 0;
    // Keeps a reference, so the pointer can still be compared after the director has let the scene
    // go.
    engine::RefPtr<engine::Scene> last;
    Middle::SceneFactory factory() {
        // The lambda holds a pointer to this object, so the StandIn has to live as long as the
        // registered factory may be called.
        return [this] {
            ++made;
            last = engine::Scene::create();
            return last.get();
        };
    }
};

class RouterTest : public ShellTest {
  protected:
    engine::Scene* running() { return director().runningScene(); }
    // A scene's layer is its first child, so the type of that child tells which scene is running.
    bool middleIsRunning() {
        engine::Scene* scene = running();
        return scene && !scene->children().empty() && dynamic_cast<Middle*>(scene->children()[0]);
    }
};

TEST_F(RouterTest, SplashHandsOverToTheTitleSceneExactlyThreeSecondsAfterItWasMade) {
    StandIn title;
    // Has to come before rendererInit, because the title scene is built while the splash is being
    // set up.
    Middle::setSceneFactory(kNextSceneWelcome, title.factory());
    host::rendererInit(768, 1024);
    EXPECT_EQ(title.made, 1) << "built while the splash shows";
    engine::Scene* splash = running();

    while (sinceLaunch() < 2875) frame();
    EXPECT_EQ(running(), splash);
    EXPECT_TRUE(requestsOf(QVActionTypeSplashFinished).empty());
    frame();  // 3000 ms
    ASSERT_EQ(requestsOf(QVActionTypeSplashFinished).size(), 1u);
    EXPECT_EQ(requestsOf(QVActionTypeSplashFinished)[0].text, "");
    frame();  // the replacement takes effect at the start of the next frame, with no fade
    EXPECT_EQ(running(), title.last.get());
    EXPECT_FALSE(director().isTransitionRunning());

    // Five more seconds would bring out a timer that repeats: the host must not be told twice, nor
    // the title built again.
    runMs(5000);
    EXPECT_EQ(requestsOf(QVActionTypeSplashFinished).size(), 1u) << "once per start";
    EXPECT_EQ(title.made, 1);
}

TEST_F(RouterTest, SplashWaitsWhatIsLeftOfItsThreeSecondsToTheMillisecond) {
    struct Case {
        std::int64_t enteredAfterMs;  // from the splash's making to its enter transition's end
        std::int64_t handOverMs;      // from then to the hand-over; 0: at once
    } const cases[] = {{0, 3000}, {1250, 1750}, {2875, 125}, {3000, 0}, {3500, 0}};
    // The three seconds count from the making of the splash, not from its entering: entered after
    // 1250 ms, it waits 3000 - 1250 = 1750 ms more. At 3000 ms or later nothing is left, and the
    // wait is 0 instead of a negative time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enteredAfterMs);
        // Each case needs its own start, since requests are counted from zero and the splash is
        // made anew.
        freshProcess();
        StandIn title;
        Middle::setSceneFactory(kNextSceneWelcome, title.factory());
        engine::RefPtr<engine::Scene> splash = Splash::scene();
        // Moves the clock without running a frame, so the splash grows older before it has
        // entered.
        clock_.advanceMs(c.enteredAfterMs);
        director().runWithScene(splash.get());
        // With no time left, the hand-over happens inside runWithScene itself, before any frame.
        EXPECT_EQ(requestsOf(QVActionTypeSplashFinished).size(), c.handOverMs == 0 ? 1u : 0u);
        if (c.handOverMs > 0) {
            // Stops one frame short of the hand-over: for 1750 ms this runs 1625 ms, and the next
            // frame of 125 ms must bring it.
            runMs(c.handOverMs - kFrameMs);
            EXPECT_TRUE(requestsOf(QVActionTypeSplashFinished).empty());
            frame();
            EXPECT_EQ(requestsOf(QVActionTypeSplashFinished).size(), 1u);
        }
        frame();
        EXPECT_EQ(running(), title.last.get());
    }
}

TEST_F(RouterTest, SplashWithoutATitleSceneStaysAndSaysSo) {
    host::rendererInit(768, 1024);
    engine::Scene* splash = running();
    runMs(3500);
    EXPECT_EQ(running(), splash);
    // The host is told that the splash is over even though there is no scene to go to.
    EXPECT_EQ(requestsOf(QVActionTypeSplashFinished).size(), 1u);
    EXPECT_TRUE(logged("QVUtils: onGotoNextSceneTimer: no title scene"));
}

TEST_F(RouterTest, MiddleShowsTheLoadingPictureAndHidesTheBanner) {
    // Set before the scene is made, because the picture takes its scale while it is being built.
    TO_SCALE_WIDTH = 0.75f;
    engine::RefPtr<engine::Scene> scene = Middle::scene();
    ASSERT_EQ(scene->children().size(), 1u);
    Middle* middle = dynamic_cast<Middle*>(scene->children()[0]);
    ASSERT_NE(middle, nullptr);
    ASSERT_EQ(middle->children().size(), 1u);
    QVSprite* picture = dynamic_cast<QVSprite*>(middle->children()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSpriteFileName(), Middle::kLoadingPicture);
    // The middle of the 768 × 1024 layout.
    EXPECT_FLOAT_EQ(picture->position().x, 384);
    EXPECT_FLOAT_EQ(picture->position().y, 512);
    EXPECT_FLOAT_EQ(picture->scaleX(), 0.75f);
    EXPECT_FLOAT_EQ(picture->scaleY(), 0.75f);
    // Content size is measured before scaling, so the picture is still 16 wide at scale 0.75.
    EXPECT_FLOAT_EQ(picture->contentSize().width, 16);
    // No scene has been run yet: making Middle is enough to send the request.
    EXPECT_EQ(requestsOf(QVActionTypeHideAds).size(), 1u);
}

TEST_F(RouterTest, MiddlePicksTheMusicOfItsTargetAndFadesIntoIt) {
    struct Case {
        int number;
        const char* music;  // null: what was playing goes on
    } const cases[] = {
        {kNextSceneGame001, "sound/bgMusicStreet.mp3"},
        {kNextSceneGame002, "sound/bgMusicStreet.mp3"},
        {kNextSceneGame003, "sound/bgMusicStreet.mp3"},
        {kNextSceneSpa, "sound/bgMusicSpaMakeUpDressUp.mp3"},
        {kNextSceneMakeUp, "sound/bgMusicSpaMakeUpDressUp.mp3"},
        {kNextSceneDressUp, "sound/bgMusicSpaMakeUpDressUp.mp3"},
        {kNextSceneBoyFriend, "sound/bgMusicSpaMakeUpDressUp.mp3"},
        {kNextSceneGirlFriend, "sound/bgMusicSpaMakeUpDressUp.mp3"},
        {kNextSceneShow, nullptr},
        {kNextSceneStreet, "sound/bgMusicStreet.mp3"},
        {kNextSceneWelcome, nullptr},
        {kNextScenePrize, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        freshProcess();
        StandIn target;
        Middle::setSceneFactory(c.number, target.factory());
        QVUtils::playBackgroundMusic("sound/bgMusicStreet.mp3");  // the street's music was playing
        // Drops the call made on the line above, so the music counted below was asked for by
        // Middle.
        audioLog().clearCalls();
        g_middleNextScene = c.number;
        director().runWithScene(Middle::scene());
        // Entering Middle merely schedules the switch. The target is built in the first frame
        // after it.
        EXPECT_EQ(target.made, 0) << "nothing before the next action update";

        frame();
        EXPECT_EQ(target.made, 1);
        std::vector<audio::Call> music = audioLog().callsOf(audio::Op::PlayMusic);
        if (c.music) {
            // Asked for again even when it is the music already playing.
            ASSERT_EQ(music.size(), 1u);
            EXPECT_EQ(music[0].file, c.music);
        } else {
            EXPECT_TRUE(music.empty());
        }
        frame();  // the fade starts, and takes its first step
        // The incoming scene already counts as the running one while the fade is still going on.
        EXPECT_EQ(running(), target.last.get());
        ASSERT_TRUE(director().isTransitionRunning());
        EXPECT_FLOAT_EQ(director().transition()->duration(), Middle::kFadeSeconds);
        // The fade took 0.125 s in the frame above. These two frames bring it to 0.375 s, and the
        // one after them to the full 0.5 s.
        runMs(250);
        EXPECT_TRUE(director().isTransitionRunning());
        frame();  // 0.5 s
        EXPECT_FALSE(director().isTransitionRunning());
        EXPECT_EQ(running(), target.last.get());
        EXPECT_EQ(g_middleNextScene, c.number) << "kept after the switch";
    }
}

TEST_F(RouterTest, MiddleStaysOnItsLoadingPictureForNumbersWithoutAScene) {
    for (int number : {4, 13, 0, 99, int(kNextSceneStreet)}) {  // the street is not built into this test
        SCOPED_TRACE(number);
        freshProcess();
        // The street's number is known to the router, so its factory is cleared to get the case of
        // a known target that cannot be built.
        Middle::setSceneFactory(kNextSceneStreet, nullptr);
        audioLog().clearCalls();
        g_middleNextScene = number;
        director().runWithScene(Middle::scene());
        // Long enough for a wrongly started fade to have finished and replaced Middle.
        runMs(2000);
        EXPECT_TRUE(middleIsRunning());
        EXPECT_FALSE(director().isTransitionRunning());
        // Holds for the street too, although it has music of its own: without a scene to show, the
        // music is left as it is.
        EXPECT_TRUE(audioLog().callsOf(audio::Op::PlayMusic).empty());
        // Unused textures are freed before the target is looked up, so this happens even when
        // there is nowhere to go.
        EXPECT_TRUE(logged("QVUtils: gotoNextScene: removeUnusedTextures..."));
        EXPECT_TRUE(logged("QVUtils: gotoNextScene: no scene for " + std::to_string(number)));
    }
}

TEST_F(RouterTest, MiddleFreesUnusedTexturesOnlyOnceItsFadeIsOver) {
    gltest::writeSolidPng(assets_, "kept.png", 4, 4, {0, 255, 0, 255});
    gltest::writeSolidPng(assets_, "unused.png", 4, 4, {255, 0, 0, 255});
    StandIn street;
    Middle::setSceneFactory(kNextSceneStreet, street.factory());
    engine::RefPtr<engine::Scene> before = engine::Scene::create();
    // The sprite is held beyond the life of its scene, so kept.png stays in use when the textures
    // are cleared. Nothing but the cache holds unused.png.
    engine::RefPtr<engine::Sprite> holder = engine::Sprite::create("kept.png");
    ASSERT_NE(holder.get(), nullptr);
    before->addChild(holder.get());
    director().runWithScene(before.get());
    ASSERT_NE(engine::TextureCache::shared().load("unused.png"), nullptr);
    frame();  // the pool lets go of what the loads handed it

    g_middleNextScene = kNextSceneStreet;
    QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
    frame();  // the fade into Middle starts
    ASSERT_TRUE(middleIsRunning());
    ASSERT_TRUE(director().isTransitionRunning());
    EXPECT_FLOAT_EQ(director().transition()->duration(), Middle::kFadeSeconds);
    std::int64_t fadeMs = 0;
    // While the fade runs, the old scene is still being drawn, so its textures must stay. The 2000
    // ms limit ends the loop if the fade does not.
    while (director().isTransitionRunning() && fadeMs < 2000) {
        EXPECT_FALSE(logged("QVUtils: gotoNextScene: removeUnusedTextures..."));
        EXPECT_NE(engine::TextureCache::shared().textureForKey("unused.png"), nullptr);
        frame();
        fadeMs += kFrameMs;
    }
    // The fade lasts 0.5 s, which is four frames of 125 ms.
    EXPECT_LE(fadeMs, 500);
    frame();  // the next action update after the fade
    EXPECT_TRUE(logged("QVUtils: gotoNextScene: removeUnusedTextures..."));
    EXPECT_EQ(engine::TextureCache::shared().textureForKey("unused.png"), nullptr);
    EXPECT_NE(engine::TextureCache::shared().textureForKey("kept.png"), nullptr);
    // The same step that clears the textures goes on to build the target.
    EXPECT_EQ(street.made, 1);
}

TEST_F(RouterTest, LeavingMiddleCutsTheSoundEffectsStillPlaying) {
    Common::loadEffect();
    StandIn show;
    Middle::setSceneFactory(kNextSceneShow, show.factory());
    g_middleNextScene = kNextSceneShow;
    director().runWithScene(Middle::scene());
    // Started once Middle is running, so the sound belongs to the time that leaving Middle has to
    // end.
    unsigned id = QVUtils::playEffect("dryer", true);
    ASSERT_NE(id, QVUtils::kNoSound);
    // The first frame builds the target and the second starts the fade, so after 250 ms the fade
    // has done 0.125 s of its 0.5 s.
    runMs(250);
    EXPECT_TRUE(audioLog().isEffectActive(id)) << "Middle is still on screen, fading out";
    // The fade ends 625 ms after Middle entered, and this reaches 750 ms. The sound stops when
    // Middle leaves the screen, not when the switch begins.
    runMs(500);
    EXPECT_FALSE(middleIsRunning());
    EXPECT_FALSE(audioLog().isEffectActive(id));
    EXPECT_EQ(audioLog().activeEffectCount(), 0u);
}

}  // namespace
