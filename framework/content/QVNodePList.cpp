/*
 * Builds child sprites and named rectangles from a property list, for a host that is either a
 * layer or a sprite. One number ties each child together: its slot in plistKeys is also its tag
 * and z-order when it is added, so key lookups find the slot and then the child with that tag.
 * Loading clears the keys, applies the root's own attributes, then reads the "subSprite" and
 * "rects" tables. Sprites turned into menu items move to a shared menu but keep their tag, so the
 * same lookups still reach them.
 */
#include "framework/content/QVNodePList.h"

#include <cstdlib>

#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "platform/engine/base/dictionary.h"
#include "platform/engine/nodes/menu.h"
#include "platform/engine/resources/property_list.h"

namespace {

// Callers return this by reference, so the string must outlive the call.
const std::string& noKey() {
    static const std::string empty;
    return empty;
}

bool inRange(int index, std::size_t count) {
    return index >= 0 && std::size_t(index) < count;
}

// The entry's index: its "index" text, or its position in the file when that is empty. An index
// outside the table or already taken falls back to the position when that is free; -1 skips the
// entry, so a bad file never writes past its tables.
int entryIndex(engine::Dictionary* entry, int position, const std::vector<bool>& taken) {
    const std::string& text = entry ? entry->text("index") : noKey();
    // With three slots, an entry at position 1 with index "2" takes slot 2. The next, at position
    // 2 without an index, finds 2 taken both as its wish and as its position, and gets -1. Text
    // that is not a number reads as 0.
    const int wanted = text.empty() ? position : std::atoi(text.c_str());
    if (inRange(wanted, taken.size()) && !taken[std::size_t(wanted)]) return wanted;
    if (inRange(position, taken.size()) && !taken[std::size_t(position)]) return position;
    return -1;
}

// Leaves `out` alone when the text is absent or empty. Callers fill it with the current value
// first and set the node only on true.
bool pointAttribute(engine::Dictionary* dict, const char* key, engine::Point& out) {
    engine::String* text = dict->string(key);
    if (!text || text->text().empty()) return false;
    QVUtils::parsePositionString(text, out.x, out.y);
    return true;
}

// The picture name with its first ".png" replaced by "_<look>.png".
std::string lookFile(const std::string& file, const char* look) {
    std::string out = file;
    const std::size_t at = out.find(".png");
    // "ui/ok.png" with the look "selected" becomes "ui/ok_selected.png"; a name without ".png"
    // comes back unchanged.
    if (at != std::string::npos) out.replace(at, 4, std::string("_") + look + ".png");
    return out;
}

}  // namespace

// ---- QVNodePList -----------------------------------------------------------------------------

QVNodePList::~QVNodePList() = default;

void QVNodePList::loadVisibleSpriteTexture(bool async) {
    for (int index = 0; index < getSubNodeCount(); ++index) {
        QVSprite* sprite = getSubSpriteByIndex(index);
        if (sprite && sprite->isVisible()) sprite->loadSpriteTexture(async);
    }
}

const std::string& QVNodePList::getSubKeyByIndex(int index) const {
    return inRange(index, plistKeys.size()) ? plistKeys[std::size_t(index)] : noKey();
}

// Reads only the tag and does not check the parent, so pass a node that belongs to this list: a
// foreign node whose tag is in range would be given a key too.
const std::string& QVNodePList::getSubKeyByNode(const engine::Node* node) const {
    return node ? getSubKeyByIndex(node->tag()) : noKey();
}

// The first match wins. Slots whose entry was skipped hold "", so searching for an empty key finds
// the first of those.
int QVNodePList::getIndexByKey(const std::vector<std::string>& keys, const std::string& key) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) return int(i);
    }
    return -1;
}

engine::Node* QVNodePList::getSubNodeByIndex(int index) {
    engine::Node* instance = getNodeInstance();
    if (!instance) return nullptr;
    // Direct children are tried first, then the menu, where convertSpriteToMenuItem puts its items
    // under the sprite's old tag.
    if (engine::Node* node = instance->childByTag(index)) return node;
    return plistMenu ? plistMenu->childByTag(index) : nullptr;
}

QVSprite* QVNodePList::getSubSpriteByIndex(int index) {
    return dynamic_cast<QVSprite*>(getSubNodeByIndex(index));
}

