// Monochrome pictures from the input, the data image and memory.
#pragma once
#include <cstdint>

enum BildSource {
    BildFromInput = 1,
    BildFromImage = 4,
};

struct Bild {
    static constexpr int BufSize = 9600;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t buf[BufSize] = {};
};

extern Bild bild;

// Reads, places, draws and redraws one picture; n is the picture number for
// pictures from the data image.
void BildLoad(BildSource source, int n);
