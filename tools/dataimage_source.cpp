// The data-image source: statements for macros, pictures (PBM files) and
// fonts (glyph files), laid out into the image as they come.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <map>

#include "records/extflash.h"
#include "kit/makro.h"
#include "tools/dataimage.h"
#include "tools/fontfile.h"
#include "tools/source_syntax.h"

namespace {

namespace fs = std::filesystem;

// place() keeps end_ at or below this, so build() can always write the CRC at end_ and end_ + 1.
constexpr uint32_t MaxUsed = ExtFlash::Size - 2;   // room for the checksum

// One statement: its first line and every indented line after it.
struct Statement {
    // The line of the statement's first line, used for errors about the statement as a whole; each
    // token keeps its own line.
    int line;
    std::vector<Token> tokens;
};

class SourceReader {
public:
    SourceReader(const std::string& path) : path_(path) {}

    // A nonblank line that starts with a space or tab adds its tokens to the previous statement,
    // and any other line that gives tokens starts a new one. Lines that give no tokens are skipped
    // even between indented lines, so they do not end a statement.
    std::vector<Statement> read()
    {
        std::string text;
        if (!ReadWholeFile(path_, text))
            SourceFail(path_, "cannot read the source file");
        std::vector<Statement> out;
        std::vector<std::string> ls = SourceLines(text);
        for (size_t i = 0; i < ls.size(); i++) {
            int line = static_cast<int>(i + 1);
            std::vector<Token> tokens = TokenizeLine(ls[i], line, path_);
            if (tokens.empty())
                continue;
            // Indexing [0] is in range here: a line that gave tokens is not empty.
            if (ls[i][0] == ' ' || ls[i][0] == '\t') {
                if (out.empty())
                    SourceFail(SourceAt(path_, line), "an indented line continues a statement, but none came before");
                out.back().tokens.insert(out.back().tokens.end(), tokens.begin(), tokens.end());
            } else {
                out.push_back({line, tokens});
            }
        }
        return out;
    }

private:
    std::string path_;
};

// A monochrome PBM (P1 or P4; 1 = lit) as a picture of the image: width
// byte (0 for 256), height byte, rows of (width + 7) / 8 bytes.
std::vector<uint8_t> readPbm(const fs::path& path, const std::string& where)
{
    std::string s;
    if (!ReadWholeFile(path, s))
        SourceFail(where, "cannot read " + path.string());
    auto bad = [&](const std::string& what) { SourceFail(where, path.string() + ": " + what); };
    // Only the P1 (ASCII) and P4 (raw) magic numbers are accepted.
    if (s.size() < 2 || s[0] != 'P' || (s[1] != '1' && s[1] != '4'))
        bad("not a PBM picture (P1 or P4)");
    size_t pos = 2;
    auto skipBlanks = [&] {
        while (pos < s.size() && (std::isspace(static_cast<unsigned char>(s[pos])) || s[pos] == '#')) {
            // A '#' starts a comment that runs to the end of its line. The min() covers a comment
            // with no newline before the end of the file, where find returns npos.
            pos = s[pos] == '#' ? std::min(s.find('\n', pos), s.size()) : pos + 1;
        }
    };
    auto headerNumber = [&] {
        skipBlanks();
        size_t end = pos;
        while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end])))
            end++;
        // Reads only the run of digits, and any value that is not positive fails. The position
        // moves past the number only after it has been accepted.
        long v = SourceNumber(s.substr(pos, end - pos));
        if (v <= 0)
            bad("the header needs a width and a height");
        pos = end;
        return v;
    };
    long w = headerNumber(), h = headerNumber();
    // The width limit is 256 because a width byte of 0 stands for 256; the height must fit in one
    // byte.
    if (w > 256 || h > 255)
        bad("a picture of " + std::to_string(w) + " x " + std::to_string(h) +
            " pixels is larger than 256 x 255, the largest the image holds");
    // For example, w = 10 gives 2 bytes per row.
    size_t rowBytes = (w + 7) / 8;
    std::vector<uint8_t> pic{static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(h)};
    pic.resize(2 + rowBytes * h, 0);
    uint8_t* rows = pic.data() + 2;
    if (s[1] == '4') {
        // Exactly one whitespace byte follows the height in P4; the raw rows start right after it.
        pos++;   // the single blank after the header
        if (pos + rowBytes * h > s.size())
            bad("the pixel data is cut short");
        std::memcpy(rows, s.data() + pos, rowBytes * h);
        // Bits past the width are padding; keep them clear.
        if (w % 8)
            for (long y = 0; y < h; y++)
                rows[y * rowBytes + rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - w % 8));
    } else {
        // P1 digits come in row-major order. For example, with w = 10, pixel i = 13 is row 1,
        // column 3, so it sets bit 0x10 of rows[2].
        for (long i = 0; i < w * h; i++) {
            skipBlanks();
            if (pos >= s.size() || (s[pos] != '0' && s[pos] != '1'))
                bad("the pixel data is cut short or holds something other than 0 and 1");
            if (s[pos++] == '1')
                rows[(i / w) * rowBytes + (i % w) / 8] |= static_cast<uint8_t>(0x80 >> (i % w % 8));
        }
    }
    return pic;
}

