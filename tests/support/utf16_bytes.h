// Text as an editor saves it for "Unicode": UTF-16 with its byte-order mark. A char16_t is
// written as it is, so a test can put in what no encoder would write (a NUL character, a
// surrogate without its pair).
#pragma once

#include <string>
#include <string_view>

std::string Utf16Bytes(std::u16string_view text, bool littleEndian);
