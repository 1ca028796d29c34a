// The mini-games on the demo pack, entered as the task board does: g_middleNextScene = the game's
// row and the router. Real touches on a 768 × 1024 screen (layout points are screen points there),
// the manual clock.
#pragma once

#include <cstdlib>
#include <string>

#include "../shell/shell_fixture.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"

class MiniGameTest : public ::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
        gltest::context(768, 1024);
    }

    // Launched, then routed into `row`; returns once the game's fade has finished. The first game
    // of the run shows its explanation first.
    template <class Game>
    Game* enterRow(int row, bool firstOfRun = false, int width = 768, int height = 1024) {
        host::rendererInit(width, height);
        frame();
        g_isFromActivityToGame = firstOfRun ? 1 : 0;
        g_middleNextScene = row;
        director().replaceScene(Middle::scene());
        for (int i = 0; i < 40; ++i) {
            frame();
            if (Game* game = runningGame<Game>()) {
                if (!director().isTransitionRunning()) return game;
            }
        }
        return nullptr;
    }
    template <class Game>
    Game* runningGame() {
        engine::Scene* scene = director().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<Game*>(scene->children()[0]);
    }
    void tap(const engine::Point& p) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
    }
    // How often the effect "sound/KEY.mp3" was played.
    int played(const std::string& key) {
        int n = 0;
        for (const audio::Call& c : audioLog().callsOf(audio::Op::PlayEffect))
            n += c.file == "sound/" + key + ".mp3";
        return n;
    }
    // Whole seconds of the clock, one frame a second.
    void tick(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock_.advanceMs(1000);
            director().drawFrame(1.0f);
        }
    }
};
