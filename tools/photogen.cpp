// photogen: draws the module photographs and the round display mask.
//
//   photogen OUTDIR           writes PNL-T1.bmp, PNL-G1.bmp ... PNL-G12.bmp and round128.bmp
//   photogen --check OUTDIR   re-reads them and locates each active area the way the simulator does
//
// Every picture is a pure function of the module table below: no clock and no system randomness,
// so rebuilding gives byte-identical files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

struct RGB { double r, g, b; };
struct Box {  // inclusive picture-pixel rectangle with an optional corner radius
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1, r = 0;
    bool empty() const { return x1 < x0; }
};
enum Side { NONE, TOP, BOTTOM, LEFT, RIGHT };

struct Header {  // straight pin header seen from the component side
    Side side = NONE;
    int n = 0, x = 0, y = 0;  // pin count and centre of pin 1
    const char* names = "";   // space separated; empty labels only the first and last pin
};
struct Flex {  // flexible cable leaving the glass, tapered to `narrow` after `taper` pixels
    Side side = NONE;
    Box box = {};
    int narrow = 0, taper = 0;
};

struct Module {
    const char *name, *label;   // file name; text printed on the board ('\n' starts a line)
    int dw, dh, pw, ph, dot;    // display pixels, picture pixels, picture pixels per display pixel
    int ax, ay;                 // top-left corner of the active area in the picture
    RGB board = {};             // solder mask colour (boards only)
    Box body = {};                 // board outline; empty for a bare chip-on-glass panel
    int holeR = 0, holes = 0;   // mounting hole ring radius; corners: 1 TL, 2 TR, 4 BL, 8 BR
    Box glass;                  // glass panel (rectangular, or the squircle's bounds if round)
    int frame = 4;              // black polariser margin around the active area
    bool round = false;
    Box ledge = {}, ic = {}, fold = {};     // extra glass ledge (round panel), driver chip, folded flex strip
    Header header = {};
    Flex flex = {};
    int pitch = 20;             // 2.54 mm in picture pixels; sizes the pins and SMD parts
    int lx = 0, ly = 0, ts = 1; // label position and text scale
    int parts = 0;              // SMD parts and vias scattered over free board or flex
};

// The table below is the whole look of the thirteen modules. Boards are drawn to scale with a
// 2.54 mm header pitch; panels that are shown at half size on screen (dot 2, module factor 1)
// print their text at double scale so it stays legible.
const RGB kGreen = {34, 112, 64}, kBlue = {26, 68, 148}, kNavy = {22, 50, 118},
          kBlack = {40, 42, 46};
