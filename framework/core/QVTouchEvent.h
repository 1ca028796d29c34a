// The record a touch-aware node hands to its moving, will-move-to, move-ended, touch-ended and
// touch-cancelled callbacks. It lives only for the call: receivers copy what they need.
// Depends on engine geometry and (by pointer) the engine touch.
#pragma once

#include <cstdint>

namespace engine {
class Touch;
}

struct QVTouchEvent {
    // The touch point in the parent's space; for will-move-to and moving, the node's new position
    // (a will-move-to callback may overwrite it).
    float x = 0, y = 0;
    // Touch point minus its start, in the parent's space and in world space.
    float offsetX = 0, offsetY = 0;
    float worldOffsetX = 0, worldOffsetY = 0;
    // The largest absolute world offsets of this touch so far, this event included.
    float maxWorldOffsetX = 0, maxWorldOffsetY = 0;
    // World step since the previous event, and world offset from the last change of direction.
    float stepX = 0, stepY = 0;
    float turnOffsetX = 0, turnOffsetY = 0;
    int64_t elapsedMs = 0;
    engine::Touch* touch = nullptr;
};
