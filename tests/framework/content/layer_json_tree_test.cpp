/*
 * Loads layouts that are in order and checks the nodes they become. Most tests share one document,
 * built in SetUp, and look at its tree, its registry of key and node pairs, and the options that
 * reached each node. Later ones change the loaded layer by wiring clicks and by replacing,
 * removing or adding nodes, and check that tree and registry still agree. The layer is loaded
 * afresh for each test, so these changes do not reach the next one. The last test covers layouts
 * that bring their own sprite sheets.
 */
#include "framework/core/QVSprite.h"
#include "layout_fixture.h"
#include "platform/engine/nodes/label_bmfont.h"
#include "platform/engine/nodes/label_ttf.h"
#include "platform/engine/nodes/sprite_frame_cache.h"

namespace {

using engine::Node;
using engine::Point;
using engine::Size;
using layouttest::layout;
using layouttest::widget;

// The registry order of the layout made here is part of what the tests check: panel 0, star 1,
// hidden 2, item 3, item 4, ok 5, title 6, score 7, boxed 8. A widget added or moved in SetUp
// shifts these indexes and the counts.
class LayoutTree : public layouttest::LayoutTest {
  protected:
    void SetUp() override {
        LayoutTest::SetUp();
        if (IsSkipped()) return;
        // Built first because a widget's children are passed to it as finished text.
        const std::string panelChildren =
            widget("ImageView", "star",
                   R"("fileNameData": {"path": "star.png"}, "flipX": true, "colorR": 255, "colorG": 0,
                      "colorB": 0, "opacity": 128, "scaleX": 2, "scaleY": 0.5, "rotation": 45,
                      "anchorPointX": 0, "anchorPointY": 1, "tag": 3)") +
            "," +
            widget("ImageView", "hidden",
                   R"("fileNameData": {"path": "star.png"}, "visible": 1, "x": -50, "y": 10)");
        // Holds the odd cases on purpose: a kind the loader does not know, with children; two
        // widgets with the same name; a picture that does not exist; and the depth spelled both
        // "ZOrder" and "zorder".
        const std::string children =
            widget("Panel", "panel", R"("x": 20, "y": 30, "width": 200, "height": 100, "clipAble": true,
                                        "ZOrder": 2, "tag": 11)",
                   panelChildren) +
            "," +
            widget("CheckBox", "check", "",
                   widget("ImageView", "checkChild1") + "," + widget("ImageView", "checkChild2")) +
            "," +
            widget("ImageView", "item",
                   R"("x": 10, "y": 20, "zorder": 4, "tag": 21, "fileNameData": {"path": "star.png"})") +
            "," + widget("ImageView", "item", R"("x": 50, "y": 50, "tag": 22)") + "," +
            widget("ImageView", "ok", R"("fileNameData": {"path": "missing.png"})") + "," +
            widget("Label", "title", R"("text": "Hello", "fontSize": 24, "hAlignment": 0, "vAlignment": 2,
                                        "areaWidth": 100, "areaHeight": 40, "flipY": true, "colorR": 0,
                                        "colorB": 0, "x": 0, "y": 100)") +
            "," + widget("LabelBMFont", "score", R"("fileNameData": {"path": "digits.fnt"}, "text": "12",
                                              "ignoreSize": false, "width": 80, "height": 30, "opacity": 300)") +
            "," +
            widget("ImageView", "boxed",
                   R"("fileNameData": {"path": "star.png"}, "ignoreSize": false, "width": 64,
                                            "height": 64, "x": 100, "y": 100)");
        layer_ = load(layout(children));
        // A fatal failure in SetUp keeps the test body from running, so the tests use layer_
        // without checking it.
        ASSERT_TRUE(layer_);
    }

    // Owns the loaded tree. The tests hold plain pointers to its nodes, so a node taken out of the
    // tree needs a reference of its own to stay usable.
    engine::RefPtr<QVLayerJson> layer_;
};

