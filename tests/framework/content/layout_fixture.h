// Shared by the layout tests: a drawing scene over a temporary asset root holding a few pictures
// and a bitmap font, and helpers to write layout files from widget snippets.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/resources/file_utils.h"
#include "support/gl_test_context.h"

namespace layouttest {

constexpr int kScreen = 256;

// A widget object: classname, options (the classname and name added) and children.
inline std::string widget(const std::string& kind, const std::string& name, const std::string& options = "",
                          const std::string& children = "") {
    std::string o = "\"classname\": \"" + kind + "\", \"name\": \"" + name + "\"";
    if (!options.empty()) o += ", " + options;
    return "{\"classname\": \"" + kind + "\", \"options\": {" + o + "}, \"children\": [" + children + "]}";
}

// A layout whose root panel fills the screen with its anchor at the lower-left corner, so that
// the root's children are placed at their own x, y.
inline std::string layout(const std::string& children, const std::string& animations = "",
                          const std::string& extra = "") {
    std::string doc = "{";
    if (!extra.empty()) doc += extra + ", ";
    doc += "\"textures\": [], \"texturesPng\": [], \"widgetTree\": " +
           widget("Panel", "root",
                  "\"width\": 256, \"height\": 256, \"anchorPointX\": 0, \"anchorPointY\": 0", children) +
           ", \"animation\": {\"actionlist\": [" + animations + "]}}";
    return doc;
}

class LayoutTest : public gltest::SceneTest {
  protected:
    LayoutTest() : SceneTest(kScreen, kScreen, kScreen, kScreen) {}

    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        engine::FileUtils::shared().setAssetRoot(folder_);
        gltest::writeSolidPng(folder_, "star.png", 20, 10, engine::Color4B{255, 255, 255, 255});
        gltest::writeSolidPng(folder_, "btn.png", 40, 20, engine::Color4B{255, 0, 0, 255});
        gltest::writeSolidPng(folder_, "btn_down.png", 40, 20, engine::Color4B{0, 255, 0, 255});
        gltest::writeSolidPng(folder_, "digits.png", 32, 16, engine::Color4B{255, 255, 255, 255});
        write("digits.fnt",
              "info face=\"d\" size=16\n"
              "common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1\n"
              "page id=0 file=\"digits.png\"\n"
              "chars count=2\n"
              "char id=49 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0\n"
              "char id=50 x=8 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0\n");
        previousSink_ = engine::setLogSink([this](engine::LogPriority, const std::string&,
                                                  const std::string& line) { logLines_.push_back(line); });
    }

    void TearDown() override {
        engine::setLogSink(previousSink_);
        engine::FileUtils::shared().reset();
        SceneTest::TearDown();
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ + name, std::ios::binary) << text;
    }

    // Writes `text` as name and loads it.
    QVLayerJson* load(const std::string& text, const std::string& name = "layout.json") {
        write(name, text);
        return QVLayerJson::create(name);
    }

    bool logged(const std::string& part) const {
        for (const std::string& line : logLines_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Host touches: pixels, y down (design points here, flipped).
    void touch(int phase, float x, float y) {
        int id = 0;
        float hy = kScreen - y;
        engine::Director& d = engine::Director::shared();
        if (phase == 0) d.handleTouchesBegin(1, &id, &x, &hy);
        if (phase == 1) d.handleTouchesMove(1, &id, &x, &hy);
        if (phase == 2) d.handleTouchesEnd(1, &id, &x, &hy);
    }
    void tap(float x, float y) {
        touch(0, x, y);
        touch(2, x, y);
    }

    std::vector<std::string> logLines_;
    engine::LogSink previousSink_;
};

}  // namespace layouttest
