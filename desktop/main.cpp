// glimora: plays the game on Linux as a phone's host would, in a window or headless.
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "desktop/monkey.h"
#include "desktop/options.h"
#include "desktop/run.h"
#include "desktop/session.h"
#include "desktop/tour.h"
#include "platform/engine/director/director.h"
#include "platform/host/desktop_host.h"

namespace {

// A variable that is set but empty counts as not set, so an empty DISPLAY still means no display.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// An X or Wayland display, or an SDL video driver chosen by hand (its offscreen one, say).
bool hasDisplay() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
}

// Prints the problem and hands back the usage exit code, so a caller can report and leave main in
// one return statement. Failures that are not the command line's fault return kExitFailed instead.
int usageError(const std::string& what) {
    std::fprintf(stderr, "glimora: %s\n", what.c_str());
    return runner::kExitUsage;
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

// Checks everything first, then opens the session, plays, writes the script and prints the
// reports. Once openSession has succeeded, control runs down to the single closeSession near the
// end, so a new early return after it would skip that call.
int main(int argc, char** argv) {
    runner::ParsedOptions parsed = runner::parseOptions(argc, argv);
    if (!parsed.ok) return usageError(parsed.error);
    runner::Options options = parsed.options;
    if (options.help) {
        std::fputs(runner::usage(argv[0]).c_str(), stdout);
        return runner::kExitOk;
    }

    std::vector<runner::Event> scripted;
    if (!options.script.empty()) {
        runner::ParseResult script = runner::readScriptFile(options.script);
        if (!script.ok) return usageError(script.error);
        scripted = std::move(script.events);
        // The script's first size is a default only: with --size 480x800 on the command line, a
        // script written for 768x1024 is played at 480x800.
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

    // Everything the command line names is checked before a window opens or a frame is played.
    std::string error;
    if (!options.assets.empty() && !runner::isAssetPack(options.assets, error)) return usageError(error);
    if (options.mode == runner::Mode::Window && !runner::windowAvailable())
        return usageError(
            "--window: this glimora was built without SDL2 (libsdl2-dev, libsdl2-mixer-dev); "
            "--headless plays without a window");
    if (options.mode == runner::Mode::Window && !hasDisplay())
        return usageError(
            "--window: there is no display (DISPLAY and WAYLAND_DISPLAY are not set); "
            "--headless plays without one");
    // The output file is opened before play, so a bad path costs no run. Opening truncates it, so
    // an earlier file of that name is emptied even if the session then fails to open.
    std::ofstream written;
    if (!options.writeScript.empty()) {
        // Cleared so that the message below quotes only an error set by this open; a stream may
        // fail without setting errno, and then the plain words are used.
        errno = 0;
        written.open(options.writeScript, std::ios::binary | std::ios::trunc);
        if (!written)
            return usageError("--write-script: cannot write " + options.writeScript + ": " +
                              (errno ? std::strerror(errno) : "cannot open"));
    }

    runner::Session session;
    if (!runner::openSession(options, session, error)) {
        std::fprintf(stderr, "glimora: %s\n", error.c_str());
        return runner::kExitFailed;
    }
    if (options.monkey > 0) session.host->setQuitAllowed(false);  // the monkey plays on

    runner::MonkeyPlan monkey;
    std::vector<runner::Event> played;
    // The runner is handed this function instead of a finished list, so the visible area is read
    // from the Director at the time of the call. It fills monkey and played by reference, and both
    // are needed after the run for the script file and the report.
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

    // Auto falls back to headless unless there are both a display and SDL; a forced window passed
    // the same two tests above.
    bool window = options.mode == runner::Mode::Window ||
                  (options.mode == runner::Mode::Auto && hasDisplay() && runner::windowAvailable());
    runner::PlayReport report;
    int status = window ? runner::runWindow(options, session, makeEvents, report)
                        : runner::runHeadless(options, session, makeEvents, report);

    if (written.is_open()) {
        // The size goes first so that a replay without --size opens at the same size as this run.
        written << runner::writeSizeLine({{options.width, options.height}}) << "# glimora events played\n"
                << runner::writeScript(played);
        // Closing flushes what is still buffered, so a full disk shows up in the test that
        // follows.
        written.close();
        if (!written) {
            std::fprintf(stderr, "glimora: --write-script: %s was not written whole\n",
                         options.writeScript.c_str());
            if (status == runner::kExitOk) status = runner::kExitFailed;
        }
    }
    std::fputs(runner::describe(report).c_str(), stdout);
    if (options.monkey > 0) printMonkeyReport(monkey, options, session);
    if (options.tour && !report.shots.empty()) {
        std::vector<std::string> steps = report.shots;
        // Five shots put four on the sheet, while a lone shot is kept so the sheet is not empty.
        if (steps.size() > 1) steps.pop_back();  // the closing shot repeats the last step's
        std::string sheet = session.shots + "/contact-sheet.png";
        if (runner::writeContactSheet(steps, sheet))
            std::printf("tour: %zu screenshots and the contact sheet %s\n", steps.size(), sheet.c_str());
    } else if (!report.shots.empty()) {
        std::printf("screenshots: %s\n", session.shots.c_str());
    }
    std::printf("host folder (mail, album, host.log): %s\n", session.out.c_str());
    runner::closeSession();
    // A colour miss or a widget not found fails a run that otherwise went well, so a script can
    // serve as a test; any other exit code is left as it is.
    if (status == runner::kExitOk && (!report.misses.empty() || !report.missing.empty()))
        status = runner::kExitFailed;
    return status;
}
