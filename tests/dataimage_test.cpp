// lumetta-image's source compiler and dump, the loading of the data image,
// and the built-in image.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "assets/embedded.h"
#include "graphics/terminal.h"
#include "kit/makro.h"
#include "tests/cli.h"
#include "tests/fixture.h"
#include "tools/dataimage.h"

// The compressed built-in image; the tests read its data, size and inflatedSize.
extern const EmbeddedBlob DefaultImage;

namespace {

namespace fs = std::filesystem;

// Reads a little-endian 16-bit word: bytes 0x30 0x0E at off give 0x0E30, and erased words read
// 0xFFFF.
uint32_t word(const std::vector<uint8_t>& img, uint32_t off)
{
    return img[off] | img[off + 1] << 8;
}

// Strings that hold NULs must be built with an explicit length, or the bytes stop at the first
// NUL.
std::vector<uint8_t> bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

// A folder of source files of the running test's own.
class ImageSource : public ::testing::Test {
protected:
    fs::path dir;

    // Removing the folder first keeps files from an earlier run out of this test's folder.
    void SetUp() override
    {
        dir = TestTempPath("dir");
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Parent folders are made for names such as pics/two.pbm, and binary mode keeps CR LF pages
    // and P4 bytes exactly as written.
    void write(const std::string& name, const std::string& content)
    {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << content;
    }

    std::string src() const { return (dir / "src.lis").string(); }

    // A failed build is only a non-fatal expectation, so the test goes on with whatever image came
    // back.
    std::vector<uint8_t> build(const std::string& source)
    {
        write("src.lis", source);
        std::vector<uint8_t> img;
        std::string err;
        EXPECT_TRUE(BuildDataImage(src(), img, err)) << err;
        return img;
    }

    std::string buildError(const std::string& source)
    {
        write("src.lis", source);
        std::vector<uint8_t> img;
        std::string err;
        EXPECT_FALSE(BuildDataImage(src(), img, err)) << source;
        return err;
    }

    // The body of macro n of a table in a built image.
    static std::vector<uint8_t> macro(const std::vector<uint8_t>& img, int table, int n)
    {
        // A macro table entry is four bytes, an offset word then a length word, so entry n sits at
        // table + 4n. A length of 0 or an erased 0xFFFF means there is no macro.
        uint32_t off = word(img, table + 4 * n), len = word(img, table + 4 * n + 2);
        if (len == 0 || len == 0xFFFF)
            return {};
        return {img.begin() + off, img.begin() + off + len};
    }
};

TEST_F(ImageSource, LaysOutTablesBodiesAndChecksum)
{
    write("pics/two.pbm", "P1 2 1 1 0");
    auto img = build("macro normal 7 ESC \"DS\"\n"
                     "picture 3 pics/two.pbm\n"
                     "macro poweron 5 1 2\n"
                     "macro demo 255 9\n");
    // Bodies in source order from 0x0E30 on; the used length, then the CRC.
    ASSERT_EQ(img.size(), 0x0E30u + 3 + 3 + 2 + 1 + 2);
    // The bodies take 3 + 3 + 2 + 1 = 9 bytes, so used = 0x0E39. Word 0 holds this length, and the
    // CRC over bytes 0..0x0E38 follows right after.
    uint32_t used = word(img, 0);
    EXPECT_EQ(used, img.size() - 2);
    EXPECT_EQ(word(img, used), Crc16Xmodem(img.data(), used));
    EXPECT_EQ(macro(img, MacroTableNormal, 7), bytes("\x1b" "DS"));
    EXPECT_EQ(word(img, MacroTableNormal + 4 * 7), 0x0E30u);
    // The 3-byte macro body at 0x0E30 pushes the picture to 0x0E33; each picture entry is a single
    // offset word.
    EXPECT_EQ(word(img, ExtFlash::PictureTable + 2 * 3), 0x0E33u);
    // Width 2, height 1, then the row: P1 "1 0" lights the first pixel, bit 7, which gives 0x80.
    EXPECT_EQ(std::vector<uint8_t>(img.begin() + 0x0E33, img.begin() + 0x0E36), (std::vector<uint8_t>{2, 1, 0x80}));
    EXPECT_EQ(macro(img, MacroTablePowerOn, 5), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(macro(img, MacroTableDemo, 255), (std::vector<uint8_t>{9}));
    // Everything else stays erased: no fonts, no other pictures or macros,
    // the reserved bytes.
    for (uint32_t off = 2; off < 0x0E30; off++) {
        // Only the entries this source fills may differ from 0xFF: normal 7 at 4 * 7 = 28, poweron
        // 5 at 20, demo 255 at 1020, and the two bytes at 0x26.
        bool set = (off >= 0x26 && off < 0x28) || (off >= MacroTableNormal + 28 && off < MacroTableNormal + 32) ||
                    (off >= MacroTablePowerOn + 20 && off < MacroTablePowerOn + 24) ||
                    (off >= MacroTableDemo + 1020 && off < MacroTableDemo + 1024);
        if (!set) {
            ASSERT_EQ(img[off], 0xFF) << std::hex << off;
        }
    }
    // The CRC-16/XMODEM check value.
    EXPECT_EQ(Crc16Xmodem(reinterpret_cast<const uint8_t*>("123456789"), 9), 0x31C3);
}

TEST_F(ImageSource, MacroBytesInEverySpelling)
{
    struct Case {
        std::string items;
        std::string expect;
    };
    // The cases cover names in any letter case, decimal numbers and hex with 0x or 0X, string
    // escapes, items with no space between them, # inside and outside quotes, an empty string, and
    // indented continuation lines.
    const Case cases[] = {
        {"ESC \"DL\"", "\x1b" "DL"},
        {"NUL SOH ht lf Ff cr SUB ESC US SP DEL", std::string("\0\x01\t\n\f\r\x1a\x1b\x1f \x7f", 11)},
        {"0 9 255 0x1b 0XfF 0x00", std::string("\0\x09\xff\x1b\xff\0", 6)},
        {R"("a\"b\\c\n\r\t\e\x7F\x00")", std::string("a\"b\\c\n\r\t\x1b\x7f\0", 11)},
        {R"("\0")", std::string(1, '\0')},
        {"\"ab\"CR\"cd\"LF", "ab\rcd\n"},
        {"\"# no comment\" # a comment \"x\"", "# no comment"},
        {"\"\"  1", "\x01"},
        {"1\n  2\n\t3 # comments end a line\n   \"four\"", "\x01\x02\x03" "four"},
    };
    // Each case builds its own image with the bytes in normal macro 1.
    for (const Case& c : cases)
        EXPECT_EQ(macro(build("macro normal 1 " + c.items + "\n"), MacroTableNormal, 1), bytes(c.expect)) << c.items;
}

TEST_F(ImageSource, PagesFillTheTerminalGrid)
{
    // It is exactly 20 characters, so the cursor wraps after it without a CR LF.
    const std::string full = "abcdefghijklmnopqrst";   // 20 columns
    struct Case {
        std::string page;
        std::string grid;
        std::string expect;
    };
    const Case cases[] = {
        {"ab\ncd\n", "20x4", "ab\r\ncd"},                  // CR LF between rows, none after the last
        {full + "\nnext\n", "20x2", full + "next"},       // a full row wraps by itself
        {"a\n\nb", "20x3", "a\r\n\r\nb"},                 // an empty row in between
        {"a\n\n\n", "20x1", "a"},                         // trailing empty lines are no rows
        {"a\r\nb\r\n", "20x2", "a\r\nb"},                 // CR LF line ends
        {full + "\n" + full + "\n", "20x2", full + full}, // ends with a scroll pending, not a scroll
    };
    for (const Case& c : cases) {
        write("page.txt", c.page);
        // FF comes before the page item, so each expected body starts with a form feed.
        auto img = build("macro normal 11 FF page " + c.grid + " \"page.txt\"\n");
        EXPECT_EQ(macro(img, MacroTableNormal, 11), bytes("\f" + c.expect)) << c.page;
    }
}

TEST_F(ImageSource, PicturesFromP1AndP4)
{
    // P4 rows as they are, with the bits past the width cleared.
    write("p4.pbm", "P4\n# comment\n10 2\n\xC0\xFF\x81\x7F");
    write("p1.pbm", "P1\n# lit pixels are 1\n3 2\n1 0 1\n011\n");
    std::string wide = "P4 256 1 " + std::string(32, '\xAA');
    write("wide.pbm", wide);
    std::string tall = "P4 1 255 " + std::string(255, '\x80');
    write("tall.pbm", tall);
    auto img = build("picture 0 \"p4.pbm\"\npicture 1 p1.pbm\npicture 254 wide.pbm\npicture 255 tall.pbm\n");
    auto pic = [&](int n, size_t len) {
        uint32_t off = word(img, ExtFlash::PictureTable + 2 * n);
        return std::vector<uint8_t>(img.begin() + off, img.begin() + off + len);
    };
    // Width 10 leaves two used bits in each row's second byte, a mask of 0xC0, so 0xFF becomes
    // 0xC0 and 0x7F becomes 0x40; the first bytes 0xC0 and 0x81 stay as they are.
    EXPECT_EQ(pic(0, 6), (std::vector<uint8_t>{10, 2, 0xC0, 0xC0, 0x81, 0x40}));
    // The P1 rows 1 0 1 and 011, written with or without spaces, pack to 0xA0 and 0x60.
    EXPECT_EQ(pic(1, 4), (std::vector<uint8_t>{3, 2, 0xA0, 0x60}));
    EXPECT_EQ(pic(254, 3), (std::vector<uint8_t>{0, 1, 0xAA}));   // width byte 0 is 256
    // One column needs one byte per row, with bit 7 lit, for each of the 255 rows.
    EXPECT_EQ(pic(255, 3), (std::vector<uint8_t>{1, 255, 0x80}));
}

TEST_F(ImageSource, FontsInTheFH7Format)
{
    write("f.txt", "# A small font\n"
                   "height 2\n"
                   "glyph 'A'  the letter A\n"
                   "#.#\n"
                   "###\n"
                   "\n"
                   "glyph 0x43\n"
                   "#........\n"
                   ".#######.\n");
    write("g.txt", "height 1\ncell 4\nglyph 32\n..\n");
    auto img = build("font 1 f.txt\nfont 15 \"g.txt\"\n");
    uint32_t off = word(img, 2);
    EXPECT_EQ(off, 0x0E30u);
    // The sixteen-byte header holds FH7, 1, the first and last code, the cell (9 here, the widest
    // glyph, since f.txt sets none), the height, and 25 = 16 + 3 entries * 3, which is where the
    // bitmaps start. Each entry is a width followed by a 16-bit bitmap offset. A's rows #.# and
    // ### give 0xA0 and 0xE0, and C's 9-pixel rows take two bytes each.
    std::vector<uint8_t> expect = {'F', 'H', '7', 1, 0x41, 0x43, 9, 2, 25, 0, 0, 0, 0, 0, 0, 0,
                                   3, 0, 0,     // 'A': 3 wide, at 0
                                   0, 0, 0,     // 'B': absent
                                   9, 2, 0,     // 'C': 9 wide, two bytes a row
                                   0xA0, 0xE0, 0x80, 0x00, 0x7F, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(img.begin() + off, img.begin() + off + expect.size()), expect);
    // Font n's offset is the word at 2n, so font 15 is at 30. g.txt gives cell 4 from its cell
    // line, and its bitmaps start at 16 + 3 = 19.
    uint32_t g = word(img, 30);
    EXPECT_EQ(std::vector<uint8_t>(img.begin() + g, img.begin() + g + 20),
              (std::vector<uint8_t>{'F', 'H', '7', 1, 32, 32, 4, 1, 19, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0x00}));
    for (int n = 2; n <= 14; n++)
        EXPECT_EQ(word(img, 2 * n), 0xFFFFu);
}

// Every refusal names the file and line to fix.
TEST_F(ImageSource, RefusalsNameFileAndLine)
{
    struct Case {
        std::map<std::string, std::string> files;
        std::string source;
        std::string where;   // file:line, the file relative to the test folder
        std::string what;    // part of the message
    };
    // A 256 x 255 P4 picture takes 32 * 255 = 8160 bitmap bytes plus its two size bytes, 8162 in
    // all. Starting at 0x0E30 (3632), seven pictures fit, ending at 60766; the eighth would end at
    // 68928, past the 64 KB image, so the eighth statement is refused.
    const std::string big = "P4 256 255 " + std::string(32 * 255, '\0');
    std::string full;
    for (int n = 1; n <= 8; n++)
        full += "picture " + std::to_string(n) + " big.pbm\n";
    const Case cases[] = {
        {{}, "macro normal 1 1\nmacro normal 1 2\n", "src.lis:2", "macro normal 1 is defined twice (first at line 1)"},
        {{{"a.pbm", "P1 1 1 1"}}, "picture 9 a.pbm\n\npicture 9 a.pbm\n", "src.lis:3", "picture 9 is defined twice"},
        {{{"f.txt", "height 1\nglyph 1\n#\n"}}, "font 2 f.txt\nfont 2 f.txt\n", "src.lis:2", "font 2 is defined twice"},
        {{}, "macro normal 1 ESC\n  \"D\" FOO\n", "src.lis:2", "unknown name 'FOO'"},
        {{}, "makro normal 1 1\n", "src.lis:1", "unknown statement 'makro'"},
        {{}, "macro usual 1 1\n", "src.lis:1", "unknown macro table 'usual'"},
        {{}, "macro normal 256 1\n", "src.lis:1", "macro number 256 is out of range 0..255"},
        {{}, "macro normal x 1\n", "src.lis:1", "'x' is not a macro number"},
        {{}, "macro normal\n", "src.lis:1", "missing the macro number"},
        {{}, "macro normal 1 256\n", "src.lis:1", "the number 256 does not fit in a byte"},
        {{}, "macro normal 1\n", "src.lis:1", "has no bytes"},
        {{}, "\n  1 2\n", "src.lis:2", "continues a statement, but none came before"},
        {{}, "macro normal 1 \"abc\n", "src.lis:1", "no closing quote"},
        {{}, "macro normal 1 \"\\q\"\n", "src.lis:1", "unknown escape \\q"},
        {{}, "macro normal 1 \"\\x4\"\n", "src.lis:1", "\\x needs two hex digits"},
        {{}, "macro normal 1 \"\xC3\xA4\"\n", "src.lis:1", "only printable ASCII"},
        {{}, "font 0 f.txt\n", "src.lis:1", "font number 0 is out of range 1..15"},
        {{}, "font 16 f.txt\n", "src.lis:1", "font number 16 is out of range 1..15"},
        {{}, "picture 1\n", "src.lis:1", "missing a file name"},
        {{{"a.pbm", "P1 1 1 1"}}, "picture 1 a.pbm extra\n", "src.lis:1", "unexpected 'extra'"},
        {{}, "picture 1 none.pbm\n", "src.lis:1", "cannot read"},
        {{{"a.pbm", "P2 1 1 255 0"}}, "picture 1 a.pbm\n", "src.lis:1", "not a PBM picture"},
        {{{"a.pbm", "P4 257 1 " + std::string(33, '\0')}}, "picture 1 a.pbm\n", "src.lis:1",
         "257 x 1 pixels is larger than 256 x 255"},
        {{{"a.pbm", "P4 1 256 " + std::string(256, '\0')}}, "picture 1 a.pbm\n", "src.lis:1",
         "1 x 256 pixels is larger than 256 x 255"},
        {{{"a.pbm", "P4 16 2 \x01\x02\x03"}}, "picture 1 a.pbm\n", "src.lis:1", "cut short"},
        {{{"a.pbm", "P1 2 2 1 0 1 2"}}, "picture 1 a.pbm\n", "src.lis:1", "cut short or holds something other"},
        {{{"a.pbm", "P4 0 1 "}}, "picture 1 a.pbm\n", "src.lis:1", "needs a width and a height"},
        {{{"big.pbm", big}}, full, "src.lis:8", "the image is full: picture 8 needs 8162 bytes"},
        {{}, "macro normal 1 page 20x4\n", "src.lis:1", "missing a file name"},
        {{}, "macro normal 1 page 20by4 p.txt\n", "src.lis:1", "grid as COLUMNSxROWS"},
        {{{"p.txt", "one\n123456789012345678901\n"}}, "macro normal 1\n  page 20x4 p.txt\n", "p.txt:2",
         "the line has 21 characters; the grid has 20 columns (used at src.lis:2)"},
        {{{"p.txt", "1\n2\n3\n"}}, "macro normal 1 page 20x2 p.txt\n", "p.txt:3", "the page has 3 lines"},
        {{{"p.txt", "\tx\n"}}, "macro normal 1 page 20x2 p.txt\n", "p.txt:1", "printable ASCII only"},
        {{{"f.txt", "height 2\nglyph 1\n#\n"}}, "font 1 f.txt\n", "f.txt:2",
         "the glyph has 1 rows; the font is 2 high (used at src.lis:1)"},
        {{{"f.txt", "height 2\nglyph 1\n#.\n#\n"}}, "font 1 f.txt\n", "f.txt:4", "the row is 1 pixels wide"},
        {{{"f.txt", "height 1\nglyph 1\n#\nglyph 0x01\n#\n"}}, "font 1 f.txt\n", "f.txt:4",
         "glyph 0x01 is defined twice (first at line 2)"},
        {{{"f.txt", "glyph 1\n#\n"}}, "font 1 f.txt\n", "f.txt:1", "height must come before the first glyph"},
        {{{"f.txt", "height 1\nglyph 256\n#\n"}}, "font 1 f.txt\n", "f.txt:2", "character code 0..255"},
        {{{"f.txt", "height 1\nwidth 3\n"}}, "font 1 f.txt\n", "f.txt:2", "unknown line 'width'"},
        {{{"f.txt", "height 1\n#.#\n"}}, "font 1 f.txt\n", "f.txt:2", "a row of pixels outside a glyph"},
        {{{"f.txt", "height 1\n"}}, "font 1 f.txt\n", "src.lis:1", "the font has no glyphs"},
    };
    for (const Case& c : cases) {
        for (const auto& [name, content] : c.files)
            write(name, content);
        std::string err = buildError(c.source);
        // Errors carry full paths, so the expected place gets the test folder in front of it. A
        // "(used at " note, 9 characters long, gets the folder inserted after it as well.
        std::string where = (dir / c.where).string() + ": ", what = c.what;
        if (size_t p = what.find("(used at "); p != std::string::npos)
            what.insert(p + 9, dir.string() + "/");
        // rfind(where, 0) == 0 requires the message to start with the place.
        EXPECT_EQ(err.rfind(where, 0), 0u) << "expected at " << c.where << ": " << err;
        EXPECT_NE(err.find(what), std::string::npos) << err;
    }
}

TEST_F(ImageSource, DumpListsTheImageAndItsMacrosRebuildTheSameBytes)
{
    write("f.txt", "height 1\nglyph 'A'\n#.\nglyph 'C'\n###\n");
    write("p.pbm", "P1 10 2 " + std::string(20, '1'));
    const std::string macros =
        "macro normal 11 ESC \"ZT\" FF \"Two \\\"rows\\\"\" CR LF \"back\\\\slash\" 0x84 0xFF DEL\n"
        "macro normal 12 ESC \"UL\" 0 0 8 2 0xFF 0x81 ESC \"SB\" 3 1 2 3 ESC \"zl\" 1 2 \"AB|C\" NUL ESC \"q\"\n"
        "macro poweron 1 ESC \"MD\" 1 2 7 9 10 ESC \"X\" 5 ESC \"UG\" 0 0 3 1 0xAB 0xCD ESC \"M\"\n"
        "macro demo 200 \"" + std::string(100, 'x') + "\"\n";
    auto img = build("font 1 f.txt\npicture 7 p.pbm\n" + macros);
    std::string dump = DumpDataImage(img);
    EXPECT_NE(dump.find("CRC 0x"), std::string::npos);
    EXPECT_NE(dump.find(" holds\n"), std::string::npos) << dump;
    // The codes run 0x41..0x43 even though B has no glyph, and the cell is 3, the width of the
    // widest glyph.
    EXPECT_NE(dump.find("# font 1 at 0x0E30: codes 0x41..0x43, cell 3, height 1\n"), std::string::npos) << dump;
    // The font takes 16 + 3 * 3 + 2 = 27 bytes (each glyph is one row of one byte), so the picture
    // starts at 0x0E30 + 0x1B = 0x0E4B.
    EXPECT_NE(dump.find("# picture 7 at 0x0E4B: 10 x 2\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("macro normal 12\n    ESC \"UL\" x=0 y=0 width=8 height=2 "), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n        0xFF 0x81\n    ESC \"SB\" count=3 "), std::string::npos) << dump;
    EXPECT_NE(dump.find("macro demo 200\n    \"xxx"), std::string::npos) << dump;

