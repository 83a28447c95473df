// photogen: draws the module photographs and the round display mask.
//
//   photogen OUTDIR           writes PNL-T1.bmp, PNL-G1.bmp ... PNL-G12.bmp and round128.bmp
//   photogen --check OUTDIR   re-reads them and locates each active area the way the simulator does
//
// Every picture is a pure function of the module table below: no clock and no system randomness,
// so a rebuild gives byte-identical files. See photogen.md for how to change a module's look.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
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
struct Flex {  // cable leaving the glass (BOTTOM or RIGHT), narrowing to `narrow` after `taper`
    Side side = NONE;
    Box box = {};
    int narrow = 0, taper = 0;
};

struct Module {
    const char *name, *label;    // file name; text printed on the board ('\n' starts a line)
    int dw, dh, pw, ph, dot;     // display pixels, picture pixels, picture pixels per display pixel
    int ax, ay;                  // top-left corner of the active area in the picture
    RGB board = {};              // solder mask colour (boards only)
    Box body = {};               // board outline; empty for a bare chip-on-glass panel
    int holeR = 0, holes = 0;    // mounting hole ring radius; corners: 1 TL, 2 TR, 4 BL, 8 BR
    Box glass = {};              // glass panel (rectangular, or the squircle's bounds if round)
    int frame = 4;               // black polariser margin around the active area
    bool round = false;
    Box ledge = {}, ic = {};     // glass ledge below a round panel; driver chip on the glass
    Box fold = {};               // flex strip showing where the panel's cable folds behind a board
    Header header = {};
    Flex flex = {};
    int pitch = 20;              // 2.54 mm in picture pixels: sizes pins, parts and flex traces
    int lx = 0, ly = 0, ts = 1;  // label position and text scale
    int parts = 0, big = 0;      // small SMD parts, and big ones (SO-8, power inductor)
};

// Panels shown at half size on screen (dot 2, module factor 1) print at double text scale so
// their labels stay legible. Everything but board, glass and flex is drawn inside those shapes,
// so the outline the shaped window is cut from stays clean.
// clang-format off
const RGB kGreen = {34, 112, 64}, kBlue = {26, 68, 148}, kNavy = {22, 50, 118}, kBlack = {40, 42, 46};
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
     .header = {TOP, 7, 78, 13, "GND VCC D0 D1 RES DC CS"}, .lx = 214, .ly = 6, .parts = 5},
    {.name = "PNL-G3", .label = "PNL-G3\n128x64", .dw = 128, .dh = 64, .pw = 280, .ph = 182, .dot = 2,
     .ax = 12, .ay = 38, .board = kBlack, .body = {2, 2, 277, 179, 6}, .holeR = 6, .holes = 3,
     .glass = {5, 32, 274, 174, 1}, .fold = {100, 171, 179, 178},
     .header = {TOP, 7, 80, 12, "GND VDD SCK SDA RST DC CS"}, .lx = 216, .ly = 6, .parts = 5},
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
    {.name = "PNL-G9", .label = "PNL-G9\n128x128", .dw = 128, .dh = 128, .pw = 350, .ph = 624, .dot = 2,
     .ax = 46, .ay = 30, .glass = {16, 6, 333, 334, 1}, .frame = 6, .ic = {95, 306, 254, 317},
     .flex = {BOTTOM, {90, 330, 259, 620}, 110, 60}, .lx = 134, .ly = 440, .ts = 2, .parts = 5},
    {.name = "PNL-G10", .label = "PNL-G10\n128x128", .dw = 128, .dh = 128, .pw = 332, .ph = 570, .dot = 2,
     .ax = 38, .ay = 32, .glass = {3, 3, 328, 316}, .frame = 5, .round = true,
     .ledge = {96, 280, 235, 346, 2}, .ic = {116, 326, 215, 337},
     .flex = {BOTTOM, {96, 342, 235, 566}, 100, 40}, .lx = 125, .ly = 420, .ts = 2, .parts = 4},
    {.name = "PNL-G11", .label = "PNL-G11\n256x64", .dw = 256, .dh = 64, .pw = 594, .ph = 314, .dot = 2,
     .ax = 42, .ay = 20, .glass = {8, 6, 585, 194, 1}, .frame = 6, .ic = {197, 170, 396, 181},
     .flex = {BOTTOM, {190, 190, 403, 310}, 150, 30}, .lx = 256, .ly = 222, .ts = 2, .parts = 4},
    {.name = "PNL-G12", .label = "PNL-G12 256x64", .dw = 256, .dh = 64, .pw = 604, .ph = 270, .dot = 2,
     .ax = 46, .ay = 16, .board = kGreen, .body = {2, 2, 601, 267, 8}, .holeR = 8, .holes = 15,
     .glass = {34, 6, 569, 182, 1}, .frame = 6, .ic = {220, 160, 383, 170}, .fold = {250, 178, 353, 187},
     .header = {BOTTOM, 7, 242, 252, "GND VCC SCK SDA RES DC CS"}, .lx = 60, .ly = 214, .parts = 10,
     .big = 2},
};

