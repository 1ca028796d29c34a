/*
 * Holds text values in a map that is read from its file on first access and written back whole by
 * flush(). The public getters, setters and flush() take mutex_ once and then use the Locked
 * helpers, which expect it to be held and do not lock again. Reading accepts a store only if
 * header, trailer, length, checksum and every entry agree, and otherwise starts empty. A changed
 * value or an unreadable store sets dirty_, and flush() clears it only after the new file is in
 * place.
 */
#include "platform/engine/resources/user_defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"

namespace engine {

namespace {

// The file: a header line, one "key<TAB>value" line per entry (keys in byte order; tab, newline,
// carriage return, NUL and backslash escaped), and a trailer "end <entries> <body bytes> <crc32>".
constexpr std::string_view kHeader = "glimora-user-defaults 1\n";
constexpr std::string_view kTrailerStart = "end ";

// Leaves no raw tab or newline in the text, so in the file the first tab of a line ends the key
// and a newline ends the entry.
void escapeInto(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
}

// The strict inverse of escapeInto: a raw separator or an unknown escape fails, as the writer
// produces neither. On failure `out` may hold part of the text.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\t' || c == '\n' || c == '\r') return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps on to the escape letter; a backslash with nothing after it is an error.
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            default:
                return false;
        }
    }
    return true;
}