    // The macro statements of the dump are source again, and give the same bytes.
    std::string again;
    bool inMacro = false;
    for (const std::string& l : [&] {
             std::vector<std::string> ls;
             // The split expects the dump to end with a newline: the last find then hits it, and p
             // reaches dump.size().
             for (size_t p = 0, e; p < dump.size(); p = e + 1)
                 ls.push_back(dump.substr(p, (e = dump.find('\n', p)) - p));
             return ls;
         }()) {
        // A line starting with "macro " opens a statement, and lines starting with a space
        // continue it; any other line, such as a # comment, ends it.
        inMacro = l.rfind("macro ", 0) == 0 || (inMacro && l.rfind(" ", 0) == 0);
        if (inMacro)
            again += l + "\n";
    }
    // Only the macro lines are rebuilt, so fonts and pictures are missing, and the macros are
    // compared entry by entry rather than as whole images.
    auto rebuilt = build(again);
    for (auto [table, n] : {std::pair{MacroTableNormal, 11}, {MacroTableNormal, 12}, {MacroTablePowerOn, 1},
                            {MacroTableDemo, 200}})
        EXPECT_EQ(macro(rebuilt, table, n), macro(img, table, n)) << n;

    // 0x0E31 lies inside the font at the start of the bodies, within the used length the CRC
    // covers.
    img[0x0E31] ^= 1;
    EXPECT_NE(DumpDataImage(img).find("CRC does not hold: stored 0x"), std::string::npos);
}

