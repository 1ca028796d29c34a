// Fuzzes the unpacking of embedded data: the input as base64 text, and the input itself encoded
// as base64 (so that compressed streams are reached).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/particles/embedded_data.h"

// Calls the unpacker on the raw input, ignoring the result, then on the input encoded here as
// base64. Whatever the second call accepts must stay within kMaxUnpackedBytes, or the trap fires.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::vector<unsigned char> out;
    engine::unpackEmbeddedData(std::string(reinterpret_cast<const char*>(bytes), size), out);
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (size_t i = 0; i < size; i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit indexes; missing bytes count as zero and
        // show as '='. The lone byte 0x41 gives v = 0x410000 and indexes 16 and 16, so "QQ==".
        unsigned v = unsigned(bytes[i]) << 16 | (i + 1 < size ? unsigned(bytes[i + 1]) << 8 : 0) |
                     (i + 2 < size ? bytes[i + 2] : 0);
        encoded += kAlphabet[v >> 18 & 63];
        encoded += kAlphabet[v >> 12 & 63];
        encoded += i + 1 < size ? kAlphabet[v >> 6 & 63] : '=';
        encoded += i + 2 < size ? kAlphabet[v & 63] : '=';
    }
    if (!engine::unpackEmbeddedData(encoded, out)) return 0;
    if (out.size() > engine::kMaxUnpackedBytes) __builtin_trap();
    return 0;
}
