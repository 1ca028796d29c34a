// Unpacks data carried inside a text file: base64, then gzip or zlib inflation when the bytes are
// compressed (told apart by their header; plain bytes pass through). Used for particle textures
// embedded in their property list. Depends on zlib.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Inflated data larger than this is refused, so a hostile file cannot exhaust memory.
constexpr size_t kMaxUnpackedBytes = size_t(64) << 20;

// Base64 with or without padding; whitespace is skipped. False on any other character.
bool decodeBase64(const std::string& text, std::vector<unsigned char>& out);
// Base64, then inflated when compressed. False on bad base64, a corrupt or truncated stream, or
// output beyond kMaxUnpackedBytes.
bool unpackEmbeddedData(const std::string& base64, std::vector<unsigned char>& out);

}  // namespace engine
