// The menu: a layer that holds menu items and takes single touches at its priority. It claims
// (and swallows) a touch only when it lands on a visible, enabled item of a visible menu, shows
// that item pressed while the finger stays on it, and activates it when the finger lifts inside
// it. A touch that lands elsewhere travels on to the handlers below. Created empty at (0, 0), the
// size of the design window, placed by its lower-left corner unless the anchor is honoured.
// Depends on layers, menu items and the touch dispatcher.
#pragma once

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/layer.h"

namespace engine {

class MenuItem;
class Touch;

class Menu : public Layer {
  public:
    // The priority most of the game's buttons use.
    static constexpr int kDefaultTouchPriority = -128;

    static Menu* create(int touchPriority = kDefaultTouchPriority);
    bool init() override;
    bool initWithPriority(int touchPriority);

    // The item held down by the touch being tracked, or null.
    MenuItem* trackedItem() const { return tracked_.get(); }

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

  protected:
    Menu() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);
    template <class T, class... Args>
    friend T* createWith(bool (T::*init)(Args...), Args... args);

  private:
    // The topmost visible, enabled item under the point; null when none.
    MenuItem* itemAt(const Point& world) const;
    bool isShown() const;
    // Whether the tracked item is still ours, visible and enabled.
    bool trackedItemUsable() const;
    void stopTracking();

    RefPtr<MenuItem> tracked_;
    RefPtr<Touch> trackedTouch_;  // retained, so a new touch can never share its address
};

}  // namespace engine
