// The virtual starter board: what it decodes from the pins, what its
// controllers make of it, and what the glass shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "module/vboard.h"
#include "tests/pinwave.h"

namespace {

// How a module's bytes are framed on the pins; Frames sends each byte as a frame of its own.
enum class Bus { Spi, I2c, Frames };

constexpr int T1_4x20 = 0, T1_Top = 1, T1_Middle = 2, T1_Bottom = 3, T1_2x20 = 4;
constexpr int G2 = 6, G4 = 8, G6 = 10, G7 = 11, G9 = 13, G11 = 15;

Bus busOf(int module)
{
    // Indexes below 5 are the text-module layouts, which take frames; of the other indexes only
    // PNL-G4 uses I2C.
    return module < 5 ? Bus::Frames : module == G4 ? Bus::I2c : Bus::Spi;
}

// "81 7F" commands, "d7F" a data byte.
std::vector<std::pair<uint8_t, bool>> parseBytes(const std::string& s)
{
    // Tokens are hex and separated by whitespace, and a leading 'd' marks a data byte, so "81 d7F"
    // gives 0x81 as a command and 0x7F as data. A token that is not hex makes std::stoi throw.
    std::vector<std::pair<uint8_t, bool>> out;
    std::istringstream in(s);
    std::string tok;
    while (in >> tok) {
        bool data = tok[0] == 'd';
        out.push_back({static_cast<uint8_t>(std::stoi(tok.substr(data ? 1 : 0), nullptr, 16)), data});
    }
    return out;
}

class BoardTest : public ::testing::Test {
protected:
    // Stays -1 until plug() picks a module; transfer() chooses its framing from it.
    int module = -1;

    // The ROM fonts are inflated once for the whole suite, and TextModule tests read them through
    // RomFont.
    static void SetUpTestSuite() { InitFonts(); }

    // Plugs the module with its supply on and the data lines in bit-bang mode.
    void plug(int index, int setterValue = 58)
    {
        // Setter value 58 gives 12.0 V with the supply on, as the setter test shows. The log is
        // cleared afterwards so that the plug and setter lines never reach a test's checks.
        module = index;
        VBoardPlug(index);
        setter(setterValue, true);
        VBoardLogClear();
    }

    static void setter(int value, bool on)
    {
        // SetterCalls turns a setter value into a sequence of bit-mode calls, which are replayed
        // in order.
        for (auto [mask, mode] : SetterCalls(value, on))
            VBoardBitMode(mask, mode);
    }

    static void send(PinWave& w)
    {
        // end() closes the waveform before the pin states are written as one block.
        w.end();
        VBoardWrite(w.pins.data(), w.pins.size());
    }

    // Bytes of one kind in one transfer, framed for the plugged module's bus.
    void transfer(const std::vector<uint8_t>& bytes, bool data)
    {
        PinWave w;
        // SPI and I2C carry the whole vector as one transfer and hence one log line, while the
        // text module gets one frame, and one log line, per byte.
        switch (busOf(module)) {
        case Bus::I2c: w.i2c(bytes, data); break;
        case Bus::Spi: w.spi(bytes, data); break;
        case Bus::Frames:
            for (uint8_t b : bytes)
                w.frame(b, data);
            break;
        }
        send(w);
    }

    void cmd(const std::vector<uint8_t>& bytes) { transfer(bytes, false); }
    void data(const std::vector<uint8_t>& bytes) { transfer(bytes, true); }
    void data(const std::string& text) { data(std::vector<uint8_t>(text.begin(), text.end())); }

    // Runs of commands and data from "CA d3F ..." as one transfer each.
    void bytes(const std::string& s)
    {
        // Consecutive tokens of the same kind form one transfer, so "CA d3F AF" becomes command
        // CA, data 3F and command AF, three transfers in order.
        auto items = parseBytes(s);
        for (size_t i = 0; i < items.size();) {
            std::vector<uint8_t> run;
            bool kind = items[i].second;
            for (; i < items.size() && items[i].second == kind; i++)
                run.push_back(items[i].first);
            transfer(run, kind);
        }
    }

    // Page memory all dark, `cols` columns from column 0 on every page.
    void clearPages(int cols)
    {
        for (int p = 0; p < 8; p++) {
            // Selects page B0 + p with column high nibble 0 (0x10) and low nibble 0, then sends
            // cols zero bytes. Eight pages cover the 64 rows of the page modules.
            cmd({static_cast<uint8_t>(0xB0 + p), 0x10, 0x00});
            data(std::vector<uint8_t>(cols, 0));
        }
    }

    static std::vector<std::string> errors()
    {
        std::vector<std::string> e;
        // rfind from position 0 matches only at the start, so only lines beginning with "error:"
        // count.
        for (const std::string& line : VBoardLog())
            if (line.rfind("error:", 0) == 0)
                e.push_back(line);
        return e;
    }

