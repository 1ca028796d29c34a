// QVUtils: clock, random numbers, numbered names, text helpers, parsers, path helpers and the click
// throttle.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "framework/core/QVUtils.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/base/random.h"

namespace {

// The conversion a width asks for: "%0Nd" below 10 (zeros), "%Nd" from 10 on (blanks).
std::string paddedNumber(int number, int width) {
    char format[32];
    // The doubled percent sign survives as one: width 3 builds "%03d", so 7 becomes "007", while
    // width 12 builds "%12d". The width is a minimum, so 1234 at width 3 stays "1234".
    std::snprintf(format, sizeof format, "%%%02dd", width);
    // This pass writes nothing and returns the length without the terminator, which sizes the
    // string exactly.
    int length = std::snprintf(nullptr, 0, format, number);
    if (length <= 0) return std::string();
    std::string out(static_cast<size_t>(length), '\0');
    std::snprintf(&out[0], out.size() + 1, format, number);
    return out;
}

// Built on first use and shared by canClick and resetClickThrottle.
std::map<std::string, int64_t>& clickTable() {
    static std::map<std::string, int64_t> table;
    return table;
}

}  // namespace

bool QVUtils::s_isCaptureScreen = false;

// ---- time and random numbers ---------------------------------------------------------------------

int64_t QVUtils::millisecond() {
    return engine::wallClockMs();
}

void QVUtils::randomize() {
    // The seed has a resolution of one second, so two calls within the same second pass the same
    // seed.
    engine::seedRandom(static_cast<unsigned>(engine::wallClockSeconds()));
}

int QVUtils::randomInt(int n) {
    // Also keeps the remainder below from dividing by zero.
    if (n <= 0) return 0;
    return engine::randomInt() % n;
}

// ---- numbered names and keys ---------------------------------------------------------------------

std::string QVUtils::createFileName(const std::string& prefix, int number, int width, const char* extension) {
    // The extension must bring its own dot; null means ".png". Prefix "hero_", number 7 and width
    // 2 give "hero_07.png".
    return prefix + paddedNumber(number, width) + (extension ? extension : ".png");
}

std::string QVUtils::createFileNameSuffix(const std::string& prefix, int first, int second, int width) {
    return prefix + paddedNumber(first, width) + "-" + paddedNumber(second, width) + ".png";
}

// The caller owns the array and its strings and gives them back through deleteFileList with the
// same count. A count of zero or less yields null. Start 1, count 3 and width 2 number the names
// 01, 02, 03.
char** QVUtils::createFileList(const std::string& prefix, int count, int start, int width) {
    if (count <= 0) return nullptr;
    constexpr size_t kEntryBytes = 100;
    char** list = new char*[static_cast<size_t>(count)];
    for (int i = 0; i < count; ++i) {
        std::string name = createFileName(prefix, start + i, width);
        // Long names get a longer buffer rather than being cut.
        size_t bytes = name.size() + 1 > kEntryBytes ? name.size() + 1 : kEntryBytes;
        list[i] = new char[bytes];
        // The extra byte copies the terminator.
        std::memcpy(list[i], name.c_str(), name.size() + 1);
    }
    return list;
}

void QVUtils::deleteFileList(char** list, int count) {
    if (!list) return;
    // The count must be the one the list was created with, since the array does not record its own
    // length.
    for (int i = 0; i < count; ++i) delete[] list[i];
    delete[] list;
}

void QVUtils::stringAddInt(std::string& text, int number, int width) {
    text += paddedNumber(number, width);
}

std::string QVUtils::stringAddInt(const std::string& prefix, int number, int width) {
    return prefix + paddedNumber(number, width);
}

// ---- text search, replacement and parsing ----------------------------------------------------------

bool QVUtils::replace(std::string& text, const std::string& pattern, const std::string& replacement) {
    // Only the first match is replaced. An empty pattern matches at 0, so the replacement is
    // inserted at the front.
    size_t at = text.find(pattern);
    if (at == std::string::npos) return false;
    text.replace(at, pattern.size(), replacement);
    return true;
}

