// Common's shared sounds, voice lines, numbered musics and ad requests, against the recording
// audio backend and host.
#include "framework/core/QVActionType.h"
#include "game/shell/GameSettings.h"
#include "platform/engine/base/random.h"
#include "shell_fixture.h"

namespace {

// Both helpers filter the recorded calls by operation, so effects and music stay apart and keep
// the order in which they started. The log grows until it is cleared, so a test that checks one
// stage alone has to clear it first.
class CommonTest : public ShellTest {
  protected:
    // The files of the effects started since the last clear, in order.
    std::vector<std::string> playedEffects() {
        std::vector<std::string> files;
        for (const audio::Call& call : audioLog().callsOf(audio::Op::PlayEffect)) files.push_back(call.file);
        return files;
    }
    std::vector<std::string> playedMusic() {
        std::vector<std::string> files;
        for (const audio::Call& call : audioLog().callsOf(audio::Op::PlayMusic)) files.push_back(call.file);
        return files;
    }
};

TEST_F(CommonTest, SharedEffectsPlayByTheirBaseNamesAndOthersStaySilent) {
    Common::loadEffect();
    ASSERT_EQ(QVUtils::s_effectVector.size(), 40u);
    // Paths and keys are two parallel lists with one index. The key is the file's base name, which
    // is how "camera" finds "sound/camera.wav".
    for (int i = 0; i < Common::kSharedEffectCount; ++i) {
        EXPECT_EQ(QVUtils::s_effectVector[i], Common::kSharedEffects[i]);
        EXPECT_EQ(QVUtils::s_effectKeyVector[i], QVUtils::effectKeyOfFile(Common::kSharedEffects[i]));
    }
    // Leaves only the four requests below in the log.
    audioLog().clearCalls();
    QVUtils::playEffect("dub_common_07");
    QVUtils::playEffect("camera");
    // Nothing is registered under "s1" or "s2" after the shared load, so these two requests start
    // no file and raise no error.
    QVUtils::playEffect("s1");
    QVUtils::playEffect("s2");
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"sound/dub_common_07.mp3", "sound/camera.wav"}));
}

TEST_F(CommonTest, LoadingAgainEmptiesTheEffectTableFirst) {
    Common::loadEffect();
    QVUtils::addEffectOnce("sound/street_only.mp3");  // a scene's own effect
    ASSERT_EQ(QVUtils::s_effectVector.size(), 41u);
    // The scene's effect made 41 entries; the count can only return to 40 if the table is emptied
    // before it is filled.
    Common::loadEffect();
    EXPECT_EQ(QVUtils::s_effectVector.size(), 40u);
    // The key is gone (-1 means not found) and the sound itself is unloaded, while the shared ones
    // are loaded again.
    EXPECT_EQ(QVUtils::getEffectIndexByKey("street_only"), -1);
    EXPECT_FALSE(audioLog().isLoaded("sound/street_only.mp3"));
    EXPECT_TRUE(audioLog().isLoaded("sound/button.mp3"));
}

TEST_F(CommonTest, RandomVoiceLineAvoidsARepeatOnceAndSpeaksOnlyItsOwnLines) {
    struct Case {
        const char* name;
        int kind;
        int previous;  // g_flagTheSameSound before the call
        std::vector<int> draws;
        int drawn;           // g_flagTheSameSound after
        const char* played;  // null: silent
    } const cases[] = {
        {"kind 1 speaks", 1, 0, {2}, 3, "sound/dub_common_03.mp3"},
        {"a repeat is drawn again", 1, 3, {2, 0}, 1, "sound/dub_common_01.mp3"},
        {"the second draw stands", 1, 3, {2, 2}, 3, "sound/dub_common_03.mp3"},
        {"kind 1 tops out at line 05", 1, 0, {4}, 5, "sound/dub_common_05.mp3"},
        {"kind 2 below line 04 is silent", 2, 0, {2}, 3, nullptr},
        {"kind 2 line 04", 2, 0, {3}, 4, "sound/dub_common_04.mp3"},
        {"kind 2 line 08", 2, 0, {7}, 8, "sound/dub_common_08.mp3"},
        {"kind 3 below line 07 is silent", 3, 0, {5}, 6, nullptr},
        {"kind 3 line 07", 3, 0, {6}, 7, "sound/dub_common_07.mp3"},
        {"kind 3 line 11", 3, 0, {10}, 11, "sound/dub_common_11.mp3"},
        {"a silent draw still counts as the last one", 2, 3, {2, 0}, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from reset state, so that the index of a silent row is -1 and not left
        // over from the row before.
        Common::resetState();
        Common::loadEffect();
        audioLog().clearCalls();
        // Set after the reset, which could otherwise overwrite it.
        g_flagTheSameSound = c.previous;
        engine::RandomScript script(c.draws);
        Common::playRandomModelEffect(c.kind);
        // An empty script proves the number of draws: one as a rule, two after a repeat.
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_EQ(g_flagTheSameSound, c.drawn);
        if (c.played) {
            EXPECT_EQ(playedEffects(), std::vector<std::string>{c.played});
            // This index records only a line that was spoken, whereas g_flagTheSameSound records
            // every line drawn, even a silent one.
            EXPECT_EQ(Common::s_randomModelEffectIdx, c.drawn);
        } else {
            EXPECT_TRUE(playedEffects().empty());
            EXPECT_EQ(Common::s_randomModelEffectIdx, -1);
        }
    }
}

TEST_F(CommonTest, UnknownVoiceKindsDrawNothing) {
    Common::loadEffect();
    audioLog().clearCalls();
    g_flagTheSameSound = 2;
    for (int kind : {0, 4, -1}) {
        engine::RandomScript script({1, 1});
        Common::playRandomModelEffect(kind);
        EXPECT_EQ(script.remaining(), 2u) << kind;
    }
    EXPECT_EQ(g_flagTheSameSound, 2);
    EXPECT_TRUE(playedEffects().empty());
}

TEST_F(CommonTest, LaughFollowsTheStreetFlagAndNeedsItsEffectsRegistered) {
    Common::loadEffect();
    for (int flag : {0, 1, 2, 3}) {
        g_streetSoundFlag = flag;
        Common::playModelEffectHaha();
    }
    EXPECT_TRUE(playedEffects().empty()) << "no shared file behind s1 and s2";

    // The key is given outright, because the base name of this file would be "laugh1" and not the
    // "s1" that is asked for.
    QVUtils::addEffect("s1", "sound/laugh1.mp3");
    QVUtils::addEffect("s2", "sound/laugh2.mp3");
    audioLog().clearCalls();
    for (int flag : {0, 1, 2, 3}) {
        g_streetSoundFlag = flag;
        Common::playModelEffectHaha();
    }
    // Two of the four flags lead to a laugh, each to a different one, and the other two stay
    // silent.
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"sound/laugh1.mp3", "sound/laugh2.mp3"}));
}