const Module kModules[] = {
    {.name = "PNL-T1", .label = "PNL-T1 4x20", .dw = 240, .dh = 96, .pw = 316, .ph = 145, .dot = 1,
     .ax = 37, .ay = 24, .board = kGreen, .body = {2, 2, 313, 142, 5}, .holeR = 6, .holes = 15,
     .glass = {27, 16, 286, 127, 1}, .header = {TOP, 16, 48, 8}, .pitch = 8, .lx = 125, .ly = 131,
     .parts = 8},
    {.name = "PNL-G1", .label = "PNL-G1 102x64", .dw = 102, .dh = 64, .pw = 228, .ph = 214, .dot = 2,
     .ax = 12, .ay = 56, .board = kBlue, .body = {2, 2, 225, 211, 6}, .holeR = 6, .holes = 15,
     .glass = {5, 46, 222, 192, 1}, .header = {TOP, 7, 54, 14, "GND VCC SCL SDA RES DC CS"},
     .lx = 75, .ly = 199, .parts = 6},
    {.name = "PNL-G2", .label = "PNL-G2\n128x64", .dw = 128, .dh = 64, .pw = 276, .ph = 189, .dot = 2,
     .ax = 10, .ay = 43, .board = kNavy, .body = {2, 2, 273, 186, 6}, .holeR = 6, .holes = 3,
     .glass = {4, 33, 271, 181, 1}, .fold = {98, 178, 177, 185},
     .header = {TOP, 7, 78, 12, "GND VCC D0 D1 RES DC CS"}, .lx = 214, .ly = 6, .parts = 5},
    {.name = "PNL-G3", .label = "PNL-G3\n128x64", .dw = 128, .dh = 64, .pw = 280, .ph = 182, .dot = 2,
     .ax = 12, .ay = 38, .board = kBlack, .body = {2, 2, 277, 179, 6}, .holeR = 6, .holes = 3,
     .glass = {5, 29, 274, 174, 1}, .fold = {100, 171, 179, 178},
     .header = {TOP, 7, 86, 10, "GND VDD SCK SDA RST DC CS"}, .pitch = 18, .lx = 212, .ly = 6,
     .parts = 5},
    {.name = "PNL-G4", .label = "PNL-G4\n96x16\nI2C", .dw = 96, .dh = 16, .pw = 356, .ph = 86, .dot = 2,
     .ax = 16, .ay = 18, .board = kBlue, .body = {2, 2, 353, 83, 5}, .holeR = 6, .holes = 10,
     .glass = {6, 7, 230, 78, 1}, .frame = 5, .ic = {70, 62, 160, 69},
     .header = {RIGHT, 4, 322, 16, "GND VCC SCL SDA"}, .pitch = 18, .lx = 240, .ly = 12, .parts = 5},
    {.name = "PNL-G5", .label = "PNL-G5 96x16", .dw = 96, .dh = 16, .pw = 559, .ph = 86, .dot = 2,
     .ax = 16, .ay = 18, .glass = {4, 6, 252, 79, 1}, .frame = 5, .ic = {222, 18, 232, 67},
     .flex = {RIGHT, {248, 14, 556, 71}, 40, 40}, .lx = 330, .ly = 39, .parts = 4},
    {.name = "PNL-G6", .label = "PNL-G6\n64x48", .dw = 64, .dh = 48, .pw = 176, .ph = 268, .dot = 2,
     .ax = 24, .ay = 22, .glass = {6, 6, 169, 152, 1}, .frame = 5, .ic = {40, 132, 135, 141},
     .flex = {BOTTOM, {36, 148, 139, 264}, 70, 36}, .lx = 70, .ly = 190, .parts = 3},
    {.name = "PNL-G7", .label = "PNL-G7 128x32", .dw = 128, .dh = 32, .pw = 296, .ph = 220, .dot = 2,
     .ax = 20, .ay = 20, .glass = {6, 6, 289, 118, 1}, .frame = 5, .ic = {88, 100, 207, 109},
     .flex = {BOTTOM, {70, 114, 225, 216}, 110, 30}, .lx = 109, .ly = 158, .parts = 3},
    {.name = "PNL-G8", .label = "PNL-G8\n128x64", .dw = 128, .dh = 64, .pw = 302, .ph = 362, .dot = 2,
     .ax = 24, .ay = 14, .glass = {6, 4, 295, 178, 1}, .frame = 5, .ic = {90, 158, 211, 168},
     .flex = {BOTTOM, {66, 174, 235, 358}, 120, 40}, .lx = 133, .ly = 250, .parts = 4},
    {.name = "PNL-G9", .label = "PNL-G9\n128x128", .dw = 128, .dh = 128, .pw = 350, .ph = 624,
     .dot = 2, .ax = 46, .ay = 30, .glass = {16, 6, 333, 334, 1}, .frame = 6,
     .ic = {95, 306, 254, 317}, .flex = {BOTTOM, {90, 330, 259, 620}, 110, 60}, .lx = 134,
     .ly = 440, .ts = 2, .parts = 5},
    {.name = "PNL-G10", .label = "PNL-G10\n128x128", .dw = 128, .dh = 128, .pw = 332, .ph = 570,
     .dot = 2, .ax = 38, .ay = 32, .glass = {3, 3, 328, 316}, .frame = 5, .round = true,
     .ledge = {96, 280, 235, 346, 2}, .ic = {116, 326, 215, 337},
     .flex = {BOTTOM, {96, 342, 235, 566}, 100, 40}, .lx = 125, .ly = 420, .ts = 2, .parts = 4},
    {.name = "PNL-G11", .label = "PNL-G11\n256x64", .dw = 256, .dh = 64, .pw = 594, .ph = 314,
     .dot = 2, .ax = 42, .ay = 20, .glass = {8, 6, 585, 194, 1}, .frame = 6,
     .ic = {197, 170, 396, 181}, .flex = {BOTTOM, {190, 190, 403, 310}, 150, 30}, .lx = 256,
     .ly = 222, .ts = 2, .parts = 4},
    {.name = "PNL-G12", .label = "PNL-G12 256x64", .dw = 256, .dh = 64, .pw = 604, .ph = 270,
     .dot = 2, .ax = 46, .ay = 16, .board = kGreen, .body = {2, 2, 601, 267, 8}, .holeR = 8,
     .holes = 15, .glass = {34, 6, 569, 182, 1}, .frame = 6, .ic = {220, 160, 383, 170},
     .fold = {250, 178, 353, 187}, .header = {BOTTOM, 7, 242, 252, "GND VCC SCK SDA RES DC CS"},
     .lx = 60, .ly = 214, .parts = 10},
};

// ---- palette: four reserved entries, then one shading ramp per material --------------------------

enum Mat : uint8_t { KEY, FRINGE, GLASS, MARKER, BOARD, SILK, COPPER, GOLD, TIN, EDGE, FPC, DARK,
                     CERAMIC, MAT_END };
constexpr int kShades = 24;
constexpr int kRamp0 = MARKER + 1;
static_assert(kRamp0 + (MAT_END - kRamp0) * kShades <= 256);

