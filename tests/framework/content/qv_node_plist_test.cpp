// Property-list node trees read from real files: the tree fixture and small inline trees, real
// pictures, drawn pixels and taps through the touch dispatcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "framework/content/QVNodePList.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/menu.h"
#include "platform/engine/nodes/menu_item.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"
#include "support/gl_test_context.h"

namespace {

using engine::Color4B;
using engine::Point;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

// A dictionary file around `body` (keys and values of the root).
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

// Numbers, points and flags are all written as string elements, so these tests go through the
// tree's reading of text values.
std::string entry(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>";
}

std::string subSprites(const std::string& entries) {
    return "<key>subSprite</key><dict>" + entries + "</dict>";
}

// A named dictionary. It also serves for the entries of "rects", which have the same shape.
std::string sprite(const std::string& name, const std::string& attributes) {
    return "<key>" + name + "</key><dict>" + attributes + "</dict>";
}

class Receiver : public engine::Ref {
  public:
    // The sender of a menu callback is the item itself, which is a node, so the cast holds.
    void onItem(engine::Ref* sender) { items.push_back(static_cast<engine::Node*>(sender)); }
    void onClick(engine::Node* node, engine::Touch*) { clicks.push_back(node); }
    std::vector<engine::Node*> items;
    std::vector<engine::Node*> clicks;
};

// Named after the class it covers; the tree type is ::QVLayerPList inside.
class QVLayerPList : public gltest::SceneTest {
  protected:
    // Screen and design size are the same, so a node's points can be used directly as pixel
    // coordinates.
    QVLayerPList() : SceneTest(256, 256, 256, 256) {}

    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        engine::FileUtils::shared().setAssetRoot(folder_);
        // The folder must exist before the placeholder picture can be written into it.
        mkdir((folder_ + "base").c_str(), 0755);
        // The placeholder is 2 × 2, unlike the other pictures, so a content size of 2 × 2 tells
        // the tests that a sprite is showing it.
        gltest::writeSolidPng(folder_, "base/none.png", 2, 2, Color4B{0, 0, 0, 0});
        gltest::writeSolidPng(folder_, "sky.png", 60, 40, kRed);
        gltest::writeSolidPng(folder_, "hill.png", 60, 40, kGreen);
        gltest::writeSolidPng(folder_, "door.png", 100, 50, kBlue);
        gltest::writeSolidPng(folder_, "door_selected.png", 100, 50, kGreen);
        gltest::writeSolidPng(folder_, "cloud.png", 30, 20, kBlue);
        receiver_ = new Receiver();
        // The RefPtr holds its own reference; the one from new is given back.
        receiver_->release();
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previousSink_ = engine::setLogSink([this](engine::LogPriority, const std::string&,
                                                  const std::string& line) { logLines_.push_back(line); });
    }

    void TearDown() override {
        engine::setLogSink(previousSink_);
        receiver_ = nullptr;
        // The file lookup is shared by the process and still points at this test's folder.
        engine::FileUtils::shared().reset();
        SceneTest::TearDown();
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ + name, std::ios::binary) << text;
    }

    // The tree fixture, copied into the asset folder.
    bool copyFixture() {
        // The fixture lies in the source tree, which is found through the environment. False comes
        // back both when the variable is unset and when the file cannot be opened; the tests tell
        // the two apart by looking at the variable again.
        const char* source = std::getenv("GLIMORA_SOURCE_DIR");
        if (!source) return false;
        std::ifstream in(std::string(source) + "/tests/fixtures/plist/tree.plist", std::ios::binary);
        if (!in) return false;
        std::stringstream text;
        text << in.rdbuf();
        write("tree.plist", text.str());
        return true;
    }

    ::QVLayerPList* fixture(bool lazy) {
        // Null means either that the copy failed or that no tree could be made from it.
        if (!copyFixture()) return nullptr;
        return ::QVLayerPList::create("tree.plist", lazy);
    }

    ::QVLayerPList* load(const std::string& text, bool lazy = false) {
        // Reuses one file name, so a later call in the same test overwrites the earlier text. The
        // result should go into a RefPtr, since nothing here retains it.
        write("inline.plist", text);
        return ::QVLayerPList::create("inline.plist", lazy);
    }

    void tap(const Point& at) {
        // Goes straight to the dispatcher in design points, with y up, so no conversion from host
        // pixels takes part.
        engine::TouchDispatcher& touches = engine::Director::shared().touchDispatcher();
        touches.beginTouch(0, at);
        touches.endTouch(0, at);
    }

    engine::RefPtr<Receiver> receiver_;
    std::vector<std::string> logLines_;
    engine::LogSink previousSink_;
};

