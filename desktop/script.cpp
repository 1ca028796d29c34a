/*
 * Turns script text into a time-sorted list of events, and such a list back into text. parseScript
 * splits a line into words, works out its time, and then follows one of two paths: lines on named
 * widgets, told apart by how many words follow the name, or the rest, found in kKinds or expanded
 * as tap and drag. The small readers check a single word and answer with a bool, leaving the
 * wording of errors to their callers. A gesture is expanded into its touches while parsing; the
 * touches marked `follows` are skipped on writing, since the line of their down brings them back.
 */
#include "desktop/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace runner {

namespace {

// One row serves both directions: the parser looks a word up to get its kind, and eventKindName
// looks a kind up to get its word.
struct KindName {
    EventKind kind;
    const char* name;
    // Zero for shot and expect does not mean they stand alone: parseScript counts their words
    // itself. Three marks a touch, read as finger, X and Y, so another command with three numbers
    // would need its own branch there.
    int numbers;  // arguments after the command
};

// tap, drag and the -node commands have no row because they have no kind of their own; they become
// Down, Move, Up or Expect events. A kind without a row is written as "?", which does not parse.
constexpr KindName kKinds[] = {
    {EventKind::Down, "down", 3},
    {EventKind::Move, "move", 3},
    {EventKind::Up, "up", 3},
    {EventKind::Cancel, "cancel", 3},
    {EventKind::Back, "back", 0},
    {EventKind::Menu, "menu", 0},
    {EventKind::Pause, "pause", 0},
    {EventKind::Resume, "resume", 0},
    {EventKind::LoseContext, "lose-context", 0},
    {EventKind::Shot, "shot", 0},
    {EventKind::Expect, "expect", 0},
    {EventKind::Quit, "quit", 0},
    {EventKind::Goto, "goto", 1},
    {EventKind::Backdrop, "backdrop", 1},
};

// Keeps the script's times and coordinates sane: beyond these a typo is the likelier story.
constexpr double kMaxTimeSeconds = 24 * 3600;
// Also bounds the plain numeric arguments of commands in kKinds, of tap and of drag, before their
// own narrower checks.
constexpr float kMaxCoordinate = 100000;
// The error texts in parseScript spell out this limit and the two below as digits, so change both
// together.
constexpr int kMaxFinger = 1000;
constexpr int kMaxScene = 1000;
constexpr int kShowBackdrops = 4;

// Accepts a word only when the number fills it: "1.5s" fails because `end` stops at the "s". On
// failure `out` keeps its old value.
bool readNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on overflow or underflow but does not clear it, so a stale value would
    // reject a good number. It also reads "inf" and "nan", which isfinite turns away.
    errno = 0;
    double value = std::strtod(word.c_str(), &end);
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// The name becomes a file in the shots folder, so no slash may pass, and the ban on a leading dot
// rules out ".." and hidden files.
bool isShotName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

// The shortest decimal text that reads back as the same value.
std::string exactText(double value) {
    char buf[40];
    // Tries more digits until the text reads back equal. 0.25 stops at the first try as "0.25",
    // since %g drops trailing zeros; 17 digits are enough for a double, so the last try is exact
    // even without a break.
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}

// Compares as float, not double: 0.1f is about 0.10000000149 as a double and would need many
// digits there, while here "0.1" already reads back as the same float. Nine digits are enough for
// a float.
std::string exactText(float value) {
    char buf[40];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

// Exactly six hex digits: strtoul alone would take a sign or a "0x".
bool readColour(const std::string& word, unsigned& colour) {
    if (word.size() != 6) return false;
    unsigned value = 0;
    for (char c : word) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return false;
        // Each digit moves the earlier ones up four bits, so "FF8000" ends as 0xFF8000; six digits
        // fill 24 bits and cannot overflow.
        value = value * 16 + unsigned(digit);
    }
    colour = value;
    return true;
}

// Goes through double, so "24.0" is taken and "24.5" is not; the range is checked before the cast
// to int.
bool readTolerance(const std::string& word, int& tolerance) {
    double value = 0;
    if (!readNumber(word, value) || value < 0 || value > 255 || value != std::floor(value)) return false;
    tolerance = int(value);
    return true;
}

// The limit is checked on the double, before it is narrowed to float.
bool readCoordinate(const std::string& word, float& out) {
    double value = 0;
    if (!readNumber(word, value) || std::fabs(value) > kMaxCoordinate) return false;
    out = float(value);
    return true;
}

// Pads with zeros and masks to 24 bits because readColour insists on six digits: 0xFF is written
// "0000FF".
std::string colourText(unsigned colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFFu);
    return text;
}

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

