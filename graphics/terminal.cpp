/*
 * Terminal output on the graphic display. Each byte given to TerminalOut either moves the cursor
 * (LF, FF, CR) or is drawn as a terminal-font glyph in the cursor's cell and stored in the
 * character grid term.text, which is also sent to the text module when toModule is set. A cursor
 * that runs past the last row only sets scrollPending, and the next output scrolls the grid and
 * the window first. The cursor is an inverted cell: it is hidden before each change and shown
 * again afterwards. RedrawTerminal rebuilds the screen by feeding the grid back through
 * TerminalOut.
 */
#include "graphics/terminal.h"

#include <algorithm>
#include <cstring>

#include "records/catalogue.h"
#include "graphics/string.h"
#include "platform/refresh.h"
#include "render/winbitmap.h"

Terminal term;

namespace {

constexpr uint8_t LF = 0x0A, FF = 0x0C, CR = 0x0D;
// Controller commands of the text module: return to the line start, and the
// same after the display scrolled (sent when a wrap leaves a scroll pending).
constexpr uint8_t ModuleReturn = 0x0D, ModuleReturnPending = 0x0C;

void clearText()
{
    std::memset(term.text, ' ', sizeof term.text);
}

// A cursor that ran past the last row stays on it; the next output scrolls.
void checkzeile()
{
    // Rows and columns count from 1, so only a row greater than term.rows is past the grid.
    if (term.row > term.rows) {
        term.row = term.rows;
        term.scrollPending = 1;
    }
}

void AsciiTerminal(uint8_t c)
{
    SetAscii(c, fonts.term, term.attr);
    UpdateAktBer();
}

void TermAscOut(uint8_t c)
{
    disp.akt.x1 = term.cell.x1;
    disp.akt.y1 = term.cell.y1;
    AsciiTerminal(c);
    // The grid is indexed from 0, so cell (1, 1) is text[0][0].
    term.text[term.row - 1][term.column - 1] = c;
    if (term.toModule)
        VexTextBereichOut(term.column, term.row, term.column, term.row);
}

// The pixel rectangle of the cursor's character cell. On the text module's
// double-height rows the glyphs are drawn twice as tall, so the terminal's
// zoom y follows the row.
void IntTermCursorPix()
{
    const Area& w = term.window;
    if (!term.columns || !term.rows) {
        term.cell = w;
        return;
    }
    int cw = fonts.term.width * term.attr.zoomX;
    int fh = fonts.term.height, zy = oled.magY, s = fonts.term.lineSpacing;
    int row = term.row, h = zy, top = w.y1;
    switch (term.layout) {
    // For example, with font height 8, zoom 1 and spacing 2, row 3 starts 20 pixels below the
    // window's top.
    case EvenRows: top += (row - 1) * (fh * h + s); break;
    case DoubleFirst:
        if (row == 1)
            h = 2 * zy;
        else
            top += row * fh * zy;
        break;
    case DoubleSecond:
        if (row == 2)
            h = 2 * zy;
        // Row 2 covers heights 1 and 2, so row 3 starts 3 heights down.
        top += (row == 1 ? 0 : row == 2 ? 1 : 3) * fh * zy;
        break;
    case DoubleThird:
        if (row == 3)
            h = 2 * zy;
        top += (row - 1) * fh * zy;
        break;
    case DoubleAll:
        h = 2 * zy;
        top += (row - 1) * (fh * h + s);
        break;
    }
    int left = w.x1 + (term.column - 1) * cw;
    term.cell = {left, top, std::min(left + cw - 1, w.x2), std::min(top + fh * h - 1, w.y2)};
    // Glyphs drawn in this cell take the row's height as their vertical zoom.
    term.attr.zoomY = static_cast<uint8_t>(h);
}

void IntTermScroll()
{
    for (int r = 1; r < term.rows; r++)
        std::memcpy(term.text[r - 1], term.text[r], term.columns);
    std::memset(term.text[term.rows - 1], ' ', term.columns);
    if (term.toModule) {
        RedrawTerminal();
        VexTextBereichOut(1, 1, term.columns, term.rows);
        VexByteOut(ModuleReturn, 0);
        return;
    }
    const Area& w = term.window;
    int s = fonts.term.lineSpacing;
    int pitch = fonts.term.height * oled.magY + s;
    // The rows below the first move up one pitch, and the area from here down is cleared. With 4
    // rows, pitch 10 and spacing 2, the copy starts at y1 + 10 and the clear starts at y1 + 28.
    int shift = (term.rows - 1) * pitch - s;
    if (shift > 0) {
        disp.akt = {w.x1, w.y1 + pitch, w.x2, w.y2};
        disp.xt = w.x1;
        disp.yt = w.y1;
        CopyBereich();
        disp.akt = {w.x1, w.y1 + shift, w.x2, w.y2};
    } else {
        disp.akt = w;   // a one-row grid just clears
    }
    // Mode 4 is the same clear that TermClear applies to the whole window.
    Bereich(4, 0);
    disp.upd = w;
    UpdateBereich();
}

void replay(int row, int cells)
{
    // Going through TerminalOut moves the cursor and wraps lines just as the original output did.
    for (int c = 0; c < cells; c++)
        TerminalOut(term.text[row - 1][c], false);
}

} // namespace

