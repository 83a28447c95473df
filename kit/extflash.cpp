/*
 * Keeps the data image in one static 64 KB block: LoadDataImage erases it, inflates into it and
 * lays a file over it, then resets the single cursor that ReadFlashStart places and ReadFlashNext
 * advances.
 */
#include "kit/extflash.h"

#include <cstdio>
#include <cstring>

#include "platform/inflate.h"

ExtFlash flash;

void LoadDataImage(const uint8_t* deflated, size_t deflatedLen, const char* binPath)
{
    std::memset(flash.image, 0xFF, ExtFlash::Size);
    if (deflated && !UncompressInto(deflated, deflatedLen, flash.image, ExtFlash::Size))
        std::memset(flash.image, 0xFF, ExtFlash::Size);
    if (binPath) {
        if (FILE* f = std::fopen(binPath, "rb")) {
            size_t n = std::fread(flash.image, 1, ExtFlash::Size, f);
            (void)n;   // a short file replaces only the bytes it holds
            std::fclose(f);
        }
    }
    flash.cursor = 0;
}

void ReadFlashStart(uint32_t offset)
{
    flash.cursor = offset;
}

uint8_t ReadFlashNext()
{
    // Past the image each read gives 0 and the cursor stays where it is.
    if (flash.cursor >= ExtFlash::Size)
        return 0;
    return flash.image[flash.cursor++];
}