// ---- palette: the four reserved entries, then one shading ramp per material ----------------------

enum Mat : uint8_t { KEY, FRINGE, GLASS, MARKER, BOARD, SILK, COPPER, GOLD, TIN, EDGE, FPC, DARK, CERAMIC,
                     MAT_END };
const RGB kMatColour[MAT_END] = {{255, 255, 255}, {}, {0, 0, 0}, {0, 0, 0}, {}, {232, 232, 220},
    {196, 116, 60}, {218, 172, 70}, {178, 180, 186}, {76, 86, 102}, {192, 112, 30}, {44, 44, 48},
    {168, 140, 104}};
// clang-format on
constexpr int kShades = 24, kRamp0 = MARKER + 1;
static_assert(kRamp0 + (MAT_END - kRamp0) * kShades <= 256);

RGB scale(RGB c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// Shade 0 is nearly black, the middle shade is the material colour, the top fades towards white.
RGB shade(RGB base, double t)
{
    if (t < 0.5) return scale(base, 0.12 + 0.88 * t / 0.5);
    double k = 0.85 * std::pow((t - 0.5) / 0.5, 1.2);
    return {base.r + (255 - base.r) * k, base.g + (255 - base.g) * k, base.b + (255 - base.b) * k};
}

std::vector<RGB> palette(const Module& m)
{
    std::vector<RGB> pal(256, RGB{0, 0, 0});
    for (int mat = 0; mat < MAT_END; ++mat) {
        RGB base = mat == BOARD ? m.board : kMatColour[mat];
        if (mat < kRamp0) pal[mat] = base;
        for (int s = 0; mat >= kRamp0 && s < kShades; ++s)
            pal[kRamp0 + (mat - kRamp0) * kShades + s] = shade(base, s / double(kShades - 1));
    }
    // Key pixels left inside the shaped window by rounding should pass for the module's edge.
    pal[FRINGE] = m.body.empty() ? scale(kMatColour[EDGE], 0.55) : scale(m.board, 0.5);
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
    bool isFree(int x, int y, Mat base) const { return at(x, y) == base && !busy[y * w + x]; }
    // Only board, flex and glass may claim key pixels: a decoration straying past an edge must
    // not change the outline.
    void set(int x, int y, Mat m, double l, bool claim = true)
    {
        if (!in(x, y)) return;
        int i = y * w + x;
        if (mat[i] == KEY && m != BOARD && m != FPC && m != EDGE && m >= kRamp0) return;
        mat[i] = m, lum[i] = float(l), busy[i] = claim;
    }
    void add(int x, int y, double dl) { if (in(x, y)) lum[y * w + x] += float(dl); }
};

double noise(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16, h *= 0x7feb352du, h ^= h >> 15, h *= 0x846ca68bu, h ^= h >> 16;
    return h / 4294967296.0;
}

struct Rng {  // xorshift32, seeded from the module name
    uint32_t s;
    int range(int a, int b)
    {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return a + int(s % uint32_t(b - a + 1));
    }
};

using Shape = std::function<bool(int, int)>;
using LumFn = std::function<double(int, int)>;

Shape boxShape(Box b)
{
    return [b](int x, int y) {
        if (x < b.x0 || x > b.x1 || y < b.y0 || y > b.y1) return false;
        double px = x + 0.5, py = y + 0.5;
        double cx = std::clamp(px, b.x0 + double(b.r), b.x1 + 1.0 - b.r);
        double cy = std::clamp(py, b.y0 + double(b.r), b.y1 + 1.0 - b.r);
        return std::hypot(px - cx, py - cy) <= b.r;
    };
}
Shape circle(double cx, double cy, double r)
{
    return [=](int x, int y) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r; };
}
// A round panel's glass must still hold the square active area, which pokes out of any circle
// that fits the picture; a squircle holds it and still reads as round.
Shape squircle(Box b)
{
    double cx = (b.x0 + b.x1 + 1) / 2.0, cy = (b.y0 + b.y1 + 1) / 2.0;
    double ax = (b.x1 + 1 - b.x0) / 2.0, ay = (b.y1 + 1 - b.y0) / 2.0;
    return [=](int x, int y) {
        return std::pow((x + 0.5 - cx) / ax, 4) + std::pow((y + 0.5 - cy) / ay, 4) <= 1;
    };
}
Box grow(Box b, int d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d, b.r}; }

// Edge light from the top left: +1 on an upper-left rim, -1 on a lower-right rim, 0 inside.
double bevel(const Shape& s, int x, int y, int r)
{
    if (s(x - r, y - r) && s(x + r, y + r) && s(x - r, y + r) && s(x + r, y - r) && s(x - r, y) &&
        s(x + r, y) && s(x, y - r) && s(x, y + r))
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
    return (-nx - ny) / (n * std::numbers::sqrt2) * (1.0 - (d - 1) / r);
}

