#!/usr/bin/env python3
"""Draw the demo pictures of the built-in data image.

Every graphic module runs a small slide show from the data image when the
demo is on.  This script draws those slides from scratch with a tiny raster
library and bitmap fonts of its own, and writes each one as a binary PBM (P4)
file named pNNN.pbm, NNN being the picture number in the data image.

A set bit in the files means a LIT pixel.  That is the opposite of what image
viewers assume (they show bit 1 as black), but it matches the picture format
of the data image bit for bit, so the image builder can copy the rows as they
are.  Use --sheet to get a contact sheet PNG that shows lit pixels light.

Output is deterministic: no clocks, no system random generator, and values
that pass through floating point are rounded before they decide a pixel.

    python3 tools/demo_pictures.py                # writes assets/image/pictures
    python3 tools/demo_pictures.py --check        # exit 1 if a file is stale
    python3 tools/demo_pictures.py --sheet s.png  # also a preview of all sets
"""

import argparse
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------
# Canvas
# ---------------------------------------------------------------------------

OFF, ON = 0, 1


class Canvas:
    """A one-bit picture; colour ON lights a pixel, OFF clears it."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(w * h)

    def set(self, x, y, c=ON):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return 0

    def crop(self, x, y, w, h):
        out = Canvas(w, h)
        for yy in range(h):
            for xx in range(w):
                out.px[yy * w + xx] = self.get(x + xx, y + yy)
        return out

    # -- straight things ----------------------------------------------------

    def hline(self, x0, x1, y, c=ON):
        if x0 > x1:
            x0, x1 = x1, x0
        for x in range(x0, x1 + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c=ON):
        if y0 > y1:
            y0, y1 = y1, y0
        for y in range(y0, y1 + 1):
            self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c=ON, pattern=None):
        """Bresenham line; pattern is a string like '1100' repeated along it."""
        x0, y0, x1, y1 = (int(round(v)) for v in (x0, y0, x1, y1))
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        i = 0
        while True:
            if pattern is None or pattern[i % len(pattern)] == '1':
                self.set(x0, y0, c)
            i += 1
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def thick_line(self, x0, y0, x1, y1, t, c=ON):
        """A line t pixels wide with square ends, as a filled quadrilateral."""
        if t <= 1:
            self.line(x0, y0, x1, y1, c)
            return
        length = math.hypot(x1 - x0, y1 - y0) or 1.0
        nx, ny = -(y1 - y0) / length * t / 2, (x1 - x0) / length * t / 2
        self.fill_polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny),
                           (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], c)

    def rect(self, x, y, w, h, c=ON):
        self.hline(x, x + w - 1, y, c)
        self.hline(x, x + w - 1, y + h - 1, c)
        self.vline(x, y + 1, y + h - 2, c)
        self.vline(x + w - 1, y + 1, y + h - 2, c)

    def fill_rect(self, x, y, w, h, c=ON):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def round_rect(self, x, y, w, h, r, c=ON, fill=False):
        """Rectangle with corners cut on a circle of radius r."""
        for yy in range(h):
            for xx in range(w):
                if not _in_round_rect(xx, yy, w, h, r):
                    continue
                edge = not (_in_round_rect(xx - 1, yy, w, h, r) and
                            _in_round_rect(xx + 1, yy, w, h, r) and
                            _in_round_rect(xx, yy - 1, w, h, r) and
                            _in_round_rect(xx, yy + 1, w, h, r))
                if fill or edge:
                    self.set(x + xx, y + yy, c)

    # -- round things -------------------------------------------------------

    def circle(self, cx, cy, r, c=ON):
        """Midpoint circle outline."""
        x, y, d = r, 0, 1 - r
        while x >= y:
            for px, py in ((x, y), (y, x), (-y, x), (-x, y),
                           (-x, -y), (-y, -x), (y, -x), (x, -y)):
                self.set(cx + px, cy + py, c)
            y += 1
            if d < 0:
                d += 2 * y + 1
            else:
                x -= 1
                d += 2 * (y - x) + 1

    def fill_circle(self, cx, cy, r, c=ON):
        rr = r * r + r
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if dx * dx + dy * dy <= rr:
                    self.set(cx + dx, cy + dy, c)

    def ring(self, cx, cy, r_in, r_out, a0=0.0, a1=360.0, c=ON):
        """Fill the part of an annulus between clock angles a0 and a1.

        Clock angles: 0 points up, angles grow clockwise, in degrees.  The
        test is per pixel centre, so thick arcs come out without gaps.
        """
        span = (a1 - a0) % 360.0 or 360.0
        ro = int(math.ceil(r_out)) + 1
        for y in range(int(math.floor(cy)) - ro, int(math.ceil(cy)) + ro + 1):
            for x in range(int(math.floor(cx)) - ro, int(math.ceil(cx)) + ro + 1):
                dx, dy = x - cx, y - cy
                d = math.hypot(dx, dy)
                if d < r_in - 0.5 or d > r_out + 0.5:
                    continue
                a = math.degrees(math.atan2(dx, -dy)) % 360.0
                if round((a - a0) % 360.0, 6) <= span:
                    self.set(x, y, c)

    # -- polygons -----------------------------------------------------------

    def polygon(self, pts, c=ON):
        for i in range(len(pts)):
            x0, y0 = pts[i]
            x1, y1 = pts[(i + 1) % len(pts)]
            self.line(x0, y0, x1, y1, c)

    def fill_polygon(self, pts, c=ON):
        """Even-odd scanline fill, sampling at pixel centres."""
        ys = [p[1] for p in pts]
        y_lo = max(0, int(math.floor(min(ys))))
        y_hi = min(self.h - 1, int(math.ceil(max(ys))))
        n = len(pts)
        for y in range(y_lo, y_hi + 1):
            sy = y + 0.5
            xs = []
            for i in range(n):
                x0, y0 = pts[i]
                x1, y1 = pts[(i + 1) % n]
                if (y0 <= sy < y1) or (y1 <= sy < y0):
                    xs.append(x0 + (sy - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                xa = int(math.ceil(round(xs[i] - 0.5, 6)))
                xb = int(math.floor(round(xs[i + 1] - 0.5, 6)))
                for x in range(xa, xb + 1):
                    self.set(x, y, c)

    # -- bitmaps and patterns -----------------------------------------------

    def blit(self, bm, x, y, c=ON):
        """Draw a bitmap (list of rows of 0/1); its 1 bits get colour c and
        its 0 bits leave the canvas alone."""
        for yy, row in enumerate(bm):
            for xx, b in enumerate(row):
                if b:
                    self.set(x + xx, y + yy, c)

    def dither(self, x, y, w, h, level, mask=None):
        """Ordered dither of a brightness function level(x, y) -> 0..1.

        mask(x, y), when given, limits the pixels touched.
        """
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                if mask is not None and not mask(xx, yy):
                    continue
                v = level(xx, yy)
                self.set(xx, yy, ON if _bayer_on(xx, yy, v) else OFF)

    def text(self, x, y, s, font, c=ON, spacing=None):
        bm = font.render(s, spacing)
        self.blit(bm, x, y, c)
        return len(bm[0]) if bm else 0

    def text_center(self, cx, y, s, font, c=ON, spacing=None):
        w = font.width(s, spacing)
        self.text(cx - w // 2, y, s, font, c, spacing)
        return cx - w // 2

    def text_right(self, rx, y, s, font, c=ON, spacing=None):
        w = font.width(s, spacing)
        self.text(rx - w + 1, y, s, font, c, spacing)
        return rx - w + 1


def _in_round_rect(x, y, w, h, r):
    if x < 0 or y < 0 or x >= w or y >= h:
        return False
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r * 0.8


BAYER8 = [
    [0, 32, 8, 40, 2, 34, 10, 42],
    [48, 16, 56, 24, 50, 18, 58, 26],
    [12, 44, 4, 36, 14, 46, 6, 38],
    [60, 28, 52, 20, 62, 30, 54, 22],
    [3, 35, 11, 43, 1, 33, 9, 41],
    [51, 19, 59, 27, 49, 17, 57, 25],
    [15, 47, 7, 39, 13, 45, 5, 37],
    [63, 31, 55, 23, 61, 29, 53, 21],
]


def _bayer_on(x, y, v):
    # Quantise to 1/256 first: a last-bit difference between two machines'
    # sin() or exp() then only matters if it straddles a step of 1/256.
    q = int(round(max(0.0, min(1.0, v)) * 256))
    return q * 64 > (BAYER8[y & 7][x & 7] * 2 + 1) * 128


def polar(cx, cy, r, deg):
    """Point at clock angle deg (0 = up, clockwise) and distance r."""
    a = math.radians(deg)
    return cx + r * math.sin(a), cy - r * math.cos(a)


class Rng:
    """Small xorshift generator, so that pictures never depend on the
    standard library's random module changing between Python versions."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 1) & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def uniform(self, a, b):
        return a + (b - a) * (self.next() / 4294967296.0)

    def int(self, a, b):
        return a + self.next() % (b - a + 1)


# ---------------------------------------------------------------------------
# Bitmap helpers
# ---------------------------------------------------------------------------

def bm_empty(w, h):
    return [[0] * w for _ in range(h)]


def bm_from_strings(rows):
    return [[1 if ch == '#' else 0 for ch in row] for row in rows]


def scale2x(bm):
    """EPX/Scale2x: doubles a bitmap and rounds off its diagonal steps."""
    h, w = len(bm), len(bm[0])

    def p(x, y):
        return bm[y][x] if 0 <= x < w and 0 <= y < h else 0
    out = bm_empty(2 * w, 2 * h)
    for y in range(h):
        for x in range(w):
            e = p(x, y)
            b, d, f, hh = p(x, y - 1), p(x - 1, y), p(x + 1, y), p(x, y + 1)
            out[2 * y][2 * x] = d if (d == b and b != f and d != hh) else e
            out[2 * y][2 * x + 1] = f if (b == f and b != d and f != hh) else e
            out[2 * y + 1][2 * x] = d if (d == hh and d != b and hh != f) else e
            out[2 * y + 1][2 * x + 1] = f if (hh == f and d != hh and b != f) else e
    return out


