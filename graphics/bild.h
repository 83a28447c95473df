// Monochrome pictures from the input, the data image and memory (glyphs):
// read into the picture buffer (turned by 90 degrees if asked), placed at the
// current area's top-left corner, cut at the display's edges, enlarged and
// combined with display memory under a link mode.
#pragma once
#include <cstdint>

enum BildSource {
    BildFromInput = 1,
    BildFromImage = 4,
    BildFromMemory = 5,
};

struct Bild {
    static constexpr int BufSize = 9600;
    int32_t width = 0;             // 1..256
    int32_t height = 0;            // 0..255
    uint8_t buf[BufSize] = {};     // rows of (width + 7) / 8 bytes
    uint8_t zoomX = 1, zoomY = 1;
    uint8_t mode = 4;
    int32_t visWidth = 0, visHeight = 0;
    uint8_t zoomLine[80] = {};     // one enlarged row, up to 640 pixels
    const uint8_t* mem = nullptr;  // source of BildFromMemory
    const uint8_t* memEnd = nullptr;
};

extern Bild bild;

// Reads, places, draws and redraws one picture; n is the picture number for
// pictures from the data image.
void BildLoad(BildSource source, int n);
uint8_t nextbilddat(BildSource source);
// Reads height rows of width pixels into the buffer, turned 90 degrees
// counter-clockwise when rotation is 1 (width and height then swap).
void GetBildDat(BildSource source, int rotation);
// Places the picture at the current area's (x1, y1) and cuts it at the
// display's edges; the current area becomes the visible rectangle.
void BildDat();
void BildDraw(const uint8_t* buffer);
void getZoomZeile(const uint8_t* row);
