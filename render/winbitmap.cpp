#include "render/winbitmap.h"

#include "app/oled.h"
#include "graphics/bereich.h"
#include "kit/kitmain.h"
#include "module/vex.h"
#include "platform/host.h"

void ber2dib(int x1, int y1, int x2, int y2)
{
    WindowDraw(x1, y1, x2, y2);
}

void WindowDraw(int x1, int y1, int x2, int y2)
{
    int z = oled.zoom;
    Host_Repaint(x1 * z, y1 * z, x2 * z + z, y2 * z + z);
    if (oled.graphicModuleId)
        VexGrafikBereichOut(x1, y1, x2, y2);
}

void UpdateBereich()
{
    ber2dib(disp.upd.x1, disp.upd.y1, disp.upd.x2, disp.upd.y2);
}

void UpdateAktBer()
{
    disp.upd = disp.akt;
    UpdateBereich();
}

void UpdateDisplay()
{
    ber2dib(0, 0, disp.lastCol, disp.lastRow);
}

void WinBildGrey()
{
    WaitByte();
    WaitByte();
    int w = WaitByte();
    int h = WaitByte();
    if (w == 0)
        w = 256;
    for (long i = 0, n = static_cast<long>(h) * ((w + 1) / 2); i < n; i++)
        WaitDat();
}

void BLGbildGrey()
{
    for (int i = 0; i < 4; i++)
        WaitByte();
    int planes = WaitByte();
    int hasMask = WaitByte() != 0;
    int w = WaitByte();
    w |= WaitByte() << 8;
    int h = WaitByte();
    h |= WaitByte() << 8;
    // The mask (when flagged), layer 1, and layer 2 only when exactly two
    // layers follow the mask; otherwise layer 2 repeats layer 1.
    int read = hasMask + 1 + (planes - hasMask == 2);
    long planeSize = static_cast<long>((w + 7) / 8) * h;
    // A picture may announce gigabytes; after a restart there is no point
    // in counting them down as zeros.
    for (long i = 0, n = planeSize * read; i < n && !KitStopping(); i++)
        WaitDat();
}
