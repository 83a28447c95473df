// What an image holds, written in the source syntax where it can be.
#include <algorithm>
#include <cstdio>

#include "records/extflash.h"
#include "kit/makro.h"
#include "tools/dataimage.h"

namespace {

constexpr uint8_t ESC = 0x1B;

std::string hex(uint32_t v, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
    return buf;
}

uint8_t upper(uint8_t c)
{
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c & 0xDF) : c;
}

// Argument bytes that follow the letters of ESC group letter, for the
// commands whose arguments are numbers.
int numericArgs(uint8_t group, uint8_t letter)
{
    auto in = [letter](const char* letters) { return std::string(letters).find(static_cast<char>(letter)) != std::string::npos; };
    switch (group) {
    case 'G': return in("PWZ") ? 2 : in("DR") ? 4 : in("V") ? 1 : 0;
    case 'R': return letter == 'O' ? 5 : 4;
    case 'Z': return in("LCRZ") ? 2 : in("FVWY") ? 1 : 0;
    case 'U': return in("IL") ? (letter == 'I' ? 3 : 2) : in("Z") ? 2 : in("G") ? 4 : in("VW") ? 1 : in("T") ? 10 : 0;
    case 'T': return in("C") ? 1 : in("P") ? 2 : 0;
    case 'M': return in("NTMS") ? 1 : in("AJE") ? 3 : in("GZ") ? 2 : in("D") ? 5 : 0;
    case 'S': return in("B") ? 1 : 0;
    default: return 0;
    }
}

// Macro bytes as source items: names for control bytes, quoted runs of
// text, command arguments as numbers and picture data in hex; wrapped onto
// indented continuation lines.
class ItemWriter {
public:
    explicit ItemWriter(std::string head) : out_(std::move(head)), col_(out_.size()) {}

    void byte(uint8_t b)
    {
        if (b >= 0x20 && b < 0x7F) {
            text_ += static_cast<char>(b);
        } else {
            item(ByteName(b) ? ByteName(b) : hex(b, 2));
        }
    }
    void number(uint8_t b) { item(std::to_string(b)); }
    void data(uint8_t b) { item(hex(b, 2)); }

    std::string finish()
    {
        flushText();
        return out_ + "\n";
    }

private:
    std::string out_, text_;
    size_t col_;
    bool lineEnd_ = false;

    void flushText()
    {
        std::string t;
        t.swap(text_);
        for (size_t i = 0; i < t.size(); i += 48) {
            std::string q = "\"";
            for (char c : t.substr(i, 48))
                q += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
            put(q + "\"");
        }
    }

    void item(const std::string& s)
    {
        flushText();
        put(s);
        lineEnd_ = s == "LF";   // a line of text ends here: so does the line
    }

    void put(const std::string& s)
    {
        if (lineEnd_ || col_ + 1 + s.size() > 76) {
            out_ += "\n   ";
            col_ = 3;
            lineEnd_ = false;
        }
        out_ += " " + s;
        col_ += 1 + s.size();
    }
};

class Dump {
public:
    explicit Dump(const std::vector<uint8_t>& file) : img_(ExtFlash::Size, 0xFF)
    {
        std::copy_n(file.begin(), std::min<size_t>(file.size(), ExtFlash::Size), img_.begin());
    }

    uint8_t at(uint32_t off) const { return off < ExtFlash::Size ? img_[off] : 0; }
    uint32_t word(uint32_t off) const { return at(off) | at(off + 1) << 8; }

    std::string checksum() const
    {
        uint32_t used = word(0);
        std::string s = "# used length " + std::to_string(used) + " (" + hex(used, 4) + "), ";
        if (used + 2 > ExtFlash::Size)
            return s + "too long to hold a checksum: no CRC to check\n";
        uint16_t computed = Crc16Xmodem(img_.data(), used), stored = static_cast<uint16_t>(word(used));
        if (computed == stored)
            return s + "CRC " + hex(stored, 4) + " holds\n";
        return s + "CRC does not hold: stored " + hex(stored, 4) + ", computed " + hex(computed, 4) + "\n";
    }

