// GameApp through the host's entries: the launch at several screen sizes, the start-up timer,
// background and foreground around the 30 s rule, a lost GL context and the quit answer.
#include <algorithm>

#include "framework/core/QVActionType.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Progress.h"
#include "game/shell/Splash.h"
#include "platform/engine/nodes/scene.h"
#include "shell_fixture.h"

namespace {

class GameAppTest : public ShellTest {
  protected:
    // rendererInit is the host's entry for both cases: the first call in a process launches the
    // game, while a later one only restores the context. The default size is the design size,
    // which gives a scale of 1.
    void launch(int width = 768, int height = 1024) { host::rendererInit(width, height); }
    // The expected request texts are comma-separated fields built from the game's own constants,
    // so a changed key or link does not break the tests, but a changed field order does.
    const std::string kCrossPromotion = std::string(",1,") + GameSettings::kMoreGameAppKey;
    const std::string kRating =
        std::string(",") + GameAppTimer::kRatingMessage + "," + GameSettings::kStorePageLink + ",0";
};

TEST_F(GameAppTest, LaunchFitsTheDesignWindowWithNoBorder) {
    // The larger of width/768 and height/1024 scales the design window, and the rest is cropped
    // evenly. For 720x1280 that is 1.25: 720/1.25 leaves 576 visible, the origin is (768-576)/2 =
    // 96 and the width scale 576/768 = 0.75. For 1200x1024 it is 1.5625, so 1024/1.5625 = 655.36
    // is visible and the origin is (1024-655.36)/2 = 184.32.
    struct Case {
        int width, height;
        float visibleWidth, visibleHeight, originX, originY, scaleWidth;
    } const cases[] = {
        {720, 1280, 576, 1024, 96, 0, 0.75f},  // narrower than 3:4: cropped at the sides
        {1080, 1920, 576, 1024, 96, 0, 0.75f},
        {768, 1024, 768, 1024, 0, 0, 1.0f},            // the design size itself
        {1536, 2048, 768, 1024, 0, 0, 1.0f},           // twice the design size
        {1200, 1024, 768, 655.36f, 0, 184.32f, 1.0f},  // wider: cropped at top and bottom, scale stays 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Without a new process for each row, the second rendererInit would count as a restored
        // context instead of a launch at the new size.
        freshProcess();
        launch(c.width, c.height);
        ASSERT_NE(GameApp::shared(), nullptr);
        EXPECT_FLOAT_EQ(director().frameSize().width, c.width);
        // The window keeps the design size at each screen size; only the visible part and its
        // origin differ.
        EXPECT_FLOAT_EQ(director().winSize().width, 768);
        EXPECT_FLOAT_EQ(director().winSize().height, 1024);
        EXPECT_NEAR(director().visibleSize().width, c.visibleWidth, 1e-3);
        EXPECT_NEAR(director().visibleSize().height, c.visibleHeight, 1e-3);
        EXPECT_NEAR(director().visibleOrigin().x, c.originX, 1e-3);
        EXPECT_NEAR(director().visibleOrigin().y, c.originY, 1e-3);
        EXPECT_FLOAT_EQ(TO_SCALE_WIDTH, c.scaleWidth);
        EXPECT_FLOAT_EQ(TO_SCALE_HEIGHT, 1.0f);
    }
}

TEST_F(GameAppTest, LaunchStartsTheSplashTheSoundsAndTheBridge) {
    launch();
    EXPECT_FLOAT_EQ(director().frameInterval(), 1.0f / 60);
    engine::Scene* running = director().runningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->children().size(), 1u);
    EXPECT_NE(dynamic_cast<Splash*>(running->children()[0]), nullptr);

    EXPECT_TRUE(QVUtils::s_volume0Mute);
    // The title scene, built while the splash waits, has registered its four voice lines first.
    ASSERT_EQ(QVUtils::s_effectVector.size(), 44u);
    EXPECT_EQ(QVUtils::s_effectVector.front(), "sound/dub_girl_a_01.mp3");
    // The title's four lines fill indexes 0 to 3, so shared effect 0 is expected at index 4. The
    // order of registration matters to this check.
    for (int i = 0; i < Common::kSharedEffectCount; ++i) {
        EXPECT_EQ(QVUtils::s_effectVector[4 + i], Common::kSharedEffects[i]) << i;
    }
    EXPECT_EQ(QVUtils::s_effectVector.back(), "sound/modelCall.mp3");
    // There are as many preload calls as registered names, so registering a sound also loads it.
    EXPECT_EQ(audioLog().callsOf(audio::Op::PreloadEffect).size(), 44u);
    EXPECT_TRUE(audioLog().isLoaded("sound/camera.wav"));
    // The bridge is started: the first launch after installing marks its first run.
    EXPECT_FALSE(store_.persistedBool(kQVKeyFirstRun2, true));
    // The launch itself asks the host for nothing; the requests come from the start-up timer two
    // seconds later.
    EXPECT_TRUE(host_->requests().empty());
    // The timers' target is made now and held for the application's life, past the pool.
    ASSERT_NE(GameApp::shared()->timer(), nullptr);
    frame();
    EXPECT_GE(GameApp::shared()->timer()->referenceCount(), 1u);
}

