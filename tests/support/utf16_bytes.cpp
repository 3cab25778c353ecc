/*
 * Splits each UTF-16 unit into two bytes behind a byte-order mark.
 */
#include "tests/support/utf16_bytes.h"

std::string Utf16Bytes(std::u16string_view text, bool littleEndian) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        // U+20AC becomes AC 20 in little-endian order, 20 AC otherwise.
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    }
    return out;
}
