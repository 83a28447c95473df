/*
 * Reads fonts from two text formats, the glyph file of '#' and '.' rows and BDF, into a GlyphSet
 * keyed by character code; it also writes a GlyphSet back out as glyph-file text and encodes it
 * into the FH7 byte layout that the image builder places. Both readers walk the lines that
 * SourceLines gives and report problems through SourceFail, at a "name:LINE" place where one
 * exists. BdfReader first collects each glyph's keywords and hex rows, and only in finish() turns
 * them into rows of the font's full height, placed against the ascent. EncodeFh7 reads the first
 * and last map keys and each glyph's first row, so it needs at least one glyph with at least one
 * row. Both readers fail rather than return a font without that, and readFont rejects a set that
 * its filtering has emptied.
 */
#include "tools/fontfile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

#include "tools/source_syntax.h"

GlyphSet ReadGlyphFile(const std::string& text, const std::string& name)
{
    GlyphSet font;
    // The code of the glyph whose rows are being collected, or -1 when no glyph is open.
    int open = -1;   // the glyph whose rows come
    auto close = [&] {
        // This runs whenever a non-row line ends a glyph and once at the end of the file, so a
        // glyph's row count is checked against the height current at that moment.
        if (open >= 0 && static_cast<int>(font.glyphs[open].size()) != font.height)
            SourceFail(SourceAt(name, font.lines[open]), "the glyph has " + std::to_string(font.glyphs[open].size()) +
                                                             " rows; the font is " + std::to_string(font.height) +
                                                             " high");
        open = -1;
    };
    std::vector<std::string> ls = SourceLines(text);
    for (size_t i = 0; i < ls.size(); i++) {
        std::string where = SourceAt(name, static_cast<int>(i + 1));
        std::string l = ls[i];
        // Trailing blanks are stripped, so a row's width counts pixels only. A line of nothing but
        // blanks becomes empty, because npos + 1 wraps to 0.
        l.erase(l.find_last_not_of(" \t") + 1);
        // Any nonempty line made only of '#' and '.' counts as a pixel row. A bare "#" or "##" is
        // therefore a row, not a comment; a comment needs some other character, such as the space
        // GlyphFileText writes after "#".
        if (!l.empty() && l.find_first_not_of("#.") == std::string::npos) {
            if (open < 0)
                SourceFail(where, "a row of pixels outside a glyph");
            std::vector<std::string>& rows = font.glyphs[open];
            if (!rows.empty() && l.size() != rows[0].size())
                SourceFail(where, "the row is " + std::to_string(l.size()) + " pixels wide, the glyph's first " +
                                      std::to_string(rows[0].size()));
            if (l.size() > 255)
                SourceFail(where, "a glyph is at most 255 pixels wide");
            rows.push_back(l);
            continue;
        }
        close();
        if (l.empty() || l[0] == '#')
            continue;
        std::string word = l.substr(0, l.find_first_of(" \t"));
        // Trailing blanks are already gone, so when the line is longer than its first word, a
        // nonblank argument follows.
        std::string rest = l.size() > word.size() ? l.substr(l.find_first_not_of(" \t", word.size())) : "";
        std::string arg = rest.substr(0, rest.find_first_of(" \t"));
        // A three-character argument in quotes gives that character's byte value, so 'A' gives 65.
        // Anything else goes to SourceNumber.
        long v = arg.size() == 3 && arg[0] == '\'' && arg[2] == '\'' ? static_cast<unsigned char>(arg[1])
                                                                      : SourceNumber(arg);
        if (word == "height" || word == "cell") {
            // height and cell accept 1..255; a later line simply overrides an earlier one.
            if (v < 1 || v > 255)
                SourceFail(where, word + " needs a number of pixels 1..255");
            (word == "height" ? font.height : font.cell) = static_cast<int>(v);
        } else if (word == "glyph") {
            // The height must be known first, because close() checks each glyph's row count
            // against it.
            if (font.height == 0)
                SourceFail(where, "the font's height must come before the first glyph");
            if (v < 0 || v > 255)
                SourceFail(where, "glyph needs a character code 0..255 (0x41, 65 or 'A')");
            if (font.glyphs.count(v))
                SourceFail(where, "glyph " + arg + " is defined twice (first at line " +
                                      std::to_string(font.lines[v]) + ")");
            open = static_cast<int>(v);
            // Creating the empty entry here is what lets the duplicate check and close() see the
            // glyph before its first row.
            font.glyphs[open];
            font.lines[open] = static_cast<int>(i + 1);
        } else {
            SourceFail(where, "unknown line '" + word + "' (expected height, cell, glyph or rows of # and .)");
        }
    }
    close();
    if (font.glyphs.empty())
        SourceFail(name, "the font has no glyphs");
    return font;
}

