// Reads back the PNG files our writer makes (8-bit RGB, unfiltered rows),
// checking every chunk's CRC.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct PngPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0x00RRGGBB, rows from the top
    std::string error;              // empty when the file was read
};

inline PngPicture ReadPng(const std::vector<uint8_t>& b)
{
    PngPicture p;
    // Reads a big-endian 32-bit value, the byte order of every PNG length, CRC and IHDR field.
    auto be32 = [&b](size_t at) {
        return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
    };
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 || std::memcmp(b.data(), signature, 8) != 0) {
        p.error = "no PNG signature";
        return p;
    }
    std::vector<uint8_t> idat;
    bool ended = false;
    for (size_t at = 8; !ended;) {
        // A chunk needs 12 bytes of length, type and CRC around its data. A file without IEND also
        // stops here once the chunks run out.
        if (at + 12 > b.size() || at + 12 + be32(at) > b.size()) {
            p.error = "chunk runs past the end";
            return p;
        }
        uint32_t len = be32(at);
        std::string type(b.begin() + at + 4, b.begin() + at + 8);
        // The CRC covers the type and the data, len + 4 bytes from the type on, and sits right
        // after the data.
        if (crc32(0, b.data() + at + 4, len + 4) != be32(at + 8 + len)) {
            p.error = "bad CRC in " + type;
            return p;
        }
        const uint8_t* data = b.data() + at + 8;
        if (type == "IHDR") {
            p.width = static_cast<int>(be32(at + 8));
            p.height = static_cast<int>(be32(at + 12));
            // IHDR data bytes 8, 9 and 12 are bit depth, colour type and interlace. Only depth 8,
            // colour type 2 (RGB) and no interlace are read.
            if (len != 13 || data[8] != 8 || data[9] != 2 || data[12] != 0) {
                p.error = "not 8-bit RGB without interlace";
                return p;
            }
        } else if (type == "IDAT") {
            // IDAT chunks are joined before inflating, since one zlib stream may span several of
            // them.
            idat.insert(idat.end(), data, data + len);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    // Each row is one filter byte followed by three bytes per pixel, so a picture 4 pixels wide
    // has 13-byte rows.
    size_t row = static_cast<size_t>(p.width) * 3 + 1;
    std::vector<uint8_t> raw(row * p.height);
    uLongf rawLen = raw.size();
    // The inflated data must fill the buffer exactly; a shorter stream, or one that does not fit,
    // is an error.
    if (uncompress(raw.data(), &rawLen, idat.data(), idat.size()) != Z_OK || rawLen != raw.size()) {
        p.error = "IDAT does not inflate to the picture's size";
        return p;
    }
    for (int y = 0; y < p.height; y++) {
        const uint8_t* r = raw.data() + y * row;
        // Only filter type 0 (None) is accepted, so the bytes after it are the pixels as they
        // stand.
        if (r[0] != 0) {
            p.error = "filtered row";
            return p;
        }
        for (int x = 0; x < p.width; x++)
            p.pixels.push_back(static_cast<uint32_t>(r[1 + 3 * x]) << 16 | r[2 + 3 * x] << 8 | r[3 + 3 * x]);
    }
    return p;
}

// The frames of an animated PNG, each as a PNG of its own (its IHDR, the
// frame's data as IDAT), with their delays in milliseconds.
inline std::vector<std::pair<PngPicture, int>> ReadApngFrames(const std::vector<uint8_t>& b)
{
    auto be32 = [&b](size_t at) {
        return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
    };
    // head keeps the 8-byte signature, and ihdr the whole IHDR chunk with its length and CRC, so
    // each frame can be rebuilt as a PNG of its own.
    std::vector<uint8_t> head(b.begin(), b.begin() + 8), ihdr;
    std::vector<std::pair<PngPicture, int>> frames;
    std::vector<uint8_t> data;
    int delay = 0;
    // flush wraps the data gathered since the last fcTL in fresh IDAT and IEND chunks with
    // computed CRCs, then decodes the result with ReadPng. With no data gathered, it adds no
    // frame.
    auto flush = [&] {
        if (data.empty())
            return;
        std::vector<uint8_t> png = head;
        png.insert(png.end(), ihdr.begin(), ihdr.end());
        auto add = [&png](const char* type, const std::vector<uint8_t>& d) {
            uint32_t n = static_cast<uint32_t>(d.size());
            for (int s = 24; s >= 0; s -= 8)
                png.push_back(static_cast<uint8_t>(n >> s));
            size_t start = png.size();
            png.insert(png.end(), type, type + 4);
            png.insert(png.end(), d.begin(), d.end());
            uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start)));
            for (int s = 24; s >= 0; s -= 8)
                png.push_back(static_cast<uint8_t>(crc >> s));
        };
        add("IDAT", data);
        add("IEND", {});
        frames.emplace_back(ReadPng(png), delay);
        data.clear();
    };
    // Chunk CRCs are not checked here. The loop stops once fewer than 12 bytes remain.
    for (size_t at = 8; at + 12 <= b.size();) {
        uint32_t len = be32(at);
        std::string type(b.begin() + at + 4, b.begin() + at + 8);
        if (type == "IHDR")
            ihdr.assign(b.begin() + at, b.begin() + at + 12 + len);
        if (type == "fcTL") {
            flush();
            // fcTL data starts at at + 8; its bytes 20 and 21 are the 16-bit delay numerator,
            // taken as the frame's delay.
            delay = static_cast<int>(b[at + 28] << 8 | b[at + 29]);
        }
        if (type == "IDAT")
            data.insert(data.end(), b.begin() + at + 8, b.begin() + at + 8 + len);
        // fdAT data begins with a 4-byte sequence number, which is skipped so that only image data
        // joins the frame.
        if (type == "fdAT")
            data.insert(data.end(), b.begin() + at + 12, b.begin() + at + 8 + len);
        at += 12 + len;
    }
    // The last frame has no fcTL after it, so it is flushed once the loop ends.
    flush();
    return frames;
}
