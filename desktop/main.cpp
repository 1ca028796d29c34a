// glimora: plays the game on Linux as a phone's host would, in a window or headless.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "desktop/monkey.h"
#include "desktop/options.h"
#include "desktop/run.h"
#include "desktop/session.h"
#include "desktop/tour.h"
#include "platform/engine/director/director.h"
#include "platform/host/desktop_host.h"

namespace {

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

void printMonkeyReport(const runner::MonkeyPlan& plan, const runner::Options& options,
                       const runner::Session& session) {
    std::printf("monkey: %d actions with seed %u:", options.monkey, options.seed);
    for (const auto& [action, count] : plan.actions) std::printf(" %s %d", action.c_str(), count);
    std::printf("\nhost requests:");
    if (session.host->requestCounts().empty()) std::printf(" none");
    for (const auto& [action, count] : session.host->requestCounts()) std::printf(" %d x%d", action, count);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    runner::ParsedOptions parsed = runner::parseOptions(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "glimora: %s\n", parsed.error.c_str());
        return runner::kExitUsage;
    }
    runner::Options options = parsed.options;
    if (options.help) {
        std::fputs(runner::usage(argv[0]).c_str(), stdout);
        return runner::kExitOk;
    }

    std::vector<runner::Event> scripted;
    if (!options.script.empty()) {
        runner::ParseResult script = runner::readScriptFile(options.script);
        if (!script.ok) {
            std::fprintf(stderr, "glimora: %s\n", script.error.c_str());
            return runner::kExitUsage;
        }
        scripted = std::move(script.events);
        if (!options.sizeGiven && !script.sizes.empty())
            options.width = script.sizes.front().width, options.height = script.sizes.front().height;
    } else if (options.tour) {
        // A tour plays the same every run: the daily board, the gifts and anything else that
        // looks at the date or at the saved progress see the same day and a new player.
        if (options.startSeconds < 0) options.startSeconds = runner::kTourStartSeconds;
        std::string error;
        if (!runner::buildTour(runner::tourSteps(), scripted, error)) {
            std::fprintf(stderr, "glimora: %s\n", error.c_str());
            return runner::kExitFailed;
        }
    }

    runner::Session session;
    std::string error;
    if (!runner::openSession(options, session, error)) {
        std::fprintf(stderr, "glimora: %s\n", error.c_str());
        return runner::kExitFailed;
    }
    if (options.monkey > 0) session.host->setQuitAllowed(false);  // the monkey plays on

    runner::MonkeyPlan monkey;
    std::vector<runner::Event> played;
    runner::EventSource makeEvents = [&] {
        if (options.monkey > 0) {
            const engine::Director& director = engine::Director::shared();
            runner::TouchArea area{director.visibleOrigin().x, director.visibleOrigin().y,
                                   director.visibleSize().width, director.visibleSize().height};
            // A second of the game's start before the monkey comes in.
            monkey = runner::planMonkey(options.monkey, options.seed, area, 1.0);
            played = monkey.events;
        } else {
            played = scripted;
        }
        return played;
    };

    bool window = options.mode == runner::Mode::Window ||
                  (options.mode == runner::Mode::Auto && hasDisplay() && runner::windowAvailable());
    runner::PlayReport report;
    int status = window ? runner::runWindow(options, session, makeEvents, report)
                        : runner::runHeadless(options, session, makeEvents, report);

    if (!options.writeScript.empty()) {
        std::ofstream out(options.writeScript);
        out << runner::writeSizeLine({{options.width, options.height}}) << "# glimora events played\n"
            << runner::writeScript(played);
    }
    std::fputs(runner::describe(report).c_str(), stdout);
    if (options.monkey > 0) printMonkeyReport(monkey, options, session);
    if (options.tour && !report.shots.empty()) {
        std::vector<std::string> steps = report.shots;
        if (steps.size() > 1) steps.pop_back();  // the closing shot repeats the last step's
        std::string sheet = session.shots + "/contact-sheet.png";
        if (runner::writeContactSheet(steps, sheet))
            std::printf("tour: %zu screenshots and the contact sheet %s\n", steps.size(), sheet.c_str());
    } else if (!report.shots.empty()) {
        std::printf("screenshots: %s\n", session.shots.c_str());
    }
    std::printf("host folder (mail, album, host.log): %s\n", session.out.c_str());
    runner::closeSession();
    if (status == runner::kExitOk && (!report.misses.empty() || !report.missing.empty()))
        status = runner::kExitFailed;
    return status;
}
