/*
 * Turns a command byte stream into listing lines in one forward pass. Lister::run hands each ESC
 * to command() and every other run of bytes to terminalText(). command() reads the group and
 * operation letters, folds them to upper case and calls the group's method through handler(). Each
 * group method sets the line's comment in note_ and reads arguments with arg(), args() or data(),
 * which all advance the shared index i_. A line is built in code_, note_, data_ and cut_ and
 * written out by endLine(), which also clears them; FormatTraceEntry puts tick and source before
 * each line of the brief listing.
 */
#include "kit/cmdlist.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Indexed by the byte value for 0x00 through 0x20; ByteName only indexes it for b <= 0x20, so all
// 33 entries are reachable.
const char* const controlNames[33] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",  "VT",  "FF", "CR", "SO", "SI", "DLE",
    "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS",  "GS", "RS", "US", "SP",
};

constexpr uint8_t ESC = 0x1B;
// The column where '# ' starts; endLine pads shorter code up to it.
constexpr int CommentColumn = 44;
// Data bytes a continuation line holds.
constexpr size_t DataPerLine = 16;

bool printable(uint8_t b)
{
    // Space counts as printable, so quoteBytes keeps it inside a quoted run and never lists it as
    // SP.
    return b >= 0x20 && b <= 0x7E;
}

