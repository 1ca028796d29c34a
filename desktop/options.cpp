/*
 * Turns the command line into an Options value and builds the help text. parseOptions goes through
 * the words once, splitting --name=value where needed, checking values against their limits and
 * stopping at the first error. A later word overwrites an earlier one, and the choice between
 * tour, monkey and script is checked only after the loop. usage returns fixed text with the table
 * of sizes added, so a change to an option or a default must be made in that text by hand.
 */
#include "desktop/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace runner {

namespace {

// Used for the help text alone; --size takes any size within the limits, listed or not.
struct NamedSize {
    const char* name;
    int width, height;
};

constexpr NamedSize kSizes[] = {
    {"phone, small (old Android)", 320, 480},
    {"phone, WVGA", 480, 800},
    {"phone, qHD", 540, 960},
    {"phone, 4-inch", 640, 1136},
    {"phone, HD", 720, 1280},
    {"phone, 4.7-inch", 750, 1334},
    {"phone, full HD", 1080, 1920},
    {"phone, tall full HD (19.5:9)", 1080, 2340},
    {"phone, QHD", 1440, 2560},
    {"tablet, 4:3 (the design size)", 768, 1024},
    {"tablet, WXGA", 800, 1280},
    {"tablet, full HD", 1200, 1920},
    {"tablet, 4:3 retina", 1536, 2048},
    {"tablet, WQXGA", 1600, 2560},
};

// The --size error message spells out this limit, so the two change together.
constexpr int kMaxSide = 4096;
// Frame and monkey counts are read as long long and then cast to int, so these two limits must
// stay within int.
constexpr long long kMaxFrames = 10000000;
constexpr long long kMaxMonkey = 10000000;

// Accepts the text only when all of it is a decimal number within low and high, both included.
// Null, empty text, 12x and a number too large for long long are refused, and out keeps its old
// value then.
bool readInteger(const char* text, long long low, long long high, long long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale value would
    // refuse a good number.
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// Splits at the first x: 720x1280 becomes 720 and 1280, while 720x1280x2 fails because 1280x2 is
// no number. Both sides are read before w and h are written, so a bad size changes neither.
bool readSize(const char* text, int& w, int& h) {
    const char* x = text ? std::strchr(text, 'x') : nullptr;
    if (!x) return false;
    std::string a(text, x), b(x + 1);
    long long wv, hv;
    if (!readInteger(a.c_str(), 1, kMaxSide, wv) || !readInteger(b.c_str(), 1, kMaxSide, hv)) return false;
    w = int(wv), h = int(hv);
    return true;
}

}  // namespace

ParsedOptions parseOptions(int argc, const char* const* argv) {
    ParsedOptions result;
    Options& o = result.options;
    // ok is still false when this returns the result, and options then holds whatever was set
    // before the error.
    auto fail = [&](const std::string& what) {
        result.error = what;
        return result;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // GNU style: "--size=720x1280" as well as "--size 720x1280".
        std::string joined;
        bool hasJoined = false;
        // Only the first = splits the word, so --host-answer=7=yes leaves 7=yes as the value.
        std::size_t eq = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            joined = arg.substr(eq + 1);
            arg.erase(eq);
            hasJoined = true;
        }
        // Null when the option is the last word; the branches below refuse null, so a missing
        // value gives that option's own message.
        const char* value = hasJoined ? joined.c_str() : i + 1 < argc ? argv[i + 1] : nullptr;
        auto takesValue = [&](const char* name) { return arg == name; };
        // A flag joined to a value does not match here, and falls through to the branch that says
        // it takes no value.
        auto flag = [&](const char* name) { return arg == name && !hasJoined; };
        // A value given after "=" is not the next word.
        auto taken = [&] {
            if (!hasJoined) ++i;
        };
        long long n = 0;
        // Help does not end the loop: a bad option after it still fails the parse, and main tests
        // for that first.
        if (flag("--help") || flag("-h")) {
            o.help = true;
        } else if (flag("--headless")) {
            o.mode = Mode::Headless;
        } else if (flag("--window")) {
            o.mode = Mode::Window;
        } else if (flag("--tour")) {
            o.tour = true;
        } else if (hasJoined &&
                   (arg == "--help" || arg == "--headless" || arg == "--window" || arg == "--tour")) {
            return fail(arg + " takes no value");
        } else if (takesValue("--size")) {
            if (!readSize(value, o.width, o.height))
                return fail("--size wants WxH, each 1 to 4096 (see --help)");
            o.sizeGiven = true, taken();
        } else if (takesValue("--frames")) {
            if (!readInteger(value, 0, kMaxFrames, n)) return fail("--frames wants a count");
            o.frames = int(n), taken();
        } else if (takesValue("--monkey")) {
            // Starts at 1 because 0 in Options means no monkey.
            if (!readInteger(value, 1, kMaxMonkey, n)) return fail("--monkey wants a count of actions");
            o.monkey = int(n), taken();
        } else if (takesValue("--seed")) {
            if (!readInteger(value, 0, 0xFFFFFFFFll, n)) return fail("--seed wants a number 0 to 4294967295");
            o.seed = std::uint32_t(n), taken();
        } else if (takesValue("--start-time")) {
            // Negative times are refused here: -1 in Options stands for now, and main replaces a
            // negative time when it plays a tour.
            if (!readInteger(value, 0, 1LL << 40, n)) return fail("--start-time wants seconds since 1970");
            o.startSeconds = n, taken();
        } else if (takesValue("--answer")) {
            if (!value || (std::strcmp(value, "Y") != 0 && std::strcmp(value, "N") != 0))
                return fail("--answer wants Y or N");
            o.yesNo = value[0], taken();
        } else if (takesValue("--host-answer")) {
            // The text may hold more = signs or be empty: 7=a=b answers action 7 with a=b. The
            // same action given twice keeps the last answer.
            const char* answer = value ? std::strchr(value, '=') : nullptr;
            std::string action = answer ? std::string(value, answer) : std::string();
            if (!answer || !readInteger(action.c_str(), 0, 1000000, n))
                return fail("--host-answer wants ACTION=TEXT");
            o.hostAnswers[int(n)] = answer + 1, taken();
        } else if (arg == "--script" || arg == "--shots" || arg == "--write-script" || arg == "--assets" ||
                   arg == "--out") {
            // An empty path is refused because in script, shots, writeScript and assets an empty
            // string means the option was not given.
            if (!value || !*value) return fail(arg + " wants a path");
            std::string* target = arg == "--script"         ? &o.script
                                  : arg == "--shots"        ? &o.shots
                                  : arg == "--write-script" ? &o.writeScript
                                  : arg == "--assets"       ? &o.assets
                                                            : &o.out;
            *target = value, taken();
        } else {
            return fail("unknown option " + arg + " (see --help)");
        }
    }
    int plays = (o.tour ? 1 : 0) + (o.monkey > 0 ? 1 : 0) + (o.script.empty() ? 0 : 1);
    if (plays > 1) return fail("--tour, --monkey and --script go one at a time");
    result.ok = true;
    return result;
}

