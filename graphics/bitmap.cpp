/*
 * Turns a picture file handed over by the loader into a command in cmd: ESC 'U', a kind letter, x,
 * y, then width, height and pixel bytes. loadbild tells the three formats apart by their first
 * bytes and length and checks each one. For BMP it reads the headers into bildImport through le,
 * and bmp2blh or grey2blh then read the rows. A refused file shows a message and gives 0; an
 * unknown format gives -1.
 */
#include "graphics/bitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/bereich.h"
#include "platform/host.h"
#include "records/trace.h"

BildImport bildImport;

namespace {

// Reads n bytes little-endian at off. Bytes at or past bildImport.length count as zero, so header
// reads of a short file stay inside it.
uint32_t le(int off, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = v << 8 | (off + i < bildImport.length ? bildImport.file[off + i] : 0);
    return v;
}

// Reads and checks the headers; false for a file whose parts do not lie
// inside it.
bool readBmp()
{
    int length = bildImport.length;
    uint32_t headerSize = le(14, 4);
    if (length < 26 || headerSize < 12 || 14 + static_cast<int64_t>(headerSize) > length)
        return false;
    if (headerSize == 12) {   // the old core header: 16-bit sizes
        bildImport.width = static_cast<int16_t>(le(18, 2));
        bildImport.height = static_cast<int16_t>(le(20, 2));
        bildImport.bits = static_cast<int>(le(24, 2));
    } else {
        bildImport.width = static_cast<int32_t>(le(18, 4));
        bildImport.height = static_cast<int32_t>(le(22, 4));
        bildImport.bits = static_cast<int>(le(28, 2));
        bildImport.compression = le(30, 4);
    }
    // A negative height marks rows stored top first; INT32_MIN cannot be negated, so it falls to
    // the refusal below.
    if (bildImport.height < 0 && bildImport.height != INT32_MIN) {
        bildImport.height = -bildImport.height;
        bildImport.topDown = true;
    }
    if (bildImport.width <= 0 || bildImport.height <= 0)
        return false;
    bildImport.dataOffset = le(10, 4);
    bildImport.paletteOffset = 14 + headerSize;
    uint32_t used = headerSize >= 36 ? le(46, 4) : 0;
    // The palette size is the colours-used count, or 2^bits when that count is zero, cut to the
    // entries that fit before the pixel data. For example, 1 bit, a 40-byte header and data at 62
    // give (62 - 54) / 4 = 2 entries.
    uint32_t wanted = bildImport.bits <= 8 ? (used ? used : 1u << bildImport.bits) : 0;
    int64_t room = (static_cast<int64_t>(bildImport.dataOffset) - bildImport.paletteOffset) / (headerSize == 12 ? 3 : 4);
    bildImport.colours = static_cast<uint32_t>(room < 0 ? 0 : room < wanted ? room : wanted);
    return true;
}

// The pixel rows must lie inside the file once size and depth passed.
bool rowsInside()
{
    // Rows are padded to four bytes: width 10 at 1 bit gives (10 + 31) / 32 * 4 = 4. The 64-bit
    // arithmetic keeps huge sizes from wrapping.
    bildImport.stride = static_cast<uint32_t>((static_cast<int64_t>(bildImport.width) * bildImport.bits + 31) / 32 * 4);
    return static_cast<int64_t>(bildImport.dataOffset) + static_cast<int64_t>(bildImport.stride) * bildImport.height <= bildImport.length;
}

// Row r of the picture counted from the top.
const uint8_t* row(int r)
{
    int fileRow = bildImport.topDown ? r : bildImport.height - 1 - r;
    return bildImport.file + bildImport.dataOffset + static_cast<size_t>(fileRow) * bildImport.stride;
}

struct Rgb {
    int r, g, b;
};

// Palette entries outside the file's palette count as black.
Rgb paletteEntry(uint32_t i)
{
    if (i >= bildImport.colours)
        return {0, 0, 0};
    int entry = le(14, 4) == 12 ? 3 : 4;
    int off = static_cast<int>(bildImport.paletteOffset + i * entry);
    return {static_cast<int>(le(off + 2, 1)), static_cast<int>(le(off + 1, 1)), static_cast<int>(le(off, 1))};
}

Rgb pixel(const uint8_t* p, int x)
{
    switch (bildImport.bits) {
    case 4: return paletteEntry(x & 1 ? p[x / 2] & 0x0F : p[x / 2] >> 4);
    case 8: return paletteEntry(p[x]);
    case 16: {
        unsigned v = p[2 * x] | p[2 * x + 1] << 8;   // 5-5-5
        // Each 5-bit channel is scaled to 0..255, so 31 becomes 255.
        return {static_cast<int>((v >> 10 & 31) * 255 / 31), static_cast<int>((v >> 5 & 31) * 255 / 31),
                static_cast<int>((v & 31) * 255 / 31)};
    }
    case 24: return {p[3 * x + 2], p[3 * x + 1], p[3 * x]};
    default: return {p[4 * x + 2], p[4 * x + 1], p[4 * x]};   // 32
    }
}

void tooBig()
{
    char text[80];
    std::snprintf(text, sizeof text, "The Picture is to big (max. %dx%d dots) !", disp.width, disp.height);
    showerror(text);
}

bool fitsDisplay(int w, int h)
{
    return w <= disp.width && h <= disp.height;
}

int layeredGrey(uint8_t* cmd)
{
    const uint8_t* f = bildImport.file;
    int length = bildImport.length;
    // The header holds the plane count at byte 2, the mask flag at 3, and the 16-bit width and
    // height at 4 and 6. The length must equal the planes plus these 8 bytes exactly.
    int layers = f[2], mask = f[3] != 0;
    int w = f[4] | f[5] << 8, h = f[6] | f[7] << 8;
    if (static_cast<int64_t>((w + 7) / 8) * h * layers + 8 != length)
        return -1;
    // The command reads the mask (when flagged) and one or two layers; a
    // file with another number of planes would leave bytes in the input.
    // With at most three planes of a display-sized picture, the file always
    // fits the command buffer.
    if (layers - mask != 1 && layers - mask != 2)
        return -1;
    if (!fitsDisplay(w, h)) {
        tooBig();
        return 0;
    }
    cmd[2] = 'T';
    std::memcpy(cmd + 5, f, length);
    return length;
}

} // namespace