std::string hexByte(uint8_t b)
{
    char s[8];
    // Always four characters, e.g. 0x05 gives "0x05"; the buffer of 8 leaves room for the
    // terminator.
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

// Printable runs in quotes, other bytes by name or number.
std::string quoteBytes(const uint8_t* p, size_t n)
{
    std::string out, run;
    auto item = [&out](const std::string& s) {
        if (!out.empty())
            out += ' ';
        out += s;
    };
    auto flush = [&] {
        if (!run.empty())
            item('"' + run + '"');
        run.clear();
    };
    for (size_t i = 0; i < n; i++) {
        uint8_t b = p[i];
        if (printable(b)) {
            // A quote or backslash inside a run gets a backslash before it, so the run's own
            // quotes still mark where it ends.
            if (b == '"' || b == '\\')
                run += '\\';
            run += static_cast<char>(b);
            continue;
        }
        // A non-printable byte closes the open run first, which keeps the order: bytes 'A', 'B',
        // 0x0A, 0xC3 list as "AB" LF 0xC3.
        flush();
        item(ByteName(b) ? ByteName(b) : hexByte(b));
    }
    flush();
    return out;
}

class Lister {
public:
    // p_ is kept as a pointer, so the bytes must stay valid until run() returns; brief_ decides
    // whether data() lists bytes or only counts them.
    Lister(const uint8_t* p, size_t n, bool brief) : p_(p), n_(n), brief_(brief) {}

    std::string run()
    {
        // Each pass consumes at least one byte (command() skips the ESC, terminalText() starts on
        // a non-ESC byte), so the loop ends.
        while (i_ < n_) {
            if (p_[i_] == ESC)
                command();
            else
                terminalText();
        }
        return out_;
    }

private:
    const uint8_t* p_;
    size_t n_, i_ = 0;
    bool brief_;
    std::string out_;
    std::string code_;   // the line being built
    std::string note_;   // its comment
    std::vector<std::string> data_;   // continuation lines
    bool cut_ = false;   // the stream ended inside the command

    bool more() const { return i_ < n_; }

    void add(const std::string& s)
    {
        if (!code_.empty())
            code_ += ' ';
        code_ += s;
    }

    // One named argument byte; false when the stream has ended.
    bool arg(const char* name, int* value = nullptr)
    {
        // A missing byte sets cut_, which endLine turns into the incomplete note; callers chain
        // arg() with && so that nothing further is named after the cut.
        if (!more()) {
            cut_ = true;
            return false;
        }
        uint8_t b = p_[i_++];
        add(std::string(name) + "=" + std::to_string(b));
        if (value)
            *value = b;
        return true;
    }

    bool args(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            if (!arg(name))
                return false;
        return true;
    }

    // `count` bytes of data, listed or summed up.
    void data(long count, const char* what)
    {
        // The announced count is limited to what is left: count 300 with 100 bytes left lists or
        // skips 100 and marks the line incomplete, while the brief note still gives 300.
        size_t have = static_cast<size_t>(std::min<long>(count, static_cast<long>(n_ - i_)));
        if (have < static_cast<size_t>(count))
            cut_ = true;
        if (brief_) {
            note_ += "; " + std::to_string(count) + " bytes of " + what;
        } else {
            // Sixteen bytes a continuation line: 40 bytes give lines of 16, 16 and 8, each
            // indented below the command.
            for (size_t k = 0; k < have; k += DataPerLine) {
                std::string l = "   ";
                for (size_t j = k; j < std::min(have, k + DataPerLine); j++)
                    l += " " + hexByte(p_[i_ + j]);
                data_.push_back(l);
            }
        }
        // i_ moves past the data in both modes, so the next command starts after it.
        i_ += have;
    }

    void endLine()
    {
        // The incomplete note follows any command note, separated by '; '.
        if (cut_)
            note_ += note_.empty() ? "incomplete: the stream ends here" : "; incomplete: the stream ends here";
        std::string l = code_;
        if (!note_.empty()) {
            // Pads to CommentColumn but always leaves at least two spaces: 10 characters of code
            // pad to 44, 50 characters to 52.
            l.resize(std::max<size_t>(l.size() + 2, CommentColumn), ' ');
            l += "# " + note_;
        }
        out_ += l + "\n";
        for (const std::string& d : data_)
            out_ += d + "\n";
        code_.clear();
        note_.clear();
        data_.clear();
        cut_ = false;
    }

    // Bytes for the terminal, up to the next ESC; a line feed ends the line.
    void terminalText()
    {
        // A line feed is kept in the line and ends it, so bytes a, b, LF, c, d list as two lines,
        // "ab" LF and "cd"; an ESC is not consumed and starts the next command.
        size_t start = i_;
        while (more() && p_[i_] != ESC)
            if (p_[i_++] == 0x0A)
                break;
        code_ = quoteBytes(p_ + start, i_ - start);
        endLine();
    }

    // Upper-cases a to z by clearing bit 5, the same folding WaitBuchst applies, so lower-case
    // letters list under the group they run as.
    static char fold(uint8_t c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c & 0xDF : c); }

    // ESC and the letters as they stand in the stream.
    void letters(size_t from) { code_ = "ESC " + quoteBytes(p_ + from, i_ - from); }

    void command()
    {
        // start points at the group letter; letters(start) later quotes the letters as sent,
        // unfolded.
        size_t start = ++i_;
        if (!more()) {
            code_ = "ESC";
            cut_ = true;
            endLine();
            return;
        }
        char group = fold(p_[i_++]);
        // Any other byte is no command: KitCommand hands the folded letter to the terminal, which
        // the note mirrors.
        if (std::string("DGMRSTUXZ").find(group) == std::string::npos) {
            letters(start);
            note_ = "no command: the terminal prints " +
                    (printable(static_cast<uint8_t>(group)) ? std::string(1, group) : std::string("this byte"));
            endLine();
            return;
        }
        // ESC X has no operation letter, only a ticks byte, so it is handled before a second
        // letter is read.
        if (group == 'X') {
            letters(start);
            arg("ticks");
            note_ = "wait ticks x 100 ms";
            endLine();
            return;
        }
        // 0 marks a stream that ends after the group letter; letters() runs after this read so the
        // operation letter is part of the quoted text.
        char op = more() ? fold(p_[i_++]) : 0;
        letters(start);
        if (!op)
            cut_ = true;
        else
            (this->*handler(group))(op);
        endLine();
    }

    using Handler = void (Lister::*)(char);
    // The eight groups left after the checks above all arrive here; Z takes the default.
    static Handler handler(char group)
    {
        switch (group) {
        case 'D': return &Lister::groupD;
        case 'G': return &Lister::groupG;
        case 'M': return &Lister::groupM;
        case 'R': return &Lister::groupR;
        case 'S': return &Lister::groupS;
        case 'T': return &Lister::groupT;
        case 'U': return &Lister::groupU;
        default: return &Lister::groupZ;
        }
    }

    // Unknown operations read no arguments, except in groupR, whose corners follow any letter.
    void unknown() { note_ = "unknown command: no effect"; }

    void groupD(char op)
    {
        switch (op) {
        case 'L': note_ = "clear the display"; break;
        case 'S': note_ = "set every pixel"; break;
        case 'I': note_ = "invert the display"; break;
        case 'E': note_ = "display on"; break;
        case 'A': note_ = "display off"; break;
        default: unknown();
        }
    }

    void groupG(char op)
    {
        switch (op) {
        case 'P': note_ = "point"; args({"x", "y"}); break;
        case 'D': note_ = "line"; args({"x1", "y1", "x2", "y2"}); break;
        case 'W': note_ = "line on from the last end point"; args({"x", "y"}); break;
        case 'R': note_ = "rectangle outline"; args({"x1", "y1", "x2", "y2"}); break;
        case 'V': note_ = "pen mode (1 set, 2 clear, 3 invert, 4 replace, 5 inverted)"; arg("mode"); break;
        case 'Z': note_ = "pen size"; args({"width", "height"}); break;
        default: unknown();
        }
    }

    // The corners come after every second letter.
    void groupR(char op)
    {
        const char* what = op == 'L' ? "clear the area" : op == 'S' ? "set the area" : op == 'I' ? "invert the area"
                         : op == 'O' ? "box: border set, inside filled with fill" : nullptr;
        if (what)
            note_ = what;
        else
            unknown();
        // The corners are read even after an unknown letter, as the interpreter's groupR does;
        // only O adds a fill byte, and only when all four corners were there.
        if (args({"x1", "y1", "x2", "y2"}) && op == 'O')
            arg("fill");
    }

    // Text runs up to and including a NUL, LF or CR; a backslash makes the next byte literal, so
    // backslash LF does not end it. Without a terminator the text runs to the end of the stream
    // and the line is marked incomplete.
    void text()
    {
        size_t start = i_;
        while (more()) {
            uint8_t c = p_[i_++];
            if (c == '\\') {
                // A backslash as the last byte ends the scan; it is still quoted below and the
                // line marked incomplete.
                if (!more())
                    break;
                c = p_[i_++];
            }
            if (c == 0 || c == 0x0A || c == 0x0D) {
                add(quoteBytes(p_ + start, i_ - start));
                return;
            }
        }
        if (i_ > start)
            add(quoteBytes(p_ + start, i_ - start));
        cut_ = true;
    }

    void groupZ(char op)
    {
        switch (op) {
        case 'L':
        case 'C':
        case 'R':
            note_ = op == 'L' ? "text, left-aligned" : op == 'C' ? "text, centred" : "text, right-aligned";
            // The text is read only when both coordinates were there.
            if (args({"x", "y"}))
                text();
            break;
        case 'F': note_ = "graphic font (0 built-in, 1..15 from the data image)"; arg("font"); break;
        case 'V': note_ = "text mode"; arg("mode"); break;
        case 'W': note_ = "text rotation (1: upwards)"; arg("rotation"); break;
        case 'Y': note_ = "extra rows between text lines"; arg("spacing"); break;
        case 'Z': note_ = "text zoom"; args({"zx", "zy"}); break;
        default: unknown();
        }
    }

    void groupU(char op)
    {
        int w = 0, h = 0;
        switch (op) {
        case 'I': note_ = "picture from the data image"; args({"x", "y", "picture"}); break;
        case 'L':
            note_ = "picture";
            if (args({"x", "y"}) && arg("width", &w) && arg("height", &h))
                data(static_cast<long>(((w ? w : 256) + 7) / 8) * h, "picture rows");
            break;
        case 'G':
            note_ = "grey picture, two pixels a byte";
            if (args({"x", "y"}) && arg("width", &w) && arg("height", &h))
                data(static_cast<long>(((w ? w : 256) + 1) / 2) * h, "grey levels");
            break;
        case 'T': layeredPicture(); break;
        case 'V': note_ = "picture mode"; arg("mode"); break;
        case 'W': note_ = "picture rotation (1: turned left)"; arg("rotation"); break;
        case 'Z': note_ = "picture zoom"; args({"zx", "zy"}); break;
        default: unknown();
        }
    }

    void layeredPicture()
    {
        note_ = "layered grey picture";
        int layers = 0, mask = 0, wl = 0, wh = 0, hl = 0, hh = 0;
        if (!(args({"x", "y", "unused1", "unused2"}) && arg("layers", &layers) && arg("mask", &mask) &&
              arg("width_lo", &wl) && arg("width_hi", &wh) && arg("height_lo", &hl) && arg("height_hi", &hh)))
            return;
        // Width and height are 16-bit, low byte first: width_lo 64, width_hi 1 is 320 pixels, 40
        // bytes a row.
        long size = static_cast<long>((wl + 256 * wh + 7) / 8) * (hl + 256 * hh);
        bool hasMask = mask != 0;
        // A mask adds one plane, and a second layer adds another only when layers minus the mask
        // is 2, as BLGbildGrey reads them: layers 3 with a mask gives 3 planes, layers 2 without
        // one gives 2, layers 1 gives 1.
        long planes = 1 + hasMask + (layers - hasMask == 2);
        data(planes * size, "mask and layers");
    }

    void groupT(char op)
    {
        switch (op) {
        case 'C': note_ = "terminal cursor (1 shown, 0 hidden)"; arg("visible"); break;
        case 'P': note_ = "terminal cursor position"; args({"column", "row"}); break;
        case 'S': note_ = "save the terminal cursor"; break;
        case 'R': note_ = "restore the terminal cursor"; break;
        default: unknown();
        }
    }

    void groupM(char op)
    {
        switch (op) {
        case 'N': note_ = "start normal macro"; arg("macro"); break;
        case 'T': note_ = "start power-on macro"; arg("macro"); break;
        case 'M': note_ = "start demo macro"; arg("macro"); break;
        case 'A': note_ = "automatic macros, loop"; args({"from", "to", "ticks"}); break;
        case 'J': note_ = "automatic macros, ping-pong"; args({"from", "to", "ticks"}); break;
        case 'E': note_ = "automatic macros, once"; args({"from", "to", "ticks"}); break;
        case 'G': note_ = "macro once, after ticks"; args({"macro", "ticks"}); break;
        case 'D': note_ = "process macro (kind 2 loop, 3 ping-pong, 0/1 once)";
            args({"slot", "kind", "from", "to", "ticks"});
            break;
        case 'Z': note_ = "process macro interval (0 stops)"; args({"slot", "ticks"}); break;
        case 'S': note_ = "process macros on (1) or held (0)"; arg("enabled"); break;
        default: unknown();
        }
    }

    void groupS(char op)
    {
        if (op != 'B') {
            unknown();
            return;
        }
        note_ = "block of a BMP file";
        int count = 0;
        // The count byte gives the block length, 0 to 255, and that many data bytes follow.
        if (arg("count", &count))
            data(count, "BMP data");
    }
};

} // namespace