    static bool logHas(const std::string& text)
    {
        for (const std::string& line : VBoardLog())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

struct Pixel {
    int x, y, level;
};

// The pixels of the glass that are not dark, as "x,y=level" for a readable
// comparison.
std::string litPixels(const VBoardPicture& g)
{
    // Levels 0 (dark) and 16 (outside a round panel's circle) are skipped. The rest are listed row
    // by row, left to right, each followed by a space, which is the order pixelList sorts into.
    std::string s;
    for (int y = 0; y < g.height; y++)
        for (int x = 0; x < g.width; x++)
            if (int v = g.level[y * g.width + x]; v != 0 && v != 16)
                s += std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(v) + " ";
    return s;
}

std::string pixelList(const std::vector<Pixel>& px)
{
    std::vector<Pixel> sorted = px;
    // Sorting by y and then x lets the expected pixels be written in any order.
    std::sort(sorted.begin(), sorted.end(), [](Pixel a, Pixel b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::string s;
    for (Pixel p : sorted)
        s += std::to_string(p.x) + "," + std::to_string(p.y) + "=" + std::to_string(p.level) + " ";
    return s;
}

// --- Decoding ---------------------------------------------------------------------

struct DecodeCase {
    const char* name;
    int module;
    std::function<void(PinWave&)> wave;
    std::vector<std::string> log;
};

TEST_F(BoardTest, EachBusDecodesCommandsAndDataIntoOneLogLinePerTransfer)
{
    // Twenty bytes are more than a log line lists, so the expected line shows 16 bytes and then
    // the total.
    std::vector<uint8_t> twenty(20, 0xAA);
    const DecodeCase cases[] = {
        {"spi command group", G2,
            [](PinWave& w) {
                w.spi({0xB0, 0x10, 0x00}, false);
            },
            {"spi: cmd B0 10 00"}},
        {"spi data group", G2,
            [](PinWave& w) {
                w.spi({1, 2, 3}, true);
            },
            {"spi: data 01 02 03"}},
        {"long data run", G2, [&](PinWave& w) { w.spi(twenty, true); },
            {"spi: data AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA ... (20 bytes)"}},
        {"i2c command", G4, [](PinWave& w) { w.i2c({0xAF}, false); }, {"i2c: addr 7A cmd AF"}},
        {"i2c command and parameter", G4,
            [](PinWave& w) {
                w.i2c({0x81, 0x7F}, false);
            },
            {"i2c: addr 7A cmd 81 7F"}},
        {"i2c data", G4, [](PinWave& w) { w.i2c({0x55}, true); }, {"i2c: addr 7A data 55"}},
        {"ssd1803a command frame", T1_4x20, [](PinWave& w) { w.frame(0x3A, false); }, {"frame: cmd 3A"}},
        {"ssd1803a data frame", T1_4x20, [](PinWave& w) { w.frame('A', true); }, {"frame: data 41"}},
        {"two frames", T1_4x20,
            [](PinWave& w) {
                w.frame(0x80, false);
                w.frame('x', true);
            },
            {"frame: cmd 80", "frame: data 78"}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        plug(c.module);
        PinWave w;
        c.wave(w);
        send(w);
        // Data before an address is an error of its own, not the point here.
        std::vector<std::string> transfers;
        for (const std::string& line : VBoardLog())
            if (line.rfind("error: data before", 0) != 0)
                transfers.push_back(line);
        EXPECT_EQ(transfers, c.log);
    }
}

TEST_F(BoardTest, FrameAndSpiBytesReachTheControllerWithTheirDcOrRsLevel)
{
    plug(T1_4x20);
    // The text module's init, sent as frames; 84 then puts the cursor at column 4 of the first
    // line, so "Hi" appears after four spaces.
    bytes("3A 09 05 38 0C 01 84");
    data("Hi");
    EXPECT_EQ(VBoardTextLine(0), "    Hi              ");
    // The message operand is evaluated only when the expectation fails, so errors()[0] is read
    // only when the list has an entry.
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

// --- Faults on the wire ---------------------------------------------------------------

struct FaultCase {
    const char* name;
    int module;
    std::function<void(PinWave&)> wave;
    const char* error;
    bool bitBang = true;
};

std::vector<int> reversedBits(uint8_t v)
{
    // Reversing the most-significant-first bits sends the byte least significant first. 0xAF (1010
    // 1111) read backwards is 1111 0101, 0xF5, which is the unknown command the board reports.
    std::vector<int> bits = PinWave::msbFirst({v});
    return {bits.rbegin(), bits.rend()};
}

std::vector<int> firstBits(std::vector<int> bits, size_t n)
{
    // Truncates the bit list so the wave stops mid-byte: 13 bits of AF AF are one full byte and 5
    // more bits.
    bits.resize(n);
    return bits;
}

TEST_F(BoardTest, AFaultyWaveformLeavesAnErrorLine)
{
    const FaultCase cases[] = {
        {"bits least significant first", G2, [](PinWave& w) { w.spiBits(reversedBits(0xAF), false); },
            "error: unknown command F5"},
        {"chip select rises inside a byte", G2,
            [](PinWave& w) {
                w.spiBits(firstBits(PinWave::msbFirst({0xAF, 0xAF}), 13), false);
            },
            "error: byte cut short by chip select after 5 bits"},
        {"data changes on the rising clock", G2,
            [](PinWave& w) {
                w.pins = {0xF7, 0xF4, 0xF7};   // SDA rises together with the clock
            },
            "error: data line changes with the rising clock edge"},
        {"pins before bit-bang mode", G2, [](PinWave& w) { w.spi({0xAF}, false); },
            "error: data lines not in bit-bang mode", false},
        {"missing acknowledge clock", G4,
            [](PinWave& w) {
                w.i2cStart();
                w.i2cByte(0x7A);
                w.i2cByte(0x00, false);
                w.i2cByte(0xAF);
                w.i2cStop();
            },
            "acknowledge"},
        {"wrong I2C address", G4,
            [](PinWave& w) {
                w.i2cStart();
                w.i2cByte(0x78);
                w.i2cByte(0x80);
                w.i2cByte(0xAF);
                w.i2cStop();
            },
            "error: I2C address 78, the module answers to 7A"},
        {"unknown I2C control byte", G4,
            [](PinWave& w) {
                w.i2cStart();
                w.i2cByte(0x7A);
                w.i2cByte(0x81);
                w.i2cByte(0xAF);
                w.i2cStop();
            },
            "error: I2C control byte 81"},
        {"stop inside a byte", G4,
            [](PinWave& w) {
                w.i2cStart();
                w.i2cByte(0x7A);
                PinWave half;
                half.i2cByte(0x80);
                // The first 6 * 3 pin states of a byte come before the stop, and the expected
                // error counts them as 3 bits.
                w.pins.insert(w.pins.end(), half.pins.begin(), half.pins.begin() + 6 * 3);
                w.i2cStop();
            },
            "error: byte cut short by the stop condition after 3 bits"},
        {"frame bits most significant first", T1_4x20,
            [](PinWave& w) {
                std::vector<int> bits = PinWave::frameBits(0x01, false);
                w.spiBits({bits.rbegin(), bits.rend()}, false);
            },
            "error: frame start byte"},
        {"frame cut short", T1_4x20,
            [](PinWave& w) { w.spiBits(firstBits(PinWave::frameBits(0x01, false), 16), false); },
            "error: frame cut short by chip select after 16 bits"},
        {"ROM selection without its data byte", T1_4x20,
            [](PinWave& w) {
                // 3A 72 is followed by another command frame where its data byte should come.
                w.frame(0x3A, false);
                w.frame(0x72, false);
                w.frame(0x38, false);
            },
            "error: ROM selection 72 without its data byte"},
        {"data before any address window", G2, [](PinWave& w) { w.spi({0xFF}, true); },
            "error: data before any address window"},
        {"parameter sent as data", G2,
            [](PinWave& w) {
                // The parameter of 81 arrives as data in a separate transfer.
                w.spi({0x81}, false);
                w.spi({0x7F}, true);
            },
            "error: parameter of 81 sent as data 7F"},
        {"parameter sent as a command", G11,
            [](PinWave& w) {
                // 3F is sent as a command while CA still waits for its parameter.
                w.spi({0xCA, 0x3F}, false);
            },
            "error: command 3F before the parameters of CA"},
        {"grey data without the write command", G11,
            [](PinWave& w) {
                w.spi({0xAF}, false);
                w.spi({0, 0}, true);
            },
            "error: data 00 without the write command 5C"},
        {"unknown command", G9, [](PinWave& w) { w.spi({0x40}, false); }, "error: unknown command 40"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Bit-bang mode is entered only when the case asks for it, so the "pins before bit-bang
        // mode" wave reaches data lines outside that mode.
        VBoardPlug(c.module);
        if (c.bitBang)
            setter(58, true);
        VBoardLogClear();
        PinWave w;
        c.wave(w);
        send(w);
        // On failure the whole log is printed.
        EXPECT_TRUE(logHas(c.error)) << ::testing::PrintToString(VBoardLog());
    }
}

TEST_F(BoardTest, AnyPinSequenceOnAnyModuleIsDecodedWithoutHarm)
{
    // A fixed seed and a linear congruential step make the pin noise the same on every run, and
    // each pin state takes bits 16..23 of the state.
    uint32_t x = 12345;
    std::vector<uint8_t> pins(4000);
    for (int m = 0; m < 17; m++) {
        plug(m);
        for (uint8_t& p : pins) {
            x = x * 1103515245 + 12345;
            p = static_cast<uint8_t>(x >> 16);
        }
        VBoardWrite(pins.data(), pins.size());
        // A bit mode taken from the same state is set between the two writes, so the same noise
        // meets a different pin mode the second time.
        VBoardBitMode(static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x >> 24));
        VBoardWrite(pins.data(), pins.size());
        VBoardPicture g = VBoardGlass();
        // The only check is that decoding finishes and the glass keeps one level per pixel.
        EXPECT_EQ(g.level.size(), static_cast<size_t>(g.width) * g.height);
    }
}

// --- Voltage setter ---------------------------------------------------------------

struct VoltageCase {
    int value;
    bool on;
    const char* note;
};

TEST_F(BoardTest, TheSetterFrameShowsPercentVoltsAndTheSupply)
{
    const VoltageCase cases[] = {
        {58, true, "voltage 53 % (setter value 58), 12.0 V, supply on"},
        {30, true, "voltage 71 % (setter value 30), 14.0 V, supply on"},
        {0, true, "voltage 100 % (setter value 0), 17.2 V, supply on"},
        {9, true, "voltage 90 % (setter value 9), 16.1 V, supply on"},
        {255, false, "voltage Off (setter value 255), supply off"},
    };
    for (const VoltageCase& c : cases) {
        SCOPED_TRACE(c.note);
        plug(G2);
        bytes("A5 AF");
        // plug() already sent 58; this call sets the value under test and produces its log line.
        setter(c.value, c.on);
        EXPECT_TRUE(logHas(c.note)) << ::testing::PrintToString(VBoardLog());
        EXPECT_TRUE(logHas(c.on ? "direction FF" : "direction F7"));
        // A5 lights every pixel while the panel has its supply.
        VBoardPicture g = VBoardGlass();
        EXPECT_EQ(std::count(g.level.begin(), g.level.end(), 15), c.on ? 128 * 64 : 0);
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(BoardTest, AFaultySetterFrameIsAnError)
{
    plug(G2);
    auto calls = SetterCalls(0x0158 - 0x1100, true);   // command 0x01
    for (auto [mask, mode] : calls)
        VBoardBitMode(mask, mode);
    EXPECT_TRUE(logHas("error: voltage setter command 01, 11 expected"));

    calls = SetterCalls(58, true);
    calls.erase(calls.end() - 3, calls.end() - 1);   // the last bit never clocked
    for (auto [mask, mode] : calls)
        VBoardBitMode(mask, mode);
    EXPECT_TRUE(logHas("error: voltage setter frame of 15 bits, 16 expected"));

    calls = SetterCalls(250, true);
    for (auto [mask, mode] : calls)
        VBoardBitMode(mask, mode);
    EXPECT_TRUE(logHas("error: voltage setter value 250 is not in the voltage table"));
}

TEST_F(BoardTest, ThePanelIsDarkUntilTheSupplyIsOn)
{
    VBoardPlug(G2);
    // Bit-bang mode is set directly, without a setter frame, so the supply is still off when A5 AF
    // arrive.
    VBoardBitMode(0xFF, 1);
    PinWave w;
    w.spi({0xA5, 0xAF}, false);
    send(w);
    EXPECT_EQ(litPixels(VBoardGlass()), "");
    // After the setter switches the supply on, the A5 sent earlier shows at once without being
    // sent again.
    setter(58, true);
    EXPECT_NE(litPixels(VBoardGlass()), "");
}

TEST_F(BoardTest, TheResetLineResetsTheRegistersAndKeepsTheMemory)
{
    plug(G2);
    clearPages(128);
    // Page 1, column 5, byte 04 sets bit 2, which is row 8 + 2 = 10 at column 5. With memory
    // cleared, that pixel is the first in the list.
    bytes("A0 C0 40 AF B1 10 05 d04");
    EXPECT_EQ(litPixels(VBoardGlass()).find("5,10=15"), 0u);
    PinWave w;
    w.pins = {0xEF};
    send(w);   // and back to idle
    EXPECT_TRUE(logHas("reset"));
    EXPECT_EQ(litPixels(VBoardGlass()), "");   // display off after a reset
    // Turning the display back on brings the pixel back without any rewrite, so the reset left
    // display memory unchanged.
    bytes("AF");
    EXPECT_NE(litPixels(VBoardGlass()).find("5,10=15"), std::string::npos);
}

TEST_F(BoardTest, WhileTheResetLineIsLowNothingReachesTheController)
{
    plug(G2);
    PinWave w;
    w.pins = {0xEF};
    w.spi({0xA5, 0xAF}, false);
    // Clearing the reset bit in every pin state holds the line low for the whole transfer, so A5
    // AF never reach the controller.
    for (uint8_t& p : w.pins)
        p &= ~PinWave::Res;
    send(w);
    EXPECT_EQ(litPixels(VBoardGlass()), "");
}

// --- Page controllers ---------------------------------------------------------------

struct PageCase {
    const char* name;
    const char* setup;
    int page, col;
    uint8_t byte;
    std::vector<Pixel> lit;
};

// RAM cleared, then one byte written at page and column.
TEST_F(BoardTest, PageAddressingAndRemapsPutPixelsWhereThePanelShowsThem)
{
    const PageCase cases[] = {
        {"plain", "A0 C0 40 AF", 1, 5, 0x04, {{5, 10, 15}}},
        {"segment remap", "A1 C0 40 AF", 1, 5, 0x04, {{122, 10, 15}}},
        {"common scan reversed", "A0 C8 40 AF", 1, 5, 0x04, {{5, 53, 15}}},
        {"start line 8", "A0 C0 48 AF", 1, 5, 0x04, {{5, 2, 15}}},
        {"display offset 4", "A0 C0 40 D3 04 AF", 1, 5, 0x04, {{5, 6, 15}}},
        {"high column nibble", "A0 C0 40 AF", 1, 0x25, 0x80, {{37, 15, 15}}},
        {"multiplex 32, reversed", "A0 C8 40 A8 1F AF", 1, 5, 0x04, {{5, 21, 15}}},
        {"multiplex 32 hides row 40", "A0 C0 40 A8 1F AF", 5, 5, 0x01, {}},
        {"inverse", "A0 C0 40 A7 AF", 0, 0, 0xFE, {}},   // only (0, 0) dark: checked by count below
        {"display off", "A0 C0 40 A5 AE", 1, 5, 0x04, {}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        plug(G2);
        clearPages(128);
        bytes(c.setup);
        // Splits the column into a high-nibble command 0x10 | col >> 4 and a low-nibble command,
        // so column 0x25 becomes 0x12 then 0x05.
        cmd({static_cast<uint8_t>(0xB0 + c.page), static_cast<uint8_t>(0x10 | c.col >> 4),
            static_cast<uint8_t>(c.col & 15)});
        data(std::vector<uint8_t>{c.byte});
        VBoardPicture g = VBoardGlass();
        // Byte FE at column 0 sets rows 1..7. Inverted, those 7 pixels are dark and everything
        // else is lit, including (0, 0) at level[0], while (0, 1) at level[128] is dark.
        if (std::string(c.name) == "inverse") {
            EXPECT_EQ(std::count(g.level.begin(), g.level.end(), 15), 128 * 64 - 7);
            EXPECT_EQ(g.level[0], 15);
            EXPECT_EQ(g.level[128], 0);
        } else {
            EXPECT_EQ(litPixels(g), pixelList(c.lit));
        }
        EXPECT_TRUE(errors().empty()) << errors()[0];
    }
}

TEST_F(BoardTest, HorizontalAddressingWrapsInsideItsWindow)
{
    plug(G2);
    clearPages(128);
    // 21 10 11 limits the columns to 16..17 and 22 02 03 limits the pages to 2..3. The three bytes
    // land at column 16 and 17 of page 2 and, after the column wraps, at column 16 of page 3; bits
    // 0, 1 and 2 give rows 16, 17 and 26.
    bytes("A0 C0 40 AF 20 00 21 10 11 22 02 03");
    data(std::vector<uint8_t>{0x01, 0x02, 0x04});
    EXPECT_EQ(litPixels(VBoardGlass()), pixelList({{16, 16, 15}, {17, 17, 15}, {16, 26, 15}}));
}

TEST_F(BoardTest, WritesBeyondTheLastColumnAreAnErrorAndLandNowhere)
{
    plug(G2);
    // Column bytes 18 00 address column 0x80 = 128, one past the 128 columns of PNL-G2.
    bytes("A0 C0 40 AF B0 18 00 dFF");
    EXPECT_TRUE(logHas("error: data beyond the last column (column 128)"));
}

// PNL-G7's controller has 132 columns: column 131 exists but is not wired.
TEST_F(BoardTest, AControllerWithMoreColumnsThanThePanelKeepsTheRestOffTheGlass)
{
    plug(G7);
    clearPages(132);
    // 18 03 is column 131, which the 132-column controller accepts but which no glass pixel shows.
    bytes("40 A0 C0 AF B0 18 03 dFF");
    EXPECT_TRUE(errors().empty()) << errors()[0];
    EXPECT_EQ(litPixels(VBoardGlass()), "");
}

// --- Grey controllers -----------------------------------------------------------------

struct GreyCase {
    const char* name;
    const char* setup;   // after the memory was cleared
    std::vector<Pixel> lit;
};

TEST_F(BoardTest, Ssd1327WindowsAndRemapPutPixelPairsWhereThePanelShowsThem)
{
    // Column unit 3, row 10 holds pixels 6 and 7, so 21 puts level 1 at x 6 and level 2 at x 7.
    // Without the remap the picture is turned to (127 - 6, 127 - 10) = (121, 117), and 52 mirrors
    // only the columns. In the window cases the third byte moves to row 6 when filling across, or
    // to unit 3 when filling down.
    const GreyCase cases[] = {
        {"remap 53", "A0 53 15 03 03 75 0A 0A d21", {{6, 10, 1}, {7, 10, 2}}},
        {"no remap: turned", "A0 40 15 03 03 75 0A 0A d21", {{121, 117, 1}, {120, 117, 2}}},
        {"nibble and common remap only: mirrored", "A0 52 15 03 03 75 0A 0A d21", {{120, 10, 1}, {121, 10, 2}}},
        {"window wraps to its next row", "A0 53 15 02 03 75 05 06 d11 d22 d33",
            {{4, 5, 1}, {5, 5, 1}, {6, 5, 2}, {7, 5, 2}, {4, 6, 3}, {5, 6, 3}}},
        {"vertical increment", "A0 57 15 02 03 75 05 06 d11 d22 d33",
            {{4, 5, 1}, {5, 5, 1}, {4, 6, 2}, {5, 6, 2}, {6, 5, 3}, {7, 5, 3}}},
        {"inverse", "A0 53 A7 15 00 00 75 00 00 dF0", {}},
    };
    for (const GreyCase& c : cases) {
        SCOPED_TRACE(c.name);
        plug(G9);
        // A window over column units 0..63 and rows 0..127, then 64 * 128 zero bytes, clears all
        // memory before each case.
        bytes("AF 15 00 3F 75 00 7F");
        data(std::vector<uint8_t>(64 * 128, 0));
        bytes(c.setup);
        VBoardPicture g = VBoardGlass();
        if (std::string(c.name) == "inverse") {
            // F0 at (0, 0) leaves x 0 at level 0 and x 1 at level 15, so inversion lights every
            // pixel except x 1.
            EXPECT_EQ(std::count(g.level.begin(), g.level.end(), 15), 128 * 128 - 1);
            EXPECT_EQ(g.level[1], 0);
        } else
            EXPECT_EQ(litPixels(g), pixelList(c.lit));
        EXPECT_TRUE(errors().empty()) << errors()[0];
    }
}

TEST_F(BoardTest, Ssd1322ColumnUnitsAndRemapPutPixelsWhereThePanelShowsThem)
{
    // The setup puts glass column 0 at unit 0x1C = 28, which is 112 pixels in. Of the two bytes
    // per unit, the second one's low nibble is the leftmost pixel, so 43 21 gives levels 1, 2, 3,
    // 4 across x 0..3. The column remap turns the picture to (255 - x, 63 - y), the nibble remap
    // reverses the four pixels, and a two-unit window wraps its third unit to row 1.
    const GreyCase cases[] = {
        {"common remap", "A0 d10 d11 15 d1C d1C 75 d00 d00 5C d43 d21", {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}}},
        {"column remap: turned", "A0 d02 d11 15 d1C d1C 75 d00 d00 5C d43 d21",
            {{255, 63, 1}, {254, 63, 2}, {253, 63, 3}, {252, 63, 4}}},
        {"nibble remap", "A0 d14 d11 15 d1C d1C 75 d00 d00 5C d43 d21", {{0, 0, 4}, {1, 0, 3}, {2, 0, 2}, {3, 0, 1}}},
        {"window of two units wraps", "A0 d10 d11 15 d1C d1D 75 d00 d01 5C d00 d01 d00 d02 d00 d03",
            {{0, 0, 1}, {4, 0, 2}, {0, 1, 3}}},
        {"all lit", "A0 d10 d11 A5", {}},
    };
    for (const GreyCase& c : cases) {
        SCOPED_TRACE(c.name);
        plug(G11);
        // 120 units of 4 pixels by 128 rows, at 2 bytes per unit, clear the whole memory after the
        // window 0..0x77 by 0..0x7F and 5C.
        bytes("CA d3F AF 15 d00 d77 75 d00 d7F 5C");
        data(std::vector<uint8_t>(120 * 128 * 2, 0));
        bytes(c.setup);
        VBoardPicture g = VBoardGlass();
        if (std::string(c.name) == "all lit")
            EXPECT_EQ(std::count(g.level.begin(), g.level.end(), 15), 256 * 64);
        else
            EXPECT_EQ(litPixels(g), pixelList(c.lit));
        EXPECT_TRUE(errors().empty()) << errors()[0];
    }
}

// --- Every graphic module: init and full refresh --------------------------------------

enum class Path { Pages, Rows, Units };

// init holds one sequence per view180 setting, and offset holds that view's start: the column
// address for page modules, or four times the unit base for the unit modules. The row modules
// ignore it.
struct ModuleCase {
    int index;
    const char* name;
    Path path;
    int width, height;
    const char* init[2];   // "view180" 0 and 1, with the contrast
    int offset[2];
};

// The init sequences as a correct link sends them (PNL-G6 with the multiplex
// ratio of its 48 rows; see the next test).
const ModuleCase moduleCases[] = {
    {5, "PNL-G1", Path::Pages, 102, 64,
        {"40 A0 C0 2E 8D 10 20 02 81 7F D5 40 D9 F1 AD 30 AF", "40 A1 C8 2E 8D 10 20 02 81 7F D5 40 D9 F1 AD 30 AF"},
        {13, 13}},
    {6, "PNL-G2", Path::Pages, 128, 64,
        {"40 A0 C0 2E 20 02 81 7F D5 40 D9 44 AF", "40 A1 C8 2E 20 02 81 7F D5 40 D9 44 AF"}, {0, 0}},
    {7, "PNL-G3", Path::Pages, 128, 64,
        {"40 A0 C0 2E 20 02 81 7F D5 40 D9 44 AF", "40 A1 C8 2E 20 02 81 7F D5 40 D9 44 AF"}, {0, 0}},
    {8, "PNL-G4", Path::Pages, 96, 16,
        {"40 A1 C8 A8 0F 8D 14 DA 02 AD 30 AF 81 7F", "40 A0 C0 A8 0F 8D 14 DA 02 AD 30 AF 81 7F"}, {0, 32}},
    {9, "PNL-G5", Path::Pages, 96, 16,
        {"40 A1 C8 A8 0F 8D 14 DA 02 AD 30 AF 81 7F", "40 A0 C0 A8 0F 8D 14 DA 02 AD 30 AF 81 7F"}, {0, 32}},
    {10, "PNL-G6", Path::Pages, 64, 48, {"40 A0 C0 A8 2F 8D 14 DA 02 AF 81 7F", "40 A1 C8 A8 2F 8D 14 DA 02 AF 81 7F"},
        {0, 64}},
    {11, "PNL-G7", Path::Pages, 128, 32, {"60 A1 C8 A6 81 7F D5 40 D9 44 AF", "40 A0 C0 A6 81 7F D5 40 D9 44 AF"},
        {4, 0}},
    {12, "PNL-G8", Path::Pages, 128, 64, {"40 A1 C8 A6 81 7F D5 40 D9 44 AF", "40 A0 C0 A6 81 7F D5 40 D9 44 AF"},
        {0, 0}},
    {13, "PNL-G9", Path::Rows, 128, 128, {"A0 53 81 7F AF", "A0 40 81 7F AF"}, {0, 0}},
    {14, "PNL-G10", Path::Rows, 128, 128, {"A0 53 81 7F AF", "A0 40 81 7F AF"}, {0, 0}},
    {15, "PNL-G11", Path::Units, 256, 64,
        {"CA d3F B3 d91 A0 d10 d11 B5 d00 B4 dA0 dFD B1 dE8 BB d1F BE d07 AF C1 d7F",
            "CA d3F B3 d91 A0 d02 d11 B5 d00 B4 dA0 dFD B1 dE8 BB d1F BE d07 AF C1 d7F"},
        {112, 112}},
    {16, "PNL-G12", Path::Units, 256, 64,
        {"CA d3F B3 d91 A0 d10 d11 B5 d00 B4 dA0 dFD B1 dE8 BB d1F BE d07 AF C1 d7F",
            "CA d3F B3 d91 A0 d02 d11 B5 d00 B4 dA0 dFD B1 dE8 BB d1F BE d07 AF C1 d7F"},
        {112, 112}},
};

// An asymmetric picture, so that a mirror or a turn shows.
int patternLevel(const ModuleCase& m, int x, int y)
{
    // Mixes x, y and x * y / 7: (1, 0) gives 3, and (7, 7) gives (21 + 35 + 7) % 16 = 15. Page
    // modules store one bit per pixel, so the level becomes 15 or 0, with column 1 and row 2
    // always lit.
    int v = (x * 3 + y * 5 + x * y / 7) % 16;
    if (m.path == Path::Pages)
        return (v >= 8 || x == 1 || y == 2) ? 15 : 0;
    return v;
}

class ModuleRefresh : public BoardTest {
protected:
    // The whole display sent as each controller's refresh lays it out.
    void refresh(const ModuleCase& m, int offset)
    {
        // One page per 8 rows, each starting at the case's offset split into high and low nibble.
        // Bit k of a column byte is row 8p + k and is set when the level is 8 or more, which here
        // means 15.
        if (m.path == Path::Pages) {
            for (int p = 0; p < m.height / 8; p++) {
                cmd({static_cast<uint8_t>(0xB0 + p), static_cast<uint8_t>(0x10 + offset / 16),
                    static_cast<uint8_t>(offset % 16)});
                std::vector<uint8_t> cols;
                for (int x = 0; x < m.width; x++) {
                    uint8_t b = 0;
                    for (int k = 0; k < 8; k++)
                        b |= (patternLevel(m, x, 8 * p + k) >= 8) << k;
                    cols.push_back(b);
                }
                data(cols);
            }
        } else if (m.path == Path::Rows) {
            // One row at a time: a window of width / 2 column pairs on row y alone, two pixels per
            // byte with the left pixel in the low nibble.
            for (int y = 0; y < m.height; y++) {
                cmd({0x15, 0, static_cast<uint8_t>(m.width / 2 - 1), 0x75, static_cast<uint8_t>(y),
                    static_cast<uint8_t>(y)});
                std::vector<uint8_t> row;
                for (int x = 0; x < m.width; x += 2)
                    row.push_back(static_cast<uint8_t>(patternLevel(m, x, y) | patternLevel(m, x + 1, y) << 4));
                data(row);
            }
        } else {
            // Units of 4 pixels, starting at offset / 4; for PNL-G11 that is 112 / 4 = 28 up to 28
            // + 64 - 1 = 91. Each unit sends pixel 3 in the high nibble of its first byte and
            // pixel 0 in the low nibble of its second.
            int base = offset / 4, units = m.width / 4;
            cmd({0x15});
            data(std::vector<uint8_t>{static_cast<uint8_t>(base), static_cast<uint8_t>(base + units - 1)});
            cmd({0x75});
            data(std::vector<uint8_t>{0, static_cast<uint8_t>(m.height - 1)});
            cmd({0x5C});
            for (int y = 0; y < m.height; y++) {
                std::vector<uint8_t> row;
                for (int u = 0; u < units; u++) {
                    auto px = [&](int k) { return patternLevel(m, 4 * u + k, y); };
                    row.push_back(static_cast<uint8_t>(px(3) << 4 | px(2)));
                    row.push_back(static_cast<uint8_t>(px(1) << 4 | px(0)));
                }
                data(row);
            }
        }
    }
};

TEST_F(ModuleRefresh, InitAndFullRefreshShowTheDisplayTurnedForView180)
{
    for (const ModuleCase& m : moduleCases)
        for (int view = 0; view < 2; view++) {
            SCOPED_TRACE(std::string(m.name) + " view180 " + std::to_string(view));
            plug(m.index);
            bytes(m.init[view]);
            refresh(m, m.offset[view]);
            EXPECT_TRUE(errors().empty()) << errors()[0];
            VBoardPicture g = VBoardGlass();
            // The sizes are asserted first because the loop below indexes level by m.width.
            ASSERT_EQ(g.width, m.width);
            ASSERT_EQ(g.height, m.height);
            int wrong = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < m.height; y++)
                for (int x = 0; x < m.width; x++) {
                    // With view180 1 the glass must show the picture turned by 180 degrees.
                    int want = view ? patternLevel(m, m.width - 1 - x, m.height - 1 - y) : patternLevel(m, x, y);
                    int got = g.level[y * m.width + x];
                    if (got == 16)
                        continue;   // outside the round panel's circle
                    if (got != want && wrong++ == 0)
                        firstX = x, firstY = y;
                }
            EXPECT_EQ(wrong, 0) << "first wrong pixel at " << firstX << "," << firstY;
        }
}

TEST_F(BoardTest, TheRoundPanelHasNoPixelsOutsideItsCircle)
{
    // Index 14 is PNL-G10. With nothing written, its corners report 16 while its centre reports 0.
    plug(14);
    VBoardPicture g = VBoardGlass();
    EXPECT_EQ(g.level[0], 16);
    EXPECT_EQ(g.level[127], 16);
    EXPECT_EQ(g.level[64 * 128 + 64], 0);
}

// A multiplex ratio of 16 on the 48-row PNL-G6 drives only 16 of its rows.
TEST_F(BoardTest, AMultiplexRatioBelowThePanelsRowsLeavesTheOtherRowsDark)
{
    plug(G6);
    // A8 0F sets a ratio of 16 rows. All six pages are then filled with FF, yet only 64 x 16
    // pixels light, with row 15 the last of them.
    bytes("40 A0 C0 A8 0F 8D 14 DA 02 AF");
    for (int p = 0; p < 6; p++) {
        cmd({static_cast<uint8_t>(0xB0 + p), 0x10, 0x00});
        data(std::vector<uint8_t>(64, 0xFF));
    }
    VBoardPicture g = VBoardGlass();
    EXPECT_EQ(std::count(g.level.begin(), g.level.end(), 15), 64 * 16);
    EXPECT_EQ(g.level[15 * 64], 15);
    EXPECT_EQ(g.level[16 * 64], 0);
}

// --- The text module ------------------------------------------------------------------

const char* layoutBytes(int module)
{
    // Layout bytes for each text-module index; any other index, T1_4x20 among them, gets 38.
    switch (module) {
    case T1_Top: return "1C 3C";
    case T1_Middle: return "14 3C";
    case T1_Bottom: return "10 3C";
    case T1_2x20: return "18 3C";
    default: return "38";
    }
}

class TextModule : public BoardTest {
protected:
    // The text module's init with font A, entry mode 05 (or 06 turned).
    void init(int layout, const char* entry = "05", const char* romData = "d00")
    {
        // Sends 3A 09, the entry mode, the layout bytes, 3A 72 with its ROM data byte, the
        // function byte, 0D and 01 as frames. The ROM data byte picks the font: d00, d04 and d0C
        // give A, B and C in TheRomSelectionPicksTheFont.
        plug(layout);
        std::string l = layoutBytes(layout);
        std::string function = layout == T1_4x20 ? "38" : "3C";
        bytes("3A 09 " + std::string(entry) + " " + l + " 3A 72 " + romData + " " + function + " 0D 01");
    }

    // A full block in CGRAM character 0.
    void fullBlockGlyph()
    {
        // Eight rows of 1F, with all five dots set.
        cmd({0x40});
        data(std::vector<uint8_t>(8, 0x1F));
    }
};

TEST_F(TextModule, DdramWritesShowOnTheLinesOfTheLayout)
{
    init(T1_4x20);
    cmd({0x80});
    data("HELLO");
    cmd({0xA0});
    data("WORLD");
    cmd({0xF3});
    data("!");
    EXPECT_EQ(VBoardTextLine(0), "HELLO               ");
    EXPECT_EQ(VBoardTextLine(1), "WORLD               ");
    EXPECT_EQ(VBoardTextLine(3), "                   !");
    EXPECT_EQ(VBoardTextLine(4), "");
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

struct LayoutCase {
    int module;
    int lines;
    int line, top, height;   // a block on `line` covers these pixel rows
};

TEST_F(TextModule, DoubleHeightFormatsMergeTheRowsOfTheLayout)
{
    const LayoutCase cases[] = {
        {T1_4x20, 4, 3, 72, 24},
        {T1_Top, 3, 0, 0, 48},
        {T1_Top, 3, 1, 48, 24},
        {T1_Middle, 3, 1, 24, 48},
        {T1_Middle, 3, 2, 72, 24},
        {T1_Bottom, 3, 2, 48, 48},
        {T1_Bottom, 3, 0, 0, 24},
        {T1_2x20, 2, 1, 48, 48},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.module) + " line " + std::to_string(c.line));
        init(c.module);
        fullBlockGlyph();
        // Column 2 of `line`; with dots 2 pixels wide and a 12-pixel column pitch, the block
        // covers x 24..33.
        cmd({static_cast<uint8_t>(0x80 + 0x20 * c.line + 2)});
        data(std::vector<uint8_t>{0});
        // Asking for the line one past the last one gives an empty string, which checks the
        // layout's line count.
        EXPECT_EQ(VBoardTextLine(c.lines), "");
        EXPECT_EQ(VBoardTextLine(c.line)[2], '\0');
        VBoardPicture g = VBoardGlass(false);
        std::vector<Pixel> want;
        for (int y = c.top; y < c.top + c.height; y++)
            for (int x = 24; x < 34; x++)
                want.push_back({x, y, 15});
        EXPECT_EQ(litPixels(g), pixelList(want));
    }
}

TEST_F(TextModule, TheCursorBlinksAsABlockOrShowsAsAnUnderline)
{
    init(T1_4x20);
    fullBlockGlyph();
    cmd({0xC4});   // line 3, column 5
    std::vector<Pixel> block, underline;
    for (int x = 48; x < 58; x++) {
        for (int y = 48; y < 72; y++)
            block.push_back({x, y, 15});
        for (int y = 69; y < 72; y++)
            underline.push_back({x, y, 15});
    }
    // The two values of VBoardGlass's argument give different pictures of the same state. With
    // true the block shows; with false nothing shows until 0E adds the underline. After 0C the
    // true picture is empty too, and 08 leaves it empty after a data write.
    EXPECT_EQ(litPixels(VBoardGlass(true)), pixelList(block));
    EXPECT_EQ(litPixels(VBoardGlass(false)), "");
    cmd({0x0E});
    EXPECT_EQ(litPixels(VBoardGlass(false)), pixelList(underline));
    cmd({0x0C});
    EXPECT_EQ(litPixels(VBoardGlass(true)), "");
    cmd({0x08});
    data(std::vector<uint8_t>{0});
    EXPECT_EQ(litPixels(VBoardGlass(true)), "") << "display off";
}

TEST_F(TextModule, TheRomSelectionPicksTheFont)
{
    const std::pair<const char*, char> roms[] = {{"d00", 'A'}, {"d04", 'B'}, {"d0C", 'C'}};
    const uint8_t code = 0xE1;
    std::vector<std::string> shown;
    for (auto [romData, letter] : roms) {
        SCOPED_TRACE(letter);
        init(T1_4x20, "05", romData);
        cmd({0x80});
        data(std::vector<uint8_t>{code});
        // The glyph's first five columns, each dot 2 x 3 pixels.
        const uint8_t* font = RomFont(letter);
        // GlyphOffset is given a FontRec built from the ROM header (code range at bytes 4 and 5,
        // glyph-data word at 8 and 9, table at 16), so the expected dots come from the same ROM.
        // Only 5 of each row's 8 bits are shown, each dot as 2 x 3 pixels.
        FontRec rec;
        rec.base = font;
        rec.size = RomFontSize;
        rec.first = font[4];
        rec.last = font[5];
        rec.glyphTable = 16;
        rec.glyphData = font[8] | font[9] << 8;
        std::vector<Pixel> want;
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 5; c++)
                if (font[GlyphOffset(rec, code) + r] >> (7 - c) & 1)
                    for (int y = 3 * r; y < 3 * r + 3; y++)
                        for (int x = 2 * c; x < 2 * c + 2; x++)
                            want.push_back({x, y, 15});
        shown.push_back(litPixels(VBoardGlass(false)));
        EXPECT_EQ(shown.back(), pixelList(want));
        EXPECT_NE(shown.back(), "");
        EXPECT_TRUE(errors().empty()) << errors()[0];
    }
    // ROMs A and C must draw code 0xE1 differently.
    EXPECT_NE(shown[0], shown[2]);
}

TEST_F(TextModule, ARomSelectionThatNamesNoRomKeepsTheRom)
{
    init(T1_4x20, "05", "d04");
    // d08 is not among the data bytes that name a ROM, so B stays and an error is logged.
    bytes("3A 72 d08 38");
    EXPECT_EQ(vboard.text.rom, 'B');
    EXPECT_TRUE(logHas("error: ROM selection 08 names no ROM"));
}

TEST_F(TextModule, EntryMode06TurnsTheGlassBy180Degrees)
{
    auto glassWith = [&](const char* entry) {
        init(T1_Middle, entry);
        fullBlockGlyph();
        cmd({0x80});
        data(std::vector<uint8_t>{0});
        cmd({0x0C});
        return VBoardGlass();
    };
    VBoardPicture upright = glassWith("05"), turned = glassWith("06");
    // Reversing the level array mirrors both axes, a 180-degree turn, and the second check shows
    // the picture is not its own turn.
    std::vector<uint8_t> back(turned.level.rbegin(), turned.level.rend());
    EXPECT_EQ(back, upright.level);
    EXPECT_NE(turned.level, upright.level);
}

TEST_F(TextModule, ContrastCommandsOfBothSetsAreTaken)
{
    init(T1_4x20);
    // 0x1A matches (0x55 & 3) << 4 | (0x7A & 15) = 1 << 4 | 10.
    bytes("3A 79 81 53 78 38");
    EXPECT_EQ(vboard.text.oledContrast, 0x53);
    bytes("39 55 7A 38");
    EXPECT_EQ(vboard.text.contrast, 0x1A);
    EXPECT_TRUE(errors().empty()) << errors()[0];
    // The closing 38 leaves re cleared.
    EXPECT_FALSE(vboard.text.re);
}

TEST_F(TextModule, ClearFillsTheLinesWithSpacesAndHomesTheCursor)
{
    init(T1_2x20);
    cmd({0xA3});
    data("ab");
    cmd({0x01});
    EXPECT_EQ(VBoardTextLine(1), std::string(20, ' '));
    EXPECT_EQ(vboard.text.ac, 0);
}

TEST_F(TextModule, DisplayShiftMovesEveryLineAcrossTheGlass)
{
    init(T1_4x20);
    cmd({0x80});
    data("AB");
    cmd({0x9F});
    data("z");
    cmd({0x1C});   // right
    EXPECT_EQ(VBoardTextLine(0).substr(0, 3), "zAB");
    cmd({0x18, 0x18});   // left, twice
    EXPECT_EQ(VBoardTextLine(0).substr(0, 2), "B ");
    EXPECT_EQ(VBoardTextLine(1), std::string(20, ' '));
}

}   // namespace