std::string QVUtils::replace(const std::string& source, const std::string& pattern,
                             const std::string& replacement) {
    std::string copy = source;
    // The result is ignored: without a match the copy is returned unchanged.
    replace(copy, pattern, replacement);
    return copy;
}

bool QVUtils::replaceAll(std::string& text, const std::string& pattern, const std::string& replacement) {
    // An empty pattern would match at every position and the loop would never end.
    if (pattern.empty()) return true;
    size_t at = text.find(pattern);
    while (at != std::string::npos) {
        text.replace(at, pattern.size(), replacement);
        // The search goes on behind the inserted text, so replacing "a" with "aa" turns "aba" into
        // "aabaa" and stops.
        at = text.find(pattern, at + replacement.size());
    }
    return true;
}

// Each character of separators splits on its own, and a run of them counts as one: "a,,b," gives
// "a" and "b". A leading separator gives an empty first piece, and empty text gives one empty
// piece. Pieces are added behind what out already holds.
void QVUtils::split(const std::string& text, const std::string& separators, std::vector<std::string>& out) {
    size_t position = 0;
    for (;;) {
        size_t found = text.find_first_of(separators, position);
        if (found == std::string::npos) {
            out.push_back(text.substr(position));
            return;
        }
        out.push_back(text.substr(position, found - position));
        position = text.find_first_not_of(separators, found);
        if (position == std::string::npos) return;
    }
}

bool QVUtils::startWith(const std::string& text, const std::string& prefix) {
    // A text shorter than the prefix compares as unequal, so no length check is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool QVUtils::endWith(const std::string& text, const std::string& ending) {
    // The length check must come first, because the unsigned subtraction would wrap for a shorter
    // text.
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool QVUtils::equals(const std::string& text, const std::string& other) {
    return text == other;
}

void QVUtils::parsePositionCString(const std::string& text, float& x, float& y) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) return;
    // The first and last characters are dropped by position, whatever they are. In "{12,34}" the
    // comma is at 3 and last is 6, so the pieces are "12" and "34". Without a comma, x and y keep
    // their values.
    std::string first = comma > 1 ? text.substr(1, comma - 1) : std::string();
    size_t last = text.size() - 1;  // the closing character, skipped
    std::string second = last > comma + 1 ? text.substr(comma + 1, last - comma - 1) : std::string();
    x = static_cast<float>(std::atof(first.c_str()));
    y = static_cast<float>(std::atof(second.c_str()));
}

engine::Color3B QVUtils::parseColorString(const std::string& text) {
    size_t bar1 = text.find('|');
    if (bar1 == std::string::npos) return engine::Color3B::black();
    size_t bar2 = text.find('|', bar1 + 1);
    if (bar2 == std::string::npos) return engine::Color3B::black();
    // The cast keeps the low eight bits, so 256 becomes 0. In "255|128|0" the bars are at 3 and 7,
    // giving 255, 128 and 0.
    auto byte = [](const std::string& piece) { return static_cast<uint8_t>(std::atoi(piece.c_str())); };
    return {byte(text.substr(0, bar1)), byte(text.substr(bar1 + 1, bar2 - bar1 - 1)),
            byte(text.substr(bar2 + 1))};
}

void QVUtils::parseIntString(const std::string& text, std::vector<int>& out) {
    size_t position = 0;
    while (position < text.size()) {
        size_t comma = text.find(',', position);
        size_t end = comma == std::string::npos ? text.size() : comma;
        // An empty piece counts as 0, so "1,,3" adds 1, 0, 3. A trailing comma adds nothing,
        // because position then equals the size and the loop ends.
        out.push_back(std::atoi(text.substr(position, end - position).c_str()));
        if (comma == std::string::npos) return;
        position = comma + 1;
    }
}

