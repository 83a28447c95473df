// The module photograph with the display bitmap over its active area, the
// round mask, the picture of the client area composed from them, and the
// window outline cut from the photograph.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "records/rect.h"
#include "render/palette.h"

// A device-independent bitmap in memory: 40-byte header, colour table, rows
// bottom-up, each padded to 4 bytes. The pointers point into the block, so
// a record can be moved but not copied.
struct Dib {
    std::vector<uint8_t> block;   // a loaded BMP keeps its file header in front
    uint8_t* header = nullptr;
    RGBQuad* colours = nullptr;
    uint8_t* bits = nullptr;      // the bottom row
    int32_t width = 0, height = 0;
    int bitCount = 0;
    uint32_t stride = 0;
    uint32_t colourCount = 0;
    uint32_t scale = 1;           // picture pixels per logical pixel
    uint32_t logicalWidth = 0, logicalHeight = 0;
    Rect placement;               // in logical pixels of the client area

    Dib() = default;
    Dib(Dib&&) = default;
    Dib& operator=(Dib&&) = default;
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
};

struct Skin {
    // Held while the bitmaps or their colour tables change and while the
    // paint reads them: the interpreter thread draws and rebuilds, the user
    // interface paints.
    std::mutex lock;
    Dib photo, display, mask;
    // Palette indices of the photograph's marker pixels.
    uint32_t key = 0, fringe = 0, glass = 0, marker = 0;
    RGBQuad keyColour, fringeColour;   // as loaded
};

extern Skin skin;

// A picture of our own: 0x00RRGGBB per pixel, rows from the top.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    RgbImage(int w, int h) : width(std::max(w, 0)), height(std::max(h, 0)), pixels(static_cast<size_t>(width) * height) {}
    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

enum class RasterOp { Copy, Or };

struct ClientSize {
    int width, height;
};

// Takes a BMP file held in memory; 0 (and an empty record) when it is not
// an uncompressed bottom-up BMP of 1, 4 or 8 bits whose pixels it holds.
int InitDib(Dib& d, std::vector<uint8_t> bmp);
// An empty bitmap of 2, 16 or 256 colours; anything else gives 0.
int CreateDib(Dib& d, int width, int height, int colours);
// Pixel (x, y) of an 8-bit bitmap, y from the top; outside it nothing is
// written and 0 is read.
void PutDIB256pix(int x, int y, uint8_t value, Dib& d);
uint8_t GetDIB256pix(int x, int y, const Dib& d);
// The colour of a palette index as 0x00RRGGBB; black beyond the table.
uint32_t DibColour(const Dib& d, uint32_t index);

// Sets up the photograph (an 8-bit BMP with its marker pixels), the display
// bitmap and the round mask (empty for square modules) of the current
// module. 0 when the photograph has no active area: then there is no
// photograph, and a display bitmap of the display's size sits at (0, 0).
int InitBitmaps(std::vector<uint8_t> photo, std::vector<uint8_t> mask);

// Composes the client area's window pixels under the paint rectangle (right
// and bottom exclusive) into dst at `zoom` window pixels per display pixel:
// the photograph, then the display bitmap over its active area. Whole
// logical pixels are drawn, so a few pixels beyond the rectangle may change.
void DrawBitmaps(RgbImage& dst, int left, int top, int right, int bottom, int zoom);
// The whole client area as the window shows it at `zoom`.
RgbImage WindowImage(int zoom);
// The display bitmap alone, one pixel per display pixel, in its colours.
RgbImage DisplayImage();
// Stretches the part of a record under a logical rectangle (inclusive) onto
// dst. The caller holds skin.lock when the record is one of skin's.
void DrawBitmap(RgbImage& dst, const Rect& logical, const Dib& d, RasterOp op, int zoom);
ClientSize SkinClientSize(int zoom);

// Hide the frame: the window keeps only the module's outline.
void MakeRegion(int redraw);
// Show the frame again.
void ClearRegion(int redraw);
