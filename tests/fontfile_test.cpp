// BDF fonts read into glyphs placed on one baseline, and the errors that
// name the line; the shipped fonts build into an image.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/files.h"
#include "tools/dataimage.h"
#include "tools/fontfile.h"
#include "tools/source_syntax.h"

namespace {

// A BDF font with ascent 3 and descent 1 (a 4-row cell) around `chars`.
std::string bdf(const std::string& chars, const std::string& head = "FONTBOUNDINGBOX 4 4 0 -1\n")
{
    return "STARTFONT 2.1\nCOMMENT test font\nFONT test\nSIZE 4 75 75\n" + head + "CHARS 1\n" + chars + "ENDFONT\n";
}

std::string glyph(int code, const std::string& dwidth, const std::string& bbx, const std::string& rows)
{
    return "STARTCHAR c" + std::to_string(code) + "\nENCODING " + std::to_string(code) + "\nSWIDTH 500 0\nDWIDTH " +
           dwidth + " 0\nBBX " + bbx + "\nBITMAP\n" + rows + "ENDCHAR\n";
}

TEST(Bdf, GlyphsSitOnTheBaselineAtTheirAdvance)
{
    // want maps each code expected in the result to its rows, top to bottom, each as wide as the
    // glyph's advance; codes not in want must not appear.
    struct Case {
        const char* what;
        std::string font;
        int first, last;
        std::map<int, std::vector<std::string>> want;
    } cases[] = {
        {"fixed, with a descender", bdf(glyph('A', "4", "3 3 0 0", "40\nA0\nE0\n") + glyph('g', "4", "3 3 0 -1", "E0\n20\nC0\n")), 0, 255,
         {{'A', {".#..", "#.#.", "###.", "...."}}, {'g', {"....", "###.", "..#.", "##.."}}}},
        {"proportional, offset ink", bdf(glyph('i', "2", "1 3 0 0", "80\n80\n80\n") + glyph('m', "6", "5 2 1 0", "F8\nA8\n")), 0, 255,
         {{'i', {"#.", "#.", "#.", ".."}}, {'m', {"......", ".#####", ".#.#.#", "......"}}}},
        {"ink beyond the cell is cut", bdf(glyph('x', "2", "4 6 -1 -2", "F0\nF0\nF0\nF0\nF0\nF0\n")), 0, 255,
         {{'x', {"##", "##", "##", "##"}}}},
        {"ascent and descent from the properties",
         bdf(glyph('.', "1", "1 1 0 0", "80\n"), "FONTBOUNDINGBOX 9 9 0 -5\nSTARTPROPERTIES 2\nFONT_ASCENT 2\nFONT_DESCENT 0\nENDPROPERTIES\n"), 0, 255,
         {{'.', {".", "#"}}}},
        {"codes beyond a byte, unencoded and out of range left out",
         bdf(glyph(300, "1", "1 1 0 0", "80\n") + glyph('a', "1", "1 1 0 0", "80\n") + glyph('b', "1", "1 1 0 0", "80\n") +
             "STARTCHAR none\nENCODING -1\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n" + glyph('c', "0", "0 0 0 0", "")),
         'b', 'c', {{'b', {".", ".", "#", "."}}}},
    };
    // In the descender case, 'g' with BBX y offset -1 starts one row lower than 'A'. In the offset
    // case, 'm' with x offset 1 turns F8 (five bits) into ".#####".
    for (const Case& c : cases) {
        // first and last narrow the codes kept. The last case keeps only 'b': 300 does not fit a
        // byte, 'a' is below 'b', the ENCODING -1 glyph has no code, and 'c' has advance 0 and no
        // ink.
        GlyphSet f = ReadBdf(c.font, "t.bdf", c.first, c.last);
        // The height is 4 rows for every case except the one whose properties give ascent 2 and
        // descent 0; its first wanted glyph has 2 rows, so the expected value is 4 - 2 = 2.
        EXPECT_EQ(f.height, 4 - 2 * (c.want.begin()->second.size() == 2)) << c.what;
        EXPECT_EQ(f.glyphs, c.want) << c.what;
    }
}

// Codes between two glyphs have no glyph: advance 0 in the FH7 table.
TEST(Bdf, MissingCodesAreAbsentFromTheFont)
{
    // Glyphs for 'A' (advance 3) and 'D' (advance 5), with no glyph for 'B' or 'C'.
    GlyphSet f = ReadBdf(bdf(glyph('A', "3", "2 2 0 0", "C0\nC0\n") + glyph('D', "5", "2 2 0 0", "C0\nC0\n")), "t.bdf");
    std::vector<uint8_t> fh7 = EncodeFh7(f);
    // 16 header bytes plus one 3-byte entry for each of the 4 codes A..D give 28.
    ASSERT_GE(fh7.size(), 28u);
    EXPECT_EQ(std::string(fh7.begin(), fh7.begin() + 3), "FH7");
    // Header bytes 4 and 5 hold the first and last codes, byte 6 the widest advance, and byte 7
    // the height (ascent 3 + descent 1).
    EXPECT_EQ(fh7[4], 'A');
    EXPECT_EQ(fh7[5], 'D');
    EXPECT_EQ(fh7[6], 5);   // the widest glyph
    EXPECT_EQ(fh7[7], 4);
    // The entry for code c starts at 16 + 3 * (c - first) with its advance, so A, B, C and D sit
    // at 16, 19, 22 and 25.
    int advances[4] = {fh7[16], fh7[19], fh7[22], fh7[25]};
    EXPECT_EQ(advances[0], 3);
    EXPECT_EQ(advances[1], 0);
    EXPECT_EQ(advances[2], 0);
    EXPECT_EQ(advances[3], 5);
}

TEST(Bdf, BadInputNamesTheLine)
{
    struct Case {
        std::string font;
        const char* error;
    } cases[] = {
        {"hello\n", "t.bdf:1: not a BDF font"},
        {bdf("STARTCHAR a\nENCODING 65\nBITMAP\nENDCHAR\n"), "t.bdf:9: BITMAP before the glyph's BBX"},
        {bdf(glyph('A', "4", "3 2 0 0", "4\nA0\n")), "t.bdf:13: a bitmap row needs 2 hex digits, not '4'"},
        {bdf(glyph('A', "4", "3 2 0 0", "4G\nA0\n")), "t.bdf:13: a bitmap row needs 2 hex digits"},
        {bdf(glyph('A', "4", "3 3 0 0", "40\nA0\n")), "t.bdf:15: a bitmap row needs 2 hex digits, not 'ENDCHAR'"},
        {bdf("STARTCHAR a\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n"), "t.bdf:11: the glyph that begins at line 7 has no ENCODING"},
        {bdf("STARTCHAR a\nSTARTCHAR b\n"), "t.bdf:8: STARTCHAR inside a glyph"},
        {bdf("ENCODING 3\n"), "t.bdf:7: ENCODING outside a glyph"},
        {bdf("STARTCHAR a\nENCODING 65\nBBX 1 2 0 0\nBITMA\n80\nENDCHAR\n"),
         "t.bdf:12: the glyph that begins at line 7 has 0 bitmap rows; its BBX says 2"},
        {bdf(glyph('A', "x", "1 1 0 0", "80\n")), "t.bdf:10: 'x' is not a number"},
        {bdf(glyph('A', "1", "1 1", "80\n")), "t.bdf:11: BBX has too few numbers"},
        {bdf(glyph('A', "1", "1 -1 0 0", "")), "t.bdf:11: BBX needs a width and a height"},
        {bdf(glyph('B', "300", "1 1 0 0", "80\n")), "t.bdf:7: the glyph advances 300 pixels"},
        {"STARTFONT 2.1\nSTARTCHAR a\nENCODING 65\n", "t.bdf:3: the glyph that begins at line 2 has no ENDCHAR"},
        {"STARTFONT 2.1\n", "t.bdf:1: the font has no ENDFONT"},
        {"STARTFONT 2.1\nENDFONT\n", "t.bdf: the font gives neither FONT_ASCENT"},
        {bdf(glyph('A', "1", "1 1 0 0", "80\n"), "FONTBOUNDINGBOX 1 300 0 0\n"), "t.bdf: the font is 300 pixels high"},
    };
    for (const Case& c : cases) {
        try {
            ReadBdf(c.font, "t.bdf", 'B', 255);
            ADD_FAILURE() << "no error for\n" << c.font;
        } catch (const SourceError& e) {
            // rfind at position 0 tests for a prefix, so a case may give just the start of a
            // longer message.
            EXPECT_EQ((e.where + ": " + e.what).rfind(c.error, 0), 0u) << e.where << ": " << e.what;
        }
    }
    try {
        // The one glyph is 'A', below 'B', so nothing is left in 66..255. The message names the
        // file but no line.
        ReadBdf(bdf(glyph('A', "1", "1 1 0 0", "80\n")), "t.bdf", 'B', 255);
        ADD_FAILURE();
    } catch (const SourceError& e) {
        EXPECT_EQ(e.where + ": " + e.what, "t.bdf: the font has no glyphs with codes 66..255");
    }
}

// A data image takes a BDF font and a range of it; errors in the font say
// where the image source used it.
TEST(Bdf, DataImageFontsFromBdfFiles)
{
    // A folder owned by this test, because tests run in parallel.
    std::filesystem::path dir = TestTempPath("bdfimage");
    std::filesystem::create_directories(dir);
    // The upper-case .BDF extension is part of what is tested: the image source refers to this
    // name.
    WriteFile((dir / "f.BDF").string(), bdf(glyph('A', "4", "3 3 0 0", "40\nA0\nE0\n") +
                                            glyph('B', "4", "3 3 0 0", "C0\nE0\nC0\n") + glyph('C', "4", "3 3 0 0", "60\n80\n60\n")));
    WriteFile((dir / "bad.bdf").string(), bdf("STARTCHAR a\nSTARTCHAR b\n"));
    // first and last are the codes the built font must cover. An empty error means the build must
    // succeed; otherwise err must contain the text.
    struct Case {
        const char* source;
        int first, last;
        const char* error;
    } cases[] = {
        {"font 2 f.BDF\n", 'A', 'C', ""},
        {"font 2 \"f.BDF\" 0x42 67\n", 'B', 'C', ""},
        {"font 2 f.BDF 0x44 0x50\n", 0, 0, "src.lis:1: "},
        {"font 2 f.BDF 0x44\n", 0, 0, "src.lis:1: missing the last character code"},
        {"font 2 f.BDF 0x50 0x44\n", 0, 0, "src.lis:1: last character code 0x44 is out of range 80..255"},
        {"\nfont 2 bad.bdf\n", 0, 0, "bad.bdf:8: STARTCHAR inside a glyph (ENDCHAR missing before) (used at "},
    };
    for (const Case& c : cases) {
        WriteFile((dir / "src.lis").string(), c.source);
        std::vector<uint8_t> img;
        std::string err;
        bool ok = BuildDataImage((dir / "src.lis").string(), img, err);
        ASSERT_EQ(ok, !*c.error) << c.source << err;
        if (!ok) {
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
            continue;
        }
        // Image bytes 2n and 2n+1 hold the little-endian offset of font n; for font 2 these are
        // bytes 4 and 5.
        uint32_t off = img[4] | img[5] << 8;
        // Inside a font, bytes 4, 5 and 7 are the first code, the last code and the height; the
        // test font is 4 rows high.
        EXPECT_EQ(img[off + 4], c.first) << c.source;
        EXPECT_EQ(img[off + 5], c.last) << c.source;
        EXPECT_EQ(img[off + 7], 4) << c.source;
    }
    std::filesystem::remove_all(dir);
}

// The shipped fonts build into the image that docs/fonts.md describes:
// fonts 1..5, Latin-1 in the text fonts.
TEST(ShippedFonts, BuildIntoFontsOneToFive)
{
    std::vector<uint8_t> img;
    std::string err;
    // LUMETTA_SOURCE_DIR comes from the build, so the shipped sources are read in place.
    ASSERT_TRUE(BuildDataImage(std::string(LUMETTA_SOURCE_DIR) + "/fonts/fonts.lis", img, err)) << err;
    struct Font {
        int first, last, cell, height;
    } want[6] = {{}, {0x20, 0xFF, 5, 7}, {0x20, 0xFF, 6, 10}, {0x20, 0xFF, 8, 16}, {0x20, 0x3A, 16, 32}, {0x20, 0xFF, 6, 10}};
    for (int n = 1; n <= 5; n++) {
        uint32_t off = img[2 * n] | img[2 * n + 1] << 8;
        // The header bytes read below go up to off + 7, so off + 8 must lie inside the image.
        ASSERT_LT(off + 8, img.size()) << n;
        EXPECT_EQ(img[off + 4], want[n].first) << n;
        EXPECT_EQ(img[off + 5], want[n].last) << n;
        EXPECT_EQ(img[off + 6], want[n].cell) << n;
        EXPECT_EQ(img[off + 7], want[n].height) << n;
        if (want[n].last == 0xFF) {
            // The entry for 0xE9 in a font starting at 0x20 lies at 16 + 3 * 201 = 619; a nonzero
            // advance there means the glyph is present.
            EXPECT_NE(img[off + 16 + 3 * (0xE9 - want[n].first)], 0) << n << ": no e with acute";
        }
    }
}

} // namespace
