// The serial port for the user's host software: a program opens the port's
// path like a serial device and writes; the module shows what it wrote.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "app/serial.h"
#include "tests/files.h"
#include "tests/fixture.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own empty runtime folder through XDG_RUNTIME_DIR, so the port's link is made
// under it, as the test checks. TearDown puts back the caller's value.
class SerialTest : public KitTest {
protected:
    fs::path runtime = TestTempPath("run");
    std::string oldRuntime;

    void SetUp() override
    {
        fs::create_directories(runtime);
        if (const char* r = std::getenv("XDG_RUNTIME_DIR"))
            oldRuntime = r;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override
    {
        // The port is closed before the runtime folder holding its link is removed.
        SerialClose();
        KitTest::TearDown();
        // An empty saved value means the variable was not set (or was empty), so it is unset
        // again.
        if (oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        fs::remove_all(runtime);
    }

    // Serves the port until `writer` has finished and everything it wrote
    // has run.
    static void serveUntilDone(std::thread& writer, const std::atomic<bool>& done)
    {
        for (;;) {
            // `done` is read before serving: if the writer had already finished, its bytes are all
            // in the port, and an Idle serve after that means nothing is left. Reading it after
            // the serve could stop the loop with bytes still unread.
            bool finished = done;
            SerialServed s = SerialServe();
            KitDriverRunUntilIdle();
            if (finished && s == SerialServed::Idle)
                break;
            // Yield only while nothing arrives, so a busy port is served without pause.
            if (s == SerialServed::Idle)
                std::this_thread::yield();
        }
        writer.join();
    }
};

std::string inverts(size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s = "\r";
    while (s.size() < size)
        s += "\x1bRI" + B(rng() % 128, rng() % 64, rng() % 128, rng() % 64);
    return s;
}

TEST_F(SerialTest, AMegabyteInRandomPiecesShowsAsTheSameBytesDo)
{
    // Reference pass: the same bytes run directly give the expected screen. The driver is then
    // restarted and the bytes are fed through the port.
    std::string bytes = inverts(1 << 20, 5);
    start(PNL_G2);
    run(bytes);
    std::string expected = DisplayAscii(0, 0, disp.lastCol, disp.lastRow);
    KitDriverStop();

    start(PNL_G2);
    ASSERT_TRUE(SerialOpen("lumetta"));
    EXPECT_EQ(serialPort.link, runtime.string() + "/lumetta/lumetta.tty");
    EXPECT_EQ(fs::read_symlink(serialPort.link).string(), serialPort.device);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        int fd = open(serialPort.link.c_str(), O_WRONLY | O_NOCTTY);
        std::mt19937 rng(9);
        for (size_t at = 0; at < bytes.size();) {
            // Chunks of 1 to 5000 bytes, the last one clipped to what remains. A short write
            // advances by the count actually written.
            size_t n = std::min<size_t>(1 + rng() % 5000, bytes.size() - at);
            ssize_t w = write(fd, bytes.data() + at, n);
            if (w <= 0)
                break;
            at += static_cast<size_t>(w);
        }
        close(fd);
        done = true;
    });
    serveUntilDone(writer, done);
    EXPECT_EQ(DisplayAscii(0, 0, disp.lastCol, disp.lastRow), expected);
}

TEST_F(SerialTest, ThePortOutlivesItsUsersAndShowsTheirLineSettings)
{
    start(PNL_G2);
    ASSERT_TRUE(SerialOpen("lumetta"));
    EXPECT_EQ(SerialLineSettings(), "115200 8N1");
    // A second round shows the port still serves after its first user closed it.
    for (int round = 0; round < 2; round++) {
        std::atomic<bool> done{false};
        std::thread writer([&] {
            int fd = open(serialPort.link.c_str(), O_RDWR | O_NOCTTY);
            termios t;
            tcgetattr(fd, &t);
            cfsetspeed(&t, B9600);
            t.c_cflag |= CSTOPB;   // (the kernel keeps a pseudo-terminal at 8 bits without parity)
            tcsetattr(fd, TCSANOW, &t);
            std::string s = round == 0 ? "\r\x1b" "DS" : "\r\x1b" "DL";
            (void)!write(fd, s.data(), s.size());
            close(fd);
            done = true;
        });
        serveUntilDone(writer, done);
        // The first round's command lights all 128*64 pixels, and the second leaves none lit.
        EXPECT_EQ(LitPixels(), round == 0 ? 128 * 64 : 0) << round;
    }
    // The settings reported are the last user's: 9600 baud with two stop bits.
    EXPECT_EQ(SerialLineSettings(), "9600 8N2");
}

TEST_F(SerialTest, BytesFromThePortEndTheDemo)
{
    start(PNL_G2);
    ASSERT_TRUE(SerialOpen("lumetta"));
    // Any single byte from the port must bring demoState from 2 back to 0.
    kit.demoState = 2;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        int fd = open(serialPort.link.c_str(), O_WRONLY | O_NOCTTY);
        (void)!write(fd, "x", 1);
        close(fd);
        done = true;
    });
    serveUntilDone(writer, done);
    EXPECT_EQ(kit.demoState, 0);
}

} // namespace