namespace {

// The words of a BDF line.
std::vector<std::string> words(const std::string& l)
{
    std::istringstream in(l);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// A signed decimal number of a BDF line; fails at `where` for anything else.
long integer(const std::string& w, const std::string& where)
{
    // An optional sign, then 1 to 6 digits, so std::stol can never overflow. A lone "-" or "+"
    // fails the digit check.
    size_t digits = w.size() > 1 && (w[0] == '-' || w[0] == '+') ? 1 : 0;
    if (w.size() == digits || w.size() - digits > 6 || w.find_first_not_of("0123456789", digits) != std::string::npos)
        SourceFail(where, "'" + w + "' is not a number");
    return std::stol(w);
}

struct BdfGlyph {
    int line = 0;
    // ENCODING -1 with a second number takes that number instead. Without one the code stays -1,
    // and finish() drops the glyph.
    long code = -1;   // -1: unencoded, left out
    bool encoded = false;
    long advance = -1;
    long w = 0, h = 0, x = 0, y = 0;
    bool hasBox = false;
    std::vector<std::string> hexRows;
};

class BdfReader {
public:
    BdfReader(const std::string& name, int first, int last) : name_(name), first_(first), last_(last) {}

    GlyphSet read(const std::string& text)
    {
        std::vector<std::string> ls = SourceLines(text);
        for (size_t i = 0; i < ls.size(); i++) {
            line_ = static_cast<int>(i + 1);
            std::vector<std::string> w = words(ls[i]);
            if (w.empty() || w[0] == "COMMENT")
                continue;
            if (!started_) {
                if (w[0] != "STARTFONT")
                    fail("not a BDF font: it must begin with STARTFONT");
                started_ = true;
                continue;
            }
            // While inside a bitmap every line counts as a row, even a keyword, until the BBX's
            // row count is reached.
            if (inBitmap_) {
                bitmapRow(w);
                continue;
            }
            keyword(w);
            if (ended_)
                break;
        }
        // A file that ends before ENDFONT fails; the error names the open glyph if one is open.
        if (!ended_)
            fail(inGlyph_ ? "the glyph that begins at line " + std::to_string(glyph_.line) + " has no ENDCHAR"
                          : "the font has no ENDFONT");
        return finish();
    }

private:
    std::string name_;
    int first_, last_;
    int line_ = 0;
    bool started_ = false, ended_ = false, inGlyph_ = false, inBitmap_ = false;
    // -1 marks a value the font did not give.
    long ascent_ = -1, descent_ = -1, boxAscent_ = -1, boxDescent_ = -1, fontAdvance_ = -1;
    BdfGlyph glyph_;
    std::vector<BdfGlyph> glyphs_;

    [[noreturn]] void fail(const std::string& what) { SourceFail(SourceAt(name_, line_), what); }

    long num(const std::vector<std::string>& w, size_t i)
    {
        if (i >= w.size())
            fail(w[0] + " has too few numbers");
        return integer(w[i], SourceAt(name_, line_));
    }

    void keyword(const std::vector<std::string>& w)
    {
        const std::string& k = w[0];
        if (k == "FONTBOUNDINGBOX") {
            // FONTBOUNDINGBOX is "w h x y", and only h and y are used. For example, h = 16 and y =
            // -4 give ascent 12 and descent 4. finish() uses these only when FONT_ASCENT or
            // FONT_DESCENT is absent.
            long h = num(w, 2), y = num(w, 4);
            boxAscent_ = h + y;
            boxDescent_ = -y;
        } else if (k == "FONT_ASCENT") {
            ascent_ = num(w, 1);
        } else if (k == "FONT_DESCENT") {
            descent_ = num(w, 1);
        } else if (k == "STARTCHAR") {
            if (inGlyph_)
                fail("STARTCHAR inside a glyph (ENDCHAR missing before)");
            inGlyph_ = true;
            glyph_ = BdfGlyph{};
            glyph_.line = line_;
        } else if (k == "ENCODING") {
            requireGlyph(k);
            glyph_.code = num(w, 1);
            if (glyph_.code == -1 && w.size() > 2)
                glyph_.code = num(w, 2);
            glyph_.encoded = true;
        } else if (k == "DWIDTH") {
            (inGlyph_ ? glyph_.advance : fontAdvance_) = num(w, 1);
        } else if (k == "BBX") {
            requireGlyph(k);
            glyph_.w = num(w, 1);
            glyph_.h = num(w, 2);
            glyph_.x = num(w, 3);
            glyph_.y = num(w, 4);
            if (glyph_.w < 0 || glyph_.h < 0 || glyph_.w > 1024 || glyph_.h > 1024)
                fail("BBX needs a width and a height of 0..1024");
            glyph_.hasBox = true;
        } else if (k == "BITMAP") {
            requireGlyph(k);
            if (!glyph_.hasBox)
                fail("BITMAP before the glyph's BBX");
            // A glyph with a height of 0 has no bitmap rows, so ENDCHAR may follow BITMAP
            // directly.
            inBitmap_ = glyph_.h > 0;
        } else if (k == "ENDCHAR") {
            requireGlyph(k);
            if (!glyph_.encoded)
                fail("the glyph that begins at line " + std::to_string(glyph_.line) + " has no ENCODING");
            if (static_cast<long>(glyph_.hexRows.size()) != glyph_.h)
                fail("the glyph that begins at line " + std::to_string(glyph_.line) + " has " +
                     std::to_string(glyph_.hexRows.size()) + " bitmap rows; its BBX says " + std::to_string(glyph_.h));
            glyphs_.push_back(glyph_);
            inGlyph_ = false;
        } else if (k == "ENDFONT") {
            if (inGlyph_)
                fail("ENDFONT inside a glyph (ENDCHAR missing before)");
            ended_ = true;
        }
        // Every other keyword (properties, SWIDTH, ...) says nothing that
        // the FH7 format keeps.
    }

    void requireGlyph(const std::string& k)
    {
        if (!inGlyph_)
            fail(k + " outside a glyph (STARTCHAR missing before)");
    }

    void bitmapRow(const std::vector<std::string>& w)
    {
        // For example, a width of 10 needs 2 bytes, that is 4 hex digits. Longer rows are accepted
        // if their length is even, and the extra digits are ignored.
        size_t bytes = (glyph_.w + 7) / 8;
        if (w.size() != 1 || w[0].size() < 2 * bytes || w[0].size() % 2 ||
            w[0].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            fail("a bitmap row needs " + std::to_string(2 * bytes) + " hex digits, not '" +
                 (w.empty() ? "" : w[0]) + "' (the glyph's BBX is " + std::to_string(glyph_.w) + " x " +
                 std::to_string(glyph_.h) + ")");
        glyph_.hexRows.push_back(w[0]);
        if (static_cast<long>(glyph_.hexRows.size()) == glyph_.h)
            inBitmap_ = false;
    }

    GlyphSet finish()
    {
        // FONT_ASCENT and FONT_DESCENT take precedence, and each one separately falls back to the
        // bounding box.
        long ascent = ascent_ >= 0 ? ascent_ : boxAscent_, descent = descent_ >= 0 ? descent_ : boxDescent_;
        if (ascent < 0 || descent < 0)
            SourceFail(name_, "the font gives neither FONT_ASCENT and FONT_DESCENT nor a FONTBOUNDINGBOX");
        if (ascent + descent < 1 || ascent + descent > 255)
            SourceFail(name_, "the font is " + std::to_string(ascent + descent) + " pixels high; 1..255 fit");
        GlyphSet font;
        font.height = static_cast<int>(ascent + descent);
        for (const BdfGlyph& g : glyphs_) {
            if (g.code < 0 || g.code < first_ || g.code > last_ || g.code > 255)
                continue;
            // The advance is the glyph's own DWIDTH, else the font's DWIDTH, else x + w. An
            // advance of 0 or less drops the glyph.
            long advance = g.advance >= 0 ? g.advance : fontAdvance_ >= 0 ? fontAdvance_ : g.x + g.w;
            if (advance > 255)
                SourceFail(SourceAt(name_, g.line), "the glyph advances " + std::to_string(advance) +
                                                        " pixels; at most 255 fit");
            if (advance <= 0)
                continue;   // nothing to place: absent from the font
            std::vector<std::string> rows(font.height, std::string(advance, '.'));
            // For example, with ascent 12 and a BBX of h 10, y -2, the box fills rows 4..13 of the
            // cell: rows 12 and 13 sit under the baseline.
            long top = ascent - (g.y + g.h);   // the bounding box's top row in the cell
            for (long r = 0; r < g.h; r++)
                for (long c = 0; c < g.w; c++) {
                    // Column c is hex digit c / 4, bit 8 >> (c % 4). Lit pixels that fall outside
                    // the cell's height or the advance are cut off.
                    int nibble = std::stoi(g.hexRows[r].substr(c / 4, 1), nullptr, 16);
                    long row = top + r, col = g.x + c;
                    if ((nibble & (8 >> (c % 4))) && row >= 0 && row < font.height && col >= 0 && col < advance)
                        rows[row][col] = '#';
                }
            font.glyphs[static_cast<int>(g.code)] = rows;
            font.lines[static_cast<int>(g.code)] = g.line;
        }
        if (font.glyphs.empty())
            SourceFail(name_, "the font has no glyphs with codes " + std::to_string(first_) + ".." +
                                  std::to_string(std::min(last_, 255)));
        return font;
    }
};

} // namespace

GlyphSet ReadBdf(const std::string& text, const std::string& name, int first, int last)
{
    return BdfReader(name, first, last).read(text);
}

std::string GlyphFileText(const GlyphSet& font, const std::string& comment)
{
    std::string out;
    std::istringstream c(comment);
    // Each comment line gets "# " in front. With the space, even a comment made of dots does not
    // read back as a pixel row.
    for (std::string l; std::getline(c, l);)
        out += "# " + l + "\n";
    out += "height " + std::to_string(font.height) + "\n";
    if (font.cell)
        out += "cell " + std::to_string(font.cell) + "\n";
    for (const auto& [code, rows] : font.glyphs) {
        char head[32];
        // Printable ASCII other than space and apostrophe is written in the quoted form
        // ReadGlyphFile accepts; every other code is written as two hex digits.
        if (code > 0x20 && code < 0x7F && code != '\'')
            std::snprintf(head, sizeof head, "glyph '%c'", code);
        else
            std::snprintf(head, sizeof head, "glyph 0x%02X", code);
        out += head + std::string("\n");
        for (const std::string& r : rows)
            out += r + "\n";
    }
    return out;
}

std::vector<uint8_t> EncodeFh7(const GlyphSet& font)
{
    int first = font.glyphs.begin()->first, last = font.glyphs.rbegin()->first;
    // There is a 16-byte header, then a 3-byte entry for every code from first to last, including
    // codes without a glyph, whose entries stay zero. For example, codes 0x20..0x7E give 95
    // entries and a data start of 16 + 285 = 301.
    uint32_t dataStart = 16 + 3 * (last - first + 1);
    std::vector<uint8_t> out(dataStart, 0);
    // Header: the mark "FH7" and byte 1, then first code, last code, cell, height, and a
    // little-endian data-start word. Bytes 10..15 stay 0.
    std::memcpy(out.data(), "FH7\x01", 4);
    out[4] = static_cast<uint8_t>(first);
    out[5] = static_cast<uint8_t>(last);
    size_t widest = 0;
    for (const auto& [code, rows] : font.glyphs)
        widest = std::max(widest, rows[0].size());
    // A cell of 0 in the GlyphSet is written as the widest glyph's width.
    out[6] = static_cast<uint8_t>(font.cell ? font.cell : widest);
    out[7] = static_cast<uint8_t>(font.height);
    out[8] = dataStart & 0xFF;
    out[9] = static_cast<uint8_t>(dataStart >> 8);
    for (const auto& [code, rows] : font.glyphs) {
        // Offsets past 16 bits only arise in fonts too large for the image,
        // which the layout refuses.
        uint32_t offset = static_cast<uint32_t>(out.size()) - dataStart;
        // Each entry holds the glyph's width, then its bitmap's offset from the data start as a
        // little-endian word.
        uint8_t* entry = out.data() + 16 + 3 * (code - first);
        size_t width = rows[0].size(), rowBytes = (width + 7) / 8;
        entry[0] = static_cast<uint8_t>(width);
        entry[1] = offset & 0xFF;
        entry[2] = static_cast<uint8_t>(offset >> 8);
        for (const std::string& row : rows) {
            size_t base = out.size();
            out.resize(base + rowBytes, 0);
            // Pixels are packed most significant bit first with (width + 7) / 8 bytes per row, the
            // same packing readPbm uses for pictures.
            for (size_t x = 0; x < width; x++)
                if (row[x] == '#')
                    out[base + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return out;
}
