/*
 * Checks the QVUtils helpers that work on engine objects: world boxes, anchors, visibility, scene
 * changes, engine strings and Bezier actions read from a property list. Node tests build small
 * trees and compare exact boxes or positions. Bezier tests write a plist into a temporary folder,
 * read it back as arrays of actions, and run single actions on a probe node to see where they
 * lead. The director, the release pool and FileUtils are shared, so the fixtures clean them up
 * after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "framework/core/QVUtils.h"
#include "platform/engine/actions/action.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/base/string_object.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/node.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"

namespace {

// Curve midpoints are sums of rounded floats, so they are compared with a small tolerance and not
// for equality.
void expectNear(engine::Point actual, engine::Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

using engine::Node;
using engine::Point;
using engine::Rect;

class QVUtilsNodes : public ::testing::Test {
  protected:
    // The tests keep plain pointers from create() and do not release them. The pool is drained
    // here, once the director has been reset.
    void TearDown() override {
        engine::Director::shared().reset();
        engine::ReleasePool::shared().drain();
    }
    Node* node(Point position, engine::Size size, Point anchor = Point(), float scale = 1) {
        Node* n = Node::create();
        n->setPosition(position);
        n->setContentSize(size);
        n->setAnchorPoint(anchor);
        n->setScale(scale);
        return n;
    }
};

TEST_F(QVUtilsNodes, WorldBoxesGoThroughTheParentsTransform) {
    Node* parent = node({100, 50}, {0, 0}, {0, 0}, 2);
    Node* child = node({5, 5}, {10, 20});
    parent->addChild(child);
    // The parent's scale of 2 applies to both offset and size: x = 100 + 5 * 2 = 110, y = 50 + 5 *
    // 2 = 60, and 10 x 20 becomes 20 x 40.
    EXPECT_EQ(QVUtils::calculateAABBInWorld(child), Rect(110, 60, 20, 40));
    EXPECT_EQ(QVUtils::calculateAABBInWorld(parent), Rect(100, 50, 0, 0));  // no parent: its own box
    EXPECT_EQ(QVUtils::calculateAABBInWorld(nullptr), Rect());

    Node* other = node({0, 0}, {4, 4});
    parent->addChild(other);
    // The union spans x from 90 to 130 and y from 60 to 100.
    EXPECT_EQ(QVUtils::combineAABBInWorld(Rect(90, 70, 5, 5), child), Rect(90, 60, 40, 40));
    // The other node covers (100, 50, 8, 8) in world space, so it sets the lower left corner while
    // the child sets the far edges.
    EXPECT_EQ(QVUtils::combineAABBInWorld({child, other}), Rect(100, 50, 30, 50));
    // A null entry ends the list: the other node after it is not counted, and only the child's box
    // is left. With null in first place the result is an empty rectangle.
    EXPECT_EQ(QVUtils::combineAABBInWorld({child, nullptr, other}), Rect(110, 60, 20, 40));
    EXPECT_EQ(QVUtils::combineAABBInWorld({nullptr, child}), Rect());
}

TEST_F(QVUtilsNodes, MovingTheAnchorKeepsTheNodeInPlace) {
    Node* n = node({200, 200}, {100, 50}, {0.5f, 0.5f}, 2);
    Rect before = n->boundingBox();
    // The scaled size is 200 x 100, so the box starts at (100, 150). With the anchor moved to that
    // corner, the position has to become the corner for the box to stay where it was.
    QVUtils::setNodeAnchorPoint(n, Point(0, 0));
    EXPECT_EQ(n->position(), Point(100, 150));
    EXPECT_EQ(n->anchorPoint(), Point(0, 0));
    EXPECT_EQ(n->boundingBox(), before);
    QVUtils::setNodeAnchorPoint(n, Point(1, 1));
    EXPECT_EQ(n->boundingBox(), before);
    QVUtils::setNodeAnchorPoint(nullptr, Point(1, 1));
}

TEST_F(QVUtilsNodes, VisibleInParentNeedsEveryAncestorVisible) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    EXPECT_TRUE(QVUtils::isVisibleInParent(leaf));
    root->setVisible(false);
    EXPECT_FALSE(QVUtils::isVisibleInParent(leaf));
    root->setVisible(true);
    leaf->setVisible(false);
    EXPECT_FALSE(QVUtils::isVisibleInParent(leaf));
    // Only the node itself and its ancestors count, so the hidden leaf below does not matter.
    EXPECT_TRUE(QVUtils::isVisibleInParent(middle));
    EXPECT_TRUE(QVUtils::isVisibleInParent(nullptr));
}

TEST_F(QVUtilsNodes, ShowSceneReplacesOrFades) {
    engine::Director& director = engine::Director::shared();
    // A scene has to be running first, so that showScene has something to replace.
    director.runWithScene(engine::Scene::create());
    engine::Scene* next = engine::Scene::create();
    QVUtils::showScene(next);
    // The change is checked after a frame has been drawn, not straight after the call.
    director.drawFrame(1.0f / 60);
    EXPECT_EQ(director.runningScene(), next);
    EXPECT_FALSE(director.isTransitionRunning());

    QVUtils::showScene(engine::Scene::create(), 0.5f);
    // One frame is about 0.017 s of the 0.5 s fade, so the transition must still be under way.
    director.drawFrame(1.0f / 60);
    EXPECT_TRUE(director.isTransitionRunning());
}

TEST(QVUtilsParseObjects, EngineStringForms) {
    engine::RefPtr<engine::String> pair(engine::String::create("{3,4}"));
    float x = 0, y = 0;
    QVUtils::parsePositionString(pair.get(), x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    // A null string leaves the outputs alone, so x keeps the 3 parsed before.
    QVUtils::parsePositionString(nullptr, x, y);
    EXPECT_EQ(x, 3);
    engine::RefPtr<engine::String> colour(engine::String::create("300|2|3"));
    // A channel is one byte, so 300 wraps to 300 - 256 = 44.
    EXPECT_EQ(QVUtils::parseColorString(colour.get()), (engine::Color3B{44, 2, 3}));
    EXPECT_EQ(QVUtils::parseColorString(static_cast<const engine::String*>(nullptr)),
              engine::Color3B::black());
}

// Reads the Bezier paths of a property list and runs each action on a probe node.
class QVUtilsBezier : public QVUtilsNodes {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/qvutils_bezier_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = std::string(pattern) + "/";
        engine::FileUtils::shared().setAssetRoot(folder_);
    }
    // The base teardown is called explicitly because this override replaces it, and the director
    // and the pool still need their cleanup.
    void TearDown() override {
        engine::FileUtils::shared().reset();
        std::string command = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        QVUtilsNodes::TearDown();
    }
    // Each point is written as position|first control point|second control point. A move arrives
    // by the first one of its target and leaves by the second one of its start. `curves` holds one
    // string element per curve, listing indexes into the points.
    void writePlist(const std::string& curves) {
        std::ofstream out(folder_ + "path.plist");
        out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>points</key><array>"
               "<string>{0,0}|{-1,-1}|{1,1}</string>"
               "<string>{10,0}|{9,0}|{11,0}</string>"
               "<string>{10,10}|{10,9}|{10,11}</string>"
               "</array><key>curves</key><array>"
            << curves << "</array></dict></plist>";
    }
    // Where the action puts the probe at time t (after starting it at `from`).
    Point at(engine::Ref* object, Point from, float t) {
        // A wrong type is reported as a failure and then answered with a default point, so the
        // test goes on without using a null pointer.
        auto* action = dynamic_cast<engine::Action*>(object);
        EXPECT_NE(action, nullptr);
        if (!action) return Point();
        Node* probe = Node::create();
        probe->setPosition(from);
        action->startWithTarget(probe);
        // t is the fraction of the action that is done, not seconds: 0.5 is halfway whatever the
        // duration, and 1 is the end.
        action->update(t);
        return probe->position();
    }
    // A cubic Bezier at t = 0.5.
    static Point half(Point s, Point c1, Point c2, Point e) { return (s + c1 * 3 + c2 * 3 + e) * 0.125f; }

    std::string folder_;
};

TEST_F(QVUtilsBezier, EachCurvePlacesThenMovesThroughItsPoints) {
    writePlist("<string>0,1,2</string><string>1,2</string>");
    engine::Array* curves = QVUtils::readBezierActionPlist("path.plist", 0.5f, false);
    ASSERT_NE(curves, nullptr);
    ASSERT_EQ(curves->count(), 2u);
    auto* first = curves->atAs<engine::Array>(0);
    ASSERT_NE(first, nullptr);
    // Three points give three actions: one that places the node at point 0, then one move for each
    // later point.
    ASSERT_EQ(first->count(), 3u);
    // The probe starts at (50, 50), so ending at (0, 0) shows that the first action sets the
    // position whatever came before.
    EXPECT_EQ(at(first->at(0), Point(50, 50), 1), Point(0, 0));
    // To point 1: from point 0's second control point to point 1's first.
    expectNear(at(first->at(1), Point(0, 0), 0.5f), half({0, 0}, {1, 1}, {9, 0}, {10, 0}));
    EXPECT_EQ(at(first->at(2), Point(10, 0), 1), Point(10, 10));
    expectNear(at(first->at(2), Point(10, 0), 0.5f), half({10, 0}, {11, 0}, {10, 9}, {10, 10}));
    auto* interval = dynamic_cast<engine::IntervalAction*>(first->at(1));
    ASSERT_NE(interval, nullptr);
    // The duration passed in applies to each move and is not shared out over the curve.
    EXPECT_FLOAT_EQ(interval->duration(), 0.5f);
    EXPECT_EQ(curves->atAs<engine::Array>(1)->count(), 2u);
}

TEST_F(QVUtilsBezier, AClosedCurveEndsWithAMoveBackToPointZero) {
    writePlist("<string>0,1,2</string>");
    engine::Array* curves = QVUtils::readBezierActionPlist("path.plist", 1, true);
    auto* actions = curves->atAs<engine::Array>(0);
    // Closing adds no action here: the count stays at 3, and the third action now ends at point 0
    // instead of point 2.
    ASSERT_EQ(actions->count(), 3u);
    EXPECT_EQ(at(actions->at(2), Point(10, 0), 1), Point(0, 0));
    // From the last point's second control point to point 0's first.
    expectNear(at(actions->at(2), Point(10, 0), 0.5f), half({10, 0}, {10, 11}, {-1, -1}, {0, 0}));
}

TEST_F(QVUtilsBezier, PointZeroLaterInACurveUsesItsOwnFirstControlPoint) {
    writePlist("<string>2,0,9,1</string>");
    engine::Array* curves = QVUtils::readBezierActionPlist("path.plist", 1, false);
    auto* actions = curves->atAs<engine::Array>(0);
    ASSERT_EQ(actions->count(), 3u);  // the unknown point 9 is skipped
    // Both control points are point 0's first one, (-1, -1), so the midpoint is (10 - 3 - 3 + 0) /
    // 8 = 0.5 on each axis.
    expectNear(at(actions->at(1), Point(10, 10), 0.5f), half({10, 10}, {-1, -1}, {-1, -1}, {0, 0}));
}

TEST_F(QVUtilsBezier, AMissingFileGivesNoCurves) {
    engine::Array* curves = QVUtils::readBezierActionPlist("none.plist", 1, false);
    // A file that cannot be found gives an empty array and not null, so callers can loop over the
    // result directly.
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(curves->count(), 0u);
}

}  // namespace
