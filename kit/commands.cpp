#include "kit/commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "records/catalogue.h"
#include "graphics/bereich.h"
#include "graphics/bild.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "graphics/gerade.h"
#include "graphics/string.h"
#include "graphics/terminal.h"
#include "kit/kitmain.h"
#include "kit/makro.h"
#include "kit/rbuf.h"
#include "module/vex.h"
#include "records/settings.h"
#include "records/trace.h"
#include "render/winbitmap.h"

GreyLayers greyLayers;

namespace {

uint8_t penSize(uint8_t n)
{
    return static_cast<uint8_t>(((n - 1) & 15) + 1);
}

void groupD()
{
    switch (WaitBuchst()) {
    case 'L': DisplayClear(); break;
    case 'S': DisplaySet(); break;
    case 'I': DisplayInvers(); break;
    case 'E':
        disp.displayOn = 1;
        UpdateDisplay();
        break;
    case 'A':
        disp.displayOn = 0;
        UpdateDisplay();
        break;
    }
}

void groupG()
{
    switch (WaitBuchst()) {
    case 'P':
        WaitXYstart();
        DrawPunkt(disp.akt.x1, disp.akt.y1);
        UpdateAktBer();
        break;
    case 'D':
        WaitXYstart();
        WaitXYend();
        kit.lineX = disp.akt.x2;
        kit.lineY = disp.akt.y2;
        DrawGerade();
        UpdateBereich();
        break;
    case 'W':
        disp.akt.x1 = kit.lineX;
        disp.akt.y1 = kit.lineY;
        WaitXYend();
        kit.lineX = disp.akt.x2;
        kit.lineY = disp.akt.y2;
        DrawGerade();
        UpdateBereich();
        break;
    case 'R':
        WaitXYecken();
        DrawRechteck();
        break;
    case 'V': disp.penMode = WaitByte() & 7; break;
    case 'Z':
        disp.penWidth = penSize(WaitByte());
        disp.penHeight = penSize(WaitByte());
        break;
    }
}

// The area comes after the second letter, whatever the letter is.
void groupR()
{
    uint8_t op = WaitBuchst();
    WaitXYecken();
    switch (op) {
    case 'L': BereichClear(); break;
    case 'S': BereichSet(); break;
    case 'I': BereichInvers(); break;
    case 'O': BereichBox(WaitByte()); break;
    }
}

// V, W and Z set the mode, rotation and zoom of text and pictures alike.
void outputAttribute(uint8_t op, OutAttr& a)
{
    switch (op) {
    case 'V': a.mode = WaitByte() & 7; break;
    case 'W': a.rot = WaitByte() & 1; break;
    case 'Z':
        a.zoomX = WaitZoom();
        a.zoomY = WaitZoom();
        break;
    }
}

// Text that draws nothing, or in another font than the one chosen, since
// the data image lacks the font: the most common surprise with graphic text.
void warnAboutFont()
{
    const FontRec& f = fonts.grafik;
    std::string n = std::to_string(f.number);
    if (!f.base)
        TraceWarning("text with no graphic font: font " + n +
                     " is not in the data image (the built-in image has no fonts), so nothing is drawn; ESC Z F 0 "
                     "selects the built-in 6x8 font, or use a data image with fonts (docs/fonts.md)");
    else if (!FontExists(f.number))
        TraceWarning("font " + n + " is not in the data image: the text uses the font selected before it");
}

void text(char alignment)
{
    WaitXYstart();
    String2Ram(WaitDat);
    if (Tracing())
        warnAboutFont();
    StringOut(alignment);
}

void groupZ()
{
    switch (uint8_t op = WaitBuchst()) {
    case 'L':
    case 'C':
    case 'R': text(static_cast<char>(op)); break;
    case 'F': SetGrafikFont(WaitByte()); break;
    case 'Y': fonts.grafik.lineSpacing = WaitByte() & 15; break;
    default: outputAttribute(op, disp.textAttr);
    }
}

void groupU()
{
    switch (uint8_t op = WaitBuchst()) {
    case 'I': {
        WaitXYstart();
        int n = WaitByte();
        BildLoad(BildFromImage, n, nullptr);
        break;
    }
    case 'L':
        WaitXYstart();
        BildLoad(BildFromInput, 0, WaitDat);
        break;
    case 'G': WinBildGrey(); break;
    case 'T': BLGbildGrey(); break;
    default: outputAttribute(op, disp.picAttr);
    }
}

void groupT()
{
    switch (WaitBuchst()) {
    case 'C': term.cursorVisible = WaitByte() & 1; break;
    case 'P': {
        int col = WaitByte();
        int row = WaitByte();
        TermCursorPos(col, row);
        if (oled.textModuleId) {
            VexTextCursorPos(term.column, term.row);
            if (term.scrollPending)
                VexByteOut(0x0D, 0);
        }
        term.scrollPending = 0;
        break;
    }
    case 'S':
        term.savedColumn = term.column;
        term.savedRow = term.row;
        term.savedPending = term.scrollPending;
        break;
    case 'R':
        term.scrollPending = term.savedPending;
        TermCursorPos(term.savedColumn, term.savedRow);
        break;
    }
}

void groupM()
{
    switch (uint8_t op = WaitBuchst()) {
    case 'N': MakroInit(MacroTableNormal, WaitByte()); break;
    case 'T': MakroInit(MacroTablePowerOn, WaitByte()); break;
    case 'M': MakroInit(MacroTableDemo, WaitByte()); break;
    case 'A':
    case 'J':
    case 'E': {
        MacroKind kind = op == 'A' ? LoopUp : op == 'J' ? PingUp : OnceUp;
        uint8_t a = WaitByte(), b = WaitByte(), t = WaitByte();
        AutoMakroStart(kind, a, b, t);
        break;
    }
    case 'G': {
        uint8_t n = WaitByte(), t = WaitByte();
        AutoMakroOnce(n, t);
        break;
    }
    case 'D': {
        int p = WaitByte(), k = WaitByte();
        uint8_t a = WaitByte(), b = WaitByte(), t = WaitByte();
        ProzMakroDefine(p, k, a, b, t);
        break;
    }
    case 'Z': {
        int p = WaitByte();
        ProzMakroInterval(p, WaitByte());
        break;
    }
    case 'S': makro.procEnabled = WaitByte() & 1; break;
    }
}

// One block of a BMP sent through the input. Bytes beyond the file buffer are
// read and dropped, and a stream that runs past its announced size is given
// up, so that the next picture starts cleanly.
void pictureStreamBlock()
{
    int n = WaitDat();
    uint8_t block[255];
    for (int i = 0; i < n; i++)
        block[i] = WaitDat();
    // The file buffer is the loader's too, which a drop runs on the other thread.
    std::lock_guard<std::mutex> l(rbuf.pendingLock);
    if (kit.picStreamLen == 0)
        kit.picStreamPos = 0;
    for (int i = 0; i < n; i++) {
        if (kit.picStreamPos < static_cast<int32_t>(Rbuf::FileBufSize))
            rbuf.fileBuf[kit.picStreamPos] = block[i];
        kit.picStreamPos++;
    }
    if (kit.picStreamLen == 0 && kit.picStreamPos >= 4 && rbuf.fileBuf[0] == 'B' && rbuf.fileBuf[1] == 'M')
        kit.picStreamLen = rbuf.fileBuf[2] | rbuf.fileBuf[3] << 8;
    if (kit.picStreamLen > 0 && kit.picStreamPos == kit.picStreamLen) {
        int size = loadbild(rbuf.fileBuf, kit.picStreamLen, 0, 0, rbuf.cmdBuf, settings.greymode);
        if (size > 0)
            blk2Rbuf(rbuf.cmdBuf, size, TracePicture);
        kit.picStreamLen = 0;
    } else if (kit.picStreamLen > 0 && kit.picStreamPos > kit.picStreamLen) {
        kit.picStreamLen = 0;
    } else if (kit.picStreamPos >= static_cast<int32_t>(Rbuf::FileBufSize)) {
        kit.picStreamLen = 0;
    }
}

void groupS()
{
    if (WaitBuchst() == 'B')
        pictureStreamBlock();
}

} // namespace