// A font in the FH7 format from a glyph file or, for a name ending in .bdf,
// a BDF font; only the codes first..last.
std::vector<uint8_t> readFont(const fs::path& path, const std::string& where, long first, long last)
{
    std::string text;
    if (!ReadWholeFile(path, text))
        SourceFail(where, "cannot read " + path.string());
    // The extension is lowercased, so a name ending in ".BDF" is read as BDF too.
    std::string name = path.string(), ext = path.extension().string();
    for (char& ch : ext)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    try {
        GlyphSet font = ext == ".bdf" ? ReadBdf(text, name, static_cast<int>(first), static_cast<int>(last))
                                      : ReadGlyphFile(text, name);
        // ReadBdf already drops codes outside first..last; this also applies the range to glyph
        // files.
        std::erase_if(font.glyphs, [&](const auto& g) { return g.first < first || g.first > last; });
        if (font.glyphs.empty())
            SourceFail(name, "the font has no glyphs with codes " + std::to_string(first) + ".." +
                                 std::to_string(last));
        return EncodeFh7(font);
    } catch (const SourceError& e) {
        if (e.where == name)
            SourceFail(where, name + ": " + e.what);
        SourceFail(e.where, e.what + " (used at " + where + ")");
    }
}

const char* tableName(int table)
{
    return table == MacroTablePowerOn ? "poweron" : table == MacroTableDemo ? "demo" : "normal";
}

class Builder {
public:
    // File names in statements are resolved against dir_, the source file's folder. The image
    // starts as all 0xFF, so table slots that no statement fills read as empty (0xFFFF).
    Builder(const std::string& path) : path_(path), dir_(fs::path(path).parent_path()), image_(ExtFlash::Size, 0xFF)
    {
    }

    // Statements are placed in source order. Afterwards the used length goes into bytes 0..1, the
    // CRC over bytes 0..end_-1 goes right after them, and the image is cut to end_ + 2. A source
    // with no statements yields just the tables and the CRC.
    std::vector<uint8_t> build()
    {
        for (const Statement& st : SourceReader(path_).read())
            statement(st);
        image_[0] = end_ & 0xFF;
        image_[1] = static_cast<uint8_t>(end_ >> 8);
        uint16_t crc = Crc16Xmodem(image_.data(), end_);
        image_[end_] = crc & 0xFF;
        image_[end_ + 1] = static_cast<uint8_t>(crc >> 8);
        image_.resize(end_ + 2);
        return image_;
    }

private:
    std::string path_;
    fs::path dir_;
    std::vector<uint8_t> image_;
    // Bodies start right after the tables.
    uint32_t end_ = ExtFlash::BodyStart;
    // The key is the statement's "what" text, such as "font 3" or "macro demo 7", so duplicates
    // are found per table and number.
    std::map<std::string, int> defined_;   // "picture 41" -> line

    // Walks the tokens of one statement.
    struct Cursor {
        const Statement& st;
        size_t i = 0;
        bool more() const { return i < st.tokens.size(); }
        const Token& peek() const { return st.tokens[i]; }
        // Once the tokens run out, the last token's line is used, so "missing" errors point at the
        // line where the statement ended. Statements always have at least one token, because
        // read() keeps only lines that gave tokens.
        int line() const { return more() ? peek().line : st.tokens.back().line; }
    };

    std::string where(const Cursor& c) const { return SourceAt(path_, c.line()); }

    const Token& next(Cursor& c, const std::string& what)
    {
        if (!c.more())
            SourceFail(where(c), "missing " + what);
        return c.st.tokens[c.i++];
    }

    long numberArg(Cursor& c, const std::string& what, long lo, long hi)
    {
        const Token& t = next(c, "the " + what);
        // A quoted token is never a number, even if its text is digits. A negative value from
        // SourceNumber also means the token is not a number.
        long v = t.quoted ? -1 : SourceNumber(t.text);
        if (v < 0)
            SourceFail(SourceAt(path_, t.line), "'" + t.text + "' is not a " + what);
        if (v < lo || v > hi)
            SourceFail(SourceAt(path_, t.line), what + " " + t.text + " is out of range " + std::to_string(lo) + ".." +
                                        std::to_string(hi));
        return v;
    }

    fs::path fileArg(Cursor& c)
    {
        // The name is joined to the source's folder; by std::filesystem rules an absolute name
        // replaces the folder. lexically_normal() folds "." and ".." without touching the disk.
        return (dir_ / next(c, "a file name").text).lexically_normal();
    }

    void noMore(Cursor& c)
    {
        if (c.more())
            SourceFail(where(c), "unexpected '" + c.peek().text + "' at the end of the statement");
    }

    void once(const std::string& what, const Cursor& c)
    {
        // emplace keeps the first definition's line, so the error for a second definition can name
        // both lines.
        auto [it, fresh] = defined_.emplace(what, c.st.line);
        if (!fresh)
            SourceFail(SourceAt(path_, c.st.line), what + " is defined twice (first at line " + std::to_string(it->second) + ")");
    }

