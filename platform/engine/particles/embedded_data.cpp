/*
 * Turns base64 text into bytes and inflates them when they begin with a gzip or zlib header.
 * unpackEmbeddedData decodes first, looks at the first two bytes, then inflates or hands the bytes
 * over as they are. A failure in either step leaves the output empty and returns false, so partial
 * data does not get out.
 */
#include "platform/engine/particles/embedded_data.h"

#include <zlib.h>

#include <cstring>

#include "platform/engine/base/log.h"

namespace engine {

namespace {

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    // Takes both the standard and the URL-safe alphabet, even mixed in one text.
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

bool isCompressed(const std::vector<unsigned char>& b) {
    if (b.size() >= 2 && b[0] == 0x1F && b[1] == 0x8B) return true;  // gzip
    // zlib: deflate method, and the header's check bits.
    return b.size() >= 2 && (b[0] & 0x0F) == 8 && (b[0] >> 4) <= 7 && ((b[0] << 8) | b[1]) % 31 == 0;
}

bool inflateAll(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;  // 32: gzip or zlib by header
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    unsigned char chunk[16384];
    int status = Z_OK;
    // The whole input is supplied at once; each further round only empties another chunk of
    // output.
    while (status == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        size_t produced = sizeof chunk - z.avail_out;
        // Checked before appending, so out stays within the limit however strongly the input was
        // packed.
        if (out.size() + produced > kMaxUnpackedBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (status == Z_OK && produced == 0 && z.avail_in == 0) {
            status = Z_DATA_ERROR;  // truncated: no input left and no end of stream
        }
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

}  // namespace

bool decodeBase64(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    unsigned bits = 0;
    int count = 0;
    bool padding = false;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = base64Value(c);
        // Once a '=' has been seen, only more '=' or white space may follow.
        if (v < 0 || padding) {
            out.clear();
            return false;
        }
        // Four characters of 6 bits make 24 bits, or three bytes: "TWFu" gives "Man".
        bits = (bits << 6) | unsigned(v);
        if (++count == 4) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // A single leftover character carries 6 bits, too few for a byte. Two carry 12 and give one
    // byte, three carry 18 and give two; the spare low bits are dropped. Missing '=' is accepted.
    if (count == 1) {
        out.clear();
        return false;
    }
    if (count == 2) out.push_back(uint8_t(bits >> 4));
    if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    }
    return true;
}

bool unpackEmbeddedData(const std::string& base64, std::vector<unsigned char>& out) {
    out.clear();
    std::vector<unsigned char> raw;
    if (!decodeBase64(base64, raw)) {
        ENGINE_LOG("embedded data is not base64");
        return false;
    }
    // Empty text also goes this way and succeeds with empty output.
    if (!isCompressed(raw)) {
        out = std::move(raw);
        return true;
    }
    if (!inflateAll(raw, out)) {
        // inflateAll appends as it goes, so a late failure leaves bytes to discard.
        out.clear();
        ENGINE_LOG("embedded data is corrupt, truncated or larger than %zu bytes", kMaxUnpackedBytes);
        return false;
    }
    return true;
}

}  // namespace engine
