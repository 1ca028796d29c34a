/*
 * Feeds damaged or oddly typed layout documents to QVLayerJson and checks what still gets built
 * and what gets logged. A document loads as soon as its top level is a JSON object; damage further
 * down costs no more than the value, widget or tree it sits in. The table covers whether a layer
 * comes back, how many widgets it holds and which log line appears. The two later tests look at
 * the values a damaged widget ends up with.
 */
#include "framework/core/QVSprite.h"
#include "layout_fixture.h"

namespace {

using engine::Point;
using layouttest::layout;
using layouttest::widget;

class LayoutMalformed : public layouttest::LayoutTest {};

TEST_F(LayoutMalformed, BrokenDocumentsGiveTheNearestSoundResult) {
    // A well-formed document, which the "truncated" case cuts in half to get text that stops
    // midway.
    const std::string good = layout(widget("ImageView", "a", R"("fileNameData": {"path": "star.png"})"));
    struct Case {
        const char* what;
        std::string document;
        bool loads;
        // Compared with getSubNodeCount, which leaves the root out: one ImageView under the root
        // gives 1, an empty object gives 0.
        int widgets;
        const char* logPart;  // a piece of the expected log line, or ""
    } cases[] = {
        {"empty file", "", false, 0, "not valid JSON"},
        {"truncated", good.substr(0, good.size() / 2), false, 0, "not valid JSON"},
        {"not an object", "[1, 2]", false, 0, "not a layout object"},
        {"no members", "{}", true, 0, "no widget tree"},
        {"tree of the wrong type", R"({"widgetTree": "Panel"})", true, 0, "no widget tree"},
        {"children of the wrong type",
         R"({"widgetTree": {"classname": "Panel", "options": {}, "children": 5}})", true, 0, ""},
        {"child that is not an object", layout("7, " + widget("ImageView", "a")), true, 1, "left out"},
        {"classname of the wrong type", layout(R"({"classname": 5, "options": {}, "children": []})"), true, 0,
         "left out"},
        {"widget without options", layout(R"({"classname": "ImageView", "children": []})"), true, 1, ""},
        {"options of the wrong types",
         layout(widget("ImageView", "a",
                       R"("x": "ten", "fileNameData": {"path": 5}, "visible": "true", "tag": [1])")),
         true, 1, ""},
        {"unknown kind with children", layout(widget("CheckBox", "c", "", widget("ImageView", "in"))), true,
         0, "CheckBox"},
        {"skeleton without properties", layout(widget("JXSpineView", "s")), true, 0, "skeleton widget"},
        {"skeleton with broken properties",
         layout(widget("JXSpineView", "s", R"("customProperty": "{oops")")), true, 0, ""},
        {"root of another kind",
         R"({"widgetTree": {"classname": "ImageView", "options": {"classname": "ImageView", "x": 3},
             "children": []}})",
         true, 0, "root widget is not a Panel"},
        {"animations of the wrong types",
         layout(widget("ImageView", "a"), R"({"name": 5}, 3, {"name": "x", "actionnodelist": {}},
                 {"name": "y", "actionnodelist": [{"name": "a", "actionframelist": [{"frameid": "ten"}, 4]}]})"),
         true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a line from an earlier case could satisfy the check below: the first two
        // cases expect the same text.
        logLines_.clear();
        engine::RefPtr<QVLayerJson> layer(load(c.document));
        EXPECT_EQ(bool(layer), c.loads);
        if (layer) EXPECT_EQ(layer->getSubNodeCount(), c.widgets);
        // An empty string begins with its terminating zero, so such a case makes no claim about
        // the log, not even that it is silent.
        if (*c.logPart) EXPECT_TRUE(logged(c.logPart));
    }
    // Fails one step earlier than the table's cases: there is no text to parse.
    EXPECT_FALSE(QVLayerJson::create("absent.json"));
    EXPECT_TRUE(logged("cannot read absent.json"));
}

TEST_F(LayoutMalformed, MembersOfTheWrongTypeReadAsAbsentOrZero) {
    engine::RefPtr<QVLayerJson> layer(load(layout(
        widget("ImageView", "a",
               R"("x": "ten", "y": 4, "fileNameData": {"path": 5}, "visible": "true", "scaleX": null)"))));
    ASSERT_TRUE(layer);
    QVSprite* a = layer->getSubSpriteByKey("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->position(), Point(0, 4));  // a text where a number belongs reads as 0
    // scaleX is present but null, and it reads as 0 just as the text in x does.
    EXPECT_EQ(a->scaleX(), 0);
    EXPECT_FALSE(a->isVisible());                     // only the literal true is true
    EXPECT_EQ(a->contentSize(), engine::Size(0, 0));  // a path that is not a text: no picture
}

// The outer classname picks the node to make, the one inside options picks the kind of settings to
// read.
TEST_F(LayoutMalformed, OptionsOfAnotherKindAreSkippedOnTheNodeTheWidgetMade) {
    // The widget makes a sprite; its options claim a label.
    engine::RefPtr<QVLayerJson> layer(load(layout(
        R"({"classname": "ImageView", "options": {"classname": "Label", "name": "a", "text": "x", "x": 5},
            "children": []})")));
    ASSERT_TRUE(layer);
    QVSprite* a = layer->getSubSpriteByKey("a");
    ASSERT_TRUE(a);
    // The position still arrives although the label's settings were refused.
    EXPECT_EQ(a->positionX(), 5);
    EXPECT_TRUE(logged("do not fit"));
}

}  // namespace
