/*
 * Gathers a scene's button clicks into one owner callback and keeps the music button's picture in
 * step with the mute setting. Buttons are either sprites placed directly on the toolbar or image
 * items inside its engine menu, and getItemByTag looks through both. Taps on either kind, and the
 * back key, end up in the virtual onMenuClick, which handles the music switch before telling the
 * owner. The menu key bypasses that path and sends a quit request to the host.
 */
#include "uikit/JXToolbar.h"

#include "framework/core/QVActionType.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "platform/engine/nodes/menu.h"
#include "platform/engine/nodes/sprite.h"

// Shared by all toolbars, so the wait between quit requests also holds when one scene's toolbar
// replaces another's.
int64_t JXToolbar::s_keyMenuClickedTime = 0;

namespace {
constexpr int kMenuZOrder = 1;
}

JXToolbar* JXToolbar::create(engine::Ref* target, const JXMenuCallback& selector) {
    return engine::create<JXToolbar>(target, selector);
}

JXToolbar::~JXToolbar() = default;

bool JXToolbar::init(engine::Ref* target, const JXMenuCallback& selector) {
    if (!QVLayer::init()) return false;
    setKeypadEnabled(true);
    ownerTarget = target;
    ownerSelector = selector;
    menu = engine::Menu::create();
    if (!menu) return false;
    // With the menu at the origin, an item's x and y mean the same inside the menu as on the
    // toolbar itself.
    menu->setPosition(engine::Point(0, 0));
    addChild(menu, kMenuZOrder, kJXTagToolbarMenu);
    return true;
}

QVSprite* JXToolbar::addSpriteMenuItem(const std::string& file, float x, float y, int tag, float scale,
                                       const char* suffix, const char* selectedFile, int z,
                                       int touchPriority) {
    QVSprite* item = QVSprite::create(file);
    if (!item) {
        QV_LOG("addSpriteMenuItem", file.c_str());
        return nullptr;
    }
    item->setPosition(engine::Point(x, y));
    item->setScale(scale);
    item->setTag(tag);
    item->setSelectedSpriteSuffix(suffix, selectedFile, false);
    item->touchPriority = touchPriority;
    item->touchSwallow = true;
    item->setOnClick(this, &JXToolbar::onSpriteMenuClick);
    addChild(item, z);
    return item;
}

void JXToolbar::onSpriteMenuClick(engine::Node* node, engine::Touch*) {
    onMenuClick(node);
}

// When both hold an item with the same tag, the one in the menu wins.
engine::Node* JXToolbar::getItemByTag(int tag) const {
    if (menu) {
        if (engine::Node* item = menu->childByTag(tag)) return item;
    }
    return childByTag(tag);
}

// The mute settings and the picture change before the owner is called, so the owner already sees
// the new state.
void JXToolbar::onMenuClick(engine::Node* sender) {
    if (sender && sender->tag() == kJXTagMusicSwitch) {
        QVUtils::setIsBGMusicMute(!QVUtils::getIsBGMusicMute());
        // Effects copy the music setting and are not toggled on their own, so the two cannot drift
        // apart: with music on and effects muted, a click mutes both.
        QVUtils::setIsEffectMute(QVUtils::getIsBGMusicMute());
        musicButtonStatus();
    }
    if (ownerTarget && ownerSelector) ownerSelector(sender);
}

void JXToolbar::onMenuItemActivated(engine::Ref* sender) {
    // A sender that is not a node becomes null here, and the owner is still called with it.
    onMenuClick(dynamic_cast<engine::Node*>(sender));
}

// Just stores the names; the button changes at the next musicButtonStatus, for instance on
// entering or on a music click.
void JXToolbar::setMusicButtonFile(const std::string& onFile, const std::string& offFile) {
    musicOnFile = onFile;
    musicOffFile = offFile;
}

// Does nothing when the toolbar has no music button. A sprite button reloads its texture, while an
// image item gets a new normal picture and keeps its old one if the file does not load.
void JXToolbar::musicButtonStatus() {
    engine::Node* item = getItemByTag(kJXTagMusicSwitch);
    if (!item) return;
    std::string file;
    if (QVUtils::getIsBGMusicMute()) {
        file = musicOffFile.empty() ? kMusicDefaultOffFile : musicOffFile;
    } else {
        file = musicOnFile.empty() ? kMusicDefaultOnFile : musicOnFile;
    }
    if (QVSprite* sprite = dynamic_cast<QVSprite*>(item)) {
        sprite->loadSpriteTexture(file, false);
    } else if (engine::ImageMenuItem* image = dynamic_cast<engine::ImageMenuItem*>(item)) {
        if (engine::Sprite* normal = engine::Sprite::create(file)) image->setNormalImage(normal);
    }
}

engine::ImageMenuItem* JXToolbar::createMenuItem(const std::string& normalFile,
                                                 const std::string& selectedFile, float x, float y, int tag,
                                                 float scale, const std::string& disabledFile,
                                                 const engine::MenuItem::Handler& handler) {
    engine::ImageMenuItem* item =
        engine::ImageMenuItem::create(normalFile, selectedFile, disabledFile, handler);
    if (!item) return nullptr;
    item->setScale(scale);
    item->setTag(tag);
    item->setPosition(engine::Point(x, y));
    return item;
}

engine::ImageMenuItem* JXToolbar::addMenuItem(const std::string& normalFile, const std::string& selectedFile,
                                              float x, float y, int tag, float scale,
                                              const std::string& disabledFile, int z) {
    engine::ImageMenuItem* item = createMenuItem(normalFile, selectedFile, x, y, tag, scale, disabledFile,
                                                 engine::bindMember(this, &JXToolbar::onMenuItemActivated));
    if (item && menu) menu->addChild(item, z);
    return item;
}

void JXToolbar::onEnter() {
    QVLayer::onEnter();
    // The mute setting may have changed while this toolbar was off screen, so the picture is
    // chosen again on each entry.
    musicButtonStatus();
}

// The owner gets the same call as for a tap on the item, and without such an item the key does
// nothing.
void JXToolbar::keyBackClicked() {
    // Straight to the handlers: the item may be invisible or disabled, and its own click path
    // (sound, pressed look) is not wanted.
    if (engine::Node* item = getItemByTag(kJXTagBackKeyItem)) onMenuClick(item);
}

void JXToolbar::keyMenuClicked() {
    QV_LOG("keyMenuClicked", "android on menu button click.");
    const int64_t now = QVUtils::millisecond();
    // After a request at 5000 ms, presses up to 5999 are dropped and one at 6000 passes. A dropped
    // press leaves the stored time alone, so repeated pressing does not lengthen the wait.
    if (now - s_keyMenuClickedTime <= kMenuKeyDebounceMs) return;
    s_keyMenuClickedTime = now;
    QVUtils::callaction_void(QVActionTypeQuit, "");
}
