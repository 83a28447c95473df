/*
 * Turns a recording of changed pictures into animated GIF or APNG bytes and files. AnimFinish must
 * run before encoding, because both encoders read each frame's durationMs, which AnimLook leaves
 * at 0. EncodeApng re-encodes every frame through EncodePng and splits the result into fcTL and
 * fdAT chunks. EncodeGif builds one palette for all frames and writes them through giflib into a
 * vector.
 */
#include "platform/anim.h"

#include <gif_lib.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <cctype>
#include <map>
#include <unordered_set>

#include "platform/png.h"

void AnimLook(Animation& a, int width, int height, const std::vector<uint32_t>& pixels, int64_t ms)
{
    if (a.frames.empty()) {
        a.width = width;
        a.height = height;
    } else if (width != a.width || height != a.height || pixels == a.frames.back().pixels) {
        return;
    }
    a.frames.push_back({pixels, ms, 0});
}

void AnimFinish(Animation& a, int64_t ms)
{
    // Example: frames that start at 0, 40 and 1000 ms, finished at 1500, last 40, 960 and 500 ms.
    // Two frames with the same start would get 0, which the floor raises to 10.
    for (size_t i = 0; i < a.frames.size(); i++) {
        int64_t end = i + 1 < a.frames.size() ? a.frames[i + 1].startMs : ms;
        a.frames[i].durationMs = std::max<int64_t>(end - a.frames[i].startMs, 10);
    }
}

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// A PNG chunk: the length counts the data only, and the CRC-32 covers type and data together,
// which is why start is taken after the length.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The chunks of a PNG of one picture, from our own writer.
std::map<std::string, std::vector<std::vector<uint8_t>>> pngChunks(const Animation& a, const AnimFrame& f)
{
    std::vector<uint8_t> png = EncodePng(a.width, a.height, f.pixels.data());
    std::map<std::string, std::vector<std::vector<uint8_t>>> chunks;
    // Skips the 8-byte signature. Each chunk takes 12 bytes besides its data (length, type, CRC),
    // and the data of chunks of one type are kept in file order, so several IDAT chunks stay in
    // sequence.
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t len = static_cast<uint32_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        std::string type(png.begin() + at + 4, png.begin() + at + 8);
        chunks[type].emplace_back(png.begin() + at + 8, png.begin() + at + 8 + len);
        at += 12 + len;
    }
    return chunks;
}

} // namespace

std::vector<uint8_t> EncodeApng(const Animation& a)
{
    if (a.frames.empty() || a.width < 1 || a.height < 1)
        return {};
    // APNG keeps the PNG signature; a viewer without animation support shows only the first frame,
    // whose data go out as plain IDAT.
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // One counter numbers the fcTL and fdAT chunks together: frame 0 gets fcTL 0, and frame 1 gets
    // fcTL 1 and fdAT 2 when each frame has one IDAT.
    uint32_t sequence = 0;
    for (size_t i = 0; i < a.frames.size(); i++) {
        auto chunks = pngChunks(a, a.frames[i]);
        if (i == 0) {
            // IHDR and acTL come once, before any image data; every frame has the first frame's
            // size, which AnimLook ensures.
            chunk(out, "IHDR", chunks["IHDR"][0]);
            std::vector<uint8_t> actl;
            put32(actl, static_cast<uint32_t>(a.frames.size()));
            put32(actl, 0);   // plays for ever
            chunk(out, "acTL", actl);
        }
        std::vector<uint8_t> fctl;
        put32(fctl, sequence++);
        put32(fctl, a.width);
        put32(fctl, a.height);
        put32(fctl, 0);
        put32(fctl, 0);
        // The delay is ms/1000 seconds, with the numerator capped at 65535 to fit 16 bits: 1500 ms
        // goes out as 1500/1000.
        int64_t ms = std::min<int64_t>(a.frames[i].durationMs, 65535);
        put16(fctl, static_cast<uint16_t>(ms));
        put16(fctl, 1000);
        fctl.push_back(0);   // dispose: none
        fctl.push_back(0);   // blend: source
        chunk(out, "fcTL", fctl);
        for (const std::vector<uint8_t>& data : chunks["IDAT"]) {
            if (i == 0) {
                chunk(out, "IDAT", data);
                continue;
            }
            // Later frames wrap each IDAT's data in fdAT, which is the same data after a sequence
            // number.
            std::vector<uint8_t> fdat;
            put32(fdat, sequence++);
            fdat.insert(fdat.end(), data.begin(), data.end());
            chunk(out, "fdAT", fdat);
        }
    }
    chunk(out, "IEND", {});
    return out;
}

