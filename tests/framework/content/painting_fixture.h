// The painting tests' fixture: a running scene on a 64 × 64 screen, brushes written as tiny PNGs
// (a 1 × 1 opaque dot makes every stamp exactly one pixel), a canvas on the scene, and the
// canvas's picture read back into a grid of painted pixels. Log lines are captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/content/QVCanvas.h"
#include "framework/content/QVPen.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"
#include "tests/support/gl_test_context.h"

class PaintingTest : public gltest::SceneTest {
  protected:
    void SetUp() override {
        gltest::SceneTest::SetUp();
        if (IsSkipped()) return;
        gltest::writeSolidPng(folder_, "dot.png", 1, 1, {255, 255, 255, 255});
        gltest::writeSolidPng(folder_, "bar.png", 5, 1, {255, 255, 255, 255});
        engine::FileUtils::shared().setAssetRoot(folder_);
        previousSink_ = engine::setLogSink(
            [this](engine::LogPriority, const std::string& tag, const std::string& message) {
                logLines_.push_back(tag + ": " + message);
            });
        drawFrame(nullptr);  // a running scene for the canvases to register on
    }
    void TearDown() override {
        engine::setLogSink(previousSink_);
        engine::FileUtils::shared().reset();
        gltest::SceneTest::TearDown();
    }

    // A canvas of w × h at the screen's origin with a dot pen, drawing its own touches.
    QVCanvas* canvas(int w = 40, int h = 20, const std::string& brush = "dot.png") {
        QVCanvas* c = QVCanvas::create();
        c->setCanvasSize(w, h);
        c->setPen(QVPen::create(brush));
        c->setTouchDrawEnabled(true, false, false, false);
        engine::Director::shared().runningScene()->addChild(c);
        return c;
    }

    // Pixels of a render texture as rows of '#' (alpha above half) and '.', row 0 at the bottom.
    static std::vector<std::string> grid(engine::RenderTexture* render) {
        std::vector<std::string> rows;
        engine::RefPtr<engine::Image> image = render->newImage(false);
        if (!image) return rows;
        for (int y = 0; y < image->height(); ++y) {
            std::string row;
            for (int x = 0; x < image->width(); ++x) row += image->pixelAt(x, y)[3] > 127 ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
    static int painted(engine::RenderTexture* render) {
        int n = 0;
        for (const std::string& row : grid(render))
            for (char c : row) n += c == '#';
        return n;
    }
    static bool paintedAt(engine::RenderTexture* render, int x, int y) {
        std::vector<std::string> g = grid(render);
        return y >= 0 && y < int(g.size()) && x >= 0 && x < int(g[y].size()) && g[y][x] == '#';
    }
    static engine::Color4B colourAt(engine::RenderTexture* render, int x, int y) {
        engine::RefPtr<engine::Image> image = render->newImage(false);
        const uint8_t* p = image->pixelAt(x, y);
        return engine::Color4B{p[0], p[1], p[2], p[3]};
    }

    static engine::TouchDispatcher& touches() { return engine::Director::shared().touchDispatcher(); }
    // A finger through the points (screen = canvas space here), lifted at the last.
    static void stroke(const std::vector<engine::Point>& points, int id = 0) {
        touches().beginTouch(id, points.front());
        for (size_t i = 1; i < points.size(); ++i) touches().moveTouch(id, points[i]);
        touches().endTouch(id, points.back());
    }
    int logged(const std::string& line) const {
        int n = 0;
        for (const std::string& l : logLines_) n += l == line;
        return n;
    }

    std::vector<std::string> logLines_;
    engine::LogSink previousSink_;
};