const RGB kMatColour[MAT_END] = {{255, 255, 255}, {}, {0, 0, 0}, {0, 0, 0}, {},
    {232, 232, 220}, {196, 116, 60}, {218, 172, 70}, {178, 180, 186}, {76, 86, 102},
    {192, 112, 30}, {44, 44, 48}, {168, 140, 104}};

RGB scale(RGB c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// Shade 0 is nearly black, the middle shade is the material colour, the top fades towards white.
RGB shade(RGB base, double t) {
    auto mix = [](double a, double b, double k) { return a + (b - a) * k; };
    if (t < 0.5) return scale(base, 0.12 + 0.88 * t / 0.5);
    double k = 0.85 * std::pow((t - 0.5) / 0.5, 1.2);
    return {mix(base.r, 255, k), mix(base.g, 255, k), mix(base.b, 255, k)};
}

std::vector<RGB> palette(const Module& m) {
    std::vector<RGB> pal(256, RGB{0, 0, 0});
    bool cog = m.body.empty();
    for (int mat = 0; mat < MAT_END; ++mat) {
        RGB base = mat == BOARD ? m.board : kMatColour[mat];
        if (mat < kRamp0) pal[mat] = base;
        else for (int s = 0; s < kShades; ++s)
            pal[kRamp0 + (mat - kRamp0) * kShades + s] = shade(base, s / double(kShades - 1));
    }
    // Seen through rounding gaps of the shaped window, the key colour should pass for the edge.
    pal[FRINGE] = cog ? scale(kMatColour[EDGE], 0.55) : scale(m.board, 0.5);
    return pal;
}

// ---- canvas: a material and a brightness per pixel, quantised to the ramps at the end ------------

struct Canvas {
    int w, h;
    std::vector<uint8_t> mat, busy;  // busy: something other than plain board or flex lies here
    std::vector<float> lum;
    Canvas(int w, int h) : w(w), h(h), mat(w * h, KEY), busy(w * h, 0), lum(w * h, 0.f) {}
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Mat at(int x, int y) const { return in(x, y) ? Mat(mat[y * w + x]) : KEY; }
    void set(int x, int y, Mat m, double l, bool claim = true) {
        if (!in(x, y)) return;
        mat[y * w + x] = m, lum[y * w + x] = float(l), busy[y * w + x] = claim;
    }
    void add(int x, int y, double dl) { if (in(x, y)) lum[y * w + x] += float(dl); }
};

double noise(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16, h *= 0x7feb352du, h ^= h >> 15, h *= 0x846ca68bu, h ^= h >> 16;
    return h / 4294967296.0;
}

struct Rng {  // xorshift32: part placement must not change between builds
    uint32_t s;
    int range(int a, int b) { s ^= s << 13, s ^= s >> 17, s ^= s << 5; return a + int(s % uint32_t(b - a + 1)); }
};

using Shape = std::function<bool(int, int)>;
using LumFn = std::function<double(int, int)>;

Shape boxShape(Box b) {
    return [b](int x, int y) {
        if (x < b.x0 || x > b.x1 || y < b.y0 || y > b.y1) return false;
        if (b.r == 0) return true;
        double px = x + 0.5, py = y + 0.5;
        double cx = std::clamp(px, b.x0 + double(b.r), b.x1 + 1.0 - b.r);
        double cy = std::clamp(py, b.y0 + double(b.r), b.y1 + 1.0 - b.r);
        return std::hypot(px - cx, py - cy) <= b.r;
    };
}
Shape circle(double cx, double cy, double r) {
    return [=](int x, int y) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r; };
}
// A round panel's glass must still contain the square active area, so it is a squircle.
Shape squircle(Box b) {
    double cx = (b.x0 + b.x1 + 1) / 2.0, cy = (b.y0 + b.y1 + 1) / 2.0;
    double ax = (b.x1 + 1 - b.x0) / 2.0, ay = (b.y1 + 1 - b.y0) / 2.0;
    return [=](int x, int y) {
        return std::pow(std::fabs(x + 0.5 - cx) / ax, 4) + std::pow(std::fabs(y + 0.5 - cy) / ay, 4) <= 1;
    };
}
Box grow(Box b, int d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d, b.r}; }

// Edge light from the top left: +1 on an upper-left rim, -1 on a lower-right rim, 0 inside.
double bevel(const Shape& s, int x, int y, int r) {
    if (s(x - r, y - r) && s(x + r, y + r) && s(x - r, y + r) && s(x + r, y - r) &&
        s(x - r, y) && s(x + r, y) && s(x, y - r) && s(x, y + r))
        return 0;
    double nx = 0, ny = 0, d = r + 1;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            double dd = std::hypot(dx, dy);
            if (dd == 0 || dd > r || s(x + dx, y + dy)) continue;
            d = std::min(d, dd), nx += dx / dd, ny += dy / dd;
        }
    double n = std::hypot(nx, ny);
    if (d > r || n == 0) return 0;
    return (-nx - ny) / (n * M_SQRT2) * (1.0 - (d - 1) / r);
}

