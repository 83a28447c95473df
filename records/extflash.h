// The 64 KB data image (fonts, pictures, macro tables), read through one
// cursor. The image is only ever read.
#pragma once
#include <cstddef>
#include <cstdint>

struct ExtFlash {
    static constexpr uint32_t Size = 65536;
    // Layout: word 0 is the used length (and entry 0 of the font table),
    // then the font and picture tables, the three macro tables at the
    // offsets in kit/makro.h, and the bodies from BodyStart on.
    static constexpr uint32_t FontTable = 0x0000;
    static constexpr uint32_t PictureTable = 0x0020;
    static constexpr uint32_t BodyStart = 0x0E30;
    uint8_t image[Size];
    uint32_t cursor = 0;
};

extern ExtFlash flash;

// Fills the image with 0xFF (the erased value), inflates `deflated` into its
// start and reads the file at `binPath` (when given and readable) over it.
// A stream that does not inflate leaves the image erased. Returns false when
// a file was named but could not be read.
bool LoadDataImage(const uint8_t* deflated, size_t deflatedLen, const char* binPath);
// The same with the image built into the program.
bool LoadBuiltinDataImage(const char* binPath);

void ReadFlashStart(uint32_t offset);
// The byte at the cursor, then the cursor advances; 0 at or beyond 64 KB.
uint8_t ReadFlashNext();
