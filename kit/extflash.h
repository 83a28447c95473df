// The 64 KB data image (fonts, pictures, macro tables), read through one
// cursor. The image is only ever read.
#pragma once
#include <cstddef>
#include <cstdint>

struct ExtFlash {
    static constexpr uint32_t Size = 65536;
    uint8_t image[Size];
    uint32_t cursor = 0;
};

extern ExtFlash flash;

// Fills the image with 0xFF (the erased value), inflates `deflated` into its
// start and reads the file at `binPath` (when given and readable) over it.
// A stream that does not inflate leaves the image erased.
void LoadDataImage(const uint8_t* deflated, size_t deflatedLen, const char* binPath);

void ReadFlashStart(uint32_t offset);
// The byte at the cursor, then the cursor advances; 0 at or beyond 64 KB.
uint8_t ReadFlashNext();
