#include "graphics/bild.h"

#include "kit/extflash.h"
#include "kit/kitmain.h"

Bild bild;

static uint8_t nextbilddat(BildSource source)
{
    return source == BildFromImage ? ReadFlashNext() : WaitDat();
}

void BildLoad(BildSource source, int n)
{
    if (source == BildFromImage) {
        ReadFlashStart(2 * (0x10 + n));
        uint32_t off = ReadFlashNext();
        off |= ReadFlashNext() << 8;
        if (off == 0xFFFF)
            return;
        ReadFlashStart(off);
    }
    int w = nextbilddat(source);
    if (w == 0)
        w = 256;
    int h = nextbilddat(source);
    long n2 = static_cast<long>((w + 7) / 8) * h;
    for (long i = 0; i < n2; i++)
        nextbilddat(source);
}
