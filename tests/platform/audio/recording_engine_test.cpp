/*
 * Exercises the shared audio Engine through its recording backend: a test makes calls on the
 * engine, then reads back the call log, the active effects and the music state that
 * RecordingEngine keeps. The shared instance is reset around each test, so ids, volumes and log
 * entries from one test do not reach the next. Many expectations concern edge input, such as an
 * empty file name, an unknown id or an out-of-range volume, and what stays loaded or playing
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/audio/recording_engine.h"

namespace {

using audio::Engine;
using audio::kNoSound;
using audio::MusicState;
using audio::Op;
using audio::RecordingEngine;

// Both accessors look the engine up on each call, so they follow a reset or an install made in the
// middle of a test. rec() dereferences without a check and needs a recording backend in place.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }
    Engine& engine() { return Engine::shared(); }
    RecordingEngine& rec() { return *audio::recording(); }
};

TEST_F(AudioTest, DefaultBackendRecordsAndResetStartsAfresh) {
    ASSERT_NE(audio::recording(), nullptr);
    engine().playEffect("sound/button.mp3", false);
    EXPECT_EQ(rec().calls().size(), 1u);
    Engine::reset();
    EXPECT_TRUE(rec().calls().empty());
    EXPECT_EQ(rec().activeEffectCount(), 0u);
}

TEST_F(AudioTest, EffectIdsAreDistinctAndNeverAllBitsSet) {
    std::set<audio::SoundId> ids;
    for (int i = 0; i < 50; ++i) {
        audio::SoundId id = engine().playEffect("sound/button.mp3", i % 2 == 0);
        EXPECT_NE(id, kNoSound);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 50u);
}

TEST_F(AudioTest, EffectIdsWrapPastAllBitsAndZeroAndSkipIdsInUse) {
    audio::SoundId first = engine().playEffect("a.mp3", true);  // id 1 stays playing
    rec().setNextId(0xFFFFFFFEu);
    EXPECT_EQ(engine().playEffect("b.mp3", false), 0xFFFFFFFEu);
    // The counter now stands at all bits set, which is kNoSound, then passes 0, then 1, still held
    // by the looping a.mp3; the first free id is 2.
    audio::SoundId wrapped = engine().playEffect("c.mp3", false);
    EXPECT_NE(wrapped, kNoSound);
    EXPECT_NE(wrapped, 0u);
    EXPECT_NE(wrapped, first);
    EXPECT_EQ(wrapped, 2u);
}

TEST_F(AudioTest, StoppingUnknownOrNoSoundIdsIsHarmless) {
    audio::SoundId playing = engine().playEffect("sound/dryer.mp3", true);
    // None of these three ids names a running effect, so the one that plays must survive each
    // call.
    for (audio::SoundId id : {kNoSound, 0u, playing + 1000u}) {
        engine().stopEffect(id);
        EXPECT_TRUE(rec().isEffectActive(playing)) << id;
    }
    engine().stopEffect(playing);
    EXPECT_FALSE(rec().isEffectActive(playing));
    engine().stopEffect(playing);  // twice: still harmless
    // Three calls from the loop and two for the real id: a stop is logged even when it stops
    // nothing.
    EXPECT_EQ(rec().callsOf(Op::StopEffect).size(), 5u);
    EXPECT_EQ(rec().callsOf(Op::StopEffect).back().id, playing);
}

TEST_F(AudioTest, PlayLogsFileLoopIdAndCurrentVolume) {
    engine().setEffectsVolume(0.25f);
    audio::SoundId id = engine().playEffect("sound/callFriend.mp3", true);
    const audio::Call& call = rec().calls().back();
    EXPECT_EQ(call.op, Op::PlayEffect);
    EXPECT_EQ(call.file, "sound/callFriend.mp3");
    EXPECT_TRUE(call.loop);
    EXPECT_EQ(call.id, id);
    EXPECT_FLOAT_EQ(call.volume, 0.25f);
    // Playing loads the file, though nothing preloaded it.
    EXPECT_TRUE(rec().isLoaded("sound/callFriend.mp3"));
}

TEST_F(AudioTest, EmptyFileStartsNothing) {
    EXPECT_EQ(engine().playEffect("", false), kNoSound);
    EXPECT_EQ(rec().activeEffectCount(), 0u);
    engine().playMusic("", true);
    EXPECT_FALSE(engine().isMusicPlaying());
}

TEST_F(AudioTest, PauseResumeAndStopAllActOnEveryEffect) {
    audio::SoundId a = engine().playEffect("a.mp3", true);
    audio::SoundId b = engine().playEffect("b.mp3", false);
    engine().pauseAllEffects();
    EXPECT_TRUE(rec().isEffectPaused(a));
    EXPECT_TRUE(rec().isEffectPaused(b));
    engine().resumeAllEffects();
    EXPECT_FALSE(rec().isEffectPaused(a));
    EXPECT_FALSE(rec().isEffectPaused(b));
    engine().stopAllEffects();
    EXPECT_EQ(rec().activeEffectCount(), 0u);
}

TEST_F(AudioTest, VolumesAreClampedToUnitRange) {
    // NAN needs its own case: ordered comparisons with it are false, so a clamp built on them
    // alone may let it through. It must come out as 0.
    struct Case {
        float given, applied;
    } cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.5f, 0.0f}, {3.0f, 1.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        engine().setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(engine().effectsVolume(), c.applied) << c.given;
        // The log holds the clamped value, not the given one; it is read before setMusicVolume can
        // add an entry of its own.
        EXPECT_FLOAT_EQ(rec().calls().back().volume, c.applied) << c.given;
        engine().setMusicVolume(c.given);
        EXPECT_FLOAT_EQ(engine().musicVolume(), c.applied) << c.given;
    }
}

TEST_F(AudioTest, UnloadStopsThatFileOnlyAndDropsItsData) {
    engine().preloadEffect("sound/camera.wav");
    audio::SoundId cam = engine().playEffect("sound/camera.wav", true);
    audio::SoundId other = engine().playEffect("sound/button.mp3", true);
    // Both effects loop, so it is the unload that makes cam inactive.
    engine().unloadEffect("sound/camera.wav");
    EXPECT_FALSE(rec().isEffectActive(cam));
    EXPECT_TRUE(rec().isEffectActive(other));
    EXPECT_FALSE(rec().isLoaded("sound/camera.wav"));
    EXPECT_TRUE(rec().isLoaded("sound/button.mp3"));
}

TEST_F(AudioTest, PlayingMusicReplacesAndRestartsEvenTheSameFile) {
    engine().playMusic("music/bg1.mp3", true);
    engine().playMusic("music/bg2.mp3", false);
    EXPECT_EQ(rec().musicFile(), "music/bg2.mp3");
    EXPECT_FALSE(rec().musicLoops());
    engine().pauseMusic();
    engine().playMusic("music/bg2.mp3", true);  // a paused file plays again from its start
    EXPECT_EQ(rec().musicState(), MusicState::Playing);
    EXPECT_EQ(rec().callsOf(Op::PlayMusic).size(), 3u);
}

TEST_F(AudioTest, MusicStateMachine) {
    enum Step { Play, Stop, Pause, Resume };
    struct Case {
        std::vector<Step> steps;
        MusicState expected;
    } cases[] = {
        {{}, MusicState::Stopped},
        {{Play}, MusicState::Playing},
        {{Play, Pause}, MusicState::Paused},
        {{Play, Pause, Resume}, MusicState::Playing},
        {{Play, Stop}, MusicState::Stopped},
        {{Play, Stop, Resume}, MusicState::Stopped},  // stopped music does not come back
        {{Play, Stop, Pause}, MusicState::Stopped},
        {{Resume}, MusicState::Stopped},
        {{Play, Pause, Stop, Resume}, MusicState::Stopped},
    };
    for (const Case& c : cases) {
        // Each case must begin at Stopped; otherwise {Resume} would inherit the state left by the
        // case before it.
        Engine::reset();
        for (Step s : c.steps) {
            if (s == Play) engine().playMusic("music/bg.mp3", true);
            if (s == Stop) engine().stopMusic();
            if (s == Pause) engine().pauseMusic();
            if (s == Resume) engine().resumeMusic();
        }
        EXPECT_EQ(rec().musicState(), c.expected) << c.steps.size();
        EXPECT_EQ(engine().isMusicPlaying(), c.expected == MusicState::Playing);
    }
}

TEST_F(AudioTest, StoppedMusicKeepsItsData) {
    engine().playMusic("music/bg.mp3", true);
    engine().stopMusic();
    // Stopping music differs from unloading: the data and the file name both remain.
    EXPECT_TRUE(rec().isMusicLoaded("music/bg.mp3"));
    EXPECT_EQ(rec().musicFile(), "music/bg.mp3");
}

TEST_F(AudioTest, ShutdownStopsEverythingAndLaterPlaysStartNothing) {
    engine().playEffect("a.mp3", true);
    engine().playMusic("music/bg.mp3", true);
    engine().shutdown();
    EXPECT_EQ(rec().activeEffectCount(), 0u);
    EXPECT_FALSE(engine().isMusicPlaying());
    // The engine still takes calls after shutdown but refuses to start sound: no id for the
    // effect, no playing state for the music.
    EXPECT_EQ(engine().playEffect("a.mp3", false), kNoSound);
    engine().playMusic("music/bg.mp3", true);
    EXPECT_FALSE(engine().isMusicPlaying());
    EXPECT_TRUE(rec().isShutDown());
}

TEST_F(AudioTest, InstallReplacesTheBackendAndNullRestoresRecording) {
    struct Silent : RecordingEngine {};
    auto* silent = new Silent;
    // Ownership passes to Engine here; the raw pointer is kept for address comparison and must not
    // be dereferenced once another backend is installed.
    Engine::install(std::unique_ptr<Engine>(silent));
    EXPECT_EQ(&Engine::shared(), silent);
    Engine::install(nullptr);
    EXPECT_NE(&Engine::shared(), silent);
    EXPECT_NE(audio::recording(), nullptr);
}

}  // namespace
