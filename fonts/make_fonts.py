#!/usr/bin/env python3
"""Writes the shipped glyph sources of this folder.

5x7.txt, 6x10.txt and 8x16.txt come from the public-domain X11 "misc-fixed"
fonts 5x7, 6x10 and 8x13 (COPYRIGHT "Public domain font. Share and enjoy."),
as BDF files converted from the PCF files of Debian's xfonts-base package
with pcf2bdf:

    pcf2bdf -o 6x10.bdf /usr/share/fonts/X11/misc/6x10.pcf.gz   (after gunzip)
    python3 fonts/make_fonts.py BDF_FOLDER LUMETTA_IMAGE

Only codes 0x20..0xFF are kept (ASCII and Latin-1). 8x16.txt places the
8x13 glyphs in a 16-row cell (two blank rows above, one below), for a line
pitch of 16. digits16x32.txt is drawn here, by segments.
"""
import subprocess
import sys


def glyphs_of(text):
    """The glyph file's (code, rows) in order, and its height."""
    out, height, code, rows = [], 0, None, []
    for line in text.splitlines():
        if line.startswith("height "):
            height = int(line.split()[1])
        elif line.startswith("glyph "):
            if code is not None:
                out.append((code, rows))
            arg = line.split()[1]
            code = ord(arg[1]) if arg.startswith("'") else int(arg, 16)
            rows = []
        elif line and set(line) <= set("#."):
            rows.append(line)
    if code is not None:
        out.append((code, rows))
    return out, height


def write(name, comment, height, glyphs):
    with open(name, "w") as f:
        for c in comment.strip().splitlines():
            f.write("# " + c + "\n")
        f.write("height %d\n" % height)
        for code, rows in glyphs:
            if 0x20 < code < 0x7F and code != 0x27:
                f.write("glyph '%c'\n" % code)
            else:
                f.write("glyph 0x%02X\n" % code)
            f.write("".join(r + "\n" for r in rows))


def from_bdf(folder, tool, bdf, out, pad_top=0, pad_bottom=0, note=""):
    text = subprocess.run([tool, "--glyphs", "%s/%s.bdf" % (folder, bdf)], check=True,
                          capture_output=True, text=True).stdout
    glyphs, height = glyphs_of(text)
    glyphs = [(c, ["." * len(r[0])] * pad_top + r + ["." * len(r[0])] * pad_bottom)
              for c, r in glyphs if 0x20 <= c <= 0xFF]
    write(out, """%s: ASCII and Latin-1 (0x20..0xFF) of the X11 misc-fixed font %s,
which is in the public domain ("Public domain font. Share and enjoy.").
Made by fonts/make_fonts.py; see fonts/README.md.%s""" % (out, bdf, note),
          height + pad_top + pad_bottom, glyphs)


# Seven segments on a 16 x 32 cell: 14 columns of ink and 2 of spacing.
W, H, T = 16, 32, 3            # cell, stroke
SEGMENTS = {
    "a": ("h", 1), "g": ("h", 15), "d": ("h", 29),
    "f": ("v", 0, 1), "b": ("v", 11, 1), "e": ("v", 0, 15), "c": ("v", 11, 15),
}
DIGITS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
          "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg", "-": "g"}


def segment_cells(seg):
    kind = SEGMENTS[seg]
    cells = set()
    if kind[0] == "h":
        top = kind[1]
        for r in range(T):
            inset = abs(r - T // 2)     # pointed ends
            for x in range(2 + inset, 12 - inset):
                cells.add((top + r, x))
    else:
        x0, top = kind[1], kind[2]
        for c in range(T):
            inset = abs(c - T // 2)
            for y in range(top + 2 + inset, top + 15 - inset):
                cells.add((y, x0 + c))
    return cells


def digit_rows(segs):
    ink = set()
    for s in segs:
        ink |= segment_cells(s)
    return ["".join("#" if (y, x) in ink else "." for x in range(W)) for y in range(H)]


def dot_rows(points, width):
    return ["".join("#" if any(py <= y < py + T + 1 and 2 <= x < 2 + T + 1 for py in points) else "."
                    for x in range(width)) for y in range(H)]


def large_digits(out):
    glyphs = [(0x20, ["." * W] * H), (ord("-"), digit_rows(DIGITS["-"])),
              (ord("."), dot_rows([27], 8))]
    glyphs += [(ord(d), digit_rows(DIGITS[d])) for d in "0123456789"]
    glyphs.append((ord(":"), dot_rows([8, 20], 8)))
    glyphs.sort()
    write(out, """%s: large digits for clocks and counters, 16 x 32 (the colon and the
point 8 wide): 0..9, space, '-', '.' and ':'. Drawn for QV Lumetta by
fonts/make_fonts.py.""" % out, H, glyphs)


if __name__ == "__main__":
    folder, tool = sys.argv[1], sys.argv[2]
    from_bdf(folder, tool, "5x7", "5x7.txt")
    from_bdf(folder, tool, "6x10", "6x10.txt")
    from_bdf(folder, tool, "8x13", "8x16.txt", 2, 1,
             "\nThe 8x13 glyphs sit in a 16-row cell: two blank rows above, one below.")
    large_digits("digits16x32.txt")
