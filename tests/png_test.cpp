/*
 * Checks that EncodePng's output, read back by ReadPng, gives the same size and pixels, and that
 * encoding the same pixels twice gives identical bytes. It also checks that a zero width or height
 * gives an empty result and that writing to a folder that does not exist fails.
 */
#include <gtest/gtest.h>

#include "platform/png.h"
#include "tests/png_read.h"

namespace {

TEST(Png, ReadsBackWhatItWrote)
{
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {257, 5}}) {
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        // Each pixel is masked to its low 24 bits, so the comparison only covers the RGB bytes and
        // the top byte stays zero.
        for (size_t i = 0; i < px.size(); i++)
            px[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
        std::vector<uint8_t> png = EncodePng(w, h, px.data());
        PngPicture p = ReadPng(png);
        ASSERT_EQ(p.error, "") << w << "x" << h;
        EXPECT_EQ(p.width, w);
        EXPECT_EQ(p.height, h);
        EXPECT_EQ(p.pixels, px) << w << "x" << h;
        EXPECT_EQ(EncodePng(w, h, px.data()), png) << "same pixels, same bytes";
    }
}

TEST(Png, EmptyPictureGivesNoFile)
{
    uint32_t px = 0;
    EXPECT_TRUE(EncodePng(0, 5, &px).empty());
    EXPECT_TRUE(EncodePng(5, 0, &px).empty());
    // WritePng returns false when the file cannot be created, here because the folder does not
    // exist.
    EXPECT_FALSE(WritePng("/nonexistent/dir/x.png", 1, 1, &px));
}

} // namespace