void showerror(const char* text)
{
    if (Tracing())
        TraceWarning(std::string("picture refused: ") + text);
    Host_ShowError(text);
}

void bmp2blh(uint8_t* out)
{
    int w = bildImport.width, h = bildImport.height, rowBytes = (w + 7) / 8;
    out[0] = static_cast<uint8_t>(w);
    out[1] = static_cast<uint8_t>(h);
    Rgb c0 = paletteEntry(0), c1 = paletteEntry(1);
    // Pixels in the darker colour become lit pixels.
    uint8_t flip = c0.r + c0.g + c0.b > c1.r + c1.g + c1.b ? 0xFF : 0x00;
    for (int r = 0; r < h; r++) {
        const uint8_t* s = row(r);
        uint8_t* d = out + 2 + r * rowBytes;
        // ~(s ^ flip) is s when colour 0 is brighter and ~s otherwise, so the darker colour
        // becomes 1; when both are equally bright, colour 0 is lit.
        for (int i = 0; i < rowBytes; i++)
            d[i] = static_cast<uint8_t>(~(s[i] ^ flip));
        // Bits past the width are cleared: width 10 keeps the top two bits (0xC0) of the last
        // byte.
        if (w & 7)
            d[rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - (w & 7)));
    }
}

void grey2blh(uint8_t* out)
{
    int w = bildImport.width, h = bildImport.height, rowBytes = (w + 1) / 2;
    out[0] = static_cast<uint8_t>(w);
    out[1] = static_cast<uint8_t>(h);
    // The rows are cleared first because pixels are ORed into them.
    std::memset(out + 2, 0, static_cast<size_t>(rowBytes) * h);
    for (int r = 0; r < h; r++) {
        const uint8_t* s = row(r);
        uint8_t* d = out + 2 + r * rowBytes;
        for (int x = 0; x < w; x++) {
            Rgb c = pixel(s, x);
            // The level is the average of the channels divided by 16, so white gives 765 / 3 / 16
            // = 15; even x go in the high nibble.
            int level = (c.r + c.g + c.b) / 3 / 16;
            d[x / 2] |= static_cast<uint8_t>(x & 1 ? level : level << 4);
        }
    }
}

