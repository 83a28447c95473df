#include "records/extflash.h"

#include <cstdio>
#include <cstring>

#include "assets/embedded.h"
#include "platform/inflate.h"

// Built from assets/image/default.lis by lumetta-image at build time.
extern const EmbeddedBlob DefaultImage;

ExtFlash flash;

bool LoadDataImage(const uint8_t* deflated, size_t deflatedLen, const char* binPath)
{
    std::memset(flash.image, 0xFF, ExtFlash::Size);
    if (deflated && !UncompressInto(deflated, deflatedLen, flash.image, ExtFlash::Size))
        std::memset(flash.image, 0xFF, ExtFlash::Size);
    flash.cursor = 0;
    if (!binPath)
        return true;
    FILE* f = std::fopen(binPath, "rb");
    if (!f)
        return false;
    // A short file replaces only the bytes it holds.
    std::fread(flash.image, 1, ExtFlash::Size, f);
    bool ok = !std::ferror(f);   // a folder opens, but does not read
    std::fclose(f);
    return ok;
}

bool LoadBuiltinDataImage(const char* binPath)
{
    return LoadDataImage(DefaultImage.data, DefaultImage.size, binPath);
}

void ReadFlashStart(uint32_t offset)
{
    flash.cursor = offset;
}

uint8_t ReadFlashNext()
{
    if (flash.cursor >= ExtFlash::Size)
        return 0;
    return flash.image[flash.cursor++];
}
