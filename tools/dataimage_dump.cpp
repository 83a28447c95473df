// What an image holds, written in the source syntax where it can be.
#include <algorithm>
#include <cstdio>

#include "records/extflash.h"
#include "kit/cmdlist.h"
#include "kit/makro.h"
#include "tools/dataimage.h"

namespace {

// Uppercase hex with a 0x prefix, zero-padded to at least `digits` digits; for example, hex(0x2A,
// 4) gives "0x002A".
std::string hex(uint32_t v, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
    return buf;
}

class Dump {
public:
    // The image starts as ExtFlash::Size bytes of 0xFF and takes at most that many bytes of the
    // file. A short file therefore reads like erased flash past its end, and a long one is cut.
    explicit Dump(const std::vector<uint8_t>& file) : img_(ExtFlash::Size, 0xFF)
    {
        std::copy_n(file.begin(), std::min<size_t>(file.size(), ExtFlash::Size), img_.begin());
    }

    // Offsets past the image read as 0, so every table walk and body read below stays in range
    // whatever the words say.
    uint8_t at(uint32_t off) const { return off < ExtFlash::Size ? img_[off] : 0; }
    // Little-endian: bytes 0x34 0x12 give 0x1234.
    uint32_t word(uint32_t off) const { return at(off) | at(off + 1) << 8; }

    std::string checksum() const
    {
        // The first word is the used length, and the CRC is stored in the two bytes right after
        // the used part.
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
        // Font numbers run 1..15, the range Builder accepts, so slot 0 of the font table is never
        // read. An entry of 0xFFFF, as in erased flash, marks an empty slot.
        for (uint32_t n = 1; n <= 15; n++) {
            uint32_t off = word(ExtFlash::FontTable + 2 * n);
            if (off == 0xFFFF)
                continue;
            s += "# font " + std::to_string(n) + " at " + hex(off, 4) + ": ";
            // Bytes 4..7 are read in the order EncodeFh7 writes them: first code, last code, cell
            // width, height.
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
            // A width byte of 0 stands for 256, the reverse of readPbm's w & 0xFF.
            int w = at(off) ? at(off) : 256;
            s += "# picture " + std::to_string(n) + " at " + hex(off, 4) + ": " + std::to_string(w) + " x " +
                 std::to_string(at(off + 1)) + "\n";
        }
        return s.empty() ? "# no pictures\n" : s;
    }

    std::string macros() const
    {
        std::string s;
        // Each macro table entry is 4 bytes: an offset word, then a length word. A length of 0 or
        // 0xFFFF marks an empty slot, which is why Builder refuses macros of length 0.
        for (int table : {MacroTablePowerOn, MacroTableDemo, MacroTableNormal}) {
            for (uint32_t n = 0; n < 256; n++) {
                uint32_t off = word(table + 4 * n), len = word(table + 4 * n + 2);
                if (len == 0 || len == 0xFFFF)
                    continue;
                // The warning goes out before the macro it concerns, and at() supplies the 0 bytes
                // it mentions.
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
        std::vector<uint8_t> body(len);
        for (uint32_t i = 0; i < len; i++)
            body[i] = at(off + i);
        // The listing's lines, indented, continue the statement.
        std::string out = std::string("macro ") + name + " " + std::to_string(n) + "\n";
        std::string listing = ListCommands(body.data(), body.size());
        for (size_t p = 0, e; p < listing.size(); p = e + 1) {
            e = listing.find('\n', p);
            out += "    " + listing.substr(p, e - p) + "\n";
        }
        return out;
    }
};

} // namespace

// The checks run in order: at most 64 KB, long enough for the tables and a checksum, a used length
// that fits, then the CRC. `why` gets only the first failure.
bool CheckDataImage(const std::vector<uint8_t>& file, std::string& why)
{
    if (file.size() > ExtFlash::Size) {
        why = "it is larger than 64 KB (" + std::to_string(file.size()) + " bytes)";
        return false;
    }
    // BodyStart bytes of tables plus 2 bytes of checksum is the smallest image that Builder
    // writes.
    if (file.size() < ExtFlash::BodyStart + 2) {
        why = "it is too short to hold the tables (" + std::to_string(file.size()) + " bytes)";
        return false;
    }
    uint32_t used = file[0] | file[1] << 8;
    // The used part must cover at least the tables and leave two bytes for the CRC inside the
    // file. For example, a 100-byte file allows a used length of at most 98; any bytes after the
    // CRC are not checked.
    if (used < ExtFlash::BodyStart || used + 2 > file.size()) {
        why = "its used length " + std::to_string(used) + " does not fit the file of " + std::to_string(file.size()) +
              " bytes";
        return false;
    }
    uint16_t stored = static_cast<uint16_t>(file[used] | file[used + 1] << 8);
    if (Crc16Xmodem(file.data(), used) != stored) {
        why = "its checksum does not hold";
        return false;
    }
    return true;
}

// The report covers checksum, fonts, pictures and macros in that order. Because Dump pads and
// bounds its reads, this also works on files that CheckDataImage rejects.
std::string DumpDataImage(const std::vector<uint8_t>& file)
{
    Dump d(file);
    return d.checksum() + d.fonts() + d.pictures() + d.macros();
}
