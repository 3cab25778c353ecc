// Junk where a file of ours belongs: bytes of no text encoding, the same for every run.
#pragma once

#include <cstddef>
#include <string>

// size bytes of xorshift output: neither UTF-8 nor CP932, with zero bytes and line ends at
// random places.
std::string JunkBytes(std::size_t size);
