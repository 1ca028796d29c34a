/*
 * Turns manifest text into entries and rules, then checks the pack as a whole. readManifest feeds
 * each file to parseManifest, which appends to one shared Manifest, so entries keep file and line
 * order. Parsing stops at the first bad line and judges that line alone; checkManifest needs the
 * complete list, because duplicates and rules may span files, and it gathers its faults instead of
 * stopping. The origin stored with each entry and rule lets those later messages still point at a
 * file and line.
 */
#include "tools/assetpack/manifest.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace assetpack {

namespace {

constexpr int kMaxSide = 4096;
constexpr int kMaxFamily = 1000;

// Accepts a whole decimal number from low to high, both included, and leaves `out` alone
// otherwise. The empty test is needed because strtol reads "" as 0 with nothing left over; errno
// catches overflow and *end catches trailing text such as "12a".
bool readInt(const std::string& text, int low, int high, int& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || errno || *end || v < low || v > high) return false;
    out = int(v);
    return true;
}

// Only the first "x" splits, so "64x32x8" fails on its second half, "32x8". A zero side is
// refused.
bool readSize(const std::string& text, int& w, int& h) {
    std::size_t x = text.find('x');
    return x != std::string::npos && readInt(text.substr(0, x), 1, kMaxSide, w) &&
           readInt(text.substr(x + 1), 1, kMaxSide, h);
}

// The second readInt uses `first` as its lower bound, so the left half must be read before it.
// "7-7" is a family of one, "5-3" is refused, and "1-1000" is the longest family that can start at
// 1.
bool readRange(const std::string& text, int& first, int& last) {
    std::size_t dash = text.find('-');
    return dash != std::string::npos && readInt(text.substr(0, dash), 0, 99999, first) &&
           readInt(text.substr(dash + 1), first, first + kMaxFamily - 1, last);
}

// The comparisons also turn away "nan" and "inf", which strtod accepts. `out` is written even when
// the result is false.
bool readSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && !*end && out > 0 && out <= 60;
}

// A pattern with exactly one integer conversion and nothing else to format.
bool isNumberPattern(const std::string& pattern) {
    // The pattern later becomes the format string of snprintf with a single int, so anything else
    // that reads an argument must be kept out. Only digits may stand between "%" and "d": "%03d"
    // passes, while "%s", "%ld" and a second "%" anywhere, even "%%", are refused.
    std::size_t percent = pattern.find('%');
    if (percent == std::string::npos || pattern.find('%', percent + 1) != std::string::npos) return false;
    std::size_t d = pattern.find('d', percent);
    if (d == std::string::npos) return false;
    for (std::size_t i = percent + 1; i < d; ++i)
        if (pattern[i] < '0' || pattern[i] > '9') return false;
    return true;
}

// The pattern must have passed isNumberPattern. "show/%03d.png" with 7 gives "show/007.png"; a
// result over 511 characters is cut to the buffer.
std::string numbered(const std::string& pattern, int n) {
    char buf[512];
    std::snprintf(buf, sizeof buf, pattern.c_str(), n);
    return buf;
}

// "X,Y,W,H" or "X,Y,W,H,RRGGBB", with a positive width and height.
bool readBox(const std::string& value, Box& box) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t comma; (comma = value.find(',', from)) != std::string::npos; from = comma + 1)
        parts.push_back(value.substr(from, comma - from));
    // The loop stores only what stands before a comma, so the last part is added here. A trailing
    // comma gives an empty part and is refused by the checks below.
    parts.push_back(value.substr(from));
    if (parts.size() != 4 && parts.size() != 5) return false;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        const long n = std::strtol(parts[std::size_t(i)].c_str(), &end, 10);
        // x and y may be negative, since drawing cuts boxes at the picture's edges. The limit also
        // keeps sums such as x + width far from int overflow, and it catches numbers too large for
        // strtol, which come back clamped.
        if (parts[std::size_t(i)].empty() || *end || n < -8192 || n > 8192) return false;
        numbers[i] = int(n);
    }
    box.x = numbers[0], box.y = numbers[1], box.width = numbers[2], box.height = numbers[3];
    if (box.width <= 0 || box.height <= 0) return false;
    if (parts.size() == 5) {
        char* end = nullptr;
        box.colour = unsigned(std::strtoul(parts[4].c_str(), &end, 16));
        if (parts[4].size() != 6 || *end) return false;
        box.hasColour = true;
    }
    return true;
}

