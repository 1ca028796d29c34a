/*
 * Builds layouts from small JSON widget snippets, loads them as layers and checks the buttons,
 * scroll lists and skeleton nodes that come out. A test joins snippets into one document, the
 * fixture writes it into the temporary asset folder and creates the layer, and the test then looks
 * nodes up by the names given in the snippets. The layer is held in a RefPtr so that the raw node
 * pointers taken from it stay usable until the test ends. Skeleton data also sits in a shared
 * cache that outlasts a layer, so the skeleton fixture clears unused records after a test.
 */
#include "framework/content/QVScrollLayer.h"
#include "framework/content/QVSkeletonAnimation.h"
#include "framework/content/QVSkeletonDataCache.h"
#include "framework/core/QVButton.h"
#include "layout_fixture.h"
#include "platform/engine/nodes/label_ttf.h"
#include "platform/skeleton/fixture.h"

namespace {

using engine::Point;
using engine::Rect;
using engine::Size;
using layouttest::layout;
using layouttest::widget;

// Keeps the clicked nodes in call order. The pointers are not retained, so the layer must still be
// alive when they are compared.
struct Owner : engine::Ref {
    void onClick(engine::Node* node, engine::Touch*) { clicked.push_back(node); }
    std::vector<engine::Node*> clicked;
};

class LayoutWidgets : public layouttest::LayoutTest {};

TEST_F(LayoutWidgets, ButtonsTakeTheirPicturesTitleAndPressedLook) {
    engine::RefPtr<QVLayerJson> layer(load(layout(
        widget("Button", "ok", R"("normalData": {"path": "btn.png"}, "pressedData": {"path": "btn_down.png"},
                                  "disabledData": {"path": "btn.png"}, "text": "OK", "textColorR": 10,
                                  "fontSize": 18, "x": 60, "y": 60, "flipY": true, "opacity": 200)") +
        "," + widget("Button", "plain", R"("normalData": {"path": "btn.png"}, "x": 180, "y": 60)"))));
    ASSERT_TRUE(layer);
    QVButton* ok = layer->getSubButtonByKey("ok");
    QVButton* plain = layer->getSubButtonByKey("plain");
    ASSERT_TRUE(ok && plain);
    EXPECT_EQ(layer->getSubSpriteByKey("ok"), ok);  // buttons are sprites too
    // The options give no width or height, so the size is that of btn.png, 40 × 20.
    EXPECT_EQ(ok->contentSize(), Size(40, 20));
    EXPECT_TRUE(ok->clickAble);
    EXPECT_TRUE(ok->touchSwallow);
    EXPECT_TRUE(ok->isFlipY());
    EXPECT_EQ(ok->opacity(), 200);
    EXPECT_EQ(ok->normalFileName, "btn.png");
    EXPECT_EQ(ok->selectedFileName, "btn_down.png");
    EXPECT_EQ(ok->disabledFileName, "btn.png");
    // The pressed picture alone shows the press; without one the default pressed tint stays.
    EXPECT_FALSE(ok->clickEffectEnabled);
    EXPECT_TRUE(plain->clickEffectEnabled);
    ASSERT_TRUE(ok->titleControl);
    EXPECT_EQ(ok->titleControl->text(), "OK");
    // The options set the red part alone; green and blue stay at 255.
    EXPECT_EQ(ok->titleControl->color(), (engine::Color3B{10, 255, 255}));
    EXPECT_EQ(ok->titleControl->fontSize(), 18);
    EXPECT_EQ(plain->titleControl, nullptr);  // no title member, no title label

    engine::RefPtr<Owner> owner(new Owner());
    // The RefPtr holds its own reference, so the one from new is given back here and the owner
    // goes away with the RefPtr.
    owner->release();
    layer->setSubNodeOnClick("ok", owner.get(), &Owner::onClick, 1, -128, true);
    layer->setSubNodeOnClick("plain", owner.get(), &Owner::onClick, 1, -128, true);
    // The layer has to be in the running scene before a tap can reach its buttons.
    drawFrame(layer.get());
    tap(60, 60);
    tap(180, 60);
    // A control tap: buttons 40 wide at x 60 and x 180 cannot reach x 120 wherever their anchors
    // lie, so the count below stays at 2.
    tap(120, 60);
    ASSERT_EQ(owner->clicked.size(), 2u);
    EXPECT_EQ(owner->clicked[0], ok);
    EXPECT_EQ(owner->clicked[1], plain);
}

class LayoutLists : public layouttest::LayoutTest {
  protected:
    // A 100 × 100 picture whose vertical anchor is left to the default, the middle: with y 450 its
    // top is at 500. The lists' expected shifts rest on this.
    static std::string item(const std::string& name, float y) {
        return widget(
            "ImageView", name,
            R"("fileNameData": {"path": "star.png"}, "ignoreSize": false, "width": 100, "height": 100,
                         "anchorPointX": 0, "y": )" +
                std::to_string(y));
    }
    // A 100 × 300 list anchored at its lower-left corner, inside a 200 × 400 panel anchored at its
    // centre, so that the list lands at (110, 220).
    QVLayerJson* loadList(const std::string& kind, int direction, const std::string& items,
                          const std::string& extra = "") {
        // extra is pasted straight after the last option, so it must be empty or begin with a
        // comma.
        const std::string list =
            widget(kind, "list",
                   "\"direction\": " + std::to_string(direction) +
                       R"(, "width": 100, "height": 300, "anchorPointX": 0, "anchorPointY": 0,
                                               "x": 10, "y": 20)" +
                       extra,
                   items);
        return load(layout(widget("Panel", "panel", R"("width": 200, "height": 400)", list)));
    }
};