void fill(Canvas& c, Box bb, const Shape& s, Mat m, const LumFn& lum, int r = 0, double k = 0,
          bool claim = true) {
    for (int y = std::max(bb.y0, 0); y <= std::min(bb.y1, c.h - 1); ++y)
        for (int x = std::max(bb.x0, 0); x <= std::min(bb.x1, c.w - 1); ++x)
            if (s(x, y)) c.set(x, y, m, lum(x, y) + (r ? k * bevel(s, x, y, r) : 0), claim);
}
void fillBox(Canvas& c, Box b, Mat m, const LumFn& lum, int r = 0, double k = 0) {
    fill(c, b, boxShape(b), m, lum, r, k);
}
LumFn flat(double l) { return [l](int, int) { return l; }; }

// Darkens the board or flex just below and right of a raised shape.
void shadow(Canvas& c, Box bb, const Shape& s, int off, double amount) {
    for (int y = bb.y0; y <= bb.y1 + off; ++y)
        for (int x = bb.x0; x <= bb.x1 + off; ++x) {
            Mat m = c.at(x, y);
            if ((m == BOARD || m == FPC) && !s(x, y) && s(x - off, y - off))
                c.add(x, y, -amount), c.busy[y * c.w + x] = 1;
        }
}

// ---- 5x7 font ----------------------------------------------------------------------------------

struct Glyph { char ch; uint8_t rows[7]; };  // 5 bits per row, bit 4 is the left column
const Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
};

int textWidth(const std::string& s, int sc) { return (int(s.size()) * 6 - 1) * sc; }

// Silkscreen text; characters without a glyph (the space) just advance.
void text(Canvas& c, int x, int y, const std::string& s, int sc, double lum = 0.62) {
    int cx = x;
    for (char ch : s) {
        if (ch == '\n') { cx = x, y += 9 * sc; continue; }
        for (const Glyph& g : kFont) {
            if (g.ch != ch) continue;
            for (int row = 0; row < 7 * sc; ++row)
                for (int col = 0; col < 5 * sc; ++col)
                    if (g.rows[row / sc] & (16 >> col / sc))
                        c.set(cx + col, y + row, SILK, lum + 0.05 * noise(cx + col, y + row, 7));
        }
        cx += 6 * sc;
    }
}

// ---- parts of a module -------------------------------------------------------------------------

void holes(Canvas& c, const Module& m) {
    int r = m.holeR, in = r + 3;
    const int cx[] = {m.body.x0 + in, m.body.x1 + 1 - in}, cy[] = {m.body.y0 + in, m.body.y1 + 1 - in};
    for (int corner = 0; corner < 4; ++corner) {
        if (!(m.holes >> corner & 1)) continue;
        double x = cx[corner & 1], y = cy[corner >> 1];
        Box bb{int(x) - r - 1, int(y) - r - 1, int(x) + r + 1, int(y) + r + 1};
        fill(c, bb, circle(x, y, r), COPPER, flat(0.52), 2, 0.25);
        Shape hole = circle(x, y, 0.55 * r);
        fill(c, bb, hole, DARK, flat(0.06), 2, -0.1);
    }
}

void header(Canvas& c, const Module& m) {
    const Header& h = m.header;
    if (h.side == NONE) return;
    bool across = h.side == TOP || h.side == BOTTOM;
    int p = m.pitch, ts = m.ts;
    std::vector<std::string> names;
    for (const char* s = h.names; *s;) {
        const char* e = std::strchr(s, ' ');
        names.emplace_back(s, e ? e : s + std::strlen(s));
        s = e ? e + 1 : s + std::strlen(s);
    }
    // silkscreen outline around the pad row
    int len = (h.n - 1) * p, half = p / 2 + 1;
    Box out = across ? Box{h.x - half, h.y - half, h.x + len + half, h.y + half}
                     : Box{h.x - half, h.y - half, h.x + half, h.y + len + half};
    Shape ring = [&](int x, int y) { return boxShape(out)(x, y) && !boxShape(grow(out, -ts))(x, y); };
    fill(c, out, ring, SILK, flat(0.6));
    for (int i = 0; i < h.n; ++i) {
        int x = h.x + (across ? i * p : 0), y = h.y + (across ? 0 : i * p);
        double pr = std::max(2.5, 0.36 * p);
        Box bb{x - int(pr) - 1, y - int(pr) - 1, x + int(pr) + 1, y + int(pr) + 1};
        Shape pad = i == 0 ? boxShape(grow(Box{x, y, x, y}, int(pr))) : circle(x + 0.5, y + 0.5, pr);
        fill(c, bb, pad, TIN, flat(0.5), 2, 0.2);
        // solder dome lit from the top left, with the cut pin end in the middle
        double sr = 0.28 * p;
        fill(c, bb, circle(x + 0.5, y + 0.5, sr), TIN,
             [&](int px, int py) { return 0.62 - 0.3 * ((px - x) + (py - y)) / (2 * sr); }, 1, 0.2);
        int pin = std::max(1, int(0.1 * p));
        fillBox(c, {x - pin, y - pin, x + pin, y + pin}, GOLD,
                [&](int px, int py) { return 0.7 - 0.05 * ((px - x) + (py - y)); });
        std::string name = names.empty() ? (i == 0 ? "1" : i == h.n - 1 ? std::to_string(h.n) : "")
                                         : i < int(names.size()) ? names[i] : "";
        if (name.empty()) continue;
        int tw = textWidth(name, ts), gap = half + 2;
        if (names.empty())  // numbers only: beside the row, outside the outline
            text(c, i == 0 ? x - gap - tw : x + gap, y - 3 * ts, name, ts);
        else if (h.side == TOP) text(c, x - tw / 2, y + gap, name, ts);
        else if (h.side == BOTTOM) text(c, x - tw / 2, y - gap - 7 * ts, name, ts);
        else if (h.side == RIGHT) text(c, x - gap - tw, y - 3 * ts, name, ts);
        else text(c, x + gap, y - 3 * ts, name, ts);
    }
}