bool readPictureOptions(const std::vector<std::string>& words, std::size_t from, Entry& e,
                        std::string& what) {
    static const std::set<std::string> shapes = {"rect",  "disc",  "brush", "corner", "frame",
                                                 "blank", "atlas", "sheet", "glyphs"};
    // Options apply from left to right, so a later one overrides an earlier one; only boxes add
    // up.
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::string& w = words[i];
        std::size_t eq = w.find('=');
        // Only the first "=" splits, so "glyphs=+-=" keeps "+-=" as its value. A flag has no "=",
        // which makes the key the whole word.
        std::string key = w.substr(0, eq), value = eq == std::string::npos ? "" : w.substr(eq + 1);
        if (w == "clear") {
            e.clear = true;
        } else if (w == "rgb") {
            e.rgb = true;
        } else if (key == "shape" && shapes.count(value)) {
            e.shape = value;
        } else if (key == "anchor") {
            std::size_t comma = value.find(',');
            char *end1 = nullptr, *end2 = nullptr;
            // The comma operator sets the message and then returns false; parseManifest puts the
            // origin in front of it.
            if (comma == std::string::npos) return what = "anchor wants AX,AY", false;
            std::string ax = value.substr(0, comma), ay = value.substr(comma + 1);
            e.anchorX = std::strtof(ax.c_str(), &end1);
            e.anchorY = std::strtof(ay.c_str(), &end2);
            if (ax.empty() || ay.empty() || *end1 || *end2) return what = "anchor wants AX,AY", false;
            e.hasAnchor = true;
        } else if (key == "colour" && value.size() == 6) {
            // A value that is not six characters long never gets here and is reported as an
            // unknown option; this test catches six characters that are not all hex digits.
            char* end = nullptr;
            e.colour = unsigned(std::strtoul(value.c_str(), &end, 16));
            if (*end) return what = "colour wants RRGGBB", false;
            e.hasColour = true;
        } else if ((key == "atlas" || key == "sheet") && !value.empty()) {
            // Sheets share the `atlas` field, and the key itself becomes the shape, which tells
            // writePicture how to read the file.
            e.atlas = value;
            e.shape = key;
        } else if (key == "box") {
            Box box;
            if (!readBox(value, box)) return what = "box wants X,Y,W,H or X,Y,W,H,RRGGBB", false;
            e.boxes.push_back(box);
        } else if (key == "glyphs" && !value.empty()) {
            e.glyphs = value;
            e.shape = "glyphs";
        } else {
            return what = "unknown picture option \"" + w + "\"", false;
        }
    }
    return true;
}

}  // namespace

bool parseManifest(const std::string& text, const std::string& name, Manifest& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        std::size_t hash = line.find('#');
        // "#" cuts the line wherever it stands, even inside a word, so no path or glyph list can
        // hold one.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;) w.push_back(word);
        if (w.empty()) continue;
        std::string origin = name + ":" + std::to_string(number);
        std::string what;
        auto fail = [&](const std::string& message) {
            error = origin + ": " + message;
            return false;
        };
        const std::string& verb = w[0];
        Entry e;
        e.origin = origin;
        if (verb == "picture" || verb == "pictures") {
            bool family = verb == "pictures";
            std::size_t sizeAt = family ? 3 : 2;
            if (w.size() <= sizeAt)
                return fail(verb + " wants a path" + (family ? ", a range" : "") + " and WxH");
            // For a single picture both stay 0, so the loop below runs once with n unused. For a
            // family it adds one entry per number, alike in all but the path and sharing one
            // origin.
            int first = 0, last = 0;
            if (family && (!isNumberPattern(w[1]) || !readRange(w[2], first, last)))
                return fail("pictures wants a pattern with one %d and FIRST-LAST");
            if (!readSize(w[sizeAt], e.width, e.height)) return fail("bad size \"" + w[sizeAt] + "\"");
            if (!readPictureOptions(w, sizeAt + 1, e, what)) return fail(what);
            for (int n = first; n <= last; ++n) {
                e.path = family ? numbered(w[1], n) : w[1];
                out.entries.push_back(e);
            }
        } else if (verb == "sound" || verb == "sounds") {
            bool family = verb == "sounds";
            std::size_t secondsAt = family ? 3 : 2;
            // Sounds take no options, so the word count must match exactly, whereas pictures
            // accept more words after the size.
            if (w.size() != secondsAt + 1)
                return fail(verb + " wants a path" + (family ? ", a range" : "") + " and seconds");
            int first = 0, last = 0;
            if (family && (!isNumberPattern(w[1]) || !readRange(w[2], first, last)))
                return fail("sounds wants a pattern with one %d and FIRST-LAST");
            if (!readSeconds(w[secondsAt], e.seconds)) return fail("seconds are 0 to 60");
            e.kind = Kind::Sound;
            for (int n = first; n <= last; ++n) {
                e.path = family ? numbered(w[1], n) : w[1];
                out.entries.push_back(e);
            }
        } else if (verb == "font") {
            if (w.size() != 3) return fail("font wants a path and the system file");
            e.kind = Kind::Font, e.path = w[1], e.source = w[2];
            out.entries.push_back(e);
        } else if (verb == "text") {
            if (w.size() != 2) return fail("text wants a path");
            e.kind = Kind::Text, e.path = w[1];
            out.entries.push_back(e);
        } else if (verb == "skeleton") {
            if (w.size() != 3) return fail("skeleton wants a JSON file and an atlas");
            e.kind = Kind::Skeleton, e.path = w[1], e.source = w[2];
            out.entries.push_back(e);
        } else if (verb == "rule") {
            Rule r;
            r.origin = origin;
            if (w.size() == 4 && w[1] == "suffix") {
                r.kind = w[1], r.path = w[2], r.suffix = w[3];
            } else if (w.size() == 3 && w[1] == "no-underscore") {
                r.kind = w[1], r.path = w[2];
            } else {
                return fail("rule wants \"suffix PATH SUFFIX\" or \"no-underscore PREFIX\"");
            }
            // The paths a rule names are not looked up here, since their entries may follow in a
            // later line or file.
            out.rules.push_back(r);
        } else {
            return fail("unknown entry \"" + verb + "\"");
        }
    }
    return true;
}