TEST_F(GameAppTest, StartUpTimerFiresOnceTwoSecondsAfterLaunch) {
    struct Case {
        const char* name;
        bool storedFirstRun;  // what the store says before the launch (absent = first run)
        bool setStored;
        bool interstitial;
    } const cases[] = {
        {"first session after installing", true, false, false},
        {"a later session", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshProcess();
        // The first row leaves the key absent, because a missing value is what the game meets
        // after installing.
        if (c.setStored) Progress::setIsFirstRunAfterInstall(c.storedFirstRun);
        launch();
        // A frame moves the clock by 125 ms. Fifteen of them reach 1875 ms, where nothing may have
        // been asked yet, and the sixteenth lands exactly on 2000 ms.
        std::int64_t launchedAt = clock_.nowMs();
        while (clock_.nowMs() - launchedAt < 1875) frame();
        EXPECT_TRUE(requestsOf(QVActionTypeUpdateMoreGameData).empty());
        frame();  // 2000 ms
        ASSERT_EQ(requestsOf(QVActionTypeUpdateMoreGameData).size(), 1u);
        EXPECT_EQ(requestsOf(QVActionTypeUpdateMoreGameData)[0].text, kCrossPromotion);
        ASSERT_EQ(requestsOf(QVActionTypeCheckRatingOnStartup).size(), 1u);
        EXPECT_EQ(requestsOf(QVActionTypeCheckRatingOnStartup)[0].text, kRating);
        ASSERT_EQ(requestsOf(QVActionTypePrepareAdsFullScreen).size(), 1u);
        EXPECT_EQ(requestsOf(QVActionTypePrepareAdsFullScreen)[0].text, GameSettings::kFullScreenAdUnitId);
        std::vector<host::Request> interstitials = requestsOf(QVActionTypeShowChartboost);
        ASSERT_EQ(interstitials.size(), c.interstitial ? 1u : 0u);
        // The text tells the occasions apart: "1" comes from the start-up timer, "2" from a return
        // after a long absence.
        if (c.interstitial) {
            EXPECT_EQ(interstitials[0].text, "1");
        }
        // True is passed as the fallback, so the check holds only if false has really been written
        // to the store. The next launch then counts as a later session.
        EXPECT_FALSE(store_.persistedBool(ProgressKey::kIsFirstRunAfterInstall, true));

        // Long enough for four more rounds of two seconds, so a repeating timer would show up in
        // the counts.
        runMs(8000);
        EXPECT_EQ(requestsOf(QVActionTypeUpdateMoreGameData).size(), 1u) << "fires once";
        EXPECT_EQ(requestsOf(QVActionTypeShowChartboost).size(), c.interstitial ? 1u : 0u);
    }
}

TEST_F(GameAppTest, ForegroundAfterThirtySecondsAsksForTheResumeInterstitialAndRefreshesLater) {
    struct Case {
        // The limit belongs to the long side: 29999 ms away is still a short absence, 30000 ms is
        // a long one.
        std::int64_t awayMs;
        bool longAbsence;
    } const cases[] = {{1, false}, {29999, false}, {30000, true}, {600000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.awayMs);
        freshProcess();
        launch();
        runMs(2500);  // the start-up timer is done
        // Music has to be playing before the pause, or there would be nothing to stop and bring
        // back.
        QVUtils::playBackgroundMusic("sound/bgMusicStreet.mp3");
        // Drops what the launch and its timer have left behind, so that the counts and log lines
        // below come from the return alone.
        host_->clearRequests();
        logLines_.clear();

        host::pause();
        EXPECT_FALSE(director().isAnimating());
        EXPECT_EQ(audioLog().musicState(), audio::MusicState::Stopped);
        // The pause records the time, and the return measures the absence from it.
        EXPECT_EQ(GameApp::shared()->lastBackgroundTime(), clock_.nowMs());
        // Only the clock moves; no frames run while the game is away.
        clock_.advanceMs(c.awayMs);
        host::resume();
        EXPECT_TRUE(director().isAnimating());
        // The pause stopped the music outright, so the return has to start the same file again.
        EXPECT_EQ(audioLog().musicState(), audio::MusicState::Playing);
        EXPECT_EQ(audioLog().musicFile(), "sound/bgMusicStreet.mp3");
        EXPECT_EQ(logged("QVUtils: enterForeground: session resume less than: 30000"), !c.longAbsence);

        // The interstitial is asked for during the resume call itself, whereas the data refresh
        // and the rating check wait for a timer of their own.
        std::vector<host::Request> interstitials = requestsOf(QVActionTypeShowChartboost);
        ASSERT_EQ(interstitials.size(), c.longAbsence ? 1u : 0u);
        if (c.longAbsence) {
            EXPECT_EQ(interstitials[0].text, "2");
        }
        // The same step as after launch: nothing at 1875 ms, then the refresh on the frame that
        // reaches 2000 ms.
        runMs(1875);
        EXPECT_TRUE(requestsOf(QVActionTypeUpdateMoreGameData).empty());
        frame();  // 2000 ms after coming back
        EXPECT_EQ(requestsOf(QVActionTypeUpdateMoreGameData).size(), c.longAbsence ? 1u : 0u);
        EXPECT_EQ(requestsOf(QVActionTypeCheckRatingOnStartup).size(), c.longAbsence ? 1u : 0u);
        runMs(5000);
        EXPECT_EQ(requestsOf(QVActionTypeUpdateMoreGameData).size(), c.longAbsence ? 1u : 0u) << "once";
        // The resume refresh preloads no ad and shows nothing more.
        EXPECT_TRUE(requestsOf(QVActionTypePrepareAdsFullScreen).empty());
        EXPECT_EQ(requestsOf(QVActionTypeShowChartboost).size(), c.longAbsence ? 1u : 0u);
    }
}

TEST_F(GameAppTest, ForegroundWithoutABackgroundCountsFromTheLaunch) {
    launch();
    frame();
    // Called directly, with no pause before it, so no background time has been recorded. The
    // absence is counted from the launch one frame earlier, far below the 30000 ms limit.
    GameApp::shared()->enterForeground();
    EXPECT_TRUE(logged("QVUtils: enterForeground: session resume less than: 30000"));
    EXPECT_TRUE(requestsOf(QVActionTypeShowChartboost).empty());
}

TEST_F(GameAppTest, SecondRendererCallRestoresWithoutAnySceneChange) {
    int comeBack = 0;
    // Only the address of this variable is used, as the observer's identity for adding and
    // removing.
    int owner = 0;
    engine::NotificationCenter::shared().addObserver(&owner,
                                                     engine::NotificationCallback([&](engine::Ref* object) {
                                                         EXPECT_EQ(object, nullptr);
                                                         ++comeBack;
                                                     }),
                                                     "event_come_to_foreground");
    launch(720, 1280);
    runMs(1000);
    GameApp* app = GameApp::shared();
    engine::Scene* running = director().runningScene();
    // Taken before the second call; a launch run twice would preload the sounds again and raise
    // this count.
    std::size_t preloads = audioLog().callsOf(audio::Op::PreloadEffect).size();

    // The app already exists, so this call restores the context and posts the foreground
    // notification once, with a null object.
    host::rendererInit(720, 1280);
    EXPECT_EQ(comeBack, 1);
    EXPECT_EQ(GameApp::shared(), app);
    EXPECT_EQ(director().runningScene(), running);
    EXPECT_FALSE(director().isTransitionRunning());
    EXPECT_EQ(audioLog().callsOf(audio::Op::PreloadEffect).size(), preloads);
    EXPECT_FLOAT_EQ(TO_SCALE_WIDTH, 0.75f);
    frame();
    EXPECT_EQ(director().runningScene(), running);
    // The callback holds references to this function's locals, so it must be gone before the
    // function returns.
    engine::NotificationCenter::shared().removeAllObservers(&owner);
}

TEST_F(GameAppTest, QuitAnswerEndsTheGame) {
    launch();
    // Shows that the loop was running, so the false below can only come from the answer.
    ASSERT_TRUE(host::runFrame());
    host_->answer(0, "", QVActionTypeQuit);
    EXPECT_TRUE(director().hasEnded());
    // A false return is how the host learns that there are no more frames to run.
    EXPECT_FALSE(host::runFrame());
}

TEST_F(GameAppTest, EndingTheApplicationShutsTheAudioDown) {
    launch();
    GameApp::destroy();
    EXPECT_TRUE(audioLog().isShutDown());
}

}  // namespace
