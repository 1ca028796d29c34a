// UTF-8 <-> UTF-16 conversion for texts that cross into Java strings. Malformed input (stray or
// overlong bytes, encoded surrogates, values past U+10FFFF, unpaired surrogates) becomes U+FFFD,
// so a bad text is shown as replacement marks instead of stopping the host.
#pragma once

#include <string>

namespace host {

std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const char16_t* text, std::size_t length);
inline std::string utf16ToUtf8(const std::u16string& text) {
    return utf16ToUtf8(text.data(), text.size());
}

}  // namespace host
