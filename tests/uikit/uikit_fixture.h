// Shared by the UI kit's tests: a running scene on the game's 768 × 1024 design window (drawn
// into a small GL screen), pictures of distinct sizes so a button's picture can be told by its
// size, a manual wall clock, a temporary store, the recording audio and host, and an owner that
// writes down the tags of the items it hears. Everything is put back as it was afterwards.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/QVBase.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/recording_engine.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/base/log.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/host/recording_host.h"
#include "platform/host/transport.h"
#include "support/gl_test_context.h"
#include "support/temp_store.h"
#include "uikit/JXToolbar.h"

namespace uikittest {

// The scene that owns a toolbar or a dialog.
struct Owner : engine::Ref {
    void onButtonClick(engine::Node* sender) { tags.push_back(sender ? sender->tag() : -1); }
    void onClick(engine::Node* node, engine::Touch*) { clicks.push_back(node ? node->tag() : -1); }
    std::vector<int> tags;
    std::vector<int> clicks;
};

// Takes every touch that reaches the bottom of the dispatch order.
struct Below : engine::TargetedTouchDelegate {
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class UikitTest : public gltest::SceneTest {
  protected:
    static constexpr int64_t kStartMs = 1'000'000;
    static constexpr float kFrameSeconds = 1.0f / 60;

    UikitTest() : SceneTest(96, 128, 768, 1024) {}

    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        for (const char* dir : {"base", "button", "dialog"}) mkdir((folder_ + dir).c_str(), 0755);
        picture("base/none.png", 4);
        picture("button/music_def_on.png", 80);
        picture("button/music_def_off.png", 82);
        picture("button/music_on.png", 84);
        picture("button/music_off.png", 86);
        picture("button/menu.png", 80);
        picture("button/menu_opened.png", 88);
        picture("button/a.png", 80);
        picture("button/b.png", 80);
        picture("button/c.png", 80);
        picture("button/d.png", 80);
        picture("dialog/panel.png", 400);
        picture("dialog/ok.png", 60);
        engine::FileUtils::shared().setAssetRoot(folder_);
        audio::Engine::reset();
        host::Transport::reset();
        resetQV();
        previousSink_ =
            engine::setLogSink([this](engine::LogPriority, const std::string& tag, const std::string& line) {
                logLines_.push_back(tag + ": " + line);
            });
        scene_ = engine::Scene::create();
        engine::Director::shared().runWithScene(scene_);
        owner_ = new Owner();
        owner_->release();
        dispatcher().addTargetedDelegate(&below_, 1000, true);
    }

    void TearDown() override {
        if (IsSkipped()) return SceneTest::TearDown();
        dispatcher().removeDelegate(&below_);
        engine::setLogSink(previousSink_);
        SceneTest::TearDown();
        engine::ReleasePool::shared().drain();
        engine::FileUtils::shared().reset();
        host::Transport::reset();
        resetQV();
        audio::Engine::reset();
    }

    static void resetQV() {
        QVUtils::resetAudioState();
        QVUtils::resetBridgeState();
        QVUtils::resetRequestState();
        QVBase::globalMovingTouchId = -1;
        QVBase::toggleSelectedObj = nullptr;
        JXToolbar::s_keyMenuClickedTime = 0;
    }

    // A square picture of `side` points.
    void picture(const std::string& name, int side) {
        gltest::writeSolidPng(folder_, name, side, side, engine::Color4B{200, 100, 50, 255});
    }

    static engine::TouchDispatcher& dispatcher() { return engine::Director::shared().touchDispatcher(); }
    void tap(const engine::Point& p, int id = 0) {
        dispatcher().beginTouch(id, p);
        dispatcher().endTouch(id, p);
    }
    // Frames of 1/60 s, the wall clock moving with them.
    void runSeconds(float seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) {
            clock_.advanceMs(16);
            engine::Director::shared().drawFrame(kFrameSeconds);
        }
    }
    std::vector<host::Request> requestsOf(int action) const {
        std::vector<host::Request> out;
        if (host::RecordingHost* host = host::recordingHost()) {
            for (const host::Request& r : host->requests()) {
                if (r.action == action) out.push_back(r);
            }
        }
        return out;
    }
    bool logged(const std::string& line) const {
        for (const std::string& l : logLines_) {
            if (l == line) return true;
        }
        return false;
    }

    engine::ManualClock clock_{kStartMs};
    TempStore store_;
    engine::Scene* scene_ = nullptr;
    engine::RefPtr<Owner> owner_;
    Below below_;
    std::vector<std::string> logLines_;
    engine::LogSink previousSink_;
};

}  // namespace uikittest
