// Messages from other programs and from a second start: the packing of the
// records, the receiver, and a connection served as the window serves it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <random>
#include <thread>

#include "app/wm_user.h"
#include "kit/rbuf.h"
#include "platform/commandids.h"
#include "tests/files.h"
#include "tests/fixture.h"

namespace {

// The cases show where each byte goes: in the eight-byte case bytes 1 and 3 fill the two low bytes
// of wParam, bytes 2, 4, 5 and 6 fill lParam from its low byte up, and bytes 7 and 8 fill the two
// high bytes of wParam; shorter inputs leave the unused high bytes zero.
TEST(WmPacking, BytesTravelInTheirSlots)
{
    struct Case {
        std::string bytes;
        uint32_t wParam, lParam;
    };
    const Case cases[] = {
        {"a.txt", 0x7461, 0x74782E},
        {"\x1b" "DC", 0x431B, 0x44},
        {"\x01\x02\x03\x04\x05\x06\x07\x08", 0x08070301, 0x06050402},
        {"\xff", 0xFF, 0},
    };
    for (const Case& c : cases) {
        uint32_t w, l;
        buf2wlParam(reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<int>(c.bytes.size()), &w, &l);
        EXPECT_EQ(w, c.wParam) << c.bytes;
        EXPECT_EQ(l, c.lParam) << c.bytes;
    }
}

// A fixed seed keeps the random bytes the same on every run, so a failure repeats.
TEST(WmPacking, EveryLengthComesBackWithItsZero)
{
    std::mt19937 rng(7);
    for (int n = 1; n <= 8; n++) {
        for (int round = 0; round < 50; round++) {
            uint8_t in[8], out[9];
            for (uint8_t& b : in)
                b = static_cast<uint8_t>(rng());
            uint32_t w, l;
            buf2wlParam(in, n, &w, &l);
            // Filling with 0xAA before unpacking proves that wlParam2buf itself writes the zero at
            // out[n] and does not change the bytes before it.
            std::memset(out, 0xAA, sizeof out);
            wlParam2buf(out, n, w, l);
            ASSERT_EQ(std::memcmp(in, out, n), 0) << n;
            ASSERT_EQ(out[n], 0) << n;
        }
    }
}

TEST(WmPacking, CommandLinesTravelInChunksBetweenMarkers)
{
    std::vector<WmRecord> r;
    SendCmdLine(r, "a.txt");
    // A command line is a begin marker (0x40A with 0), the packed chunk, and an end marker (0x40A
    // with 2).
    EXPECT_EQ(r, (std::vector<WmRecord>{{0x40A, 0, 0}, {0x40F, 0x7461, 0x74782E}, {0x40A, 2, 0}}));
    r.clear();
    // Twenty bytes go out as chunks of 8, 8 and 4. The chunk record number in these cases is 0x40A
    // plus its byte count: 0x40F for five bytes, 0x412 for eight, 0x40E for four.
    SendCmdLine(r, std::string(20, 'x'));
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[1].msg, 0x412u);
    EXPECT_EQ(r[2].msg, 0x412u);
    EXPECT_EQ(r[3].msg, 0x40Eu);
    r.clear();
    // An empty string sends only the begin marker, and SendString never adds the end marker that
    // SendCmdLine adds.
    SendString(r, "");
    EXPECT_EQ(r, (std::vector<WmRecord>{{0x40A, 0, 0}}));
}

class WmReceiver : public KitTest {
protected:
    void SetUp() override { start(PNL_G2); }

    // Each record goes through WmUserMessage in turn, and the driver then runs until idle, so the
    // checks see the drawing already finished.
    static void receive(const std::vector<WmRecord>& records)
    {
        for (const WmRecord& r : records)
            WmUserMessage(r);
        KitDriverRunUntilIdle();
    }
};

TEST_F(WmReceiver, RawBytesRunInOrderAndStopTheDemo)
{
    kit.demoState = 2;
    std::vector<WmRecord> r;
    std::string draw = "\x1b" "DS" "\x1b" "RL" + B(0, 0, 3, 0);
    SendRawBytes(r, reinterpret_cast<const uint8_t*>(draw.data()), draw.size());
    receive(r);
    EXPECT_EQ(kit.demoState, 0);
    EXPECT_FALSE(headlessHost.checked[IdDemo]);
    // Only columns 0 to 3 of row 0 differ from the rest, which shows that the line command ran
    // after the whole-display command.
    EXPECT_EQ(DisplayAscii(0, 0, 5, 1), "....##\n######\n");
}

TEST_F(WmReceiver, AHandedOverFileIsLoaded)
{
    std::string path = TestTempPath("a.txt");
    WriteFile(path, "\r\x1b" "DS");
    std::vector<WmRecord> r;
    SendCmdLine(r, path);
    receive(r);
    KitDriverTicks(1);   // the timer moves the file into the input
    EXPECT_EQ(LitPixels(), 128 * 64);
}

