// The tour: a walk along the game's main road, one step a scene, each ending in a screenshot
// named after its step; the runner then lays the shots out on one contact sheet. Each scene adds
// its step to the list in tour.cpp. Depends on the script format only.
#pragma once

#include <string>
#include <vector>

#include "desktop/script.h"

namespace runner {

struct TourStep {
    std::string name;    // the screenshot's name: a plain file name
    std::string script;  // what to do in this step, times relative to its start (script format)
    double seconds;      // how long the step lasts; its screenshot is taken at its end
};

// The wall clock a tour starts at unless the command line says otherwise: 2026-01-01 12:00 UTC.
constexpr long long kTourStartSeconds = 1767268800;
// The tour's own store folder under the host's folder, emptied when a tour starts.
constexpr const char* kTourStoreFolder = "tour-writable";

// The steps in walking order.
const std::vector<TourStep>& tourSteps();

// The steps as one script: each step's events shifted to its start, then its "NN-name" shot.
// False (and `error`) when a step's script does not parse.
bool buildTour(const std::vector<TourStep>& steps, std::vector<Event>& events, std::string& error);

}  // namespace runner
