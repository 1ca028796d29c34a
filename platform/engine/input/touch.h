// One finger on the screen, from the moment it lands until it lifts or is cancelled.
// Locations are in design points (y up). The touch dispatcher owns the live touches; a handler
// that needs one past its end (a delayed call-back) retains it.
#pragma once

#include "platform/engine/base/ref.h"
#include "platform/engine/math/geometry.h"

namespace engine {

class Touch : public Ref {
  public:
    static Touch* create(int id, const Point& location);

    // The host's pointer id; 0 is the first finger, reused once it lifts.
    int id() const { return id_; }
    const Point& location() const { return location_; }
    // Where the finger was at the previous event (the start location at began).
    const Point& previousLocation() const { return previous_; }
    const Point& startLocation() const { return start_; }
    Point delta() const { return location_ - previous_; }

    // Moves the touch: the current location becomes the previous one.
    void moveTo(const Point& location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    Touch(int id, const Point& location)
        : id_(id), location_(location), previous_(location), start_(location) {}

    int id_;
    Point location_;
    Point previous_;
    Point start_;
};

inline Touch* Touch::create(int id, const Point& location) {
    Touch* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

}  // namespace engine
