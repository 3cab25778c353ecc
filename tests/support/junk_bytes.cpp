/*
 * Fills a string with the low byte of each 32-bit xorshift state; the seed must not be zero, or
 * every byte would be zero.
 */
#include "tests/support/junk_bytes.h"

#include <cstdint>

std::string JunkBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x);
    }
    return bytes;
}