// Tables that point anywhere are listed as the simulator would read them.
TEST(ImageDump, ToleratesTablesThatPointAnywhere)
{
    // The image is only as long as the tables, and every offset below points past it or back into
    // them.
    std::vector<uint8_t> img(0x0E30, 0xFF);
    auto put = [&](uint32_t off, uint32_t v) {
        img[off] = v & 0xFF;
        img[off + 1] = static_cast<uint8_t>(v >> 8);
    };
    // A used length of 0xFFFF leaves no two bytes for a CRC in a 64 KB image.
    put(0, 0xFFFF);                                   // no room for a CRC
    put(2, 0xFFFE);                                   // a font at the last two bytes
    put(4, 0x0000);                                   // a "font" at the table itself
    put(ExtFlash::PictureTable, 0xFFFE);              // a picture beyond the file
    // 0xFFF0 + 0xFFFE runs far past 0x10000.
    put(MacroTableNormal, 0xFFF0);                    // a macro that runs past 64 KB
    put(MacroTableNormal + 2, 0xFFFE);
    put(MacroTableDemo + 4 * 255, 0x0230);            // a macro over the tables
    put(MacroTableDemo + 4 * 255 + 2, 0x0800);
    std::string dump = DumpDataImage(img);
    EXPECT_NE(dump.find("too long to hold a checksum"), std::string::npos) << dump;
    EXPECT_NE(dump.find("# font 1 at 0xFFFE: no FH7 mark"), std::string::npos);
    EXPECT_NE(dump.find("# picture 0 at 0xFFFE: 255 x 255"), std::string::npos);
    EXPECT_NE(dump.find("runs past the end of the image"), std::string::npos);
    EXPECT_NE(dump.find("macro normal 0\n    0xFF"), std::string::npos) << dump;
    EXPECT_NE(dump.find("macro demo 255"), std::string::npos);
    // An empty vector reads as erased, so its used-length word comes out as 65535.
    EXPECT_EQ(DumpDataImage({}).find("# used length 65535"), 0u);
}