engine::Node* QVNodePList::getSubNodeByKey(const std::string& key) {
    const int index = getSubNodeIndexByKey(key);
    // An unknown key stops here; passed on, -1 would be searched for as a tag.
    return index < 0 ? nullptr : getSubNodeByIndex(index);
}

QVSprite* QVNodePList::getSubSpriteByKey(const std::string& key) {
    const int index = getSubNodeIndexByKey(key);
    return index < 0 ? nullptr : getSubSpriteByIndex(index);
}

// Swaps the node in a slot and leaves its key alone; null just empties the slot. The new node
// becomes a direct child of the host even when the old one was in the menu.
void QVNodePList::setSubNode(int index, engine::Node* node) {
    engine::Node* instance = getNodeInstance();
    if (!instance) return;
    if (engine::Node* current = getSubNodeByIndex(index)) current->removeFromParent(true);
    if (node) instance->addChild(node, index, index);
}

// An unknown key is appended as a new slot, so this both replaces and adds.
void QVNodePList::setSubNode(const std::string& key, engine::Node* node) {
    const int index = getSubNodeIndexByKey(key);
    if (index < 0) {
        addSubNode(key, node);
    } else {
        setSubNode(index, node);
    }
}

void QVNodePList::addSubNode(const std::string& key, engine::Node* node) {
    // The key goes in before the count is read, so the index is the new slot: after three keys the
    // fourth node gets tag and z-order 3. A null node still uses up a slot, which keeps later tags
    // in step with the keys.
    plistKeys.push_back(key);
    const int index = getSubNodeCount() - 1;
    engine::Node* instance = getNodeInstance();
    if (node && instance) instance->addChild(node, index, index);
}

void QVNodePList::setSubSpriteOnClick(const std::string& key, engine::Ref* target,
                                      const QVTouchCallback& callback, int priority, const char* suffix,
                                      const char* file) {
    QVSprite* sprite = getSubSpriteByKey(key);
    // Also ends here for a slot already converted, because a menu item is not a QVSprite.
    if (!sprite) return;
    sprite->setOnClick(target, callback);
    sprite->touchPriority = priority;
    sprite->touchSwallow = true;
    sprite->setSelectedSpriteSuffix(suffix, file, false);
}

void QVNodePList::convertSpriteToMenuItem(const std::string& key, bool withSelected, bool withDisabled,
                                          const engine::MenuItem::Handler& handler, int priority) {
    QVSprite* sprite = getSubSpriteByKey(key);
    engine::Node* instance = getNodeInstance();
    if (!sprite || !instance) return;
    const std::string& name = sprite->getSpriteFileName();
    engine::ImageMenuItem* item =
        engine::ImageMenuItem::create(name, withSelected ? lookFile(name, "selected") : std::string(),
                                      withDisabled ? lookFile(name, "disabled") : std::string(), handler);
    // The sprite stays in its place when the item cannot be made.
    if (!item) {
        QV_LOG("convertSpriteToMenuItem", name.c_str());
        return;
    }
    // One menu serves all converted sprites. It is made with the first call's priority, and later
    // calls' priorities have no effect.
    if (!plistMenu) {
        plistMenu = engine::Menu::create(priority);
        if (!plistMenu) return;
        // With its anchor and position at the origin, the menu shares the host's coordinates, so a
        // position copied from a sprite puts the item in the same spot.
        plistMenu->setAnchorIgnoredForPosition(false);
        plistMenu->setAnchorPoint(engine::Point(0, 0));
        plistMenu->setPosition(engine::Point(0, 0));
        instance->addChild(plistMenu);
    }
    item->setScaleX(sprite->scaleX());
    item->setScaleY(sprite->scaleY());
    item->setRotation(sprite->rotation());
    item->setAnchorPoint(sprite->anchorPoint());
    item->setPosition(sprite->position());
    // The tag keeps the item reachable by its index and key. The z-order now ranks it only among
    // the menu's items.
    plistMenu->addChild(item, sprite->zOrder(), sprite->tag());
    // Removed last, since everything above is still read from the sprite.
    sprite->removeFromParent(true);
}

// The pointer goes into the rects vector and is valid only until the rectangles are loaded again.
const engine::Rect* QVNodePList::getRectByIndex(int index) const {
    return inRange(index, rects.size()) ? &rects[std::size_t(index)] : nullptr;
}

const engine::Rect* QVNodePList::getRectByKey(const std::string& key) const {
    // An unknown key gives -1, which the range check turns into null.
    return getRectByIndex(getRectIndexByKey(key));
}

