// romfont: turns a character-ROM glyph source (assets/fonts/rom_*.txt) into
// the 2832-byte FH7 font the simulator embeds, or compares two sources.
//
//   romfont IN.txt OUT.bin
//   romfont --diff A.txt B.txt
//
// Source format: lines starting with '#' outside a glyph are comments, blank
// lines are ignored. Each glyph is a header line "glyph 0xHH [description]"
// followed by exactly 8 rows of exactly 5 characters, '#' = ink, '.' = blank.
// The 8 lines after a header are always rows, so a row such as "#...#" is
// never mistaken for a comment. All 256 codes must appear once, in order.
//
// The ROM cell is 6 pixels wide but only 5 columns carry ink: the source has
// no way to express the sixth column or bits 1..0, so every byte written has
// them clear by construction.
//
// Standard library only, so it builds anywhere the rest of the tree does.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphs = 256;
constexpr int kRows = 8;
constexpr int kCols = 5;
constexpr int kCellWidth = 6;
constexpr int kHeaderSize = 16;
constexpr int kTableSize = 3 * kGlyphs;
constexpr int kDataOffset = kHeaderSize + kTableSize;  // 784
constexpr int kFontSize = kDataOffset + kGlyphs * kRows;  // 2832

using Glyphs = std::array<std::array<std::uint8_t, kRows>, kGlyphs>;

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
    throw SourceError(file + ":" + std::to_string(line) + ": " + what);
}

std::string hex2(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v);
    return buf;
}

// Parses "0xHH" (case-insensitive, one or two hex digits). Returns -1 when
// the token is not such a number or is outside 0..255.
int parseCode(const std::string& tok) {
    if (tok.size() < 3 || tok.size() > 4 || tok[0] != '0' || (tok[1] != 'x' && tok[1] != 'X')) {
        return -1;
    }
    int v = 0;
    for (std::size_t i = 2; i < tok.size(); ++i) {
        const char c = tok[i];
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return -1;
        }
        v = v * 16 + d;
    }
    return v;
}

Glyphs readSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SourceError(path + ": cannot open");
    }

    Glyphs glyphs{};
    int next = 0;          // code the next header must carry
    int rowsLeft = 0;      // rows still expected for the current glyph
    int current = -1;
    int headerLine = 0;
    int lineNo = 0;
    std::string line;

    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }

        if (rowsLeft > 0) {
            if (line.size() != kCols) {
                fail(path, lineNo, "glyph " + hex2(current) + " row " +
                                       std::to_string(kRows - rowsLeft + 1) + " has " +
                                       std::to_string(line.size()) + " characters, expected " +
                                       std::to_string(kCols));
            }
            std::uint8_t bits = 0;
            for (int col = 0; col < kCols; ++col) {
                const char c = line[static_cast<std::size_t>(col)];
                if (c == '#') {
                    bits |= static_cast<std::uint8_t>(0x80u >> col);
                } else if (c != '.') {
                    fail(path, lineNo, "glyph " + hex2(current) + ": bad character '" +
                                           std::string(1, c) + "' (use '#' or '.')");
                }
            }
            glyphs[static_cast<std::size_t>(current)][static_cast<std::size_t>(kRows - rowsLeft)] = bits;
            --rowsLeft;
            continue;
        }

        if (line.empty() || line[0] == '#') {
            continue;
        }

        std::istringstream words(line);
        std::string keyword, codeTok;
        words >> keyword >> codeTok;
        if (keyword != "glyph") {
            fail(path, lineNo, "expected 'glyph 0xHH', found '" + line + "'");
        }
        const int code = parseCode(codeTok);
        if (code < 0) {
            fail(path, lineNo, "bad glyph code '" + codeTok + "'");
        }
        if (next >= kGlyphs) {
            fail(path, lineNo, "glyph " + hex2(code) + " after the last code 0xFF");
        }
        if (code < next) {
            fail(path, lineNo, "glyph " + hex2(code) + " is a duplicate or out of order");
        }
        if (code > next) {
            fail(path, lineNo, "glyph " + hex2(next) + " is missing (found " + hex2(code) + ")");
        }
        current = code;
        headerLine = lineNo;
        rowsLeft = kRows;
        ++next;
    }

    if (rowsLeft > 0) {
        fail(path, headerLine, "glyph " + hex2(current) + " has only " +
                                   std::to_string(kRows - rowsLeft) + " of " +
                                   std::to_string(kRows) + " rows");
    }
    if (next < kGlyphs) {
        fail(path, lineNo, "glyph " + hex2(next) + " is missing (file ends)");
    }
    return glyphs;
}

std::vector<std::uint8_t> buildFont(const Glyphs& glyphs) {
    std::vector<std::uint8_t> out(kFontSize, 0);
    out[0] = 'F';
    out[1] = 'H';
    out[2] = '7';
    out[3] = 1;  // format version
    out[4] = 0;  // first code
    out[5] = kGlyphs - 1;  // last code
    out[6] = kCellWidth;
    out[7] = kRows;
    out[8] = kDataOffset & 0xFF;
    out[9] = kDataOffset >> 8;
    // bytes 10..15 stay zero

    for (int c = 0; c < kGlyphs; ++c) {
        const auto entry = static_cast<std::size_t>(kHeaderSize + 3 * c);
        const int offset = kRows * c;
        out[entry] = kCellWidth;
        out[entry + 1] = static_cast<std::uint8_t>(offset & 0xFF);
        out[entry + 2] = static_cast<std::uint8_t>(offset >> 8);
        for (int r = 0; r < kRows; ++r) {
            out[static_cast<std::size_t>(kDataOffset + offset + r)] =
                glyphs[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
        }
    }
    return out;
}

int usage() {
    std::cerr << "usage: romfont IN.txt OUT.bin | romfont --diff A.txt B.txt\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        return usage();
    }
    const std::string first = argv[1];
    try {
        if (first == "--diff") {
            if (argc != 4) {
                return usage();
            }
            const Glyphs a = readSource(argv[2]);
            const Glyphs b = readSource(argv[3]);
            int differ = 0;
            for (int c = 0; c < kGlyphs; ++c) {
                if (a[static_cast<std::size_t>(c)] != b[static_cast<std::size_t>(c)]) {
                    ++differ;
                }
            }
            std::cout << differ << " of " << kGlyphs << " glyphs differ\n";
            return 0;
        }
        if (argc != 3 || (!first.empty() && first[0] == '-')) {
            return usage();
        }
        const std::vector<std::uint8_t> font = buildFont(readSource(first));
        const std::string outPath = argv[2];
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw SourceError(outPath + ": cannot create");
        }
        out.write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
        out.close();
        if (!out) {
            std::remove(outPath.c_str());
            throw SourceError(outPath + ": write failed");
        }
        return 0;
    } catch (const SourceError& e) {
        std::cerr << "romfont: " << e.what() << '\n';
        return 1;
    }
}