bool readScreenSize(const std::string& text, ScreenSize& size) {
    // Splits at the first "x"; a second one, as in "1x2x3", lands in the right-hand part and fails
    // the digit test.
    std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    int sides[2] = {0, 0};
    std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        // Four digits at most keeps the sum below from overflowing; 4097 to 9999 then fall to the
        // range test. `size` is written only once both sides have passed.
        if (parts[i].size() > 4) return false;
        for (char c : parts[i]) {
            if (c < '0' || c > '9') return false;
            sides[i] = sides[i] * 10 + (c - '0');
        }
        if (sides[i] < 1 || sides[i] > 4096) return false;
    }
    size.width = sides[0], size.height = sides[1];
    return true;
}

// Keeps names that survive a script line: a blank would split the word and a "#" would start a
// comment. The unsigned cast lets UTF-8 bytes above 0x7F through where char is signed.
bool isNodeName(const std::string& name) {
    if (name.empty() || name.size() > 200) return false;
    for (char c : name)
        if (c == '#' || static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    // The rest of a tag must be a whole number that fits an int; a bare "tag:" fails because
    // readNumber refuses an empty word.
    if (name.compare(0, 4, "tag:") == 0) {
        double tag = 0;
        return readNumber(name.substr(4), tag) && tag == std::floor(tag) && std::fabs(tag) <= 2147483647.0;
    }
    return true;
}

// Needs at least one size: readSizeLine refuses a bare "# size".
std::string writeSizeLine(const std::vector<ScreenSize>& sizes) {
    std::string line = "# size";
    for (const ScreenSize& s : sizes) line += ' ' + std::to_string(s.width) + 'x' + std::to_string(s.height);
    return line + '\n';
}

const char* eventKindName(EventKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

namespace {

// Down, moves every frame and up of finger 0, from a point that `down` holds. The moves of a drag
// on a widget carry their offset from where the finger went down.
void addDrag(Event down, double seconds, double fromX, double fromY, double byX, double byY, bool onNode,
             std::vector<Event>& out) {
    // Rounds up so that moves are no further apart than a frame: 0.26 s is 15.6 frames, giving 16
    // moves 0.01625 s apart. The minimum of one gives a zero-second drag its move to the end
    // point.
    int steps = std::max(1, int(std::ceil(seconds / kFrameSeconds)));
    double time = down.time;
    out.push_back(down);
    // Starts from a fresh event, not a copy of `down`, so the moves and the release do not carry
    // the gesture, which would mark them as the start of another drag.
    Event e;
    e.finger = down.finger;
    e.node = down.node;
    e.follows = onNode;
    for (int i = 1; i <= steps; ++i) {
        // Each point is worked out from the start rather than added to the last one, so rounding
        // does not build up and the final fraction is exactly 1.
        double f = double(i) / steps;
        e.kind = EventKind::Move;
        e.time = time + seconds * f;
        e.x = float(fromX + byX * f);
        e.y = float(fromY + byY * f);
        out.push_back(e);
    }
    // The release reuses the time and place of the last move. It stays behind that move only
    // because the sort in parseScript is stable.
    e.kind = EventKind::Up;
    out.push_back(e);
}

// The size line: "# size WxH [WxH...]" as a script's first line.
bool readSizeLine(const std::string& line, std::vector<ScreenSize>& sizes, std::string& error) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // True here means "nothing wrong", not "sizes found". The "#" must stand apart: "#size
    // 768x1024" is an ordinary comment and leaves `sizes` empty.
    if (words.size() < 2 || words[0] != "#" || words[1] != "size") return true;  // a plain comment
    for (std::size_t i = 2; i < words.size(); ++i) {
        ScreenSize size;
        if (!readScreenSize(words[i], size)) {
            error = "line 1: a size is WxH, each side 1 to 4096, not \"" + words[i] + "\"";
            return false;
        }
        sizes.push_back(size);
    }
    if (sizes.empty()) {
        error = "line 1: size names one or more WxH";
        return false;
    }
    return true;
}

}  // namespace

// Stops at the first bad line. The result then has `ok` false but may still hold the events of
// earlier lines, so check `ok` before using them.
ParseResult parseScript(const std::string& text) {
    ParseResult result;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    double previous = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Must come before the comment is cut off, or the size line would be gone. Afterwards the
        // cut leaves that line empty and it is skipped like any comment.
        if (lineNumber == 1 && !readSizeLine(line, result.sizes, result.error)) return result;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        // Splitting on white space also drops the carriage return of a CRLF line.
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        // Gives back a copy of `result` with the error set, so the caller must return it to end
        // the parse.
        auto fail = [&](const std::string& what) {
            result.error = lineError(lineNumber, what);
            return result;
        };
        if (words.size() < 2) return fail("a time and a command are needed");
        // The plus is stripped before reading and the sign is tested after, so a negative time
        // fails in both forms.
        bool relative = words[0][0] == '+';
        double time = 0;
        if (!readNumber(relative ? words[0].substr(1) : words[0], time) || time < 0)
            return fail("bad time \"" + words[0] + "\"");
        if (relative) time += previous;
        if (time > kMaxTimeSeconds) return fail("time beyond a day");
        // Holds the time the line starts at, not the end of its gesture: after a two-second drag
        // at 1, a "+0.5" line plays at 1.5, in the middle of the drag.
        previous = time;

        const std::string& command = words[1];
        Event e;
        e.time = time;

        // The lines on named widgets: NAME, then numbers whose count says which form it is.
        if (command == "tap-node" || command == "drag-node" || command == "expect-node") {
            if (words.size() < 3 || !isNodeName(words[2]))
                return fail(command + " takes a widget name (or tag:N) first");
            e.node = words[2];
            std::vector<std::string> rest(words.begin() + 3, words.end());
            // Reads a DX DY pair into the event. It does not check the count, so the callers test
            // rest.size() first.
            auto offset = [&](std::size_t at) {
                return readCoordinate(rest[at], e.x) && readCoordinate(rest[at + 1], e.y);
            };
            if (command == "tap-node") {
                if (!(rest.empty() || (rest.size() == 2 && offset(0))))
                    return fail("tap-node takes NAME and an offset DX DY");
                if (time + kTapSeconds > kMaxTimeSeconds) return fail("time beyond a day");
                e.kind = EventKind::Down;
                e.gesture = NodeGesture::Tap;
                result.events.push_back(e);
                // The release keeps x and y at 0: with `follows` set they are an offset from where
                // the finger went down, so it lifts at the same point.
                Event up;
                up.time = time + kTapSeconds;
                up.kind = EventKind::Up;
                up.node = e.node;
                up.follows = true;
                result.events.push_back(up);
                continue;
            }
            if (command == "drag-node") {
                // Five words mean an offset comes first and the drag's length starts at index 2;
                // three mean it starts at 0. The size tests stand first in the condition so that a
                // shorter line is refused before `rest` is indexed.
                std::size_t at = rest.size() == 5 ? 2 : 0;
                double seconds = -1;
                bool ok = (rest.size() == 3 || (rest.size() == 5 && offset(0))) &&
                          readCoordinate(rest[at], e.byX) && readCoordinate(rest[at + 1], e.byY) &&
                          readNumber(rest[at + 2], seconds);
                if (!ok) return fail("drag-node takes NAME, an offset DX DY, BY_X BY_Y and SECONDS");
                if (seconds < 0 || seconds > 60) return fail("drag lasts 0 to 60 seconds");
                if (time + seconds > kMaxTimeSeconds) return fail("time beyond a day");
                e.kind = EventKind::Down;
                e.gesture = NodeGesture::Drag;
                e.seconds = seconds;
                addDrag(e, seconds, 0, 0, e.byX, e.byY, true, result.events);
                continue;
            }
            // expect-node NAME [DX DY] RRGGBB [TOLERANCE]: 1 to 4 words after the name.
            e.kind = EventKind::Expect;
            e.tolerance = kDefaultTolerance;
            // One or two words are a colour and maybe a tolerance; three or four have an offset in
            // front. "FF0000 10" reads its colour at 0 and tolerance at 1, "5 -3 FF0000" its
            // colour at 2 and keeps the default tolerance.
            std::size_t colourAt = rest.size() >= 3 ? 2 : 0;
            bool ok = !rest.empty() && rest.size() <= 4 && (colourAt == 0 || offset(0)) &&
                      readColour(rest[colourAt], e.colour) &&
                      (rest.size() == colourAt + 1 || readTolerance(rest[colourAt + 1], e.tolerance));
            if (!ok) return fail("expect-node takes NAME, an offset DX DY, RRGGBB and a tolerance 0 to 255");
            result.events.push_back(e);
            continue;
        }

        const KindName* kind = nullptr;
        for (const KindName& k : kKinds)
            if (command == k.name) kind = &k;
        // Past this test `kind` is null only for tap and drag, and both branches leave the loop
        // round before `kind` is used.
        if (!kind && command != "tap" && command != "drag")
            return fail("unknown command \"" + command + "\"");
        std::vector<double> numbers;
        for (std::size_t i = 2; i < words.size(); ++i) {
            double v = 0;
            // A file name or a hex colour is not a number, so these two commands are left to read
            // `words` themselves further down.
            if (command == "shot" || command == "expect") break;
            if (!readNumber(words[i], v) || std::fabs(v) > kMaxCoordinate)
                return fail("bad number \"" + words[i] + "\"");
            numbers.push_back(v);
        }
        auto wrongCount = [&](std::size_t wanted) {
            return fail(command + " takes " + std::to_string(wanted) + " arguments");
        };

        if (command == "tap") {
            if (numbers.size() != 2) return wrongCount(2);
            // The release must be readable too when the script is written back.
            if (time + kTapSeconds > kMaxTimeSeconds) return fail("time beyond a day");
            e.kind = EventKind::Down;
            e.x = float(numbers[0]), e.y = float(numbers[1]);
            result.events.push_back(e);
            // The same event is sent again as the release, so finger and point match the down: "1
            // tap 100 200" gives a down at 1 and an up at 1.05.
            e.kind = EventKind::Up;
            e.time = time + kTapSeconds;
            result.events.push_back(e);
            continue;
        }
        if (command == "drag") {
            if (numbers.size() != 5) return wrongCount(5);
            double seconds = numbers[4];
            // The limit also bounds the list: at one move a frame, a minute's drag is about 3600
            // events.
            if (seconds < 0 || seconds > 60) return fail("drag lasts 0 to 60 seconds");
            if (time + seconds > kMaxTimeSeconds) return fail("time beyond a day");
            e.kind = EventKind::Down;
            e.x = float(numbers[0]), e.y = float(numbers[1]);
            // The line names two end points while addDrag wants a start and a length: "drag 10 20
            // 110 20 1" passes 10, 20 and then 100, 0.
            addDrag(e, seconds, numbers[0], numbers[1], numbers[2] - numbers[0], numbers[3] - numbers[1],
                    false, result.events);
            continue;
        }
        e.kind = kind->kind;
        if (e.kind == EventKind::Expect) {
            e.tolerance = kDefaultTolerance;
            // The time and the command count as words too, so five means X, Y and a colour, and
            // six adds a tolerance.
            bool ok = (words.size() == 5 || words.size() == 6) && readCoordinate(words[2], e.x) &&
                      readCoordinate(words[3], e.y) && readColour(words[4], e.colour) &&
                      (words.size() == 5 || readTolerance(words[5], e.tolerance));
            if (!ok) return fail("expect takes X Y RRGGBB and a tolerance 0 to 255");
            result.events.push_back(e);
            continue;
        }
        if (e.kind == EventKind::Shot) {
            if (words.size() != 3 || !isShotName(words[2]))
                return fail("shot takes one plain file name (letters, digits, - _ .)");
            e.name = words[2];
        } else {
            // Must precede the code below, which reads `numbers` by index on the strength of this
            // count.
            if (numbers.size() != std::size_t(kind->numbers)) return wrongCount(std::size_t(kind->numbers));
            if (kind->numbers == 3) {
                if (numbers[0] != std::floor(numbers[0]) || numbers[0] < 0 || numbers[0] > kMaxFinger)
                    return fail("a finger is a whole number 0 to 1000");
                e.finger = int(numbers[0]);
                e.x = float(numbers[1]), e.y = float(numbers[2]);
            }
            if (e.kind == EventKind::Goto) {
                if (numbers[0] != std::floor(numbers[0]) || numbers[0] < 0 || numbers[0] > kMaxScene)
                    return fail("a scene is a whole number 0 to 1000");
                e.scene = int(numbers[0]);
            }
            if (e.kind == EventKind::Backdrop) {
                if (numbers[0] != std::floor(numbers[0]) || numbers[0] < 0 || numbers[0] > kShowBackdrops)
                    return fail("a backdrop is a whole number 0 to 4");
                // The backdrop number travels in `scene`; the event's kind tells which of the two
                // it is.
                e.scene = int(numbers[0]);
            }
        }
        result.events.push_back(e);
    }
    // Gestures append events later than the next line's: a drag from 1 to 3 is complete in the
    // list before a line at 1.5 is read. Stability keeps events of one time in script order, so a
    // down stays ahead of its release.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    result.ok = true;
    return result;
}