// Flex cable in its own frame: u runs away from the glass, v across.
void flex(Canvas& c, const Module& m) {
    const Flex& f = m.flex;
    if (f.side == NONE) return;
    bool down = f.side == BOTTOM;
    int u0 = down ? f.box.y0 : f.box.x0, u1 = down ? f.box.y1 : f.box.x1;
    int v0 = down ? f.box.x0 : f.box.y0, v1 = down ? f.box.x1 : f.box.y1;
    double vc = (v0 + v1 + 1) / 2.0, wide = (v1 + 1 - v0) / 2.0, narrow = f.narrow / 2.0;
    auto halfAt = [=](double u) {
        return std::max(narrow, wide - std::max(0.0, u - (u0 + f.taper)));
    };
    auto uv = [=](int x, int y) { return down ? std::pair{y + 0.5, x + 0.5} : std::pair{x + 0.5, y + 0.5}; };
    auto inside = [=](int x, int y, double margin) {
        auto [u, v] = uv(x, y);
        return u >= u0 && u <= u1 + 1 && std::fabs(v - vc) <= halfAt(u) - margin;
    };
    Shape s = [=](int x, int y) { return inside(x, y, 0); };
    double mm = m.pitch / 2.54;
    int fp = std::max(4, int(std::lround(0.7 * mm)));           // trace pitch
    int fingers = int(std::lround(3 * mm));                      // exposed contact length
    fill(c, f.box, s, FPC, [&](int x, int y) {
        auto [u, v] = uv(x, y);
        double lum = 0.5 + 0.05 * (u - u0) / (u1 - u0) - 0.04 * (v - vc) / wide;
        // copper traces under the polyimide, then bare gold fingers at the end
        int lane = int(std::floor((v - vc) / fp + 100)) - 100;
        bool onTrace = std::fabs(v - vc - (lane + 0.5) * fp) < fp * 0.28 && inside(x, y, fp * 0.6);
        if (onTrace) lum += 0.12;
        if (u > u1 + 1 - fingers) lum -= 0.06;
        return lum;
    }, 2, 0.15, false);
    for (int y = f.box.y0; y <= f.box.y1; ++y)
        for (int x = f.box.x0; x <= f.box.x1; ++x) {
            auto [u, v] = uv(x, y);
            int lane = int(std::floor((v - vc) / fp + 100)) - 100;
            if (!inside(x, y, fp * 0.6) || u <= u1 + 1 - fingers + 2 || u > u1 - 1 ||
                std::fabs(v - vc - (lane + 0.5) * fp) >= fp * 0.3)
                continue;
            c.set(x, y, GOLD, 0.6 + 0.15 * (u1 - u) / fingers - 0.1 * (v - vc) / wide);
        }
}