namespace {

// giflib's output callback: UserData is the vector given to EGifOpen, and returning n reports
// every byte as written.
int writeToVector(GifFileType* gif, const GifByteType* data, int n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// Every colour of every frame when there are at most 256; else a cube of
// 6 x 7 x 6 levels.
std::vector<uint32_t> gifPalette(const Animation& a, bool& exact)
{
    std::unordered_set<uint32_t> seen;
    for (const AnimFrame& f : a.frames) {
        // Counting stops at the 257th colour, since the count only decides whether the palette is
        // exact.
        for (uint32_t p : f.pixels)
            if (seen.insert(p).second && seen.size() > 256)
                break;
        if (seen.size() > 256)
            break;
    }
    exact = seen.size() <= 256;
    std::vector<uint32_t> colours;
    if (exact) {
        colours.assign(seen.begin(), seen.end());
        // Sorted so that EncodeGif finds each pixel's index by binary search.
        std::sort(colours.begin(), colours.end());
        return colours;
    }
    // 6 x 7 x 6 = 252 entries. The levels are 0, 51, 102, 153, 204, 255 for red and blue, and 0,
    // 42, 85, 127, 170, 212, 255 for green.
    for (int r = 0; r < 6; r++)
        for (int g = 0; g < 7; g++)
            for (int b = 0; b < 6; b++)
                colours.push_back(static_cast<uint32_t>(r * 255 / 5) << 16 | (g * 255 / 6) << 8 | (b * 255 / 5));
    return colours;
}

uint8_t cubeIndex(uint32_t p)
{
    // Rounds each channel to its nearest level, indexed in gifPalette's loop order: red 200 gives
    // (1000 + 127) / 255 = 4, level 204, and white gives entry 251, the last.
    int r = ((p >> 16 & 255) * 5 + 127) / 255, g = ((p >> 8 & 255) * 6 + 127) / 255, b = ((p & 255) * 5 + 127) / 255;
    return static_cast<uint8_t>((r * 7 + g) * 6 + b);
}

} // namespace

std::vector<uint8_t> EncodeGif(const Animation& a)
{
    if (a.frames.empty() || a.width < 1 || a.height < 1 || a.width > 65535 || a.height > 65535)
        return {};
    bool exact;
    std::vector<uint32_t> palette = gifPalette(a, exact);
    // The smallest table of 2^bits entries (at least 2) that holds the palette: 3 colours give
    // bits 2, and the cube's 252 give 8. Unused entries stay black.
    int bits = 1;
    while ((1 << bits) < static_cast<int>(palette.size()))
        bits++;
    std::vector<GifColorType> entries(1u << bits);
    for (size_t i = 0; i < palette.size(); i++)
        entries[i] = {static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
                      static_cast<GifByteType>(palette[i])};

    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeToVector, &error);
    if (!gif)
        return {};
    // The loop and frame-delay extensions are GIF89a; many viewers play an
    // 87a file as a still.
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(1 << bits, entries.data());
    bool ok = map && EGifPutScreenDesc(gif, a.width, a.height, bits, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Plays for ever.
    const GifByteType loop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifPixelType> row(a.width);
    for (const AnimFrame& f : a.frames) {
        if (!ok)
            break;
        // GIF delays are in hundredths of a second, rounded: 45 ms gives 5 and 44 ms gives 4.
        int cs = static_cast<int>(std::min<int64_t>((f.durationMs + 5) / 10, 65535));
        const GifByteType gce[] = {0, static_cast<GifByteType>(cs), static_cast<GifByteType>(cs >> 8), 0};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, a.width, a.height, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < a.height; y++) {
            for (int x = 0; x < a.width; x++) {
                uint32_t p = f.pixels[static_cast<size_t>(y) * a.width + x];
                // With an exact palette every pixel is in it, so lower_bound lands on its own
                // entry.
                row[x] = exact ? static_cast<GifPixelType>(std::lower_bound(palette.begin(), palette.end(), p) -
                                                           palette.begin())
                               : cubeIndex(p);
            }
            ok = EGifPutLine(gif, row.data(), a.width) == GIF_OK;
        }
    }
    // The file is closed even after a failure, so the giflib handle is released; any failed step
    // still yields empty output.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? out : std::vector<uint8_t>{};
}

bool WriteAnimation(const std::string& path, const Animation& a)
{
    // Each path character is lowered before it is compared with ".gif", so "a.GIF" is written as
    // GIF too; every other name gets an APNG.
    bool gif = path.size() >= 4 && std::equal(path.end() - 4, path.end(), ".gif", [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == y;
    });
    std::vector<uint8_t> bytes = gif ? EncodeGif(a) : EncodeApng(a);
    if (bytes.empty())
        return false;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return f.good();
}
