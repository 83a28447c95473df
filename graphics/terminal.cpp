#include "graphics/terminal.h"

#include <algorithm>

#include "app/oled.h"

Terminal term;

void TerminalOut(uint8_t)
{
}

void TermCursorPos(int column, int row)
{
    term.column = static_cast<uint8_t>(std::clamp<int>(column, 1, std::max<int>(term.columns, 1)));
    term.row = static_cast<uint8_t>(std::clamp<int>(row, 1, std::max<int>(term.rows, 1)));
}

void TermCursorOn()
{
}

void TermCursorOff()
{
}

void IntTermCursInv()
{
}

void IntTermInit()
{
    term.window = disp.akt;
    term.cursorDrawn = 0;
    term.column = 1;
    term.row = 1;
    term.columns = static_cast<uint8_t>(oled.termCols);
    term.rows = static_cast<uint8_t>(oled.termRows);
    term.scrollPending = 0;
    term.cursorVisible = 1;
}