// Loading: the built-in image, then Lumetta.bin over it.
class DataImageLoad : public ImageSource {
protected:
    std::vector<uint8_t> builtin;

    // A null path loads only the built-in image, and a copy is kept to compare each later load
    // against.
    void SetUp() override
    {
        ImageSource::SetUp();
        ASSERT_TRUE(LoadBuiltinDataImage(nullptr));
        builtin.assign(flash.image, flash.image + ExtFlash::Size);
    }

    std::vector<uint8_t> image() const { return {flash.image, flash.image + ExtFlash::Size}; }
};

TEST_F(DataImageLoad, BuiltInImageAloneHoldsItsChecksumAndIsErasedBeyond)
{
    uint32_t used = word(builtin, 0);
    ASSERT_GT(used, ExtFlash::BodyStart);
    ASSERT_LE(used, ExtFlash::Size - 2);
    EXPECT_EQ(word(builtin, used), Crc16Xmodem(builtin.data(), used));
    // inflatedSize = used + 2 shows that the compressed stream holds just the used bytes and the
    // CRC, and the rest of the 64 KB is left at 0xFF.
    EXPECT_EQ(DefaultImage.inflatedSize, used + 2);
    EXPECT_TRUE(std::all_of(builtin.begin() + used + 2, builtin.end(), [](uint8_t b) { return b == 0xFF; }));

    // The program without a Lumetta.bin beside it.
    LoadBuiltinDataImage((dir / "Lumetta.bin").c_str());
    // A Lumetta.bin that does not exist leaves the built-in image as it was.
    EXPECT_EQ(image(), builtin);
}

