/*
 * Tests SkeletonNode in two settings: its logic without any textures, and its drawing by reading
 * back pixels. The logic tests put nodes into the running state with enter() and move time through
 * the shared scheduler, so they also check that a node registers itself for ticks; TearDown then
 * exits and releases those nodes. The drawing tests write a small atlas, picture and skeleton into
 * a folder, load them through the node's own factory functions, render a frame and compare colours
 * at chosen points. Ownership matters throughout: factories return autoreleased nodes, which live
 * until the release pool drains unless something else holds them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/nodes/node.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/skeleton/page_texture.h"
#include "platform/skeleton/skeleton_node.h"
#include "tests/platform/skeleton/fixture.h"
#include "tests/support/gl_test_context.h"

namespace skeleton {
namespace {

// Records the node's listener events; may act on them.
class RecordingNode : public SkeletonNode {
  public:
    // Two-step creation: a node whose data is refused is deleted here and gives null. On success
    // the release pool owns it, so a caller that drains the pool must hold a reference first.
    static RecordingNode* create(SkeletonData* data) {
        auto* node = new RecordingNode();
        if (!node->initWithData(data)) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }
    void onAnimationStateEvent(const StateEvent& event) override {
        // Recorded before the handler runs, because a handler that calls setAnimation causes
        // further events inside this call. Recording afterwards would list End and Start ahead of
        // the Complete that led to them.
        types.push_back(event.type);
        if (handler) handler(event);
    }
    std::vector<StateEventType> types;
    std::function<void(const StateEvent&)> handler;
};

// Nodes made on the fixture's data (its atlas has no textures): no drawing, only logic.
class SkeletonNodeLogic : public ::testing::Test, protected test::Fixture {
  protected:
    // The scheduler and the release pool are shared and outlive the test, so entered nodes are
    // exited and cleaned up before their references go. The drain comes last and frees nodes that
    // the pool alone still holds.
    void TearDown() override {
        for (engine::Node* node : entered) {
            node->onExit();
            node->cleanup();
        }
        entered.clear();
        engine::ReleasePool::shared().drain();
    }
    template <class T>
    T* enter(T* node) {
        // Stands in for a scene: onEnter is called by hand, and the reference kept in entered
        // carries the node through any drain during the test until TearDown exits it.
        node->onEnter();
        entered.push_back(node);
        return node;
    }
    // Time goes through the scheduler and not straight to the node, so a node that never
    // subscribed would stay at time 0.
    static void tick(float dt) { engine::Director::shared().scheduler().tick(dt); }

    std::vector<engine::RefPtr<engine::Node>> entered;
};

TEST_F(SkeletonNodeLogic, SharesItsDataByReference) {
    SkeletonData* raw = data.get();
    engine::RefPtr<SkeletonNode> a = SkeletonNode::createWithData(raw);
    engine::RefPtr<SkeletonNode> b = SkeletonNode::createWithData(raw);
    ASSERT_TRUE(a && b);
    // The fixture's reference goes first, then the pool's hold on both nodes, then node a, which
    // leaves b to keep the data alive.
    data.reset();
    engine::ReleasePool::shared().drain();
    a.reset();
    EXPECT_EQ(b->skeletonData()->bones.size(), 3u);  // still alive through b
    EXPECT_EQ(b->atlas(), nullptr);
    // Null data is refused with a null node.
    EXPECT_EQ(SkeletonNode::createWithData(nullptr), nullptr);
}

TEST_F(SkeletonNodeLogic, TicksOnItsOwnThroughCleanupButNotWhilePaused) {
    SkeletonNode* node = enter(SkeletonNode::createWithData(data));
    ASSERT_TRUE(node->setAnimation(0, "loop", true));
    tick(0.25f);
    EXPECT_NEAR(node->state().current(0)->time, 0.25f, 1e-5f);
    // Cleanup must not end the node's own ticking: the time goes on from 0.25 to 0.5 below, and
    // stands still only once pause() is called.
    node->cleanup();  // as a fade that stops the node's actions does
    tick(0.25f);
    EXPECT_NEAR(node->state().current(0)->time, 0.5f, 1e-5f);
    node->pause();
    tick(0.25f);
    EXPECT_NEAR(node->state().current(0)->time, 0.5f, 1e-5f);
    node->resume();
    tick(0.25f);
    EXPECT_NEAR(node->state().current(0)->time, 0.75f, 1e-5f);
    // The pose follows: hand rotation 30 + 60 * 0.75.
    EXPECT_NEAR(node->skeleton().findBone("hand")->rotation, 75, 1e-3f);
    // The hand inherits the arm's world rotation of 90 degrees, so 90 + 75 = 165. This also shows
    // that a tick updates world transforms and not just local values.
    EXPECT_NEAR(node->skeleton().findBone("hand")->worldRotation(), 165, 1e-3f);
}

TEST_F(SkeletonNodeLogic, DoesNotTickBeforeItEnters) {
    // Held by a reference and deliberately not passed to enter(), so onEnter is never called.
    engine::RefPtr<SkeletonNode> node = SkeletonNode::createWithData(data);
    node->setAnimation(0, "loop", true);
    tick(0.5f);
    EXPECT_FLOAT_EQ(node->state().current(0)->time, 0);
}

TEST_F(SkeletonNodeLogic, CompleteHandlerSetsTheNextAnimation) {
    RecordingNode* node = enter(RecordingNode::create(data));
    node->handler = [node](const StateEvent& e) {
        // Replacing the animation from inside its own Complete event must end the old one and
        // start the new one. Those nested events reach this handler too, and the type check keeps
        // them from setting the animation again.
        if (e.type == StateEventType::Complete) node->setAnimation(0, "loop", true);
    };
    node->setAnimation(0, "linear", false);
    // "linear" lasts 1, so four ticks of 0.25 reach its end and the fifth runs with the next
    // animation in place.
    for (int i = 0; i < 5; ++i) tick(0.25f);
    EXPECT_EQ(node->types, (std::vector<StateEventType>{StateEventType::Start, StateEventType::Complete,
                                                        StateEventType::End, StateEventType::Start}));
    EXPECT_EQ(node->state().current(0)->animation->name(), "loop");
}

TEST_F(SkeletonNodeLogic, HandlerMayRemoveTheNodeFromItsParent) {
    // The parent is entered before the child is added, so the child ticks without an enter() of
    // its own.
    engine::Node* parent = enter(engine::Node::create());
    engine::RefPtr<RecordingNode> node = RecordingNode::create(data);
    parent->addChild(node);
    RecordingNode* raw = node.get();
    // From here the test no longer owns the node; the parent and the pool do. The raw pointer is
    // good until the handler has removed the node and the pool has drained.
    node.reset();
    raw->handler = [raw](const StateEvent& e) {
        if (e.type == StateEventType::Event) raw->removeFromParent(true);
    };
    raw->setAnimation(0, "events", false);
    tick(1);
    // After this drain the node may be gone, so the check goes through the parent and not through
    // raw.
    engine::ReleasePool::shared().drain();
    EXPECT_EQ(parent->childrenCount(), 0u);
}

TEST_F(SkeletonNodeLogic, BoundingBoxCoversEveryRegionThroughTheNodeTransform) {
    SkeletonNode* node = SkeletonNode::createWithData(data);
    // The node is still at the origin with scale 1, so this box is the skeleton's own. Its centre
    // is the attachment's (3, 4) taken through the arm: x = -4 + 110 = 106.
    engine::Rect local = node->boundingBox();
    // Body: a 100-square turned 30 degrees about (3, 4), then through the arm (x' = -y + 110,
    // y' = 2x + 50); its half-extent along x is 50 (cos 30 + sin 30) = 68.30.
    EXPECT_NEAR(local.minX(), 106 - 68.30127f, 1e-2f);
    EXPECT_NEAR(local.maxX(), 106 + 68.30127f, 1e-2f);
    node->setPosition(10, 20);
    node->setScale(2);
    engine::Rect moved = node->boundingBox();
    // Scale applies before position: the left edge of 37.70 becomes 10 + 2 x 37.70 = 85.40.
    EXPECT_NEAR(moved.minX(), 10 + 2 * local.minX(), 1e-2f);
    EXPECT_NEAR(moved.size.height, 2 * local.size.height, 1e-2f);

    // With nothing shown: an empty box at the node's position.
    for (Slot& slot : node->skeleton().slots()) slot.setAttachment(nullptr);
    EXPECT_EQ(node->boundingBox(), engine::Rect(10, 20, 0, 0));
}

TEST_F(SkeletonNodeLogic, ColourAndOpacityAreKept) {
    SkeletonNode* node = SkeletonNode::createWithData(data);
    EXPECT_TRUE(node->hasOpacity());
    node->setOpacity(100);
    node->setColor({1, 2, 3});
    EXPECT_EQ(node->opacity(), 100);
    EXPECT_EQ(node->color(), (engine::Color3B{1, 2, 3}));
}

TEST_F(SkeletonNodeLogic, MissingFilesGiveNoNode) {
    EXPECT_EQ(SkeletonNode::createWithFile("/nonexistent/a.json", "/nonexistent/a.atlas"), nullptr);
    // The atlas here is a good one, so the null must come from the skeleton file; the line above
    // fails with both files absent.
    EXPECT_EQ(SkeletonNode::createWithFile("/nonexistent/a.json", *atlas), nullptr);
}

// --- drawing ----------------------------------------------------------------------------------

const char* kTwoSlots = R"({
  "bones": [ { "name": "root" } ],
  "slots": [
    { "name": "back", "bone": "root", "color": "ff0000ff", "attachment": "w" },
    { "name": "front", "bone": "root", "color": "0000ffff", "attachment": "w", "additive": true }
  ],
  "skins": { "default": {
    "back": { "w": { "x": -5, "width": 20, "height": 20 } },
    "front": { "w": { "x": 5, "width": 20, "height": 20 } } } },
  "animations": { "slide": { "bones": { "root": { "translate": [ { "time": 0, "x": 0 }, { "time": 1, "x": -10 } ] } } } }
})";

// One 8 x 8 region covering the whole page, with no page size line. The first line break and
// "white.png" with its own break take 11 characters, and a test below inserts a size line at
// offset 11, so changing the text ahead of "format" moves that spot.
const char* kWhiteAtlas =
    "\nwhite.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "w\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";

class SkeletonNodeDrawing : public gltest::SceneTest {
  protected:
    void SetUp() override {
        gltest::SceneTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // lines below would still run.
        if (IsSkipped()) return;
        // Fully transparent black, so a pixel nothing was drawn on reads as four zeros and the
        // alpha checks see just what the node wrote.
        engine::GLRenderer::shared().setClearColor(engine::Color4F{0, 0, 0, 0});
        // White leaves slot and node colours unchanged when multiplied, so the pixels show the
        // tint itself.
        gltest::writeSolidPng(folder_, "white.png", 8, 8, {255, 255, 255, 255});
        std::ofstream(folder_ + "two.atlas") << kWhiteAtlas;
        std::ofstream(folder_ + "two.json") << kTwoSlots;
    }
    void TearDown() override {
        // Registrations outlast a test, and a path registered in one must not supply the texture
        // for the next.
        clearPageTextures();
        gltest::SceneTest::TearDown();
    }
    static void expectNear(engine::Color4B got, engine::Color4B want) {
        // Channels may differ by 2 of 255, which leaves room for rounding in tinting and blending.
        EXPECT_NEAR(got.r, want.r, 2);
        EXPECT_NEAR(got.g, want.g, 2);
        EXPECT_NEAR(got.b, want.b, 2);
        EXPECT_NEAR(got.a, want.a, 2);
    }
};

TEST_F(SkeletonNodeDrawing, DrawsSlotsInOrderWithSlotColoursAndAdditiveBlending) {
    SkeletonNode* node = SkeletonNode::createWithFile(folder_ + "two.json", folder_ + "two.atlas");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->atlas()->pages()[0]->texture, nullptr);
    // The atlas text gives no page size, so the 8 comes from the picture.
    EXPECT_EQ(node->atlas()->pages()[0]->width, 8);
    // Regions are centred on their offset: back at 32 - 5 with half a width of 10 gives 17..37,
    // front at 32 + 5 gives 27..47. The points below hit back alone, the overlap, front alone and
    // neither.
    node->setPosition(32, 32);
    drawFrame(node);
    EXPECT_EQ(node->lastQuadCount(), 2u);
    // Back covers x 17..37, front 27..47, both y 22..42.
    expectNear(gltest::pixel(20, 32), {255, 0, 0, 255});
    expectNear(gltest::pixel(32, 32), {255, 0, 255, 255});  // blue added over red
    expectNear(gltest::pixel(44, 32), {0, 0, 255, 255});
    expectNear(gltest::pixel(32, 50), {0, 0, 0, 0});
}

TEST_F(SkeletonNodeDrawing, AtlasReadWithoutTexturesGetsThemLater) {
    // As a loader thread would: layout and skeleton first, pictures on the rendering thread.
    std::ofstream(folder_ + "sized.atlas") << std::string(kWhiteAtlas).replace(11, 0, "size: 8,8\n");
    // Without pictures the page size has to come from the inserted size line, because texture
    // coordinates are fractions of it: 8 / 8 = 1.
    std::unique_ptr<Atlas> atlas = Atlas::readFile(folder_ + "sized.atlas", Atlas::Textures::Skip);
    ASSERT_TRUE(atlas);
    EXPECT_FLOAT_EQ(atlas->findRegion("w")->u2, 1);  // from the size line
    SkeletonNode* node = SkeletonNode::createWithFile(folder_ + "two.json", *atlas);
    ASSERT_NE(node, nullptr);
    node->setPosition(32, 32);
    drawFrame(node);
    EXPECT_EQ(node->lastQuadCount(), 0u);  // nothing to draw with yet
    // The node was built before this call and is not rebuilt. Its attachments refer to the atlas
    // page, so the texture set on the page now shows up in the next frame.
    atlas->loadTextures();
    ASSERT_NE(atlas->pages()[0]->texture, nullptr);
    // The pages must outlive the atlas for the frame below to draw.
    atlas.reset();
    drawFrame(node);
    EXPECT_EQ(node->lastQuadCount(), 2u);
    expectNear(gltest::pixel(20, 32), {255, 0, 0, 255});
}

TEST_F(SkeletonNodeDrawing, SlotsSharingTextureAndBlendingGoInOneDrawCall) {
    struct Case {
        const char* front;
        unsigned drawCalls;
    };
    // Both slots use the same page. An additive front slot needs a blend state different from the
    // back one, which splits the batch in two; with equal blending both quads go out together.
    const Case cases[] = {{R"("additive": true)", 2}, {R"("additive": false)", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.front);
        std::string json = kTwoSlots;
        // 16 is the length of the piece searched for, quotes included: 10 for the quoted name, 2
        // for colon and space, 4 for true.
        json.replace(json.find(R"("additive": true)"), 16, c.front);
        std::ofstream(folder_ + "variant.json") << json;
        SkeletonNode* node = SkeletonNode::createWithFile(folder_ + "variant.json", folder_ + "two.atlas");
        ASSERT_NE(node, nullptr);
        drawFrame(node);
        EXPECT_EQ(node->lastQuadCount(), 2u);
        EXPECT_EQ(engine::GLRenderer::shared().lastFrameDrawCalls(), c.drawCalls);
    }
}

TEST_F(SkeletonNodeDrawing, RotatedRegionsAreTurnedBackUpright) {
    // A 4 x 2 page: left half red, right half blue.
    std::vector<uint8_t> px(4 * 2 * 4, 255);
    // i counts pixels row by row, 4 to a row, so i % 4 is the column: pixel 5 is row 1, column 1,
    // and red. Alpha keeps the 255 of the initial fill.
    for (int i = 0; i < 8; ++i) {
        bool left = i % 4 < 2;
        px[i * 4] = left ? 255 : 0;
        px[i * 4 + 1] = 0;
        px[i * 4 + 2] = left ? 0 : 255;
    }
    engine::Image image;
    ASSERT_TRUE(image.initWithPixels(px.data(), 4, 2, false));
    ASSERT_TRUE(image.save(folder_ + "halves.png"));
    struct Case {
        const char* region;  // rotate and size lines
        float width, height;
        // Picks the sample points: one above the other for a split across the height, side by side
        // for a split across the width.
        bool halvesAboveEachOther;
        engine::Color4B first, second;  // top then bottom, or left then right
    };
    const engine::Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    const Case cases[] = {
        // Packed turned: the picture's top runs up the page region's left edge.
        {"  rotate: true\n  size: 2, 4\n  orig: 2, 4\n", 20, 40, true, red, blue},
        {"  rotate: false\n  size: 4, 2\n  orig: 4, 2\n", 40, 20, false, red, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        // Nearest filtering keeps red and blue from mixing at their border when the small page is
        // drawn ten times larger.
        std::ofstream(folder_ + "halves.atlas")
            << "halves.png\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\nr\n"
            << c.region << "  xy: 0, 0\n  offset: 0, 0\n  index: -1\n";
        std::ofstream(folder_ + "halves.json")
            << R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root", "attachment": "r" } ],)"
            << R"( "skins": { "default": { "s": { "r": { "width": )" << c.width << R"(, "height": )"
            << c.height << " } } } } }";
        SkeletonNode* node = SkeletonNode::createWithFile(folder_ + "halves.json", folder_ + "halves.atlas");
        ASSERT_NE(node, nullptr);
        node->setPosition(32, 32);
        drawFrame(node);
        if (c.halvesAboveEachOther) {
            // Pixel rows count upwards. The 20 x 40 quad spans y 12..52 around 32, so 45 lies in
            // its upper half and 19 in its lower.
            expectNear(gltest::pixel(32, 45), c.first);
            expectNear(gltest::pixel(32, 19), c.second);
        } else {
            expectNear(gltest::pixel(19, 32), c.first);
            expectNear(gltest::pixel(45, 32), c.second);
        }
    }
}

TEST_F(SkeletonNodeDrawing, NodeColourAndOpacityTintEverySlot) {
    SkeletonNode* node = SkeletonNode::createWithFile(folder_ + "two.json", folder_ + "two.atlas");
    ASSERT_NE(node, nullptr);
    node->setPosition(32, 32);
    node->setColor({255, 255, 0});  // takes the blue out of the front slot
    // 128 / 255 is about 0.5. It multiplies with the slot's own alpha, so back ends at a quarter,
    // 255 / 4 = 64, and front, at full alpha, at 128.
    node->setOpacity(128);
    node->skeleton().findSlot("back")->a = 0.5f;
    drawFrame(node);
    expectNear(gltest::pixel(20, 32), {64, 0, 0, 64});  // 1 x 0.5 x 0.5, premultiplied
    expectNear(gltest::pixel(44, 32), {0, 0, 0, 128});  // additive: only alpha is left
}

TEST_F(SkeletonNodeDrawing, AnimationMovesWhatIsDrawn) {
    SkeletonNode* node = SkeletonNode::createWithFile(folder_ + "two.json", folder_ + "two.atlas");
    ASSERT_NE(node, nullptr);
    node->setPosition(32, 32);
    node->setAnimation(0, "slide", false);
    drawFrame(node);
    // The first frame put the node in the scene; this one advances time by 1, to the last key.
    // Back then covers x 7..27 and front 17..37, so x = 44 is empty and x = 10 is newly covered.
    engine::Director::shared().drawFrame(1);  // slid 10 to the left
    expectNear(gltest::pixel(44, 32), {0, 0, 0, 0});
    expectNear(gltest::pixel(10, 32), {255, 0, 0, 255});
}

TEST_F(SkeletonNodeDrawing, RegisteredTextureIsUsedForItsPagePath) {
    std::vector<uint8_t> green(8 * 8 * 4);
    // Sets the second and fourth byte of each 4-byte pixel: opaque green.
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    engine::RefPtr<engine::Texture> texture = engine::Texture::createWithPixels(green.data(), 8, 8, true);
    engine::ReleasePool::shared().drain();  // only `texture` holds it now
    std::string path = folder_ + "white.png";
    registerPageTexture(path, texture);
    registerPageTexture(path, nullptr);  // the earlier texture stays
    EXPECT_EQ(registeredPageTexture(path), texture.get());
    // Taken after registering, as the base for the counts below.
    unsigned before = texture->referenceCount();

    std::unique_ptr<Atlas> atlas = Atlas::readFile(folder_ + "two.atlas");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->pages()[0]->texture, texture.get());
    EXPECT_EQ(texture->referenceCount(), before + 1);  // the page holds it; the registry does not
    SkeletonNode* node = SkeletonNode::createWithFile(folder_ + "two.json", *atlas);
    // The count stays at one more than before, so the page did not go with the atlas.
    atlas.reset();  // the attachments keep the page and its texture
    EXPECT_EQ(texture->referenceCount(), before + 1);
    node->setPosition(32, 32);
    drawFrame(node);
    // The white picture on disk would have given red here; black shows that the registered texture
    // took its place.
    expectNear(gltest::pixel(20, 32), {0, 0, 0, 255});  // green tinted red
    expectNear(gltest::pixel(32, 32), {0, 0, 0, 255});
    expectNear(gltest::pixel(32, 50), {0, 0, 0, 0});

    unregisterPageTexture(path);
    // Removing a path a second time has no effect.
    unregisterPageTexture(path);
    EXPECT_EQ(registeredPageTexture(path), nullptr);
    registerPageTexture("a", texture);
    registerPageTexture("b", texture);
    clearPageTextures();
    EXPECT_EQ(registeredPageTexture("a"), nullptr);
    // Had the registry held references, unregistering and clearing would have lowered the count.
    // What remains is the page's, kept by the node's attachments.
    EXPECT_EQ(texture->referenceCount(), before + 1);
}

}  // namespace
}  // namespace skeleton
