// Any pin sequence and any bit-mode calls, on any module: the virtual board
// must decode them without reading or writing outside its records, and its
// glass and text lines must stay readable afterwards.
//
// Input: the first byte picks the module (low five bits, modulo 17) and
// whether transfers are logged (bit 7). Then operations: a byte below 0x80
// is followed by that many + 1 pin bytes to write; 0x80 and above is a bit-mode
// call with the next byte as its mask: bit 6 set mode 0x20 (CBUS), else
// bit 5 set mode 1 (data lines), else the low five bits as the mode.
#include <cstddef>
#include <cstdint>

#include "graphics/font.h"
#include "module/vboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool fontsReady = (InitFonts(), true);
    (void)fontsReady;
    if (size < 1)
        return 0;
    VBoardPlug((data[0] & 31) % 17);
    vboard.logTransfers = data[0] & 0x80;
    size_t i = 1;
    while (i < size) {
        uint8_t op = data[i++];
        if (op < 0x80) {
            size_t n = op + 1u;
            if (n > size - i)
                n = size - i;
            VBoardWrite(data + i, n);
            i += n;
        } else if (i < size) {
            uint8_t mode = (op & 0x40) ? 0x20 : (op & 0x20) ? 1 : op & 0x1F;
            VBoardBitMode(data[i++], mode);
        }
    }
    VBoardPicture g = VBoardGlass(data[0] & 0x40);
    if (g.level.size() != static_cast<size_t>(g.width) * g.height)
        __builtin_trap();
    for (int row = -1; row <= 4; row++)
        VBoardTextLine(row);
    return 0;
}
