/*
 * Converts one code point at a time: decode, check, then append in the other encoding. Input that
 * cannot be decoded turns into a replacement mark and the loop goes on, so neither direction
 * reports failure. Lengths are explicit, so zero units pass through like other characters.
 */
#include "platform/host/utf16.h"

namespace host {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // For U+1F600 this leaves 0xF600, whose upper ten bits give 0xD83D and lower ten bits
        // 0xDE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // Three bytes of 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // An upper bound: each unit written uses up at least one input byte, and a four-byte sequence
    // gives only two units.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char lead = s[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (extra == 0 || lead > 0xF4) {  // a continuation byte or a lead past U+10FFFF
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: five, four or three of them for one, two or
        // three continuation bytes.
        char32_t c = lead & (0x3F >> extra);
        std::size_t taken = 1;
        while (taken <= extra && i + taken < n && (s[i + taken] & 0xC0) == 0x80) {
            c = (c << 6) | (s[i + taken] & 0x3F);
            ++taken;
        }
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        bool complete = taken == extra + 1;
        // The minimum for each length rejects overlong forms: C0 80 decodes to 0, which is below
        // 0x80.
        bool valid = complete && c >= kSmallest[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        appendUtf16(out, valid ? c : kReplacement);
        // Skips only the bytes that belonged to the sequence, so E2 82 41 gives one replacement
        // mark and the 'A' is still read.
        i += taken;
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the low half is then skipped so
            // that it is not read again as unpaired.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace host