TEST_F(QVLayerPList, FileOrderGivesTheIndexesUnlessTheFileNamesThem) {
    // Sky is red at x 10..70, hill green at x 30..90: the overlap shows the one drawn above.
    struct Case {
        // An empty text leaves the "index" entry out of the file altogether.
        const char* skyIndex;
        const char* hillIndex;
        const char* firstKey;
        Color4B overlap;
    };
    // Without indexes the later entry, hill, gets 1 and is drawn on top, so the overlap is green.
    // With 1 and 0 the order turns round: hill is first and sky covers it in red.
    const Case cases[] = {
        {"", "", "sky", kGreen},
        {"1", "0", "hill", kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstKey);
        // 60 wide and centred on x 40, so it spans 10 to 70; the test of the first character asks
        // whether an index was given.
        const std::string sky = entry("filename", "sky.png") + entry("position", "{40,40}") +
                                (*c.skyIndex ? entry("index", c.skyIndex) : "");
        const std::string hill = entry("filename", "hill.png") + entry("position", "{60,40}") +
                                 (*c.hillIndex ? entry("index", c.hillIndex) : "");
        engine::RefPtr<::QVLayerPList> tree =
            load(plist(subSprites(sprite("sky", sky) + sprite("hill", hill))));
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->getSubNodeCount(), 2);
        EXPECT_EQ(tree->getSubKeyByIndex(0), c.firstKey);
        engine::Node* first = tree->getSubNodeByIndex(0);
        ASSERT_NE(first, nullptr);
        // The index is stored as both tag and z order, which is what ties drawing order and lookup
        // by node together.
        EXPECT_EQ(first->tag(), 0);
        EXPECT_EQ(first->zOrder(), 0);
        EXPECT_EQ(tree->getSubKeyByNode(first), c.firstKey);
        drawFrame(tree.get());
        // x 50 lies in both pictures, x 20 in sky alone and x 80 in hill alone; the last two show
        // that both were drawn.
        EXPECT_EQ(gltest::pixel(50, 40), c.overlap);
        EXPECT_EQ(gltest::pixel(20, 40), kRed);
        EXPECT_EQ(gltest::pixel(80, 40), kGreen);
    }
}

TEST_F(QVLayerPList, OnlyZeroOrFalseHidesASubSprite) {
    const struct {
        const char* text;
        // Unknown words and even an empty text count as visible.
        bool visible;
    } cases[] = {{"false", false}, {"0", false}, {"true", true}, {"yes", true}, {"1", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::RefPtr<::QVLayerPList> tree =
            load(plist(subSprites(sprite("sky", entry("filename", "sky.png") + entry("visible", c.text)))));
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->getSubSpriteByKey("sky")->isVisible(), c.visible);
    }
}