    std::string fonts() const
    {
        std::string s;
        for (uint32_t n = 1; n <= 15; n++) {
            uint32_t off = word(ExtFlash::FontTable + 2 * n);
            if (off == 0xFFFF)
                continue;
            s += "# font " + std::to_string(n) + " at " + hex(off, 4) + ": ";
            if (at(off) != 'F' || at(off + 1) != 'H' || at(off + 2) != '7')
                s += "no FH7 mark, so no font\n";
            else
                s += "codes " + hex(at(off + 4), 2) + ".." + hex(at(off + 5), 2) + ", cell " +
                     std::to_string(at(off + 6)) + ", height " + std::to_string(at(off + 7)) + "\n";
        }
        return s.empty() ? "# no fonts\n" : s;
    }

    std::string pictures() const
    {
        std::string s;
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t off = word(ExtFlash::PictureTable + 2 * n);
            if (off == 0xFFFF)
                continue;
            int w = at(off) ? at(off) : 256;
            s += "# picture " + std::to_string(n) + " at " + hex(off, 4) + ": " + std::to_string(w) + " x " +
                 std::to_string(at(off + 1)) + "\n";
        }
        return s.empty() ? "# no pictures\n" : s;
    }

    std::string macros() const
    {
        std::string s;
        for (int table : {MacroTablePowerOn, MacroTableDemo, MacroTableNormal}) {
            for (uint32_t n = 0; n < 256; n++) {
                uint32_t off = word(table + 4 * n), len = word(table + 4 * n + 2);
                if (len == 0 || len == 0xFFFF)
                    continue;
                if (off + len > ExtFlash::Size)
                    s += "# the next macro runs past the end of the image; its last bytes read as 0\n";
                s += macro(table, n, off, len);
            }
        }
        return s.empty() ? "# no macros\n" : s;
    }

private:
    std::vector<uint8_t> img_;

    std::string macro(int table, uint32_t n, uint32_t off, uint32_t len) const
    {
        const char* name = table == MacroTablePowerOn ? "poweron" : table == MacroTableDemo ? "demo" : "normal";
        ItemWriter w(std::string("macro ") + name + " " + std::to_string(n));
        uint32_t i = 0;
        auto next = [&] { return at(off + i++); };
        while (i < len) {
            uint8_t b = next();
            w.byte(b);
            if (b != ESC || i >= len)
                continue;
            uint8_t group = upper(at(off + i));
            bool twoLetters = std::string("DGMRSTUZ").find(static_cast<char>(group)) != std::string::npos;
            if (!twoLetters && group != 'X')
                continue;   // the letter goes to the terminal as text
            w.byte(next());
            uint8_t letter = 0;
            if (twoLetters && i < len) {
                letter = upper(at(off + i));
                w.byte(next());
            }
            int args = group == 'X' ? 1 : numericArgs(group, letter);
            uint8_t a[10] = {};
            for (int k = 0; k < args && i < len; k++)
                w.number(a[k] = next());
            // Blocks of picture data follow some commands.
            uint32_t block = 0;
            if (group == 'U' && letter == 'L' && i + 2 <= len) {
                uint32_t pw = next(), ph = next();
                w.number(static_cast<uint8_t>(pw));
                w.number(static_cast<uint8_t>(ph));
                block = ((pw ? pw : 256) + 7) / 8 * ph;
            } else if (group == 'U' && letter == 'G' && args == 4) {
                block = ((a[2] ? a[2] : 256) + 1) / 2 * a[3];
            } else if (group == 'S' && letter == 'B') {
                block = a[0];
            }
            for (uint32_t k = 0; k < block && i < len; k++)
                w.data(next());
        }
        return w.finish();
    }
};

} // namespace

std::string DumpDataImage(const std::vector<uint8_t>& file)
{
    Dump d(file);
    return d.checksum() + d.fonts() + d.pictures() + d.macros();
}