def scale3x(bm):
    """AdvMAME3x: triples a bitmap and rounds off its diagonal steps."""
    h, w = len(bm), len(bm[0])

    def p(x, y):
        return bm[y][x] if 0 <= x < w and 0 <= y < h else 0
    out = bm_empty(3 * w, 3 * h)
    for y in range(h):
        for x in range(w):
            a, b, c = p(x - 1, y - 1), p(x, y - 1), p(x + 1, y - 1)
            d, e, f = p(x - 1, y), p(x, y), p(x + 1, y)
            g, hh, i = p(x - 1, y + 1), p(x, y + 1), p(x + 1, y + 1)
            db, bf, dh, hf = d == b, b == f, d == hh, hh == f
            o = [e] * 9
            if db and b != f and d != hh:
                o[0] = d
            if (db and b != f and d != hh and e != c) or (bf and b != d and f != hh and e != a):
                o[1] = b
            if bf and b != d and f != hh:
                o[2] = f
            if (db and b != f and d != hh and e != g) or (dh and d != b and hh != f and e != a):
                o[3] = d
            if (bf and b != d and f != hh and e != i) or (hf and d != hh and b != f and e != c):
                o[5] = f
            if dh and d != b and hh != f:
                o[6] = d
            if (dh and d != b and hh != f and e != i) or (hf and d != hh and b != f and e != g):
                o[7] = hh
            if hf and d != hh and b != f:
                o[8] = f
            for k in range(9):
                out[3 * y + k // 3][3 * x + k % 3] = o[k]
    return out


def embolden(bm):
    """Widen every stroke by one pixel to the right."""
    w = len(bm[0])
    return [[1 if row[x] or (x > 0 and row[x - 1]) else 0 for x in range(w + 1)]
            for row in [r + [0] for r in bm]]


def dilate(bm, pad=1):
    h, w = len(bm), len(bm[0])
    out = bm_empty(w + 2 * pad, h + 2 * pad)
    for y in range(h):
        for x in range(w):
            if bm[y][x]:
                for dy in range(-pad, pad + 1):
                    for dx in range(-pad, pad + 1):
                        out[y + pad + dy][x + pad + dx] = 1
    return out


# ---------------------------------------------------------------------------
# Fonts
# ---------------------------------------------------------------------------

# 5 x 7 font, ASCII 33..126 and the degree sign; one glyph a line: the
# character, then its seven rows.
FONT5X7_SRC = r"""
! ..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..
" .#.#. .#.#. .#.#. ..... ..... ..... .....
# .#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.
$ ..#.. .#### #.#.. .###. ..#.# ####. ..#..
% ##... ##..# ...#. ..#.. .#... #..## ...##
& .##.. #..#. #.#.. .#... #.#.# #..#. .##.#
' ..#.. ..#.. .#... ..... ..... ..... .....
( ...#. ..#.. .#... .#... .#... ..#.. ...#.
) .#... ..#.. ...#. ...#. ...#. ..#.. .#...
* ..... ..#.. #.#.# .###. #.#.# ..#.. .....
+ ..... ..#.. ..#.. ##### ..#.. ..#.. .....
, ..... ..... ..... ..... .##.. ..#.. .#...
- ..... ..... ..... ##### ..... ..... .....
. ..... ..... ..... ..... ..... .##.. .##..
/ ..... ....# ...#. ..#.. .#... #.... .....
0 .###. #...# #..## #.#.# ##..# #...# .###.
1 ..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.
2 .###. #...# ....# ...#. ..#.. .#... #####
3 ##### ...#. ..#.. ...#. ....# #...# .###.
4 ...#. ..##. .#.#. #..#. ##### ...#. ...#.
5 ##### #.... ####. ....# ....# #...# .###.
6 ..##. .#... #.... ####. #...# #...# .###.
7 ##### ....# ...#. ..#.. .#... .#... .#...
8 .###. #...# #...# .###. #...# #...# .###.
9 .###. #...# #...# .#### ....# ...#. .##..
: ..... .##.. .##.. ..... .##.. .##.. .....
; ..... .##.. .##.. ..... .##.. ..#.. .#...
< ...#. ..#.. .#... #.... .#... ..#.. ...#.
= ..... ..... ##### ..... ##### ..... .....
> .#... ..#.. ...#. ....# ...#. ..#.. .#...
? .###. #...# ....# ...#. ..#.. ..... ..#..
@ .###. #...# ....# .##.# #.#.# #.#.# .###.
A .###. #...# #...# ##### #...# #...# #...#
B ####. #...# #...# ####. #...# #...# ####.
C .###. #...# #.... #.... #.... #...# .###.
D ###.. #..#. #...# #...# #...# #..#. ###..
E ##### #.... #.... ####. #.... #.... #####
F ##### #.... #.... ####. #.... #.... #....
G .###. #...# #.... #..## #...# #...# .####
H #...# #...# #...# ##### #...# #...# #...#
I .###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.
J ..### ...#. ...#. ...#. ...#. #..#. .##..
K #...# #..#. #.#.. ##... #.#.. #..#. #...#
L #.... #.... #.... #.... #.... #.... #####
M #...# ##.## #.#.# #.#.# #...# #...# #...#
N #...# #...# ##..# #.#.# #..## #...# #...#
O .###. #...# #...# #...# #...# #...# .###.
P ####. #...# #...# ####. #.... #.... #....
Q .###. #...# #...# #...# #.#.# #..#. .##.#
R ####. #...# #...# ####. #.#.. #..#. #...#
S .#### #.... #.... .###. ....# ....# ####.
T ##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..
U #...# #...# #...# #...# #...# #...# .###.
V #...# #...# #...# #...# #...# .#.#. ..#..
W #...# #...# #...# #.#.# #.#.# #.#.# .#.#.
X #...# #...# .#.#. ..#.. .#.#. #...# #...#
Y #...# #...# #...# .#.#. ..#.. ..#.. ..#..
Z ##### ....# ...#. ..#.. .#... #.... #####
[ .###. .#... .#... .#... .#... .#... .###.
\ ..... #.... .#... ..#.. ...#. ....# .....
] .###. ...#. ...#. ...#. ...#. ...#. .###.
^ ..#.. .#.#. #...# ..... ..... ..... .....
_ ..... ..... ..... ..... ..... ..... #####
` .#... ..#.. ...#. ..... ..... ..... .....
a ..... ..... .###. ....# .#### #...# .####
b #.... #.... #.##. ##..# #...# #...# ####.
c ..... ..... .###. #.... #.... #...# .###.
d ....# ....# .##.# #..## #...# #...# .####
e ..... ..... .###. #...# ##### #.... .###.
f ..##. .#..# .#... ###.. .#... .#... .#...
g ..... .#### #...# #...# .#### ....# .###.
h #.... #.... #.##. ##..# #...# #...# #...#
i ..#.. ..... .##.. ..#.. ..#.. ..#.. .###.
j ...#. ..... ..##. ...#. ...#. #..#. .##..
k #.... #.... #..#. #.#.. ##... #.#.. #..#.
l .##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.
m ..... ..... ##.#. #.#.# #.#.# #...# #...#
n ..... ..... #.##. ##..# #...# #...# #...#
o ..... ..... .###. #...# #...# #...# .###.
p ..... ..... ####. #...# ####. #.... #....
q ..... ..... .##.# #..## .#### ....# ....#
r ..... ..... #.##. ##..# #.... #.... #....
s ..... ..... .###. #.... .###. ....# ####.
t .#... .#... ###.. .#... .#... .#..# ..##.
u ..... ..... #...# #...# #...# #..## .##.#
v ..... ..... #...# #...# #...# .#.#. ..#..
w ..... ..... #...# #...# #.#.# #.#.# .#.#.
x ..... ..... #...# .#.#. ..#.. .#.#. #...#
y ..... ..... #...# #...# .#### ....# .###.
z ..... ..... ##### ...#. ..#.. .#... #####
{ ...#. ..#.. ..#.. .#... ..#.. ..#.. ...#.
| ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..
} .#... ..#.. ..#.. ...#. ..#.. ..#.. .#...
~ ..... ..... .#... #.#.# ...#. ..... .....
° .##.. #..#. #..#. .##.. ..... ..... .....
"""

# 3 x 5 font for labels on the smallest displays: digits, capitals and a
# few signs.  Lower case letters fall back to capitals, except x, which is
# kept small for sizes such as 96x16.
FONT3X5_SRC = r"""
0 ### #.# #.# #.# ###
1 .#. ##. .#. .#. ###
2 ### ..# ### #.. ###
3 ### ..# .## ..# ###
4 #.# #.# ### ..# ..#
5 ### #.. ### ..# ###
6 ### #.. ### #.# ###
7 ### ..# ..# .#. .#.
8 ### #.# ### #.# ###
9 ### #.# ### ..# ###
A .#. #.# ### #.# #.#
B ##. #.# ##. #.# ##.
C .## #.. #.. #.. .##
D ##. #.# #.# #.# ##.
E ### #.. ##. #.. ###
F ### #.. ##. #.. #..
G .## #.. #.# #.# .##
H #.# #.# ### #.# #.#
I ### .#. .#. .#. ###
J ..# ..# ..# #.# .#.
K #.# ##. #.. ##. #.#
L #.. #.. #.. #.. ###
M #...# ##.## #.#.# #...# #...#
N #..# ##.# #.## #..# #..#
O .#. #.# #.# #.# .#.
P ##. #.# ##. #.. #..
Q .#. #.# #.# ##. .##
R ##. #.# ##. #.# #.#
S .## #.. .#. ..# ##.
T ### .#. .#. .#. .#.
U #.# #.# #.# #.# ###
V #.# #.# #.# #.# .#.
W #...# #...# #.#.# ##.## #...#
X #.# #.# .#. #.# #.#
Y #.# #.# .#. .#. .#.
Z ### ..# .#. #.. ###
x ... #.# .#. #.# ...
: ... .#. ... .#. ...
. ... ... ... ... .#.
- ... ... ### ... ...
+ ... .#. ### .#. ...
/ ..# ..# .#. #.. #..
% #.. ..# .#. #.. ..#
° .#. #.# .#. ... ...
< ..# .#. #.. .#. ..#
> #.. .#. ..# .#. #..
"""


class Font:
    """A bitmap font; glyphs are bitmaps of equal height.

    Fixed pitch by default (cell width plus spacing); prop=True trims each
    glyph to its inked columns, which reads better in headings.
    """

    def __init__(self, glyphs, height, spacing=1, prop=False, space=None):
        self.glyphs = glyphs
        self.height = height
        self.spacing = spacing
        self.prop = prop
        cell = max(len(g[0]) for g in glyphs.values())
        self.cell = cell
        self.space = space if space is not None else (cell * 3 + 4) // 5

    @staticmethod
    def parse(src):
        glyphs = {}
        for line in src.strip('\n').split('\n'):
            ch, rows = line[0], line[2:].split()
            glyphs[ch] = bm_from_strings(rows)
        h = len(next(iter(glyphs.values())))
        w = len(next(iter(glyphs.values()))[0])
        glyphs[' '] = bm_empty(w, h)
        return glyphs

    def derive(self, fn, spacing=None, prop=None):
        """A new font with every glyph passed through fn."""
        glyphs = {ch: fn(g) for ch, g in self.glyphs.items()}
        h = len(glyphs[' '])
        ratio = len(glyphs[' '][0]) / len(self.glyphs[' '][0])
        return Font(glyphs, h,
                    spacing if spacing is not None else self.spacing,
                    self.prop if prop is None else prop,
                    int(round(self.space * ratio)))

    def glyph(self, ch):
        g = self.glyphs.get(ch)
        if g is None:
            g = self.glyphs.get(ch.upper())
        if g is None:
            g = self.glyphs.get('?', self.glyphs[' '])
        if self.prop:
            if ch == ' ':
                return [row[:self.space] for row in g]
            cols = [x for x in range(len(g[0])) if any(row[x] for row in g)]
            if cols:
                return [row[cols[0]:cols[-1] + 1] for row in g]
        return g

    def render(self, s, spacing=None):
        sp = self.spacing if spacing is None else spacing
        parts = [self.glyph(ch) for ch in s]
        if not parts:
            return []
        out = [[] for _ in range(self.height)]
        for i, g in enumerate(parts):
            for y in range(self.height):
                out[y].extend(g[y])
                if i < len(parts) - 1:
                    out[y].extend([0] * sp)
        return out

    def width(self, s, spacing=None):
        bm = self.render(s, spacing)
        return len(bm[0]) if bm else 0


F5 = Font(Font.parse(FONT5X7_SRC), 7)                  # 6 px pitch
F5P = Font(F5.glyphs, 7, prop=True, space=3)            # proportional
F3 = Font(Font.parse(FONT3X5_SRC), 5, prop=True, space=2)
F10 = F5.derive(scale2x, spacing=2, prop=True)          # 10 x 14, smooth
F10B = F5.derive(lambda g: scale2x(embolden(g)), spacing=2, prop=True)
F15 = F5.derive(scale3x, spacing=3, prop=True)          # 15 x 21
F15B = F5.derive(lambda g: scale3x(embolden(g)), spacing=3, prop=True)
F20B = F5.derive(lambda g: scale2x(scale2x(embolden(g))), spacing=3,
                 prop=True)                              # 24 x 28, bold
F5B = F5.derive(embolden, spacing=1, prop=True)         # bold small


# ---------------------------------------------------------------------------
# Widgets and icons
# ---------------------------------------------------------------------------

def battery(cv, x, y, w, h, level, segments=4):
    """Battery outline with its tip on the right and level 0..1."""
    cv.rect(x, y, w - 2, h)
    cv.fill_rect(x + w - 2, y + h // 4, 2, h - 2 * (h // 4))
    inner = w - 6
    if segments:
        seg_w = (inner - (segments - 1)) / segments
        lit = int(round(level * segments))
        for i in range(lit):
            sx = x + 2 + int(round(i * (seg_w + 1)))
            cv.fill_rect(sx, y + 2, max(1, int(round(seg_w))), h - 4)
    else:
        cv.fill_rect(x + 2, y + 2, int(round(inner * level)), h - 4)


def signal_bars(cv, x, y, h, bars=4, lit=3, bar_w=2, gap=1):
    """Rising bars with their feet on row y + h - 1; unlit bars show a dot."""
    for i in range(bars):
        bh = max(1, int(round(h * (i + 1) / bars)))
        bx = x + i * (bar_w + gap)
        if i < lit:
            cv.fill_rect(bx, y + h - bh, bar_w, bh)
        else:
            cv.fill_rect(bx, y + h - 1, bar_w, 1)


WIFI_SMALL = ["..#####..",
              ".#.....#.",
              "#..###..#",
              "..#...#..",
              ".........",
              "....#...."]


def wifi(cv, x, y, r=None):
    """Wi-Fi fan whose point is at (x, y); small pixel art below r = 8,
    arcs drawn to measure above."""
    if r is None or r < 8:
        bm = bm_from_strings(WIFI_SMALL)
        cv.blit(bm, x - 4, y - 5)
        return
    cv.fill_circle(x, y, 1)
    for rr in (r * 0.5, r):
        cv.ring(x, y, rr - 1.2, rr, -45, 45)


def thermometer(cv, x, y, h, level, bulb=4, ticks=True):
    """Upright thermometer whose tube starts at (x, y); level 0..1."""
    tw = bulb + 1 if bulb % 2 == 0 else bulb
    tx = x - tw // 2
    tube_h = h - 2 * bulb
    cv.round_rect(tx, y, tw, tube_h + bulb, tw // 2)
    cy = y + h - bulb - 1
    cv.fill_circle(x, cy, bulb, ON)
    cv.fill_rect(tx + 1, cy - bulb, tw - 2, 2, OFF)
    cv.circle(x, cy, bulb)
    cv.fill_circle(x, cy, bulb - 2)
    top = y + 2 + int(round((tube_h - 2) * (1 - level)))
    cv.fill_rect(x - tw // 2 + 2, top, tw - 4, cy - top)
    if ticks:
        for i in range(0, tube_h - 2, 3):
            ty = y + tube_h - i
            cv.hline(tx + tw + 1, tx + tw + (3 if i % 9 == 0 else 1), ty)


def clock_face(cv, cx, cy, r, hh, mm, ss=None, numerals=None, ticks=60,
               hand_w=2):
    """Analogue clock: minute ticks, optional numerals, hands.

    numerals is a font; the tiny 3x5 one gets only 12, 3, 6 and 9.  They sit
    just inside the hour marks whatever their size.
    """
    cv.circle(cx, cy, r)
    if r >= 20:
        cv.circle(cx, cy, r - 1)
    major_len = 5 if r >= 28 else 3 if r >= 16 else 2
    inner = r - 2 - major_len
    for i in range(ticks):
        deg = i * 360 / ticks
        major = (i * 12) % ticks == 0
        if major:
            x0, y0 = polar(cx, cy, inner, deg)
            x1, y1 = polar(cx, cy, r - 2, deg)
            cv.thick_line(x0, y0, x1, y1, 2 if r >= 28 else 1)
        elif r >= 16:
            px, py = polar(cx, cy, r - 3, deg)
            cv.set(int(round(px)), int(round(py)))
    if numerals:
        font = numerals
        for n in range(1, 13):
            if font is F3 and n % 3:
                continue
            s = str(n)
            w = font.width(s)
            a = math.radians(n * 30)
            extent = abs(math.sin(a)) * w / 2 + abs(math.cos(a)) * font.height / 2
            nx, ny = polar(cx, cy, inner - 1.5 - extent, n * 30)
            cv.text(int(round(nx - w / 2 + 0.5)),
                    int(round(ny - font.height / 2 + 0.5)), s, font)
    ha = (hh % 12) * 30 + mm * 0.5
    ma = mm * 6 + (ss or 0) * 0.1
    hx, hy = polar(cx + 0.5, cy + 0.5, r * 0.5, ha)
    mx, my = polar(cx + 0.5, cy + 0.5, r * 0.8, ma)
    cv.thick_line(cx + 0.5, cy + 0.5, hx, hy, hand_w + 1)
    cv.thick_line(cx + 0.5, cy + 0.5, mx, my, hand_w)
    if ss is not None:
        sx, sy = polar(cx, cy, r * 0.85, ss * 6)
        bx, by = polar(cx, cy, -r * 0.2, ss * 6)
        cv.line(bx, by, sx, sy)
    cv.fill_circle(cx, cy, 2)
    cv.set(cx, cy, OFF)


SEGMENTS = {
    '0': 'abcdef', '1': 'bc', '2': 'abdeg', '3': 'abcdg', '4': 'bcfg',
    '5': 'acdfg', '6': 'acdefg', '7': 'abc', '8': 'abcdefg',
    '9': 'abcdfg', '-': 'g', ' ': '',
}


def seven_seg(cv, x, y, w, h, t, s, gap=None, colon_w=None):
    """Seven-segment digits with bevelled ends; ':' gives two dots."""
    gap = gap if gap is not None else max(2, t)
    colon_w = colon_w if colon_w is not None else t + 2 * max(1, t // 2)
    hm = t / 2.0
    for ch in s:
        if ch == ':':
            cx = x + colon_w // 2
            for fy in (0.3, 0.7):
                cy = y + int(round(h * fy))
                cv.fill_rect(cx - t // 2, cy - t // 2, t, t)
            x += colon_w + gap
            continue
        if ch == '.':
            cv.fill_rect(x, y + h - t, t, t)
            x += t + gap
            continue
        on = SEGMENTS.get(ch, '')
        mid = y + (h - 1) / 2.0
        ends = {
            'a': ((x, y + hm), (x + w - 1, y + hm)),
            'g': ((x, mid), (x + w - 1, mid)),
            'd': ((x, y + h - 1 - hm), (x + w - 1, y + h - 1 - hm)),
            'f': ((x + hm, y), (x + hm, mid)),
            'b': ((x + w - 1 - hm, y), (x + w - 1 - hm, mid)),
            'e': ((x + hm, mid), (x + hm, y + h - 1)),
            'c': ((x + w - 1 - hm, mid), (x + w - 1 - hm, y + h - 1)),
        }
        for seg in on:
            (x0, y0), (x1, y1) = ends[seg]
            if y0 == y1:     # horizontal: a hexagon lying down
                pts = [(x0 + 1, y0), (x0 + 1 + hm, y0 - hm),
                       (x1 - hm, y0 - hm), (x1, y0),
                       (x1 - hm, y0 + hm), (x0 + 1 + hm, y0 + hm)]
            else:
                pts = [(x0, y0 + 1), (x0 + hm, y0 + 1 + hm),
                       (x0 + hm, y1 - hm), (x0, y1),
                       (x0 - hm, y1 - hm), (x0 - hm, y0 + 1 + hm)]
            pts = [(px + 0.5, py + 0.5) for px, py in pts]
            cv.fill_polygon(pts)
        x += w + gap
    return x


def sun(cv, cx, cy, r, rays=8):
    cv.fill_circle(cx, cy, max(1, int(round(r * 0.5))))
    for i in range(rays):
        deg = i * 360 / rays + 22.5 * (rays == 8)
        x0, y0 = polar(cx, cy, r * 0.72, deg)
        x1, y1 = polar(cx, cy, r, deg)
        cv.line(x0, y0, x1, y1)


def cloud(cv, cx, cy, w, c_fill=OFF):
    """An outlined cloud about w pixels wide, centred on (cx, cy)."""
    r = w / 6.0
    blobs = [(-w * 0.24, r * 0.35, r * 1.05), (w * 0.0, -r * 0.45, r * 1.45),
             (w * 0.25, r * 0.2, r * 1.15)]
    base = (cx - w * 0.38, cy + r * 0.4, w * 0.76, r * 1.0)

    def inside(px, py, grow):
        for bx, by, br in blobs:
            if math.hypot(px - (cx + bx), py - (cy + by)) <= br + grow:
                return True
        x0, y0, bw, bh = base
        return (x0 - grow <= px <= x0 + bw + grow and
                y0 - grow <= py <= y0 + bh + grow)
    x_lo, x_hi = int(cx - w / 2) - 2, int(cx + w / 2) + 2
    y_lo, y_hi = int(cy - w / 2) - 2, int(cy + w / 2) + 2
    for py in range(y_lo, y_hi + 1):
        for px in range(x_lo, x_hi + 1):
            if inside(px, py, 0.5):
                inner = inside(px, py, -0.6)
                cv.set(px, py, c_fill if inner else ON)


def bolt(cv, x, y, s):
    cv.fill_polygon([(x + 0.55 * s, y), (x + 0.1 * s, y + 0.55 * s),
                     (x + 0.45 * s, y + 0.55 * s), (x + 0.25 * s, y + s),
                     (x + 0.85 * s, y + 0.4 * s), (x + 0.5 * s, y + 0.4 * s),
                     (x + 0.8 * s, y)])


def weather_icon(cv, kind, cx, cy, s):
    """Weather symbol about s pixels across centred on (cx, cy)."""
    if kind == 'sun':
        sun(cv, cx, cy, s * 0.48)
    elif kind == 'partly':
        sun(cv, int(cx - s * 0.18), int(cy - s * 0.16), s * 0.34)
        cloud(cv, int(cx + s * 0.08), int(cy + s * 0.12), s * 0.8)
    elif kind == 'cloud':
        cloud(cv, cx, cy, s * 0.95)
    elif kind == 'rain':
        cloud(cv, cx, int(cy - s * 0.15), s * 0.9)
        for i in range(4):
            x = cx - s * 0.3 + i * s * 0.2
            cv.line(x, cy + s * 0.22, x - s * 0.08, cy + s * 0.42)
    elif kind == 'snow':
        cloud(cv, cx, int(cy - s * 0.15), s * 0.9)
        for i in range(3):
            fx = int(round(cx - s * 0.28 + i * s * 0.28))
            fy = int(round(cy + s * 0.33 + (i % 2) * 2 - 1))
            cv.set(fx, fy)
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                cv.set(fx + dx, fy + dy)
    elif kind == 'storm':
        cloud(cv, cx, int(cy - s * 0.15), s * 0.9)
        bolt(cv, int(cx - s * 0.2), int(cy + s * 0.12), s * 0.4)


ICONS12 = {
    'terminal': """
############
#..........#
############
#..........#
#.#........#
#..#.......#
#...#......#
#..#.......#
#.#..####..#
#..........#
############
............""",
    'picture': """
############
#..........#
#.......##.#
#.......##.#
#..........#
#...#......#
#..###.....#
#.#####.#..#
#########.##
############
............
............""",
    'macro': """
.#######....
.#.....##...
.#.###.#.#..
.#.....####.
.#.######.#.
.#........#.
.#.######.#.
.#........#.
.#.####...#.
.#........#.
.##########.
............""",
    'bell': """
.....##.....
....####....
...######...
..########..
..########..
..########..
..########..
.##########.
############
............
.....##.....
............""",
    'mail': """
............
############
##........##
#.#......#.#
#..#....#..#
#...#..#...#
#....##....#
#..........#
#..........#
############
............
............""",
    'note': """
.......####.
....#######.
....####..#.
....#.....#.
....#.....#.
....#.....#.
....#...###.
..###..####.
.####..####.
.####...##..
..##........
............""",
    'home': """
.....##.....
....####....
...##..##...
..##....##..
.##......##.
###......###
.#..###...#.
.#..#.#...#.
.#..#.#...#.
.#..#.#...#.
.######...#.
.##########.""",
    'lock': """
....####....
...#....#...
..#......#..
..#......#..
..#......#..
.##########.
.##########.
.#####.####.
.####..####.
.#####.####.
.##########.
.##########.""",
    'heart': """
............
.###....###.
#####..#####
############
############
############
.##########.
..########..
...######...
....####....
.....##.....
............""",
    'bulb': """
....####....
...#....#...
..#......#..
..#.#..#.#..
..#..##..#..
...#.##.#...
....#..#....
....####....
....#..#....
....####....
.....##.....
............""",
    'chart': """
..........#.
..........#.
.......#..#.
.......#..#.
.......#..#.
...#...#..#.
...#...#..#.
...#...#..#.
#..#...#..#.
#..#...#..#.
############
............""",
    'play': """
............
..#.........
..###.......
..#####.....
..#######...
..#########.
..#######...
..#####.....
..###.......
..#.........
............
............""",
}


def icon(cv, name, x, y, c=ON):
    rows = [r for r in ICONS12[name].split('\n') if r]
    cv.blit(bm_from_strings(rows), x, y, c)


def bar_chart(cv, x, y, w, h, values, labels=None, font=F3, hatch=False):
    """Vertical bars in a box at (x, y), values 0..1, labels under them."""
    n = len(values)
    lab_h = font.height + 2 if labels else 0
    base = y + h - 1 - lab_h
    cv.hline(x, x + w - 1, base)
    cv.vline(x, y, base)
    for gy in range(1, 4):
        yy = base - int(round((base - y) * gy / 4))
        cv.line(x + 1, yy, x + w - 1, yy, pattern='10')
        cv.hline(x - 2, x - 1, yy)
    slot = (w - 2) / n
    bw = max(2, int(slot * 0.62))
    for i, v in enumerate(values):
        bx = x + 2 + int(round(i * slot + (slot - bw) / 2))
        bh = int(round((base - y - 1) * v))
        if hatch:
            cv.fill_rect(bx, base - bh, bw, bh, OFF)
            cv.rect(bx, base - bh, bw, bh + 1)
            for yy in range(base - bh + 2, base, 2):
                cv.hline(bx + 2, bx + bw - 3, yy)
        else:
            cv.fill_rect(bx, base - bh, bw, bh)
        if labels:
            lw = font.width(labels[i])
            cv.text(bx + (bw - lw) // 2, base + 2, labels[i], font)


# ---------------------------------------------------------------------------
# Pictures, module by module
# ---------------------------------------------------------------------------

# -- PNL-G1, 102 x 64 -------------------------------------------------------

def p041(cv):
    w, h = cv.w, cv.h
    cv.round_rect(0, 0, w, h, 5)
    # Title panel lit, text dark: an inverted banner.
    cv.round_rect(4, 4, w - 8, 26, 3, fill=True)
    cv.text_center(w // 2, 10, "PNL-G1", F10B, OFF)
    cv.text_center(w // 2, 34, "102x64", F10)
    cv.text_center(w // 2, 52, "QV LUMETTA OLED", F3)
    for x in (8, w - 9):
        cv.fill_circle(x, 42, 1)


def p042(cv):
    w, h = cv.w, cv.h
    names = [('terminal', 'TERM'), ('picture', 'PICS'), ('macro', 'MACRO'),
             ('bell', 'ALARM'), ('note', 'SOUND'), ('bulb', 'LIGHT')]
    cw, ch = 34, 32
    for i, (name, label) in enumerate(names):
        col, row = i % 3, i // 3
        x0, y0 = col * cw, row * ch
        selected = i == 1
        if selected:
            cv.round_rect(x0 + 1, y0 + 1, cw - 2, ch - 2, 3, fill=True)
        c = OFF if selected else ON
        icon(cv, name, x0 + (cw - 12) // 2, y0 + 5, c)
        cv.text_center(x0 + cw // 2, y0 + 21, label, F3, c)


def p043(cv):
    w, h = cv.w, cv.h
    clock_face(cv, 31, 31, 30, 10, 9, 35, numerals=F3)
    # tear-off calendar page beside the clock
    x0, pw = 66, 35
    cv.round_rect(x0, 0, pw, 46, 3, fill=True)
    cv.fill_rect(x0 + 1, 11, pw - 2, 34, OFF)
    cv.text_center(x0 + pw // 2, 2, "MAR", F5, OFF)
    cv.text_center(x0 + pw // 2 + 1, 14, "14", F15)
    cv.text_center(x0 + pw // 2, 38, "TUE", F3)
    icon(cv, 'bell', x0, 51)
    cv.text(x0 + 14, 53, "7:30", F5P)


# -- PNL-G2, 128 x 64 -------------------------------------------------------

def p051(cv):
    w, h = cv.w, cv.h
    cv.round_rect(0, 0, w, h, 4)
    cv.round_rect(2, 2, w - 4, h - 4, 3)
    cv.text_center(w // 2, 6, "PNL-G2", F10B)
    cv.text_center(w // 2, 24, "128 x 64 pixels", F5P)
    # what the demo is about to show, as a row of icons
    names = ['terminal', 'picture', 'macro', 'chart', 'bell', 'note']
    step = 18
    x0 = (w - (len(names) - 1) * step - 12) // 2
    for i, name in enumerate(names):
        icon(cv, name, x0 + i * step, 38)
    for x in range(8, w - 8, 3):
        cv.set(x, 55)


def p052(cv):
    w, h = cv.w, cv.h
    cv.fill_rect(0, 0, w, 11)
    cv.text(3, 2, "Main menu", F5, OFF)
    cv.text_right(w - 4, 3, "2/6", F3, OFF)
    items = [('terminal', "Terminal"), ('picture', "Pictures"),
             ('macro', "Macros"), ('bulb', "Brightness")]
    for i, (ic, label) in enumerate(items):
        y = 13 + i * 13
        sel = i == 1
        if sel:
            cv.round_rect(1, y, w - 9, 13, 2, fill=True)
        c = OFF if sel else ON
        icon(cv, ic, 4, y + 1, c)
        cv.text(20, y + 3, label, F5, c)
        cv.text_right(w - 13, y + 3, ">", F5, c)
    # scroll bar
    cv.vline(w - 3, 13, h - 1, ON)
    cv.fill_rect(w - 5, 22, 5, 18)


def p053(cv):
    w, h = cv.w, cv.h
    cv.text(2, 0, "Macro runs per day", F5P)
    vals = [35, 55, 45, 80, 65, 96, 50]
    x, y, bw, bh = 8, 16, w - 10, h - 16
    bar_chart(cv, x, y, bw, bh, [v / 100 for v in vals], list("MTWTFSS"))
    # value over each bar, worked out the way bar_chart places them
    slot = (bw - 2) / len(vals)
    barw = max(2, int(slot * 0.62))
    base = y + bh - 1 - (F3.height + 2)
    for i, v in enumerate(vals):
        bx = x + 2 + int(round(i * slot + (slot - barw) / 2))
        top = base - int(round((base - y - 1) * v / 100))
        lw = F3.width(str(v))
        cv.fill_rect(bx + barw // 2 - lw // 2 - 1, top - 8, lw + 2, 7, OFF)
        cv.text_center(bx + barw // 2, top - 7, str(v), F3)


def p054(cv):
    """Sunset over a lake, with the sun banded like an old poster."""
    w, h = cv.w, cv.h
    rng = Rng(54)
    horizon = 42
    sx, sy, sr = 86, 33, 15
    cv.dither(0, 0, w, horizon, lambda x, y: 0.4 * (y / horizon) ** 3 +
              0.3 * max(0.0, 1 - math.hypot(x - sx, y - sy) / 40) ** 2)
    for _ in range(12):
        cv.set(rng.int(0, w - 1), rng.int(0, 10))
    cv.fill_circle(sx, sy, sr + 2, OFF)
    cv.fill_circle(sx, sy, sr)
    for yb, th in ((sy + 1, 1), (sy + 5, 1), (sy + 8, 2), (sy + 12, 2)):
        for y in range(yb, yb + th):
            cv.hline(sx - sr - 1, sx + sr + 1, y, OFF)

    def profile(points):
        out = []
        for x in range(w):
            for (x0, y0), (x1, y1) in zip(points, points[1:]):
                if x0 <= x <= x1:
                    out.append(y0 + (y1 - y0) * (x - x0) / (x1 - x0))
                    break
        return [int(round(v + rng.uniform(-0.7, 0.7))) for v in out]
    far = profile([(0, 30), (13, 20), (25, 28), (40, 13), (57, 29), (65, 26),
                   (76, 38), (98, 37), (113, 21), (127, 29)])
    near = profile([(0, 33), (9, 29), (22, 36), (34, 34), (52, 42),
                    (96, 42), (108, 37), (119, 32), (127, 35)])
    for x in range(w):
        # slopes that face the sun (to the right) catch its light
        slope = far[min(x + 2, w - 1)] - far[max(x - 2, 0)]
        level = 0.32 if slope > 0 else 0.05
        for y in range(far[x], horizon):
            snow = y < 23 and y - far[x] < 3 + (23 - far[x]) // 3
            cv.set(x, y, ON if snow or _bayer_on(x, y, level) else OFF)
        cv.set(x, far[x])
        if near[x] < horizon:
            for y in range(near[x], horizon):
                cv.set(x, y, OFF)
            cv.set(x, near[x])
    for tx, sz in ((5, 7), (12, 9), (17, 6), (114, 8), (121, 10)):
        base = near[tx] + 5
        cv.fill_polygon([(tx - sz * 0.4, base), (tx + 1 + sz * 0.4, base),
                         (tx + 0.5, base - sz)])
        cv.vline(tx, base, base + 1)
    cv.hline(0, w - 1, horizon)
    # the sun's reflection breaks up into shorter dashes further down
    for y in range(horizon + 2, h, 2):
        k = (y - horizon) / (h - horizon)
        half = int(round(sr * (1 - 0.6 * k)))
        x = sx - half
        while x <= sx + half:
            run = rng.int(2, 6)
            cv.hline(x, min(x + run, sx + half), y)
            x += run + rng.int(1, 1 + int(3 * k))
        for _ in range(2):
            x0 = rng.int(0, w - 6)
            if abs(x0 - sx) > sr + 4:
                cv.hline(x0, x0 + rng.int(1, 4), y)


# -- PNL-G3, 128 x 64 -------------------------------------------------------

def p061(cv):
    w, h = cv.w, cv.h
    cv.dither(0, 0, w, h, lambda x, y: 0.08 + 0.5 * (x / (w - 1)) ** 1.5)
    cv.fill_rect(10, 10, w - 20, 44, OFF)
    cv.rect(10, 10, w - 20, 44)
    cv.rect(12, 12, w - 24, 40)
    cv.text_center(w // 2, 16, "PNL-G3", F10B)
    cv.text_center(w // 2, 34, "128x64", F5B)
    cv.text_center(w // 2, 44, "LARGE FORMAT", F3)


def p062(cv):
    w, h = cv.w, cv.h
    cx, cy, r = 64, 38, 36
    lo, hi = -125.0, 125.0

    def ang(v):
        return lo + (hi - lo) * v / 8.0
    cv.ring(cx, cy, r - 0.6, r + 0.4, lo, hi)
    cv.ring(cx, cy, r - 8, r - 5, ang(6.5), hi)        # red zone
    for i in range(0, 81):
        deg = ang(i / 10.0)
        if i % 10 == 0:
            x0, y0 = polar(cx, cy, r - 8, deg)
            x1, y1 = polar(cx, cy, r - 1, deg)
            cv.thick_line(x0, y0, x1, y1, 2)
            s = str(i // 10)
            lx, ly = polar(cx, cy, r - 14, deg)
            cv.text(int(round(lx - F3.width(s) / 2 + 0.5)),
                    int(round(ly - 2)), s, F3)
        elif i % 2 == 0:
            x0, y0 = polar(cx, cy, r - 4, deg)
            x1, y1 = polar(cx, cy, r - 1, deg)
            cv.line(x0, y0, x1, y1)
    cv.text_center(cx, 44, "x1000 RPM", F3)
    deg = ang(5.4)
    tip = polar(cx + 0.5, cy + 0.5, r - 6, deg)
    tail = polar(cx + 0.5, cy + 0.5, 7, deg + 180)
    left = polar(cx + 0.5, cy + 0.5, 3, deg - 90)
    right = polar(cx + 0.5, cy + 0.5, 3, deg + 90)
    cv.fill_polygon([tip, right, tail, left])
    cv.fill_circle(cx, cy, 4, OFF)
    cv.circle(cx, cy, 4)
    cv.fill_circle(cx, cy, 1)
    cv.round_rect(cx - 15, 51, 31, 13, 2, fill=True)
    cv.text_center(cx + 1, 54, "5400", F5B, OFF)
    cv.text(0, 0, "GEAR", F3)
    cv.text(0, 7, "3", F10B)
    cv.text_right(w - 1, 0, "OIL", F3)
    cv.text_right(w - 1, 7, "92°", F5P)


def p063(cv):
    """Wireframe of a ripple surface; hidden lines by drawing each grid cell
    back to front, blanked before it is outlined."""
    w, h = cv.w, cv.h
    n = 14
    span = 3.4 * math.pi

    def z(i, j):
        x = (i / (n - 1) - 0.5) * span
        y = (j / (n - 1) - 0.5) * span
        r = math.hypot(x, y)
        return math.cos(r) * math.exp(-r * 0.12)

    def project(i, j):
        x = i / (n - 1) - 0.5
        y = j / (n - 1) - 0.5
        return (64 + (x - y) * 62, 34 + (x + y) * 28 - z(i, j) * 15)

    cells = sorted(((i, j) for i in range(n - 1) for j in range(n - 1)),
                   key=lambda c: (c[0] + c[1], c[0]))
    for i, j in cells:
        quad = [project(i, j), project(i + 1, j), project(i + 1, j + 1),
                project(i, j + 1)]
        cv.fill_polygon([(x + 0.5, y + 0.5) for x, y in quad], OFF)
        cv.polygon(quad)
    cv.text(0, 0, "z=cos r", F5P)
    cv.text_right(w - 1, 0, "3D", F5P)


def p064(cv):
    w, h = cv.w, cv.h
    # status bar
    signal_bars(cv, 1, 1, 7, 4, 3)
    wifi(cv, 19, 8, 6)
    cv.text_center(w // 2, 1, "12:47", F5)
    battery(cv, w - 17, 1, 16, 8, 0.75, segments=3)
    cv.hline(0, w - 1, 10)
    # weather body
    weather_icon(cv, 'partly', 26, 34, 40)
    cv.text(52, 16, "21", F20B)
    cv.text(52 + F20B.width("21") + 2, 16, "°C", F5)
    cv.text(52 + F20B.width("21") + 2, 27, "Sunny", F3)
    cv.text(52 + F20B.width("21") + 2, 35, "spells", F3)
    cv.hline(52, w - 2, 47, ON)
    cv.text(52, 51, "H 24", F5P)
    cv.text(90, 51, "L 13", F5P)
    cv.text(2, 56, "WIND 3", F3)


# -- PNL-G7, 128 x 32 -------------------------------------------------------

def p071(cv):
    w, h = cv.w, cv.h
    cv.text(1, 1, "PNL-G7", F10B)
    cv.text(1, 20, "128 x 32 OLED", F5P)
    # a little drawing of the module itself: board, glass, active area
    x0, y0, mw, mh = 90, 2, 37, 28
    cv.round_rect(x0, y0, mw, mh, 3)
    for i in range(6):
        cv.fill_rect(x0 + 4 + i * 5, y0 + 2, 2, 2)
    cv.rect(x0 + 3, y0 + 7, mw - 6, 14)
    cv.dither(x0 + 5, y0 + 9, mw - 10, 10, lambda x, y: (x - x0) / mw)
    cv.text(x0 + 4, y0 + 22, "SPI", F3)


def p072(cv):
    w, h = cv.w, cv.h
    pw, ph = 96, 32
    for gx in range(12, pw, 12):
        for y in range(0, ph, 2):
            cv.set(gx, y)
    for gy in (8, 24):
        for x in range(0, pw, 2):
            cv.set(x, gy)
    mid = 16
    for x in range(0, pw, 2):
        cv.set(x, mid)
    for x in range(0, pw, 12):
        cv.vline(x, mid - 1, mid + 1)
    cv.rect(0, 0, pw, ph)
    prev = None
    for x in range(1, pw - 1):
        y = int(round(mid - 11 * math.sin((x - 1) / 32.0 * 2 * math.pi)))
        if prev is not None:
            cv.line(x - 1, prev, x, y)
        prev = y
    # second channel: a square wave, dotted
    for x in range(1, pw - 1):
        hi = ((x - 1) // 16) % 2 == 0
        y = mid - 5 if hi else mid + 5
        if x % 2 == 0:
            cv.set(x, y)
        if (x - 1) % 16 == 0 and x > 1:
            for yy in range(mid - 5, mid + 6, 2):
                cv.set(x, yy)
    cv.text(99, 0, "1kHz", F5P)
    cv.text(99, 8, "2V/d", F5P)
    cv.round_rect(98, 19, 30, 13, 2, fill=True)
    cv.text_center(113, 22, "RUN", F5B, OFF)


def p073(cv):
    w, h = cv.w, cv.h
    x = seven_seg(cv, 1, 3, 12, 26, 3, "12:34")
    cv.text(x + 3, 15, "56", F10)
    battery(cv, w - 19, 1, 18, 9, 0.75, segments=3)
    cv.text_right(w - 1, 13, "MON", F5P)
    cv.text_right(w - 1, 23, "24 JUN", F3)


# -- PNL-G8, 128 x 64 -------------------------------------------------------

def p081(cv):
    w, h = cv.w, cv.h
    big = F15.render("PNL-G8")
    bw = len(big[0])
    x0 = (w - bw) // 2
    # hollow letters with a hard shadow
    halo = dilate(big)
    cv.blit(big, x0 + 2, 8 + 2)
    cv.blit(halo, x0 - 1, 8 - 1, OFF)
    cv.blit(halo, x0 - 1, 8 - 1)
    cv.blit(big, x0, 8, OFF)
    cv.text_center(w // 2, 36, "128 x 64", F10)
    cv.hline(8, w - 9, 54)
    cv.text_center(w // 2, 57, "1-BIT GRAPHIC OLED  SPI", F3)


def p082(cv):
    w, h = cv.w, cv.h
    thermometer(cv, 14, 2, 60, 0.62, bulb=6)
    # scale labels beside the tube
    cv.text(25, 2, "40", F3)
    cv.text(25, 26, "20", F3)
    cv.text(26, 47, "0", F3)
    cv.text(42, 2, "INDOOR", F5)
    cv.text(42, 14, "23.5", F15)
    cv.text(42 + F15.width("23.5") + 2, 14, "°C", F5)
    cv.hline(42, w - 2, 39)
    cv.text(42, 43, "MIN", F3)
    cv.text(42, 51, "18.2", F5)
    cv.text(88, 43, "MAX", F3)
    cv.text(88, 51, "26.9", F5)
    # up arrow for a rising trend
    cv.fill_polygon([(116, 45), (122, 45), (119, 41)])


def p083(cv):
    w, h = cv.w, cv.h
    # the same grey ramp through two dithering methods, and a lit sphere
    cv.text(0, 0, "ORDERED", F3)
    cv.dither(0, 7, 66, 14, lambda x, y: x / 65.0)
    cv.text(0, 25, "DIFFUSED", F3)
    ramp = [[int(round(255 * x / 65.0)) for x in range(66)] for _ in range(14)]
    sub = Canvas(66, 14)
    _floyd_steinberg(sub, ramp)
    for y in range(14):
        for x in range(66):
            cv.set(x, 32 + y, sub.get(x, y))
    for x in range(0, 66, 13):
        cv.vline(x, 47, 48)
    cv.vline(65, 47, 48)
    cv.text(0, 51, "0", F3)
    cv.text_center(33, 51, "50", F3)
    cv.text_right(65, 51, "100%", F3)
    cv.text(0, 58, "1 BIT GREY", F3)
    cx, cy, r = 97, 32, 28
    lx, ly, lz = -0.5, -0.6, 0.62

    def shade(x, y):
        dx, dy = (x - cx) / r, (y - cy) / r
        d2 = dx * dx + dy * dy
        if d2 > 1:
            return 0
        nz = math.sqrt(1 - d2)
        ndl = dx * lx + dy * ly + nz * lz
        highlight = max(0.0, 2 * nz * ndl - lz) ** 12
        return min(1.0, 0.05 + 0.8 * max(0.0, ndl) + 0.6 * highlight)
    cv.dither(cx - r, cy - r, 2 * r + 1, 2 * r + 1, shade,
              mask=lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r)


def p084(cv):
    w, h = cv.w, cv.h
    # spectrum analyser with held peaks and a stereo level meter
    bands = [0.55, 0.72, 0.86, 0.8, 0.64, 0.7, 0.58, 0.47, 0.52, 0.4,
             0.34, 0.38, 0.27, 0.22, 0.17, 0.12]
    peaks = [0.66, 0.8, 0.93, 0.9, 0.7, 0.78, 0.66, 0.58, 0.6, 0.5,
             0.42, 0.44, 0.35, 0.3, 0.24, 0.18]
    base = 41
    for i, (v, p) in enumerate(zip(bands, peaks)):
        x = 1 + i * 8
        top = base - int(round(v * 38))
        for y in range(top, base + 1, 2):
            cv.hline(x, x + 5, y)
        cv.hline(x, x + 5, base - int(round(p * 38)) - 1)
    cv.hline(0, w - 1, base + 2)
    cv.text(1, 45, "63", F3)
    cv.text_center(w // 2, 45, "1K", F3)
    cv.text_right(w - 1, 45, "16K", F3)
    for k, (ch, lvl) in enumerate((("L", 0.72), ("R", 0.6))):
        y = 52 + k * 6
        cv.text(0, y, ch, F3)
        for s in range(24):
            x = 6 + s * 5
            if s / 24 < lvl:
                cv.fill_rect(x, y, 4, 5)
            else:
                cv.set(x + 1, y + 2)


# -- PNL-G9, 128 x 128 ------------------------------------------------------

def p091(cv):
    w, h = cv.w, cv.h
    # moire from two sets of rings, shown through the lower part
    c1, c2 = (40, 122), (96, 136)
    for y in range(56, h):
        for x in range(w):
            a = int(math.hypot(x - c1[0], y - c1[1]) / 5) & 1
            b = int(math.hypot(x - c2[0], y - c2[1]) / 5) & 1
            if a ^ b:
                cv.set(x, y)
    cv.text_center(w // 2, 4, "QV LUMETTA", F5P)
    cv.text_center(w // 2 + 1, 17, "PNL-G9", F15B)
    cv.hline(4, w - 5, 44)
    cv.hline(4, w - 5, 46)
    cv.fill_rect(20, 62, 88, 22, OFF)
    cv.round_rect(20, 62, 88, 22, 3)
    cv.text_center(w // 2, 66, "128x128", F10)
    cv.fill_rect(28, 104, 72, 13, OFF)
    cv.round_rect(28, 104, 72, 13, 3)
    cv.text_center(w // 2, 108, "16 GREY LEVELS", F3)


def p092(cv):
    """Ray traced spheres over a chequered floor, error-diffused."""
    w, h = cv.w, cv.h
    spheres = [((0.0, 1.0, 4.6), 1.0, 0.3), ((-1.7, 0.55, 3.6), 0.55, 0.0),
               ((1.75, 0.7, 5.4), 0.7, 0.0)]
    light = (-5.0, 8.0, -1.0)
    eye = (0.0, 1.2, -0.4)

    def norm(v):
        l = math.sqrt(v[0] ** 2 + v[1] ** 2 + v[2] ** 2)
        return (v[0] / l, v[1] / l, v[2] / l)

    def dot(a, b):
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]

    def hit(o, d):
        best = (1e9, None)
        for idx, (c, r, _) in enumerate(spheres):
            oc = (o[0] - c[0], o[1] - c[1], o[2] - c[2])
            b = dot(oc, d)
            q = dot(oc, oc) - r * r
            disc = b * b - q
            if disc > 0:
                t = -b - math.sqrt(disc)
                if 1e-4 < t < best[0]:
                    best = (t, idx)
        if d[1] < -1e-6:
            t = -o[1] / d[1]
            if t < best[0]:
                best = (t, 'floor')
        return best

    def trace(o, d, depth=0):
        t, what = hit(o, d)
        if what is None:
            return 0.0
        p = (o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t)
        if what == 'floor':
            n = (0.0, 1.0, 0.0)
            check = (int(math.floor(p[0])) + int(math.floor(p[2]))) & 1
            base = 1.0 if check else 0.0
            refl = 0.0
        else:
            c, r, refl = spheres[what]
            n = norm((p[0] - c[0], p[1] - c[1], p[2] - c[2]))
            base = 1.0
        to_l = norm((light[0] - p[0], light[1] - p[1], light[2] - p[2]))
        diff = max(0.0, dot(n, to_l))
        st, sw = hit((p[0] + n[0] * 1e-3, p[1] + n[1] * 1e-3,
                      p[2] + n[2] * 1e-3), to_l)
        if sw is not None and sw != 'floor':
            diff *= 0.15
        if what == 'floor':
            # the floor is lit evenly except where a sphere shades it
            col = base * (0.25 if sw is not None and sw != 'floor' else 1.0)
        else:
            col = base * (0.2 + 0.8 * diff)
        if what != 'floor':
            rv = (2 * dot(n, to_l) * n[0] - to_l[0],
                  2 * dot(n, to_l) * n[1] - to_l[1],
                  2 * dot(n, to_l) * n[2] - to_l[2])
            col += 0.7 * max(0.0, -dot(rv, d)) ** 30
        if refl > 0 and depth < 2:
            dn = dot(d, n)
            rd = (d[0] - 2 * dn * n[0], d[1] - 2 * dn * n[1],
                  d[2] - 2 * dn * n[2])
            col = col * (1 - refl) + refl * trace(
                (p[0] + n[0] * 1e-3, p[1] + n[1] * 1e-3, p[2] + n[2] * 1e-3),
                rd, depth + 1)
        # fade the floor into the dark far away instead of to grey noise
        fog = math.exp(-max(0.0, t - 6) * 0.18)
        return col * fog

    img = []
    for y in range(h):
        row = []
        for x in range(w):
            d = norm(((x + 0.5 - w / 2) / (w * 0.75),
                      -(y + 0.5 - h / 2) / (w * 0.75) - 0.12, 1.0))
            v = trace(eye, d)
            row.append(int(round(255 * max(0.0, min(1.0, v)) ** 1.1)))
        img.append(row)
    _floyd_steinberg(cv, img)
    rng = Rng(92)
    for _ in range(40):
        x, y = rng.int(0, w - 1), rng.int(0, 40)
        if not any(cv.get(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            cv.set(x, y)
    cv.fill_rect(0, h - 9, w, 9, OFF)
    cv.text(2, h - 7, "RAY TRACED", F3)
    cv.text_right(w - 2, h - 7, "1 BIT", F3)


def _floyd_steinberg(cv, img):
    """Serpentine error diffusion of an 8-bit grey image (integers only)."""
    h, w = len(img), len(img[0])
    err = [[0] * (w + 2) for _ in range(h + 1)]
    for y in range(h):
        rev = y % 2 == 1
        xs = range(w - 1, -1, -1) if rev else range(w)
        s = -1 if rev else 1
        for x in xs:
            v = img[y][x] * 16 + err[y][x + 1]
            on = v >= 128 * 16
            cv.set(x, y, ON if on else OFF)
            e = v - (255 * 16 if on else 0)
            err[y][x + 1 + s] += e * 7 // 16
            err[y + 1][x + 1 - s] += e * 3 // 16
            err[y + 1][x + 1] += e * 5 // 16
            err[y + 1][x + 1 + s] += e - e * 7 // 16 - e * 3 // 16 - e * 5 // 16


def p093(cv):
    w, h = cv.w, cv.h
    # status bar
    signal_bars(cv, 2, 1, 8, 4, 4)
    wifi(cv, 22, 9, 7)
    cv.text_center(w // 2, 2, "08:15", F5)
    cv.text_right(w - 22, 3, "82%", F3)
    battery(cv, w - 19, 1, 18, 9, 0.82, segments=0)
    cv.hline(0, w - 1, 12)
    cv.vline(63, 13, h - 1)
    cv.hline(0, w - 1, 70)
    # top left: clock
    clock_face(cv, 31, 41, 26, 8, 15, 40, numerals=F3, hand_w=1)
    # top right: humidity ring
    cv.ring(96, 41, 19, 24, 0, 360 * 0.48)
    cv.ring(96, 41, 21.5, 21.5, 360 * 0.48 + 6, 354)
    cv.text_center(96, 33, "48%", F10)
    cv.text_center(96, 50, "HUMID", F3)
    # bottom left: thermometer and temperature
    thermometer(cv, 10, 75, 48, 0.55, bulb=5, ticks=False)
    cv.text(20, 78, "21.8", F10)
    cv.text(22, 96, "°C  IN", F5P)
    cv.text(22, 108, "-3.1 OUT", F5P)
    # bottom right: power bars
    cv.text(68, 74, "kWh/DAY", F3)
    bar_chart(cv, 70, 82, 56, 44, [0.5, 0.7, 0.4, 0.9, 0.6, 0.3],
              list("123456"), hatch=True)


# -- PNL-G10, round 128 x 128 -----------------------------------------------

def p101(cv):
    w, h = cv.w, cv.h
    cx = cy = 63.5
    cv.circle(63, 63, 63)
    cv.circle(63, 63, 62)
    # 60 beads around the rim, every fifth larger
    for i in range(60):
        x, y = polar(cx, cy, 56, i * 6)
        if i % 5 == 0:
            cv.fill_circle(int(round(x)), int(round(y)), 2)
        else:
            cv.set(int(round(x)), int(round(y)))
    cv.ring(cx, cy, 46, 48, -50, 50)
    cv.ring(cx, cy, 46, 48, 130, 230)
    cv.text_center(64, 32, "QV LUMETTA", F5P)
    cv.text_center(64, 46, "PNL-G10", F10B)
    cv.text_center(64, 66, "128 round", F5P)
    cv.text_center(64, 78, "16 GREY LEVELS", F3)
    cv.fill_circle(63, 95, 5)
    cv.fill_circle(63, 95, 2, OFF)


def p102(cv):
    w, h = cv.w, cv.h
    cx = cy = 64
    cv.circle(cx - 1, cy - 1, 62)
    # minute ring with thick hour bars
    for i in range(60):
        deg = i * 6
        if i % 5 == 0:
            x0, y0 = polar(cx - 0.5, cy - 0.5, 50, deg)
            x1, y1 = polar(cx - 0.5, cy - 0.5, 59, deg)
            cv.thick_line(x0, y0, x1, y1, 3 if i % 15 == 0 else 2)
        else:
            x0, y0 = polar(cx - 0.5, cy - 0.5, 55, deg)
            x1, y1 = polar(cx - 0.5, cy - 0.5, 58, deg)
            cv.line(x0, y0, x1, y1)
    for n, s in ((12, "12"), (3, "3"), (6, "6"), (9, "9")):
        x, y = polar(cx - 0.5, cy - 0.5, 40, n * 30)
        tw = F10.width(s)
        cv.text(int(round(x - tw / 2)), int(round(y - 7)), s, F10)
    # date window at three
    cv.text(76, 60, "14", F5P)
    cv.rect(74, 58, 13, 11)
    cv.text_center(cx, 36, "LUMETTA", F3)
    # hands: 10:08:37
    hh, mm, ss = 10, 8, 37
    for deg, length, width in ((hh * 30 + mm * 0.5, 30, 5),
                               (mm * 6 + ss * 0.1, 46, 3)):
        tip = polar(cx - 0.5, cy - 0.5, length, deg)
        left = polar(cx - 0.5, cy - 0.5, width, deg - 90)
        right = polar(cx - 0.5, cy - 0.5, width, deg + 90)
        tail = polar(cx - 0.5, cy - 0.5, 8, deg + 180)
        quad = [tip, right, tail, left]
        cv.fill_polygon([(x + 0.5, y + 0.5) for x, y in quad], OFF)
        cv.fill_polygon([(x + 0.5, y + 0.5) for x, y in quad])
        cv.polygon(quad)
    x0, y0 = polar(cx - 0.5, cy - 0.5, -14, ss * 6)
    x1, y1 = polar(cx - 0.5, cy - 0.5, 52, ss * 6)
    cv.line(x0, y0, x1, y1, OFF)
    cv.line(x0 + 1, y0, x1 + 1, y1, OFF)
    cv.line(x0, y0, x1, y1)
    cv.fill_circle(cx - 1, cy - 1, 4)
    cv.fill_circle(cx - 1, cy - 1, 1, OFF)


def p103(cv):
    w, h = cv.w, cv.h
    cx = cy = 63.5
    heading = 45
    cv.circle(63, 63, 63)
    for i in range(72):
        deg = i * 5 - heading
        r0 = 53 if i % 6 == 0 else 56
        x0, y0 = polar(cx, cy, r0, deg)
        x1, y1 = polar(cx, cy, 60, deg)
        cv.line(x0, y0, x1, y1)
    for deg, s in ((0, "N"), (90, "E"), (180, "S"), (270, "W")):
        x, y = polar(cx, cy, 44, deg - heading)
        f = F10B if s == "N" else F5B
        tw = f.width(s)
        cv.text(int(round(x - tw / 2 + 0.5)), int(round(y - f.height / 2 + 0.5)),
                s, f)
    # rose: the short points first, then the long ones over them; each
    # point is a kite, lit on its left half
    for k in (1, 3, 5, 7, 0, 2, 4, 6):
        deg = k * 45 - heading
        length, half = (34, 6) if k % 2 == 0 else (20, 4)
        tip = polar(cx, cy, length, deg)
        sl = polar(cx, cy, half, deg - 45)
        sr = polar(cx, cy, half, deg + 45)
        c = (cx, cy)
        cv.fill_polygon([c, sl, tip, sr], OFF)
        cv.fill_polygon([c, sl, tip])
        cv.polygon([c, sl, tip, sr])
    cv.fill_circle(63, 63, 3, OFF)
    cv.circle(63, 63, 3)
    cv.fill_polygon([(57.5, 0), (69.5, 0), (63.5, 8)])
    cv.fill_rect(42, 100, 44, 13, OFF)
    cv.round_rect(42, 100, 44, 13, 3)
    cv.text_center(64, 103, "NE 045°", F5P)


# -- 256 x 64 screens (PNL-G11, PNL-G12), drawn whole and cut in half -------

def s111(cv):
    w, h = cv.w, cv.h
    # a braided ribbon running right across the seam
    for x in range(w):
        t = x / w * 6 * math.pi
        ya = int(round(55 + 5 * math.sin(t)))
        yb = int(round(55 - 5 * math.sin(t)))
        cv.set(x, ya)
        cv.set(x, yb)
        if x % 3 == 0:
            for y in range(min(ya, yb) + 2, max(ya, yb) - 1, 2):
                cv.set(x, y)
    cv.text(6, 5, "PNL-G11", F15B)
    x = 6 + F15B.width("PNL-G11") + 10
    cv.vline(x - 5, 5, 32)
    cv.text(x, 5, "256 x 64", F10B)
    cv.text(x, 24, "16 grey levels", F5P)
    cv.text(6, 38, "QV LUMETTA  OLED SIMULATOR", F3)
    cv.text_right(w - 7, 38, "TWO HALVES - ONE SCREEN", F3)


def s113(cv):
    """City skyline at night."""
    w, h = cv.w, cv.h
    rng = Rng(113)
    for _ in range(70):
        x, y = rng.int(0, w - 1), rng.int(0, 30)
        cv.set(x, y)
    for sx, sy in ((30, 6), (150, 4), (230, 10)):
        cv.set(sx, sy)
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            cv.set(sx + dx, sy + dy)
    cv.fill_circle(200, 14, 9)
    cv.fill_circle(205, 11, 8, OFF)
    ground = 58
    x = 0
    towers = []
    while x < w:
        bw = rng.int(10, 22)
        bh = rng.int(16, 44)
        if 116 <= x + bw // 2 <= 140:
            bh = 46          # the tall tower sits on the seam
        towers.append((x, bw, bh))
        x += bw + rng.int(-2, 1)
    for x, bw, bh in towers:
        top = ground - bh
        cv.fill_rect(x, top, bw, bh, OFF)
        cv.rect(x, top, bw, bh + 1)
        for wy in range(top + 3, ground - 2, 4):
            for wx in range(x + 2, x + bw - 2, 3):
                if rng.next() % 3:
                    cv.fill_rect(wx, wy, 2, 2)
        if bh > 40:
            cv.vline(x + bw // 2, top - 8, top - 1)
            cv.set(x + bw // 2, top - 9)
            cv.set(x + bw // 2 - 1, top - 8)
            cv.set(x + bw // 2 + 1, top - 8)
    # a road in front: kerb, dashed centre line, far kerb
    cv.hline(0, w - 1, ground)
    for x in range(0, w, 8):
        cv.hline(x + 2, x + 5, ground + 3)
    cv.hline(0, w - 1, h - 1)


def s115(cv):
    """Media player spread over both halves."""
    w, h = cv.w, cv.h
    # album art: a dithered vinyl with grooves
    ax, ay, aw = 2, 2, 60
    cv.rect(ax, ay, aw, aw)
    cxa, cya = ax + aw // 2, ay + aw // 2
    cv.dither(ax + 1, ay + 1, aw - 2, aw - 2,
              lambda x, y: 0.15 + 0.6 * ((x - ax) + (y - ay)) / (2 * aw))
    cv.fill_circle(cxa, cya, 25, OFF)
    for r in range(25, 8, -3):
        cv.circle(cxa, cya, r)
    cv.fill_circle(cxa, cya, 7)
    cv.fill_circle(cxa, cya, 1, OFF)
    tx = 72
    cv.text(tx, 3, "NOW PLAYING", F3)
    cv.text(tx, 11, "Night Pixels", F10)
    cv.text(tx, 28, "The Segment Band", F5P)
    # progress bar across the seam
    cv.text(tx, 41, "1:42", F5P)
    cv.text_right(w - 4, 41, "3:56", F5P)
    px0, px1 = tx + 28, w - 32
    cv.round_rect(px0, 41, px1 - px0, 7, 3)
    fill = int((px1 - px0 - 4) * 102 / 236)
    cv.fill_rect(px0 + 2, 43, fill, 3)
    cv.fill_circle(px0 + 2 + fill, 44, 3)
    # transport controls
    y = 53
    cv.fill_polygon([(tx + 8, y), (tx + 8, y + 9), (tx + 2, y + 4.5)])
    cv.fill_polygon([(tx + 14, y), (tx + 14, y + 9), (tx + 8, y + 4.5)])
    cv.fill_rect(tx + 1, y, 1, 9)
    cv.fill_rect(tx + 24, y - 1, 3, 11)
    cv.fill_rect(tx + 30, y - 1, 3, 11)
    cv.fill_polygon([(tx + 40, y), (tx + 40, y + 9), (tx + 46, y + 4.5)])
    cv.fill_polygon([(tx + 46, y), (tx + 46, y + 9), (tx + 52, y + 4.5)])
    cv.fill_rect(tx + 52, y, 1, 9)
    cv.text(150, 56, "SHUFFLE", F3)
    # volume wedge, bottom right
    cv.text(186, 56, "VOL", F3)
    for i in range(10):
        bh = 2 + i
        x = 201 + i * 5
        if i < 7:
            cv.fill_rect(x, 62 - bh, 3, bh)
        else:
            cv.rect(x, 62 - bh, 3, bh)
    # level bars, top right
    rng = Rng(115)
    for i in range(11):
        x = 210 + i * 4
        v = 4 + int(abs(math.sin(i * 0.9 + 0.4)) * 16) + rng.int(0, 5)
        for y in range(33 - v, 34, 2):
            cv.hline(x, x + 2, y)
    cv.hline(208, w - 4, 35)


def s121(cv):
    w, h = cv.w, cv.h
    big = F15.render("PNL-G12")
    x0, y0 = 6, 4
    halo = dilate(big)
    cv.blit(halo, x0 - 1, y0 - 1)
    cv.blit(big, x0, y0, OFF)
    # inner stripes give the hollow letters a little texture
    for y in range(0, len(big), 3):
        for x, b in enumerate(big[y]):
            if b:
                cv.set(x0 + x, y0 + y)
    x = x0 + len(big[0]) + 12
    cv.text(x, y0, "256x64", F15)
    cv.text(x, 30, "graphic OLED module", F5P)
    cv.text(x0, 30, "QV LUMETTA SIMULATOR", F5P)
    # pixel ruler along the bottom, across both halves
    base = 52
    cv.hline(0, w - 1, base)
    for x in range(0, w, 4):
        length = 6 if x % 64 == 0 else 4 if x % 32 == 0 else 2 if x % 8 == 0 else 1
        cv.vline(x, base - length, base - 1)
    cv.vline(w - 1, base - 6, base - 1)
    for v in (0, 64, 128, 192, 256):
        s = str(v)
        x = min(max(v - F3.width(s) // 2, 0), w - F3.width(s))
        cv.text(x, base + 3, s, F3)


def s123(cv):
    """Five day forecast."""
    w, h = cv.w, cv.h
    days = [("MON", 'sun', 24, 13), ("TUE", 'partly', 22, 12),
            ("WED", 'rain', 17, 10), ("THU", 'storm', 16, 9),
            ("FRI", 'snow', 3, -2)]
    cw = w / 5
    for i, (d, kind, hi, lo) in enumerate(days):
        x0 = int(round(i * cw))
        cx = int(round(i * cw + cw / 2))
        if i:
            cv.line(x0, 4, x0, h - 5, pattern='10')
        if i == 0:
            cv.fill_rect(x0 + 4, 0, int(cw) - 8, 9)
            cv.text_center(cx, 1, d, F5, OFF)
        else:
            cv.text_center(cx, 1, d, F5)
        weather_icon(cv, kind, cx, 24, 24)
        cv.text_center(cx - 10, 41, str(hi), F10)
        cv.text(cx - 10 + F10.width(str(hi)) // 2 + 1, 41, "°", F5)
        cv.text_center(cx + 12, 48, str(lo), F5P)
        cv.text(cx + 12 + F5P.width(str(lo)) // 2 + 1, 48, "°", F3)


def s125(cv):
    """24 hour data logger: temperature with a dithered fill under it."""
    w, h = cv.w, cv.h
    x0, y0, x1, y1 = 18, 10, w - 4, 55
    cv.text(0, 0, "TEMPERATURE LOG  24 H", F3)

    def temp(hour):
        return 14 + 7 * math.sin((hour - 9) / 24 * 2 * math.pi) + \
            1.2 * math.sin(hour * 1.7) + 0.6 * math.sin(hour * 4.1)

    def ty(t):
        return y1 - (t - 5) / 20 * (y1 - y0)

    pts, temps = [], []
    for x in range(x0, x1 + 1):
        t = temp((x - x0) / (x1 - x0) * 24)
        temps.append(t)
        pts.append((x, int(round(ty(t)))))
    cv.text_right(w - 1, 0, "NOW %.1f°C" % temps[-1], F3)
    # the area under the curve gets denser towards the curve
    for x, y in pts:
        for yy in range(y + 1, y1):
            if _bayer_on(x, yy, 0.45 - 0.3 * (yy - y) / (y1 - y0)):
                cv.set(x, yy)
    for t in (10, 15, 20):
        yy = int(round(ty(t)))
        cv.line(x0, yy, x1, yy, pattern='1000')
        cv.text_right(x0 - 3, yy - 2, str(t), F3)
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        cv.line(xa, ya, xb, yb)
        cv.line(xa, ya - 1, xb, yb - 1)
    cv.hline(x0, x1, y1)
    cv.vline(x0, y0, y1)
    for hr in range(0, 25, 3):
        x = x0 + int(round(hr / 24 * (x1 - x0)))
        cv.vline(x, y1, y1 + 2)
        s = "%02d" % hr
        cv.text(min(max(x - 3, 0), w - 7), y1 + 4, s, F3)
    lo = max(pts, key=lambda p: p[1])
    hi = min(pts, key=lambda p: p[1])
    cv.fill_circle(hi[0], hi[1] - 1, 3, OFF)
    cv.circle(hi[0], hi[1] - 1, 3)
    cv.text_center(hi[0], hi[1] - 10, "MAX %.1f" % max(temps), F3)
    cv.fill_circle(lo[0], lo[1], 3, OFF)
    cv.circle(lo[0], lo[1], 3)
    cv.fill_rect(lo[0] + 5, lo[1] - 3, 29, 7, OFF)
    cv.text(lo[0] + 6, lo[1] - 2, "MIN %.1f" % min(temps), F3)


# -- PNL-G4 and PNL-G5, 96 x 16 ---------------------------------------------

def p131(cv):
    w, h = cv.w, cv.h
    cv.text(1, 1, "PNL-G4", F10)
    x = 1 + F10.width("PNL-G4") + 3
    cv.vline(x, 0, 15)
    cv.text(x + 3, 1, "96x16", F3)
    cv.text(x + 3, 9, "I2C", F3)


def p132(cv):
    w, h = cv.w, cv.h
    signal_bars(cv, 0, 2, 12, 4, 3, bar_w=2, gap=1)
    cv.text_center(47, 1, "09:41", F10)
    battery(cv, w - 17, 3, 17, 10, 0.66, segments=3)


def p133(cv):
    w, h = cv.w, cv.h
    cv.text(0, 0, "Transfer", F5)
    cv.text_right(w - 1, 0, "75%", F5)
    cv.round_rect(0, 9, w, 7, 3)
    fill = int(round((w - 4) * 0.75))
    for x in range(2, 2 + fill):
        for y in range(11, 14):
            if (x + y) % 4 != 0:
                cv.set(x, y)


def p141(cv):
    w, h = cv.w, cv.h
    cv.round_rect(0, 0, 30, h, 3, fill=True)
    cv.text_center(15, 1, "G5", F10B, OFF)
    cv.text(35, 0, "PNL-G5", F5B)
    cv.text(35, 9, "96x16 SPI", F5P)


def p142(cv):
    w, h = cv.w, cv.h
    thermometer(cv, 4, 0, 16, 0.55, bulb=3, ticks=False)
    cv.text(12, 1, "23.5", F10)
    x = 12 + F10.width("23.5") + 1
    cv.text(x, 1, "°C", F5P)
    cv.text_right(w - 1, 2, "MIN 18", F3)
    cv.text_right(w - 1, 9, "MAX 27", F3)


def p143(cv):
    w, h = cv.w, cv.h
    icon(cv, 'heart', 0, 2)
    # one heartbeat every 22 px: a flat line with P, QRS and T waves
    wave = {2: 9, 3: 9, 6: 11, 7: 1, 8: 15, 9: 12, 12: 8, 13: 8, 14: 8}
    pts = [(x, wave.get((x - 14) % 22, 10)) for x in range(14, 57)]
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        cv.line(xa, ya, xb, yb)
    cv.text(59, 1, "72", F10)
    cv.text(59 + F10.width("72") + 2, 10, "BPM", F3)


# -- PNL-G6, 64 x 48 --------------------------------------------------------

def p151(cv):
    w, h = cv.w, cv.h
    cv.round_rect(0, 0, w, h, 4)
    cv.round_rect(0, 0, w, 12, 4, fill=True)
    cv.fill_rect(0, 8, w, 4)
    cv.text_center(w // 2, 2, "PNL-G6", F5B, OFF)
    cv.text_center(w // 2, 16, "64x48", F10)
    cv.hline(6, w - 7, 33)
    cv.text_center(w // 2, 37, "TINY OLED", F3)


def p152(cv):
    w, h = cv.w, cv.h
    clock_face(cv, 23, 23, 22, 4, 50, 12, numerals=F3, hand_w=1)
    cv.text(49, 4, "PM", F3)
    cv.text(49, 14, "SAT", F3)
    cv.text(49, 22, "14", F5)
    cv.text(49, 33, "JUN", F3)


def p153(cv):
    w, h = cv.w, cv.h
    cx, cy = 23, 23
    cv.ring(cx, cy, 18, 22, 0, 360 * 0.84)
    cv.ring(cx, cy, 20, 20, 360 * 0.84 + 8, 354)
    cv.circle(cx, cy, 16)
    cv.text_center(cx, 15, "8421", F5P)
    cv.text_center(cx, 25, "STEPS", F3)
    # the week so far, one bar a day
    vals = [0.5, 0.8, 0.6, 1.0, 0.7, 0.84]
    for i, v in enumerate(vals):
        bh = int(round(v * 30))
        cv.fill_rect(47 + i * 3, 37 - bh, 2, bh)
    cv.hline(47, 63, 38)
    cv.text(46, 41, "WEEK", F3)


# ---------------------------------------------------------------------------
# Catalogue: picture number -> (width, height, draw function)
# ---------------------------------------------------------------------------

SINGLE = {
    41: (102, 64, p041), 42: (102, 64, p042), 43: (102, 64, p043),
    51: (128, 64, p051), 52: (128, 64, p052), 53: (128, 64, p053),
    54: (128, 64, p054),
    61: (128, 64, p061), 62: (128, 64, p062), 63: (128, 64, p063),
    64: (128, 64, p064),
    71: (128, 32, p071), 72: (128, 32, p072), 73: (128, 32, p073),
    81: (128, 64, p081), 82: (128, 64, p082), 83: (128, 64, p083),
    84: (128, 64, p084),
    91: (128, 128, p091), 92: (128, 128, p092), 93: (128, 128, p093),
    101: (128, 128, p101), 102: (128, 128, p102), 103: (128, 128, p103),
    131: (96, 16, p131), 132: (96, 16, p132), 133: (96, 16, p133),
    141: (96, 16, p141), 142: (96, 16, p142), 143: (96, 16, p143),
    151: (64, 48, p151), 152: (64, 48, p152), 153: (64, 48, p153),
}

# 256 x 64 screens: (left picture, right picture) -> draw function
WIDE = {
    (111, 112): s111, (113, 114): s113, (115, 116): s115,
    (121, 122): s121, (123, 124): s123, (125, 126): s125,
}

# Slide sets as the demo shows them, for the contact sheet.
MODULES = [
    ("PNL-G1", [41, 42, 43]), ("PNL-G2", [51, 52, 53, 54]),
    ("PNL-G3", [61, 62, 63, 64]), ("PNL-G7", [71, 72, 73]),
    ("PNL-G8", [81, 82, 83, 84]), ("PNL-G9", [91, 92, 93]),
    ("PNL-G10", [101, 102, 103]), ("PNL-G11", [(111, 112), (113, 114), (115, 116)]),
    ("PNL-G12", [(121, 122), (123, 124), (125, 126)]),
    ("PNL-G4", [131, 132, 133]), ("PNL-G5", [141, 142, 143]),
    ("PNL-G6", [151, 152, 153]),
]


# PNL-G10 shows only the circle inscribed in its 128 x 128 pixels.
ROUND = (101, 102, 103)


def outside_circle(cv):
    """Lit pixels that a round display would not show."""
    r = cv.w / 2.0
    return [(x, y) for y in range(cv.h) for x in range(cv.w)
            if cv.px[y * cv.w + x] and (x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2 > r * r]


def draw_all():
    """Return {picture number: Canvas} for every demo picture."""
    out = {}
    for n, (w, h, fn) in SINGLE.items():
        cv = Canvas(w, h)
        fn(cv)
        if n in ROUND and outside_circle(cv):
            raise AssertionError("picture %d lights pixels outside the round "
                                 "display, e.g. %r" % (n, outside_circle(cv)[0]))
        out[n] = cv
    for (left, right), fn in WIDE.items():
        cv = Canvas(256, 64)
        fn(cv)
        out[left] = cv.crop(0, 0, 128, 64)
        out[right] = cv.crop(128, 0, 128, 64)
    return dict(sorted(out.items()))


# ---------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------

def pbm_bytes(cv):
    """Binary PBM; bit 1 = lit pixel, rows padded to whole bytes."""
    out = bytearray(b"P4\n%d %d\n" % (cv.w, cv.h))
    for y in range(cv.h):
        row = cv.px[y * cv.w:(y + 1) * cv.w]
        for x in range(0, cv.w, 8):
            b = 0
            for k in range(8):
                b = (b << 1) | (row[x + k] if x + k < cv.w else 0)
            out.append(b)
    return bytes(out)


def write_png(path, rows, w, h):
    """Write an 8-bit greyscale PNG from a list of byte rows."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(
        ">IIBBBBB", w, h, 8, 0, 0, 0, 0)) + chunk(
        b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def contact_sheet(path, pics, zoom=3):
    """One row per module, slides left to right, lit pixels light grey on
    a dark panel.  The round module's corners are greyed out because the
    real module does not show them."""
    gap, label_h = 8, 12
    rows = []
    for name, slides in MODULES:
        cells = []
        for s in slides:
            if isinstance(s, tuple):
                a, b = pics[s[0]], pics[s[1]]
                cv = Canvas(a.w + b.w, a.h)
                for y in range(a.h):
                    cv.px[y * cv.w:y * cv.w + a.w] = a.px[y * a.w:(y + 1) * a.w]
                    cv.px[y * cv.w + a.w:(y + 1) * cv.w] = b.px[y * b.w:(y + 1) * b.w]
                cells.append((cv, s[0]))
            else:
                cells.append((pics[s], s))
        rows.append((name, cells))
    width = max(sum(c.w * zoom + gap for c, _ in cells) + gap for _, cells in rows)
    height = sum(max(c.h for c, _ in cells) * zoom + label_h + gap
                 for _, cells in rows) + gap
    img = [bytearray([40]) * width for _ in range(height)]
    y0 = gap
    for name, cells in rows:
        x0 = gap
        for cv, num in cells:
            lab = F5.render("%s  p%03d" % (name, num))
            for yy, r in enumerate(lab):
                for xx, b in enumerate(r):
                    if b and x0 + xx < width:
                        img[y0 + yy][x0 + xx] = 200
            round_mask = name == "PNL-G10"
            for y in range(cv.h):
                for x in range(cv.w):
                    v = 235 if cv.px[y * cv.w + x] else 0
                    if round_mask and (x - 63.5) ** 2 + (y - 63.5) ** 2 > 64 * 64:
                        v = 90 if v else 60
                    for dy in range(zoom):
                        line = img[y0 + label_h + y * zoom + dy]
                        for dx in range(zoom):
                            line[x0 + x * zoom + dx] = v
            x0 += cv.w * zoom + gap
        y0 += max(c.h for c, _ in cells) * zoom + label_h + gap
    write_png(path, img, width, height)


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(os.path.dirname(here), "assets", "image",
                               "pictures")
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=default_out,
                    help="folder for the pNNN.pbm files (default: %(default)s)")
    ap.add_argument("--sheet", metavar="PNG",
                    help="also write a contact sheet of all slides")
    ap.add_argument("--check", action="store_true",
                    help="compare with the files in --out instead of writing")
    args = ap.parse_args(argv)

    pics = draw_all()
    if args.check:
        stale = []
        for n, cv in pics.items():
            path = os.path.join(args.out, "p%03d.pbm" % n)
            try:
                with open(path, "rb") as f:
                    if f.read() != pbm_bytes(cv):
                        stale.append(path)
            except OSError:
                stale.append(path)
        for p in stale:
            print("out of date: %s" % p, file=sys.stderr)
        return 1 if stale else 0
    os.makedirs(args.out, exist_ok=True)
    for n, cv in pics.items():
        with open(os.path.join(args.out, "p%03d.pbm" % n), "wb") as f:
            f.write(pbm_bytes(cv))
    if args.sheet:
        contact_sheet(args.sheet, pics)
    print("wrote %d pictures to %s" % (len(pics), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