// Paints the shape inside bounds bb; r > 0 adds a lit bevel of that width and strength k.
void fill(Canvas& c, Box bb, const Shape& s, Mat m, const LumFn& lum, int r = 0, double k = 0,
          bool claim = true)
{
    for (int y = std::max(bb.y0, 0); y <= std::min(bb.y1, c.h - 1); ++y)
        for (int x = std::max(bb.x0, 0); x <= std::min(bb.x1, c.w - 1); ++x)
            if (s(x, y)) c.set(x, y, m, lum(x, y) + (r ? k * bevel(s, x, y, r) : 0), claim);
}
void fillBox(Canvas& c, Box b, Mat m, const LumFn& lum, int r = 0, double k = 0)
{
    fill(c, b, boxShape(b), m, lum, r, k);
}
LumFn flat(double l) { return [l](int, int) { return l; }; }

// Darkens the board or flex just below and right of a raised shape.
void shadow(Canvas& c, Box bb, const Shape& s, int off, double amount)
{
    for (int y = bb.y0; y <= bb.y1 + off; ++y)
        for (int x = bb.x0; x <= bb.x1 + off; ++x) {
            Mat m = c.at(x, y);
            if ((m == BOARD || m == FPC) && !s(x, y) && s(x - off, y - off))
                c.add(x, y, -amount), c.busy[y * c.w + x] = 1;
        }
}

// ---- silkscreen text: a 5x7 font, each glyph its character and 7 rows of '@' + 5 bits ------------

const char kFont[] =
    "0NQSUYQN1DLDDDDN2NQABDH_3_BDBAQN4BFJR_BB5_P^AAQN6FHP^QQN7_ABDHHH8NQQNQQN9NQQOABLANQQQ_QQB^QQ^QQ^"
    "CNQPPPQND\\RQQQR\\E_PP^PP_F_PP^PPPGNQPWQQOHQQQ_QQQINDDDDDNJGBBBBRLKQRTXTRQLPPPPPP_MQ[UUQQQNQQYUSQQ"
    "ONQQQQQNP^QQ^PPPQNQQQURMR^QQ^TRQSOPPNAA^T_DDDDDDUQQQQQQNVQQQQQJDWQQQUUUJXQQJDJQQYQQQJDDDZ_ABDHP_"
    "x@@QJDJQ-@@@_@@@.@@@@@LL/@ABDHP@";

int textWidth(const std::string& s, int sc) { return (int(s.size()) * 6 - 1) * sc; }

// Characters without a glyph, such as the space, just advance.
void text(Canvas& c, int x, int y, const std::string& s, int sc)
{
    int cx = x;
    for (char ch : s) {
        if (ch == '\n') {
            cx = x, y += 9 * sc;
            continue;
        }
        for (const char* g = kFont; *g && ch != ' '; g += 8) {
            if (*g != ch) continue;
            for (int row = 0; row < 7 * sc; ++row)
                for (int col = 0; col < 5 * sc; ++col)
                    if ((g[1 + row / sc] - '@') & (16 >> col / sc))
                        c.set(cx + col, y + row, SILK, 0.62 + 0.05 * noise(cx + col, y + row, 7));
        }
        cx += 6 * sc;
    }
}

// ---- the parts of a module -----------------------------------------------------------------------

void holes(Canvas& c, const Module& m)
{
    int r = m.holeR, in = r + 3;
    const int cx[] = {m.body.x0 + in, m.body.x1 + 1 - in}, cy[] = {m.body.y0 + in, m.body.y1 + 1 - in};
    for (int corner = 0; corner < 4; ++corner) {
        if (!(m.holes >> corner & 1)) continue;
        double x = cx[corner & 1], y = cy[corner >> 1];
        Box bb{int(x) - r - 1, int(y) - r - 1, int(x) + r + 1, int(y) + r + 1};
        fill(c, bb, circle(x, y, r), COPPER, flat(0.52), 2, 0.25);
        fill(c, bb, circle(x, y, 0.55 * r), DARK, flat(0.06), 2, -0.1);
    }
}

