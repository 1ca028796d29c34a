#include "desktop/tour.h"

#include <cstdio>

namespace runner {

const std::vector<TourStep>& tourSteps() {
    // Coordinates are design points (768 x 1024, origin lower left). A scene's step taps what
    // leads on to the next scene, then waits until that scene has settled.
    static const std::vector<TourStep> steps = {
        {"launch", "", 2.0},
        // The title: the splash hands over at 3 s. Each girl is previewed (her card shows once
        // the flowers have gone), then girl 4 is tapped again and chosen.
        {"title", "1.9 expect 60 300 75E5EB 10", 2.0},
        {"girl1", "0.1 tap 114 260\n1.95 expect 250 445 E975EB 10", 2.0},
        {"girl2", "0.1 tap 294 260\n1.95 expect 250 445 C075EB 10", 2.0},
        {"girl3", "0.1 tap 474 260\n1.95 expect 250 445 EBA675 10", 2.0},
        {"girl4", "0.1 tap 654 260\n1.95 expect 250 445 7DEB75 10", 2.0},
        {"chosen", "0.1 tap 654 260", 1.5},
    };
    return steps;
}

bool buildTour(const std::vector<TourStep>& steps, std::vector<Event>& events, std::string& error) {
    events.clear();
    double start = 0;
    int number = 0;
    for (const TourStep& step : steps) {
        ParseResult parsed = parseScript(step.script);
        if (!parsed.ok) {
            error = "tour step " + step.name + ": " + parsed.error;
            return false;
        }
        for (Event e : parsed.events) {
            e.time += start;
            events.push_back(e);
        }
        start += step.seconds;
        char shot[128];
        std::snprintf(shot, sizeof shot, "%02d-%s", ++number, step.name.c_str());
        Event e;
        e.time = start;
        e.kind = EventKind::Shot;
        e.name = shot;
        events.push_back(e);
    }
    return true;
}

}  // namespace runner
