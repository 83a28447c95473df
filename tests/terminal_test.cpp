#include <gtest/gtest.h>

#include "graphics/terminal.h"
#include "tests/fixture.h"

namespace {

const std::string LF = "\n", FF = "\f", CR = "\r";

std::string cursor()
{
    return std::to_string(term.column) + "," + std::to_string(term.row) + (term.scrollPending ? " pending" : "");
}

std::string at(int column, int row)
{
    return "\x1bTP" + B(column, row);
}

// n characters, a different letter for every grid row of `columns`.
std::string rowsOfLetters(int n, int columns)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += static_cast<char>('B' + i / columns);
    return s;
}

// The first n cells of a text buffer row.
std::string textRow(int row, int n)
{
    return std::string(term.text[row - 1], term.text[row - 1] + n);
}

std::string cellAscii(int column, int row)
{
    return DisplayAscii(6 * (column - 1), 8 * (row - 1), 6 * column - 1, 8 * row - 1);
}

const std::string Blank = RomGlyphAscii('C', ' ');

// Terminal on PNL-G2: a 21 x 8 grid of 6 x 8 cells, cursor hidden.
using TerminalTest = KitTest;

TEST_F(TerminalTest, WrapLeavesTheScrollForTheNextCharacter)
{
    start();
    run(rowsOfLetters(21, 21));
    EXPECT_EQ(cursor(), "1,2");
    run(rowsOfLetters(168, 21).substr(21));
    EXPECT_EQ(cursor(), "1,8 pending");
    EXPECT_EQ(cellAscii(1, 1), RomGlyphAscii('C', 'B'));   // not scrolled yet
    std::string below = DisplayAscii(0, 8, 127, 63);
    run("A");
    EXPECT_EQ(DisplayAscii(0, 0, 127, 55), below);
    EXPECT_EQ(cellAscii(1, 8), RomGlyphAscii('C', 'A'));
    EXPECT_EQ(LitPixels(6, 56, 127, 63), 0);
    EXPECT_EQ(cursor(), "2,8");
}

