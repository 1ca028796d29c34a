// A zip archive read as a folder of assets: a phone app's assets sit inside its package. Reads
// stored and deflated entries, checks each against its CRC, and refuses names that climb out of
// the archive. Opened once, then read-only: reads are safe from several threads at once (each is
// a positioned read on the one descriptor). Depends on zlib and base/log.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class ZipArchive {
  public:
    // Null, with a log line, when the file is missing or is not a zip archive we can read.
    static std::unique_ptr<ZipArchive> open(const std::string& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::string& path() const { return path_; }
    // A file or a folder inside the archive ("ui/" and "ui" both name a folder).
    bool contains(const std::string& name) const;
    // The entry's bytes. False (and `out` empty) with a log line when the name is outside the
    // archive, absent, a folder, or its data is damaged.
    bool read(const std::string& name, std::vector<unsigned char>& out) const;
    // The names of the files directly inside a folder, sorted; empty for a folder outside the
    // archive or absent.
    std::vector<std::string> filesIn(const std::string& folder) const;

    // "a/./b/../c" -> "a/c"; false when the name starts at "/" or climbs above the top.
    static bool normalise(const std::string& name, std::string& out);

  private:
    struct Entry {
        std::uint16_t method = 0;
        std::uint16_t flags = 0;
        std::uint32_t crc = 0;
        std::uint32_t packedSize = 0;
        std::uint32_t size = 0;
        std::uint32_t headerOffset = 0;
    };
    ZipArchive(int fd, std::string path, std::uint64_t fileSize);
    bool readDirectory();
    bool readAt(std::uint64_t offset, void* data, std::size_t size) const;

    int fd_ = -1;
    std::string path_;
    std::uint64_t fileSize_ = 0;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> folders_;  // each without its final "/"
};

}  // namespace engine