TEST_F(LayoutLists, VerticalListViewsMoveTheirItemsUnderTheTop) {
    engine::RefPtr<QVLayerJson> layer(
        loadList("ListView", 1, item("first", 450) + "," + item("second", 300)));
    ASSERT_TRUE(layer);
    QVScrollLayer* list = layer->getSubScrollLayerByKey("list");
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isHScrollbox());
    // The same node answers to both lookups, because a scroll layer is also kept as a layer.
    EXPECT_EQ(layer->getSubLayerByKey("list"), list);
    // The first item's top is at 500, 200 above the list's height: every item moves down by 200.
    EXPECT_EQ(layer->getSubSpriteByKey("first")->getSavedPosition().y, 250);
    // The shift is one amount for the whole list, so the gap of 150 between the items is kept: 450
    // and 300 become 250 and 100.
    EXPECT_EQ(layer->getSubSpriteByKey("second")->getSavedPosition().y, 100);
    EXPECT_FALSE(list->pagingEnabled);

    // Horizontal lists, ScrollView and PageView keep their items where the file puts them.
    struct Case {
        const char* kind;
        // Written to the file's "direction": 1 gives a vertical list and 2 a horizontal one, while
        // the PageView row is horizontal with 0.
        int direction;
        bool horizontal;
        bool paging;
    } cases[] = {{"ListView", 2, true, false}, {"ScrollView", 1, false, false}, {"PageView", 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each row overwrites the same layout file and loads a fresh layer from it.
        engine::RefPtr<QVLayerJson> other(loadList(c.kind, c.direction, item("first", 450)));
        ASSERT_TRUE(other);
        QVScrollLayer* l = other->getSubScrollLayerByKey("list");
        ASSERT_TRUE(l);
        EXPECT_EQ(l->isHScrollbox(), c.horizontal);
        EXPECT_EQ(l->pagingEnabled, c.paging);
        EXPECT_EQ(other->getSubSpriteByKey("first")->getSavedPosition().y, 450);
    }
}

TEST_F(LayoutLists, ListsLayOutTheirItemsWhereTheirParentPutThem) {
    // The first item's top is at 250 + 50 = 300, exactly the list's height, so the move under the
    // top is zero and the items stay put.
    engine::RefPtr<QVLayerJson> layer(loadList("ListView", 1, item("first", 250) + "," + item("second", 100),
                                               R"(, "editorClipAble": true)"));
    ASSERT_TRUE(layer);
    QVScrollLayer* list = layer->getSubScrollLayerByKey("list");
    ASSERT_TRUE(list);
    // Half the panel's size, (100, 200), plus the list's own (10, 20).
    EXPECT_EQ(list->position(), Point(110, 220));
    EXPECT_EQ(list->getItemCount(), 2);
    // Scrolling and touches both use the list's final place. Rectangles taken before the panel
    // placed the list would start at (10, 20) instead.
    EXPECT_EQ(list->getScrollRect(), Rect(110, 220, 100, 300));
    EXPECT_EQ(list->getTouchRect(), Rect(110, 220, 100, 300));
    EXPECT_TRUE(list->isClipAreaEnabled());
}

TEST_F(LayoutLists, AnEmptyVerticalListViewLoads) {
    // There is no first item to measure the shift from; loading has to cope with that and still
    // register the list.
    engine::RefPtr<QVLayerJson> layer(loadList("ListView", 1, ""));
    ASSERT_TRUE(layer);
    ASSERT_TRUE(layer->getSubScrollLayerByKey("list"));
    EXPECT_EQ(layer->getSubScrollLayerByKey("list")->getItemCount(), 0);
}