TEST_F(WmReceiver, ChunksWithoutMarkersAndOverlongHandOversStayInTheString)
{
    std::vector<WmRecord> r;
    SendString(r, std::string(300, 'y'));
    r.erase(r.begin());               // no begin marker: appended to what is there
    // The begin marker clears the string first, so the unmarked chunks that follow are appended to
    // an empty string. Of the 300 bytes only 255 are kept.
    receive({{0x40A, 0, 0}});
    receive(r);
    EXPECT_EQ(std::string(wmUser.handOver), std::string(255, 'y'));
    receive({{0x40A, 0, 0}});
    EXPECT_EQ(std::string(wmUser.handOver), "");
    // Ends other than 2 do nothing; records of other numbers are ignored.
    receive({{0x40A, 1, 0}, {0x409, 1, 2}, {0x413, 0x41414141, 0}, {0xFFFFFFFF, 1, 1}, {0x400, 0x44, 0}});
    // Neither bytes in the input ring nor lit pixels came from any of these records.
    EXPECT_FALSE(RbufHasData());
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(WmReceiver, SizeQueryAnswersForGraphicModulesOnly)
{
    struct Case {
        int module, grey;
        uint32_t answer;
    };
    const Case cases[] = {
        {16, 1, 256u * 65536 + 64 + 1},   // PNL-G12, grey-capable
        {16, 0, 256u * 65536 + 64},
        {12, 1, 128u * 65536 + 64},       // PNL-G8 is not grey-capable
        {PNL_G2, 0, 128u * 65536 + 64},
        {PNL_T1_4x20, 1, 0},
    };
    for (const Case& c : cases) {
        KitDriverStop();
        // The module is rebuilt for each case, with the driver stopped before the rebuild. The
        // answer packs width times 65536 plus height, plus 1 when grey mode is on for a
        // grey-capable module. Text modules answer 0.
        prepare(c.module);
        settings.greymode = c.grey;
        EXPECT_EQ(WmUserMessage({WmSizeQuery, 0, 0}), c.answer) << c.module;
        EXPECT_TRUE(WmUserAnswers(WmSizeQuery));
    }
    EXPECT_FALSE(WmUserAnswers(0x403));
}

TEST_F(WmReceiver, OnlyTheRestoreCommandReachesTheWindow)
{
    receive({{WmCommand, IdExit, 0}, {WmCommand, IdTrayOpen, 0}});
    EXPECT_EQ(headlessHost.commands, std::vector<int>{IdTrayOpen});
}

// A connection as the window serves it: records cut anywhere by the sender
// arrive whole and in order; while the ring is full the rest waits in the
// socket, and nothing is lost.
class WmConnectionTest : public WmReceiver {
protected:
    int fds[2];
    WmConnection conn;

    void SetUp() override
    {
        WmReceiver::SetUp();
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        // A non-blocking server end lets WmServe return when no bytes are waiting instead of
        // stalling the test.
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        conn.fd = fds[0];
    }
    void TearDown() override
    {
        // fds[1] is -1 when a test has already closed the sending end, so it is not closed twice.
        close(fds[0]);
        if (fds[1] >= 0)
            close(fds[1]);
        WmReceiver::TearDown();
    }
};

TEST_F(WmConnectionTest, PiecesOfRecordsArriveWholeAndInOrder)
{
    std::string draw = "\x1b" "DS" "\x1b" "RL" + B(0, 0, 9, 0) + "\x1b" "RL" + B(0, 1, 4, 1);
    std::vector<WmRecord> r;
    SendRawBytes(r, reinterpret_cast<const uint8_t*>(draw.data()), draw.size());
    r.push_back({WmSizeQuery, 0, 0});
    std::vector<uint8_t> wire(r.size() * WmRecordSize);
    for (size_t i = 0; i < r.size(); i++)
        PutWmRecord(r[i], wire.data() + i * WmRecordSize);
    // Writes of 5 bytes cut records wherever a multiple of 5 falls inside one, so WmServe must
    // hold partial records across calls.
    for (size_t at = 0; at < wire.size(); at += 5) {
        ASSERT_EQ(write(fds[1], wire.data() + at, std::min<size_t>(5, wire.size() - at)), static_cast<ssize_t>(std::min<size_t>(5, wire.size() - at)));
        ASSERT_EQ(WmServe(conn), WmServed::Open);
    }
    KitDriverRunUntilIdle();
    EXPECT_EQ(DisplayAscii(0, 0, 10, 1), "..........#\n.....######\n");
    uint32_t answer = 0;
    // The size query is answered on the same socket, which is why it is read from the sending end.
    ASSERT_TRUE(ReadWmAnswer(fds[1], &answer, 1000));
    EXPECT_EQ(answer, 128u * 65536 + 64);
    close(fds[1]);
    fds[1] = -1;
    EXPECT_EQ(WmServe(conn), WmServed::Closed);
}

TEST_F(WmConnectionTest, AFullRingHoldsTheSenderBackAndLosesNothing)
{
    // Far more than the ring holds: text for the terminal, counted at the end.
    std::string text(Rbuf::RingSize * 2, 'x');
    std::vector<WmRecord> r;
    SendRawBytes(r, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // With the driver stopped nothing drains the ring. The sender runs on its own thread because
    // its writes block once the socket buffer fills, and only this loop can empty the ring.
    KitDriverStop();   // the test reads the ring itself
    std::thread sender([&] { SendWmRecords(fds[1], r); });
    WmServed s;
    while ((s = WmServe(conn)) != WmServed::Full && s != WmServed::Closed)
        ;
    EXPECT_EQ(s, WmServed::Full);
    // Less room than one 8-byte chunk remains, so the next record has to wait in the socket.
    EXPECT_LT(RbufRoom(), 8u);
    size_t delivered = 0;
    bool inOrder = true;
    while (delivered < text.size() && s != WmServed::Closed) {
        while (RbufHasData()) {
            inOrder &= getRbuf() == 'x';
            delivered++;
        }
        s = WmServe(conn);
    }
    sender.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(delivered, text.size());
}

} // namespace
