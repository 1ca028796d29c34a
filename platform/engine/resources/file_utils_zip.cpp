/*
 * Reads single entries out of a zip file without loading the whole archive. Opening finds the end
 * record, loads the central directory and files each entry under a normalised name; reading an
 * entry then goes to its local header, fetches its bytes, inflates them if needed and checks the
 * CRC. Names asked for pass through the same normalisation as names stored, so different spellings
 * of one path meet. The lookups and reads are const and use positioned reads, so they share no
 * file position.
 */
#include "platform/engine/resources/file_utils_zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/engine/base/log.h"

namespace engine {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
// The three sizes cover only the fixed part of each record; names, extra fields and comments of
// varying length follow it.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
// The comment's length is a 16-bit field, so this is the most it can hold.
constexpr std::size_t kMaxComment = 0xffff;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kEncrypted = 0x0001;
// A damaged size field must not make us allocate the address space; no asset comes near this.
constexpr std::uint32_t kMaxEntrySize = 512u << 20;

std::uint16_t le16(const unsigned char* p) {
    // Put together byte by byte, so neither the machine's byte order nor the alignment of `p`
    // matters: 0x50 0x4b gives 0x4b50.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const unsigned char* p) {
    // Each byte is widened before its shift; a top byte of 0x80 or more shifted by 24 as an int
    // would reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// `out` must already have the entry's exact unpacked size, since that size is both the room given
// to zlib and part of the test for success.
bool inflateRaw(const std::vector<unsigned char>& packed, std::vector<unsigned char>& out) {
    z_stream stream{};
    // Negative window bits select raw deflate data, which is what a zip entry holds: no zlib or
    // gzip header around it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // An empty output buffer still needs a valid pointer for zlib.
    unsigned char spare = 0;
    if (out.empty()) {
        stream.next_out = &spare;
        stream.avail_out = 0;
    }
    int result = inflate(&stream, Z_FINISH);
    // Data that needs more room does not reach Z_STREAM_END, and data that ends early fails the
    // count, so only an exact fit passes.
    bool ok = result == Z_STREAM_END && stream.total_out == out.size();
    inflateEnd(&stream);
    return ok;
}

}  // namespace

// "a/./b//../c" becomes "a/c": dots and empty parts are skipped and ".." removes the part before
// it. An empty name and a leading "/" are refused, while "." succeeds with an empty result, the
// archive's top.
bool ZipArchive::normalise(const std::string& name, std::string& out) {
    out.clear();
    if (name.empty() || name[0] == '/') return false;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The test includes `start == size()` so that an empty part after a trailing slash is handled
    // like the others; the next start is then past the end.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        std::string part = name.substr(start, slash - start);
        if (part == "..") {
            // With nothing left to remove, ".." would climb out of the archive.
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = slash + 1;
    }
    for (const std::string& part : parts) {
        if (!out.empty()) out.push_back('/');
        out += part;
    }
    return true;
}

ZipArchive::ZipArchive(int fd, std::string path, std::uint64_t fileSize)
    : fd_(fd), path_(std::move(path)), fileSize_(fileSize) {}

ZipArchive::~ZipArchive() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<ZipArchive> ZipArchive::open(const std::string& path) {
    // O_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        ENGINE_LOG("ZipArchive: cannot open \"%s\"", path.c_str());
        return nullptr;
    }
    // From here the object owns the descriptor, so the failure return below closes it through the
    // destructor.
    std::unique_ptr<ZipArchive> archive(new ZipArchive(fd, path, static_cast<std::uint64_t>(info.st_size)));
    if (!archive->readDirectory()) {
        ENGINE_LOG("ZipArchive: \"%s\" is not a readable zip archive", path.c_str());
        return nullptr;
    }
    return archive;
}

bool ZipArchive::readAt(std::uint64_t offset, void* data, std::size_t size) const {
    // Compared by subtraction because `offset + size` could wrap around; the first test guarantees
    // that the difference is not negative.
    if (offset > fileSize_ || size > fileSize_ - offset) return false;
    auto* bytes = static_cast<unsigned char*>(data);
    while (size > 0) {
        // pread may return fewer bytes than asked, so the loop goes on from where it stopped. An
        // interrupted call is repeated, and 0 means the file has become shorter than when it was
        // opened.
        ssize_t got = ::pread(fd_, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool ZipArchive::readDirectory() {
    if (fileSize_ < kEndSize) return false;
    // The end record sits in the last 22 bytes plus at most a 64 KB comment.
    std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize_, kEndSize + kMaxComment));
    std::vector<unsigned char> end(tail);
    if (!readAt(fileSize_ - tail, end.data(), tail)) return false;
    // Starts one past the last possible place, as the loop lowers it before use. For a 100-byte
    // file `at` is 79 and the first probe is at 78, where 22 bytes still fit; counting this way
    // also stops at 0 without wrapping.
    std::size_t at = tail - kEndSize + 1;
    const unsigned char* record = nullptr;
    while (at-- > 0) {
        // The signature's bytes may also occur inside the comment, so the record is accepted only
        // if it and its stated comment end exactly at the end of the file.
        if (le32(&end[at]) == kEndSignature && at + kEndSize + le16(&end[at + 20]) == tail) {
            record = &end[at];
            break;
        }
    }
    if (!record) return false;
    std::uint16_t count = le16(record + 10);
    std::uint32_t directorySize = le32(record + 12);
    std::uint32_t directoryOffset = le32(record + 16);
    // Archives past 4 GB or 65535 entries (zip64) are not something a game's package needs.
    if (count == 0xffff || directorySize == 0xffffffffu || directoryOffset == 0xffffffffu) return false;
    std::vector<unsigned char> directory(directorySize);
    if (!readAt(directoryOffset, directory.data(), directory.size())) return false;

    std::size_t pos = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        // `pos` does not pass the directory's size, because the whole record is checked before
        // each advance, so the subtraction cannot wrap.
        if (directory.size() - pos < kCentralSize || le32(&directory[pos]) != kCentralSignature) return false;
        const unsigned char* header = &directory[pos];
        std::size_t nameLength = le16(header + 28);
        // Name, extra field and comment follow the fixed part: lengths 10, 4 and 0 put the next
        // header 60 bytes further on.
        std::size_t variable = nameLength + le16(header + 30) + le16(header + 32);
        if (directory.size() - pos - kCentralSize < variable) return false;
        Entry entry;
        entry.flags = le16(header + 8);
        entry.method = le16(header + 10);
        entry.crc = le32(header + 16);
        // Sizes and checksum come from the central directory because a zip written as a stream may
        // leave them zero in the local header.
        entry.packedSize = le32(header + 20);
        entry.size = le32(header + 24);
        entry.headerOffset = le32(header + 42);
        std::string raw(reinterpret_cast<const char*>(header + kCentralSize), nameLength);
        // Advanced before the `continue` below, so a skipped entry does not hold up the ones after
        // it.
        pos += kCentralSize + variable;

        // Noted before normalise() drops the trailing slash, which is the only mark of a folder
        // entry used here.
        bool folder = !raw.empty() && raw.back() == '/';
        std::string name;
        // Entries named outside the archive are never served.
        if (raw.find('\0') != std::string::npos || !normalise(raw, name) || name.empty()) continue;
        // Many archives hold no entries for their folders, so they are derived: "a/b/c.png" adds
        // "a" and "a/b".
        for (std::size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1))
            folders_.insert(name.substr(0, slash));
        if (folder)
            folders_.insert(name);
        else
            entries_.emplace(std::move(name), entry);
    }
    return true;
}