std::string usage(const char* program) {
    std::string text =
        std::string("Usage: ") + program + " [options]\n" +
        "Plays Glimora: in a window when a display is there, headless (offscreen GL) otherwise.\n\n"
        "  --window | --headless   force the mode\n"
        "  --size WxH              the screen in pixels (default 768x1024)\n"
        "  --frames N              headless: frames to run (default: until the script is done)\n"
        "  --script FILE           play a script of timed touches, keys and screenshots (at the\n"
        "                          size its first line names, unless --size says otherwise)\n"
        "  --tour                  play the built-in walk through the scenes, one shot a scene,\n"
        "                          and a contact sheet of them all\n"
        "  --monkey N --seed S     N random touches and keys, then a report of what was done\n"
        "  --write-script FILE     write the events played (a monkey run, say) as a script\n"
        "  --shots DIR             where screenshots go (default OUT/shots)\n"
        "  --out DIR               the desktop host's folder: e-mails, album, logs (default glimora-out)\n"
        "  --assets DIR|ZIP        the asset folder, or the pack zipped (default: the build's)\n"
        "  --answer Y|N            headless answer to yes/no questions (default Y)\n"
        "  --host-answer A=TEXT    answer the host text request of action A with TEXT\n"
        "  --start-time SECONDS    headless: the wall clock at start (default now)\n\n"
        "Every option also takes its value as --name=value.\n\n"
        "Window keys: the mouse is a finger; hold Shift for a second finger mirrored about the\n"
        "window centre (pinch and twist); Escape is the back key, F1 the menu key, F12 a\n"
        "screenshot (window-NNN.png in the shots folder); losing the window's focus pauses the game.\n\n"
        "The monkey: after a second of the launch, N random actions one to a few frames apart, made\n"
        "from the seed up front: taps, drags, long presses, two-finger pinches, cancelled touches,\n"
        "the back and menu keys, pause and resume, and lost GL contexts, anywhere on the visible\n"
        "screen. The game may not quit meanwhile. It ends with a count of each action and of the\n"
        "host requests the game made; --write-script keeps the run as a script to replay.\n\n"
        "Script format (one event a line, \"#\" comments; coordinates in design points, 768x1024,\n"
        "origin lower left; TIME in seconds, or +SECONDS after the previous line):\n"
        "  TIME down|move|up|cancel FINGER X Y    TIME tap X Y    TIME drag X1 Y1 X2 Y2 SECONDS\n"
        "  TIME back | menu | pause | resume | lose-context | quit    TIME shot NAME\n"
        "  TIME goto N   scene N through the router, as a button goes there\n"
        "  TIME backdrop N   the show stage's next backdrop (1-4; 0 random), as its dialog sets it\n"
        "  TIME expect X Y RRGGBB [TOLERANCE]   the screen's colour there (a miss fails the run)\n"
        "On a widget found by its layout name (tag:N for a node's tag, file:PATH for a picture's file)\n"
        "in the running scene, DX DY\n"
        "moving the point from its centre in the widget's own points (a missing name fails the run):\n"
        "  TIME tap-node NAME [DX DY]    TIME drag-node NAME [DX DY] BY_X BY_Y SECONDS\n"
        "  TIME expect-node NAME [DX DY] RRGGBB [TOLERANCE]\n"
        "A first line \"# size WxH [WxH...]\" names the sizes a script was written for; the first is\n"
        "played unless --size says otherwise.\n\n"
        "Screen sizes:\n";
    for (const NamedSize& s : kSizes) {
        // snprintf cuts a longer line at 95 characters, newline included, so the names in kSizes
        // must stay short. 320 by 480 prints as 320x480 with padding on both sides, which lines up
        // the names.
        char line[96];
        std::snprintf(line, sizeof line, "  %4dx%-5d %s\n", s.width, s.height, s.name);
        text += line;
    }
    return text;
}

}  // namespace runner