    // Places `body` after the bodies so far and returns its offset.
    uint32_t place(const std::vector<uint8_t>& body, const std::string& what, const Cursor& c)
    {
        // Comparing against MaxUsed - end_, rather than adding, cannot overflow, because end_
        // never exceeds MaxUsed. For example, with end_ = 65000 and MaxUsed = 65534, a body of up
        // to 534 bytes fits.
        if (body.size() > MaxUsed - end_)
            SourceFail(SourceAt(path_, c.st.line), "the image is full: " + what + " needs " + std::to_string(body.size()) +
                                           " bytes, " + std::to_string(MaxUsed - end_) +
                                           " are left of 64 KB (with 2 for the checksum)");
        std::copy(body.begin(), body.end(), image_.begin() + end_);
        uint32_t at = end_;
        end_ += static_cast<uint32_t>(body.size());
        return at;
    }

    // Little-endian, the byte order Dump::word reads.
    void putWord(uint32_t offset, uint32_t v)
    {
        image_[offset] = v & 0xFF;
        image_[offset + 1] = static_cast<uint8_t>(v >> 8);
    }

    void statement(const Statement& st)
    {
        Cursor c{st};
        const Token& kw = next(c, "a statement");
        if (kw.quoted || (kw.text != "picture" && kw.text != "font" && kw.text != "macro"))
            SourceFail(where(c), "unknown statement '" + kw.text + "' (expected macro, picture or font)");
        if (kw.text == "macro") {
            macro(c);
            return;
        }
        // picture NUMBER FILE, font NUMBER FILE
        bool picture = kw.text == "picture";
        // The ranges match what the dump reads: pictures 0..255 and fonts 1..15.
        long n = numberArg(c, kw.text + " number", picture ? 0 : 1, picture ? 255 : 15);
        std::string what = kw.text + " " + std::to_string(n);
        // The duplicate check comes before reading the file, so a second definition fails without
        // opening it.
        once(what, c);
        fs::path file = fileArg(c);
        // font NUMBER FILE [FIRST LAST]: only these codes
        long first = 0, last = 255;
        if (!picture && c.more()) {
            first = numberArg(c, "first character code", 0, 255);
            // Using `first` as the lower bound makes a reversed range such as 90 65 an
            // out-of-range error.
            last = numberArg(c, "last character code", first, 255);
        }
        noMore(c);
        std::string where = SourceAt(path_, st.line);
        std::vector<uint8_t> body = picture ? readPbm(file, where) : readFont(file, where, first, last);
        // place() runs first and returns the body's offset, which becomes the table entry for this
        // number.
        putWord((picture ? ExtFlash::PictureTable : ExtFlash::FontTable) + 2 * n, place(body, what, c));
    }

    void macro(Cursor& c)
    {
        const Token& t = next(c, "a table (normal, poweron or demo)");
        int table = t.text == "normal" ? MacroTableNormal : t.text == "poweron" ? MacroTablePowerOn
                  : t.text == "demo"   ? MacroTableDemo
                                       : 0;
        // A table of 0 marks a name that matched none of the three.
        if (t.quoted || !table)
            SourceFail(SourceAt(path_, t.line), "unknown macro table '" + t.text + "' (normal, poweron or demo)");
        long n = numberArg(c, "macro number", 0, 255);
        std::string what = std::string("macro ") + tableName(table) + " " + std::to_string(n);
        once(what, c);
        std::vector<uint8_t> body;
        // CompileItem consumes tokens by advancing c.i and appends the compiled bytes to body.
        while (c.more())
            item(c, body);
        // A length word of 0 reads as an empty slot, so such a macro could never be found.
        if (body.empty())
            SourceFail(SourceAt(path_, c.st.line), what + " has no bytes; a macro of length 0 does not exist");
        uint32_t offset = place(body, what, c);
        putWord(table + 4 * n, offset);
        putWord(table + 4 * n + 2, static_cast<uint32_t>(body.size()));
    }

    void item(Cursor& c, std::vector<uint8_t>& body)
    {
        CompileItem(c.st.tokens, c.i, body, path_, dir_);
    }
};

} // namespace

bool ReadWholeFile(const std::string& path, std::string& out)
{
    // The file is read in binary mode, in 64 KB chunks. `out` is cleared only once the file has
    // opened.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    char buf[65536];
    while (size_t n = std::fread(buf, 1, sizeof buf, f))
        out.append(buf, n);
    bool ok = !std::ferror(f);   // a folder opens, but does not read
    std::fclose(f);
    return ok;
}

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit first, no final XOR.
// With n = 0 it returns 0.
uint16_t Crc16Xmodem(const uint8_t* p, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; i++) {
        crc ^= static_cast<uint16_t>(p[i] << 8);
        for (int k = 0; k < 8; k++)
            crc = static_cast<uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    }
    return crc;
}

bool BuildDataImage(const std::string& path, std::vector<uint8_t>& image, std::string& error)
{
    try {
        // `image` is assigned only when build() returns, so it stays untouched on failure.
        image = Builder(path).build();
        return true;
    } catch (const SourceError& e) {
        error = e.where + ": " + e.what;
        return false;
    }
}
