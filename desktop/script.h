// The runner's scripts: timed touches, keys, pause and resume, a lost GL context and screenshots,
// one event a line. Parsing, writing and the text format live here; playing them is the player's.
// Depends on the standard library only.
//
// Format, one event a line; "#" starts a comment; blank lines are skipped:
//   <time> <command> [arguments]
// <time> is seconds from the start ("1.5"), or "+0.25": that long after the previous line.
// Coordinates are design points: the game's window (768 x 1024), origin at its lower left, so
// that a script plays the same at every screen size.
//   down ID X Y | move ID X Y | up ID X Y | cancel ID X Y   one finger (ID: any small integer)
//   tap X Y                        finger 0 down, and up kTapSeconds later
//   drag X1 Y1 X2 Y2 SECONDS       finger 0 down, moving every frame, up at the end
//   back | menu                    the device keys
//   pause | resume                 the app leaves the screen and comes back
//   lose-context                   the GL context dies and is made again (as on a phone)
//   shot NAME                      a screenshot NAME.png into the shots folder
//   expect X Y RRGGBB [TOLERANCE]  the screen's colour at a point, each channel within
//                                  TOLERANCE (default 24); a miss fails the run
//   quit                           ends the run
// Events of one time keep their order; touches of one kind at one time reach the game together
// (two "down" lines make a two-finger touch).
#pragma once

#include <string>
#include <vector>

namespace runner {

enum class EventKind { Down, Move, Up, Cancel, Back, Menu, Pause, Resume, LoseContext, Shot, Expect, Quit };

struct Event {
    double time = 0;  // seconds from the start
    EventKind kind = EventKind::Back;
    int finger = 0;
    float x = 0, y = 0;   // design points
    std::string name;     // shots
    unsigned colour = 0;  // expect: 0xRRGGBB
    int tolerance = 0;    // expect: per channel

    bool operator==(const Event& o) const {
        return time == o.time && kind == o.kind && finger == o.finger && x == o.x && y == o.y &&
               name == o.name && colour == o.colour && tolerance == o.tolerance;
    }
};

constexpr double kTapSeconds = 0.05;
constexpr int kDefaultTolerance = 24;
// The frame step of drags (and of the headless runner).
constexpr double kFrameSeconds = 1.0 / 60;

struct ParseResult {
    bool ok = false;
    std::vector<Event> events;  // sorted by time, stable
    std::string error;          // "line N: what is wrong" when not ok
};

// Reads a script text; `tap` and `drag` become their down, move and up events.
ParseResult parseScript(const std::string& text);
// Reads a script file.
ParseResult readScriptFile(const std::string& path);
// Writes events in the format, one a line, with absolute times; parseScript gives them back.
std::string writeScript(const std::vector<Event>& events);

const char* eventKindName(EventKind kind);

}  // namespace runner