TEST_F(DataImageLoad, LumettaBinReplacesTheBytesItHolds)
{
    // A three-byte file overwrites bytes 0..2 and leaves the built-in bytes after them.
    write("Lumetta.bin", "\x01\x02\x03");
    LoadBuiltinDataImage((dir / "Lumetta.bin").c_str());
    std::vector<uint8_t> expect = builtin;
    std::copy_n("\x01\x02\x03", 3, expect.begin());
    EXPECT_EQ(image(), expect);

    // A full image replaces everything, a longer file only its first 64 KB.
    std::string big(ExtFlash::Size + 100, '\0');
    // i * 7 + 3 makes neighbouring bytes differ, so a shifted or short copy would show; the 100
    // extra bytes must be ignored.
    for (size_t i = 0; i < big.size(); i++)
        big[i] = static_cast<char>(i * 7 + 3);
    write("Lumetta.bin", big);
    EXPECT_TRUE(LoadBuiltinDataImage((dir / "Lumetta.bin").c_str()));
    EXPECT_EQ(image(), bytes(big.substr(0, ExtFlash::Size)));
    // After loading, the read cursor is back at 0.
    EXPECT_EQ(flash.cursor, 0u);

    // What cannot be read leaves the built-in image alone.
    EXPECT_FALSE(LoadBuiltinDataImage((dir / "missing.bin").c_str()));
    EXPECT_EQ(image(), builtin);
    // A folder cannot be read as a file and is refused the same way.
    EXPECT_FALSE(LoadBuiltinDataImage(dir.c_str()));
    EXPECT_EQ(image(), builtin);
}

TEST_F(DataImageLoad, ADefaultStreamThatDoesNotInflateLeavesAllErased)
{
    std::vector<uint8_t> broken(DefaultImage.data, DefaultImage.data + DefaultImage.size);
    broken[broken.size() / 2] ^= 0x55;
    // The three streams are the built-in stream with its middle byte changed, its first half, and
    // a two-byte zlib header with nothing after it. Each must leave the whole image erased,
    // neither half written nor the built-in image.
    const std::vector<uint8_t> streams[] = {
        broken,
        {DefaultImage.data, DefaultImage.data + DefaultImage.size / 2},
        {0x78, 0x9C},
    };
    for (const auto& s : streams) {
        LoadDataImage(s.data(), s.size(), nullptr);
        EXPECT_TRUE(std::all_of(flash.image, flash.image + ExtFlash::Size, [](uint8_t b) { return b == 0xFF; }));
    }
}

