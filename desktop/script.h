// The runner's scripts: timed touches, keys, pause and resume, a lost GL context and screenshots,
// one event a line. Parsing, writing and the text format live here; playing them is the player's.
// Depends on the standard library only.
//
// Format, one event a line; "#" starts a comment; blank lines are skipped:
//   <time> <command> [arguments]
// <time> is seconds from the start ("1.5"), or "+0.25": that long after the previous line.
// Coordinates are design points: the game's window (768 x 1024), origin at its lower left, so
// that a script plays the same at every screen size. The game fits its layouts to the screen's
// shape, so what has a name is better found by it: NAME is a widget's name in a layout of the
// running scene, "tag:N" for a node by its tag, or "file:PATH" for a picture by its file (a list's
// thumbnail, a bar's button: pictures made in code have no layout name); DX DY (default 0 0) move the point
// from the widget's centre in the widget's own points. A first line "# size WxH [WxH...]" names the screen
// sizes the script was written for; the first is played when the command line gives none.
//   down ID X Y | move ID X Y | up ID X Y | cancel ID X Y   one finger (ID: any small integer)
//   tap X Y                        finger 0 down, and up kTapSeconds later
//   drag X1 Y1 X2 Y2 SECONDS       finger 0 down, moving every frame, up at the end
//   back | menu                    the device keys
//   pause | resume                 the app leaves the screen and comes back
//   lose-context                   the GL context dies and is made again (as on a phone)
//   shot NAME                      a screenshot NAME.png into the shots folder
//   expect X Y RRGGBB [TOLERANCE]  the screen's colour at a point, each channel within
//                                  TOLERANCE (default 24); a miss fails the run
//   tap-node NAME [DX DY]          a tap on a named widget
//   drag-node NAME [DX DY] BY_X BY_Y SECONDS
//                                  a drag from a named widget, BY_X BY_Y design points long
//   expect-node NAME [DX DY] RRGGBB [TOLERANCE]
//                                  the screen's colour on a named widget
// A name that is not in the running scene when its line plays fails the run.
//   quit                           ends the run
//   goto N                         scene N through the router, as a scene's button goes there
//   backdrop N                     the show stage's backdrop N (1 to 4, 0 a random one) for its
//                                  next entry, as the backdrop dialog chooses it
// Events of one time keep their order; touches of one kind at one time reach the game together
// (two "down" lines make a two-finger touch).
#pragma once

#include <string>
#include <vector>

namespace runner {

enum class EventKind {
    Down,
    Move,
    Up,
    Cancel,
    Back,
    Menu,
    Pause,
    Resume,
    LoseContext,
    Shot,
    Expect,
    Quit,
    Goto,
    Backdrop
};

// Which script line a touch on a named widget came from: the line its first event writes back.
enum class NodeGesture { None, Tap, Drag };

struct Event {
    double time = 0;  // seconds from the start
    EventKind kind = EventKind::Back;
    int finger = 0;
    // Design points; on a named widget (a down or expect with `node`), the offset from its centre
    // in its own points; for the moves and the release that follow a down on a widget (`follows`),
    // the offset in design points from where that finger went down.
    float x = 0, y = 0;
    std::string name;     // shots
    unsigned colour = 0;  // expect: 0xRRGGBB
    int tolerance = 0;    // expect: per channel
    std::string node;     // the named widget ("tag:N" for a tag); "" for design points
    bool follows = false;
    NodeGesture gesture = NodeGesture::None;  // on the down of a widget touch
    float byX = 0, byY = 0;                   // drag-node: the drag's length
    double seconds = 0;                       // drag-node: the drag's duration
    int scene = 0;                            // goto: the scene; backdrop: the backdrop

    bool operator==(const Event& o) const {
        return time == o.time && kind == o.kind && finger == o.finger && x == o.x && y == o.y &&
               name == o.name && colour == o.colour && tolerance == o.tolerance && node == o.node &&
               follows == o.follows && gesture == o.gesture && byX == o.byX && byY == o.byY &&
               seconds == o.seconds && scene == o.scene;
    }
};

struct ScreenSize {
    int width = 0, height = 0;
    bool operator==(const ScreenSize& o) const { return width == o.width && height == o.height; }
};

constexpr double kTapSeconds = 0.05;
constexpr int kDefaultTolerance = 24;
// The frame step of drags (and of the headless runner).
constexpr double kFrameSeconds = 1.0 / 60;

struct ParseResult {
    bool ok = false;
    std::vector<Event> events;      // sorted by time, stable
    std::vector<ScreenSize> sizes;  // from the first line; empty when it names none
    std::string error;              // "line N: what is wrong" when not ok
};

// Reads a script text; `tap` and `drag` become their down, move and up events.
ParseResult parseScript(const std::string& text);
// Reads a script file.
ParseResult readScriptFile(const std::string& path);
// Writes events in the format, one a line, with absolute times; parseScript gives them back.
// A touch on a widget is written as the tap-node or drag-node line it came from.
std::string writeScript(const std::vector<Event>& events);
// The first line naming screen sizes.
std::string writeSizeLine(const std::vector<ScreenSize>& sizes);
// "WxH", each side 1 to 4096.
bool readScreenSize(const std::string& text, ScreenSize& size);
// A widget name or "tag:N": one word, no "#".
bool isNodeName(const std::string& name);

const char* eventKindName(EventKind kind);

}  // namespace runner
