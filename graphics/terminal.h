// The terminal: every input byte outside a command prints at the cursor of a
// character grid that covers the display. The text buffer keeps what the
// grid shows, so that the text module can be rebuilt from it.
#pragma once
#include <atomic>
#include <cstdint>

#include "graphics/bereich.h"
#include "graphics/font.h"

// Which rows of the text module are twice as high; the graphic modules and
// the 4x20 layout have none. In the order of the text layouts' module index.
enum TermLayout : uint8_t { EvenRows, DoubleFirst, DoubleSecond, DoubleThird, DoubleAll };

struct Terminal {
    // The largest grid a 256 x 256 display holds with the 6 x 8 font.
    static constexpr int MaxColumns = 42, MaxRows = 32;
    uint8_t column = 1, row = 1;       // cursor, 1-based
    uint8_t columns = 0, rows = 0;     // 0 disables the terminal
    uint8_t scrollPending = 0;
    std::atomic<uint8_t> cursorVisible{1};   // also set by typed input
    uint8_t savedColumn = 1, savedRow = 1, savedPending = 0;
    uint8_t cursorDrawn = 0;
    uint8_t toModule = 0;   // output goes to a real text module
    TermLayout layout = EvenRows;
    Area window;     // the grid's pixel rectangle
    Area cell;       // the cursor cell
    OutAttr attr;
    uint8_t text[MaxRows][MaxColumns];
};

extern Terminal term;

// Prints c at the cursor, or moves the cursor for LF, FF and CR. A form feed
// shows the cursor again unless the demo is on (`demo`): the demo keeps it
// hidden.
void TerminalOut(uint8_t c, bool demo);
// Moves the cursor, kept inside the grid.
void TermCursorPos(int column, int row);
void TermCursorOn();
void TermCursorOff();
void IntTermCursInv();
void TermClear();
// Performs a pending scroll.
void TermScroll();
// Rebuilds the display from the text buffer.
void RedrawTerminal();
void IntTermInit();
