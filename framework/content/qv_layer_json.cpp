// Loading a layout file: the document, the sprite sheets, the widget tree and its options.
#include <algorithm>
#include <cstring>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "platform/engine/base/log.h"
#include "platform/engine/nodes/label_bmfont.h"
#include "platform/engine/nodes/label_ttf.h"
#include "platform/engine/nodes/sprite_frame_cache.h"

namespace {

constexpr float kDefaultFontSize = 20;

struct KindName {
    const char* name;
    JsonNodeType kind;
};
// Matched exactly and case-sensitively, unlike the member names, so "panel" is not a Panel. A
// widget whose classname is not listed is left out by createJsonNode together with its children.
constexpr KindName kKindNames[] = {
    {"Panel", JsonNodeType_Panel},
    {"ImageView", JsonNodeType_ImageView},
    {"Button", JsonNodeType_Button},
    {"Label", JsonNodeType_Label},
    {"JXSpineView", JsonNodeType_JXSpineView},
    {"LabelBMFont", JsonNodeType_LabelBMFont},
    {"ScrollView", JsonNodeType_ScrollView},
    {"ListView", JsonNodeType_ListView},
    {"PageView", JsonNodeType_PageView},
};

// These nodes need their options to be built, so createJsonNode passes a null node for them and
// applyKindOptions makes it. The list must match the cases there that refuse an existing node.
bool isMadeWithOptions(JsonNodeType kind) {
    return kind == JsonNodeType_JXSpineView || kind == JsonNodeType_ScrollView ||
           kind == JsonNodeType_ListView || kind == JsonNodeType_PageView;
}

// Clamps before narrowing, since a bare cast would wrap: 300 gives 255 rather than 44, and -5
// gives 0. An absent key gives 255, a value that is not a number 0.
uint8_t colorByte(const cJSON* options, const char* key) {
    return static_cast<uint8_t>(std::clamp(jx::Json_getInt(options, key, 255), 0, 255));
}

engine::Color3B readColor(const cJSON* options, const char* r, const char* g, const char* b) {
    return engine::Color3B{colorByte(options, r), colorByte(options, g), colorByte(options, b)};
}

const char* nameForLog(const cJSON* options) {
    return jx::Json_getString(options, "name", "?");
}

}  // namespace

