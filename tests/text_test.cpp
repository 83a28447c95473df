/*
 * Tests the graphic text command ESC Z on PNL-G2 through the kit fixture. Each test sends escape
 * sequences with run(). It then compares the drawn pixels, the update area in disp.upd, the line
 * records collected in fonts.lines and what later input printed on the terminal. TextTest and
 * ImageFontTest select font 0 in SetUp, so glyphs come from the built-in font unless a test picks
 * another. ImageFontTest writes headers, glyph tables and bitmaps straight into flash.image and
 * points a font-table entry at them, which lets tests place fonts at awkward addresses. RomFonts
 * checks the inflated character ROMs directly, and the last test follows glyph 0x5C through
 * several modules.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/font.h"
#include "graphics/terminal.h"
#include "tests/fixture.h"

namespace {

// "AB" in the built-in font (ROM C on the graphic modules), 12 x 8.
const std::string AB = ".###..####..\n"
                       "#...#.#...#.\n"
                       "#...#.#...#.\n"
                       "#...#.####..\n"
                       "#####.#...#.\n"
                       "#...#.#...#.\n"
                       "#...#.####..\n"
                       "............\n";

// An ASCII picture with every pixel repeated zx times across and zy times down.
std::string Enlarge(const std::string& picture, int zx, int zy)
{
    // Each row is the text before a '\n'. It is widened by repeating every character zx times and
    // then written zy times, so "#.\n" with zx 2 and zy 3 gives "##..\n" three times. Text after
    // the last newline is dropped, so every input row must end in '\n'.
    std::string out;
    size_t start = 0;
    for (size_t end; (end = picture.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string row;
        for (size_t i = start; i < end; i++)
            row.append(zx, picture[i]);
        for (int k = 0; k < zy; k++)
            out += row + '\n';
    }
    return out;
}

// Graphic text on PNL-G2 with the built-in font selected.
class TextTest : public KitTest {
protected:
    void SetUp() override
    {
        start();
        // Font 0 is the built-in font. Selecting it here keeps the tests apart from whichever font
        // a reset leaves selected, which can be font 5 from the image (see
        // TheGraphicFontAfterAResetIsFont5).
        run(esc("ZF") + B(0));
    }

    // ESC Z <align> x y, then the text bytes as given (terminator included).
    static void text(char align, int x, int y, const std::string& bytes) { run(esc("Z") + align + B(x, y) + bytes); }

    // The collected lines of the last text command.
    static std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        // Records lie back to back: a length byte n, two more bytes, then two bytes per character
        // with the code in the second byte of each pair, 3 + 2n bytes in all. For "AB", A sits at
        // offset 4 and B at 6, and the next record starts 7 bytes on.
        const uint8_t* p = fonts.lines.buf;
        for (int i = 0; i < fonts.lines.count; i++) {
            std::string s;
            for (int k = 0; k < p[0]; k++)
                s += static_cast<char>(p[4 + 2 * k]);
            out.push_back(s);
            p += 3 + 2 * p[0];
        }
        return out;
    }

    // What the terminal printed on its first row, up to the cursor.
    static std::string terminalRow1() { return std::string(term.text[0], term.text[0] + term.column - 1); }
};

TEST_F(TextTest, TwoCharactersAtTheOrigin)
{
    text('L', 0, 0, "AB" + B(0));
    // The window reaches one column and one row past the two glyphs, so the blank border shows
    // that nothing spilled. Each glyph advances 6 columns, which gives the 12 x 8 update area
    // 0,0..11,7.
    EXPECT_EQ(DisplayAscii(0, 0, 13, 8), ".###..####....\n"
                                         "#...#.#...#...\n"
                                         "#...#.#...#...\n"
                                         "#...#.####....\n"
                                         "#####.#...#...\n"
                                         "#...#.#...#...\n"
                                         "#...#.####....\n"
                                         "..............\n"
                                         "..............\n");
    EXPECT_EQ(AreaText(disp.upd), "0,0..11,7");
}

TEST_F(TextTest, AlignmentPlacesTheLineAroundItsStartColumn)
{
    struct Case {
        char align;
        int x;
        int left;   // first column of the 12-column line
    } cases[] = {
        {'L', 100, 100},
        {'C', 100, 95},   // 12 / 2 - 1 = 5 columns to the left
        {'R', 100, 89},   // ends exactly at the start column
        {'R', 5, 0},      // pushed back onto the display
        {'C', 3, 0},
        {'X', 100, 100},  // any other letter is left-aligned
    };
    // Centring moves the start left by 12 / 2 - 1 = 5. For 'C' at 3 that is -2, and 'R' at 5
    // starts at 5 - 11 = -6; both land on column 0 with the whole line drawn, moved rather than
    // cut.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("alignment ") + c.align + " at " + std::to_string(c.x));
        // Clearing first lets LitPixels() over the whole display equal the count inside the
        // expected box, so a pixel drawn outside it fails the case.
        run(esc("DL"));
        text(c.align == 'X' ? 'L' : c.align, c.x, 0, "AB" + B(0));
        EXPECT_EQ(DisplayAscii(c.left, 0, c.left + 11, 7), AB);
        EXPECT_EQ(LitPixels(), LitPixels(c.left, 0, c.left + 11, 7));
        EXPECT_EQ(AreaText(disp.upd), std::to_string(c.left) + ",0.." + std::to_string(c.left + 11) + ",7");
    }
}

TEST_F(TextTest, LinesAreStackedWithTheLineSpacing)
{
    run(esc("ZY") + B(0x12));   // AND 15: 2 rows
    // The second line starts at row 8 + 2 = 10, so the update area spans rows 0..17. The
    // thirteenth column stays blank because "BC" ends at column 11.
    text('L', 0, 0, "A|BC" + B(0));
    EXPECT_EQ(DisplayAscii(0, 0, 12, 18), ".###.........\n"
                                          "#...#........\n"
                                          "#...#........\n"
                                          "#...#........\n"
                                          "#####........\n"
                                          "#...#........\n"
                                          "#...#........\n"
                                          ".............\n"
                                          ".............\n"
                                          ".............\n"
                                          "####...###...\n"
                                          "#...#.#...#..\n"
                                          "#...#.#......\n"
                                          "####..#......\n"
                                          "#...#.#......\n"
                                          "#...#.#...#..\n"
                                          "####...###...\n"
                                          ".............\n"
                                          ".............\n");
    EXPECT_EQ(AreaText(disp.upd), "0,0..11,17");
}

TEST_F(TextTest, CentredLinesAreEachCentredOnTheirOwn)
{
    // Each line is centred on column 50 by its own width: "A", 6 columns, starts at 50 - 2 = 48,
    // and "BC", 12 columns, starts at 50 - 5 = 45. The picture shows the second line straight
    // below the first, from row 8.
    text('C', 50, 0, "A|BC" + B(0));
    EXPECT_EQ(DisplayAscii(45, 0, 56, 15), "....###.....\n"
                                           "...#...#....\n"
                                           "...#...#....\n"
                                           "...#...#....\n"
                                           "...#####....\n"
                                           "...#...#....\n"
                                           "...#...#....\n"
                                           "............\n"
                                           "####...###..\n"
                                           "#...#.#...#.\n"
                                           "#...#.#.....\n"
                                           "####..#.....\n"
                                           "#...#.#.....\n"
                                           "#...#.#...#.\n"
                                           "####...###..\n"
                                           "............\n");
    // Both lines lie inside the 12 x 16 block from column 45, whose width is that of the longer
    // line.
    EXPECT_EQ(LitPixels(), LitPixels(45, 0, 56, 15));
    EXPECT_EQ(AreaText(disp.upd), "45,0..56,15");   // the block, centred as a whole
}

TEST_F(TextTest, BackslashAndBarRules)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        std::string terminal;   // what the input after the text printed
    } cases[] = {
        {"escaped bar", "a\\|b" + B(0), {"a|b"}, ""},
        {"escaped backslash", "a\\\\b" + B(0), {"a\\b"}, ""},
        {"bars", "a|b|" + B(0), {"a", "b", ""}, ""},
        {"empty text", B(0), {""}, ""},
        {"CR ends", "ab\rX", {"ab"}, "X"},
        {"LF ends", "ab\nX", {"ab"}, "X"},
        {"backslash CR ends", "ab\\\rX", {"ab"}, "X"},
        {"backslash LF ends", "ab\\\nX", {"ab"}, "X"},
        {"backslash NUL ends", "ab\\" + B(0) + "X", {"ab"}, "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(B(0x0C));   // clears the terminal's first row
        text('L', 0, 40, c.bytes);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(terminalRow1(), c.terminal);
    }
}

// The line table holds 256 bytes; collecting stops when it is full, the line
// being collected is dropped and the rest of the string is ordinary input.
TEST_F(TextTest, LineTableLimit)
{
    // Letters A..Z repeat, so index 126, the 127th character, is 'W', the first character the
    // 130-letter case expects on the terminal.
    auto letters = [](int n) {
        std::string s;
        for (int i = 0; i < n; i++)
            s += static_cast<char>('A' + i % 26);
        return s;
    };
    struct Case {
        std::string text;
        int lines;
        std::string terminal;
    } cases[] = {
        {letters(125), 1, ""},
        {letters(126), 0, std::string(1, '\0')},
        {letters(130), 0, "WXYZ" + B(0)},   // characters 127..130 and the terminator
        {"AB|" + letters(122), 2, ""},
        {"AB|" + letters(123), 1, std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 3) + "... (" + std::to_string(c.text.size()) + " bytes)");
        run(B(0x0C));
        // By the record size used in lines(), one line of 125 letters takes 3 + 250 = 253 bytes
        // and is kept, while 126 letters take 255 bytes and nothing is kept. "AB|" plus 122
        // letters takes 7 + 247 = 254 bytes for two lines, and one letter more keeps only the
        // first line.
        text('L', 0, 40, c.text + B(0));
        EXPECT_EQ(fonts.lines.count, c.lines);
        // Pixels in rows 40..63 appear exactly when a line was kept, so a dropped line draws
        // nothing.
        EXPECT_EQ(LitPixels(0, 40, 127, 63) > 0, c.lines > 0);
        EXPECT_EQ(terminalRow1(), c.terminal);
    }
}

TEST_F(TextTest, ZoomEnlargesAndAdvancesAlongTheLine)
{
    // ESC Z Z 2 3 makes each dot 2 x 3 pixels and scales the advance too, so B starts at column 12
    // and the two glyphs fill 24 x 24.
    run(esc("ZZ") + B(2, 3));
    text('L', 0, 0, "AB" + B(0));
    EXPECT_EQ(DisplayAscii(0, 0, 23, 23), Enlarge(AB, 2, 3));
    EXPECT_EQ(AreaText(disp.upd), "0,0..23,23");
}

TEST_F(TextTest, TurnedTextRunsUpwardsFromItsStartRow)
{
    run(esc("ZW") + B(3));   // AND 1
    // With rotation 1, glyph rows run along columns 10..17 and the line grows upwards from row 63,
    // six rows per glyph. A takes rows 58..63 and B takes rows 52..57, each cell with one blank
    // row on top.
    text('L', 10, 63, "AB" + B(0));
    EXPECT_EQ(DisplayAscii(10, 52, 17, 63), "........\n"
                                            ".##.##..\n"
                                            "#..#..#.\n"
                                            "#..#..#.\n"
                                            "#..#..#.\n"
                                            "#######.\n"
                                            "........\n"
                                            ".######.\n"
                                            "#...#...\n"
                                            "#...#...\n"
                                            "#...#...\n"
                                            ".######.\n");
    // The lit box leaves out the blank row 52 and column 17, which the update area still covers as
    // part of the cells.
    EXPECT_EQ(LitBox(), "10,53..16,63");
    EXPECT_EQ(AreaText(disp.upd), "10,52..17,63");
}

TEST_F(TextTest, TextIsCutAtTheEdges)
{
    struct Case {
        const char* name;
        int rot, x, y;
        std::string text;
        const char* box;
    } cases[] = {
        // A glyph that starts on the display is drawn, cut; the next is not.
        {"right edge", 0, 124, 0, "AB", "124,0..127,6"},
        // A turned glyph that would reach above row 0 is dropped.
        {"top edge", 1, 0, 10, "AB", "0,6..6,10"},
        {"lines below the last row", 0, 0, 60, "A|B", "0,60..4,63"},
        {"lines right of the last column", 1, 124, 63, "A|B", "124,59..127,63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At x 124 only columns 124..127 of A fit, and B is skipped. Turned at y 10, A covers rows
        // 5..10 and lights 6..10, while B would start above row 0. A second line starts 8 rows
        // (or, turned, 8 columns) after the first, which is off the display in both last cases.
        run(esc("DL") + esc("ZW") + B(c.rot));
        text('L', c.x, c.y, c.text + B(0));
        EXPECT_EQ(LitBox(), c.box);
    }
}

TEST_F(TextTest, TheTextModeLinksGlyphsWithTheDisplay)
{
    std::string inverseAB = AB;
    // Swapping '#' and '.' gives the cell with the ink dark and the background lit, while the
    // newlines stay.
    for (char& ch : inverseAB)
        ch = ch == '#' ? '.' : ch == '.' ? '#' : ch;
    struct Case {
        int mode;
        const char* before;
        std::string after;
    } cases[] = {
        {0x0A, "DS", inverseAB},   // AND 7 = 2: the ink clears
        {5, "DL", inverseAB},
        {1, "DS", Enlarge("#\n", 12, 8)},
        {6, "DS", Enlarge(".\n", 12, 8)},
        {0, "DS", Enlarge("#\n", 12, 8)},   // no mode: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // DS lights the whole display and DL clears it before the mode is set. Mode 0x0A over a
        // lit display and mode 5 over a dark one both give the inverted glyph, modes 1 and 0 leave
        // a lit cell lit, and mode 6 darkens the whole cell.
        run(esc(c.before) + esc("ZV") + B(c.mode));
        text('L', 0, 0, "AB" + B(0));
        EXPECT_EQ(DisplayAscii(0, 0, 11, 7), c.after);
    }
}

// Fonts written straight into the data image.
class ImageFontTest : public TextTest {
protected:
    // One byte per bitmap row with the leftmost dot in bit 7, so 0xF0 draws "####".
    struct Glyph {
        uint8_t advance;
        std::vector<uint8_t> rows;
    };

    // Font n at `off`: codes from `first` on, `height` rows.
    static void putFont(int n, uint32_t off, uint8_t first, uint8_t height, const std::vector<Glyph>& glyphs)
    {
        size_t count = glyphs.size();
        // Writes a 16-byte header ("FH7", 1, first and last code, 6, height, then the glyph-data
        // offset as a little-endian word) and one 3-byte entry per glyph (the advance and a
        // little-endian bitmap offset counted from the glyph data), followed by the bitmaps. With
        // three glyphs the data starts 16 + 9 = 25 bytes into the font.
        uint32_t data = static_cast<uint32_t>(16 + 3 * count);
        std::vector<uint8_t> f = {'F', 'H', '7', 1, first, static_cast<uint8_t>(first + count - 1), 6, height,
                                  static_cast<uint8_t>(data), static_cast<uint8_t>(data >> 8), 0, 0, 0, 0, 0, 0};
        std::vector<uint8_t> bits;
        for (const Glyph& g : glyphs) {
            f.insert(f.end(), {g.advance, static_cast<uint8_t>(bits.size()), static_cast<uint8_t>(bits.size() >> 8)});
            bits.insert(bits.end(), g.rows.begin(), g.rows.end());
        }
        f.insert(f.end(), bits.begin(), bits.end());
        std::memcpy(flash.image + off, f.data(), f.size());
        setEntry(n, off);
    }

    static void setEntry(int n, uint32_t off)
    {
        // The table at the start of the image holds one little-endian 16-bit offset per font
        // number, at bytes 2n and 2n + 1, so only the low 16 bits of off are kept.
        flash.image[2 * n] = static_cast<uint8_t>(off);
        flash.image[2 * n + 1] = static_cast<uint8_t>(off >> 8);
    }

    // Digits 0..2 of a 3-row font; 1 has no glyph.
    static void digits(int n) { putFont(n, 0x1000, '0', 3, {{4, {0xF0, 0x90, 0xF0}}, {0, {}}, {3, {0xE0, 0x20, 0xE0}}}); }
    static const std::string digitsPicture;
};

// The string "0120" in digits: 4 + 0 + 3 + 4 = 11 columns of three rows, plus the blank twelfth
// column and fourth row of the 12 x 4 window.
const std::string ImageFontTest::digitsPicture = "###########.\n"
                                                 "#..#..##..#.\n"
                                                 "###########.\n"
                                                 "............\n";

TEST_F(ImageFontTest, GlyphWidthsComeFromTheFont)
{
    digits(1);
    run(esc("ZF") + B(0x11));   // AND 15
    // 1 is stored but takes no room; A is outside the font and dropped.
    text('L', 0, 0, "01A20" + B(0));
    // The line keeps the zero-width 1 but drops A. The update area ends at column 10 and row 2,
    // which is the 11 columns and 3 rows the glyphs take.
    EXPECT_EQ(lines(), std::vector<std::string>{"0120"});
    EXPECT_EQ(DisplayAscii(0, 0, 11, 3), digitsPicture);
    EXPECT_EQ(AreaText(disp.upd), "0,0..10,2");
}

TEST_F(ImageFontTest, AFailedSelectionKeepsThePreviousFont)
{
    digits(1);
    // Each bad entry fails in its own way: font 2's entry is left erased, font 3 has a wrong
    // signature, and font 4's 16-byte header would end past 0xFFFF.
    std::memcpy(flash.image + 0x2000, "FH6", 3);
    setEntry(3, 0x2000);
    std::memcpy(flash.image + 0xFFF8, "FH7", 3);   // its header would run past the image
    setEntry(4, 0xFFF8);
    for (int n : {2, 3, 4}) {   // 2 is erased: 0xFFFF
        SCOPED_TRACE("font " + std::to_string(n));
        run(esc("DL") + esc("ZF") + B(1) + esc("ZF") + B(n));
        // The requested number is recorded even though the selection fails, and the glyphs below
        // still come from font 1.
        EXPECT_EQ(fonts.grafik.number, n);
        text('L', 0, 0, "020" + B(0));
        EXPECT_EQ(DisplayAscii(0, 0, 11, 3), digitsPicture);
    }
}

TEST_F(ImageFontTest, TheGraphicFontAfterAResetIsFont5)
{
    struct Case {
        const char* name;
        bool font5;
        bool selectBuiltIn;   // ESC Z F 0 before the reset
        const char* box;
    } cases[] = {
        {"font 5 in the image", true, false, "0,0..10,2"},
        {"none at program start", false, false, "none"},
        {"none, the record is kept", false, true, "0,0..10,6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitDriverStop();
        // Stopping and preparing anew lets font 5 be written into the image before begin() runs.
        prepare(PNL_G2);
        if (c.font5)
            digits(5);
        begin();
        if (c.selectBuiltIn)
            run(esc("ZF") + B(0));
        KitDriverRequest(1);
        run(esc("TC") + B(0));
        // With font 5 present, "020" lights 0..10 x 0..2. Without it nothing is drawn, unless font
        // 0 was chosen beforehand, in which case A and B light columns 0..10 and rows 0..6.
        text('L', 0, 0, (c.font5 ? "020" : "AB") + B(0));
        EXPECT_EQ(LitBox(), c.box);
    }
}

// Tables and glyphs that point past the image read as zeros.
TEST_F(ImageFontTest, FontsNearTheImageEndNeverReadPastIt)
{
    // Header in the last 16 bytes: the glyph table starts right after the
    // image.
    const uint8_t atEnd[] = {'F', 'H', '7', 1, 'A', 'Z', 6, 8, 0, 3, 0, 0, 0, 0, 0, 0};
    // The header fills 0xFFF0..0xFFFF, so the glyph table begins at 0x10000 and both entries read
    // as zero: advance 0 and offset 0. A and B still lie in A..Z, so they are collected.
    std::memcpy(flash.image + 0xFFF0, atEnd, sizeof atEnd);
    setEntry(6, 0xFFF0);
    // The display is lit first, so a drawn cell would show as dark pixels, as the third case
    // shows.
    run(esc("ZF") + B(6) + esc("DS"));
    text('L', 0, 0, "AB" + B(0));
    EXPECT_EQ(lines(), std::vector<std::string>{"AB"});
    EXPECT_EQ(LitPixels(), 128 * 64);   // no advance, nothing drawn

    // One glyph 8 x 16 whose bitmap starts 13 bytes before the end.
    const uint8_t cutGlyph[] = {'F', 'H', '7', 1, 'A', 'A', 8, 16, 0xF3, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0};
    std::memcpy(flash.image + 0xFF00, cutGlyph, sizeof cutGlyph);
    // The entry at 0xFF10 gives advance 8 and bitmap offset 0 from glyph data 0xF3, so the bitmap
    // starts at 0xFF00 + 0xF3 = 0xFFF3. Its first 13 rows are the 0xFF bytes inside the image, and
    // the last 3 of its 16 rows read as zero.
    std::memset(flash.image + 0xFFF3, 0xFF, 13);
    setEntry(7, 0xFF00);
    run(esc("ZF") + B(7) + esc("DL"));
    text('L', 0, 0, "A" + B(0));
    EXPECT_EQ(DisplayAscii(0, 0, 8, 16), Enlarge("########.\n", 1, 13) + Enlarge(".........\n", 1, 4));

    // Glyph data and glyph offset both at their largest: a blank glyph.
    const uint8_t farGlyph[] = {'F', 'H', '7', 1, 'A', 'A', 8, 8, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 8, 0xFF, 0xFF};
    // The bitmap address 0x3000 + 0xFFFF + 0xFFFF lies far past the image, so all 8 rows read as
    // zero. On the lit display the glyph darkens exactly its own 8 x 8 cell.
    std::memcpy(flash.image + 0x3000, farGlyph, sizeof farGlyph);
    setEntry(8, 0x3000);
    run(esc("ZF") + B(8) + esc("DS"));
    text('L', 0, 0, "A" + B(0));
    EXPECT_EQ(LitPixels(0, 0, 7, 7), 0);
    EXPECT_EQ(LitPixels(), 128 * 64 - 64);
}

// The character ROMs as the program inflates them at start.
class RomFonts : public ::testing::Test {
protected:
    // The ROMs are inflated again before each test.
    void SetUp() override { InitFonts(); }
};

TEST_F(RomFonts, LayoutAndSampleRows)
{
    for (char rom : {'A', 'B', 'C'}) {
        SCOPED_TRACE(std::string("ROM ") + rom);
        const uint8_t* f = RomFont(rom);
        // Codes 0..255, and glyph data at 0x0310 = 784 = 16 + 3 * 256, right after the glyph
        // table.
        const uint8_t header[] = {'F', 'H', '7', 1, 0, 255, 6, 8, 0x10, 0x03, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(f, header, sizeof header), 0);
        for (int c = 0; c < 256; c++) {
            const uint8_t* e = f + 16 + 3 * c;
            // Packs the entry so that e[0] is the advance and e[1] | e[2] << 8 is the bitmap
            // offset. Every code advances 6, and its 8 rows start 8 * code bytes into the glyph
            // data, so code 0x41 is at 784 + 520 = 1304.
            ASSERT_EQ(e[0] | e[1] << 16 | e[2] << 24, 6 | (8 * c) << 16) << "code " << c;
        }
        // Bytes 784..2831 are the 256 glyphs of 8 rows each. With the leftmost dot in bit 7, clear
        // low three bits mean no dot beyond the fifth column.
        for (int i = 784; i < 2832; i++)
            ASSERT_EQ(f[i] & 0x07, 0) << "sixth column or low bits set, byte " << i;
    }
    struct Case {
        char rom;
        uint8_t code;
        std::vector<uint8_t> rows;
    } cases[] = {
        {'A', 0x20, {0, 0, 0, 0, 0, 0, 0, 0}},
        {'B', 0x20, {0, 0, 0, 0, 0, 0, 0, 0}},
        {'C', 0x20, {0, 0, 0, 0, 0, 0, 0, 0}},
        {'A', 0x41, {0x70, 0x88, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x00}},
        {'B', 0x41, {0x70, 0x88, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x00}},
        {'C', 0x41, {0x70, 0x88, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x00}},
        {'A', 0x24, {0x00, 0x00, 0x88, 0x70, 0x50, 0x70, 0x88, 0x00}},   // currency sign
        {'B', 0x24, {0x20, 0x70, 0xA8, 0x60, 0x30, 0xA8, 0x70, 0x20}},   // dollar
        {'C', 0x24, {0x20, 0x78, 0xA0, 0x70, 0x28, 0xF0, 0x20, 0x00}},   // dollar
        {'A', 0x5C, {0x50, 0x00, 0x70, 0x88, 0x88, 0x88, 0x70, 0x00}},   // O with diaeresis
        {'B', 0x5C, {0x00, 0x80, 0x40, 0x20, 0x10, 0x08, 0x00, 0x00}},   // backslash
        {'C', 0x5C, {0x88, 0x50, 0xF8, 0x20, 0xF8, 0x20, 0x20, 0x00}},   // yen
    };
    for (const Case& c : cases) {
        const uint8_t* g = RomFont(c.rom) + 784 + 8 * c.code;
        EXPECT_EQ(std::vector<uint8_t>(g, g + 8), c.rows) << "ROM " << c.rom << " code " << int(c.code);
    }
}

TEST_F(RomFonts, TheThreeRomsDifferInMostGlyphs)
{
    // Counts the codes whose 8 rows differ between two ROMs; every pair must differ in 155..162 of
    // the 256 glyphs.
    auto differ = [](char a, char b) {
        int n = 0;
        for (int c = 0; c < 256; c++)
            n += std::memcmp(RomFont(a) + 784 + 8 * c, RomFont(b) + 784 + 8 * c, 8) != 0;
        return n;
    };
    for (auto [a, b] : {std::pair{'A', 'B'}, {'A', 'C'}, {'B', 'C'}}) {
        EXPECT_GE(differ(a, b), 155) << a << b;
        EXPECT_LE(differ(a, b), 162) << a << b;
    }
}

// Typed umlauts and the like reach the terminal as these codes of ROM A.
TEST_F(RomFonts, KeyboardCharactersHaveGlyphsInRomA)
{
    const uint8_t codes[] = {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1, 0xF8};
    // Each code must differ from the space glyph and from every other code in the list, so none of
    // these keys prints blank or shares a glyph.
    for (uint8_t c : codes) {
        EXPECT_NE(RomGlyphAscii('A', c), RomGlyphAscii('A', ' ')) << "code " << int(c);
        for (uint8_t d : codes) {
            if (d == c)
                continue;
            EXPECT_NE(RomGlyphAscii('A', c), RomGlyphAscii('A', d)) << int(c) << " and " << int(d);
        }
    }
}

// Font 0 is the character ROM of the settings on the text module and ROM C
// on every graphic module, for the terminal and graphic text alike.
TEST_F(KitTest, Font0FollowsTheModuleAndTheRomSetting)
{
    struct Case {
        int module;
        char setting;
        int zy;   // terminal zoom of the first row
        std::vector<uint8_t> rows;   // code 0x5C
    } cases[] = {
        {PNL_T1_4x20, 'A', 3, {0x50, 0x00, 0x70, 0x88, 0x88, 0x88, 0x70, 0x00}},
        {4, 'B', 6, {0x00, 0x80, 0x40, 0x20, 0x10, 0x08, 0x00, 0x00}},   // 2x20: double height
        {1, 'C', 6, {0x88, 0x50, 0xF8, 0x20, 0xF8, 0x20, 0x20, 0x00}},   // 3x20 Top
        {PNL_G2, 'A', 1, {0x88, 0x50, 0xF8, 0x20, 0xF8, 0x20, 0x20, 0x00}},
        {PNL_G11, 'B', 1, {0x88, 0x50, 0xF8, 0x20, 0xF8, 0x20, 0x20, 0x00}},
    };
    // Reads an 8 x 8 glyph back from display memory. It samples one pixel per dot at steps of zx
    // across and zy down, with the leftmost dot in bit 7 as in the ROM rows.
    auto glyphAt = [](int x, int y, int zx, int zy) {
        std::vector<uint8_t> rows(8);
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++)
                rows[r] |= static_cast<uint8_t>(getpixel(disp.mem, x + c * zx, y + r * zy) << (7 - c));
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("module " + std::to_string(c.module) + ", ROM " + c.setting);
        prepare(c.module);
        settings.font = c.setting;
        begin();
        // The graphic text's 8 rows end on the last display row.
        int textRow = disp.lastRow - 7;
        // The leading backslash is plain terminal input, printed at the top left. The graphic text
        // "\\\\" is one escaped backslash, so both paths draw code 0x5C with font 0.
        run("\\" + esc("ZF") + B(0) + esc("ZL") + B(0, textRow) + "\\\\" + B(0));
        // The terminal glyph is read with the module's horizontal magnification and the row zoom
        // from the case.
        EXPECT_EQ(glyphAt(0, 0, oled.magX, c.zy), c.rows) << "terminal";
        EXPECT_EQ(glyphAt(0, textRow, 1, 1), c.rows) << "graphic text";
        // The driver is stopped so that the next case can prepare another module.
        KitDriverStop();
    }
}

} // namespace
