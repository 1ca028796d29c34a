// Menu items: nodes a menu activates when a touch lands on them and lifts inside. The base item
// holds the callback (a target and a member taking the item as sender), the enabled and selected
// states and the hit box; the image item shows a normal, a selected and an optional disabled
// picture. Depends on nodes, sprites and callbacks.
#pragma once

#include <string>

#include "platform/engine/base/callback.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/node.h"

namespace engine {

class Sprite;

class MenuItem : public Node {
  public:
    using Handler = Callback<void(Ref* sender)>;

    static MenuItem* create(const Handler& handler = Handler());
    bool init() override;
    bool initWithHandler(const Handler& handler);

    void setHandler(const Handler& handler) { handler_ = handler; }
    const Handler& handler() const { return handler_; }

    // Runs the handler with this item as sender, when enabled; the item and the handler's target
    // stay alive through the call even if the handler removes them.
    virtual void activate();
    // The touch is down on the item / left it.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Whether a point in world space falls inside the item's box (turned and scaled with it).
    bool containsWorldPoint(const Point& world) const;

  protected:
    MenuItem() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);
    template <class T, class... Args>
    friend T* createWith(bool (T::*init)(Args...), Args... args);

  private:
    Handler handler_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Shows the normal picture, the selected one while pressed (the normal one when there is none),
// and the disabled one while disabled (the normal one when there is none). The item is as large
// as its normal picture.
class ImageMenuItem : public MenuItem {
  public:
    // Pictures by file name; an empty name means no such picture. Null when the normal picture
    // (or a named selected or disabled one) cannot be loaded.
    static ImageMenuItem* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const Handler& handler);
    static ImageMenuItem* createWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled,
                                            const Handler& handler);
    bool initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, const Handler& handler);

    Sprite* normalImage() const { return normal_.get(); }
    Sprite* selectedImage() const { return selected_.get(); }
    Sprite* disabledImage() const { return disabled_.get(); }
    // Replaces a picture (null removes the selected or disabled one; the normal one is required).
    void setNormalImage(Sprite* sprite);
    void setSelectedImage(Sprite* sprite);
    void setDisabledImage(Sprite* sprite);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    ImageMenuItem() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);
    template <class T, class... Args>
    friend T* createWith(bool (T::*init)(Args...), Args... args);

  private:
    void replace(RefPtr<Sprite>& slot, Sprite* sprite);
    // Shows the one picture that fits the state.
    void updateShownImage();

    RefPtr<Sprite> normal_;
    RefPtr<Sprite> selected_;
    RefPtr<Sprite> disabled_;
};

}  // namespace engine