void header(Canvas& c, const Module& m)
{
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
    int len = (h.n - 1) * p, half = int(0.45 * p) + 1;
    Box out = across ? Box{h.x - half, h.y - half, h.x + len + half, h.y + half}
                     : Box{h.x - half, h.y - half, h.x + half, h.y + len + half};
    Shape outer = boxShape(out), inner = boxShape(grow(out, -ts));
    fill(c, out, [&](int x, int y) { return outer(x, y) && !inner(x, y); }, SILK, flat(0.6));
    for (int i = 0; i < h.n; ++i) {
        int x = h.x + (across ? i * p : 0), y = h.y + (across ? 0 : i * p);
        double pr = std::max(2.5, 0.36 * p), sr = 0.28 * p;
        int pin = std::max(1, int(0.1 * p));
        Box bb{x - int(pr) - 1, y - int(pr) - 1, x + int(pr) + 1, y + int(pr) + 1};
        // gold pad (square for pin 1), solder dome lit from the top left, cut pin end
        Shape pad = i == 0 ? boxShape(grow(Box{x, y, x, y}, int(pr))) : circle(x + 0.5, y + 0.5, pr);
        fill(c, bb, pad, GOLD, flat(0.5), 2, 0.25);
        LumFn dome = [&](int px, int py) { return 0.62 - 0.3 * ((px - x) + (py - y)) / (2 * sr); };
        fill(c, bb, circle(x + 0.5, y + 0.5, sr), TIN, dome, 1, 0.2);
        fillBox(c, {x - pin, y - pin, x + pin, y + pin}, GOLD,
                [&](int px, int py) { return 0.7 - 0.05 * ((px - x) + (py - y)); });

        std::string name = i < int(names.size()) ? names[i] : "";
        if (names.empty() && (i == 0 || i == h.n - 1)) name = std::to_string(i + 1);
        if (name.empty()) continue;
        int tw = textWidth(name, ts), gap = half + 1 + ts;
        if (names.empty())  // numbers only: at both ends of the row
            text(c, i == 0 ? x - gap - tw : x + gap, y - 3 * ts, name, ts);
        else if (h.side == TOP) text(c, x - tw / 2, y + gap, name, ts);
        else if (h.side == BOTTOM) text(c, x - tw / 2, y - gap - 7 * ts, name, ts);
        else if (h.side == RIGHT) text(c, x - gap - tw, y - 3 * ts, name, ts);
        else text(c, x + gap, y - 3 * ts, name, ts);
    }
}

// Copper traces from the header pins to the folded flex, as L shapes that never cross: the further
// a pin's target lies out to the side, the nearer to the header it turns.
void traces(Canvas& c, const Module& m)
{
    const Header& h = m.header;
    if (m.fold.empty() || (h.side != TOP && h.side != BOTTOM) || h.n < 2) return;
    int dir = m.fold.y0 > h.y ? 1 : -1, edge = dir > 0 ? m.fold.y0 + 2 : m.fold.y1 - 2;
    int tw = std::max(1, m.pitch / 10), margin = m.pitch / 2;
    int clear = int(0.45 * m.pitch) + 3 + 8 * m.ts, step = 2 * tw + 2;
    auto pin = [&](int i) { return h.x + i * m.pitch; };
    auto target = [&](int i) { return m.fold.x0 + margin + i * (m.fold.x1 - m.fold.x0 - 2 * margin) / (h.n - 1); };
    auto seg = [&](int xa, int ya, int xb, int yb) {
        for (int y = std::min(ya, yb); y < std::max(ya, yb) + tw; ++y)
            for (int x = std::min(xa, xb); x < std::max(xa, xb) + tw; ++x)
                if (c.at(x, y) == BOARD) c.set(x, y, BOARD, 0.6 + 0.02 * noise(x, y, 3));
    };
    for (int i = 0; i < h.n; ++i) {
        bool right = target(i) > pin(i);
        int rank = 0;
        for (int j = 0; j < h.n; ++j)
            rank += right ? j > i && target(j) > pin(j) : j < i && target(j) < pin(j);
        int level = h.y + dir * (clear + rank * step);
        seg(pin(i), h.y, pin(i), level), seg(pin(i), level, target(i), level);
        seg(target(i), level, target(i), edge);
    }
}

// Flex cable geometry in its own frame: u runs away from the glass, v across the cable.
struct FlexGeom {
    bool down;
    double u0, u1, vc, wide, narrow, taper, fp;
    explicit FlexGeom(const Module& m)
    {
        const Flex& f = m.flex;
        down = f.side == BOTTOM;
        u0 = down ? f.box.y0 : f.box.x0, u1 = (down ? f.box.y1 : f.box.x1) + 1;
        double v0 = down ? f.box.x0 : f.box.y0, v1 = (down ? f.box.x1 : f.box.y1) + 1;
        vc = (v0 + v1) / 2, wide = (v1 - v0) / 2, narrow = f.narrow / 2.0, taper = f.taper;
        fp = std::max(4.0, std::round(0.7 * m.pitch / 2.54));  // copper trace pitch
    }
    std::pair<double, double> uv(int x, int y) const
    {
        return down ? std::pair{y + 0.5, x + 0.5} : std::pair{x + 0.5, y + 0.5};
    }
    double half(double u) const { return std::max(narrow, wide - std::max(0.0, u - u0 - taper)); }
    bool inside(int x, int y, double margin = 0) const
    {
        auto [u, v] = uv(x, y);
        return u >= u0 && u <= u1 && std::fabs(v - vc) <= half(u) - margin;
    }
    bool onTrace(int x, int y, double width) const
    {
        double t = (uv(x, y).second - vc) / fp;
        return std::fabs(t - std::floor(t) - 0.5) * fp < width / 2 && inside(x, y, fp * 0.6);
    }
};