TEST(DataImageRead, CursorStopsAtTheEnd)
{
    // Null data of length 0 leaves the whole image erased.
    LoadDataImage(nullptr, 0, nullptr);
    flash.image[0xFFFF] = 0x42;
    ReadFlashStart(0xFFFF);
    EXPECT_EQ(ReadFlashNext(), 0x42);
    // Reads past the last byte give 0, and the cursor stays at ExtFlash::Size.
    EXPECT_EQ(ReadFlashNext(), 0);
    EXPECT_EQ(ReadFlashNext(), 0);
    EXPECT_EQ(flash.cursor, ExtFlash::Size);
    // A start beyond the image is kept as given, and reads from it give 0.
    ReadFlashStart(0x12345);
    EXPECT_EQ(ReadFlashNext(), 0);
    EXPECT_EQ(flash.cursor, 0x12345u);
}

// The built-in image's structure: what each module's power-on and demo run.
class BuiltInImage : public ::testing::Test {
protected:
    std::vector<uint8_t> img;

    void SetUp() override
    {
        LoadBuiltinDataImage(nullptr);
        img.assign(flash.image, flash.image + ExtFlash::Size);
    }

    std::string macro(int table, int n) const
    {
        uint32_t off = word(img, table + 4 * n), len = word(img, table + 4 * n + 2);
        if (len == 0 || len == 0xFFFF)
            return "";
        return std::string(img.begin() + off, img.begin() + off + len);
    }
};

// Runs a page through the terminal's cursor rules on a 20-column grid: it
// must print only printable characters and never scroll.
std::string pageFault(const std::string& text, int rows)
{
    // A trace for rows = 2: the 20th printable character moves the cursor to row 2, and the 40th
    // would move it to row 3, so the row stays at 2 with pending set. The text may end there, but
    // any further printable byte, CR or LF then returns scrolls. CR only resets the column.
    int col = 1, row = 1;
    bool pending = false;   // the cursor has run past the last row
    for (unsigned char ch : text) {
        if (ch == '\r' || (ch >= 0x20 && ch < 0x7F)) {
            if (pending)
                return "scrolls";
            if (ch == '\r') {
                col = 1;
            } else if (++col > 20) {
                col = 1;
                if (++row > rows)
                    row = rows, pending = true;
            }
        } else if (ch == '\n') {
            // A LF on the last row would scroll the grid.
            if (pending || row == rows)
                return "scrolls";
            row++;
        } else {
            return "prints a control byte";
        }
    }
    return "";
}

TEST_F(BuiltInImage, HoldsNoFontsAndTheDemoPictures)
{
    for (int n = 1; n <= 15; n++)
        EXPECT_EQ(word(img, 2 * n), 0xFFFFu) << "font " << n;
    std::map<int, std::pair<int, int>> expect;
    auto sizes = [&](std::initializer_list<int> ns, int w, int h) {
        for (int n : ns)
            expect[n] = {w, h};
    };
    sizes({41, 42, 43}, 102, 64);
    sizes({51, 52, 53, 54, 61, 62, 63, 64, 81, 82, 83, 84}, 128, 64);
    sizes({111, 112, 113, 114, 115, 116, 121, 122, 123, 124, 125, 126}, 128, 64);
    sizes({71, 72, 73}, 128, 32);
    sizes({91, 92, 93, 101, 102, 103}, 128, 128);
    sizes({131, 132, 133, 141, 142, 143}, 96, 16);
    sizes({151, 152, 153}, 64, 48);
    // The seven groups add up to 3 + 12 + 12 + 3 + 6 + 6 + 3 = 45 pictures.
    ASSERT_EQ(expect.size(), 45u);
    std::map<int, std::pair<int, int>> found;
    for (int n = 0; n < 256; n++)
        if (uint32_t off = word(img, ExtFlash::PictureTable + 2 * n); off != 0xFFFF)
            found[n] = {img[off] ? img[off] : 256, img[off + 1]};
    EXPECT_EQ(found, expect);
}

TEST_F(BuiltInImage, PowerOnAndDemoMacrosOfEveryModule)
{
    // lastMacro[n] is the last normal macro in module n's demo; the first is 10n + 1, so module 5
    // runs 51 to 54.
    const int lastMacro[16] = {0, 12, 24, 33, 43, 54, 64, 73, 84, 93, 103, 113, 123, 133, 143, 153};
    for (int n = 0; n < 256; n++) {
        // Modules 1 to 3 power on with ESC ZT FF and modules 4 to 15 with ESC DL; numbers outside
        // 1..15 have no power-on macro.
        std::string powerOn = n < 1 || n > 15 ? "" : n <= 3 ? "\x1bZT\f" : "\x1b" "DL";
        EXPECT_EQ(macro(MacroTablePowerOn, n), powerOn) << n;
        // The demo is ESC MA followed by B of 10n + 1, lastMacro[n], and 15 for module 2 or 20 for
        // all other modules.
        std::string demo = n < 1 || n > 15 ? ""
                                           : "\x1bMA" + B(10 * n + 1, lastMacro[n], n == 2 ? 15 : 20);
        EXPECT_EQ(macro(MacroTableDemo, n), demo) << n;
    }
}