void readlayer(uint8_t* buffer, long count)
{
    // A picture may announce gigabytes; once a restart or quit is pending
    // the rest would only be read as zeros.
    for (long i = 0; i < count && !KitStopping(); i++) {
        uint8_t b = WaitDat();
        if (buffer)
            buffer[i] = b;
    }
}

void WinBildGrey()
{
    int x = WaitByte();
    int y = WaitByte();
    int w = WaitByte();
    int h = WaitByte();
    if (w == 0)
        w = 256;
    // Two pixels a byte; an odd width still writes both nibbles of the last.
    int n = (w + 1) / 2;
    uint8_t levels[128];
    for (int r = 0; r < h; r++) {
        readlayer(levels, n);
        if (settings.greymode)
            DibGreyRow(x, y + r, levels, 2 * n);
    }
    // The redraw covers what was written, the extra pixel of an odd width
    // included, or the window and a real module would miss it.
    if (settings.greymode)
        WindowDrawClipped(x, y, x + 2 * n - 1, y + h - 1);
}

void BLGbildGrey()
{
    int x = WaitByte();
    int y = WaitByte();
    WaitByte();
    WaitByte();
    int planes = WaitByte();
    int hasMask = WaitByte() != 0;
    int w = WaitByte();
    w |= WaitByte() << 8;
    int h = WaitByte();
    h |= WaitByte() << 8;
    long size = static_cast<long>((w + 7) / 8) * h;
    // A plane too big for the buffers is read past, so that the stream stays
    // in step, and nothing is drawn.
    bool fits = size <= GreyLayers::Size;
    GreyLayers& g = greyLayers;
    auto into = [fits](uint8_t* buffer) { return fits ? buffer : nullptr; };
    if (hasMask)
        readlayer(into(g.mask), size);
    else if (fits)
        std::memset(g.mask, 0xFF, size);
    readlayer(into(g.layer1), size);
    if (planes - hasMask == 2)
        readlayer(into(g.layer2), size);
    else if (fits)
        std::memcpy(g.layer2, g.layer1, size);
    if (!fits || !settings.greymode)
        return;
    DibGreyLayers(x, y, w, h, g.mask, g.layer1, g.layer2);
    WindowDrawClipped(x, y, x + w - 1, y + h - 1);
}

void KitCommand(uint8_t group)
{
    switch (group) {
    case 'D': groupD(); break;
    case 'G': groupG(); break;
    case 'M': groupM(); break;
    case 'R': groupR(); break;
    case 'S': groupS(); break;
    case 'T': groupT(); break;
    case 'U': groupU(); break;
    case 'X': KitWaitTicks(WaitByte()); break;
    case 'Z': groupZ(); break;
    default: TerminalOut(group, kit.demoState != 0); break;
    }
}
