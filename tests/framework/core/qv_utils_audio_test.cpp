/*
 * Runs the audio side of QVUtils against a recording device and checks both the state the device
 * ends in and the calls that reached it. Effects are registered under a key and played by key or
 * index, while music is remembered by file name. Music and effects each have a mute switch, kept
 * in user defaults and cached in QVUtils, which works by volume zero (the mode after a reset) or
 * by pausing. This state is static, so the fixture resets it around each test, and a stored switch
 * must be written before QVUtils first reads it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/QVUtils.h"
#include "platform/audio/recording_engine.h"
#include "platform/engine/resources/user_defaults.h"
#include "support/temp_store.h"

namespace {

using audio::MusicState;
using audio::Op;

// A fresh audio device, a fresh store on its own file and the audio state of a new process.
class QVUtilsAudio : public ::testing::Test {
  protected:
    // Case loops call TearDown and SetUp by hand to give each row this same clean start. The
    // device pointer is borrowed from the engine, so it has to be fetched again after each
    // Engine::reset.
    void SetUp() override {
        store_ = std::make_unique<TempStore>();
        audio::Engine::reset();
        QVUtils::resetAudioState();
        device_ = audio::recording();
        // When the framework calls SetUp, a failure here skips the test body. When a case loop
        // calls it, the failure only leaves SetUp and the loop goes on.
        ASSERT_NE(device_, nullptr);
    }
    // The store goes last, so QVUtils and the engine are reset while it still exists. After this
    // call device_ must not be used until SetUp has run again.
    void TearDown() override {
        QVUtils::resetAudioState();
        audio::Engine::reset();
        store_.reset();
    }
    // What a restarted game would read back: only flushed values.
    int persistedInt(const std::string& key, int fallback) { return store_->persistedInt(key, fallback); }
    // Writes the switch past QVUtils, the way an earlier run would have left it. It only has an
    // effect while the cached switch is still unread.
    void storeMuted(const char* key) {
        engine::UserDefaults::shared().setInt(key, 1);
        engine::UserDefaults::shared().flush();
    }
    // Counts from the last clearCalls or engine reset, not from the last action, so expected
    // numbers add up over a test.
    std::size_t count(Op op) const { return device_->callsOf(op).size(); }

    std::unique_ptr<TempStore> store_;
    audio::RecordingEngine* device_ = nullptr;
};

TEST_F(QVUtilsAudio, EffectKeyIsTheBaseNameOfTheFile) {
    struct Case {
        const char* file;
        const char* key;
    };
    // The folder is cut off before the extension. "a.b/c" shows why: cutting at the first dot of
    // the whole path would give "a" instead of "c".
    const Case cases[] = {
        {"sound/button.mp3", "button"},
        {"button.mp3", "button"},
        {"sound/button", "button"},
        {"a.b/c", "c"},
        {"x", "x"},
        {"s/v/voice001.ogg", "voice001"},
    };
    for (const Case& c : cases) EXPECT_EQ(QVUtils::effectKeyOfFile(c.file), c.key) << c.file;
}

// Duplicates are judged by key and not by path. "other/button.wav" also gives "button", so it is
// neither listed nor preloaded, and the first path stays in use.
TEST_F(QVUtilsAudio, AddEffectOnceRegistersAKeyOnlyOnce) {
    QVUtils::addEffectOnce("sound/button.mp3");
    QVUtils::addEffectOnce("sound/button.mp3");
    QVUtils::addEffectOnce("other/button.wav");
    ASSERT_EQ(QVUtils::s_effectKeyVector, std::vector<std::string>{"button"});
    EXPECT_EQ(QVUtils::s_effectVector, std::vector<std::string>{"sound/button.mp3"});
    EXPECT_TRUE(device_->isLoaded("sound/button.mp3"));
    EXPECT_EQ(count(Op::PreloadEffect), 1u);
}

// Unlike addEffectOnce, addEffect appends without looking for the key. The lookup returns the
// first match, so index 0 and its file win over the later entry.
TEST_F(QVUtilsAudio, AddEffectKeepsDuplicatesAndTheFirstPlays) {
    QVUtils::addEffect("sound/button.mp3");
    QVUtils::addEffect("button", "sound/other.mp3");
    EXPECT_EQ(QVUtils::s_effectKeyVector.size(), 2u);
    EXPECT_EQ(QVUtils::getEffectIndexByKey("button"), 0);
    unsigned id = QVUtils::playEffect("button");
    ASSERT_NE(id, QVUtils::kNoSound);
    EXPECT_EQ(device_->callsOf(Op::PlayEffect).back().file, "sound/button.mp3");
    EXPECT_TRUE(device_->isEffectActive(id));
}

TEST_F(QVUtilsAudio, UnknownKeysAndNumbersPlayNothing) {
    QVUtils::addEffect("sound/a.mp3");
    EXPECT_EQ(QVUtils::getEffectIndexByKey("b"), -1);
    EXPECT_EQ(QVUtils::playEffect("b"), QVUtils::kNoSound);
    EXPECT_EQ(QVUtils::playEffectForce("b"), QVUtils::kNoSound);
    // With one effect registered only index 0 is valid, so 1 tests the upper edge. -1 is what a
    // failed key lookup returns, so that result can go straight into the index forms.
    for (int index : {-1, 1, 100}) {
        EXPECT_EQ(QVUtils::playEffectByIndex(index), QVUtils::kNoSound) << index;
        EXPECT_EQ(QVUtils::playEffectForceByIndex(index), QVUtils::kNoSound) << index;
    }
    // Checked before the valid play below, so zero here proves that no rejected request got as far
    // as the device.
    EXPECT_EQ(count(Op::PlayEffect), 0u);
    EXPECT_NE(QVUtils::playEffectByIndex(0, true), QVUtils::kNoSound);
    EXPECT_TRUE(device_->callsOf(Op::PlayEffect).back().loop);
}

TEST_F(QVUtilsAudio, MutedEffectsPlaySilentlyInVolumeZeroModeAndNotAtAllInPauseMode) {
    struct Case {
        bool volume0;
        bool muted;
        bool plays;
        float volumeAfter;
    };
    // A muted effect in volume zero mode still gets an id, with the effects volume at 0. In pause
    // mode it gets kNoSound and the volume stays at 1.
    const Case cases[] = {
        {true, false, true, 1.0f},
        {true, true, true, 0.0f},
        {false, false, true, 1.0f},
        {false, true, false, 1.0f},
    };
    for (const Case& c : cases) {
        // Each row needs an unread switch. Without the reset, the value cached by the row before
        // would hide what storeMuted writes.
        TearDown();
        SetUp();
        QVUtils::setVolume0ToMute(c.volume0);
        QVUtils::addEffectOnce("sound/pop.mp3");
        // Stored after the effect is registered and still obeyed, so registering does not read the
        // switch; playEffect does.
        if (c.muted) storeMuted("isEffectMute");
        unsigned id = QVUtils::playEffect("pop");
        EXPECT_EQ(id != QVUtils::kNoSound, c.plays) << c.volume0 << c.muted;
        EXPECT_FLOAT_EQ(device_->effectsVolume(), c.volumeAfter) << c.volume0 << c.muted;
        // The forced form plays whatever the switch says (silently while the volume is 0).
        EXPECT_NE(QVUtils::playEffectForce("pop"), QVUtils::kNoSound);
    }
}

TEST_F(QVUtilsAudio, EffectsSwitchIsStoredAndMutesByVolumeOrPause) {
    QVUtils::addEffectOnce("sound/loop.mp3");
    // Looped so that the effect is still active when the pause half of the test looks at it.
    unsigned id = QVUtils::playEffect("loop", true);
    QVUtils::setIsEffectMute(true);
    EXPECT_TRUE(QVUtils::getIsEffectMute());
    // The fallback -1 tells "nothing written" apart from a stored 0. Only flushed values are read
    // back, so the setter has to flush as well as write.
    EXPECT_EQ(persistedInt("isEffectMute", -1), 1);
    EXPECT_FLOAT_EQ(device_->effectsVolume(), 0.0f);
    QVUtils::setIsEffectMute(false);
    EXPECT_EQ(persistedInt("isEffectMute", -1), 0);
    EXPECT_FLOAT_EQ(device_->effectsVolume(), 1.0f);

    // The mode changes while effects are unmuted, so no zero volume is left over from the first
    // half.
    QVUtils::setVolume0ToMute(false);
    QVUtils::setIsEffectMute(true);
    EXPECT_TRUE(device_->isEffectPaused(id));
    QVUtils::setIsEffectMute(false);
    EXPECT_FALSE(device_->isEffectPaused(id));
}

TEST_F(QVUtilsAudio, TheFirstSetAlwaysWritesAndARepeatedValueWritesNothing) {
    QVUtils::setIsBGMusicMute(false);  // the cache is still "not read": written
    EXPECT_EQ(persistedInt("isBGMusicMute", -1), 0);
    QVUtils::playBackgroundMusic("music/a.mp3");
    // Music is playing by now, so a repeated set that did not return early would have something to
    // act on and would show up in the emptied record.
    device_->clearCalls();
    engine::UserDefaults::shared().setInt("isBGMusicMute", 7);  // a write would overwrite this
    QVUtils::setIsBGMusicMute(false);
    EXPECT_EQ(engine::UserDefaults::shared().getInt("isBGMusicMute"), 7);
    EXPECT_TRUE(device_->calls().empty());
}

// A write to the key from outside QVUtils goes unnoticed once the switch has been read, until
// resetAudioState forgets the cached value.
TEST_F(QVUtilsAudio, TheStoredMusicSwitchIsReadOnceAtTheFirstQuery) {
    storeMuted("isBGMusicMute");
    EXPECT_TRUE(QVUtils::getIsBGMusicMute());
    engine::UserDefaults::shared().setInt("isBGMusicMute", 0);
    EXPECT_TRUE(QVUtils::getIsBGMusicMute());  // the cache answers
}

TEST_F(QVUtilsAudio, StoredMusicMuteStartsMusicAtVolumeZeroOrNotAtAll) {
    storeMuted("isBGMusicMute");
    QVUtils::playBackgroundMusic("music/street.mp3");
    EXPECT_EQ(device_->musicState(), MusicState::Playing);
    EXPECT_FLOAT_EQ(device_->musicVolume(), 0.0f);
    EXPECT_TRUE(device_->musicLoops());

    TearDown();
    SetUp();
    storeMuted("isBGMusicMute");
    // In pause mode the play request reaches only s_currentBGMusic. Unmuting then has no paused
    // track to resume and must start the remembered file.
    QVUtils::setVolume0ToMute(false);
    QVUtils::playBackgroundMusic("music/street.mp3");
    EXPECT_EQ(count(Op::PlayMusic), 0u);
    EXPECT_EQ(QVUtils::s_currentBGMusic, "music/street.mp3");
    QVUtils::setIsBGMusicMute(false);
    EXPECT_EQ(device_->musicState(), MusicState::Playing);
    EXPECT_EQ(device_->musicFile(), "music/street.mp3");
}

// The chosen volume is kept apart from the device volume. The device goes 0.6, 0, 0.3: unmuting
// uses the value chosen while muted, not the one from before. A single PlayMusic shows that the
// track kept running throughout.
TEST_F(QVUtilsAudio, VolumeZeroModeMutesAndRestoresTheChosenVolume) {
    QVUtils::setBackgroundMusicVolume(0.6f);
    QVUtils::playBackgroundMusic("music/a.mp3");
    EXPECT_FLOAT_EQ(device_->musicVolume(), 0.6f);
    QVUtils::setIsBGMusicMute(true);
    EXPECT_FLOAT_EQ(device_->musicVolume(), 0.0f);
    EXPECT_EQ(device_->musicState(), MusicState::Playing);
    QVUtils::setBackgroundMusicVolume(0.3f);  // only remembered while muted
    EXPECT_FLOAT_EQ(device_->musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(QVUtils::getBackgroundMusicVolume(), 0.3f);
    QVUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(device_->musicVolume(), 0.3f);
    EXPECT_EQ(count(Op::PlayMusic), 1u);
}

// Unmuting has to choose between resuming and starting. It resumes while the paused file is still
// the current one; once another file was requested under mute, resuming would bring back the old
// track.
TEST_F(QVUtilsAudio, PauseModeResumesUnchangedMusicAndRestartsChangedMusic) {
    QVUtils::setVolume0ToMute(false);
    QVUtils::playBackgroundMusic("music/a.mp3");
    QVUtils::setIsBGMusicMute(true);
    EXPECT_EQ(device_->musicState(), MusicState::Paused);
    QVUtils::setIsBGMusicMute(false);
    EXPECT_EQ(device_->musicState(), MusicState::Playing);
    EXPECT_EQ(count(Op::ResumeMusic), 1u);
    EXPECT_EQ(count(Op::PlayMusic), 1u);

    QVUtils::setIsBGMusicMute(true);
    QVUtils::playBackgroundMusic("music/b.mp3");  // remembered only
    EXPECT_EQ(count(Op::PlayMusic), 1u);
    QVUtils::setIsBGMusicMute(false);
    EXPECT_EQ(count(Op::PlayMusic), 2u);
    EXPECT_EQ(device_->musicFile(), "music/b.mp3");
    EXPECT_EQ(device_->musicState(), MusicState::Playing);
}

TEST_F(QVUtilsAudio, SwitchingWithoutMusicOnlyStoresTheSwitch) {
    QVUtils::setIsBGMusicMute(true);
    QVUtils::setIsBGMusicMute(false);
    // The counts are unsigned, so a sum of zero means that each of them is zero.
    EXPECT_EQ(
        count(Op::PauseMusic) + count(Op::ResumeMusic) + count(Op::SetMusicVolume) + count(Op::PlayMusic),
        0u);
    EXPECT_EQ(persistedInt("isBGMusicMute", -1), 0);
}

TEST_F(QVUtilsAudio, MusicStartsAgainAfterABackgroundAndForegroundCycle) {
    QVUtils::addEffectOnce("sound/loop.mp3");
    unsigned effect = QVUtils::playEffect("loop", true);
    QVUtils::playBackgroundMusic("music/street.mp3");
    // Going to the background stops the music and the effects instead of pausing them.
    // s_bgMusicIsPlaying stays true on purpose: resumeMusic relies on it to start the remembered
    // file with a second PlayMusic.
    QVUtils::pauseMusic();
    EXPECT_EQ(device_->musicState(), MusicState::Stopped);
    EXPECT_FALSE(device_->isEffectActive(effect));
    EXPECT_TRUE(QVUtils::s_bgMusicIsPlaying);
    QVUtils::resumeMusic();
    EXPECT_EQ(device_->musicState(), MusicState::Playing);
    EXPECT_EQ(device_->musicFile(), "music/street.mp3");
    EXPECT_TRUE(device_->musicLoops());
    EXPECT_EQ(count(Op::PlayMusic), 2u);
}

// The music switch alone decides here: with music muted, pauseMusic also leaves the looping effect
// running, although effects are not muted.
TEST_F(QVUtilsAudio, BackgroundCycleWhileMutedOrStoppedLeavesEverythingAlone) {
    QVUtils::addEffectOnce("sound/loop.mp3");
    unsigned effect = QVUtils::playEffect("loop", true);
    QVUtils::playBackgroundMusic("music/a.mp3");
    QVUtils::setIsBGMusicMute(true);
    device_->clearCalls();
    QVUtils::pauseMusic();
    QVUtils::resumeMusic();
    EXPECT_TRUE(device_->calls().empty());
    EXPECT_TRUE(device_->isEffectActive(effect));

    QVUtils::setIsBGMusicMute(false);
    // An explicit stop clears the playing flag, which pauseMusic does not. That is how resumeMusic
    // tells music the game ended from music the background cut off.
    QVUtils::stopBackgroundMusic();
    EXPECT_FALSE(QVUtils::s_bgMusicIsPlaying);
    device_->clearCalls();
    QVUtils::resumeMusic();  // none was started
    EXPECT_EQ(count(Op::PlayMusic), 0u);
    QVUtils::stopBackgroundMusic();  // already stopped: the device is not asked
    EXPECT_EQ(count(Op::StopMusic), 0u);
}

TEST_F(QVUtilsAudio, ReleaseAndClearUnloadEffects) {
    QVUtils::addEffectOnce("sound/a.mp3");
    QVUtils::addEffectOnce("sound/b.mp3");
    // Releasing unloads the file but keeps its entry, so "a" is still found at index 0 and the
    // indexes of later effects do not shift. Only clearEffect empties both lists.
    QVUtils::releaseEffect("sound/a.mp3");
    EXPECT_FALSE(device_->isLoaded("sound/a.mp3"));
    EXPECT_EQ(QVUtils::getEffectIndexByKey("a"), 0);
    QVUtils::clearEffect();
    EXPECT_FALSE(device_->isLoaded("sound/b.mp3"));
    EXPECT_TRUE(QVUtils::s_effectKeyVector.empty());
    EXPECT_TRUE(QVUtils::s_effectVector.empty());
    EXPECT_EQ(QVUtils::playEffect("b"), QVUtils::kNoSound);
}

TEST_F(QVUtilsAudio, StopOneOrAllEffects) {
    QVUtils::addEffectOnce("sound/a.mp3");
    // Each play gets its own id, even for the same key, so stopEffect can end one playback and
    // leave the other running.
    unsigned first = QVUtils::playEffect("a", true);
    unsigned second = QVUtils::playEffect("a", true);
    QVUtils::stopEffect(first);
    EXPECT_FALSE(device_->isEffectActive(first));
    EXPECT_TRUE(device_->isEffectActive(second));
    QVUtils::stopAllEffect();
    EXPECT_EQ(device_->activeEffectCount(), 0u);
}

TEST_F(QVUtilsAudio, HostCommandsPauseAndResumeWhateverTheSwitchesSay) {
    QVUtils::addEffectOnce("sound/loop.mp3");
    unsigned effect = QVUtils::playEffect("loop", true);
    QVUtils::playBackgroundMusic("music/a.mp3");
    // In volume zero mode muted music is still Playing, so the host's pause is a real change of
    // state, and the resume undoes it without asking the switch.
    QVUtils::setIsBGMusicMute(true);
    QVUtils::hostPauseAudio();
    EXPECT_EQ(device_->musicState(), MusicState::Paused);
    EXPECT_TRUE(device_->isEffectPaused(effect));
    QVUtils::hostResumeAudio();
    EXPECT_EQ(device_->musicState(), MusicState::Playing);
    EXPECT_FALSE(device_->isEffectPaused(effect));
}

TEST_F(QVUtilsAudio, HostRestoreKeepsMutedVolumesAtZero) {
    struct Case {
        bool musicMuted;
        bool effectsMuted;
        float music;
        float effects;
    };
    // The result follows from the switches and the chosen volumes, not from what the device held.
    // In the first row 0.1 and 0.0 become 0.5 and 1.0; in the second, music stays at 0 because it
    // is muted.
    const Case cases[] = {
        {false, false, 0.5f, 1.0f},
        {true, false, 0.0f, 1.0f},
        {false, true, 0.5f, 0.0f},
        {true, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        QVUtils::setBackgroundMusicVolume(0.5f);
        QVUtils::playBackgroundMusic("music/a.mp3");
        QVUtils::setIsBGMusicMute(c.musicMuted);
        QVUtils::setIsEffectMute(c.effectsMuted);
        // Set on the device directly, so the 0.5 remembered by QVUtils is untouched and can be
        // restored.
        device_->setMusicVolume(0.1f);  // as the host may have left them
        device_->setEffectsVolume(0.0f);
        if (c.musicMuted) device_->setMusicVolume(0.0f);
        QVUtils::hostRestoreAudio();
        EXPECT_FLOAT_EQ(device_->musicVolume(), c.music) << c.musicMuted << c.effectsMuted;
        EXPECT_FLOAT_EQ(device_->effectsVolume(), c.effects) << c.musicMuted << c.effectsMuted;
    }
}

TEST_F(QVUtilsAudio, HostRestoreInPauseModeResumesEverything) {
    QVUtils::setVolume0ToMute(false);
    QVUtils::playBackgroundMusic("music/a.mp3");
    QVUtils::setIsBGMusicMute(true);
    EXPECT_EQ(device_->musicState(), MusicState::Paused);
    // The music switch is still on here. In pause mode the restore resumes the music anyway, as
    // hostResumeAudio does.
    QVUtils::hostRestoreAudio();
    EXPECT_EQ(device_->musicState(), MusicState::Playing);
    EXPECT_EQ(count(Op::ResumeAllEffects), 1u);
}

}  // namespace
