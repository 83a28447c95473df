/*
 * Encodes a picture with zlib as one IHDR, one IDAT and an IEND chunk; WritePng writes those bytes
 * to a file.
 */
#include "platform/png.h"

#include <zlib.h>

#include <fstream>

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data only, while the CRC covers type and data, which is why start is taken
// after the length.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

} // namespace

std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels)
{
    if (width < 1 || height < 1)
        return {};
    std::vector<uint8_t> ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});   // 8 bits, truecolour, deflate, no filter, no interlace

    // Each row is a filter byte 0 followed by R, G, B for each pixel, so a 2 x 2 picture gives 2 *
    // (1 + 6) = 14 bytes.
    std::vector<uint8_t> raw;
    raw.reserve((static_cast<size_t>(width) * 3 + 1) * height);
    for (int y = 0; y < height; y++) {
        raw.push_back(0);   // filter: none
        for (int x = 0; x < width; x++) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
        }
    }
    // compressBound is zlib's largest output for this input, so one compress2 call always has
    // room; the buffer is then cut to the real length.
    uLongf zlen = compressBound(raw.size());
    std::vector<uint8_t> idat(zlen);
    if (compress2(idat.data(), &zlen, raw.data(), raw.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    idat.resize(zlen);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", {});
    return png;
}

bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels)
{
    std::vector<uint8_t> png = EncodePng(width, height, pixels);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return !png.empty() && f.good();
}
