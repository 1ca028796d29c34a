// Built when SDL2 is not there: no window, the runner plays headless.
#include "desktop/run.h"

namespace runner {

bool windowAvailable() {
    return false;
}

int runWindow(const Options& options, Session& session, const EventSource& makeEvents, PlayReport& report) {
    return runHeadless(options, session, makeEvents, report);
}

}  // namespace runner