// Small 0603 chips, SOT-23 transistors and vias, placed only where the board or flex is free.
void parts(Canvas& c, const Module& m, Mat base, uint32_t seed) {
    Rng rng{seed};
    double mm = m.pitch / 2.54;
    auto px = [&](double v) { return std::max(2, int(std::lround(v * mm))); };
    int placed = 0, vias = 0;
    for (int tries = 0; tries < 4000 && placed < m.parts; ++tries) {
        int kind = rng.range(0, 3);
        bool vert = rng.range(0, 1);
        int w = kind == 2 ? px(2.9) : kind == 3 ? px(0.7) : px(1.6);
        int h = kind == 2 ? px(2.4) : kind == 3 ? w : px(0.8);
        if (vert) std::swap(w, h);
        int x = rng.range(0, c.w - w), y = rng.range(0, c.h - h), mg = std::max(2, px(0.6));
        bool free = true;
        for (int yy = y - mg; yy < y + h + mg && free; ++yy)
            for (int xx = x - mg; xx < x + w + mg && free; ++xx)
                free = c.at(xx, yy) == base && !c.busy[yy * c.w + xx];
        if (!free) continue;
        Box b{x, y, x + w - 1, y + h - 1};
        if (kind == 3) {  // a via is not a part; a few are enough
            if (vias == 3) continue;
            ++vias;
            fill(c, b, circle(x + w / 2.0, y + h / 2.0, w / 2.0), TIN, flat(0.5), 1, 0.2);
            c.set(x + w / 2, y + h / 2, DARK, 0.1);
            continue;
        }
        Shape body = boxShape(b);
        shadow(c, b, body, m.dot, 0.12);
        if (kind == 2) {  // SOT-23: one lead on one long side, two on the other
            int leg = std::max(1, px(0.45));
            Box core = vert ? Box{x + leg, y, x + w - 1 - leg, y + h - 1} : Box{x, y + leg, x + w - 1, y + h - 1 - leg};
            for (double t : {0.2, 0.8, 0.5}) {
                int along = int(t * (vert ? h : w)) - leg / 2, near = t == 0.5 ? 0 : (vert ? w : h) - leg;
                Box l = vert ? Box{x + near, y + along, x + near + leg - 1, y + along + leg - 1}
                             : Box{x + along, y + near, x + along + leg - 1, y + near + leg - 1};
                fillBox(c, l, TIN, flat(0.6));
            }
            fillBox(c, core, DARK, flat(0.32), 1, 0.3);
        } else {
            int cap = std::max(1, (vert ? h : w) / 4);
            Mat bodyMat = kind == 0 ? DARK : CERAMIC;
            fillBox(c, b, TIN, flat(0.62), 1, 0.25);
            fillBox(c, vert ? Box{x, y + cap, x + w - 1, y + h - 1 - cap} : Box{x + cap, y, x + w - 1 - cap, y + h - 1},
                    bodyMat, flat(kind == 0 ? 0.3 : 0.5), 1, 0.25);
        }
        ++placed;
    }
}

Canvas render(const Module& m) {
    Canvas c(m.pw, m.ph);
    uint32_t seed = 0;
    for (const char* p = m.name; *p; ++p) seed = seed * 131 + uint8_t(*p);
    bool cog = m.body.empty();
    int ts = m.ts;
    Box all{0, 0, m.pw - 1, m.ph - 1};

    if (!cog) {
        fill(c, m.body, boxShape(m.body), BOARD, [&](int x, int y) {
            return 0.5 + 0.07 * (0.5 - (0.6 * x / m.pw + 0.4 * y / m.ph)) + 0.03 * (noise(x, y, seed) - 0.5);
        }, 2 * ts + 1, 0.22, false);
        holes(c, m);
        header(c, m);
        if (!m.fold.empty()) fillBox(c, m.fold, FPC, flat(0.45), 1, 0.2);
    }
    flex(c, m);

    Shape glass = m.round ? [g = squircle(m.glass), l = boxShape(m.ledge)](int x, int y) { return g(x, y) || l(x, y); }
                          : boxShape(m.glass);
    Box gb = m.glass;
    if (!m.ledge.empty()) gb.y1 = std::max(gb.y1, m.ledge.y1);
    shadow(c, gb, glass, 2 * ts + (cog ? 0 : 1), 0.16);
    fill(c, gb, glass, EDGE, [&](int x, int y) {  // glass with a soft diagonal reflection
        double band = (x - gb.x0) * 0.8 + (y - gb.y0) - 0.35 * (gb.x1 - gb.x0);
        return 0.42 + 0.1 * std::exp(-band * band / 6000.0) - 0.05 * (y - gb.y0) / (gb.y1 - gb.y0 + 1);
    }, 3, 0.35);

    Box active{m.ax, m.ay, m.ax + m.dw * m.dot - 1, m.ay + m.dh * m.dot - 1};
    Box polariser = grow(active, m.frame);
    if (!m.ic.empty()) {
        // faint ITO leads from the driver chip to the polariser edge
        bool wide = m.ic.x1 - m.ic.x0 > m.ic.y1 - m.ic.y0;
        for (int y = gb.y0; y <= gb.y1; ++y)
            for (int x = gb.x0; x <= gb.x1; ++x) {
                bool between = wide ? x > m.ic.x0 && x < m.ic.x1 && y > polariser.y1 && y < m.ic.y0
                                    : y > m.ic.y0 && y < m.ic.y1 && x > polariser.x1 && x < m.ic.x0;
                if (between && c.at(x, y) == EDGE && (wide ? x : y) % 3 == 0) c.add(x, y, 0.06);
            }
        fillBox(c, m.ic, DARK, [&](int, int y) { return 0.3 - 0.08 * (y - m.ic.y0) / (m.ic.y1 - m.ic.y0 + 1); }, 1, 0.35);
    }
    if (m.round) {
        Box inner = grow(m.glass, -m.frame);
        fill(c, inner, squircle(inner), GLASS, flat(0));
    }
    fillBox(c, polariser, GLASS, flat(0));
    fillBox(c, active, MARKER, flat(0));

    text(c, m.lx, m.ly, m.label, ts);
    parts(c, m, cog ? FPC : BOARD, seed);
    (void)all;
    return c;
}

