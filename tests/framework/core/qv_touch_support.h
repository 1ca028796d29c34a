// Shared pieces of the touch-aware node tests: a callback target that writes what it hears into
// a log, and a fixture with a running scene, a manual clock and the dispatcher's design-point
// entries. It leaves the director, the dispatcher and the QVBase statics as it found them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/QVBase.h"
#include "framework/core/QVSprite.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"

namespace qvtest {

// A scene-like callback target.
struct Recorder : engine::Ref {
    void onClick(engine::Node*, engine::Touch*) { log.push_back("click"); }
    void onDblClick(engine::Node*, engine::Touch*) { log.push_back("dblclick"); }
    void onTouchAble(engine::Node*, engine::Touch*) { log.push_back("touchAble"); }
    void onMoving(engine::Node*, QVTouchEvent* e) {
        log.push_back("moving");
        last = *e;
    }
    void onMoveEnded(engine::Node*, QVTouchEvent* e) {
        log.push_back("moveEnded");
        last = *e;
    }
    void onTouchEnded(engine::Node*, QVTouchEvent* e) {
        log.push_back("touchEnded");
        last = *e;
    }
    void onTouchCancelled(engine::Node*, QVTouchEvent*) { log.push_back("touchCancelled"); }
    void onSelected(engine::Node* node) {
        QVBase* base = QVBase::convertToQVBase(node);
        log.push_back(names[node] + (base && base->getIsSelected() ? " on" : " off"));
    }
    bool onBeforeMoving(engine::Node*, engine::Touch*) { return allowBeforeMoving; }
    bool onWillMoveTo(engine::Node*, QVTouchEvent* e) {
        if (snapX) e->x = *snapX;
        return allowMove;
    }
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& s : log) n += s == what;
        return n;
    }

    std::vector<std::string> log;
    QVTouchEvent last;
    bool allowBeforeMoving = true;
    bool allowMove = true;
    std::unique_ptr<float> snapX;
    std::map<engine::Node*, std::string> names;
};

// Records what reaches the handlers below the nodes under test.
struct Below : engine::TargetedTouchDelegate {
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class TouchTest : public ::testing::Test {
  protected:
    static constexpr int64_t kStartMs = 1'000'000;

    void SetUp() override {
        scene_ = engine::Scene::create();
        engine::Director::shared().runWithScene(scene_);
        recorder_ = new Recorder();
        recorder_->release();
        dispatcher().addTargetedDelegate(&below_, 1000, true);
    }
    void TearDown() override {
        dispatcher().removeDelegate(&below_);
        engine::Director::shared().reset();
        engine::ReleasePool::shared().drain();
        QVBase::globalMovingTouchId = -1;
        QVBase::toggleSelectedObj = nullptr;
    }
    static engine::TouchDispatcher& dispatcher() { return engine::Director::shared().touchDispatcher(); }

    // A 100 × 100 sprite centred at `at` (x and y from at - 50 to at + 50), not yet on the scene.
    static QVSprite* square(const engine::Point& at = engine::Point(200, 200)) {
        QVSprite* s = QVSprite::create();
        s->setContentSize(engine::Size(100, 100));
        s->setPosition(at);
        return s;
    }
    QVSprite* clickable(const engine::Point& at = engine::Point(200, 200)) {
        QVSprite* s = square(at);
        s->setOnClick(recorder_.get(), &Recorder::onClick);
        s->setOnTouchEnded(recorder_.get(), &Recorder::onTouchEnded);
        return s;
    }
    QVSprite* draggable(const engine::Point& at = engine::Point(200, 200)) {
        QVSprite* s = square(at);
        s->setOnMoving(recorder_.get(), &Recorder::onMoving);
        s->setOnMoveEnded(recorder_.get(), &Recorder::onMoveEnded);
        s->setOnTouchEnded(recorder_.get(), &Recorder::onTouchEnded);
        return s;
    }
    // Adds to the running scene, which registers the node.
    template <class T>
    T* show(T* node) {
        scene_->addChild(node);
        return node;
    }
    void tap(const engine::Point& p, int id = 0) {
        dispatcher().beginTouch(id, p);
        dispatcher().endTouch(id, p);
    }

    engine::ManualClock clock_{kStartMs};
    engine::Scene* scene_ = nullptr;
    engine::RefPtr<Recorder> recorder_;
    Below below_;
};

}  // namespace qvtest
