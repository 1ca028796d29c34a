// The show stage's test fixture: the demo pack, the stage entered through the router as the
// street's doors enter it, real taps, and the recorded sounds.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "game/shell/PBase.h"
#include "game/street/Show.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"
#include "../../shell/shell_fixture.h"
#include "support/gl_test_context.h"
#include "uikit/JXModalDialog.h"

namespace showtest {

using engine::Point;

// The result is in world space, so a parent's offset, scale or mirroring is already worked in and
// the point can go straight to tap.
inline Point centreOf(engine::Node* node) {
    return node->convertToWorldSpace(Point(node->contentSize().width / 2, node->contentSize().height / 2));
}

inline std::string fixture(const char* name) {
    const char* source = std::getenv("GLIMORA_SOURCE_DIR");
    // Without GLIMORA_SOURCE_DIR the path is relative to the working directory.
    return std::string(source ? source : ".") + "/tests/fixtures/show/" + name;
}

// SetUp readies assets, GL and renderer; enter routes to the stage and returns it, or null; the
// other helpers tap it, inspect its children or read the audio log.
class ShowStage : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A skip in the base only leaves the base's SetUp, so it has to be checked again here.
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
        gltest::context(768, 1024);
        host::rendererInit(768, 1024);
        runMs(3125);  // past the splash
        friendClickTimes = 0;
    }

    ::Show* enter(int backdrop) {
        while (director().isTransitionRunning()) frame();
        // An old show is swapped for an empty scene first; otherwise running() could return the
        // previous stage when the new one failed to appear.
        if (running()) {
            QVUtils::showScene(engine::Scene::create(), 0);
            frame();
        }
        // The backdrop and the destination are passed through globals, set before the router scene
        // is made.
        g_flagShow = backdrop;
        g_middleNextScene = kNextSceneShow;
        QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
        runMs(1250);
        return running();
    }
    ::Show* running() {
        engine::Scene* scene = director().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        // The cast gives null while another layer, such as the router, is the first child.
        return dynamic_cast<::Show*>(scene->children()[0]);
    }
    void tap(const Point& p) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
    }
    std::string lastMusic() {
        const auto calls = audioLog().callsOf(audio::Op::PlayMusic);
        return calls.empty() ? std::string() : calls.back().file;
    }
    std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const audio::Call& c : audioLog().callsOf(audio::Op::PlayEffect)) out.push_back(c.file);
        return out;
    }
    int countEffect(const std::string& part) {
        int n = 0;
        for (const std::string& f : effects()) n += f.find(part) != std::string::npos;
        return n;
    }
    static int dialogCount(engine::Node* stage) {
        int n = 0;
        for (engine::Node* c : stage->children()) n += dynamic_cast<JXModalDialog*>(c) != nullptr;
        return n;
    }
    static std::vector<engine::Node*> lashes(::Show* s) {
        std::vector<engine::Node*> out;
        for (engine::Node* c : s->m_leadModel->children()) {
            // Several lash layers share one tag, so the children are walked instead of asking for
            // a single node by tag.
            if (c->tag() == PBase::kLashTag) out.push_back(c);
        }
        return out;
    }
};

}  // namespace showtest