TEST_F(QVLayerPList, TheFixtureTreeTakesItsAttributes) {
    engine::RefPtr<::QVLayerPList> tree = fixture(false);
    // Skips when the variable is unset; if it is set and the tree still fails to load, the
    // assertion below fails.
    if (!tree && !std::getenv("GLIMORA_SOURCE_DIR")) GTEST_SKIP() << "GLIMORA_SOURCE_DIR is not set";
    ASSERT_TRUE(tree);
    // The root's new anchor is applied while its size is still zero: it stays where it was put.
    EXPECT_EQ(tree->position(), Point(10, 20));
    EXPECT_EQ(tree->anchorPoint(), Point(0, 0));
    EXPECT_EQ(tree->contentSize(), engine::Size(200, 100));
    EXPECT_EQ(tree->getSavedPosition(), Point(10, 20));

    EXPECT_EQ(tree->getSubNodeCount(), 6);
    QVSprite* door = tree->getSubSpriteByKey("door");
    ASSERT_NE(door, nullptr);
    // A 100 x 50 picture centred at (200, 100) keeps its place with its anchor at the corner.
    EXPECT_EQ(door->anchorPoint(), Point(0, 0));
    // Moving the anchor from centre to corner shifts by half the unscaled size: 200 - 100 / 2 =
    // 150 and 100 - 50 / 2 = 75. The scale of 0.5 takes no part, so it must not be applied before
    // this step.
    EXPECT_EQ(door->position(), Point(150, 75));
    EXPECT_FLOAT_EQ(door->scale(), 0.5f);
    // The saved values are taken after the attributes are applied, so they match the node's final
    // state.
    EXPECT_EQ(door->getSavedPosition(), Point(150, 75));
    EXPECT_FLOAT_EQ(door->getSavedScale(), 0.5f);
    EXPECT_EQ(door->getSavedZOrder(), 2);
    EXPECT_EQ(tree->getSubSpriteByKey("hill")->opacity(), 128);
    QVSprite* cloud = tree->getSubSpriteByKey("cloud");
    EXPECT_FALSE(cloud->isVisible());
    EXPECT_EQ(cloud->anchorPoint(), Point(0, 1));
    // A sprite on the placeholder by itself reports the placeholder's name, whereas one whose
    // picture failed to load, below, keeps the name it asked for.
    EXPECT_EQ(tree->getSubSpriteByKey("blank")->getSpriteFileName(), QVSprite::kPlaceholderFile);

    // A picture that does not load shows the placeholder and says so once.
    QVSprite* missing = tree->getSubSpriteByKey("missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getSpriteFileName(), "notThere.png");
    EXPECT_EQ(missing->contentSize(), engine::Size(2, 2));
    int said = 0;
    // Compares the whole line, so a second report of the same picture would raise the count to 2.
    for (const std::string& line : logLines_) said += line == "loadSpriteFromDict: notThere.png";
    EXPECT_EQ(said, 1);

    EXPECT_EQ(tree->getSubNodeIndexByKey("cloud"), 3);
    // Keys are case-sensitive; an unknown one gives -1 here and null from the node lookup.
    EXPECT_EQ(tree->getSubNodeIndexByKey("Cloud"), -1);
    EXPECT_EQ(tree->getSubNodeByKey("Cloud"), nullptr);
}

TEST_F(QVLayerPList, RectanglesByIndexAndKey) {
    engine::RefPtr<::QVLayerPList> tree = fixture(false);
    if (!tree && !std::getenv("GLIMORA_SOURCE_DIR")) GTEST_SKIP() << "GLIMORA_SOURCE_DIR is not set";
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->getRectsCount(), 3);
    EXPECT_EQ(tree->getRectKeyByIndex(0), "gate");
    EXPECT_EQ(tree->getRectKeyByIndex(1), "porch");
    // Looked up by key and by index the rectangles come from one list, in which "gate" is 0 and
    // "porch" is 1.
    EXPECT_EQ(*tree->getRectByKey("porch"), engine::Rect(13, 90, 150, 249));
    EXPECT_EQ(*tree->getRectByIndex(0), engine::Rect(175, 87, 150, 249));
    // No "position" or "size": a zero rectangle.
    EXPECT_EQ(*tree->getRectByKey("nowhere"), engine::Rect());
    // Both ends of the range: -1 and the count itself give null instead of an entry.
    EXPECT_EQ(tree->getRectByIndex(-1), nullptr);
    EXPECT_EQ(tree->getRectByIndex(tree->getRectsCount()), nullptr);
    // "door" names a sub-sprite. Rectangles have keys of their own, so it is not found here.
    EXPECT_EQ(tree->getRectByKey("door"), nullptr);
    EXPECT_EQ(tree->getRectIndexByKey("door"), -1);
    EXPECT_EQ(tree->getRectKeyByIndex(3), "");
}