// Quantises the brightness to the material's ramp with a 4x4 ordered dither.
std::vector<uint8_t> indices(const Canvas& c) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<uint8_t> out(c.w * c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            int i = y * c.w + x;
            Mat m = Mat(c.mat[i]);
            if (m < kRamp0) { out[i] = m; continue; }
            double t = std::clamp(double(c.lum[i]), 0.0, 1.0) * (kShades - 1) + (bayer[y & 3][x & 3] + 0.5) / 16 - 0.5;
            out[i] = uint8_t(kRamp0 + (m - kRamp0) * kShades + std::clamp(int(std::lround(t)), 0, kShades - 1));
        }
    // the simulator reads the meaning of the reserved entries from the top-left pixels
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(i);
    return out;
}

// ---- BMP files ---------------------------------------------------------------------------------

void put(std::vector<uint8_t>& b, uint32_t v, int n) { for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> 8 * i)); }
uint32_t get(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | (at + i < b.size() ? b[at + i] : 0);
    return v;
}

// rows: top row first, one byte per pixel already packed to `bits` per pixel
std::vector<uint8_t> bmp(int w, int h, int bits, const std::vector<RGB>& pal, const std::vector<std::vector<uint8_t>>& rows) {
    uint32_t stride = (w * bits + 31) / 32 * 4, offset = 54 + 4 * uint32_t(pal.size());
    std::vector<uint8_t> b{'B', 'M'};
    put(b, offset + stride * h, 4), put(b, 0, 4), put(b, offset, 4);
    put(b, 40, 4), put(b, w, 4), put(b, h, 4), put(b, 1, 2), put(b, bits, 2), put(b, 0, 4);
    put(b, stride * h, 4), put(b, 2835, 4), put(b, 2835, 4), put(b, uint32_t(pal.size()), 4), put(b, 0, 4);
    for (RGB c : pal)
        for (double v : {c.b, c.g, c.r, 0.0}) b.push_back(uint8_t(std::clamp(std::lround(v), 0L, 255L)));
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row = rows[y];
        row.resize(stride, 0);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

bool insideCircle(int x, int y) { return std::pow(x + 0.5 - 64, 2) + std::pow(y + 0.5 - 64, 2) <= 64 * 64; }

std::vector<uint8_t> roundMask() {
    std::vector<std::vector<uint8_t>> rows(128, std::vector<uint8_t>(16, 0));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (insideCircle(x, y)) rows[y][x / 8] |= uint8_t(0x80 >> x % 8);
    return bmp(128, 128, 1, {{0, 0, 0}, {255, 255, 255}}, rows);
}

bool writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(f);
}
std::vector<uint8_t> readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Image { int w = 0, h = 0, bits = 0; std::vector<RGB> pal; std::vector<std::vector<uint8_t>> px; };  // px: top row first

// Reads an uncompressed 1- or 8-bit BMP; returns an empty image on anything else.
Image readBmp(const std::vector<uint8_t>& b) {
    Image im;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || get(b, 14, 4) != 40 || get(b, 30, 4) != 0) return im;
    int w = int(get(b, 18, 4)), h = int(int32_t(get(b, 22, 4))), bits = int(get(b, 28, 2));
    uint32_t used = get(b, 46, 4), colours = used ? used : 1u << bits, offset = get(b, 10, 4);
    uint32_t stride = (w * bits + 31) / 32 * 4;
    if ((bits != 1 && bits != 8) || w <= 0 || h == 0 || colours > 256 ||
        b.size() < offset + stride * uint32_t(std::abs(h)) || offset < 54 + 4 * colours)
        return im;
    im.w = w, im.h = std::abs(h), im.bits = bits;
    for (uint32_t i = 0; i < colours; ++i)
        im.pal.push_back({double(b[54 + 4 * i + 2]), double(b[54 + 4 * i + 1]), double(b[54 + 4 * i])});
    for (int y = 0; y < im.h; ++y) {
        size_t row = offset + size_t(h > 0 ? im.h - 1 - y : y) * stride;
        std::vector<uint8_t> r(w);
        for (int x = 0; x < w; ++x) r[x] = bits == 8 ? b[row + x] : (b[row + x / 8] >> (7 - x % 8)) & 1;
        im.px.push_back(r);
    }
    return im;
}

// ---- check -------------------------------------------------------------------------------------