std::uint32_t crcOf(std::string_view bytes) {
    // With a null buffer zlib returns the starting value of the checksum.
    uLong crc = crc32(0L, Z_NULL, 0);
    return static_cast<std::uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Plain decimal digits only, so that no damaged digit reads as another number.
bool parseDecimal(std::string_view text, std::size_t& out) {
    // Twelve digits give at most 999,999,999,999, which a 64-bit size_t holds without overflow.
    if (text.empty() || text.size() > 12) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

// Exactly eight lower-case hex digits.
bool parseCrc(std::string_view text, std::uint32_t& out) {
    if (text.size() != 8) return false;
    out = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        // Each digit adds four bits, so eight fill the 32 exactly: "0000001f" gives 1 * 16 + 15 =
        // 31.
        out = out << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// The length and checksum cover the escaped body, without the header. A single entry "a" with
// value "1" makes a body of 4 bytes (a, tab, 1, newline) and a trailer starting "end 1 4 ".
std::string serialise(const std::map<std::string, std::string, std::less<>>& values) {
    std::string body;
    body.reserve(values.size() * 32);
    for (const auto& [key, value] : values) {
        escapeInto(body, key);
        body += '\t';
        escapeInto(body, value);
        body += '\n';
    }
    // Large enough for two 20-digit numbers: 4 + 20 + 1 + 20 + 1 + 8 + 1 characters and the
    // closing NUL make 56.
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "end %zu %zu %08x\n", values.size(), body.size(), crcOf(body));
    std::string file;
    file.reserve(kHeader.size() + body.size() + std::strlen(trailer));
    file.append(kHeader).append(body).append(trailer);
    return file;
}

// Fills `out` from a whole store; on failure names the reason and leaves `out` empty.
bool deserialise(std::string_view file, std::map<std::string, std::string, std::less<>>& out,
                 const char*& reason) {
    out.clear();
    // Also turns away an empty file, which back() and size() - 2 below could not handle.
    if (file.substr(0, kHeader.size()) != kHeader) {
        reason = "bad header";
        return false;
    }
    if (file.back() != '\n') {
        reason = "truncated";
        return false;
    }
    // Starts before the final newline, so it finds the one that ends the line ahead of the
    // trailer. In an empty store that is the header's own newline, and the body then has length
    // zero.
    std::size_t trailerAt = file.rfind('\n', file.size() - 2);
    if (trailerAt == std::string_view::npos || trailerAt + 1 < kHeader.size()) {
        reason = "truncated";
        return false;
    }
    ++trailerAt;
    std::string_view trailer = file.substr(trailerAt, file.size() - 1 - trailerAt);
    std::string_view body = file.substr(kHeader.size(), trailerAt - kHeader.size());
    if (trailer.substr(0, kTrailerStart.size()) != kTrailerStart) {
        reason = "truncated";
        return false;
    }
    trailer.remove_prefix(kTrailerStart.size());
    std::size_t space1 = trailer.find(' ');
    std::size_t space2 = space1 == std::string_view::npos ? space1 : trailer.find(' ', space1 + 1);
    std::size_t entries = 0, bytes = 0;
    std::uint32_t crc = 0;
    // The test of space2 comes first because the later substr calls need both positions. An extra
    // field would lengthen the checksum text past eight characters and fail there.
    if (space2 == std::string_view::npos || !parseDecimal(trailer.substr(0, space1), entries) ||
        !parseDecimal(trailer.substr(space1 + 1, space2 - space1 - 1), bytes) ||
        !parseCrc(trailer.substr(space2 + 1), crc)) {
        reason = "bad trailer";
        return false;
    }
    if (bytes != body.size() || crc != crcOf(body)) {
        reason = "length or checksum mismatch";
        return false;
    }
    std::string key, value;
    std::size_t at = 0;
    while (at < body.size()) {
        // Always found, since a body that is not empty ends with a newline.
        std::size_t end = body.find('\n', at);
        std::string_view line = body.substr(at, end - at);
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || !unescape(line.substr(0, tab), key) ||
            !unescape(line.substr(tab + 1), value)) {
            out.clear();
            reason = "bad entry";
            return false;
        }
        // A repeated key overwrites the earlier value, which leaves fewer entries than the trailer
        // states and fails the count below.
        out[key] = value;
        at = end + 1;
    }
    if (out.size() != entries) {
        out.clear();
        reason = "entry count mismatch";
        return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // May write less than asked, so the loop continues from `done`. An interrupted call is
        // repeated, and a result of zero counts as failure so that the loop cannot spin forever.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Write, sync, rename, then sync the folder so that the rename itself is durable.
bool replaceFile(const std::string& path, const std::string& data) {
    std::string folder = FileUtils::folderOf(path);
    if (!folder.empty() && !FileUtils::makeFolders(folder)) return false;
    // In the same folder as the target, so the rename stays within one file system and replaces
    // the old store in one step.
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The data must reach the disk before the rename, or a crash could leave the store's name on
    // an incomplete file.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // Closes first, so the descriptor is freed even when writing failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // unlink may change errno, which flush() reports.
        int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return false;
    }
    // A failure from here on does not change the result, because the new store is already in
    // place.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Text that does not start with a number gives 0, and "12abc" gives 12. Values out of range are
// clamped: "3000000000" becomes 2147483647.
int toInt(const std::string& text) {
    if (text == "true") return 1;
    if (text == "false") return 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

UserDefaults& UserDefaults::shared() {
    static UserDefaults store;
    return store;
}

UserDefaults::UserDefaults(std::string path) : requestedPath_(std::move(path)) {}

const std::string& UserDefaults::pathLocked() const {
    // Resolved once and kept until setPath() clears it, so a later change of the writable folder
    // does not move the store.
    if (path_.empty())
        path_ = requestedPath_.empty() ? FileUtils::shared().writableFolder() + kFileName : requestedPath_;
    return path_;
}

void UserDefaults::loadLocked() const {
    if (loaded_) return;
    // Set before reading, so a failed read is not tried again; a second load would wipe values set
    // in the meantime.
    loaded_ = true;
    dirty_ = false;
    values_.clear();
    const std::string& file = pathLocked();
    FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) {
        // A missing file is the normal first run and is not logged.
        if (errno != ENOENT)
            ENGINE_LOG("UserDefaults: cannot open \"%s\" (%s); starting empty", file.c_str(),
                       std::strerror(errno));
        return;
    }
    std::string data;
    char chunk[16384];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) data.append(chunk, got);
    bool readError = std::ferror(stream) != 0;
    std::fclose(stream);
    // Stays in use when reading itself failed, since deserialise is then skipped.
    const char* reason = "read error";
    if (readError || !deserialise(data, values_, reason)) {
        ENGINE_LOG("UserDefaults: store \"%s\" is unreadable (%s); starting empty", file.c_str(), reason);
        values_.clear();
        dirty_ = true;  // the next flush replaces the damaged file
    }
}

// The pointer leads into values_, so callers must finish with it before they release the mutex.
const std::string* UserDefaults::findLocked(const std::string& key) const {
    loadLocked();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void UserDefaults::setLocked(const std::string& key, std::string value) {
    // Needed before any change, because a load that came later would clear the new value.
    loadLocked();
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(key, std::move(value));
    } else if (it->second != value) {
        it->second = std::move(value);
    } else {
        // An equal value leaves dirty_ alone, which spares the next flush a write.
        return;
    }
    dirty_ = true;
}

int UserDefaults::getInt(const std::string& key, int fallback) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* value = findLocked(key);
    return value ? toInt(*value) : fallback;
}

bool UserDefaults::getBool(const std::string& key, bool fallback) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* value = findLocked(key);
    // The fallback covers absent keys only; a stored text such as "yes" converts to 0 and reads as
    // false.
    return value ? toInt(*value) != 0 : fallback;
}

std::string UserDefaults::getString(const std::string& key, const std::string& fallback) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* value = findLocked(key);
    return value ? *value : fallback;
}

bool UserDefaults::contains(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return findLocked(key) != nullptr;
}

void UserDefaults::setInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    setLocked(key, std::to_string(value));
}

void UserDefaults::setBool(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Changes are judged by text, so storing true over "1" marks the store as changed although
    // both read as true.
    setLocked(key, value ? "true" : "false");
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    setLocked(key, value);
}

bool UserDefaults::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Loading first lets a flush replace a damaged store even if nothing else has touched it. The
    // mutex is held during the write, so other callers wait for the disk.
    loadLocked();
    if (!dirty_) return true;
    const std::string& file = pathLocked();
    if (!replaceFile(file, serialise(values_))) {
        ENGINE_LOG("UserDefaults: cannot write \"%s\" (%s)", file.c_str(), std::strerror(errno));
        return false;
    }
    dirty_ = false;
    return true;
}

// Changes not yet flushed are lost. The new file is read at the next access, not here.
void UserDefaults::setPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    requestedPath_ = path;
    path_.clear();
    values_.clear();
    loaded_ = false;
    dirty_ = false;
}

std::string UserDefaults::path() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pathLocked();
}

}  // namespace engine
