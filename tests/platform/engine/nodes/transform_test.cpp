// Placement rules: layers and scenes are placed by their lower-left corner and scale and rotate
// about their anchor; other nodes are placed by their anchor; negative scales mirror; the orbit
// angles shorten the axes; conversions are right straight after a setter and on detached nodes.
#include <cmath>

#include "node_test_support.h"
#include "platform/engine/math/matrix.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"

namespace engine::testing {
namespace {

// Pushes known points through a node's transform and compares them with results worked out by
// hand. The parameterised test builds a node of the wanted kind, applies position, scale, rotation
// and orbit angles, maps a content point into the parent and, where the matrix can be inverted,
// maps it back. The remaining tests build small trees for world conversion, bounding boxes and
// defaults. The layer figures rest on a design window of 768 by 1024, whose centre is (384, 512).
constexpr float kTolerance = 1e-3f;

// Layer and HonouredLayer differ only in whether the anchor counts for the position; both have
// theirs at the centre.
enum class Kind { Plain, Layer, HonouredLayer, Picture };

Node* makeNode(Kind kind) {
    switch (kind) {
        case Kind::Plain:
            return Node::create();
        case Kind::Layer:
            return Layer::create();
        case Kind::HonouredLayer: {
            Layer* layer = Layer::create();
            layer->setAnchorHonoured(true);
            return layer;
        }
        case Kind::Picture: {
            // What sprites and labels are: 100 x 50, placed by their centre.
            Node* node = Node::create();
            node->setContentSize(Size(100, 50));
            node->setAnchorPoint(Point(0.5f, 0.5f));
            return node;
        }
    }
    // Each listed kind returns from the switch; this gives any other value a defined result.
    return nullptr;
}

struct TransformCase {
    // Also used as the test's name, so it must be unique and made of letters and digits.
    const char* name;
    Kind kind;
    Point position;
    // Rotation is in degrees, clockwise when positive. The middle of a layer's top edge, 512 above
    // the centre, turns by 90 to lie 512 to its right: (384 + 512, 512) = (896, 512).
    float scaleX, scaleY, rotation;
    // Each angle shortens one axis by its cosine. With orbitZ 60 a corner 50 right of the anchor
    // ends up 25 right of it, so x is 225; with orbitX 60 a height of 25 becomes 12.5, so y is
    // 312.5.
    float orbitZ, orbitX;
    Point local;     // in the node's content space
    Point expected;  // in the parent's space
};

class NodeTransform : public EngineTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransform, MapsContentPointsIntoTheParent) {
    const TransformCase& c = GetParam();
    Node* node = makeNode(c.kind);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setOrbitAngles(c.orbitZ, c.orbitX);
    Point p = node->nodeToParentTransform().apply(c.local);
    EXPECT_NEAR(p.x, c.expected.x, kTolerance);
    EXPECT_NEAR(p.y, c.expected.y, kTolerance);
    // The inverse brings it back, where there is one worth the name.
    AffineTransform t = node->nodeToParentTransform();
    // The absolute value keeps mirrored nodes, whose determinant is negative, in the check. The
    // orbit at 90 degrees squashes the width to nearly nothing and returns here.
    if (std::fabs(t.a * t.d - t.b * t.c) < 1e-3f) return;
    Point back = node->parentToNodeTransform().apply(p);
    EXPECT_NEAR(back.x, c.local.x, kTolerance);
    EXPECT_NEAR(back.y, c.local.y, kTolerance);
}

// Picture rows offset from the anchor: (0, 0) is (-50, -25) from the centre and lands at (150,
// 275). Layer rows scale about (384, 512): at factor 2 the corner goes to 384 - 768 = -384 and 512
// - 1024 = -512, and at x factor -1 the point 100 goes to 768 - 100 = 668.
INSTANTIATE_TEST_SUITE_P(
    Rules, NodeTransform,
    ::testing::Values(
        TransformCase{"PlainNodeAtItsOrigin", Kind::Plain, {10, 20}, 1, 1, 0, 0, 0, {0, 0}, {10, 20}},
        TransformCase{
            "PlainNodeScalesAboutItsOrigin", Kind::Plain, {10, 20}, 2, 3, 0, 0, 0, {1, 1}, {12, 23}},
        TransformCase{"LayerPlacedByLowerLeftCorner", Kind::Layer, {30, 40}, 1, 1, 0, 0, 0, {0, 0}, {30, 40}},
        TransformCase{"LayerScalesAboutItsCentre", Kind::Layer, {0, 0}, 2, 2, 0, 0, 0, {0, 0}, {-384, -512}},
        TransformCase{
            "LayerCentreStaysPutWhenScaled", Kind::Layer, {0, 0}, 2, 2, 0, 0, 0, {384, 512}, {384, 512}},
        TransformCase{"LayerMirrorsAboutItsMiddle", Kind::Layer, {0, 0}, -1, 1, 0, 0, 0, {100, 7}, {668, 7}},
        TransformCase{
            "LayerRotatesClockwiseAboutCentre", Kind::Layer, {0, 0}, 1, 1, 90, 0, 0, {384, 1024}, {896, 512}},
        TransformCase{
            "HonouredLayerPlacedByItsCentre", Kind::HonouredLayer, {0, 0}, 1, 1, 0, 0, 0, {384, 512}, {0, 0}},
        TransformCase{"HonouredLayerCornerSitsLowerLeft",
                      Kind::HonouredLayer,
                      {0, 0},
                      1,
                      1,
                      0,
                      0,
                      0,
                      {0, 0},
                      {-384, -512}},
        TransformCase{
            "PicturePlacedByItsAnchor", Kind::Picture, {200, 300}, 1, 1, 0, 0, 0, {0, 0}, {150, 275}},
        TransformCase{
            "PictureMirroredVertically", Kind::Picture, {200, 300}, 1, -1, 0, 0, 0, {0, 0}, {150, 325}},
        TransformCase{
            "PictureMirroredBothWays", Kind::Picture, {200, 300}, -2, -2, 0, 0, 0, {100, 50}, {100, 250}},
        TransformCase{
            "PictureRotatedClockwise", Kind::Picture, {200, 300}, 1, 1, 90, 0, 0, {100, 25}, {200, 250}},
        TransformCase{
            "PictureRotatedAndScaled", Kind::Picture, {200, 300}, 2, 2, -90, 0, 0, {100, 25}, {200, 400}},
        TransformCase{
            "OrbitEdgeOnCollapsesWidth", Kind::Picture, {200, 300}, 1, 1, 0, 90, 0, {100, 25}, {200, 300}},
        TransformCase{
            "OrbitSixtyHalvesWidth", Kind::Picture, {200, 300}, 1, 1, 0, 60, 0, {100, 50}, {225, 325}},
        TransformCase{
            "OrbitAboutXHalvesHeight", Kind::Picture, {200, 300}, 1, 1, 0, 0, 60, {100, 50}, {250, 312.5f}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ConversionsAreRightStraightAfterASetterAndWhenDetached) {
    // A mirrored 768-wide layer holding a door; nothing is running and no frame has passed.
    Layer* stage = Layer::create();
    Node* door = Node::create();
    door->setContentSize(Size(100, 200));
    door->setAnchorPoint(Point(0.5f, 0.5f));
    door->setPosition(Point(100, 300));
    stage->addChild(door);
    // The parent changes after the child was added, so the child's conversion has to pick up the
    // new scale by itself.
    stage->setScaleX(-1);

    // The door's centre in the world: x mirrored about 384.
    Point centre = door->convertToWorldSpace(Point(50, 100));
    // The middle of the door's content sits at its position, x 100, and the mirrored layer turns
    // that into 768 - 100 = 668.
    EXPECT_NEAR(centre.x, 668, kTolerance);
    EXPECT_NEAR(centre.y, 300, kTolerance);
    // Back into content space (origin at the lower-left corner, not the anchor).
    Point local = door->convertToNodeSpace(Point(668, 300));
    EXPECT_NEAR(local.x, 50, kTolerance);
    EXPECT_NEAR(local.y, 100, kTolerance);

    door->setPosition(Point(200, 300));  // no frame in between
    // 768 - 200 = 568. A matrix kept from the previous call would still answer 668.
    EXPECT_NEAR(door->convertToWorldSpace(Point(50, 100)).x, 568, kTolerance);
}

TEST_F(EngineTest, ConversionsGoThroughEveryAncestor) {
    Node* root = Node::create();
    root->setPosition(Point(10, 0));
    Node* middle = Node::create();
    middle->setScale(2);
    middle->setPosition(Point(0, 5));
    Node* leaf = Node::create();
    leaf->setPosition(Point(1, 1));
    root->addChild(middle);
    middle->addChild(leaf);
    // From the leaf outwards: (1, 0) + (1, 1) = (2, 1), doubled to (4, 2), moved by (0, 5) to (4,
    // 7) and by (10, 0) to (14, 7). Another order of scale and move would give another point.
    Point world = leaf->convertToWorldSpace(Point(1, 0));
    EXPECT_NEAR(world.x, 10 + 2 * 2, kTolerance);
    EXPECT_NEAR(world.y, 5 + 2 * 1, kTolerance);
    Point back = leaf->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 1, kTolerance);
    EXPECT_NEAR(back.y, 0, kTolerance);
}

TEST_F(EngineTest, ANodeAtScaleZeroIsHitNowhere) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 100));
    node->setScale(0);
    // A zero scale has no inverse. The point tried is the node's own position, the one place its
    // content shrinks to, and the answer must be a real number that still lies outside the content
    // box.
    Point p = node->convertToNodeSpace(Point(0, 0));
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
    EXPECT_FALSE(Rect(0, 0, 100, 100).containsPoint(p));
}