const std::string& QVNodePList::getRectKeyByIndex(int index) const {
    return inRange(index, rectKeys.size()) ? rectKeys[std::size_t(index)] : noKey();
}

// Applies the attributes present in `dict` and keeps the node's values for the others. The order
// counts: "newAnchorPoint" moves the position set before it and uses the size from before
// "contentSize" is applied.
bool QVNodePList::setAttributesFromDict(engine::Node* node, engine::Dictionary* dict) {
    if (!node || !dict) return true;
    engine::Point point = node->position();
    if (pointAttribute(dict, "position", point)) node->setPosition(point);
    const std::string& scale = dict->text("scale");
    if (!scale.empty()) node->setScale(float(std::atof(scale.c_str())));
    engine::Point anchor = node->anchorPoint();
    if (pointAttribute(dict, "anchorPoint", anchor)) node->setAnchorPoint(anchor);
    anchor = node->anchorPoint();
    if (pointAttribute(dict, "newAnchorPoint", anchor)) {
        // A node placed by its centre keeps its place on screen.
        const engine::Size& size = node->contentSize();
        const engine::Point at = node->position();
        // A 100 by 40 node at (200, 100) given the anchor (0, 0) moves to (150, 80), where its
        // lower left corner already was.
        node->setAnchorPoint(anchor);
        node->setPosition(
            engine::Point(at.x - size.width * (0.5f - anchor.x), at.y - size.height * (0.5f - anchor.y)));
    }
    const std::string& rotation = dict->text("rotation");
    if (!rotation.empty()) node->setRotation(float(std::atof(rotation.c_str())));
    const std::string& visible = dict->text("visible");
    // Can only hide: any other text leaves the visibility as it was.
    if (visible == "0" || visible == "false") node->setVisible(false);
    engine::Point size(node->contentSize().width, node->contentSize().height);
    if (pointAttribute(dict, "contentSize", size)) node->setContentSize(engine::Size(size.x, size.y));
    const std::string& opacity = dict->text("opacity");
    if (!opacity.empty()) {
        const int value = std::atoi(opacity.c_str());
        // Clamped before narrowing, since 300 cast straight to a byte would become 44.
        const uint8_t byte = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
        // Opacity reaches sprites only; on other nodes, such as the layer host, the value is read
        // and ignored.
        if (QVSprite* sprite = dynamic_cast<QVSprite*>(node)) {
            sprite->setOpacity2(byte);
        } else if (engine::Sprite* plain = dynamic_cast<engine::Sprite*>(node)) {
            plain->setOpacity(byte);
        }
    }
    // Recorded after all the attributes, so the saved state is the finished layout. Child sprites
    // already have their z-order by now because they are added to the host before this runs.
    if (QVBase* base = QVBase::convertToQVBase(node)) {
        base->saveCurrentPosition();
        base->saveCurrentRotate();
        base->saveCurrentScale();
        base->saveCurrentZOrder();
    }
    return true;
}

bool QVNodePList::loadSpriteFromDict(QVSprite* sprite, engine::Dictionary* dict, bool lazy) {
    if (!sprite) return true;
    const std::string& file = dict ? dict->text("filename") : noKey();
    // Without a file name the sprite takes the placeholder's name. A lazy load only notes the real
    // name for later.
    if (file.empty()) {
        sprite->loadLazySpriteTexture();
        sprite->setSpriteFileName(QVSprite::kPlaceholderFile);
    } else if (lazy) {
        sprite->loadLazySpriteTexture();
        sprite->setSpriteFileName(file);
    } else if (!sprite->initWithFile(file)) {
        QV_LOG("loadSpriteFromDict", file.c_str());
        sprite->loadLazySpriteTexture();
        sprite->setSpriteFileName(file);
    }
    // Attributes follow the picture so that the entry's own values have the last word.
    return setAttributesFromDict(sprite, dict);
}

