// Animated pictures: a recording made of the frames in which the picture
// changed, written as an animated GIF or an animated PNG.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct AnimFrame {
    std::vector<uint32_t> pixels;   // 0x00RRGGBB, rows from the top
    int64_t startMs = 0;            // when it first showed
    int64_t durationMs = 0;         // until the next frame, or the end
};

struct Animation {
    int width = 0, height = 0;
    std::vector<AnimFrame> frames;
};

// Looks at the picture at time `ms` (from the recording's start): a frame is
// added only when it differs from the last one. A picture of another size
// than the first is not taken.
void AnimLook(Animation& a, int width, int height, const std::vector<uint32_t>& pixels, int64_t ms);
// Ends the recording at `ms`: every frame lasts until the next one, the last
// until the end (at least 10 ms, so that every frame is shown).
void AnimFinish(Animation& a, int64_t ms);

// An animated PNG that plays for ever; empty without frames.
std::vector<uint8_t> EncodeApng(const Animation& a);
// An animated GIF that plays for ever (frame times in hundredths of a
// second); pictures of more than 256 colours are reduced to a colour cube.
// Empty without frames.
std::vector<uint8_t> EncodeGif(const Animation& a);
// Writes `a` as GIF when the path ends in ".gif", else as animated PNG.
bool WriteAnimation(const std::string& path, const Animation& a);