TEST_F(QVLayerPList, LazyTreesLoadOnlyTheVisiblePicturesWhenAsked) {
    engine::RefPtr<::QVLayerPList> tree = fixture(true);
    if (!tree && !std::getenv("GLIMORA_SOURCE_DIR")) GTEST_SKIP() << "GLIMORA_SOURCE_DIR is not set";
    ASSERT_TRUE(tree);
    for (const char* key : {"sky", "hill", "door", "cloud"}) {
        SCOPED_TRACE(key);
        QVSprite* s = tree->getSubSpriteByKey(key);
        EXPECT_FALSE(s->isSpriteLoaded());
        EXPECT_EQ(s->contentSize(), engine::Size(2, 2)) << "the placeholder";
    }
    // Attributes that depend on the size use the placeholder's.
    EXPECT_EQ(tree->getSubSpriteByKey("door")->position(), Point(200 - 1, 100 - 1));
    tree->loadVisibleSpriteTexture(false);
    EXPECT_EQ(tree->getSubSpriteByKey("sky")->contentSize(), engine::Size(60, 40));
    EXPECT_EQ(tree->getSubSpriteByKey("door")->contentSize(), engine::Size(100, 50));
    EXPECT_EQ(tree->getSubSpriteByKey("door")->anchorPoint(), Point(0, 0)) << "kept across the load";
    // The fixture hides cloud, so the load passes over it and it keeps the placeholder.
    EXPECT_FALSE(tree->getSubSpriteByKey("cloud")->isSpriteLoaded());
    EXPECT_EQ(tree->getSubSpriteByKey("cloud")->contentSize(), engine::Size(2, 2));
}