void flex(Canvas& c, const Module& m)
{
    if (m.flex.side == NONE) return;
    FlexGeom f(m);
    double fingers = std::round(3 * m.pitch / 2.54);  // bare contact length at the end
    // copper traces show through the polyimide; the coverlay stops short of the contacts
    LumFn lum = [&](int x, int y) {
        auto [u, v] = f.uv(x, y);
        return 0.5 + 0.05 * (u - f.u0) / (f.u1 - f.u0) - 0.04 * (v - f.vc) / f.wide +
               (f.onTrace(x, y, f.fp * 0.56) ? 0.12 : 0) - (u > f.u1 - fingers ? 0.06 : 0);
    };
    fill(c, m.flex.box, [&](int x, int y) { return f.inside(x, y); }, FPC, lum, 2, 0.15, false);
    for (int y = m.flex.box.y0; y <= m.flex.box.y1; ++y)
        for (int x = m.flex.box.x0; x <= m.flex.box.x1; ++x) {
            auto [u, v] = f.uv(x, y);
            if (u > f.u1 - fingers + 2 && u < f.u1 - 1 && f.onTrace(x, y, f.fp * 0.6))
                c.set(x, y, GOLD, 0.6 + 0.15 * (f.u1 - u) / fingers - 0.1 * (v - f.vc) / f.wide);
        }
}

// The end of the flex is bonded on top of the glass ledge, short of the driver chip.
void flexBond(Canvas& c, const Module& m, double glassEdge)
{
    if (m.flex.side == NONE) return;
    FlexGeom f(m);
    double chip = m.ic.empty() ? -1e9 : f.down ? m.ic.y1 + 1 : m.ic.x1 + 1;
    double bond = std::min(std::round(1.2 * m.pitch / 2.54), glassEdge - chip - 3);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            auto [u, v] = f.uv(x, y);
            if (c.at(x, y) != EDGE || u < glassEdge - bond || std::fabs(v - f.vc) > f.half(f.u0) - 1) continue;
            c.set(x, y, FPC, 0.4 + (f.onTrace(x, y, f.fp * 0.56) || u < glassEdge - bond + 1 ? 0.1 : 0));
        }
}

// SMD packages in millimetres: body length and width, leads on the two long sides (none: end
// caps), body material and brightness.
struct Package { double len, wid; int leadsA, leadsB; Mat body; double lum; };
const Package kR0603 = {1.6, 0.8, 0, 0, DARK, 0.3}, kC0603 = {1.6, 0.8, 0, 0, CERAMIC, 0.5},
              kSot23 = {2.9, 1.3, 2, 1, DARK, 0.32}, kSoic8 = {4.9, 3.9, 4, 4, DARK, 0.3},
              kInductor = {4.0, 4.0, 0, 0, DARK, 0.45};

bool areaFree(const Canvas& c, Box b, Mat base)
{
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x)
            if (!c.isFree(x, y, base)) return false;
    return true;
}

// Puts one package on a random free spot of the base material, if it finds one.
void place(Canvas& c, const Module& m, Mat base, Rng& rng, const Package& p)
{
    auto px = [&](double mm) { return std::max(1, int(std::lround(mm * m.pitch / 2.54))); };
    bool leads = p.leadsA > 0, vert = rng.range(0, 1);
    int lead = px(0.45), reach = leads ? px(p.wid > 2 ? 1.0 : 0.5) : 0;
    int len = std::max(3, px(p.len)), wid = std::max(2, px(p.wid)) + 2 * reach, mg = std::max(2, px(0.6));
    int w = vert ? wid : len, h = vert ? len : wid;
    for (int tries = 0; tries < 400; ++tries) {
        int x = rng.range(0, c.w - w), y = rng.range(0, c.h - h);
        if (!areaFree(c, {x - mg, y - mg, x + w - 1 + mg, y + h - 1 + mg}, base)) continue;
        // a runs along the body, b across it
        auto put = [&](int a0, int b0, int a1, int b1, Mat mat, double lum, int bev = 1) {
            Box b = vert ? Box{x + b0, y + a0, x + b1, y + a1} : Box{x + a0, y + b0, x + a1, y + b1};
            fillBox(c, b, mat, flat(lum), bev, 0.28);
        };
        Box all{x, y, x + w - 1, y + h - 1};
        shadow(c, all, boxShape(all), m.dot, 0.12);
        if (!leads) {
            int cap = std::max(1, len / (p.len > 3 ? 5 : 4));
            put(0, 0, len - 1, wid - 1, TIN, 0.62);
            put(cap, 0, len - 1 - cap, wid - 1, p.body, p.lum);
            return;
        }
        for (int side = 0; side < 2; ++side) {
            int n = side ? p.leadsB : p.leadsA;
            for (int k = 0; k < n; ++k) {
                int a = int((k + 0.5) * len / n) - lead / 2;
                put(a, side ? 0 : wid - reach - 1, a + lead - 1, side ? reach : wid - 1, TIN, 0.6, 0);
            }
        }
        put(0, reach, len - 1, wid - 1 - reach, p.body, p.lum);
        if (p.leadsB > 1)  // pin-1 dimple
            put(lead, wid - reach - 1 - 2 * lead, 2 * lead - 1, wid - reach - 2 - lead, p.body, p.lum + 0.12, 0);
        return;
    }
}

