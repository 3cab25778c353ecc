/*
 * Fills the fixed-size text fields of a print layout and makes a default layout.
 */
#include "display/print/print_layout.h"

#include <cstring>

#include "platform/text.h"

void PrintLayoutSetText(char* field, std::size_t fieldBytes, std::string_view text) {
    if (field == nullptr || fieldBytes == 0) return;
    // One byte stays for the terminator, so a 112-byte field takes 111.
    const std::string_view fit = Utf8Truncate(text, fieldBytes - 1);
    std::memcpy(field, fit.data(), fit.size());
    field[fit.size()] = '\0';
}

PrintLayout PrintLayoutDefaults(std::string_view name) {
    PrintLayout layout;
    PrintLayoutSetText(layout.name, name);
    PrintLayoutSetText(layout.szFace, kLayoutDefaultFace);
    return layout;
}