bool readManifest(const std::string& folder, Manifest& out, std::string& error) {
    std::vector<std::filesystem::path> files;
    std::error_code fail;
    for (std::filesystem::directory_iterator it(folder, fail), end; !fail && it != end; it.increment(fail))
        if (it->path().extension() == ".txt") files.push_back(it->path());
    // Opening the folder and stepping through it report through the same code, so one test after
    // the loop covers both. A folder without .txt files is no error and adds nothing.
    if (fail) {
        error = "cannot read " + folder + ": " + fail.message();
        return false;
    }
    // Directory iteration has no fixed order. Sorting makes the entry order the same on each run,
    // and with it which of two equal paths counts as the first.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        if (!parseManifest(text.str(), file.filename().string(), out, error)) return false;
    }
    return true;
}

std::vector<std::string> checkManifest(const Manifest& manifest) {
    std::vector<std::string> faults;
    // Maps each path to the origin of the entry that first named it.
    std::map<std::string, std::string> seen;
    for (const Entry& e : manifest.entries) {
        const std::string& p = e.path;
        std::vector<std::string> paths = {p};
        // A skeleton's atlas and a picture's atlas or sheet are read below the asset root, so they
        // must be plain as well. A font's source is a system file and is left out.
        if (e.kind == Kind::Skeleton || (e.kind == Kind::Picture && !e.atlas.empty()))
            paths.push_back(e.kind == Kind::Skeleton ? e.source : e.atlas);
        for (const std::string& q : paths) {
            // ".." is refused anywhere in the text, so a name like "a..b.png" fails too.
            bool plain = !q.empty() && q[0] != '/' && !(q.size() > 1 && q[1] == ':') &&
                         q.find('\\') == std::string::npos && q.find("..") == std::string::npos;
            if (!plain) faults.push_back(e.origin + ": " + q + " is not a plain relative path");
        }
        if (e.kind == Kind::Skeleton) continue;  // its files are text entries of their own
        // emplace keeps the first entry, so a third use of a path is also reported against the
        // first.
        auto [it, fresh] = seen.emplace(p, e.origin);
        if (!fresh) faults.push_back(e.origin + ": " + p + " is already named at " + it->second);
    }
    // Rules run only after `seen` is complete, so a rule may stand before the entries it speaks
    // of.
    for (const Rule& r : manifest.rules) {
        if (r.kind == "suffix") {
            std::size_t slash = r.path.rfind('/'), dot = r.path.rfind('.');
            std::string base = r.path.substr(slash == std::string::npos ? 0 : slash + 1);
            if (base.find('_') != std::string::npos)
                faults.push_back(r.origin + ": " + r.path +
                                 " takes a suffix, so its name must hold no \"_\"");
            if (!seen.count(r.path)) faults.push_back(r.origin + ": " + r.path + " is not in the pack");
            // The suffix goes in front of the extension: ui/bg.png with suffix night needs
            // ui/bg_night.png in the pack.
            std::string variant = dot == std::string::npos
                                      ? r.path + "_" + r.suffix
                                      : r.path.substr(0, dot) + "_" + r.suffix + r.path.substr(dot);
            if (!seen.count(variant))
                faults.push_back(r.origin + ": its variant " + variant + " is not in the pack");
        } else {
            // The prefix is compared as plain text, not by folder: "ui" also covers "uix/a_b.png",
            // while "ui/" does not. An underscore counts anywhere in the path, and the message
            // points at the entry instead of the rule.
            for (const auto& [path, origin] : seen)
                if (path.compare(0, r.path.size(), r.path) == 0 && path.find('_') != std::string::npos)
                    faults.push_back(origin + ": " + path + " holds \"_\", which " + r.path +
                                     " paths must not");
        }
    }
    return faults;
}

}  // namespace assetpack
