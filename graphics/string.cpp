#include "graphics/string.h"

#include "kit/kitmain.h"

void String2Ram()
{
    for (;;) {
        uint8_t c = WaitDat();
        if (c == 0x5C)
            c = WaitDat();   // the escaped byte is a character, unless it ends the line
        if (c == 0 || c == 0x0A || c == 0x0D)
            return;
    }
}

void StringOut(char)
{
}