const char* ByteName(uint8_t b)
{
    // Control bytes and SP index the table and DEL has its own name; every other byte gets
    // nullptr, and quoteBytes then writes it as a hex number.
    return b <= 0x20 ? controlNames[b] : b == 0x7F ? "DEL" : nullptr;
}

std::string ListCommands(const uint8_t* p, size_t n, bool brief)
{
    return Lister(p, n, brief).run();
}

std::string TraceSourceName(const TraceSource& s)
{
    switch (s.kind) {
    case TraceFile: return "file";
    case TraceKeys: return "keys";
    case TraceProgram: return "program";
    case TracePicture: return "picture";
    case TraceMacroNormal: return "macro " + std::to_string(s.macro);
    case TraceMacroPowerOn: return "poweron macro " + std::to_string(s.macro);
    case TraceMacroDemo: return "demo macro " + std::to_string(s.macro);
    // Any other source kind is named input.
    default: return "input";
    }
}

std::string FormatTraceEntry(const TraceEntry& e)
{
    // An entry without bytes carries only a warning.
    if (e.bytes.empty())
        return "warning: " + e.warning + "\n";
    char head[48];
    // The tick is right-aligned in 7 columns and the source left-aligned in 18, so the listings of
    // successive entries line up.
    std::snprintf(head, sizeof head, "%7u  %-18s", e.tick, TraceSourceName(e.source).c_str());
    std::string listing = ListCommands(e.bytes.data(), e.bytes.size(), true), out;
    // Every listing line ends in a newline, so each gets the same head, and the loop stops when
    // end + 1 reaches the listing's size.
    for (size_t p = 0, end; p < listing.size(); p = end + 1) {
        end = listing.find('\n', p);
        out += head + listing.substr(p, end - p) + "\n";
    }
    return out;
}