TEST_F(EngineTest, BoundingBoxIsTheContentBoxInTheParentSpace) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(Point(200, 300));
    Rect box = node->boundingBox();
    EXPECT_EQ(box, Rect(150, 275, 100, 50));
    node->setRotation(90);
    box = node->boundingBox();
    // Turned by 90 the box is 50 wide and 100 high around (200, 300), so it starts at (200 - 25,
    // 300 - 50).
    EXPECT_NEAR(box.origin.x, 175, kTolerance);
    EXPECT_NEAR(box.origin.y, 250, kTolerance);
    EXPECT_NEAR(box.size.width, 50, kTolerance);
    EXPECT_NEAR(box.size.height, 100, kTolerance);
    node->setScaleX(-1);
    node->setRotation(0);
    // Mirroring swaps the left and right corners; the box must still have its origin at the lower
    // left and a positive width.
    EXPECT_EQ(node->boundingBox(), Rect(150, 275, 100, 50));
}

TEST_F(EngineTest, ScenesAndLayersTakeTheDesignWindow) {
    // The casts give both list elements one type, which the loop needs to deduce the list.
    for (Node* node : {static_cast<Node*>(Scene::create()), static_cast<Node*>(Layer::create())}) {
        EXPECT_EQ(node->contentSize(), Size(768, 1024));
        EXPECT_EQ(node->anchorPoint(), Point(0.5f, 0.5f));
        EXPECT_TRUE(node->isAnchorIgnoredForPosition());
    }
    Node* plain = Node::create();
    EXPECT_EQ(plain->contentSize(), Size());
    EXPECT_EQ(plain->anchorPoint(), Point());
    EXPECT_FALSE(plain->isAnchorIgnoredForPosition());
    EXPECT_EQ(plain->tag(), Node::kNoTag);
}

