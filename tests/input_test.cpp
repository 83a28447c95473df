#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "kit/rbuf.h"
#include "tests/files.h"
#include "tests/fixture.h"

namespace {

const std::string ESC = "\x1b";

TEST(RingTest, InputBeyondTheRingIsKeptInOrder)
{
    RbufReset();
    std::vector<uint8_t> in(Rbuf::RingSize * 2 + 123);
    for (size_t i = 0; i < in.size(); i++)
        in[i] = static_cast<uint8_t>(i * 7 + i / 251);
    // Two writers' worth of appends with no reader in between.
    blk2Rbuf(in.data(), 50000);
    blk2Rbuf(in.data() + 50000, static_cast<long>(in.size() - 50000));
    std::vector<uint8_t> out;
    while (RbufHasData())
        out.push_back(getRbuf());
    EXPECT_EQ(out, in);
    blk2Rbuf(in.data(), 0);
    blk2Rbuf(in.data(), -5);
    EXPECT_FALSE(RbufHasData());
}

TEST(RingTest, ResetDiscardsRingAndOverflow)
{
    RbufReset();
    std::vector<uint8_t> in(Rbuf::RingSize + 10, 'x');
    blk2Rbuf(in.data(), static_cast<long>(in.size()));
    RbufReset();
    EXPECT_FALSE(RbufHasData());
    putRbuf('a');
    ASSERT_TRUE(RbufHasData());
    EXPECT_EQ(getRbuf(), 'a');
}

// A reference model of the three area commands, to check that a long command
// file ran completely and in order.
struct AreaModel {
    std::vector<uint8_t> px = std::vector<uint8_t>(128 * 64);
    void apply(char op, int x1, int y1, int x2, int y2)
    {
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++) {
                uint8_t& p = px[y * 128 + x];
                p = op == 'S' ? 1 : op == 'L' ? 0 : !p;
            }
    }
};

TEST_F(KitTest, LongCommandFileRunsCompletelyAndInOrder)
{
    start();
    AreaModel model;
    std::mt19937 rng(42);
    std::string file = "\r";   // a file that starts with ESC would be ignored
    while (file.size() < 500 * 1024) {
        char op = "SLI"[rng() % 3];
        int x1 = rng() % 128, x2 = rng() % 128, y1 = rng() % 64, y2 = rng() % 64;
        file += ESC + "R" + op + B(x1, y1, x2, y2);
        model.apply(op, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    }
    std::string path = TestTempPath("long.txt");
    WriteFile(path, file);
    KitDriverFile(path);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 128; x++)
            ASSERT_EQ(getpixel(disp.mem, x, y), model.px[y * 128 + x]) << x << "," << y;
    EXPECT_EQ(rbuf.pendingLen, 0);
    std::filesystem::remove(path);
}

TEST_F(KitTest, FileLoadingDecidesWhatAFileIs)
{
    struct Case {
        std::string name;
        std::string content;
        bool quoted;
        bool runs;   // whether its ESC D S reaches the interpreter
    };
    const Case cases[] = {
        {"plain.txt", "\r" + ESC + "DS", false, true},
        {"quoted.txt", "\r" + ESC + "DS", true, true},
        {"escfirst.txt", ESC + "DS", false, false},
        {"command.txt", ";Command-File-Header\r\n" + ESC + "DS", false, false},
    };
    for (const Case& c : cases) {
        start();
        std::string path = TestTempPath(c.name);
        WriteFile(path, c.content);
        KitDriverFile(c.quoted ? "\"" + path + "\"" : path);
        EXPECT_EQ(LitPixels() == 128 * 64, c.runs) << c.name;
        std::filesystem::remove(path);
        KitDriverStop();
    }
}

TEST_F(KitTest, MissingFileDoesNothing)
{
    start();
    KitDriverFile(TestTempPath("does-not-exist"));
    KitDriverFile(std::filesystem::temp_directory_path().string());
    EXPECT_EQ(rbuf.pendingLen, 0);
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(KitTest, ResetDropsWaitingInputButNotThePendingStream)
{
    start();
    run(ESC + "DS");
    std::string path = TestTempPath("pending.txt");
    WriteFile(path, "\r" + ESC + "RL" + B(0, 0, 9, 9));
    std::string name = path;
    FileOrBild2buffer(name.data(), 0, 0);
    std::string queued = ESC + "X" + B(50) + ESC + "DI";
    blk2Rbuf(reinterpret_cast<const uint8_t*>(queued.data()), static_cast<long>(queued.size()));
    KitRequest(1);
    KitDriverRunUntilIdle();
    EXPECT_EQ(LitPixels(), 6 * 8);   // only the terminal cursor, shown again by the reset
    run(ESC + "TC" + B(0) + ESC + "DS");
    File2Rbuf();
    KitDriverRunUntilIdle();
    EXPECT_EQ(LitPixels(), 128 * 64 - 100);
    std::filesystem::remove(path);
}

TEST_F(KitTest, PictureStreamNeverWritesPastTheFileBuffer)
{
    start();
    // A "BM" stream announcing 60,000 bytes but running past it, then blocks
    // that never begin a picture: nothing may be stored beyond the buffer,
    // and the stream must end so that a new picture can start.
    std::string block = "BM" + B(0x60, 0xEA) + std::string(251, '\x55');
    std::string input;
    for (int i = 0; i < 236; i++)   // 236 blocks overshoot 60,000 bytes
        input += ESC + "SB" + B(255) + block;
    run(input);
    EXPECT_EQ(kit.picStreamLen, 0);
    std::string other(255, 'z');
    input.clear();
    for (int i = 0; i < 400; i++)
        input += ESC + "SB" + B(255) + other;
    run(input);
    EXPECT_EQ(kit.picStreamLen, 0);
    EXPECT_LE(kit.picStreamPos, 255);
    run(ESC + "SB" + B(0));
    EXPECT_EQ(kit.picStreamPos, 0);
}

} // namespace
