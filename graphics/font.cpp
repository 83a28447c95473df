#include "graphics/font.h"

#include <cstring>

#include "assets/embedded.h"
#include "platform/inflate.h"
#include "records/catalogue.h"
#include "records/extflash.h"
#include "records/settings.h"

extern const EmbeddedBlob romFontA, romFontB, romFontC;

Fonts fonts;

namespace {

constexpr uint32_t HeaderSize = 16;

uint8_t byteAt(const FontRec& rec, uint32_t off)
{
    return off < rec.size ? rec.base[off] : 0;
}

} // namespace

void InitFonts()
{
    fonts.grafik = FontRec{};
    fonts.term = FontRec{};
    fonts.rom = nullptr;
    fonts.lines = LineTable{};
    // A font that does not inflate stays zero, has no "FH7" and is never
    // selected.
    const EmbeddedBlob* blobs[] = {&romFontA, &romFontB, &romFontC};
    for (int i = 0; i < 3; i++)
        if (!UncompressInto(blobs[i]->data, blobs[i]->size, fonts.roms[i], RomFontSize))
            std::memset(fonts.roms[i], 0, RomFontSize);
}

const uint8_t* RomFont(char letter)
{
    int i = letter == 'B' ? 1 : letter == 'C' ? 2 : 0;
    return fonts.roms[i];
}

namespace {

// Font n's bytes and how many there are up to the end of their block, or
// null when there is no such font.
const uint8_t* fontBytes(int n, uint32_t& size)
{
    const uint8_t* base = fonts.rom;
    size = RomFontSize;
    if (n != 0) {
        uint32_t off = flash.image[2 * n] | flash.image[2 * n + 1] << 8;
        if (off == 0xFFFF)
            return nullptr;
        base = flash.image + off;
        size = ExtFlash::Size - off;
    }
    // A header cut off by the end of the image is no font either.
    if (!base || size < HeaderSize || std::memcmp(base, "FH7", 3) != 0)
        return nullptr;
    return base;
}

} // namespace

bool FontExists(int n)
{
    uint32_t size;
    return fontBytes(n & 15, size) != nullptr;
}

void SetFont(int n, FontRec* rec)
{
    n &= 15;
    rec->number = static_cast<uint8_t>(n);
    uint32_t size;
    const uint8_t* base = fontBytes(n, size);
    if (!base)
        return;
    rec->first = base[4];
    rec->last = base[5];
    rec->width = base[6];
    rec->height = base[7];
    rec->base = base;
    rec->size = size;
    rec->glyphTable = HeaderSize;
    rec->glyphData = base[8] | base[9] << 8;
}

void SetGrafikFont(int n)
{
    SetFont(n, &fonts.grafik);
}

void SetTermFont()
{
    fonts.rom = RomFont(oled.textModuleId ? settings.font.get() : 'C');
    SetFont(0, &fonts.term);
}

uint8_t GlyphAdvance(const FontRec& rec, uint8_t code)
{
    if (code < rec.first || code > rec.last)
        return 0;
    return byteAt(rec, rec.glyphTable + 3 * (code - rec.first));
}

uint32_t GlyphOffset(const FontRec& rec, uint8_t code)
{
    uint32_t entry = rec.glyphTable + 3 * (code - rec.first);
    return rec.glyphData + (byteAt(rec, entry + 1) | byteAt(rec, entry + 2) << 8);
}