bool QVNodePList::loadSpritesFromDict(engine::Dictionary* dict, bool lazy) {
    engine::Dictionary* subSprites = dict ? dict->dictionary("subSprite") : nullptr;
    engine::Node* instance = getNodeInstance();
    if (!subSprites || subSprites->empty() || !instance) return true;
    const std::size_t count = subSprites->count();
    // Sized in full beforehand because entries may name their slots in any order; a skipped entry
    // leaves its key empty.
    plistKeys.assign(count, std::string());
    std::vector<bool> taken(count, false);
    int position = 0;
    for (const engine::Dictionary::Entry& entry : *subSprites) {
        auto* spriteDict = dynamic_cast<engine::Dictionary*>(entry.value);
        // The position advances for skipped entries too, so it stays the entry's place in the
        // file.
        const int index = entryIndex(spriteDict, position++, taken);
        if (index < 0) continue;
        QVSprite* sprite = QVSprite::spriteWithoutLoad(nullptr);
        if (!sprite) continue;
        taken[std::size_t(index)] = true;
        instance->addChild(sprite, index, index);
        plistKeys[std::size_t(index)] = entry.key;
        // An entry that is not a dictionary arrives as null and still yields a placeholder sprite
        // under its key.
        loadSpriteFromDict(sprite, spriteDict, lazy);
    }
    return true;
}

bool QVNodePList::loadRectsFromDict(engine::Dictionary* dict) {
    // Cleared before the table is looked for, so a file without "rects" leaves none from an
    // earlier load.
    rectKeys.clear();
    rects.clear();
    engine::Dictionary* rectDicts = dict ? dict->dictionary("rects") : nullptr;
    if (!rectDicts || rectDicts->empty()) return true;
    const std::size_t count = rectDicts->count();
    rectKeys.assign(count, std::string());
    rects.assign(count, engine::Rect());
    std::vector<bool> taken(count, false);
    int position = 0;
    for (const engine::Dictionary::Entry& entry : *rectDicts) {
        auto* rectDict = dynamic_cast<engine::Dictionary*>(entry.value);
        const int index = entryIndex(rectDict, position++, taken);
        if (index < 0) continue;
        taken[std::size_t(index)] = true;
        rectKeys[std::size_t(index)] = entry.key;
        // The key is already stored, so an entry that is not a dictionary is found by name with a
        // default rectangle.
        if (!rectDict) continue;
        engine::Point origin, size;
        pointAttribute(rectDict, "position", origin);
        pointAttribute(rectDict, "size", size);
        rects[std::size_t(index)] = engine::Rect(origin.x, origin.y, size.x, size.y);
    }
    return true;
}

// ---- QVLayerPList ----------------------------------------------------------------------------

QVLayerPList* QVLayerPList::create(const std::string& file, bool lazy) {
    auto* layer = new QVLayerPList();
    if (!layer->initFromPListFile(file, lazy)) {
        // Deleted directly, as the layer is not yet in the autorelease pool. On success the caller
        // gets an autoreleased layer and must retain it or add it to a tree.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool QVLayerPList::initFromPListFile(const std::string& file, bool lazy) {
    // Not the engine layer's initialisation: the tree's content size is its own "contentSize".
    plistKeys.clear();
    removeAllChildren(true);
    // The menu was among the children just removed; clearing the pointer makes the next conversion
    // build a new one.
    plistMenu = nullptr;
    engine::RefPtr<engine::Ref> loaded = engine::PropertyList::load(file);
    auto* root = dynamic_cast<engine::Dictionary*>(loaded.get());
    // By now the old children and keys are gone, so a failed reload leaves the layer empty.
    if (!root) return false;
    setAttributesFromDict(this, root);
    loadSpritesFromDict(root, lazy);
    loadRectsFromDict(root);
    return true;
}

// ---- QVSpritePList ---------------------------------------------------------------------------

QVSpritePList* QVSpritePList::create(const std::string& file, bool lazy) {
    auto* sprite = new QVSpritePList();
    if (!sprite->init() || !sprite->initFromPListFile(file, lazy)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool QVSpritePList::initFromPListFile(const std::string& file, bool lazy) {
    plistKeys.clear();
    engine::RefPtr<engine::Ref> loaded = engine::PropertyList::load(file);
    auto* root = dynamic_cast<engine::Dictionary*>(loaded.get());
    if (!root) return false;
    // The root dictionary describes the host sprite itself, with its own "filename" and
    // attributes, before its children are read.
    loadSpriteFromDict(this, root, lazy);
    loadSpritesFromDict(root, lazy);
    loadRectsFromDict(root);
    return true;
}

void QVSpritePList::loadVisibleSpriteTexture(bool async) {
    // The host's own picture is loaded even when the host is hidden; the visibility test applies
    // to the children.
    loadSpriteTexture(async);
    QVNodePList::loadVisibleSpriteTexture(async);
}