class LayoutSkeletons : public layouttest::LayoutTest {
  protected:
    void SetUp() override {
        LayoutTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it is checked again before
        // files are written.
        if (IsSkipped()) return;
        write("girl.json", skeleton::test::kSkeletonJson);
        write("girl.atlas", skeleton::test::kAtlasText);
        gltest::writeSolidPng(folder_, "fixture.png", 256, 256, engine::Color4B{255, 255, 255, 255});
    }
    void TearDown() override {
        // The cache is shared by the whole process and both tests use the key "girl.json", so a
        // record left behind could change what the next test loads. The layer held by the test
        // body has been released by now.
        QVSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
        LayoutTest::TearDown();
    }
    static std::string spine(const std::string& name, const std::string& property,
                             const std::string& extra = "") {
        std::string escaped;
        // The property is JSON carried inside a JSON string, so its quotes need a backslash:
        // {"Skin": "b"} is written as {\"Skin\": \"b\"}.
        for (char c : property) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
        return widget("JXSpineView", name, "\"customProperty\": \"" + escaped + "\"" + extra);
    }
};

TEST_F(LayoutSkeletons, SkeletonWidgetsShareTheFirstOnesData) {
    // The order matters: "girl" comes first and loads the data, and "twin" can then name an atlas
    // that does not exist and still be built.
    engine::RefPtr<QVLayerJson> layer(load(layout(
        spine("girl",
              R"({"JsonFile": "girl.json", "AtlasFile": "girl.atlas", "Skin": "b", "Animation": "loop",
                          "AniLoop": true})",
              R"(, "ignoreSize": false, "width": 40, "height": 20, "x": 50, "y": 60)") +
        "," + spine("twin", R"({"JsonFile": "girl.json", "AtlasFile": "absent.atlas", "Animation": "linear",
                                "AniLoop": "true"})") +
        "," + spine("broken", R"({"JsonFile": "girl.json"})") + "," +
        spine("missing", R"({"JsonFile": "x.json",
                                                                                             "AtlasFile": "x.atlas"})"))));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getSubNodeCount(), 2);  // without an atlas, or whose files are absent: dropped
    QVSkeletonAnimation* girl = layer->getSubSkeletonByKey("girl");
    QVSkeletonAnimation* twin = layer->getSubSkeletonByKey("twin");
    ASSERT_TRUE(girl && twin);
    // Unlike a button, a skeleton node is not found by the sprite lookup.
    EXPECT_EQ(layer->getSubSpriteByKey("girl"), nullptr);
    // The second widget of the same skeleton file is a clone on the first one's data and atlas.
    EXPECT_EQ(twin->skeletonData(), girl->skeletonData());
    EXPECT_FALSE(twin->isOwnsSkeletonData());
    // The clone reports the atlas really in use, not the "absent.atlas" its own property names.
    EXPECT_EQ(twin->getAtlasFile(), "girl.atlas");
    ASSERT_TRUE(girl->skeleton().skin());
    EXPECT_EQ(girl->skeleton().skin()->name(), "b");
    // Track 0 is the one the widget's "Animation" starts on.
    EXPECT_EQ(girl->getAnimationName(0), "loop");
    EXPECT_TRUE(girl->isAnimationLoop(0));
    EXPECT_FALSE(twin->isAnimationLoop(0));  // "AniLoop" as the text "true" does not loop
    EXPECT_FALSE(girl->clickEffectEnabled);
    EXPECT_EQ(girl->position(), Point(50, 60));
    // The touch size is a box of the given size around the anchor.
    EXPECT_EQ(girl->getCustomizeTouchRect(), Rect(-20, -10, 40, 20));
}

TEST_F(LayoutSkeletons, PreloadedDataIsUsedThroughItsRecord) {
    // The record must exist before the layout is loaded, so that the widget finds it instead of
    // reading the files itself.
    QVSkeletonData* record = QVSkeletonDataCache::getInstance()->addSkeletonData("girl.json", "girl.atlas");
    ASSERT_TRUE(record);
    engine::RefPtr<QVLayerJson> layer(
        load(layout(spine("girl", R"({"JsonFile": "girl.json", "AtlasFile": "girl.atlas"})"))));
    ASSERT_TRUE(layer);
    QVSkeletonAnimation* girl = layer->getSubSkeletonByKey("girl");
    ASSERT_TRUE(girl);
    EXPECT_EQ(girl->getSkeletonDataRecord(), record);
    EXPECT_EQ(girl->skeletonData(), record->getRawSkeletonData());
    // A record a live node holds survives the clean-up of unused data.
    QVSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    // Records are looked up by the skeleton file's name alone; the layer is still in scope here
    // and keeps the node, and so the record, in use.
    EXPECT_EQ(QVSkeletonDataCache::getInstance()->getSkeletonData("girl.json"), record);
}

}  // namespace
