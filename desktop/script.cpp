#include "desktop/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace runner {

namespace {

struct KindName {
    EventKind kind;
    const char* name;
    int numbers;  // arguments after the command
};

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
};

// Keeps the script's times and coordinates sane: beyond these a typo is the likelier story.
constexpr double kMaxTimeSeconds = 24 * 3600;
constexpr float kMaxCoordinate = 100000;
constexpr int kMaxFinger = 1000;

bool readNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(word.c_str(), &end);
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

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
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}

std::string exactText(float value) {
    char buf[40];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

const char* eventKindName(EventKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

ParseResult parseScript(const std::string& text) {
    ParseResult result;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    double previous = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        if (words.size() < 2) {
            result.error = lineError(lineNumber, "a time and a command are needed");
            return result;
        }
        bool relative = words[0][0] == '+';
        double time = 0;
        if (!readNumber(relative ? words[0].substr(1) : words[0], time) || time < 0) {
            result.error = lineError(lineNumber, "bad time \"" + words[0] + "\"");
            return result;
        }
        if (relative) time += previous;
        if (time > kMaxTimeSeconds) {
            result.error = lineError(lineNumber, "time beyond a day");
            return result;
        }
        previous = time;

        const std::string& command = words[1];
        const KindName* kind = nullptr;
        for (const KindName& k : kKinds)
            if (command == k.name) kind = &k;
        if (!kind && command != "tap" && command != "drag") {
            result.error = lineError(lineNumber, "unknown command \"" + command + "\"");
            return result;
        }
        std::vector<double> numbers;
        for (std::size_t i = 2; i < words.size(); ++i) {
            double v = 0;
            if (command == "shot" || command == "expect") break;
            if (!readNumber(words[i], v) || std::fabs(v) > kMaxCoordinate) {
                result.error = lineError(lineNumber, "bad number \"" + words[i] + "\"");
                return result;
            }
            numbers.push_back(v);
        }
        auto wrongCount = [&](std::size_t wanted) {
            result.error = lineError(lineNumber, command + " takes " + std::to_string(wanted) + " arguments");
            return result;
        };

        Event e;
        e.time = time;
        if (command == "tap") {
            if (numbers.size() != 2) return wrongCount(2);
            e.kind = EventKind::Down;
            e.x = float(numbers[0]), e.y = float(numbers[1]);
            result.events.push_back(e);
            e.kind = EventKind::Up;
            e.time = time + kTapSeconds;
            result.events.push_back(e);
            continue;
        }
        if (command == "drag") {
            if (numbers.size() != 5) return wrongCount(5);
            double seconds = numbers[4];
            if (seconds < 0 || seconds > 60) {
                result.error = lineError(lineNumber, "drag lasts 0 to 60 seconds");
                return result;
            }
            int steps = std::max(1, int(std::ceil(seconds / kFrameSeconds)));
            e.kind = EventKind::Down;
            e.x = float(numbers[0]), e.y = float(numbers[1]);
            result.events.push_back(e);
            for (int i = 1; i <= steps; ++i) {
                double f = double(i) / steps;
                e.kind = EventKind::Move;
                e.time = time + seconds * f;
                e.x = float(numbers[0] + (numbers[2] - numbers[0]) * f);
                e.y = float(numbers[1] + (numbers[3] - numbers[1]) * f);
                result.events.push_back(e);
            }
            e.kind = EventKind::Up;
            result.events.push_back(e);
            continue;
        }
        e.kind = kind->kind;
        if (e.kind == EventKind::Expect) {
            double x = 0, y = 0, tolerance = kDefaultTolerance;
            char* end = nullptr;
            bool ok = (words.size() == 5 || words.size() == 6) && readNumber(words[2], x) &&
                      readNumber(words[3], y) && std::fabs(x) <= kMaxCoordinate &&
                      std::fabs(y) <= kMaxCoordinate && words[4].size() == 6 &&
                      (words.size() == 5 || (readNumber(words[5], tolerance) && tolerance >= 0 &&
                                             tolerance <= 255 && tolerance == std::floor(tolerance)));
            unsigned long colour = ok ? std::strtoul(words[4].c_str(), &end, 16) : 0;
            if (!ok || *end) {
                result.error = lineError(lineNumber, "expect takes X Y RRGGBB and a tolerance 0 to 255");
                return result;
            }
            e.x = float(x), e.y = float(y), e.colour = unsigned(colour), e.tolerance = int(tolerance);
            result.events.push_back(e);
            continue;
        }
        if (e.kind == EventKind::Shot) {
            if (words.size() != 3 || !isShotName(words[2])) {
                result.error =
                    lineError(lineNumber, "shot takes one plain file name (letters, digits, - _ .)");
                return result;
            }
            e.name = words[2];
        } else {
            if (numbers.size() != std::size_t(kind->numbers)) return wrongCount(std::size_t(kind->numbers));
            if (kind->numbers == 3) {
                if (numbers[0] != std::floor(numbers[0]) || numbers[0] < 0 || numbers[0] > kMaxFinger) {
                    result.error = lineError(lineNumber, "a finger is a whole number 0 to 1000");
                    return result;
                }
                e.finger = int(numbers[0]);
                e.x = float(numbers[1]), e.y = float(numbers[2]);
            }
        }
        result.events.push_back(e);
    }
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    result.ok = true;
    return result;
}

ParseResult readScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ParseResult result;
        result.error = "cannot read " + path;
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ParseResult result = parseScript(text.str());
    if (!result.ok) result.error = path + ": " + result.error;
    return result;
}

std::string writeScript(const std::vector<Event>& events) {
    std::string out;
    for (const Event& e : events) {
        out += exactText(e.time);
        out += ' ';
        out += eventKindName(e.kind);
        switch (e.kind) {
            case EventKind::Down:
            case EventKind::Move:
            case EventKind::Up:
            case EventKind::Cancel:
                out += ' ' + std::to_string(e.finger) + ' ' + exactText(e.x) + ' ' + exactText(e.y);
                break;
            case EventKind::Shot:
                out += ' ' + e.name;
                break;
            case EventKind::Expect: {
                char colour[16];
                std::snprintf(colour, sizeof colour, "%06X", e.colour & 0xFFFFFFu);
                out += ' ' + exactText(e.x) + ' ' + exactText(e.y) + ' ' + colour + ' ' +
                       std::to_string(e.tolerance);
                break;
            }
            default:
                break;
        }
        out += '\n';
    }
    return out;
}

}  // namespace runner
