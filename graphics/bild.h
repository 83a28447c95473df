// Monochrome pictures from the input, the data image and memory (glyphs):
// read into the picture buffer (turned by 90 degrees if asked), placed at the
// current area's top-left corner, cut at the display's edges, enlarged and
// combined with display memory under a link mode.
#pragma once
#include <cstdint>

// Where the bytes of a text or a picture from the interpreter's input come
// from: the interpreter hands its reader to drawing, which never reads the
// input itself.
using ByteReader = uint8_t (*)();

// Where picture bytes come from; the numbers are the firmware's.
enum BildSource {
    BildFromMemory = 1,   // bild.mem up to bild.memEnd, then zeros
    BildFromImage = 4,    // the data image from its read cursor
    BildFromInput = 8,    // the interpreter's input, through bild.input
};

struct Bild {
    static constexpr int BufSize = 9600;
    int32_t width = 0;             // 1..256
    int32_t height = 0;            // 0..255
    uint8_t buf[BufSize] = {};     // rows of (width + 7) / 8 bytes
    uint8_t zoomX = 1, zoomY = 1;  // 1..4
    uint8_t mode = 4;
    int32_t visWidth = 0, visHeight = 0;
    uint8_t zoomLine[80] = {};     // one enlarged row, up to 640 pixels
    const uint8_t* mem = nullptr;  // source of BildFromMemory
    const uint8_t* memEnd = nullptr;
    ByteReader input = nullptr;    // source of BildFromInput
};

extern Bild bild;

// Reads, places, draws and redraws one picture; n is the picture number for
// pictures from the data image, input the reader of BildFromInput.
void BildLoad(BildSource source, int n, ByteReader input);
uint8_t nextbilddat(BildSource source);
// Reads height rows of width pixels into the buffer, turned 90 degrees
// counter-clockwise when rotation is 1 (width and height then swap).
void GetBildDat(BildSource source, int rotation);
// Places the picture at the current area's (x1, y1) and cuts it at the
// display's edges; the current area becomes the visible rectangle.
void BildDat();
// Draws the placed picture from `buffer` (rows of (width + 7) / 8 bytes)
// under bild.mode, enlarged by the zoom. No redraw.
void BildDraw(const uint8_t* buffer);
// Enlarges one picture row by zoom x into the zoom line, visible width bits.
void getZoomZeile(const uint8_t* row);
