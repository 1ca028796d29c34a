// Zip archives written in tests, the way packaging tools write them: local headers and data, then
// the central directory and its end record; entries stored or deflated.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zip_writer {

using Bytes = std::vector<unsigned char>;

// An entry to be archived. The data is given unpacked even when deflate is set, since makeZip does
// the packing; the name is written byte for byte into both headers.
struct Member {
    std::string name;
    Bytes data;
    bool deflate = false;
};

// Low byte first whatever the host's byte order, as zip requires; bits above the lowest 16 are
// dropped.
inline void put16(Bytes& out, std::uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
// Low half first, so 0x04034b50 comes out as 50 4b 03 04, the "PK" mark of a local header.
inline void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

inline Bytes deflateRaw(const Bytes& data) {
    z_stream stream{};
    // Negative window bits ask zlib for a bare deflate stream without its own header and checksum,
    // which is the form a zip entry holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so that a single Z_FINISH call can complete the stream without a
    // loop.
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A plain zip archive, the way packaging tools write one: local headers and data, then the
// central directory and its end record.
inline Bytes makeZip(const std::vector<Member>& members) {
    Bytes out, directory;
    for (const Member& m : members) {
        Bytes packed = m.deflate ? deflateRaw(m.data) : m.data;
        // The checksum covers the unpacked data, whichever method is used. For empty data, crc32
        // with Z_NULL returns 0, which is the right value.
        std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0, m.data.empty() ? Z_NULL : m.data.data(), static_cast<uInt>(m.data.size())));
        // Taken before the local header is appended, so it is the position of that header, which
        // the directory entry records.
        std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        std::uint16_t method = m.deflate ? 8 : 0;
        put32(out, 0x04034b50);
        put16(out, 20), put16(out, 0), put16(out, method), put32(out, 0);
        put32(out, crc), put32(out, packed.size()), put32(out, m.data.size());
        put16(out, m.name.size()), put16(out, 0);
        out.insert(out.end(), m.name.begin(), m.name.end());
        out.insert(out.end(), packed.begin(), packed.end());
        // Directory entries gather in a buffer of their own during the loop, because they must
        // follow the last member's data.
        put32(directory, 0x02014b50);
        put16(directory, 20), put16(directory, 20), put16(directory, 0), put16(directory, method);
        put32(directory, 0), put32(directory, crc), put32(directory, packed.size()),
            put32(directory, m.data.size());
        put16(directory, m.name.size()), put16(directory, 0), put16(directory, 0);
        put16(directory, 0), put16(directory, 0), put32(directory, 0), put32(directory, offset);
        directory.insert(directory.end(), m.name.begin(), m.name.end());
    }
    std::uint32_t directoryOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, 0x06054b50);
    // The count is written twice, for this disk and for the whole archive; 16 bits hold at most
    // 65535 members.
    put16(out, 0), put16(out, 0), put16(out, members.size()), put16(out, members.size());
    put32(out, directory.size()), put32(out, directoryOffset), put16(out, 0);
    return out;
}

// Every file under `folder`, named by its path inside it; deflated and stored in turn.
inline Bytes zipFolder(const std::filesystem::path& folder) {
    std::vector<Member> members;
    bool deflate = true;
    // The iteration order is unspecified, so which files end up deflated can differ between
    // machines.
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        members.push_back(
            {std::filesystem::relative(item.path(), folder).generic_string(), std::move(data), deflate});
        // Reached for regular files only, so folders do not disturb the alternation.
        deflate = !deflate;
    }
    return makeZip(members);
}

}  // namespace zip_writer