void TerminalOut(uint8_t c, bool demo)
{
    if (!term.columns || !term.rows)
        return;
    TermCursorOff();
    switch (c) {
    case LF:
        // While a scroll is pending the cursor already sits on the last row, so the scroll alone
        // gives the new line.
        if (!term.scrollPending) {
            term.row++;
            checkzeile();
        }
        if (term.scrollPending)
            TermScroll();
        if (term.toModule) {
            VexTextCursorPos(term.column, term.row);
            VexByteOut(ModuleReturn, 0);
        }
        break;
    case FF:
        TermClear();
        term.column = term.row = 1;
        if (!demo)
            term.cursorVisible = 1;
        break;
    case CR:
        term.column = 1;
        if (term.scrollPending)
            TermScroll();
        break;
    default:
        if (term.scrollPending)
            TermScroll();
        TermAscOut(c);
        if (++term.column > term.columns) {
            term.column = 1;
            term.row++;
            checkzeile();
            if (term.toModule) {
                VexTextCursorPos(term.column, term.row);
                VexByteOut(term.scrollPending ? ModuleReturnPending : ModuleReturn, 0);
            }
        }
    }
    TermCursorPos(term.column, term.row);
    TermCursorOn();
}

void TermCursorPos(int column, int row)
{
    // The upper bound is at least 1, so an empty grid still clamps to (1, 1).
    term.column = static_cast<uint8_t>(std::clamp<int>(column, 1, std::max<int>(term.columns, 1)));
    term.row = static_cast<uint8_t>(std::clamp<int>(row, 1, std::max<int>(term.rows, 1)));
    IntTermCursorPix();
}

void IntTermCursInv()
{
    disp.akt = term.cell;
    Bereich(3, 1);
    UpdateAktBer();
    // Inverting the same cell twice restores it, so the flag only toggles.
    term.cursorDrawn ^= 1;
}

void TermCursorOn()
{
    // No cursor is shown while a scroll is pending, because its cell is about to move.
    if (!term.cursorDrawn && term.cursorVisible && !term.scrollPending)
        IntTermCursInv();
}

void TermCursorOff()
{
    if (term.cursorDrawn)
        IntTermCursInv();
}

void TermClear()
{
    term.scrollPending = 0;
    disp.akt = term.window;
    Bereich(4, 0);
    UpdateAktBer();
    clearText();
    if (term.toModule)
        VexInit();
}

void TermScroll()
{
    term.scrollPending = 0;
    IntTermScroll();
}

void RedrawTerminal()
{
    // Clearing the display takes a shown cursor with it; hide it first so
    // that its drawn flag stays true.
    TermCursorOff();
    uint8_t toModule = term.toModule;
    // With toModule cleared, the replay does not resend every cell to the module.
    term.toModule = 0;
    int c0 = term.column, r0 = term.row;
    bool full = term.scrollPending;
    term.scrollPending = 0;
    DisplayClear();
    TermCursorPos(1, 1);
    // A full grid replays every cell and ends with the scroll pending again.
    int lastRow = full ? term.rows : r0;
    for (int r = 1; r <= lastRow; r++)
        replay(r, full || r < lastRow ? term.columns : c0 - 1);
    TermCursorOff();
    term.toModule = toModule;
}

void IntTermInit()
{
    term.window = disp.akt;
    term.cursorDrawn = 0;
    term.column = 1;
    term.row = 1;
    // The grid is capped at the size of the text buffer.
    term.columns = static_cast<uint8_t>(std::min(oled.termCols, Terminal::MaxColumns));
    term.rows = static_cast<uint8_t>(std::min(oled.termRows, Terminal::MaxRows));
    term.scrollPending = 0;
    term.savedColumn = term.savedRow = 1;
    term.savedPending = 0;
    term.cursorVisible = 1;
    term.toModule = oled.textModuleId != 0;
    // Only the text module has rows of mixed height, chosen by oled.index.
    term.layout = oled.textModuleId ? static_cast<TermLayout>(oled.index) : EvenRows;
    IntTermCursorPix();
    clearText();
}