// The layer is not yet in the autorelease pool when the load fails, so it is deleted directly. A
// caller that wants to keep the result must retain it or add it to a parent.
QVLayerJson* QVLayerJson::create(const std::string& file) {
    QVLayerJson* layer = new QVLayerJson();
    if (!layer->initFromJsonFile(file)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

QVLayerJson::~QVLayerJson() = default;

// The order matters: pictures are looked up in the sheets, and animations refer to nodes of the
// tree. Clearing comes before reading, so a failed second load leaves the layer without its old
// content. A missing widget tree is logged but still counts as success.
bool QVLayerJson::initFromJsonFile(const std::string& file) {
    if (!QVLayer::init()) return false;
    jsonFileName = file;
    removeAllChildren(true);
    subKeys.clear();
    subNodes.clear();
    // A second load starts afresh: the first load's animations named nodes that are gone now.
    animations.clear();
    atlasMode = false;

    int length = 0;
    std::unique_ptr<char[]> buffer = jx::_Util_readFile(file, &length);
    if (!buffer) {
        ENGINE_LOG("QVLayerJson: cannot read %s", file.c_str());
        return false;
    }
    jx::JsonPtr document = jx::Json_parse(buffer.get(), static_cast<size_t>(length), file.c_str());
    if (!document) return false;
    if (!cJSON_IsObject(document.get())) {
        ENGINE_LOG("QVLayerJson: %s is not a layout object", file.c_str());
        return false;
    }

    loadSheets(document.get());
    std::map<std::string, QVSkeletonAnimation*> skeletons;
    // The map is local, so loadSkeletons must go back to null before the return; an early return
    // added below has to reset it as well.
    loadSkeletons = &skeletons;
    pendingLists_.clear();
    const cJSON* tree = jx::Json_getItem(document.get(), "widgetTree");
    if (tree && cJSON_IsObject(tree))
        readJsonNode(tree, this);
    else
        ENGINE_LOG("QVLayerJson: %s has no widget tree", file.c_str());
    readAllJsonAnimation(jx::Json_getItem(document.get(), "animation"));
    pendingLists_.clear();
    loadSkeletons = nullptr;
    return true;
}

// Entry i of one array pairs with entry i of the other, so their counts must be equal: with 2
// textures and 1 texturesPng no sheet is loaded, atlasMode stays false and image views read their
// pictures as files. A pair skipped for its type leaves atlasMode on.
void QVLayerJson::loadSheets(const cJSON* document) {
    const cJSON* sheets = jx::Json_getItem(document, "textures");
    const cJSON* pictures = jx::Json_getItem(document, "texturesPng");
    const int count = jx::Json_getSize(sheets);
    if (count <= 0 || jx::Json_getSize(pictures) != count) return;
    atlasMode = true;
    const std::string folder = QVUtils::getFilePath(jsonFileName);
    for (int i = 0; i < count; ++i) {
        const cJSON* sheet = jx::Json_getItemAt(sheets, i);
        const cJSON* picture = jx::Json_getItemAt(pictures, i);
        if (!cJSON_IsString(sheet) || !cJSON_IsString(picture)) {
            ENGINE_LOG("QVLayerJson: %s: sprite sheet %d is not named by texts", jsonFileName.c_str(), i);
            continue;
        }
        engine::SpriteFrameCache::shared().addSheet(folder + sheet->valuestring,
                                                    folder + picture->valuestring);
    }
}

// Used on a widget and on its options, which each carry a classname. createJsonNode picks the node
// by the first and readJsonNodeOptions applies settings by the second; applyKindOptions handles a
// disagreement.
JsonNodeType QVLayerJson::getJsonNodeType(const cJSON* object) {
    const char* name = jx::Json_getString(object, "classname", nullptr);
    if (!name) return JsonNodeType_None;
    for (const KindName& entry : kKindNames)
        if (std::strcmp(name, entry.name) == 0) return entry.kind;
    return JsonNodeType_None;
}

// Null when the member, or the path in it, is absent or of another type. The text belongs to the
// parsed document and must not be kept beyond the load.
const char* QVLayerJson::getJsonOptionsPath(const cJSON* options, const char* member) {
    return jx::Json_getString(jx::Json_getItem(options, member), "path", nullptr);
}

engine::Node* QVLayerJson::createJsonNode(const cJSON* widget) {
    const JsonNodeType kind = getJsonNodeType(widget);
    if (kind == JsonNodeType_None) {
        ENGINE_LOG("QVLayerJson: %s: widget of class %s left out", jsonFileName.c_str(),
                   jx::Json_getString(widget, "classname", "(none)"));
        return nullptr;
    }
    engine::Node* node = nullptr;
    if (!isMadeWithOptions(kind)) {
        node = createJsonNodeByType(kind, nullptr, nullptr, false);
        if (!node) return nullptr;
    }
    return readJsonNode(widget, node);
}

// Recurses depth first: the node's own options come first because the children need its size and
// anchor, then each child is built with its subtree, added and moved. Returns null, reading no
// children, when the options give no usable node.
engine::Node* QVLayerJson::readJsonNode(const cJSON* widget, engine::Node* node) {
    JsonNodeType kind = JsonNodeType_None;
    node = readJsonNodeOptions(jx::Json_getItem(widget, "options"), node, &kind);
    if (!node) return nullptr;
    const cJSON* children = jx::Json_getItem(widget, "children");
    const int count = jx::Json_getSize(children);
    for (int i = 0; i < count; ++i) {
        engine::Node* child = createJsonNode(jx::Json_getItemAt(children, i));
        if (!child) continue;
        node->addChild(child);
        const engine::Size& size = node->contentSize();
        const engine::Point& anchor = node->anchorPoint();
        // File positions count from the parent's anchor point. In a 200 by 100 parent anchored at
        // 0.5, 0.5, a child at 10, -20 ends at 110, 30.
        child->setPosition(child->positionX() + size.width * anchor.x,
                           child->positionY() + size.height * anchor.y);
        // Saved again, because readJsonNodeOptions saved the position before this shift.
        if (QVBase* base = QVBase::convertToQVBase(child)) base->saveCurrentPosition();
        // A list takes its rectangles from its place in the parent, so it lays out its items only
        // now that its position is final.
        auto pending = std::find(pendingLists_.begin(), pendingLists_.end(), child);
        if (pending != pendingLists_.end()) {
            pendingLists_.erase(pending);
            layOutList(child);
        }
    }
    // Done before the list itself is laid out, since the parent's loop calls layOutList only after
    // this call returns.
    if (kind == JsonNodeType_ListView && isVerticalList(node)) shiftVerticalList(node);
    return node;
}

// Moves all items down by one amount so that the top edge of the first one added meets the list's
// top. In a list 300 high, a first item at y 450, 100 high and anchored at 0.5, has its top at
// 500, so each item drops 200 and the first ends at 250. If that top is not above the list,
// nothing moves.
void QVLayerJson::shiftVerticalList(engine::Node* list) {
    // The editor stacks list items from the top; an empty list has nothing to move.
    engine::Node* first = nullptr;
    for (engine::Node* child : list->children())
        if (!first || child->arrivalOrder() < first->arrivalOrder()) first = child;
    if (!first) return;
    const float top = first->positionY() + first->contentSize().height * (1 - first->anchorPoint().y);
    const float shift = top - list->contentSize().height;
    if (!(shift > 0)) return;
    const std::vector<engine::Node*> children = list->children();
    for (engine::Node* child : children) {
        child->setPositionY(child->positionY() - shift);
        if (QVBase* base = QVBase::convertToQVBase(child)) base->saveCurrentPosition();
    }
}

// The kind options run first because for skeletons and lists they create the node, which is passed
// by reference. The saves come after all settings so that they record the values read from the
// file.
engine::Node* QVLayerJson::readJsonNodeOptions(const cJSON* options, engine::Node* node,
                                               JsonNodeType* kindOut) {
    const JsonNodeType kind = getJsonNodeType(options);
    if (kindOut) *kindOut = kind;
    if (!applyKindOptions(options, kind, node) || !node) return nullptr;
    applyCommonOptions(options, node);
    if (kind == JsonNodeType_JXSpineView && !jx::Json_getBool(options, "ignoreSize", true))
        applySkeletonTouchSize(options, node);
    if (QVBase* base = QVBase::convertToQVBase(node)) {
        base->saveCurrentPosition();
        base->saveCurrentRotate();
        base->saveCurrentScale();
        base->saveCurrentZOrder();
    }
    // The two arrays stay parallel: subKeys[i] names subNodes[i], a parent comes before its
    // children, and repeated or empty names are kept as separate entries.
    if (node != this) {
        subKeys.emplace_back(jx::Json_getString(options, "name", ""));
        subNodes.push_back(node);
    }
    return node;
}

// When present, visible must be the literal true: a 1 hides the node, because Json_getBool accepts
// nothing else.
void QVLayerJson::applyCommonOptions(const cJSON* options, engine::Node* node) {
    node->setZOrder(jx::Json_getInt(options, "ZOrder", 0));
    node->setPosition(jx::Json_getFloat(options, "x", 0), jx::Json_getFloat(options, "y", 0));
    node->setScaleX(jx::Json_getFloat(options, "scaleX", 1));
    node->setScaleY(jx::Json_getFloat(options, "scaleY", 1));
    node->setAnchorPoint(engine::Point(jx::Json_getFloat(options, "anchorPointX", 0.5f),
                                       jx::Json_getFloat(options, "anchorPointY", 0.5f)));
    node->setRotation(jx::Json_getFloat(options, "rotation", 0));
    node->setTag(jx::Json_getInt(options, "tag", 0));
    node->setVisible(jx::Json_getBool(options, "visible", true));
}

// Returns false only when there is no node to keep, which drops the widget. A node that does not
// suit the kind is kept with just its common options: an ImageView widget whose options say Label
// stays a sprite, placed and named as usual.
bool QVLayerJson::applyKindOptions(const cJSON* options, JsonNodeType kind, engine::Node*& node) {
    // The root stands for a plain panel: only a panel's own options suit the layer.
    if (node == this && kind != JsonNodeType_Panel) {
        if (kind != JsonNodeType_None)
            ENGINE_LOG("QVLayerJson: %s: root widget is not a Panel; only its placement is read",
                       jsonFileName.c_str());
        return true;
    }
    // A skeleton widget whose options say Panel gets here with a null node, as dynamic_cast of
    // null gives null, and is dropped.
    auto mismatch = [&]() {
        ENGINE_LOG("QVLayerJson: %s: options of widget %s do not fit its node; kind options skipped",
                   jsonFileName.c_str(), nameForLog(options));
        return node != nullptr;  // without a node the widget cannot be kept
    };
    switch (kind) {
        case JsonNodeType_Panel: {
            auto* panel = dynamic_cast<QVLayer*>(node);
            if (!panel) return mismatch();
            applyPanelOptions(options, panel);
            return true;
        }
        case JsonNodeType_ImageView: {
            auto* sprite = dynamic_cast<QVSprite*>(node);
            if (!sprite) return mismatch();
            // With atlasMode on, path is a frame name, otherwise a file. A picture that fails to
            // load is only logged, so the sprite keeps its place, name and children.
            if (const char* path = getJsonOptionsPath(options, "fileNameData")) {
                const bool loaded =
                    atlasMode ? sprite->initWithSpriteFrameName(path) : sprite->initWithFile(path);
                if (!loaded) ENGINE_LOG("QVLayerJson: %s: picture %s not loaded", jsonFileName.c_str(), path);
            }
            sprite->noClickMoveEffect();
            applySpriteOptions(options, sprite);
            return true;
        }
        case JsonNodeType_Button: {
            auto* sprite = dynamic_cast<QVSprite*>(node);
            if (!sprite || !applyButtonOptions(options, node)) return mismatch();
            applySpriteOptions(options, sprite);
            return true;
        }
        case JsonNodeType_Label: {
            auto* label = dynamic_cast<engine::LabelTTF*>(node);
            if (!label) return mismatch();
            applyLabelOptions(options, label);
            return true;
        }
        case JsonNodeType_LabelBMFont: {
            auto* label = dynamic_cast<engine::LabelBMFont*>(node);
            if (!label) return mismatch();
            applyBMFontOptions(options, label);
            return true;
        }
        case JsonNodeType_JXSpineView:
            if (node) return mismatch();
            node = makeSkeleton(options);
            return node != nullptr;
        case JsonNodeType_ScrollView:
        case JsonNodeType_ListView:
        case JsonNodeType_PageView:
            if (node) return mismatch();
            node = makeScrollList(options, kind);
            return node != nullptr;
        case JsonNodeType_None:
            return true;
    }
    return true;
}

// A missing width or height reads as 0, which also leaves the children at their file positions on
// that axis, since their shift is size times anchor.
void QVLayerJson::applyPanelOptions(const cJSON* options, QVLayer* panel) {
    const float width = jx::Json_getFloat(options, "width", 0);
    const float height = jx::Json_getFloat(options, "height", 0);
    panel->setContentSize(engine::Size(width, height));
    if (jx::Json_getBool(options, "clipAble", false))
        panel->setClipArea(engine::Rect(0, 0, width, height), false);
    panel->noClickMoveEffect();
    panel->touchSwallow = true;
}

// An absent ignoreSize counts as true and leaves the size alone; when it is false, a missing width
// or height sets that side to 0.
void QVLayerJson::applySpriteOptions(const cJSON* options, QVSprite* sprite) {
    sprite->setColor2(readColor(options, "colorR", "colorG", "colorB"));
    sprite->setOpacity2(colorByte(options, "opacity"));
    sprite->touchSwallow = true;
    sprite->setFlipX(jx::Json_getBool(options, "flipX", false));
    sprite->setFlipY(jx::Json_getBool(options, "flipY", false));
    // The box is set, the picture is not stretched.
    if (!jx::Json_getBool(options, "ignoreSize", true))
        sprite->setContentSize(
            engine::Size(jx::Json_getFloat(options, "width", 0), jx::Json_getFloat(options, "height", 0)));
}

// The text area is applied only when both sides are non-zero: an areaWidth of 200 without an
// areaHeight leaves the label's dimensions as they are. An absent fontName or text keeps the
// label's own.
void QVLayerJson::applyLabelOptions(const cJSON* options, engine::LabelTTF* label) {
    const float areaWidth = jx::Json_getFloat(options, "areaWidth", 0);
    const float areaHeight = jx::Json_getFloat(options, "areaHeight", 0);
    if (areaWidth != 0 && areaHeight != 0) label->setDimensions(engine::Size(areaWidth, areaHeight));
    label->setColor(readColor(options, "colorR", "colorG", "colorB"));
    label->setOpacity(colorByte(options, "opacity"));
    label->setFontSize(jx::Json_getFloat(options, "fontSize", kDefaultFontSize));
    if (const char* font = jx::Json_getString(options, "fontName", nullptr)) label->setFontName(font);
    label->setAlignment(jx::Json_getInt(options, "hAlignment", 1));
    label->setVerticalAlignment(jx::Json_getInt(options, "vAlignment", 1));
    if (const char* text = jx::Json_getString(options, "text", nullptr)) label->setText(text);
    label->setFlipX(jx::Json_getBool(options, "flipX", false));
    label->setFlipY(jx::Json_getBool(options, "flipY", false));
}

void QVLayerJson::applyBMFontOptions(const cJSON* options, engine::LabelBMFont* label) {
    label->setColor(readColor(options, "colorR", "colorG", "colorB"));
    label->setOpacity(colorByte(options, "opacity"));
    if (const char* font = getJsonOptionsPath(options, "fileNameData"))
        label->setFntFile(font);
    else
        ENGINE_LOG("QVLayerJson: %s: bitmap-font label %s has no font file", jsonFileName.c_str(),
                   nameForLog(options));
    if (const char* text = jx::Json_getString(options, "text", nullptr)) label->setText(text);
    if (!jx::Json_getBool(options, "ignoreSize", true))
        label->setContentSize(
            engine::Size(jx::Json_getFloat(options, "width", 0), jx::Json_getFloat(options, "height", 0)));
}

// The file and direction arguments matter only to createWidgetNode, which gets every kind not
// listed here, Button included; createJsonNode therefore passes nulls and false.
engine::Node* QVLayerJson::createJsonNodeByType(int kind, const char* skeletonJsonFile, const char* atlasFile,
                                                bool horizontal) {
    switch (kind) {
        case JsonNodeType_Panel:
            return QVLayer::create();
        case JsonNodeType_ImageView:
            return QVSprite::create();
        case JsonNodeType_Label:
            return engine::LabelTTF::create();
        case JsonNodeType_LabelBMFont:
            return engine::LabelBMFont::create();
        default:
            return createWidgetNode(kind, skeletonJsonFile, atlasFile, horizontal);
    }
}
