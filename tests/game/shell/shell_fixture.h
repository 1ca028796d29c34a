// The shell's test fixture: a fresh process as far as the game can tell. A manual wall clock, a
// temporary store and asset folder, the recording host and audio, captured log lines, the shared
// GL context current (sprites upload textures), and the game plugged into the host's entries.
// Frames are driven with exact steps so timers land on whole milliseconds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "framework/core/QVUtils.h"
#include "game/shell/Common.h"
#include "game/shell/GameApp.h"
#include "game/shell/Middle.h"
#include "game/shell/SceneState.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/recording_engine.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/director/director.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/notification_center.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/host/driver.h"
#include "platform/host/recording_host.h"
#include "platform/host/transport.h"
#include "support/gl_test_context.h"
#include "support/temp_store.h"

class ShellTest : public ::testing::Test {
  protected:
    static constexpr std::int64_t kLaunchMs = 1'700'000'000'000;
    // An exact binary fraction: 8 frames a second, timers fire on whole milliseconds.
    static constexpr float kFrameSeconds = 0.125f;
    static constexpr std::int64_t kFrameMs = 125;

    void SetUp() override {
        if (!gltest::context(64, 64)) GTEST_SKIP() << "no GL";
        engine::Director::shared().reset();
        host::resetDriver();
        host::Transport::reset();
        audio::Engine::reset();
        resetGameState();
        assets_ = gltest::tempFolder();
        mkdir((assets_ + "welcome").c_str(), 0755);
        gltest::writeSolidPng(assets_, "welcome/loading.png", 16, 8, {255, 255, 255, 255});
        engine::FileUtils::shared().setAssetRoot(assets_);
        previousSink_ = engine::setLogSink(
            [this](engine::LogPriority, const std::string& tag, const std::string& message) {
                logLines_.push_back(tag + ": " + message);
            });
        host_ = host::recordingHost();
        ASSERT_NE(host_, nullptr);
        GameApp::installHostHooks();
    }

    void TearDown() override {
        GameApp::destroy();
        engine::Director::shared().reset();
        engine::ReleasePool::shared().drain();
        engine::TextureCache::shared().reset();
        engine::NotificationCenter::shared().reset();
        engine::FileUtils::shared().reset();
        host::resetDriver();
        host::Transport::reset();
        audio::Engine::reset();
        resetGameState();
        engine::setLogSink(previousSink_);
    }

    static void resetGameState() {
        QVUtils::resetAudioState();
        QVUtils::resetBridgeState();
        QVUtils::resetRequestState();
        QVUtils::resetClickThrottle();
        Common::resetState();
        Middle::resetSceneFactories();
        SceneState::resetAll();
        g_middleNextScene = kNextSceneStreet;
        TO_SCALE_WIDTH = 1.0f;
        TO_SCALE_HEIGHT = 1.0f;
    }

    // A new process for the next case of a table: the application ended, engine, host and audio
    // fresh, the game plugged in again. The store and the clock carry on.
    void freshProcess() {
        GameApp::destroy();
        engine::Director::shared().reset();
        host::resetDriver();
        audio::Engine::reset();
        resetGameState();
        host_->clearRequests();
        logLines_.clear();
        GameApp::installHostHooks();
    }

    // One frame of kFrameMs, the wall clock moving with it.
    void frame() {
        clock_.advanceMs(kFrameMs);
        engine::Director::shared().drawFrame(kFrameSeconds);
    }
    void runMs(std::int64_t ms) {
        for (std::int64_t done = 0; done < ms; done += kFrameMs) frame();
    }
    // Milliseconds since the launch.
    std::int64_t sinceLaunch() const { return clock_.nowMs() - kLaunchMs; }

    std::vector<host::Request> requestsOf(int action) const {
        std::vector<host::Request> out;
        for (const host::Request& r : host_->requests()) {
            if (r.action == action) out.push_back(r);
        }
        return out;
    }
    bool logged(const std::string& line) const {
        for (const std::string& l : logLines_) {
            if (l == line) return true;
        }
        return false;
    }
    audio::RecordingEngine& audioLog() { return *audio::recording(); }
    engine::Director& director() { return engine::Director::shared(); }

    engine::ManualClock clock_{kLaunchMs};
    TempStore store_;
    std::string assets_;
    std::vector<std::string> logLines_;
    engine::LogSink previousSink_;
    host::RecordingHost* host_ = nullptr;
};
