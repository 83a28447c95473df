// zlib inflation of the data embedded in the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Inflates a zlib stream into dst (at most dstLen bytes); true on success.
// On failure the part of dst already written is undefined.
bool UncompressInto(const uint8_t* src, size_t srcLen, uint8_t* dst, size_t dstLen);

// Inflates a zlib stream whose inflated size is known; empty on failure.
std::vector<uint8_t> AllocAndUncompress(const uint8_t* src, size_t srcLen, size_t resultLen);