// Scatters parts where the board or flex is still free: the big ones first, then small chips,
// transistors and three vias.
void parts(Canvas& c, const Module& m, Mat base, uint32_t seed)
{
    Rng rng{seed | 1};
    for (int i = 0; i < m.big; ++i) place(c, m, base, rng, i % 2 ? kInductor : kSoic8);
    const Package* small[] = {&kR0603, &kC0603, &kC0603, &kSot23};
    for (int i = 0; i < m.parts; ++i) place(c, m, base, rng, *small[rng.range(0, 3)]);
    double r = std::max(1.0, 0.35 * m.pitch / 2.54);
    for (int i = 0, tries = 0; i < 3 && tries < 400; ++tries) {
        int x = rng.range(0, c.w - 1), y = rng.range(0, c.h - 1), mg = int(r) + 3;
        Box area{x - mg, y - mg, x + mg, y + mg};
        if (!areaFree(c, area, base)) continue;
        fill(c, area, circle(x + 0.5, y + 0.5, r + 0.5), TIN, flat(0.5), 1, 0.2);
        c.set(x, y, DARK, 0.1), ++i;
    }
}

Canvas render(const Module& m)
{
    Canvas c(m.pw, m.ph);
    uint32_t seed = 0;
    for (const char* p = m.name; *p; ++p) seed = seed * 131 + uint8_t(*p);
    bool onBoard = !m.body.empty();
    if (onBoard) {
        LumFn lum = [&](int x, int y) {
            return 0.5 + 0.07 * (0.5 - (0.6 * x / m.pw + 0.4 * y / m.ph)) + 0.03 * (noise(x, y, seed) - 0.5);
        };
        fill(c, m.body, boxShape(m.body), BOARD, lum, 2 * m.ts + 1, 0.22, false);
        holes(c, m);
        traces(c, m);
        header(c, m);
        if (!m.fold.empty()) fillBox(c, m.fold, FPC, flat(0.45), 1, 0.2);
    }
    flex(c, m);

    // glass with a soft diagonal reflection, casting a shadow on the board
    Shape sq = squircle(m.glass), ledge = boxShape(m.ledge);
    Shape glass = m.round ? Shape([&](int x, int y) { return sq(x, y) || ledge(x, y); }) : boxShape(m.glass);
    Box gb = m.glass;
    if (!m.ledge.empty()) gb.y1 = std::max(gb.y1, m.ledge.y1);
    LumFn sheen = [&](int x, int y) {
        double band = (x - gb.x0) * 0.8 + (y - gb.y0) - 0.3 * (gb.x1 - gb.x0);
        return 0.4 + 0.14 * std::exp(-band * band / 2500) + 0.06 * std::exp(-std::pow(band - 90, 2) / 300) -
               0.05 * (y - gb.y0) / (gb.y1 - gb.y0 + 1);
    };
    shadow(c, gb, glass, 2 * m.ts + onBoard, 0.16);
    fill(c, gb, glass, EDGE, sheen, 3, 0.35);
    flexBond(c, m, m.flex.side == BOTTOM ? gb.y1 + 1 : gb.x1 + 1);

    Box active{m.ax, m.ay, m.ax + m.dw * m.dot - 1, m.ay + m.dh * m.dot - 1};
    Box polariser = grow(active, m.frame);
    if (!m.ic.empty()) {
        // faint ITO leads from the driver chip to the polariser
        bool wide = m.ic.x1 - m.ic.x0 > m.ic.y1 - m.ic.y0;
        for (int y = gb.y0; y <= gb.y1; ++y)
            for (int x = gb.x0; x <= gb.x1; ++x) {
                bool between = wide ? x > m.ic.x0 && x < m.ic.x1 && y > polariser.y1 && y < m.ic.y0
                                    : y > m.ic.y0 && y < m.ic.y1 && x > polariser.x1 && x < m.ic.x0;
                if (between && c.at(x, y) == EDGE && (wide ? x : y) % 3 == 0) c.add(x, y, 0.06);
            }
        fillBox(c, m.ic, DARK, [&](int, int y) { return 0.3 - 0.08 * (y - m.ic.y0) / (m.ic.y1 - m.ic.y0 + 1); },
                1, 0.35);
    }
    // The polariser follows the round glass; elsewhere it is a margin around the active area.
    Box inner = grow(m.glass, -m.frame);
    if (m.round) fill(c, inner, squircle(inner), GLASS, flat(0));
    else fillBox(c, polariser, GLASS, flat(0));
    fillBox(c, active, MARKER, flat(0));

    text(c, m.lx, m.ly, m.label, m.ts);
    parts(c, m, onBoard ? BOARD : FPC, seed);
    return c;
}