// Finds the active area exactly like the simulator, then checks what the simulator assumes
// without checking: a marker rectangle of the right size, clean top row, no key colour inside.
bool checkModule(const Module& m, const Image& im) {
    auto fail = [&](const std::string& why) { std::printf("%-8s FAIL: %s\n", m.name, why.c_str()); return false; };
    if (im.bits != 8 || im.w != m.pw || im.h != m.ph) return fail("not an 8-bit BMP of the expected size");
    auto px = im.px;
    int key = px[0][0], fringe = px[0][1], glass = px[0][2], marker = px[0][3];
    if (key == fringe || key == glass || key == marker || fringe == glass || fringe == marker || glass == marker)
        return fail("marker indices are not distinct");
    for (int x = 1; x < 4; ++x) px[0][x] = uint8_t(key);
    int x = im.w / 2, y1 = -1;
    for (int y = 0; y < std::min(m.dh, im.h) && y1 < 0; ++y) if (px[y][x] == marker) y1 = y;
    if (y1 < 0) { x = im.w / 3; for (int y = 0; y < im.h && y1 < 0; ++y) if (px[y][x] == marker) y1 = y; }
    if (y1 < 0) return fail("active area not found");
    int y2 = y1, x1 = x;
    while (y2 + 1 < im.h && px[y2 + 1][x] == marker) ++y2;
    int ym = y1 + (y2 - y1) / 2;
    while (x1 > 0 && px[ym][x1 - 1] == marker) --x1;
    int dot = (y2 - y1 + 1) / m.dh;
    if (dot == 0) return fail("active area lower than the display");
    std::printf("%-8s origin %3d,%-3d dot %d  logical %dx%d", m.name, x1 / dot, y1 / dot, dot, im.w / dot, im.h / dot);
    bool ok = dot == m.dot && x1 / dot == m.ax / m.dot && y1 / dot == m.ay / m.dot;
    // the marker must cover the active rectangle and nothing else
    long count = 0;
    for (int y = 0; y < im.h; ++y)
        for (int xx = 0; xx < im.w; ++xx) {
            bool in = xx >= m.ax && xx < m.ax + m.dw * m.dot && y >= m.ay && y < m.ay + m.dh * m.dot;
            if ((px[y][xx] == marker) != in) ++count;
        }
    if (count) std::printf("  [%ld pixels break the marker rectangle]", count), ok = false;
    for (int xx = 0; xx < im.w; ++xx) if (px[0][xx] != key) { std::printf("  [top row not key]"), ok = false; break; }
    // every key pixel must be reachable from the picture border: none inside the outline
    std::vector<uint8_t> seen(im.w * im.h, 0);
    std::vector<std::pair<int, int>> todo;
    for (int y = 0; y < im.h; ++y)
        for (int xx = 0; xx < im.w; ++xx)
            if ((y == 0 || xx == 0 || y == im.h - 1 || xx == im.w - 1) && px[y][xx] == key)
                seen[y * im.w + xx] = 1, todo.push_back({xx, y});
    while (!todo.empty()) {
        auto [cx, cy] = todo.back();
        todo.pop_back();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= im.w || ny >= im.h || seen[ny * im.w + nx] || px[ny][nx] != key) continue;
            seen[ny * im.w + nx] = 1, todo.push_back({nx, ny});
        }
    }
    for (int i = 0; i < im.w * im.h; ++i)
        if (px[i / im.w][i % im.w] == key && !seen[i]) { std::printf("  [key colour inside the outline]"), ok = false; break; }
    std::printf("  %s\n", ok ? "ok" : "MISMATCH");
    return ok;
}

bool checkMask(const Image& im) {
    bool ok = im.bits == 1 && im.w == 128 && im.h == 128 && im.pal.size() == 2 &&
              im.pal[0].r == 0 && im.pal[1].r == 255;
    for (int y = 0; ok && y < 128; ++y)
        for (int x = 0; x < 128; ++x) ok = ok && (im.px[y][x] == 1) == insideCircle(x, y);
    std::printf("%-8s 128x128 circle mask  %s\n", "round128", ok ? "ok" : "MISMATCH");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: photogen OUTDIR | photogen --check OUTDIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[argc - 1];
    bool ok = true;
    if (check) {
        for (const Module& m : kModules) ok = checkModule(m, readBmp(readFile(dir / (std::string(m.name) + ".bmp")))) && ok;
        ok = checkMask(readBmp(readFile(dir / "round128.bmp"))) && ok;
        return ok ? 0 : 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const Module& m : kModules) {
        Canvas c = render(m);
        std::vector<uint8_t> idx = indices(c);
        std::vector<std::vector<uint8_t>> rows;
        for (int y = 0; y < c.h; ++y) rows.emplace_back(idx.begin() + y * c.w, idx.begin() + (y + 1) * c.w);
        ok = writeFile(dir / (std::string(m.name) + ".bmp"), bmp(c.w, c.h, 8, palette(m), rows)) && ok;
    }
    ok = writeFile(dir / "round128.bmp", roundMask()) && ok;
    if (!ok) std::fprintf(stderr, "photogen: cannot write to %s\n", dir.c_str());
    return ok ? 0 : 1;
}