TEST_F(CommonTest, NumberedMusicSkipsTheNumberAskedForLastEvenAfterOtherMusic) {
    Common::playBgMusic(3);
    // The same number again starts nothing, so the log holds one file.
    Common::playBgMusic(3);
    EXPECT_EQ(playedMusic(), std::vector<std::string>{"sound/background3.mp3"});
    EXPECT_TRUE(audioLog().musicLoops());

    // Started past the numbered call, so the remembered number is still 3. Asking for 3 next is
    // therefore skipped and the street music goes on, while 5 differs and starts.
    QVUtils::playBackgroundMusic("sound/bgMusicStreet.mp3");  // the router's choice
    Common::playBgMusic(3);
    EXPECT_EQ(audioLog().musicFile(), "sound/bgMusicStreet.mp3");
    Common::playBgMusic(5);
    EXPECT_EQ(audioLog().musicFile(), "sound/background5.mp3");
    EXPECT_EQ(Common::s_bgMusicIndex, 5);

    Common::stopBgMusic();
    EXPECT_EQ(audioLog().musicState(), audio::MusicState::Stopped);
    // The remembered number is still 5 after the stop, so this call is taken for a repeat. Another
    // number would have to be asked for before 5 could start again.
    Common::playBgMusic(5);
    EXPECT_EQ(audioLog().musicState(), audio::MusicState::Stopped) << "the number is not reset by a stop";
}

TEST_F(CommonTest, MusicByNamePlaysTheMp3OfAPictureNameOnceInARow) {
    struct Step {
        const char* asked;
        const char* played;  // null: nothing new starts
    } const steps[] = {
        {"show/backdrop01.png", "show/backdrop01.mp3"},
        {"show/backdrop01.mp3", nullptr},  // the same file once made ".mp3"
        {"show/backdrop01.png", nullptr},
        {"sound/street.mp3", "sound/street.mp3"},
        {"a.png.png", "a.mp3.png"},  // only the first ".png"
        {"show/backdrop01.png", "show/backdrop01.mp3"},
    };
    // The steps build on each other: clearing the log does not clear the remembered name. Names
    // are compared after ".png" has become ".mp3", which makes the second and third steps repeats,
    // while the last one plays again because other music came between.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.asked);
        audioLog().clearCalls();
        Common::playBgMusic(std::string(step.asked));
        if (step.played) {
            EXPECT_EQ(playedMusic(), std::vector<std::string>{step.played});
        } else {
            EXPECT_TRUE(playedMusic().empty());
        }
    }
}

TEST_F(CommonTest, BannerAndInterstitialRequests) {
    QVUtils::start();
    Common::showAds();
    ASSERT_EQ(requestsOf(QVActionTypeShowAds).size(), 1u);
    EXPECT_EQ(requestsOf(QVActionTypeShowAds)[0].text,
              std::string("5,-2,-1,0,0,") + GameSettings::kBannerAdUnitId + ",0,0");

    // Once with both flags false and once with both true, to show that neither holds the request
    // back.
    Common::showChartBoost(false, false);
    Common::showChartBoost(true, true);
    std::vector<host::Request> interstitials = requestsOf(QVActionTypeShowChartboost);
    ASSERT_EQ(interstitials.size(), 2u) << "on every call, whatever the flags";
    EXPECT_EQ(interstitials[0].text, "");
    EXPECT_TRUE(logged("QVUtils: showChartBoost: show chart boost integration."));

    QVUtils::setAdsDisabled(true);
    // These flags let a request through a moment ago, so a count that stays at 2 is due to the
    // switch alone.
    Common::showChartBoost(true, true);
    EXPECT_EQ(requestsOf(QVActionTypeShowChartboost).size(), 2u) << "ads switched off";
}

}  // namespace