ParseResult readScriptFile(const std::string& path) {
    ParseResult result;
    std::error_code error;
    // Checked first because some systems open a folder as a file and fail only on reading. The
    // error_code form does not throw; a path it cannot examine goes on to the open below, which
    // reports it.
    if (std::filesystem::is_directory(path, error)) {
        result.error = path + " is a folder, not a script";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "cannot read " + path + ": " + std::strerror(errno);
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        result.error = "cannot read " + path + ": " + std::strerror(errno);
        return result;
    }
    result = parseScript(text.str());
    if (!result.ok) {
        // Puts the path before the line number, giving "PATH: line N: ...".
        result.error = path + ": " + result.error;
    } else if (result.events.empty()) {
        // Text with only comments parses well, but a file with nothing to play is refused here,
        // not in parseScript.
        result.ok = false;
        result.error = path + " holds no events (one a line: TIME COMMAND ...; see --help)";
    }
    return result;
}

// Writes events in the order given, with absolute times. A plain tap or drag comes out as its
// separate down, move and up lines, since only widget touches keep their gesture.
std::string writeScript(const std::vector<Event>& events) {
    std::string out;
    for (const Event& e : events) {
        if (e.follows) continue;  // part of the tap-node or drag-node line of its down
        out += exactText(e.time);
        out += ' ';
        // The offset is written as a pair or not at all, because the parser tells the forms apart
        // by their word count.
        std::string offset = e.node.empty() || (e.x == 0 && e.y == 0)
                                 ? std::string()
                                 : ' ' + exactText(e.x) + ' ' + exactText(e.y);
        if (e.kind == EventKind::Down && e.gesture == NodeGesture::Tap) {
            out += "tap-node " + e.node + offset + '\n';
            continue;
        }
        if (e.kind == EventKind::Down && e.gesture == NodeGesture::Drag) {
            out += "drag-node " + e.node + offset + ' ' + exactText(e.byX) + ' ' + exactText(e.byY) + ' ' +
                   exactText(e.seconds) + '\n';
            continue;
        }
        // The tolerance is written even when it is the default, so the line does not depend on
        // that default when read again.
        if (e.kind == EventKind::Expect && !e.node.empty()) {
            out += "expect-node " + e.node + offset + ' ' + colourText(e.colour) + ' ' +
                   std::to_string(e.tolerance) + '\n';
            continue;
        }
        out += eventKindName(e.kind);
        switch (e.kind) {
            case EventKind::Down:
            case EventKind::Move:
            case EventKind::Up:
            case EventKind::Cancel:
                out += ' ' + std::to_string(e.finger) + ' ' + exactText(e.x) + ' ' + exactText(e.y);
                break;
            case EventKind::Goto:
            case EventKind::Backdrop:
                out += ' ' + std::to_string(e.scene);
                break;
            case EventKind::Shot:
                out += ' ' + e.name;
                break;
            case EventKind::Expect:
                out += ' ' + exactText(e.x) + ' ' + exactText(e.y) + ' ' + colourText(e.colour) + ' ' +
                       std::to_string(e.tolerance);
                break;
            default:
                break;
        }
        out += '\n';
    }
    return out;
}

}  // namespace runner
