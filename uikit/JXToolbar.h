// JXToolbar: the strip of buttons a scene carries, and the base of the corner pop-up menu. Every
// button click goes to one owner handler; item 3102 is the music switch, whose picture follows
// the stored music switch; the device's back key clicks item 3103 and the menu key asks the host
// to quit. Depends on QVLayer, QVSprite, the engine menu and QVUtils (audio switches, host requests).
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/QVLayer.h"
#include "platform/engine/base/callback.h"
#include "platform/engine/nodes/menu_item.h"

class QVSprite;
namespace engine {
class Menu;
}

// The kit's shared item tags.
enum JXToolbarTag : int {
    kJXTagToolbarMenu = 3100,    // the toolbar's engine menu
    kJXTagPopupMainItem = 3101,  // the pop-up menu's main button
    kJXTagMusicSwitch = 3102,    // toggles music and effects
    kJXTagBackKeyItem = 3103,    // clicked by the device's back key
    kJXTagSnapshotClose = 3104,  // the snapshot layer's close button
};

// An item click for the owner: (the item).
using JXMenuCallback = engine::Callback<void(engine::Node* sender)>;

class JXToolbar : public QVLayer {
  public:
    static constexpr const char* kMusicDefaultOnFile = "button/music_def_on.png";
    static constexpr const char* kMusicDefaultOffFile = "button/music_def_off.png";
    // The menu key sends a quit request only when more than this has passed since the last one.
    static constexpr int64_t kMenuKeyDebounceMs = 999;

    // Null when initialisation fails. The owner is not retained: it is the scene holding the
    // toolbar.
    static JXToolbar* create(engine::Ref* target, const JXMenuCallback& selector);
    static JXToolbar* toolbar(engine::Ref* target, const JXMenuCallback& selector) {
        return create(target, selector);
    }
    template <class T, class U>
    static JXToolbar* create(T* target, void (U::*member)(engine::Node*)) {
        return create(target, bindOwner(target, member));
    }
    template <class T, class U>
    static JXToolbar* toolbar(T* target, void (U::*member)(engine::Node*)) {
        return create(target, bindOwner(target, member));
    }
    ~JXToolbar() override;

    using QVLayer::init;
    // Keypad on, the owner stored, the empty engine menu (tag 3100) at (0, 0) and z 1.
    virtual bool init(engine::Ref* target, const JXMenuCallback& selector);

    // A sprite button on the toolbar layer (not in the menu) whose click reaches onMenuClick. A
    // null suffix means no pressed-picture swap. Null when the picture cannot be loaded.
    QVSprite* addSpriteMenuItem(const std::string& file, float x, float y, int tag, float scale,
                                const char* suffix, const char* selectedFile, int z, int touchPriority);
    void onSpriteMenuClick(engine::Node* node, engine::Touch* touch);
    // The menu's child with the tag, else the toolbar's own child with it; null when neither.
    engine::Node* getItemByTag(int tag) const;

    // Item 3102 switches music and effects first; then the owner hears of every item.
    virtual void onMenuClick(engine::Node* sender);

    // The music button's pictures; an empty name means the default picture.
    void setMusicButtonFile(const std::string& onFile, const std::string& offFile);
    void musicButtonStatus();
    void resetMusicButtonStatus() { musicButtonStatus(); }

    // An image menu item with the three pictures and the handler, scaled, tagged and placed; null
    // when a picture cannot be loaded.
    static engine::ImageMenuItem* createMenuItem(const std::string& normalFile,
                                                 const std::string& selectedFile, float x, float y, int tag,
                                                 float scale, const std::string& disabledFile,
                                                 const engine::MenuItem::Handler& handler);
    // The same item reporting to onMenuClick, added to the engine menu at z.
    engine::ImageMenuItem* addMenuItem(const std::string& normalFile, const std::string& selectedFile,
                                       float x, float y, int tag, float scale,
                                       const std::string& disabledFile, int z);

    void onEnter() override;
    // A click of item 3103 when there is one (enabled or not, visible or not).
    void keyBackClicked() override;
    // A quit request, at most one a second.
    void keyMenuClicked() override;

    engine::Menu* getMenu() const { return menu; }

    // When the menu key last sent the quit request (ms); 0 before the first.
    static int64_t s_keyMenuClickedTime;

    engine::Menu* menu = nullptr;        // a child
    engine::Ref* ownerTarget = nullptr;  // not retained
    JXMenuCallback ownerSelector;
    std::string musicOnFile;
    std::string musicOffFile;

  protected:
    JXToolbar() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

    template <class T, class U>
    static JXMenuCallback bindOwner(T* target, void (U::*member)(engine::Node*)) {
        if (!target || !member) return {};
        return engine::bindMember(target, member);
    }

  private:
    void onMenuItemActivated(engine::Ref* sender);
};