TEST_F(BuiltInImage, NormalMacrosShowPagesAndPictures)
{
    std::set<int> expected;
    // Page macros belong to modules 1 to 3, with 4, 2 and 3 rows; the tens digit of the macro
    // number gives the module.
    const std::pair<int, int> pages[] = {{11, 4}, {12, 4}, {21, 2}, {22, 2}, {23, 2}, {24, 2}, {31, 3}, {32, 3}, {33, 3}};
    for (auto [n, rows] : pages) {
        expected.insert(n);
        std::string m = macro(MacroTableNormal, n);
        ASSERT_EQ(m.substr(0, 4), "\x1bZT\f") << n;
        EXPECT_EQ(pageFault(m.substr(4), rows), "") << "page " << n;
        EXPECT_GT(m.size(), 4u) << n;
    }
    // Each of these modules shows one picture per macro, ESC UI at 0 0 with picture n. Modules 5,
    // 6 and 8 have four such macros, the others three.
    for (int first : {41, 51, 61, 71, 81, 91, 101, 131, 141, 151}) {
        int count = first == 51 || first == 61 || first == 81 ? 4 : 3;
        for (int n = first; n < first + count; n++) {
            expected.insert(n);
            EXPECT_EQ(macro(MacroTableNormal, n), "\x1bUI" + B(0, 0, n));
        }
    }
    // Modules 11 and 12 place two pictures side by side, at x 0 and x 128; for k = 11 and j = 2
    // that is pictures 113 and 114.
    for (int k : {11, 12})
        for (int j = 1; j <= 3; j++) {
            int n = 10 * k + j;
            expected.insert(n);
            EXPECT_EQ(macro(MacroTableNormal, n), "\x1bUI" + B(0, 0, n + j - 1) + "\x1bUI" + B(128, 0, n + j));
        }
    std::set<int> present;
    for (int n = 0; n < 256; n++)
        if (!macro(MacroTableNormal, n).empty())
            present.insert(n);
    // No normal macro may exist outside these groups.
    EXPECT_EQ(present, expected);
}

// A built image, loaded as Lumetta.bin, runs through the interpreter.
class BuiltImageRun : public KitTest {
protected:
    fs::path dir = TestTempPath("dir");

    void TearDown() override
    {
        KitTest::TearDown();
        fs::remove_all(dir);
    }

    // Builds src.lis (already written to dir) into dir/Lumetta.bin and starts
    // PNL-G2 with it, as the program does.
    void buildAndStart()
    {
        std::vector<uint8_t> img;
        std::string err;
        ASSERT_TRUE(BuildDataImage((dir / "src.lis").string(), img, err)) << err;
        std::ofstream(dir / "Lumetta.bin", std::ios::binary).write(reinterpret_cast<const char*>(img.data()), img.size());
        prepare(PNL_G2);
        LoadBuiltinDataImage((dir / "Lumetta.bin").c_str());
        begin();
    }
};

TEST_F(BuiltImageRun, PowerOnNormalAndDemoMacros)
{
    fs::create_directories(dir);
    std::ofstream(dir / "src.lis") << "macro poweron 5 ESC \"RS\" 0 63 3 63   # PNL-G2 has macro number 5\n"
                                      "macro normal 9 ESC \"RS\" 0 0 1 0\n"
                                      "macro normal 10 ESC \"RS\" 0 1 1 1\n"
                                      "macro demo 5 ESC \"MA\" 9 10 3\n";
    ASSERT_NO_FATAL_FAILURE(buildAndStart());
    // The power-on macro has already run by the time begin returns, lighting x 0..3 of row 63.
    EXPECT_EQ(DisplayAscii(0, 63, 4, 63), "####.\n");
    run("\x1bMN" + B(9));
    EXPECT_EQ(DisplayAscii(0, 0, 2, 1), "##.\n...\n");
    run("\x1b" "DL");
    kit.demoState = 1;
    KitDriverTicks(1);
    // One tick after the demo starts, macro 9 is showing; row 1 lights only after the 3-tick
    // interval brings up macro 10.
    EXPECT_EQ(DisplayAscii(0, 0, 2, 1), "##.\n...\n");
    KitDriverTicks(3);
    EXPECT_EQ(DisplayAscii(0, 0, 2, 1), "##.\n##.\n");
}

// A font from a glyph file draws through the graphic text commands; font 5
// is the graphic font after every reset.
TEST_F(BuiltImageRun, AFontFromAGlyphFileDrawsText)
{
    fs::create_directories(dir);
    std::ofstream(dir / "f.txt") << "height 2\nglyph 'A'\n#.#\n###\nglyph 'C'\n##\n#.\n";
    std::ofstream(dir / "src.lis") << "font 5 f.txt\nmacro normal 1 ESC \"ZL\" 1 0 \"ABCA\" NUL\n";
    ASSERT_NO_FATAL_FAILURE(buildAndStart());
    // Traced: A takes x 1..3, C takes x 4..5 and A again takes x 6..8, with no gap between glyphs
    // and no column for B.
    run("\x1bMN" + B(1));
    // B lies in the font's range without a glyph: it takes no room.
    EXPECT_EQ(DisplayAscii(0, 0, 9, 2), ".#.####.#.\n.####.###.\n..........\n");
}

// Every module's demo loops through its own normal macros.
TEST_F(BuiltImageRun, EveryModulesDemoLoopsThroughItsMacros)
{
    for (int module = 0; module < ModuleCount; module++) {
        prepare(module);
        LoadBuiltinDataImage(nullptr);
        begin();
        kit.demoState = 1;
        KitDriverTicks(1);
        // k is the module's macro number. After the first tick the demo has shown 10k + 1, and
        // autoCur already points at the next macro.
        int k = oled.macro;
        EXPECT_EQ(makro.autoMode, LoopUp) << module;
        EXPECT_EQ(makro.autoLow, 10 * k + 1) << module;
        EXPECT_EQ(makro.autoCur, 10 * k + 2) << module;
        KitDriverStop();
    }
}

