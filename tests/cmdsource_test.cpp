// Command sources: the compiler, the lister, and that one undoes the other.
#include <gtest/gtest.h>

#include <random>

#include "kit/cmdlist.h"
#include "tools/cmdsource.h"

using namespace std::string_literals;

namespace {

// Checks that the source compiles and, if not, reports the error with the text. The bytes are
// returned either way.
std::vector<uint8_t> compile(const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::string err;
    EXPECT_TRUE(CompileCommandText(text, "t.src", bytes, err)) << err << "\n" << text;
    return bytes;
}

std::string list(const std::string& bytes)
{
    return ListCommands(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Covers decimal and hex numbers, name=value arguments written as plain bytes, comments starting
// with # outside quotes, named control characters in either case, and quoted escapes. Strings with
// an explicit length keep their embedded zero bytes.
TEST(CommandSource, CompilesItemsAcrossLines)
{
    struct Case {
        const char* source;
        std::string bytes;
    } cases[] = {
        {"ESC \"DL\"", "\x1b" "DL"},
        {"esc \"gd\" 0 0x10\n  x2=255 y2=0X0a  # a comment \"with quotes\"", "\x1bgd\x00\x10\xff\x0a"s},
        {"\"a\\\"b\\\\c\\n\\r\\t\\0\\e\\x7f\" SP DEL nul", std::string("a\"b\\c\n\r\t\0\x1b\x7f \x7f\0", 14)},
        {"# nothing but a comment\n\n", ""},
        {"\"#\" # the quote holds the hash", "#"},
        {"ESC \"ZL\" x=0 y=0 \"two|lines\" NUL", std::string("\x1bZL\0\0two|lines\0", 15)},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> got = compile(c.source);
        EXPECT_EQ(std::string(got.begin(), got.end()), c.bytes) << c.source;
    }
}

TEST(CommandSource, ErrorsNameTheLine)
{
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"ESC\n\"DL\" BOGUS", "t.src:2: unknown name 'BOGUS'"},
        {"256", "t.src:1: the number 256 does not fit in a byte"},
        {"x=300", "t.src:1: the number 300 does not fit in a byte"},
        {"x=", "t.src:1: unknown name 'x='"},
        {"1=2", "t.src:1: unknown name '1=2'"},
        {"\n\n\"open", "t.src:3: the quoted text has no closing quote"},
        {"\"\\q\"", "t.src:1: unknown escape \\q"},
        {"\"\\x4\"", "t.src:1: \\x needs two hex digits"},
        {"\"caf\xc3\xa9\"", "t.src:1: only printable ASCII goes between quotes"},
        {"page 20x4", "t.src:1: missing a file name"},
        {"page 20 x.txt", "t.src:1: a page needs its grid as COLUMNSxROWS"},
        {"page 20x4 missing.txt", "t.src:1: cannot read missing.txt"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        std::string err;
        EXPECT_FALSE(CompileCommandText(c.source, "t.src", bytes, err)) << c.source;
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.source << " gave " << err;
    }
}

// The first listing line is cut at its "  #" comment and then stripped of trailing spaces.
TEST(CommandSource, ListsOneCommandALineWithItsArgumentsNamed)
{
    struct Case {
        std::string bytes;
        const char* line;   // the listing's first line, up to its comment
    } cases[] = {
        {"\x1b" "dl", "ESC \"dl\""},
        {"\x1bGD\x00\x05\x7f\x3f"s, "ESC \"GD\" x1=0 y1=5 x2=127 y2=63"},
        {"\x1bRO\x01\x02\x03\x04\x01", "ESC \"RO\" x1=1 y1=2 x2=3 y2=4 fill=1"},
        {"\x1bRX\x01\x02\x03\x04", "ESC \"RX\" x1=1 y1=2 x2=3 y2=4"},
        {std::string("\x1bZC\x40\x00" "A\\|B\0", 11), "ESC \"ZC\" x=64 y=0 \"A\\\\|B\" NUL"},
        {"\x1bMD\x01\x02\x07\x09\x0a", "ESC \"MD\" slot=1 kind=2 from=7 to=9 ticks=10"},
        {"\x1bX\x14", "ESC \"X\" ticks=20"},
        {"\x1bQ", "ESC \"Q\""},
        {"\x1b\x84", "ESC 0x84"},
        {"\x1bSB\x02\x42\x4d", "ESC \"SB\" count=2"},
        {"Tab\there\r\n", "\"Tab\" HT \"here\" CR LF"},
        {"\x1bGD\x01", "ESC \"GD\" x1=1"},
    };
    for (const Case& c : cases) {
        std::string l = list(c.bytes);
        l = l.substr(0, l.find('\n'));
        l = l.substr(0, l.find("  #"));
        l.erase(l.find_last_not_of(' ') + 1);
        EXPECT_EQ(l, c.line);
    }
    EXPECT_NE(list("\x1bGD\x01").find("# line; incomplete: the stream ends here"), std::string::npos);
    // Text breaks into a new line after each LF. Every command line carries a comment padded out
    // to a fixed column.
    EXPECT_EQ(list("ab\ncd\x1b" "DL"), "\"ab\" LF\n\"cd\"\nESC \"DL\"                                    # clear the display\n");
}

// Random streams built from every command, with random arguments, payloads
// and terminal text in between: the listing compiles into the same bytes.
TEST(CommandSource, ListingsCompileBackIntoTheSameBytes)
{
    // The fixed seed makes every failing round reproducible.
    std::mt19937 rng(15);
    auto byte = [&] { return static_cast<char>(rng() & 0xFF); };
    auto bytes = [&](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; i++)
            s += byte();
        return s;
    };
    const char* commands[] = {"DL", "DS", "DI", "DE", "DA", "DQ", "GP", "GD", "GW", "GR", "GV", "GZ", "GQ",
                              "RL", "RS", "RI", "RO", "RQ", "ZL", "ZC", "ZR", "ZF", "ZV", "ZW", "ZY", "ZZ",
                              "ZT", "UI", "UL", "UG", "UT", "UV", "UW", "UZ", "UQ", "TC", "TP", "TS", "TR",
                              "TQ", "MN", "MT", "MM", "MA", "MJ", "ME", "MG", "MD", "MZ", "MS", "MQ", "SB",
                              "SQ", "X",  "Q",  "q",  "dl", "zl"};
    for (int round = 0; round < 300; round++) {
        std::string s;
        for (int k = 0; k < 12; k++) {
            if (rng() % 3 == 0)
                s += bytes(rng() % 12);   // terminal text: anything but a command
            std::string c = commands[rng() % std::size(commands)];
            // Six random bytes cover the longest fixed argument list. Payloads follow only for the
            // commands below.
            s += "\x1b" + c + bytes(6);   // enough for any fixed argument list
            // & 0xDF makes lower-case letters upper case, so "zl" falls in the Z group with "ZL".
            char g = static_cast<char>(c[0] & 0xDF), op = c.size() > 1 ? static_cast<char>(c[1] & 0xDF) : 0;
            // The Z text commands get up to 19 bytes ended by NUL, CR or LF. For UL, the third of
            // the six argument bytes is kept below 40 before up to 299 payload bytes.
            if (g == 'Z' && (op == 'L' || op == 'C' || op == 'R'))
                s += bytes(rng() % 20) + std::string(1, "\0\r\n"[rng() % 3]);
            else if (g == 'U' && op == 'L')
                s[s.size() - 4] = static_cast<char>(rng() % 40), s += bytes(rng() % 300);
            else if (g == 'U' && op == 'G')
                s += bytes(rng() % 600);
            else if (g == 'U' && op == 'T')
                s += std::string("\x02\x01\x10\x00\x04\x00", 6) + bytes(rng() % 40);
            else if (g == 'S')
                s += bytes(rng() % 300);
        }
        // Cutting the stream anywhere tests listings that end with an incomplete command.
        if (rng() % 4 == 0)
            s.resize(rng() % s.size());   // cut anywhere, even inside a command
        std::string listing = list(s);
        std::vector<uint8_t> back = compile(listing);
        // The compiled listing must give back exactly the bytes that were listed.
        ASSERT_EQ(std::string(back.begin(), back.end()), s) << "round " << round << "\n" << listing;
    }
}

} // namespace
