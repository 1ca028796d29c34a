// The two ways to play: headless (EGL offscreen, fixed frame steps, reproducible) and in a window
// (SDL2, real time). Both play the events that `makeEvents` gives once the game has launched
// (the monkey needs the launched screen's visible area).
// Depends on the player and the session.
#pragma once

#include <functional>
#include <vector>

#include "desktop/options.h"
#include "desktop/player.h"
#include "desktop/script.h"
#include "desktop/session.h"

namespace runner {

using EventSource = std::function<std::vector<Event>()>;

// Exit codes of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Headless frames run when nothing else says how many.
constexpr int kDefaultHeadlessFrames = 120;

int runHeadless(const Options& options, Session& session, const EventSource& makeEvents, PlayReport& report);

// False when this build or this machine has no window (the caller then plays headless).
bool windowAvailable();
int runWindow(const Options& options, Session& session, const EventSource& makeEvents, PlayReport& report);

}  // namespace runner