// The demo of every graphic module shows its slides exactly as drawn in
// assets/image/pictures, one after the other at the demo's interval.
TEST_F(BuiltImageRun, EveryGraphicModulesDemoShowsItsPictures)
{
    // Pixel (x, y) of picture n, from its P4 file.
    std::map<int, std::string> files;
    // Each file is read once into files[n]. %n records where the header ends, and one whitespace
    // byte follows the height. Rows are (w + 7) / 8 bytes, bit 7 first, so for w = 128, x = 10, y
    // = 1 the byte is at header + 1 + 16 + 1, bit 5. Bytes beyond the file count as dark.
    auto lit = [&files](int n, int x, int y) {
        std::string& pbm = files[n];
        if (pbm.empty()) {
            char name[16];
            std::snprintf(name, sizeof name, "p%03d.pbm", n);
            pbm = ReadFile(std::string(LUMETTA_SOURCE_DIR) + "/assets/image/pictures/" + name);
        }
        int w = 0, h = 0, header = 0;
        std::sscanf(pbm.c_str(), "P4 %d %d%n", &w, &h, &header);
        size_t at = header + 1 + static_cast<size_t>(y) * ((w + 7) / 8) + x / 8;
        return at < pbm.size() && (static_cast<uint8_t>(pbm[at]) >> (7 - x % 8) & 1);
    };
    // The modules from PNL_G1 to the end are the graphic ones.
    for (int module = PNL_G1; module < ModuleCount; module++) {
        prepare(module);
        LoadBuiltinDataImage(nullptr);
        begin();
        kit.demoState = 1;
        KitDriverTicks(1);
        int wide = disp.width == 256;   // two 128-pixel pictures a slide
        for (int n = makro.autoLow; n <= makro.autoHigh; n++) {
            // On a wide display, slide n shows two pictures starting at n + (n % 10 - 1), so 112
            // gives 113 and 114.
            int first = wide ? n + (n % 10 - 1) : n;
            int mismatches = 0;
            // x / 128 * wide picks the second picture on the right half; on narrower displays x %
            // 256 is just x.
            for (int y = 0; y < disp.height; y++)
                for (int x = 0; x < disp.width; x++)
                    mismatches += getpixel(disp.mem, x, y) != lit(first + x / 128 * wide, x % (wide ? 128 : 256), y);
            EXPECT_EQ(mismatches, 0) << moduleCatalogue[module].name << " slide " << n;
            // Ticks one demo interval, so the next slide is showing for the next pass.
            KitDriverTicks(makro.autoInterval);
        }
        KitDriverStop();
    }
}

// Every text layout's demo shows its pages as written in assets/image/pages,
// row for row, with no scroll and no cursor.
TEST_F(BuiltImageRun, EveryTextLayoutsDemoShowsItsPages)
{
    for (int module = PNL_T1_4x20; module < PNL_G1; module++) {
        prepare(module);
        LoadBuiltinDataImage(nullptr);
        begin();
        kit.demoState = 1;
        KitDriverTicks(1);
        for (int n = makro.autoLow; n <= makro.autoHigh; n++) {
            std::string page = ReadFile(std::string(LUMETTA_SOURCE_DIR) + "/assets/image/pages/m" + std::to_string(n) +
                                        ".txt");
            ASSERT_FALSE(page.empty()) << n;
            // Each row is compared with the page's next line padded with spaces to the grid's
            // width, and missing lines compare as blank rows.
            for (int r = 0; r < term.rows; r++) {
                size_t end = page.find('\n');
                std::string want = page.substr(0, end);
                page.erase(0, end == std::string::npos ? page.size() : end + 1);
                want.resize(term.columns, ' ');
                EXPECT_EQ(std::string(term.text[r], term.text[r] + term.columns), want)
                    << moduleCatalogue[module].menuText << " page " << n << " row " << r + 1;
            }
            EXPECT_EQ(page, "") << "page " << n << " has more lines than rows";
            EXPECT_EQ(term.cursorDrawn, 0);
            KitDriverTicks(makro.autoInterval);
        }
        KitDriverStop();
    }
}

// The text layouts' pages are shown with whichever character ROM the user
// chose, so they may only hold characters that mean the same in all three
// (ROM A has letters where the others have [ \\ ] ^ { | } ~). What a code
// means is the description beside its glyph in the ROM's source.
TEST(DefaultImage, PagesMeanTheSameInEveryRom)
{
    // Collects, for each code, the text after "glyph 0xHH" in the ROM's glyph file: characters
    // 8..9 are the hex code and the rest is the description.
    auto meanings = [](char rom) {
        std::map<int, std::string> m;
        std::istringstream in(ReadFile(std::string(LUMETTA_SOURCE_DIR) + "/assets/fonts/rom_" + rom + ".txt"));
        for (std::string l; std::getline(in, l);)
            if (l.rfind("glyph 0x", 0) == 0)
                m[std::stoi(l.substr(8, 2), nullptr, 16)] = l.substr(10);
        return m;
    };
    std::map<int, std::string> a = meanings('a'), b = meanings('b'), c = meanings('c');
    // ROM A describes all 256 codes.
    ASSERT_EQ(a.size(), 256u);
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(LUMETTA_SOURCE_DIR) / "assets/image/pages"))
        for (unsigned char ch : ReadFile(e.path().string())) {
            if (ch == '\n' || ch == '\r')
                continue;
            // Every byte of every page, apart from CR and LF, must carry the same description in
            // all three ROMs.
            EXPECT_TRUE(a[ch] == b[ch] && b[ch] == c[ch])
                << e.path().filename() << ": '" << ch << "' is" << a[ch] << "," << b[ch] << " and" << c[ch];
        }
}

} // namespace
