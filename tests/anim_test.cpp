// Recordings: frames only where the picture changed, and the two animated
// formats read back frame by frame.
#include <gtest/gtest.h>
#include <gif_lib.h>

#include <cstring>

#include "platform/anim.h"
#include "tests/files.h"
#include "tests/png_read.h"

namespace {

std::vector<uint32_t> picture(int w, int h, uint32_t colour, int litUpTo)
{
    std::vector<uint32_t> p(static_cast<size_t>(w) * h, 0);
    for (int i = 0; i < litUpTo; i++)
        p[i] = colour;
    return p;
}

// The looks at 0, 200 and 400 ms bring a new picture; those at 100 and 300 repeat the last one and
// add nothing. Each frame lasts until the next change, so 200 and 200, and the last lasts until
// the finish: 1000 - 400 = 600.
TEST(Recording, OnlyChangesMakeFramesAndEachLastsUntilTheNext)
{
    Animation a;
    auto p0 = picture(4, 2, 0xF0F000, 0), p1 = picture(4, 2, 0xF0F000, 3);
    AnimLook(a, 4, 2, p0, 0);
    AnimLook(a, 4, 2, p0, 100);
    AnimLook(a, 4, 2, p1, 200);
    AnimLook(a, 4, 2, p1, 300);
    AnimLook(a, 4, 2, p0, 400);
    AnimLook(a, 5, 2, picture(5, 2, 1, 1), 500);   // another size is not taken
    AnimFinish(a, 1000);
    ASSERT_EQ(a.frames.size(), 3u);
    EXPECT_EQ(a.frames[0].durationMs, 200);
    EXPECT_EQ(a.frames[1].durationMs, 200);
    EXPECT_EQ(a.frames[2].durationMs, 600);

    // A picture that never changes still makes one frame, lasting from its first look to the
    // finish: 100 - 0 = 100.
    Animation still;
    AnimLook(still, 4, 2, p0, 0);
    AnimLook(still, 4, 2, p0, 100);
    AnimFinish(still, 100);
    ASSERT_EQ(still.frames.size(), 1u);
    EXPECT_EQ(still.frames[0].durationMs, 100);
}

// Looks at 0, 300 and 600 ms, each with a new colour and 5, 10 and 15 lit pixels, so every look is
// a change. The finish at 1200 gives the last frame 600 ms; w * h must hold at least 15 pixels.
Animation threeFrames(int w, int h, uint32_t colour)
{
    Animation a;
    for (int i = 0; i < 3; i++)
        AnimLook(a, w, h, picture(w, h, colour + static_cast<uint32_t>(i), (i + 1) * 5), i * 300);
    AnimFinish(a, 1200);
    return a;
}

// Read back, every frame's pixels must be identical and its delay must stay in milliseconds.
TEST(Recording, AnimatedPngHoldsEveryFrameWithItsTime)
{
    Animation a = threeFrames(16, 4, 0x00F000);
    auto frames = ReadApngFrames(EncodeApng(a));
    ASSERT_EQ(frames.size(), 3u);
    const int delays[] = {300, 300, 600};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(frames[i].first.error, "") << i;
        EXPECT_EQ(frames[i].first.pixels, a.frames[i].pixels) << i;
        EXPECT_EQ(frames[i].second, delays[i]) << i;
    }
}

// The giflib input callback reads from memory: UserData holds the vector and the offset read so
// far. It copies at most n of the remaining bytes, advances the offset, and returns 0 once the
// vector is used up.
int readFromVector(GifFileType* gif, GifByteType* dst, int n)
{
    auto* src = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(gif->UserData);
    int k = static_cast<int>(std::min<size_t>(n, src->first->size() - src->second));
    std::memcpy(dst, src->first->data() + src->second, k);
    src->second += k;
    return k;
}

TEST(Recording, AnimatedGifHoldsEveryFrameWithItsTime)
{
    // The plain round has four colours (three plus black), so it must come back exactly. The
    // second round overwrites every pixel with a 24-bit pattern, so each channel may differ by up
    // to 26.
    for (bool manyColours : {false, true}) {
        Animation a = threeFrames(16, 20, 0xF01928);
        if (manyColours)   // more than 256 colours: reduced to the cube, so only close
            for (AnimFrame& f : a.frames)
                for (size_t i = 0; i < f.pixels.size(); i++)
                    f.pixels[i] = static_cast<uint32_t>(i * 40503u) & 0xFFFFFF;
        std::vector<uint8_t> bytes = EncodeGif(a);
        // GIF89a is the header version that carries graphics control extensions, where the delays
        // are stored.
        ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
        std::pair<const std::vector<uint8_t>*, size_t> src{&bytes, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&src, readFromVector, &error);
        ASSERT_NE(gif, nullptr);
        ASSERT_EQ(DGifSlurp(gif), GIF_OK);
        ASSERT_EQ(gif->ImageCount, 3);
        // GIF delays count hundredths of a second: 300 ms is 30, and 600 ms is 60.
        const int delays[] = {30, 30, 60};
        for (int i = 0; i < 3; i++) {
            GraphicsControlBlock gcb;
            DGifSavedExtensionToGCB(gif, i, &gcb);
            EXPECT_EQ(gcb.DelayTime, delays[i]);
            // Every frame's indices are looked up in the screen's global colour map.
            const ColorMapObject* map = gif->SColorMap;
            const SavedImage& img = gif->SavedImages[i];
            for (size_t p = 0; p < a.frames[i].pixels.size(); p++) {
                GifColorType c = map->Colors[img.RasterBits[p]];
                uint32_t want = a.frames[i].pixels[p];
                int dr = std::abs(c.Red - static_cast<int>(want >> 16 & 255));
                int dg = std::abs(c.Green - static_cast<int>(want >> 8 & 255));
                int db = std::abs(c.Blue - static_cast<int>(want & 255));
                ASSERT_LE(std::max({dr, dg, db}), manyColours ? 26 : 0) << i << " " << p;
            }
        }
        DGifCloseFile(gif, &error);
    }
}

// An animation with no frames encodes to no bytes in either format, and writing it reports
// failure.
TEST(Recording, NothingRecordedWritesNothing)
{
    Animation empty;
    EXPECT_TRUE(EncodeApng(empty).empty());
    EXPECT_TRUE(EncodeGif(empty).empty());
    EXPECT_FALSE(WriteAnimation(TestTempPath("x.gif"), empty));
}

} // namespace