TEST_F(LayoutTree, WidgetsBecomeNodesOfTheirKindNestedAsInTheFile) {
    // Registry in pre-order: a panel before its children; the unknown widget and its subtree are gone.
    const std::vector<std::string> keys = {"panel", "star",  "hidden", "item", "item",
                                           "ok",    "title", "score",  "boxed"};
    // Has to stop the test on a mismatch, since the loop below pairs the two lists by index.
    ASSERT_EQ(layer_->getSubNodeCount(), static_cast<int>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(layer_->getSubKeyByIndex(static_cast<int>(i)), keys[i]);
    // The children of an unknown widget are dropped with it, not moved up to its parent.
    EXPECT_EQ(layer_->getSubNodeByKey("check"), nullptr);
    EXPECT_EQ(layer_->getSubNodeByKey("checkChild1"), nullptr);
    EXPECT_EQ(layer_->getSubNodeByKey("root"), nullptr);  // the root is the layer itself

    QVLayer* panel = layer_->getSubLayerByKey("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parent(), layer_.get());
    EXPECT_EQ(layer_->getSubSpriteByKey("star")->parent(), panel);
    EXPECT_EQ(layer_->getSubSpriteByKey("hidden")->parent(), panel);
    EXPECT_TRUE(layer_->getSubLabelByKey("title"));
    EXPECT_TRUE(layer_->getSubLabelBMFontByKey("score"));
    // Typed look-ups answer null for nodes of another class.
    EXPECT_EQ(layer_->getSubSpriteByKey("panel"), nullptr);
    EXPECT_EQ(layer_->getSubLayerByKey("star"), nullptr);
    EXPECT_EQ(layer_->getSubLabelByKey("score"), nullptr);
    EXPECT_EQ(layer_->getSubLabelBMFontByKey("title"), nullptr);
    // Nine widgets are registered, but star and hidden belong to the panel, which leaves 7 direct
    // children.
    EXPECT_EQ(layer_->childrenCount(), 7u);
    EXPECT_EQ(layer_->getJsonFileName(), "layout.json");
    // The layout names no sheets, so its picture paths are files.
    EXPECT_FALSE(layer_->isAtlasMode());
}

TEST_F(LayoutTree, PositionsAreTakenFromTheParentsAnchorPoint) {
    // The file counts from the parent's anchor point, the node from the parent's lower-left
    // corner. For a widget in the panel that adds half its size, 100 and 50: hidden has x -50 and
    // y 10, so it lands at (50, 60).
    struct Case {
        const char* key;
        Point position;
    } cases[] = {
        {"panel", {20, 30}},  // the root's anchor is its lower-left corner
        {"star", {100, 50}},  // (0, 0) under a 200 × 100 panel anchored at its centre
        {"hidden", {50, 60}}, {"item", {10, 20}}, {"title", {0, 100}}, {"boxed", {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Node* node = layer_->getSubNodeByKey(c.key);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->position(), c.position);
        // The saved position must be the converted one, not the numbers from the file. Nodes for
        // which the conversion gives null are passed over.
        if (QVBase* base = QVBase::convertToQVBase(node)) EXPECT_EQ(base->getSavedPosition(), c.position);
    }
}

TEST_F(LayoutTree, OptionsReachTheNodes) {
    QVLayer* panel = layer_->getSubLayerByKey("panel");
    EXPECT_EQ(panel->contentSize(), Size(200, 100));
    EXPECT_EQ(panel->zOrder(), 2);
    EXPECT_EQ(panel->tag(), 11);
    EXPECT_TRUE(panel->isClipAreaEnabled());
    // The clip area is in the panel's own coordinates: it starts at (0, 0), not at the panel's
    // position, and takes the panel's size.
    EXPECT_EQ(panel->clipRect, engine::Rect(0, 0, 200, 100));
    // The layout says nothing about touches; these are the values a loaded node starts with until
    // setSubNodeOnClick changes them.
    EXPECT_TRUE(panel->touchSwallow);
    EXPECT_FALSE(panel->clickEffectEnabled);

    QVSprite* star = layer_->getSubSpriteByKey("star");
    EXPECT_TRUE(star->isFlipX());
    EXPECT_FALSE(star->isFlipY());
    EXPECT_EQ(star->color(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(star->opacity(), 128);
    EXPECT_EQ(star->scaleX(), 2);
    EXPECT_EQ(star->scaleY(), 0.5f);
    EXPECT_EQ(star->rotation(), 45);
    EXPECT_EQ(star->anchorPoint(), Point(0, 1));
    EXPECT_EQ(star->tag(), 3);
    // The picture's own size: the scale of 2 by 0.5 does not enter into contentSize.
    EXPECT_EQ(star->contentSize(), Size(20, 10));
    EXPECT_TRUE(star->touchSwallow);
    EXPECT_FALSE(star->clickEffectEnabled);
    // The saved values must match the live ones, so that going back to them restores the layout.
    EXPECT_EQ(star->getSavedScaleX(), 2);
    EXPECT_EQ(star->getSavedRotate(), 45);

    // Only the literal true is true: the number 1 hides the widget.
    EXPECT_FALSE(layer_->getSubSpriteByKey("hidden")->isVisible());
    EXPECT_TRUE(star->isVisible());

    // Member names are matched whatever their case ("zorder"); defaults where absent.
    QVSprite* item = layer_->getSubSpriteByKey("item");
    EXPECT_EQ(item->zOrder(), 4);
    EXPECT_EQ(star->zOrder(), 0);
    EXPECT_EQ(star->getSavedZOrder(), 0);
    EXPECT_EQ(item->getSavedZOrder(), 4);

    // ignoreSize false sets the box; the picture is not stretched.
    QVSprite* boxed = layer_->getSubSpriteByKey("boxed");
    // The box and the picture part are separate: contentSize follows the 64 × 64 of the options,
    // while textureRect keeps the 20 × 10 of star.png.
    EXPECT_EQ(boxed->contentSize(), Size(64, 64));
    EXPECT_EQ(boxed->textureRect().size, Size(20, 10));

    engine::LabelTTF* title = layer_->getSubLabelByKey("title");
    EXPECT_EQ(title->text(), "Hello");
    EXPECT_EQ(title->fontSize(), 24);
    EXPECT_EQ(title->dimensions(), Size(100, 40));
    // The layout stores alignments as numbers: hAlignment 0 is left, and vAlignment 2 is bottom.
    EXPECT_EQ(title->alignment(), engine::TextAlignment::Left);
    EXPECT_EQ(title->verticalAlignment(), engine::VerticalAlignment::Bottom);
    EXPECT_TRUE(title->isFlipY());
    // Red and blue are given as 0 and green is not given; a missing channel counts as 255, so the
    // text is green.
    EXPECT_EQ(title->color(), (engine::Color3B{0, 255, 0}));

    engine::LabelBMFont* score = layer_->getSubLabelBMFontByKey("score");
    EXPECT_EQ(score->text(), "12");
    EXPECT_EQ(score->glyphCount(), 2u);
    // "ignoreSize": false fixes the box here too, so the size does not follow the two glyphs.
    EXPECT_EQ(score->contentSize(), Size(80, 30));
    EXPECT_EQ(score->opacity(), 255);  // 300 is pinned to the byte range
}

TEST_F(LayoutTree, LookupsByKeyAreExactAndFindTheFirstPair) {
    QVSprite* first = layer_->getSubSpriteByKey("item");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tag(), 21);
    // Two pairs carry this key and the search stops at the first, index 3. The second, with tag
    // 22, has to be fetched by index.
    EXPECT_EQ(layer_->getSubNodeIndexByKey("item"), 3);
    EXPECT_EQ(layer_->getSubNodeByIndex(4)->tag(), 22);
    EXPECT_TRUE(layer_->getSubNodeByKey("ok"));
    // Keys are compared with their case, unlike the member names in the file.
    EXPECT_EQ(layer_->getSubNodeByKey("OK"), nullptr);
    EXPECT_EQ(layer_->getSubNodeIndexByKey("OK"), -1);
    // Both ends are tried: -1 lies just before the first pair, and the count itself just past the
    // last.
    EXPECT_EQ(layer_->getSubNodeByIndex(-1), nullptr);
    EXPECT_EQ(layer_->getSubNodeByIndex(layer_->getSubNodeCount()), nullptr);
    EXPECT_EQ(layer_->getSubKeyByIndex(99), "");
    // Returns a pointer to the key, so an unregistered node can be told from one with an empty
    // key; getSubKeyByIndex answers an empty string instead.
    ASSERT_TRUE(layer_->getSubKeyByNode(first));
    EXPECT_EQ(*layer_->getSubKeyByNode(first), "item");
    EXPECT_EQ(layer_->getSubKeyByNode(layer_.get()), nullptr);
}

TEST_F(LayoutTree, AMissingPictureLeavesAnEmptySpriteAndALogLine) {
    QVSprite* ok = layer_->getSubSpriteByKey("ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->contentSize(), Size(0, 0));
    // The lines were logged while SetUp loaded the layout; the test itself triggers nothing.
    EXPECT_TRUE(logged("missing.png"));
    EXPECT_TRUE(logged("CheckBox"));
}

// Receives the clicks and notes the node each one came from.
struct Owner : engine::Ref {
    void onClick(Node* node, engine::Touch*) { clicked.push_back(node); }
    std::vector<Node*> clicked;
};

TEST_F(LayoutTree, ClicksWiredByNameArriveThroughRealTouches) {
    engine::RefPtr<Owner> owner(new Owner());
    // The RefPtr took a reference of its own; this gives back the one from new, so the RefPtr
    // alone keeps the object alive.
    owner->release();
    // The last three arguments are the click effect, the touch priority and whether the touch is
    // swallowed, as the checks below show.
    layer_->setSubNodeOnClick("boxed", owner.get(), &Owner::onClick, 1, -128, true);
    QVSprite* boxed = layer_->getSubSpriteByKey("boxed");
    EXPECT_TRUE(boxed->clickAble);
    EXPECT_TRUE(boxed->clickEffectEnabled);
    EXPECT_EQ(boxed->touchPriority, -128);
    EXPECT_TRUE(boxed->touchSwallow);
    drawFrame(layer_.get());

    // The box reaches 32 to each side of its centre, from 68 to 132 on both axes.
    tap(100, 100);  // the 64 × 64 box centred at (100, 100)
    ASSERT_EQ(owner->clicked.size(), 1u);
    EXPECT_EQ(owner->clicked[0], boxed);
    // 8 past the right edge at 132, so the count must stay at 1.
    tap(140, 100);  // outside it
    EXPECT_EQ(owner->clicked.size(), 1u);

    // Effect 0 turns the pressed look off, other values leave it; unknown keys and nodes without
    // the touch behaviour are ignored.
    layer_->setSubNodeOnClick("boxed", owner.get(), &Owner::onClick, 0, -128, true);
    EXPECT_FALSE(boxed->clickEffectEnabled);
    // The effect was turned off just above, so it staying off shows that 7 does not act like 1.
    // Priority and swallowing are taken over all the same.
    layer_->setSubNodeOnClick("boxed", owner.get(), &Owner::onClick, 7, -5, false);
    EXPECT_FALSE(boxed->clickEffectEnabled);
    EXPECT_EQ(boxed->touchPriority, -5);
    EXPECT_FALSE(boxed->touchSwallow);
    // Nothing is checked after these two calls; the point is that they return without harm.
    layer_->setSubNodeOnClick("nobody", owner.get(), &Owner::onClick, 1, -128, true);
    layer_->setSubNodeOnClick("title", owner.get(), &Owner::onClick, 1, -128, true);
}

TEST_F(LayoutTree, ReplacedNodeTakesTheOldOnesPlace) {
    QVSprite* old = layer_->getSubSpriteByKey("star");
    QVLayer* panel = layer_->getSubLayerByKey("panel");
    engine::RefPtr<QVSprite> fresh(QVSprite::create("star.png"));
    fresh->setPosition(7, 8);
    layer_->replaceSubNode("star", fresh.get(), false);
    EXPECT_EQ(layer_->getSubNodeByKey("star"), fresh.get());
    // The new node takes over the old pair's index, so code that goes by index still finds it.
    EXPECT_EQ(layer_->getSubNodeIndexByKey("star"), 1);
    EXPECT_EQ(fresh->parent(), panel);
    // The tag is handed on even without copyTransform.
    EXPECT_EQ(fresh->tag(), 3);
    EXPECT_EQ(fresh->position(), Point(7, 8));  // its own position without copyTransform
    EXPECT_EQ(old->parent(), nullptr);
    // The pair is overwritten, not added a second time.
    EXPECT_EQ(layer_->getSubNodeCount(), 9);

    engine::RefPtr<QVSprite> copied(QVSprite::create("star.png"));
    layer_->replaceSubNode("star", copied.get(), true);
    // Was not positioned itself, so (7, 8) must come from the node it replaced.
    EXPECT_EQ(copied->position(), Point(7, 8));
    EXPECT_EQ(copied->parent(), panel);

    // Unknown keys, the same node, and a node that already has a parent change nothing.
    layer_->replaceSubNode("nobody", fresh.get(), true);
    layer_->replaceSubNode("star", copied.get(), true);
    // item is still a child of the layer, and taking it would put one node in two places.
    layer_->replaceSubNode("star", layer_->getSubSpriteByKey("item"), true);
    EXPECT_EQ(layer_->getSubNodeByKey("star"), copied.get());
}

TEST_F(LayoutTree, RemovedNodeLeavesTreeAndRegistryWithWhatItHeld) {
    QVLayer* panel = layer_->getSubLayerByKey("panel");
    // Removal gives up the layer's hold on the panel; this reference keeps it alive for the parent
    // check below.
    engine::RefPtr<QVLayer> keep(panel);
    layer_->removeSubNode("panel", true);
    EXPECT_EQ(panel->parent(), nullptr);
    // The panel's own pair goes, and so do those of the widgets inside it.
    EXPECT_EQ(layer_->getSubNodeByKey("panel"), nullptr);
    EXPECT_EQ(layer_->getSubNodeByKey("star"), nullptr);
    EXPECT_EQ(layer_->getSubNodeByKey("hidden"), nullptr);
    // Nine pairs less panel, star and hidden leave 6.
    EXPECT_EQ(layer_->getSubNodeCount(), 6);
    // The remaining pairs close up, so the first item moves from index 3 to 0. An index remembered
    // from before a removal is no longer valid.
    EXPECT_EQ(layer_->getSubKeyByIndex(0), "item");
    layer_->removeSubNode("nobody", true);
    EXPECT_EQ(layer_->getSubNodeCount(), 6);
}

TEST_F(LayoutTree, AddedPairsAreLookedUpButNotPlaced) {
    Node* extra = Node::create();
    layer_->addSubNode("extra", extra);
    EXPECT_EQ(layer_->getSubNodeByKey("extra"), extra);
    // New pairs go to the end: the layout fills 0 to 8, so this one gets 9.
    EXPECT_EQ(layer_->getSubNodeIndexByKey("extra"), 9);
    // Registering leaves the tree alone; a caller who wants the node shown has to add it to a
    // parent as well.
    EXPECT_EQ(extra->parent(), nullptr);
}

// Kept apart from LayoutTree because its test loads documents of its own and has no use for the
// shared one.
class LayoutSheets : public layouttest::LayoutTest {};

TEST_F(LayoutSheets, SheetsAreUsedOnlyWhenEverySheetHasItsPicture) {
    // The single frame is 12 × 6 while star.png is 20 × 10, so the size of a sprite tells whether
    // it came from the sheet or from the file.
    write("ui.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>frame_a</key><dict><key>rect</key><string>{{0, 0}, {12, 6}}</string></dict>
</dict></dict></plist>)");
    // The same member holds a frame name here and a file path in the next line; which of the two
    // it means depends on whether the layout's sheets are used.
    const std::string image = widget("ImageView", "pic", R"("fileNameData": {"path": "frame_a"})");
    const std::string file = widget("ImageView", "pic", R"("fileNameData": {"path": "star.png"})");

    engine::RefPtr<QVLayerJson> sheets(
        load(layout(image, "", R"("textures": ["ui.plist"], "texturesPng": ["star.png"])")));
    ASSERT_TRUE(sheets);
    EXPECT_TRUE(sheets->isAtlasMode());
    EXPECT_TRUE(engine::SpriteFrameCache::shared().frameByName("frame_a"));
    EXPECT_EQ(sheets->getSubSpriteByKey("pic")->contentSize(), Size(12, 6));

    // Two sheets and one picture: no sheet, paths are files.
    engine::SpriteFrameCache::shared().reset();
    engine::RefPtr<QVLayerJson> files(
        load(layout(file, "", R"("textures": ["ui.plist", "ui.plist"], "texturesPng": ["star.png"])")));
    ASSERT_TRUE(files);
    EXPECT_FALSE(files->isAtlasMode());
    EXPECT_FALSE(engine::SpriteFrameCache::shared().frameByName("frame_a"));
    // The full size of the picture shows that the path was read as a file.
    EXPECT_EQ(files->getSubSpriteByKey("pic")->contentSize(), Size(20, 10));
}

}  // namespace