void QVUtils::vectorToArray(const std::vector<std::string>& texts, const char** out) {
    // The pointers belong to the strings in texts and last only while those stay unchanged; out
    // needs room for every one of them.
    for (size_t i = 0; i < texts.size(); ++i) out[i] = texts[i].c_str();
}

void QVUtils::arrayToVector(const char* const* array, int count, std::vector<std::string>& out) {
    if (!array) return;
    // A null entry becomes an empty string, so later entries keep their positions.
    for (int i = 0; i < count; ++i) out.emplace_back(array[i] ? array[i] : "");
}

void QVUtils::vectorCopy(const std::vector<std::string>& source, std::vector<std::string>& destination,
                         bool append) {
    // Existing entries are kept either way; without append the source goes in front of them. The
    // two vectors must be different objects, as insert may not take iterators into its own vector.
    destination.insert(append ? destination.end() : destination.begin(), source.begin(), source.end());
}

// ---- file names and paths ----------------------------------------------------------------------------

std::string QVUtils::getFilePath(const std::string& path) {
    size_t slash = path.rfind('/');
    // The slash stays with the folder, so this result followed by getFileName gives the whole path
    // again.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string QVUtils::getFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int QVUtils::getFileNameNo(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // Both a slash and a dot are required: "lv/12.png" gives 12, but "12.png" gives -1. A name
    // that does not begin with a number gives 0.
    if (slash == std::string::npos || dot == std::string::npos) return -1;
    std::string number = dot > slash ? path.substr(slash + 1, dot - slash - 1) : path.substr(slash + 1);
    return std::atoi(number.c_str());
}

std::string QVUtils::removeFileSuffix(const std::string& file, const std::string& separator) {
    // Any single character of separator can be the mark. In "img/hero-hd.png" with "-", mark is 8
    // and dot is 11, which leaves "img/hero.png".
    size_t mark = file.find_last_of(separator);
    size_t dot = file.rfind('.');
    size_t slash = file.rfind('/');
    if (separator.empty() || mark == std::string::npos || dot == std::string::npos) return file;
    // A mark inside a folder name does not belong to the file's suffix.
    if (slash != std::string::npos && slash > mark) return file;
    if (mark < dot) return file.substr(0, mark) + file.substr(dot);
    return file.substr(0, mark);
}

std::string QVUtils::addFileSuffix(const std::string& file, const std::string& separator,
                                   const std::string& suffix) {
    // The old suffix goes first so that suffixes do not pile up: "hero-hd.png" with "-" and "sd"
    // becomes "hero.png", then "hero-sd.png".
    std::string base = removeFileSuffix(file, separator);
    size_t dot = base.rfind('.');
    // Without a dot there is no insertion point, and the name comes back without the new suffix.
    if (dot == std::string::npos) return base;
    return base.insert(dot, separator + suffix);
}

std::string QVUtils::addFileSuffix(const std::string& file, const std::string& separator, int suffix) {
    return addFileSuffix(file, separator, std::to_string(suffix));
}

// ---- click throttle ------------------------------------------------------------------------------------

bool QVUtils::canClick(const std::string& key, int64_t intervalMs) {
    int64_t now = millisecond();
    auto& table = clickTable();
    auto found = table.find(key);
    if (found == table.end()) {
        table.emplace(key, now);
        return true;
    }
    // A refused click does not move the stored time, so the interval runs from the last accepted
    // one. With 500 ms and a click accepted at 1000, 1500 is refused and 1501 accepted.
    if (now - found->second <= intervalMs) return false;
    found->second = now;
    return true;
}

bool QVUtils::canClick(int64_t intervalMs) {
    // Calls without a key share this one entry and therefore throttle each other.
    return canClick("_default_", intervalMs);
}

void QVUtils::resetClickThrottle() {
    // With no entries left, the next click on any key is accepted at once.
    clickTable().clear();
}