TEST_F(TerminalTest, LineFeedAndCarriageReturn)
{
    struct Case {
        const char* name;
        std::string setup, input;
        const char* cursor;
        char firstCell;   // M: not scrolled, N: scrolled once
    } cases[] = {
        {"LF mid-grid", at(5, 3), LF, "5,4", 'M'},
        {"LF on the last row", at(5, 8), LF, "5,8", 'N'},
        {"LF with a scroll pending", at(21, 8) + "x", LF, "1,8", 'N'},
        {"CR on the last row", at(5, 8), CR, "1,8", 'M'},
        {"CR with a scroll pending", at(21, 8) + "x", CR, "1,8", 'N'},
        {"character with a scroll pending", at(21, 8) + "x", "x", "2,8", 'N'},
        {"ESC T P drops a pending scroll", at(21, 8) + "x", at(3, 8), "3,8", 'M'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        run("M" + at(1, 2) + "N" + c.setup + c.input);
        EXPECT_EQ(cursor(), c.cursor);
        EXPECT_EQ(cellAscii(1, 1), RomGlyphAscii('C', c.firstCell));
        KitDriverStop();
    }
}

TEST_F(TerminalTest, FormFeedClearsTheWholeDisplayAndHomes)
{
    struct Case {
        int module;
        int demo;
        int lit;   // the cursor shows again unless a demo runs
    } cases[] = {
        {PNL_G2, 0, 48},
        {PNL_G2, 2, 0},
        {10, 0, 48},   // PNL-G6: the 10 x 6 grid leaves columns 60..63 beside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("module " + std::to_string(c.module) + ", demo " + std::to_string(c.demo));
        start(c.module);
        run("xy" + at(3, 4) + "z" + "\x1b" "DS");
        kit.demoState = c.demo;
        run(FF);
        EXPECT_EQ(LitPixels(), c.lit);
        EXPECT_EQ(LitPixels(0, 0, 5, 7), c.lit);
        EXPECT_EQ(cursor(), "1,1");
        EXPECT_EQ(textRow(1, 2) + textRow(4, 3).back(), "   ");
        kit.demoState = 0;
        KitDriverStop();
    }
}

// Only LF, FF and CR are interpreted; every other byte has a glyph.
TEST_F(TerminalTest, ControlBytesPrintAsGlyphs)
{
    start();
    for (uint8_t code : {0x00, 0x07, 0x08, 0x09, 0x0B, 0x7F, 0xFF}) {
        SCOPED_TRACE("code " + std::to_string(code));
        run(FF + B(code));
        EXPECT_EQ(cursor(), "2,1");
        EXPECT_EQ(term.text[0][0], code);
        EXPECT_EQ(cellAscii(1, 1), RomGlyphAscii('C', code));
    }
    run(FF + "\x1b" + B(0x01));   // ESC before a byte that starts no command
    EXPECT_EQ(cellAscii(1, 1), RomGlyphAscii('C', 0x01));
}

TEST_F(TerminalTest, CursorPositionStaysInsideTheGrid)
{
    struct Case {
        int column, row;
        const char* cursor;
    } cases[] = {
        {30, 30, "21,8"}, {0, 0, "1,1"}, {5, 0, "5,1"}, {0, 7, "1,7"}, {21, 8, "21,8"}, {4, 3, "4,3"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        run(FF + at(c.column, c.row));
        EXPECT_EQ(cursor(), c.cursor);
        int col = term.column, row = term.row;
        run("A");
        EXPECT_EQ(cellAscii(col, row), RomGlyphAscii('C', 'A'));
    }
}

TEST_F(TerminalTest, SaveAndRestoreTheCursor)
{
    start();
    run(at(4, 5) + "\x1bTS" + "xyz" + LF + "\x1bTR");
    EXPECT_EQ(cursor(), "4,5");
    // A pending scroll is part of what is saved.
    run(FF + "M" + at(21, 8) + "x" + "\x1bTS" + at(3, 3) + "q" + "\x1bTR");
    EXPECT_EQ(cursor(), "1,8 pending");
    run("A");
    EXPECT_EQ(cellAscii(1, 1), Blank);   // M scrolled away
    EXPECT_EQ(cellAscii(1, 8), RomGlyphAscii('C', 'A'));
}

// The cursor cell, as the shown cursor lights it, and the ink of an A
// printed there: double-height rows draw the glyph six times as tall.
TEST_F(TerminalTest, RowsOfEveryTextLayout)
{
    struct Case {
        int module, column, row;
        const char* cell;
        const char* ink;
    } cases[] = {
        {0, 1, 1, "0,0..11,23", "0,0..9,20"},   // 4x20
        {0, 1, 2, "0,24..11,47", "0,24..9,44"},
        {0, 1, 3, "0,48..11,71", "0,48..9,68"},
        {0, 20, 4, "228,72..239,95", "228,72..237,92"},
        {1, 1, 1, "0,0..11,47", "0,0..9,41"},   // 3x20 Top
        {1, 1, 2, "0,48..11,71", "0,48..9,68"},
        {1, 1, 3, "0,72..11,95", "0,72..9,92"},
        {2, 1, 1, "0,0..11,23", "0,0..9,20"},   // 3x20 Middle
        {2, 1, 2, "0,24..11,71", "0,24..9,65"},
        {2, 1, 3, "0,72..11,95", "0,72..9,92"},
        {3, 1, 1, "0,0..11,23", "0,0..9,20"},   // 3x20 Bottom
        {3, 1, 2, "0,24..11,47", "0,24..9,44"},
        {3, 1, 3, "0,48..11,95", "0,48..9,89"},
        {4, 1, 1, "0,0..11,47", "0,0..9,41"},   // 2x20
        {4, 1, 2, "0,48..11,95", "0,48..9,89"},
        {PNL_G2, 21, 8, "120,56..125,63", "120,56..124,62"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("module " + std::to_string(c.module) + ", cell " + std::to_string(c.column) + "," +
                     std::to_string(c.row));
        start(c.module);
        run("\x1bTC" + B(1) + at(c.column, c.row));
        EXPECT_EQ(LitBox(), c.cell);
        run("\x1bTC" + B(0) + "A");
        EXPECT_EQ(LitBox(), c.ink);
        KitDriverStop();
    }
}

const std::string ShowCursor = "\x1bTC" + B(1);

// On the text module a scroll rebuilds the display from the text buffer:
// the result must be what printing the remaining lines afresh gives, the
// cursor included.
TEST_F(TerminalTest, TextModuleScrollRebuildsTheRows)
{
    for (int module = 0; module <= 4; module++) {
        for (const std::string& cursorOn : {std::string(), ShowCursor}) {
            SCOPED_TRACE("text layout " + std::to_string(module) + (cursorOn.empty() ? "" : ", cursor shown"));
            start(module);
            int rows = term.rows;
            std::string lines = rowsOfLetters(20 * (rows + 1), 20);
            // The last character is the one that scrolls.
            run(cursorOn + lines + "e");
            std::string scrolled = DisplayAscii(0, 0, 239, 95);
            KitDriverStop();
            start(module);
            run(cursorOn + lines.substr(40) + "e");
            EXPECT_EQ(scrolled, DisplayAscii(0, 0, 239, 95));
            EXPECT_EQ(cursor(), "2," + std::to_string(rows));
            KitDriverStop();
        }
    }
}

TEST_F(TerminalTest, LineFeedOnTheTextModuleScrollsAtOnce)
{
    start(PNL_T1_4x20);
    run("one" + LF + "two" + LF + "three" + LF + "four" + LF);
    EXPECT_EQ(cursor(), "16,4");
    EXPECT_EQ(textRow(1, 6), "   two");
    EXPECT_EQ(textRow(4, 4), "    ");
    std::string shown = DisplayAscii(0, 0, 239, 95);
    KitDriverStop();
    start(PNL_T1_4x20);
    run(at(4, 1) + "two" + LF + "three" + LF + "four");
    EXPECT_EQ(DisplayAscii(0, 0, 239, 95), shown);
}

// Each character of a character is '1' when the cursor cell looks as it did
// before the first tick.
TEST_F(TerminalTest, CursorBlinksEvery600msWhileIdle)
{
    struct Case {
        const char* name;
        std::string setup;
        const char* unchanged;   // after ticks 1..13
    } cases[] = {
        {"visible", "\x1bTC" + B(1), "1111100000011"},
        {"hidden", "", "1111111111111"},
        {"scroll pending", "\x1bTC" + B(1) + at(21, 8) + "x", "1111111111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        run(c.setup);
        int col = term.column, row = term.row;
        std::string before = cellAscii(col, row);
        std::string seen;
        for (int t = 0; t < 13; t++) {
            KitDriverTicks(1);
            seen += cellAscii(col, row) == before ? '1' : '0';
        }
        EXPECT_EQ(seen, c.unchanged);
        KitDriverStop();
    }
}

// A new character ROM from the menu redraws the terminal on the interpreter
// thread, as if the text had been printed with it.
TEST_F(TerminalTest, RomChangeRedrawsTheTerminal)
{
    struct Case {
        const char* name;
        int module;
        std::string text;
    } cases[] = {
        {"cursor mid-row", PNL_T1_4x20, "A$\\" + LF + CR + "xyz"},
        {"cursor shown", PNL_T1_4x20, ShowCursor + "A$\\" + LF + CR + "xyz"},
        {"cursor shown at home", PNL_T1_4x20, ShowCursor + "xyz" + FF},
        {"full grid, scroll pending", 2, rowsOfLetters(60, 20)},
        {"graphic module: nothing to redraw", PNL_G2, "A$\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.module);
        settings.font = 'A';
        begin();
        run(c.text);
        std::string pending = cursor();
        settings.font = 'B';
        KitRequestTermFont();
        KitDriverRunUntilIdle();
        std::string redrawn = DisplayAscii(0, 0, disp.lastCol, disp.lastRow);
        EXPECT_EQ(cursor(), pending);
        KitDriverStop();
        prepare(c.module);
        settings.font = c.module == PNL_G2 ? 'A' : 'B';
        begin();
        run(c.text);
        EXPECT_EQ(redrawn, DisplayAscii(0, 0, disp.lastCol, disp.lastRow));
        KitDriverStop();
    }
}

// The last cell of every graphic module's grid lies on its display, and a
// line feed there scrolls the display up by one text row.
TEST_F(TerminalTest, EveryGraphicGridFitsAndScrolls)
{
    struct Case {
        int module;
        const char* ink;
        const char* scrolled;
    } cases[] = {
        {5, "96,56..100,62", "96,48..100,54"},      // PNL-G1 102 x 64, 17 x 8
        {6, "120,56..124,62", "120,48..124,54"},    // PNL-G2 128 x 64, 21 x 8
        {8, "90,8..94,14", "90,0..94,6"},           // PNL-G4 96 x 16, 16 x 2
        {10, "54,40..58,46", "54,32..58,38"},       // PNL-G6 64 x 48, 10 x 6
        {11, "120,24..124,30", "120,16..124,22"},   // PNL-G7 128 x 32, 21 x 4
        {13, "120,120..124,126", "120,112..124,118"},   // PNL-G9 128 x 128, 21 x 16
        {15, "246,56..250,62", "246,48..250,54"},   // PNL-G11 256 x 64, 42 x 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("module " + std::to_string(c.module));
        start(c.module);
        run(at(255, 255) + "A");
        EXPECT_EQ(LitBox(), c.ink);
        run(LF);
        EXPECT_EQ(LitBox(), c.scrolled);
        KitDriverStop();
    }
}

// The 42-column grids keep whole rows in the text buffer.
TEST_F(TerminalTest, TextBufferRowsHoldTheFullWidth)
{
    start(PNL_G11);
    std::string text = rowsOfLetters(42 * 8, 42);
    run(text + "x");
    for (int r = 1; r <= 7; r++)
        EXPECT_EQ(textRow(r, 42), text.substr(42 * r, 42)) << "row " << r;
    EXPECT_EQ(textRow(8, 42), "x" + std::string(41, ' '));
}

} // namespace