TEST_F(QVLayerPList, ASubSpriteBecomesAMenuItemInItsPlace) {
    engine::RefPtr<::QVLayerPList> tree = fixture(false);
    if (!tree && !std::getenv("GLIMORA_SOURCE_DIR")) GTEST_SKIP() << "GLIMORA_SOURCE_DIR is not set";
    ASSERT_TRUE(tree);
    // Puts the tree at the screen's origin, so that the item's position is also its place on the
    // screen for the pixels and touches below.
    tree->setPosition(Point(0, 0));
    // The two flags ask for a selected and a disabled picture: the first is found as
    // door_selected.png, the second is not asked for.
    tree->convertSpriteToMenuItem("door", true, false, receiver_.get(), &Receiver::onItem, -130);
    // The key now leads to a menu item, which is no QVSprite, so the sprite lookup gives null
    // while the node lookup finds it.
    EXPECT_EQ(tree->getSubSpriteByKey("door"), nullptr);
    auto* item = dynamic_cast<engine::ImageMenuItem*>(tree->getSubNodeByKey("door"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->position(), Point(150, 75));
    EXPECT_EQ(item->anchorPoint(), Point(0, 0));
    EXPECT_FLOAT_EQ(item->scale(), 0.5f);
    // The item takes over the sprite's index as z order and tag, so later lookups and the drawing
    // order inside the menu still work.
    EXPECT_EQ(item->zOrder(), 2);
    EXPECT_EQ(item->tag(), 2);
    EXPECT_NE(item->selectedImage(), nullptr);
    EXPECT_EQ(item->disabledImage(), nullptr);
    ASSERT_NE(tree->plistMenu, nullptr);
    EXPECT_EQ(tree->plistMenu->parent(), tree.get());
    // The menu sits at the tree's origin; any other place would shift the items, which keep the
    // sprite's own coordinates.
    EXPECT_EQ(tree->plistMenu->position(), Point(0, 0));
    EXPECT_FALSE(tree->plistMenu->isAnchorIgnoredForPosition());

    // The item covers (150, 75) to (200, 100) at half scale; blue, then green while pressed.
    drawFrame(tree.get());
    EXPECT_EQ(gltest::pixel(175, 87), kBlue);
    engine::TouchDispatcher& touches = engine::Director::shared().touchDispatcher();
    // The point is near the middle of the item's 50 × 25 area. The frame drawn before the finger
    // lifts is what shows the pressed picture.
    touches.beginTouch(0, Point(175, 87));
    drawFrame();
    EXPECT_EQ(gltest::pixel(175, 87), kGreen);
    touches.endTouch(0, Point(175, 87));
    ASSERT_EQ(receiver_->items.size(), 1u);
    EXPECT_EQ(receiver_->items[0], item);

    // A second conversion shares the menu; an unknown key changes nothing.
    tree->convertSpriteToMenuItem("sky", false, false, receiver_.get(), &Receiver::onItem, 0);
    EXPECT_EQ(tree->getSubNodeByKey("sky")->parent(), tree->plistMenu);
    tree->convertSpriteToMenuItem("nothing", true, true, receiver_.get(), &Receiver::onItem, 0);
    // Conversion replaces the node under a key, so the number of keys is still the fixture's six.
    EXPECT_EQ(tree->getSubNodeCount(), 6);
}

TEST_F(QVLayerPList, BadIndexesFallBackToTheFilePositionOrAreSkipped) {
    // Three entries: "a" claims 7 and falls back to its position 0; "b" takes 2; "c" claims 2
    // too, and its own position 2 is taken as well: it is left out.
    engine::RefPtr<::QVLayerPList> tree =
        load(plist(subSprites(sprite("a", entry("index", "7")) + sprite("b", entry("index", "2")) +
                              sprite("c", entry("index", "2")))));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->getSubKeyByIndex(0), "a");
    // No entry took 1, so the place stays empty and its key is an empty text.
    EXPECT_EQ(tree->getSubKeyByIndex(1), "");
    EXPECT_EQ(tree->getSubKeyByIndex(2), "b");
    EXPECT_EQ(tree->getSubNodeByKey("c"), nullptr);
    // Only "a" and "b" became nodes; the one left out is not in the tree under some other place
    // either.
    EXPECT_EQ(tree->children().size(), 2u);
    EXPECT_EQ(tree->getSubKeyByIndex(-1), "");
    EXPECT_EQ(tree->getSubKeyByIndex(3), "");
    // A node of some other tree: its tag is not a key of this one.
    engine::RefPtr<QVSprite> stranger = QVSprite::create("sky.png");
    // 40 is beyond this tree's three places, so looking a key up by tag has to check the range
    // first.
    stranger->setTag(40);
    EXPECT_EQ(tree->getSubKeyByNode(stranger.get()), "");
    EXPECT_EQ(tree->getSubKeyByNode(nullptr), "");

    engine::RefPtr<::QVLayerPList> rects =
        load(plist("<key>rects</key><dict>" + sprite("x", entry("index", "-1") + entry("position", "{1,2}")) +
                   sprite("y", entry("index", "0") + entry("size", "{3,4}")) + "</dict>"));
    ASSERT_TRUE(rects);
    // "x" falls back to 0; "y" then finds 0 taken and its position 1 free.
    EXPECT_EQ(rects->getRectKeyByIndex(0), "x");
    EXPECT_EQ(rects->getRectKeyByIndex(1), "y");
    // Without "position" the origin stays at zero; "size" alone is read.
    EXPECT_EQ(*rects->getRectByKey("y"), engine::Rect(0, 0, 3, 4));
}

