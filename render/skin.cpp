/*
 * Parses BMP files into Dib records that point into their own byte blocks and finds the
 * photograph's active area from marker pixels. It lays the display bitmap over that area and
 * composes client-area pictures by scaling both records per logical pixel. InitBitmaps sets the
 * scale, placements and logical size that DrawBitmaps, SkinClientSize and outline read. Functions
 * that call others taking skin.lock release it first. MakeRegion and ClearRegion swap the
 * photograph's key colour between the fringe and loaded values.
 */
#include "render/skin.h"

#include <algorithm>
#include <utility>

#include "records/catalogue.h"
#include "records/display.h"
#include "platform/host.h"

Skin skin;

namespace {

constexpr size_t FileHeader = 14;
constexpr uint32_t InfoHeader = 40;

// Little-endian read of n bytes: bytes 0x40 0x00 give 64.
uint32_t get(const uint8_t* p, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

void put(uint8_t* p, uint32_t v, int n)
{
    for (int i = 0; i < n; i++)
        p[i] = static_cast<uint8_t>(v >> 8 * i);
}

// Row size in bytes, padded to 32 bits: 13 pixels of 8 bits need (104 + 31) / 32 = 4 words, 16
// bytes; at 1 bit, 4 bytes.
uint64_t strideOf(int64_t width, int bitCount)
{
    return (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
}

// Points the record into its block; the header at `offset` is already valid.
void attach(Dib& d, size_t offset)
{
    d.header = d.block.data() + offset;
    d.width = static_cast<int32_t>(get(d.header + 4, 4));
    d.height = static_cast<int32_t>(get(d.header + 8, 4));
    d.bitCount = static_cast<int>(get(d.header + 14, 2));
    d.stride = static_cast<uint32_t>(strideOf(d.width, d.bitCount));
    d.colours = reinterpret_cast<RGBQuad*>(d.header + InfoHeader);
    // The pixels are taken to follow the colour table directly: colourCount entries of 4 bytes
    // after the 40-byte header.
    d.bits = d.header + InfoHeader + 4 * d.colourCount;
}

// Finds the active area by the photograph's marker pixels and lays out the
// photograph and the display bitmap over it; 0 when there is none.
int placeBitmaps()
{
    Dib& p = skin.photo;
    if (p.bitCount != 8 || p.width < 4)
        return 0;
    // The first four pixels of the top row name, by their indices, the key, fringe, glass and
    // marker colours.
    skin.key = GetDIB256pix(0, 0, p);
    skin.fringe = GetDIB256pix(1, 0, p);
    skin.glass = GetDIB256pix(2, 0, p);
    skin.marker = GetDIB256pix(3, 0, p);
    if (std::max({skin.key, skin.fringe, skin.glass, skin.marker}) >= p.colourCount)
        return 0;
    // Painting these pixels with the key hides the three samples; pixel 0 already is the key.
    for (int x = 1; x < 4; x++)
        PutDIB256pix(x, 0, static_cast<uint8_t>(skin.key), p);
    skin.keyColour = p.colours[skin.key];
    skin.fringeColour = p.colours[skin.fringe];
    // Only the marker index's table entry changes; the marker pixels keep their index.
    setRGB(&p.colours[skin.marker], 0, 0, 0);

    auto isMarker = [&](int x, int y) { return GetDIB256pix(x, y, p) == skin.marker; };
    auto firstMarkerRow = [&](int x, int rows) {
        for (int y = 0; y < rows; y++)
            if (isMarker(x, y))
                return y;
        return -1;
    };
    // The marker run is sought down the middle column within the display's height, then down the
    // column at a third of the width over the whole picture.
    int x = p.width / 2;
    int y1 = firstMarkerRow(x, std::min(disp.height, p.height));
    if (y1 < 0) {
        x = p.width / 3;
        y1 = firstMarkerRow(x, p.height);
    }
    if (y1 < 0)
        return 0;
    int y2 = y1;
    while (y2 + 1 < p.height && isMarker(x, y2 + 1))
        y2++;
    // x1 walks left along the run's middle row to the area's left edge.
    int ym = y1 + (y2 - y1) / 2, x1 = x;
    while (x1 > 0 && isMarker(x1 - 1, ym))
        x1--;
    // The run's height over the display's rows gives picture pixels per display pixel: 128 marker
    // rows over a 64-row display give dot 2, and a run shorter than the display gives 0 and fails.
    int dot = (y2 - y1 + 1) / disp.height;
    if (dot == 0)
        return 0;

    p.scale = dot;
    p.logicalWidth = p.width / dot;
    p.logicalHeight = p.height / dot;
    p.placement = {0, 0, static_cast<int32_t>(p.logicalWidth) - 1, static_cast<int32_t>(p.logicalHeight) - 1};
    if (!CreateDib(skin.display, disp.width, disp.height, 256))
        return 0;
    // The display bitmap's placement starts at the marker area's top-left in logical pixels and
    // extends disp.lastCol and disp.lastRow beyond it.
    skin.display.placement = {x1 / dot, y1 / dot, x1 / dot + disp.lastCol, y1 / dot + disp.lastRow};
    return 1;
}

// Where picture coordinate a of the photograph lies in the window.
int toWindow(int a, int zoom, int dot)
{
    // Integer division: at dot 2 and zoom 1, picture coordinates 4 and 5 both land on window
    // coordinate 2.
    return a * zoom / dot;
}

// The module's outline as bands of rectangles: runs of other than the key
// colour, row by row, with equal neighbouring rows merged.
std::vector<HostRect> outline(int zoom)
{
    const Dib& p = skin.photo;
    ClientSize c{static_cast<int>(p.logicalWidth) * zoom, static_cast<int>(p.logicalHeight) * zoom};
    if (!p.bits)
        return {{0, 0, c.width, c.height}};
    int dot = static_cast<int>(p.scale);
    std::vector<HostRect> rects;
    std::vector<std::pair<int, int>> band, spans;
    int bandTop = 0, bandBottom = 0;
    auto flush = [&] {
        for (auto [a, b] : band)
            rects.push_back({a, bandTop, b, bandBottom});
    };
    for (int y = 0; y < p.height; y++) {
        int top = toWindow(y, zoom, dot), bottom = std::min(toWindow(y + 1, zoom, dot), c.height);
        // When several picture rows fall on one window row, only the last gets a non-empty band:
        // at dot 2 and zoom 1, row 0 maps to window rows 0..0 (empty) and row 1 to 0..1.
        if (top >= bottom)
            continue;
        spans.clear();
        for (int x = 0; x < p.width;) {
            bool key = GetDIB256pix(x, y, p) == skin.key;
            int a = x;
            while (x < p.width && (GetDIB256pix(x, y, p) == skin.key) == key)
                x++;
            int l = toWindow(a, zoom, dot), r = std::min(toWindow(x, zoom, dot), c.width);
            if (!key && l < r)
                spans.emplace_back(l, r);
        }
        // A row whose spans equal the band's and that touches its bottom only lowers that bottom,
        // so straight sides yield a few tall rectangles.
        if (spans == band && top == bandBottom) {
            bandBottom = bottom;
            continue;
        }
        flush();
        band = spans;
        bandTop = top;
        bandBottom = bottom;
    }
    flush();
    return rects;
}

// Picture pixels [first, last) along one axis.
struct Span {
    int first, last;
};

// What each window pixel of logical pixels l1..l2 shows along one axis: a
// box of picture pixels when the picture is shrunk, the nearest one when it
// is enlarged. Every logical pixel maps alike, so painting part of the
// window gives the same pixels as painting all of it.
std::vector<Span> spans(int l1, int l2, int placement, int scale, int zoom, int size)
{
    std::vector<Span> v;
    for (int l = l1; l <= l2; l++) {
        int base = (l - placement) * scale;
        for (int o = 0; o < zoom; o++) {
            // Each window pixel covers picture pixels from o*scale/zoom to (o+1)*scale/zoom, at
            // least one: scale 2 and zoom 1 give the box 0..2; scale 1 and zoom 2 give pixel 0 for
            // both window pixels.
            int from = o * scale / zoom, to = std::max(from + 1, (o + 1) * scale / zoom);
            // Clamping to the picture can leave first >= last for logical pixels beyond it;
            // DrawBitmap skips those.
            v.push_back({std::max(base + from, 0), std::min(base + to, size)});
        }
    }
    return v;
}

// The mean colour of a box of an 8-bit picture, rounded.
uint32_t average(const Dib& d, const uint32_t* rgb, Span rows, Span cols)
{
    if (rows.last - rows.first == 1 && cols.last - cols.first == 1)
        return rgb[GetDIB256pix(cols.first, rows.first, d)];
    uint32_t r = 0, g = 0, b = 0, n = (rows.last - rows.first) * (cols.last - cols.first);
    for (int y = rows.first; y < rows.last; y++)
        for (int x = cols.first; x < cols.last; x++) {
            uint32_t v = rgb[GetDIB256pix(x, y, d)];
            r += v >> 16;
            g += v >> 8 & 0xFF;
            b += v & 0xFF;
        }
    // Adding n/2 rounds to nearest: a red of 255 and one of 0 give (255 + 1) / 2 = 128.
    return (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
}

} // namespace

int InitDib(Dib& d, std::vector<uint8_t> bmp)
{
    d = Dib{};
    if (bmp.size() < FileHeader + InfoHeader || bmp[0] != 'B' || bmp[1] != 'M')
        return 0;
    const uint8_t* h = bmp.data() + FileHeader;
    int64_t width = static_cast<int32_t>(get(h + 4, 4)), height = static_cast<int32_t>(get(h + 8, 4));
    uint32_t bitCount = get(h + 14, 2), used = get(h + 32, 4);
    // The header size at 0 must be 40 and compression at 16 must be 0, and a positive height rules
    // out top-down rows.
    if (get(h, 4) != InfoHeader || get(h + 16, 4) != 0 || width <= 0 || height <= 0 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8))
        return 0;
    // A zero colours-used field means the full table of 1 << bitCount entries.
    uint32_t colours = used ? used : 1u << bitCount;
    if (colours > 1u << bitCount)
        return 0;
    // 64-bit sums keep a large width or height from wrapping: an 8-bit 100 by 50 picture with a
    // full table needs 14 + 40 + 1024 + 5000 = 6078 bytes.
    if (FileHeader + InfoHeader + 4ull * colours + strideOf(width, bitCount) * height > bmp.size())
        return 0;
    d.block = std::move(bmp);
    d.colourCount = colours;
    attach(d, FileHeader);
    return 1;
}

int CreateDib(Dib& d, int width, int height, int colours)
{
    int bitCount = colours == 2 ? 1 : colours == 16 ? 4 : colours == 256 ? 8 : 0;
    if (bitCount == 0 || width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return 0;
    d = Dib{};
    // The block starts zeroed, so every colour-table entry is black and every pixel holds index 0.
    d.block.assign(InfoHeader + 4 * colours + strideOf(width, bitCount) * height, 0);
    uint8_t* h = d.block.data();
    put(h, InfoHeader, 4);
    put(h + 4, width, 4);
    put(h + 8, height, 4);   // positive: rows bottom-up
    put(h + 12, 1, 2);
    put(h + 14, bitCount, 2);
    put(h + 24, 5865, 4);   // pixels per metre, both ways
    put(h + 28, 5865, 4);
    d.colourCount = colours;
    attach(d, 0);
    return 1;
}

void PutDIB256pix(int x, int y, uint8_t value, Dib& d)
{
    // Rows are stored bottom-up: in a 64-row bitmap, y 0 is storage row 63.
    if (d.bitCount == 8 && x >= 0 && y >= 0 && x < d.width && y < d.height)
        d.bits[(d.height - y - 1) * d.stride + x] = value;
}

uint8_t GetDIB256pix(int x, int y, const Dib& d)
{
    if (d.bitCount == 8 && x >= 0 && y >= 0 && x < d.width && y < d.height)
        return d.bits[(d.height - y - 1) * d.stride + x];
    return 0;
}

uint32_t DibColour(const Dib& d, uint32_t index)
{
    if (index >= d.colourCount)
        return 0;
    const RGBQuad& c = d.colours[index];
    return static_cast<uint32_t>(c.red) << 16 | c.green << 8 | c.blue;
}

int InitBitmaps(std::vector<uint8_t> photo, std::vector<uint8_t> mask)
{
    // The display size is set before locking, since placeBitmaps and the fallback below read disp.
    SetDisplaySize(oled.width, oled.height);
    int ok;
    {
        std::lock_guard<std::mutex> l(skin.lock);
        ok = InitDib(skin.photo, std::move(photo)) && placeBitmaps();
        if (!ok) {
            // Nothing to lay the display over: show the bare display.
            skin.photo = Dib{};
            skin.photo.logicalWidth = disp.width;
            skin.photo.logicalHeight = disp.height;
            CreateDib(skin.display, disp.width, disp.height, 256);
            skin.display.placement = {0, 0, disp.lastCol, disp.lastRow};
        }
        Dib& m = skin.mask;
        // A mask is kept only when it is a 1-bit bitmap of exactly the display's size; anything
        // else is dropped.
        if (!InitDib(m, std::move(mask)) || m.bitCount != 1 || m.width != disp.width || m.height != disp.height)
            m = Dib{};
    }
    // SetPalette takes skin.lock itself, so it runs after the block releases it.
    SetPalette();
    return ok;
}

void DrawBitmaps(RgbImage& dst, int left, int top, int right, int bottom, int zoom)
{
    int z = std::max(zoom, 1);
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, dst.width);
    bottom = std::min(bottom, dst.height);
    if (left >= right || top >= bottom)
        return;
    // Window to logical pixels, inclusive: at zoom 2, columns 5..8 become logical 2..4, which
    // covers window columns 4..9.
    Rect r{left / z, top / z, (right - 1) / z, (bottom - 1) / z};
    std::lock_guard<std::mutex> l(skin.lock);
    DrawBitmap(dst, r, skin.photo, RasterOp::Copy, z);
    // The active area of the photograph is black, so OR shows exactly the
    // display bitmap's colours.
    Rect d = skin.display.placement;
    // rect_intersect narrows d to its overlap with r, so only the part under the paint is drawn.
    if (rect_intersect(&d, &r))
        DrawBitmap(dst, d, skin.display, RasterOp::Or, z);
}

RgbImage WindowImage(int zoom)
{
    ClientSize c = SkinClientSize(zoom);
    RgbImage img(c.width, c.height);
    DrawBitmaps(img, 0, 0, c.width, c.height, zoom);
    return img;
}

RgbImage DisplayImage()
{
    std::lock_guard<std::mutex> l(skin.lock);
    const Dib& d = skin.display;
    RgbImage img(d.width, d.height);
    for (int y = 0; y < img.height; y++)
        for (int x = 0; x < img.width; x++)
            img.at(x, y) = DibColour(d, GetDIB256pix(x, y, d));
    return img;
}

void DrawBitmap(RgbImage& dst, const Rect& logical, const Dib& d, RasterOp op, int zoom)
{
    if (!d.bits || d.bitCount != 8)
        return;
    int z = std::max(zoom, 1);
    // Logical bounds are clipped to what fits in dst at this zoom.
    int lx1 = std::max(logical.left, 0), lx2 = std::min(logical.right, (dst.width - 1) / z);
    int ly1 = std::max(logical.top, 0), ly2 = std::min(logical.bottom, (dst.height - 1) / z);
    std::vector<Span> cols = spans(lx1, lx2, d.placement.left, d.scale, z, d.width);
    std::vector<Span> rows = spans(ly1, ly2, d.placement.top, d.scale, z, d.height);
    // A 256-entry lookup saves a table access per pixel; indices beyond the table read as black.
    uint32_t rgb[256];
    for (uint32_t i = 0; i < 256; i++)
        rgb[i] = DibColour(d, i);
    for (size_t j = 0; j < rows.size() && ly1 * z + j < static_cast<size_t>(dst.height); j++) {
        uint32_t* out = &dst.at(lx1 * z, ly1 * z + static_cast<int>(j));
        for (size_t i = 0; i < cols.size() && lx1 * z + i < static_cast<size_t>(dst.width); i++) {
            if (rows[j].first >= rows[j].last || cols[i].first >= cols[i].last)
                continue;
            uint32_t colour = average(d, rgb, rows[j], cols[i]);
            out[i] = op == RasterOp::Or ? out[i] | colour : colour;
        }
    }
}

ClientSize SkinClientSize(int zoom)
{
    std::lock_guard<std::mutex> l(skin.lock);
    return {static_cast<int>(skin.photo.logicalWidth) * zoom, static_cast<int>(skin.photo.logicalHeight) * zoom};
}

void MakeRegion(int redraw)
{
    std::vector<HostRect> rects;
    {
        std::lock_guard<std::mutex> l(skin.lock);
        // Key-coloured pixels that rounding leaves inside the outline pass
        // for the module's edge.
        if (skin.key < skin.photo.colourCount)
            copyRGB(&skin.photo.colours[skin.key], &skin.fringeColour);
        // A zoom below 1 is treated as 1; Host_SetRegion is called after the lock is released.
        rects = outline(std::max(oled.zoom, 1));
    }
    Host_SetRegion(rects, redraw != 0);
}

void ClearRegion(int redraw)
{
    {
        std::lock_guard<std::mutex> l(skin.lock);
        // Restores the key entry as loaded, undoing MakeRegion's fringe colour.
        if (skin.key < skin.photo.colourCount)
            copyRGB(&skin.photo.colours[skin.key], &skin.keyColour);
    }
    Host_ClearRegion(redraw != 0);
}
