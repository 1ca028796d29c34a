// Offers touches to the registered handlers: targeted ones first, in ascending priority and, among
// equal priorities, the one registered last first; then the standard ones get what nobody
// swallowed. Registrations changed during a dispatch take effect when it ends, except that an
// unregistered handler gets nothing more at once. A handler that is also an engine object is
// retained while registered and during each call. Depends on touch and the delegate interfaces.
#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

#include "platform/engine/input/touch_delegate.h"
#include "platform/engine/math/geometry.h"

namespace engine {

class Ref;
class Touch;

// One pointer of a host event, in design points.
struct TouchInput {
    int id = 0;
    Point location;
};

class TouchDispatcher {
  public:
    struct Handler {
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        const void* identity = nullptr;  // the most derived object
        Ref* ref = nullptr;              // retained when the delegate is an engine object
        int priority = 0;
        bool swallows = false;
        bool removed = false;  // unregistered during the current dispatch
        uint64_t order = 0;    // registration stamp; later first among equal priorities
        std::vector<Touch*> claims;
    };

    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A delegate already registered as that kind is refused with a log line.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallows);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    // Removes the delegate of either kind; `delegate` may be the delegate pointer of either kind or
    // the object itself. Unknown delegates are ignored.
    void removeDelegate(const void* delegate);
    // Re-sorts the delegate as if newly registered at that priority.
    void setPriority(const void* delegate, int priority);
    // The targeted registration of `delegate`, or null; valid until the registrations change.
    const Handler* findTargeted(const void* delegate) const;
    const Handler* findStandard(const void* delegate) const;
    void removeAllDelegates();

    // Host events, in design points. A began for an id that is still down first forgets the
    // stale touch; moves and ends of unknown ids are ignored.
    void beginTouches(const std::vector<TouchInput>& inputs);
    void moveTouches(const std::vector<TouchInput>& inputs);
    void endTouches(const std::vector<TouchInput>& inputs);
    void cancelTouches(const std::vector<TouchInput>& inputs);
    void beginTouch(int id, const Point& p) { beginTouches({{id, p}}); }
    void moveTouch(int id, const Point& p) { moveTouches({{id, p}}); }
    void endTouch(int id, const Point& p) { endTouches({{id, p}}); }
    void cancelTouch(int id, const Point& p) { cancelTouches({{id, p}}); }
    // Drops these touches without telling anybody (input suspended during a scene transition).
    void forgetTouches(const std::vector<TouchInput>& inputs);

    // The touch with this id that is down, or null.
    Touch* liveTouch(int id) const;
    std::size_t liveTouchCount() const { return live_.size(); }
    bool isDispatching() const { return dispatching_ > 0; }
    std::size_t targetedCount() const { return targeted_.size(); }
    std::size_t standardCount() const { return standard_.size(); }

    // Unregisters everything and forgets every touch (tests).
    void reset();

  private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Change {
        enum Kind { AddTargeted, AddStandard, Remove, SetPriority } kind;
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        const void* identity = nullptr;
        Ref* ref = nullptr;  // retained while queued
        int priority = 0;
        bool swallows = false;
    };

    void dispatch(Phase phase, const std::vector<TouchInput>& inputs);
    void offerBegan(std::vector<Touch*>& touches, std::vector<Touch*>& unswallowed);
    void offerClaimed(Phase phase, std::vector<Touch*>& touches, std::vector<Touch*>& unswallowed);
    void offerStandard(Phase phase, const std::vector<Touch*>& touches);
    void applyChanges();
    void insertHandler(std::vector<Handler>& list, Handler handler);
    void eraseHandlers(const void* delegate);
    void forget(Touch* touch);
    void doAddTargeted(TargetedTouchDelegate* delegate, const void* identity, Ref* ref, int priority,
                       bool swallows);
    void doAddStandard(StandardTouchDelegate* delegate, const void* identity, Ref* ref, int priority);
    void doSetPriority(const void* delegate, int priority);

    std::vector<Handler> targeted_;
    std::vector<Handler> standard_;
    std::vector<Change> changes_;
    std::vector<Touch*> live_;  // retained
    int dispatching_ = 0;
    uint64_t nextOrder_ = 0;
};

}  // namespace engine