TEST_F(EngineTest, ASpriteIsPlacedByItsCentreAndMirrorsAboutIt) {
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    // The rectangle alone sets the content size, so no texture is needed to test placement.
    sprite->setTextureRect(Rect(0, 0, 100, 50));
    sprite->setPosition(Point(200, 300));
    EXPECT_EQ(sprite->anchorPoint(), Point(0.5f, 0.5f));
    EXPECT_FALSE(sprite->isAnchorIgnoredForPosition());
    EXPECT_EQ(sprite->boundingBox(), Rect(150, 275, 100, 50));
    sprite->setScaleX(-1);
    Point leftEdge = sprite->convertToWorldSpace(Point(0, 25));
    // The left edge is 50 left of the centre and is mirrored to 200 + 50 = 250, while the box
    // around the sprite stays the same.
    EXPECT_NEAR(leftEdge.x, 250, kTolerance);
    EXPECT_EQ(sprite->boundingBox(), Rect(150, 275, 100, 50));
}

TEST_F(EngineTest, UniformScaleAnswersTheXScale) {
    Node* node = Node::create();
    node->setScale(2, 3);
    // With unequal factors one number cannot describe both axes, so the y factor of 3 is not
    // reported.
    EXPECT_EQ(node->scale(), 2);
}

}  // namespace
}  // namespace engine::testing