void BildImportReset()
{
    bildImport = BildImport{};
}

int loadbild(const uint8_t* file, int length, int x, int y, uint8_t* cmd, int greymode)
{
    BildImportReset();
    bildImport.file = file;
    bildImport.length = length;
    const uint8_t* f = file;
    if (length > 0 && f[0] == 0x1B)
        return 0;
    if (length < 2)
        return -1;
    std::memset(cmd, 0, PictureCmdSize);
    cmd[0] = 0x1B;
    cmd[1] = 'U';
    cmd[2] = 'L';
    int w, h, size;
    // A picture file is recognised only by its exact length: 16 x 8 gives 2 * 8 + 2 = 18 bytes.
    // This test runs first, so a file that matches it is never read as another format.
    if (f[0] != 0 && (f[0] + 7) / 8 * f[1] + 2 == length) {   // blh picture file
        w = f[0];
        h = f[1];
        if (!fitsDisplay(w, h)) {
            tooBig();
            return 0;
        }
        std::memcpy(cmd + 5, f, length);
        size = length;
    } else if (f[0] == 0 && f[1] == 0) {
        if (length < 8)
            return -1;
        size = layeredGrey(cmd);
        if (size <= 0)
            return size;
        w = f[4] | f[5] << 8;
        h = f[6] | f[7] << 8;
    } else if (f[0] != 'B' || f[1] != 'M') {
        return -1;
    } else {
        // The size field at offset 2 must equal the length handed over.
        if (le(2, 4) != static_cast<uint32_t>(length)) {
            showerror("Picturefilelength is false!");
            return 0;
        }
        if (!readBmp()) {
            showerror("This is not a valid BMP Picture !");
            return 0;
        }
        w = bildImport.width;
        h = bildImport.height;
        if (!fitsDisplay(w, h)) {
            tooBig();
            return 0;
        }
        if (bildImport.compression != 0) {
            showerror("Only uncompressed Pictures are allowed !");
            return 0;
        }
        static constexpr int greyDepths[] = {4, 8, 16, 24, 32};
        bool grey = std::find(std::begin(greyDepths), std::end(greyDepths), bildImport.bits) != std::end(greyDepths);
        // One-bit pictures are always taken; 4- to 32-bit ones are taken only in grey mode, as 'G'
        // commands with two pixels per byte.
        if (bildImport.bits != 1 && !(grey && greymode)) {
            showerror("This is not a monochrome Picture !");
            return 0;
        }
        if (!rowsInside()) {
            showerror("Picturefilelength is false!");
            return 0;
        }
        if (bildImport.bits == 1) {
            bmp2blh(cmd + 5);
            size = (w + 7) / 8 * h + 2;
        } else {
            cmd[2] = 'G';
            grey2blh(cmd + 5);
            size = (w + 1) / 2 * h + 2;
        }
    }
    // The position is pulled back so the picture ends at the display's edge: a 100-pixel picture
    // at x = 200 on a 256-wide display starts at 156.
    if (x + w > disp.width)
        x = disp.width - w;
    if (y + h > disp.height)
        y = disp.height - h;
    cmd[3] = static_cast<uint8_t>(x);
    cmd[4] = static_cast<uint8_t>(y);
    // The result counts the five command bytes in front of the picture data.
    return size + 5;
}
