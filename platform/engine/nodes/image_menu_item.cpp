/*
 * Shows one of up to three sprites for a menu item, depending on whether it is enabled and
 * selected. The sprites are all children of the item, and only their visibility changes. State
 * changes and picture changes both end in updateShownImage, which works out the choice afresh, so
 * no record of the shown sprite has to be kept in step.
 */
#include "platform/engine/base/log.h"
#include "platform/engine/nodes/menu_item.h"
#include "platform/engine/nodes/sprite.h"

namespace engine {

ImageMenuItem* ImageMenuItem::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const Handler& handler) {
    Sprite* normal = Sprite::create(normalFile);
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    // An empty name means the picture is not wanted, but a name that was given and fails to load
    // makes the whole item fail.
    if (!normal || (!selectedFile.empty() && !selected) || (!disabledFile.empty() && !disabled)) {
        ENGINE_LOG("image menu item: a picture of \"%s\" cannot be loaded", normalFile.c_str());
        return nullptr;
    }
    return createWithSprites(normal, selected, disabled, handler);
}

ImageMenuItem* ImageMenuItem::createWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled,
                                                const Handler& handler) {
    return createWith<ImageMenuItem, Sprite*, Sprite*, Sprite*, const Handler&>(
        &ImageMenuItem::initWithSprites, normal, selected, disabled, handler);
}

bool ImageMenuItem::initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled,
                                    const Handler& handler) {
    if (!normal) {
        ENGINE_LOG("image menu item: no normal picture");
        return false;
    }
    // The base part is set up first, because the setters below add children and ask for the
    // enabled state.
    if (!initWithHandler(handler)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void ImageMenuItem::replace(RefPtr<Sprite>& slot, Sprite* sprite) {
    // This test must come before the parent check: a sprite already in the slot has this item as
    // its parent and would be refused with a log line.
    if (slot.get() == sprite) return;
    // This also keeps one sprite from filling two slots, since it is a child after the first.
    if (sprite && sprite->parent()) {
        ENGINE_LOG("image menu item: the picture already has a parent");
        return;
    }
    // The old sprite is removed while the slot still refers to it; after the assignment the
    // pointer would be lost.
    if (slot) removeChild(slot.get(), true);
    slot = sprite;
    if (sprite) {
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(Point(0, 0));
        addChild(sprite);
    }
    // Adding a child does not choose it, so visibility is worked out again for all the slots.
    updateShownImage();
}

void ImageMenuItem::setNormalImage(Sprite* sprite) {
    if (!sprite) return;  // the item needs a picture to be the size of
    replace(normal_, sprite);
    setContentSize(normal_->contentSize());
}

void ImageMenuItem::setSelectedImage(Sprite* sprite) {
    replace(selected_, sprite);
}

void ImageMenuItem::setDisabledImage(Sprite* sprite) {
    replace(disabled_, sprite);
}

void ImageMenuItem::selected() {
    // The base class changes the state first, because updateShownImage reads it back through
    // isSelected.
    MenuItem::selected();
    updateShownImage();
}

void ImageMenuItem::unselected() {
    MenuItem::unselected();
    updateShownImage();
}

void ImageMenuItem::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateShownImage();
}

void ImageMenuItem::updateShownImage() {
    Sprite* shown = normal_.get();
    // The normal picture stands in for a missing one. A disabled item without a disabled picture
    // shows the normal one even while selected, as the selected picture also requires the item to
    // be enabled.
    if (!isEnabled() && disabled_) shown = disabled_.get();
    if (isEnabled() && isSelected() && selected_) shown = selected_.get();
    for (Sprite* s : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (s) s->setVisible(s == shown);
    }
}

}  // namespace engine
