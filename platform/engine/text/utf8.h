// UTF-8 to code points, for the label layouts. Malformed bytes become U+FFFD one byte at a time,
// so any input decodes without reading past its end. Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

constexpr char32_t kReplacementCharacter = 0xFFFD;

std::u32string decodeUtf8(const std::string& text);

}  // namespace engine
