#include "graphics/bitmap.h"

#include "kit/rbuf.h"

int loadbild(int length, int, int)
{
    if (length > 0 && rbuf.fileBuf[0] == 0x1B)
        return 0;
    return -1;
}
