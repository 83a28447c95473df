// Data built into the program: zlib streams made at build time by the embed
// tool, inflated at run time.
#pragma once
#include <cstddef>
#include <cstdint>

struct EmbeddedBlob {
    const uint8_t* data;   // zlib stream
    size_t size;
    size_t inflatedSize;
};