// Quantises each pixel's brightness to its material's ramp with a 4x4 ordered dither; returns
// palette indices, top row first.
std::vector<uint8_t> indices(const Canvas& c)
{
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<uint8_t> out(c.w * c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            int i = y * c.w + x, m = c.mat[i];
            double t = std::clamp(double(c.lum[i]), 0.0, 1.0) * (kShades - 1) + (bayer[y & 3][x & 3] + 0.5) / 16;
            int s = std::clamp(int(t), 0, kShades - 1);
            out[i] = uint8_t(m < kRamp0 ? m : kRamp0 + (m - kRamp0) * kShades + s);
        }
    // The program learns the meaning of the reserved entries from the first pixels of the top row.
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(i);
    return out;
}

// ---- BMP files -----------------------------------------------------------------------------------

void put(std::vector<uint8_t>& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> 8 * i));
}
uint32_t get(const std::vector<uint8_t>& b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | (at + i < b.size() ? b[at + i] : 0);
    return v;
}

// px: one value per pixel, top row first; stored bottom-up, packed to `bits` per pixel.
std::vector<uint8_t> bmp(int w, int h, int bits, const std::vector<RGB>& pal, const std::vector<uint8_t>& px)
{
    uint32_t stride = (w * bits + 31) / 32 * 4, offset = 54 + 4 * uint32_t(pal.size());
    std::vector<uint8_t> b{'B', 'M'};
    put(b, offset + stride * h, 4), put(b, 0, 4), put(b, offset, 4);
    put(b, 40, 4), put(b, w, 4), put(b, h, 4), put(b, 1, 2), put(b, bits, 2), put(b, 0, 4);
    put(b, stride * h, 4), put(b, 2835, 4), put(b, 2835, 4), put(b, uint32_t(pal.size()), 4), put(b, 0, 4);
    for (RGB c : pal)
        for (double v : {c.b, c.g, c.r, 0.0}) b.push_back(uint8_t(std::clamp(std::lround(v), 0L, 255L)));
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < w; ++x)
            row[x * bits / 8] |= uint8_t(px[y * w + x] << (8 - bits - x * bits % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

bool insideCircle(int x, int y) { return std::pow(x + 0.5 - 64, 2) + std::pow(y + 0.5 - 64, 2) <= 64 * 64; }

std::vector<uint8_t> roundMask()
{
    std::vector<uint8_t> px(128 * 128);
    for (int i = 0; i < 128 * 128; ++i) px[i] = insideCircle(i % 128, i / 128);
    return bmp(128, 128, 1, {{0, 0, 0}, {255, 255, 255}}, px);
}

bool writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& b)
{
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(f);
}

struct Image {
    int w = 0, h = 0, bits = 0;
    std::vector<RGB> pal;
    std::vector<uint8_t> px;  // top row first
    int at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Reads an uncompressed 1- or 8-bit BMP; anything else gives an empty image.
Image readBmp(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    Image im;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || get(b, 14, 4) != 40 || get(b, 30, 4) != 0) return im;
    int w = int(get(b, 18, 4)), h = int(int32_t(get(b, 22, 4))), bits = int(get(b, 28, 2));
    if ((bits != 1 && bits != 8) || w <= 0 || w > 65536 || h == 0 || std::abs(h) > 65536) return im;
    uint32_t used = get(b, 46, 4), colours = used ? used : 1u << bits, offset = get(b, 10, 4);
    size_t stride = (size_t(w) * bits + 31) / 32 * 4;
    if (colours > 256 || offset < 54 + 4 * colours || b.size() < offset + stride * std::abs(h)) return im;
    im.w = w, im.h = std::abs(h), im.bits = bits;
    for (uint32_t i = 0; i < colours; ++i)
        im.pal.push_back({double(b[54 + 4 * i + 2]), double(b[54 + 4 * i + 1]), double(b[54 + 4 * i])});
    for (int y = 0; y < im.h; ++y) {
        size_t row = offset + size_t(h > 0 ? im.h - 1 - y : y) * stride;
        for (int x = 0; x < w; ++x)
            im.px.push_back(bits == 8 ? b[row + x] : (b[row + x / 8] >> (7 - x % 8)) & 1);
    }
    return im;
}

// ---- check ---------------------------------------------------------------------------------------

// Finds the active area the way the program does, then verifies what the program takes for
// granted: a marker rectangle of exactly the active size, a glass frame around it, a top row of
// key colour and no key colour inside the outline.
bool checkModule(const Module& m, Image im)
{
    auto fail = [&](const char* why) { return std::printf("%-8s FAIL: %s\n", m.name, why), false; };
    if (im.bits != 8 || im.w != m.pw || im.h != m.ph) return fail("not an 8-bit BMP of the module's size");
    int key = im.px[0], glass = im.px[2], marker = im.px[3];
    std::vector<int> reserved(im.px.begin(), im.px.begin() + 4);
    std::sort(reserved.begin(), reserved.end());
    if (std::adjacent_find(reserved.begin(), reserved.end()) != reserved.end())
        return fail("key, fringe, glass and marker indices are not distinct");
    if (im.pal.size() <= size_t(key) || im.pal[key].r != 255 || im.pal[key].g != 255 || im.pal[key].b != 255)
        return fail("key colour is not white");
    for (int x = 1; x < 4; ++x) im.px[x] = uint8_t(key);

    int x = im.w / 2, y1 = -1;
    for (int y = 0; y < std::min(m.dh, im.h) && y1 < 0; ++y)
        if (im.at(x, y) == marker) y1 = y;
    if (y1 < 0) {
        x = im.w / 3;
        for (int y = 0; y < im.h && y1 < 0; ++y)
            if (im.at(x, y) == marker) y1 = y;
    }
    if (y1 < 0) return fail("active area not found");
    int y2 = y1, x1 = x;
    while (y2 + 1 < im.h && im.at(x, y2 + 1) == marker) ++y2;
    int ym = y1 + (y2 - y1) / 2;
    while (x1 > 0 && im.at(x1 - 1, ym) == marker) --x1;
    int dot = (y2 - y1 + 1) / m.dh;
    if (dot == 0) return fail("active area shorter than the display");
    std::printf("%-8s origin %3d,%-3d dot %d  logical %dx%d", m.name, x1 / dot, y1 / dot, dot, im.w / dot,
                im.h / dot);
    bool ok = dot == m.dot && x1 / dot == m.ax / m.dot && y1 / dot == m.ay / m.dot;

    Box active{x1, y1, x1 + m.dw * dot - 1, y2};
    long stray = 0, gaps = 0, keyTop = 0;
    for (int y = 0; y < im.h; ++y)
        for (int xx = 0; xx < im.w; ++xx) {
            bool in = xx >= active.x0 && xx <= active.x1 && y >= active.y0 && y <= active.y1;
            bool rim = !in && xx >= active.x0 - 1 && xx <= active.x1 + 1 && y >= active.y0 - 1 && y <= active.y1 + 1;
            stray += (im.at(xx, y) == marker) != in;
            gaps += rim && im.at(xx, y) != glass;
            keyTop += y == 0 && im.at(xx, y) != key;
        }
    if (stray) std::printf("  [%ld pixels break the marker rectangle]", stray), ok = false;
    if (gaps) std::printf("  [%ld pixels around the active area are not glass]", gaps), ok = false;
    if (keyTop) std::printf("  [top row is not all key colour]"), ok = false;

    // Every key pixel must be reachable from the border, or the shaped window gets holes.
    std::vector<uint8_t> seen(im.px.size(), 0);
    std::vector<int> todo;
    for (int i = 0; i < int(im.px.size()); ++i) {
        int xx = i % im.w, y = i / im.w;
        if ((y == 0 || xx == 0 || y == im.h - 1 || xx == im.w - 1) && im.px[i] == key) seen[i] = 1, todo.push_back(i);
    }
    while (!todo.empty()) {
        int i = todo.back(), xx = i % im.w;
        todo.pop_back();
        for (int n : {xx > 0 ? i - 1 : -1, xx + 1 < im.w ? i + 1 : -1, i - im.w, i + im.w})
            if (n >= 0 && n < int(im.px.size()) && !seen[n] && im.px[n] == key) seen[n] = 1, todo.push_back(n);
    }
    for (size_t i = 0; i < im.px.size(); ++i)
        if (im.px[i] == key && !seen[i]) {
            std::printf("  [key colour inside the outline]"), ok = false;
            break;
        }
    std::printf("  %s\n", ok ? "ok" : "MISMATCH");
    return ok;
}

bool checkMask(const Image& im)
{
    bool ok = im.bits == 1 && im.w == 128 && im.h == 128 && im.pal.size() == 2 && im.pal[0].r == 0 &&
              im.pal[1].r == 255;
    for (int i = 0; ok && i < 128 * 128; ++i) ok = (im.px[i] == 1) == insideCircle(i % 128, i / 128);
    std::printf("%-8s 128x128 circle mask  %s\n", "round128", ok ? "ok" : "MISMATCH");
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: photogen OUTDIR | photogen --check OUTDIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[argc - 1];
    bool ok = true;
    if (check) {
        for (const Module& m : kModules) ok = checkModule(m, readBmp(dir / (std::string(m.name) + ".bmp"))) && ok;
        ok = checkMask(readBmp(dir / "round128.bmp")) && ok;
        return ok ? 0 : 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const Module& m : kModules) {
        Canvas c = render(m);
        ok = writeFile(dir / (std::string(m.name) + ".bmp"), bmp(c.w, c.h, 8, palette(m), indices(c))) && ok;
    }
    ok = writeFile(dir / "round128.bmp", roundMask()) && ok;
    if (!ok) std::fprintf(stderr, "photogen: cannot write the pictures to %s\n", dir.c_str());
    return ok ? 0 : 1;
}
