// The monkey: random touches and keys, made up front from a seed as a script (so a run can be
// written out and replayed exactly). Depends on the script format only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "desktop/script.h"

namespace runner {

// What the monkey may touch: the visible part of the design window, in design points.
struct TouchArea {
    float x = 0, y = 0, width = 768, height = 1024;
};

struct MonkeyPlan {
    std::vector<Event> events;
    // How many of each action it made ("tap", "drag", "pinch", "back", ...).
    std::map<std::string, int> actions;
};

// `count` random actions starting at `startSeconds`, one to a few frames apart.
MonkeyPlan planMonkey(int count, std::uint32_t seed, const TouchArea& area, double startSeconds);

}  // namespace runner