TEST_F(QVLayerPList, SubNodesAreReplacedAddedAndMadeClickable) {
    engine::RefPtr<::QVLayerPList> tree = load(
        plist(subSprites(sprite("sky", entry("filename", "sky.png") + entry("position", "{40,40}")) +
                         sprite("hill", entry("filename", "hill.png") + entry("position", "{150,150}")))));
    ASSERT_TRUE(tree);
    QVSprite* cloud = QVSprite::create("cloud.png");
    // An existing key keeps its index, so the new node takes sky's place 0 in the drawing order.
    tree->setSubNode("sky", cloud);
    EXPECT_EQ(tree->getSubNodeByKey("sky"), cloud);
    EXPECT_EQ(cloud->zOrder(), 0);
    QVSprite* door = QVSprite::create("door.png");
    // An unknown key is added at the end: sky and hill hold 0 and 1, so door gets 2 as index and
    // tag.
    tree->setSubNode("door", door);
    EXPECT_EQ(tree->getSubNodeIndexByKey("door"), 2);
    EXPECT_EQ(door->tag(), 2);
    // Setting null by index takes the node out but leaves its place, so the indexes of other nodes
    // do not move.
    tree->setSubNode(2, nullptr);
    EXPECT_EQ(tree->getSubNodeByKey("door"), nullptr);
    EXPECT_EQ(tree->getSubNodeCount(), 3) << "the key stays";

    tree->setSubSpriteOnClick("hill", receiver_.get(), &Receiver::onClick, -200, "_", "selected");
    // An unknown key has no sprite to make clickable; the call must simply do nothing.
    tree->setSubSpriteOnClick("nothing", receiver_.get(), &Receiver::onClick, -200, "_", "selected");
    QVSprite* hill = tree->getSubSpriteByKey("hill");
    EXPECT_EQ(hill->touchPriority, -200);
    EXPECT_TRUE(hill->touchSwallow);
    EXPECT_TRUE(hill->hasSelectedSpriteSuffix());
    // The tree has to be in the running scene before the tap on hill's centre can be delivered.
    drawFrame(tree.get());
    tap(Point(150, 150));
    ASSERT_EQ(receiver_->clicks.size(), 1u);
    EXPECT_EQ(receiver_->clicks[0], hill);
}

TEST_F(QVLayerPList, UnreadableFilesMakeNoTree) {
    // Cut off in the middle of the root dictionary: the file can be opened but not parsed. The two
    // calls after the next use a file that is not there at all.
    write("broken.plist", "<plist><dict><key>subSprite</key>");
    EXPECT_EQ(::QVLayerPList::create("broken.plist", false), nullptr);
    EXPECT_EQ(::QVLayerPList::create("absent.plist", false), nullptr);
    EXPECT_EQ(QVSpritePList::create("absent.plist", true), nullptr);
    // An empty tree is a tree.
    engine::RefPtr<::QVLayerPList> empty = load(plist(""));
    // A root without entries is told apart from a failed read, which gives null.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getSubNodeCount(), 0);
    EXPECT_EQ(empty->getRectsCount(), 0);
    EXPECT_EQ(empty->contentSize(), engine::Size(0, 0));
}

TEST_F(QVLayerPList, ASpriteTreeShowsItsOwnPictureBelowItsSubSprites) {
    write("sprite.plist",
          plist(entry("filename", "door.png") + entry("position", "{100,100}") +
                subSprites(sprite("sky", entry("filename", "sky.png") + entry("position", "{50,25}")))));
    // Lazy loading holds for the root's own picture as well as for its sub-sprites; both get their
    // real sizes from the one load call.
    engine::RefPtr<QVSpritePList> lazy = QVSpritePList::create("sprite.plist", true);
    ASSERT_TRUE(lazy);
    EXPECT_FALSE(lazy->isSpriteLoaded());
    lazy->loadVisibleSpriteTexture(false);
    EXPECT_EQ(lazy->contentSize(), engine::Size(100, 50));
    EXPECT_EQ(lazy->getSubSpriteByKey("sky")->contentSize(), engine::Size(60, 40));

    engine::RefPtr<QVSpritePList> tree = QVSpritePList::create("sprite.plist", false);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->getNodeInstance(), tree.get());
    drawFrame(tree.get());
    // The door spans (50, 75) to (150, 125); the sky sits at its centre in its own space.
    EXPECT_EQ(gltest::pixel(60, 80), kBlue);
    // The door's lower-left corner is at (50, 75), so the sky at (50, 25) is centred on (100, 100)
    // and spans (70, 80) to (130, 120). The point (60, 80) lies left of it and shows the door.
    EXPECT_EQ(gltest::pixel(100, 100), kRed);
}

}  // namespace
