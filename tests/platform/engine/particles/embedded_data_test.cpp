/*
 * Checks the decoder that turns embedded base64 text back into bytes, unpacking gzip or zlib data
 * on the way. The helpers build the input from the other side: a sample byte block is deflated
 * with zlib, encoded as base64 and handed to the engine, whose output must equal the sample. A
 * table covers base64 padding, and damaged or oversized streams must fail with an empty result.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/particles/embedded_data.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string base64(const Bytes& in) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        // Missing bytes of the last group count as zero and their output characters become '='.
        // "Ma" is 0x4D 0x61, so v is 0x4D6100 and the result is "TWE=".
        unsigned v = unsigned(in[i]) << 16 | (i + 1 < in.size() ? unsigned(in[i + 1]) << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += i + 1 < in.size() ? kAlphabet[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// windowBits 15: zlib; 31: gzip.
Bytes compress(const Bytes& in, int windowBits) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // A single deflate call with Z_FINISH reaches Z_STREAM_END only if the whole result fits,
    // hence the worst-case bound plus slack.
    Bytes out(deflateBound(&z, uLong(in.size())) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The leading 0x89 is neither a gzip nor a zlib first byte, so plain data can be told from packed
// data. The rest repeats after 251 bytes and therefore compresses well.
Bytes sample() {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 5000; ++i) b.push_back(uint8_t(i * 7 % 251));
    return b;
}

TEST(EmbeddedData, UnpacksGzipZlibAndPlainBase64) {
    const Bytes data = sample();
    const std::string cases[] = {base64(compress(data, 31)), base64(compress(data, 15)), base64(data)};
    for (const std::string& text : cases) {
        std::string wrapped;  // property lists wrap long data over lines
        // Gives each 60-character piece an indent and a newline, which the decoder has to skip,
        // even in the middle of a group of four.
        for (size_t i = 0; i < text.size(); i += 60) wrapped += "  " + text.substr(i, 60) + "\n";
        Bytes out;
        ASSERT_TRUE(engine::unpackEmbeddedData(wrapped, out));
        EXPECT_EQ(out, data);
    }
}

TEST(EmbeddedData, Base64PaddingAndLengths) {
    struct Case {
        std::string text;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"", true, ""},      {"TQ==", true, "M"}, {"TWE=", true, "Ma"}, {"TWFu", true, "Man"},
        {"TWE", true, "Ma"}, {"T", false, ""},    {"TW!u", false, ""},  {"TQ==TQ==", false, ""},
    };
    // Padding may be left out ("TWE" still gives "Ma"), but a lone "T" carries just 6 bits, less
    // than a byte. Text after the padding is refused, and a refused text must leave no bytes.
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(engine::decodeBase64(c.text, out), c.ok) << c.text;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
    }
}

TEST(EmbeddedData, RefusesCorruptTruncatedAndOversizedStreams) {
    const Bytes packed = compress(sample(), 31);
    Bytes truncated(packed.begin(), packed.begin() + long(packed.size() / 2));
    Bytes corrupt = packed;
    // Starts past the 10-byte gzip header and stops before the 8-byte trailer, so the stream is
    // still recognised as gzip and the damage lies in the deflate data.
    for (size_t i = 12; i < corrupt.size() - 8; i += 5) corrupt[i] ^= 0x5A;
    // One byte over the limit. Zeros deflate to very little, so the size has to be caught while
    // unpacking, not from the input length.
    Bytes huge(engine::kMaxUnpackedBytes + 1, 0);
    const Bytes bomb = compress(huge, 15);
    const Bytes cases[] = {truncated, corrupt, bomb};
    for (const Bytes& b : cases) {
        engine::LogSink previous =
            engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        // Filled beforehand so that the final check proves a failure clears old content.
        Bytes out = {1, 2, 3};
        EXPECT_FALSE(engine::unpackEmbeddedData(base64(b), out));
        engine::setLogSink(previous);
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
