// The layout's widget kinds built on the framework's widgets: buttons, skeletons and scroll lists.
#include <cstring>
#include <map>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/content/QVSkeletonAnimation.h"
#include "framework/content/QVSkeletonDataCache.h"
#include "framework/core/QVButton.h"
#include "platform/engine/base/log.h"

namespace {

// Makes and sets up the layout widgets that rest on framework classes. createWidgetNode builds a
// bare node for a kind, while makeSkeleton and makeScrollList ask createJsonNodeByType for the
// node and set it up only if it has the expected class, so a subclass may return something else.
// Button options go onto a node that already exists. Scroll lists take two stages: makeScrollList
// sizes the list and queues it in pendingLists_, and layOutList arranges its items in a separate
// call.
constexpr float kDefaultTitleFontSize = 20;
constexpr int kVerticalDirection = 1;

uint8_t colorByte(const cJSON* options, const char* key) {
    // A missing channel counts as 255, and values outside the byte range are clamped: -5 becomes 0
    // and 300 becomes 255.
    const int value = jx::Json_getInt(options, key, 255);
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

bool QVLayerJson::applyButtonOptions(const cJSON* options, engine::Node* node) {
    auto* button = dynamic_cast<QVButton*>(node);
    // False tells the caller that the node is no button and was left unchanged.
    if (!button) return false;
    if (const char* normal = getJsonOptionsPath(options, "normalData")) {
        // In atlas mode the path names a sprite frame; otherwise it names a picture file.
        const bool loaded =
            atlasMode ? button->initWithSpriteFrameName(normal) : button->initWithFile(normal);
        // A failed load is only logged: the name is still stored and the remaining options are
        // still applied.
        if (!loaded) ENGINE_LOG("QVLayerJson: %s: picture %s not loaded", jsonFileName.c_str(), normal);
        button->setNormalFileName(normal);
    }
    if (const char* pressed = getJsonOptionsPath(options, "pressedData")) {
        button->setSelectedFileName(pressed);
        // The pressed picture alone shows the press.
        button->noClickMoveEffect();
    }
    if (const char* disabled = getJsonOptionsPath(options, "disabledData"))
        button->setDisabledFileName(disabled);
    // Title setters run only for the members the file has: the title label is made on first need.
    if (const char* text = jx::Json_getString(options, "text", nullptr)) button->setTitle(text);
    // One channel is enough to set the colour, and the absent ones become 255: textColorR 0 alone
    // gives 0, 255, 255.
    if (jx::Json_getItem(options, "textColorR") || jx::Json_getItem(options, "textColorG") ||
        jx::Json_getItem(options, "textColorB"))
        button->setTitleColor(engine::Color3B{colorByte(options, "textColorR"),
                                              colorByte(options, "textColorG"),
                                              colorByte(options, "textColorB")});
    if (jx::Json_getItem(options, "fontSize"))
        button->setTitleFontSize(jx::Json_getFloat(options, "fontSize", kDefaultTitleFontSize));
    if (const char* font = jx::Json_getString(options, "fontName", nullptr)) button->setTitleFont(font);
    button->clickAble = true;
    return true;
}

engine::Node* QVLayerJson::makeSkeleton(const cJSON* options) {
    // The property is a string that itself holds JSON text, so it is parsed a second time here.
    const char* text = jx::Json_getString(options, "customProperty", nullptr);
    // Owns the parsed tree. The file, skin and animation names below are read from it, so it has
    // to live until the skeleton is set up.
    jx::JsonPtr property = text ? jx::Json_parse(text, std::strlen(text), "customProperty") : nullptr;
    const char* jsonFile = jx::Json_getString(property.get(), "JsonFile", nullptr);
    const char* atlasFile = jx::Json_getString(property.get(), "AtlasFile", nullptr);
    if (!jsonFile || !atlasFile) {
        ENGINE_LOG("QVLayerJson: %s: skeleton widget %s without JsonFile and AtlasFile dropped",
                   jsonFileName.c_str(), jx::Json_getString(options, "name", "?"));
        return nullptr;
    }
    engine::Node* node = createJsonNodeByType(JsonNodeType_JXSpineView, jsonFile, atlasFile, false);
    auto* skeleton = dynamic_cast<QVSkeletonAnimation*>(node);
    // Anything that is not a QVSkeletonAnimation skips the skin and animation set-up below.
    if (!skeleton) {
        if (!node)
            ENGINE_LOG("QVLayerJson: %s: skeleton %s could not be made", jsonFileName.c_str(), jsonFile);
        return node;  // a subclass's own node, or null
    }
    skeleton->noClickMoveEffect();
    // The skin is chosen before the animation starts, so playback begins with it.
    if (const char* skin = jx::Json_getString(property.get(), "Skin", nullptr))
        skeleton->skeleton().setSkin(skin);
    if (const char* animation = jx::Json_getString(property.get(), "Animation", nullptr))
        skeleton->playAnimation(animation, jx::Json_getBool(property.get(), "AniLoop", false), 0);
    return skeleton;
}

void QVLayerJson::applySkeletonTouchSize(const cJSON* options, engine::Node* node) {
    // The touch area comes from the widget's size in the file, with 0 for a missing side; nodes of
    // other classes are ignored.
    if (auto* skeleton = dynamic_cast<QVSkeletonAnimation*>(node))
        skeleton->setTouchAbleSize(
            engine::Size(jx::Json_getFloat(options, "width", 0), jx::Json_getFloat(options, "height", 0)));
}

engine::Node* QVLayerJson::makeScrollList(const cJSON* options, JsonNodeType kind) {
    // Only direction 1 is vertical. A missing direction reads as 2 and so gives a horizontal list.
    const bool horizontal = jx::Json_getInt(options, "direction", 2) != kVerticalDirection;
    engine::Node* node = createJsonNodeByType(kind, nullptr, nullptr, horizontal);
    auto* list = dynamic_cast<QVScrollLayer*>(node);
    // A node of another class, or null, goes back as it is and is not queued for layout.
    if (!list) return node;
    list->setContentSize(
        engine::Size(jx::Json_getFloat(options, "width", 0), jx::Json_getFloat(options, "height", 0)));
    // The list sets its clip rectangle to its own bounds when it lays out its items.
    if (jx::Json_getBool(options, "editorClipAble", false)) list->setClipEnabled(true);
    // The three list kinds share their classes, and this flag is what sets a page view apart.
    // QVScrollLayer::createScrollButton reads it when arrows are made, so it must be set before
    // them.
    list->pagingEnabled = kind == JsonNodeType_PageView;
    // Queued instead of laid out, as the list has been given no items in this method.
    pendingLists_.push_back(list);
    return list;
}

bool QVLayerJson::isVerticalList(engine::Node* node) {
    auto* list = dynamic_cast<QVScrollLayer*>(node);
    return list && !list->isHScrollbox();
}

void QVLayerJson::layOutList(engine::Node* node) {
    // The list's own clip setting is handed back to it, so the layout keeps what makeScrollList
    // chose.
    if (auto* list = dynamic_cast<QVScrollLayer*>(node)) list->initWithSubNodes(list->isClipAreaEnabled());
}

engine::Node* QVLayerJson::createWidgetNode(int kind, const char* skeletonJsonFile, const char* atlasFile,
                                            bool horizontal) {
    switch (kind) {
        case JsonNodeType_Button:
            return QVButton::create();
        case JsonNodeType_JXSpineView: {
            // Both names are required, even when preloaded data would make the atlas name
            // unnecessary.
            if (!skeletonJsonFile || !atlasFile) return nullptr;
            // Preloaded data is shared through its record, which the node holds while it lives.
            if (QVSkeletonData* record =
                    QVSkeletonDataCache::getInstance()->getSkeletonData(skeletonJsonFile))
                return QVSkeletonAnimation::createWithData(record);
            // The map is optional; without it a skeleton that is not preloaded is read from its
            // files again for each node. It is keyed by the JSON file name alone.
            if (loadSkeletons) {
                auto found = loadSkeletons->find(skeletonJsonFile);
                // Repeated uses of one file are cloned from the first node made for it.
                if (found != loadSkeletons->end()) return found->second->cloneWithSkeletonData(false, false);
            }
            QVSkeletonAnimation* node = QVSkeletonAnimation::createWithFile(skeletonJsonFile, atlasFile, 1);
            // The first node becomes the source for later clones. A failed one is not stored, so
            // the next request tries the files again.
            if (node && loadSkeletons) (*loadSkeletons)[skeletonJsonFile] = node;
            return node;
        }
        case JsonNodeType_ScrollView:
        case JsonNodeType_ListView:
        case JsonNodeType_PageView:
            if (horizontal) return QVHScrollLayer::create();
            return QVVScrollLayer::create();
        default:
            return nullptr;
    }
}

QVButton* QVLayerJson::getSubButtonByKey(const std::string& key) const {
    return dynamic_cast<QVButton*>(getSubNodeByKey(key));
}
QVSkeletonAnimation* QVLayerJson::getSubSkeletonByKey(const std::string& key) const {
    return dynamic_cast<QVSkeletonAnimation*>(getSubNodeByKey(key));
}
QVScrollLayer* QVLayerJson::getSubScrollLayerByKey(const std::string& key) const {
    return dynamic_cast<QVScrollLayer*>(getSubNodeByKey(key));
}