bool ZipArchive::contains(const std::string& name) const {
    std::string key;
    if (!normalise(name, key)) return false;
    // The top of the archive, an empty key, counts as present, and folders answer as well as
    // files. read() serves files only.
    return key.empty() || entries_.count(key) || folders_.count(key);
}

std::vector<std::string> ZipArchive::filesIn(const std::string& folder) const {
    std::vector<std::string> names;
    std::string key;
    if (!normalise(folder, key)) return names;
    // The closing slash keeps "ab" from matching "abc/x.png". For "ab", the entry "ab/x.png"
    // yields "x.png", while "ab/c/x.png" is left out because a further slash follows.
    const std::string prefix = key.empty() ? key : key + "/";
    for (const auto& [name, entry] : entries_) {
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find('/', prefix.size()) == std::string::npos)
            names.push_back(name.substr(prefix.size()));
    }
    // Sorting gives callers a fixed order that does not depend on how the entries are stored.
    std::sort(names.begin(), names.end());
    return names;
}

bool ZipArchive::read(const std::string& name, std::vector<unsigned char>& out) const {
    out.clear();
    std::string key;
    if (!normalise(name, key)) {
        ENGINE_LOG("ZipArchive: \"%s\" is outside the archive \"%s\"", name.c_str(), path_.c_str());
        return false;
    }
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        ENGINE_LOG("ZipArchive: no entry \"%s\" in \"%s\"", key.c_str(), path_.c_str());
        return false;
    }
    const Entry& entry = found->second;
    // Each check below sets this text instead of returning, so one place at the end logs the
    // failure and empties `out`. The order matters: the sizes are checked before any buffer is
    // sized from them.
    const char* fault = nullptr;
    unsigned char local[kLocalSize];
    std::vector<unsigned char> packed;
    if (entry.flags & kEncrypted) {
        fault = "is encrypted";
    } else if (entry.method != kStored && entry.method != kDeflated) {
        fault = "uses an unsupported compression";
    } else if (entry.size > kMaxEntrySize || entry.packedSize > kMaxEntrySize ||
               (entry.method == kStored && entry.size != entry.packedSize)) {
        fault = "has an implausible size";
    } else if (!readAt(entry.headerOffset, local, kLocalSize) || le32(local) != kLocalSignature) {
        fault = "has a damaged header";
    } else {
        // The lengths are taken from the local header because its extra field may differ from the
        // central one. A header at 100 with an 8-byte name and 4 extra bytes puts the data at 142;
        // the 64-bit sum cannot wrap for offsets near 4 GB.
        std::uint64_t data =
            std::uint64_t{entry.headerOffset} + kLocalSize + le16(local + 26) + le16(local + 28);
        packed.resize(entry.packedSize);
        if (!readAt(data, packed.data(), packed.size())) {
            fault = "is cut short";
        } else if (entry.method == kStored) {
            // Stored bytes are already the file, so the buffer changes hands without a copy.
            out.swap(packed);
        } else {
            // Sized beforehand because inflateRaw() fills `out` and does not grow it.
            out.resize(entry.size);
            if (!inflateRaw(packed, out)) fault = "has damaged compressed data";
        }
        if (!fault) {
            uLong crc = crc32(0L, Z_NULL, 0);
            // zlib takes lengths as uInt; entries are capped well below that.
            crc = crc32(crc, out.empty() ? Z_NULL : out.data(), static_cast<uInt>(out.size()));
            // The checksum covers the unpacked bytes, so it catches damage in stored and deflated
            // entries alike. An empty entry ends with 0, the CRC-32 of no bytes.
            if (crc != entry.crc) fault = "fails its checksum";
        }
    }
    if (fault) {
        ENGINE_LOG("ZipArchive: entry \"%s\" in \"%s\" %s", key.c_str(), path_.c_str(), fault);
        // A late fault can leave inflated bytes behind, and the caller must not receive them.
        out.clear();
        return false;
    }
    return true;
}

}  // namespace engine
