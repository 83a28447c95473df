// The terminal: every input byte outside a command prints at the cursor of a
// character grid that covers the display.
#pragma once
#include <atomic>
#include <cstdint>

#include "graphics/bereich.h"
#include "graphics/font.h"

struct Terminal {
    uint8_t column = 1, row = 1;       // cursor, 1-based
    uint8_t columns = 0, rows = 0;     // 0 disables the terminal
    uint8_t scrollPending = 0;
    std::atomic<uint8_t> cursorVisible{1};   // also set by typed input
    uint8_t savedColumn = 1, savedRow = 1, savedPending = 0;
    uint8_t cursorDrawn = 0;
    Area window;     // the grid's pixel rectangle
    Area cell;       // the cursor cell
    OutAttr attr;
};

extern Terminal term;

void TerminalOut(uint8_t c);
void TermCursorPos(int column, int row);
void TermCursorOn();
void TermCursorOff();
void IntTermCursInv();
void IntTermInit();
