// The buffer a decoder writes a page into, with its capacity. Decoders ask for the room their
// real output needs (known only once the file is open) before they write a single row, and a
// buffer that cannot give it refuses: nothing is ever written past the capacity.
#pragma once

#include <cstdint>
#include <functional>

struct PageBuffer {
    uint8_t* data = nullptr;
    int64_t capacity = 0;
    // Grows data/capacity to at least the given bytes; false when it cannot. Empty: fixed size.
    std::function<bool(PageBuffer&, int64_t)> grow;
};

// True when the buffer holds (or could be grown to hold) `bytes` bytes.
inline bool PageBufferReserve(PageBuffer& buffer, int64_t bytes) {
    if (bytes < 0) return false;
    if (buffer.data != nullptr && bytes <= buffer.capacity) return true;
    return buffer.grow && buffer.grow(buffer, bytes) && buffer.data != nullptr && bytes <= buffer.capacity;
}
