// What goes out to a real module: the pin bytes of each bus, the controller
// sequences, brightness and voltage, and the refresh paths. The link runs on
// a backend that records every call and hands it on to the virtual board,
// whose log shows what the module decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/startup.h"
#include "graphics/terminal.h"
#include "kit/oled.h"
#include "module/contrastdlg.h"
#include "module/ftdi.h"
#include "module/stromdlg.h"
#include "module/vboard.h"
#include "module/vex.h"
#include "platform/host_headless.h"
#include "records/catalogue.h"
#include "render/skin.h"
#include "tests/link_recorder.h"
#include "tests/pinwave.h"

namespace {

// Indices into the module table as Settings::module takes them: 0 and 2 are text layouts, and the
// G names are the graphic modules at 5, 6, 8, 11, 13, 14 and 15.
constexpr int T1_4x20 = 0, T1_Middle = 2, G1 = 5, G2 = 6, G4 = 8, G7 = 11, G9 = 13, G10 = 14, G11 = 15;

class ModuleOutput : public ::testing::Test {
protected:
    // Drops the recorded board after each test, so the link no longer points at the recorder and
    // the next test attaches its own.
    void TearDown() override { FTDIinit(BoardKind::None); }

    // The core on `module` with a board attached, reset and refreshed; the
    // record and the board's log start empty.
    static void attach(int module, int view180 = 0, char font = 'A', int brightness = 64)
    {
        Settings chosen;
        chosen.module = module;
        chosen.view180 = view180;
        chosen.font = font;
        chosen.brightness = brightness;
        AttachRecordedBoard(chosen);
        // The reset and refresh done while attaching must decode without a single error line in
        // the virtual board's log.
        EXPECT_EQ(errors(), "");
        // Clearing the record and the log here means each test sees only the writes and transfers
        // that it causes itself.
        rec.clear();
        VBoardLogClear();
    }

    // The decoded transfers, one per chip-select period.
    static std::vector<std::string> transfers()
    {
        std::vector<std::string> t;
        // rfind(prefix, 0) == 0 is a starts-with test. Only lines for SPI groups, I2C transfers
        // and text-controller frames count, in the order the board decoded them.
        for (const std::string& line : VBoardLog())
            if (line.rfind("spi:", 0) == 0 || line.rfind("i2c:", 0) == 0 || line.rfind("frame:", 0) == 0)
                t.push_back(line);
        return t;
    }

    static std::string errors()
    {
        std::string e;
        // Joins every log line that starts with error:, one per line, so an expectation of an
        // empty string prints all of them when it fails.
        for (const std::string& line : VBoardLog())
            if (line.rfind("error:", 0) == 0)
                e += line + "\n";
        return e;
    }

    static std::vector<uint8_t> wave(PinWave& w)
    {
        // end() appends the idle byte 0xFF that closes every write the link makes, so the built
        // wave compares whole against an entry of rec.writes.
        w.end();
        return w.pins;
    }

    static void setPixel(int x, int y, uint8_t level)
    {
        // The skin lock is held while the level goes into the display bitmap that the refresh
        // paths read.
        std::lock_guard<std::mutex> l(skin.lock);
        PutDIB256pix(x, y, level, skin.display);
    }
};

// --- Framing ---------------------------------------------------------------------

TEST_F(ModuleOutput, AnEmptySpiTransferIsTheIdleByte)
{
    attach(G2);
    VexBufferClear();
    // With nothing queued, the output still makes one write of just the idle byte and reports
    // success.
    EXPECT_EQ(VexBufferOut(), 1);
    ASSERT_EQ(rec.writes.size(), 1u);
    EXPECT_EQ(rec.writes[0], std::vector<uint8_t>{0xFF});
}

TEST_F(ModuleOutput, ACommandByteInSpiIsEighteenPinBytesWithDcLow)
{
    attach(G2);
    VexBufferClear();
    Command2buffer(0xAF);
    VexBufferOut();
    // 0xF7 is idle with chip select (bit 3) low. Each bit of 0xAF = 1010 1111 gives a clock-low
    // byte and then a clock-high byte with D/C (bit 2) low: F1, F3 for a 1 and F0, F2 for a 0. FB
    // raises chip select, and FF is the trailing idle byte.
    std::vector<uint8_t> want = {0xF7, 0xF1, 0xF3, 0xF0, 0xF2, 0xF1, 0xF3, 0xF0, 0xF2, 0xF1, 0xF3, 0xF1, 0xF3, 0xF1,
        0xF3, 0xF1, 0xF3, 0xFB, 0xFF};
    ASSERT_EQ(rec.writes.size(), 1u);
    EXPECT_EQ(rec.writes[0], want);
}

TEST_F(ModuleOutput, DcFollowsTheFlagInEveryStepButTheFirst)
{
    attach(G2);
    for (int dc = 0; dc < 2; dc++) {
        rec.clear();
        uint8_t bytes[] = {0x00, 0xFF, 0x5A};
        VexBufferClear();
        VexBufferFill(bytes, 3, dc);
        VexBufferOut();
        const std::vector<uint8_t>& w = rec.writes.at(0);
        // One byte for chip select low, sixteen per data byte, one for chip select high and the
        // trailing idle byte: 1 + 48 + 1 + 1 = 51.
        ASSERT_EQ(w.size(), 2u + 16 * 3 + 1);
        EXPECT_EQ(w[0] & 4, 4) << "the first step shows the idle level";
        // Each step from the first clock step through the closing chip-select step carries D/C
        // equal to the flag. The loop stops before the idle byte.
        for (size_t i = 1; i + 1 < w.size(); i++)
            EXPECT_EQ((w[i] >> 2) & 1, dc) << "step " << i;
        PinWave p;
        p.spi({0x00, 0xFF, 0x5A}, dc);
        EXPECT_EQ(w, wave(p));
    }
}

TEST_F(ModuleOutput, AnI2cCommandIsStartAddressControlByteAndStop)
{
    attach(G4);
    VexByteOut(0xAF, 0);
    ASSERT_EQ(rec.writes.size(), 1u);
    // Start takes 4 bytes. The address 0x7A, the control byte 0x80 and 0xAF each take 9 bits of 6
    // bytes (eight bits plus the acknowledge clock). Stop takes 7, and the idle byte 1: 4 + 3 × 54
    // + 7 + 1 = 174.
    EXPECT_EQ(rec.writes[0].size(), 4u + 54 + 54 + 54 + 7 + 1);
    PinWave p;
    p.i2c({0xAF}, false);
    EXPECT_EQ(rec.writes[0], wave(p));
    EXPECT_EQ(transfers(), std::vector<std::string>{"i2c: addr 7A cmd AF"});
    EXPECT_EQ(errors(), "");
}

TEST_F(ModuleOutput, ATextControllerFrameSendsStartByteAndNibblesLeastSignificantBitFirst)
{
    attach(T1_4x20);
    VexByteOut(0x01, 0);
    ASSERT_EQ(rec.writes.size(), 1u);
    const std::vector<uint8_t>& w = rec.writes[0];
    // 24 frame bits are laid out like an SPI group: 1 + 48 + 1 + 1 = 51 bytes.
    ASSERT_EQ(w.size(), 51u);
    std::string bits;
    // Byte 1 + 2i is bit i with the clock low, and byte 2 + 2i is the same bit clocked high, which
    // is where the data bit is read.
    for (int i = 0; i < 24; i++) {
        EXPECT_EQ(w[1 + 2 * i] & 2, 0);
        EXPECT_EQ(w[2 + 2 * i] & 2, 2);
        bits += static_cast<char>('0' + (w[2 + 2 * i] & 1));
    }
    // 0x01 as a command, least significant bit first: start byte 0x1F gives 11111000, the low
    // nibble 1 padded with four zeros gives 10000000, and the high nibble 0 gives 00000000.
    EXPECT_EQ(bits, "111110001000000000000000");
    PinWave p;
    p.frame(0x01, false);
    EXPECT_EQ(w, wave(p)) << "D/C shows RS from the first step";
    EXPECT_EQ(transfers(), std::vector<std::string>{"frame: cmd 01"});
}

TEST_F(ModuleOutput, AFillThatWouldOverflowTheBufferIsRefusedAndNothingIsSent)
{
    attach(G2);
    std::vector<uint8_t> big(30000, 0x55);
    VexBufferClear();
    // Each fill of 2000 bytes costs 2 + 16 × 2000 = 32,002 pin bytes: chip select low and high,
    // plus two per bit.
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(VexBufferFill(big.data(), 2000, 1), 1);   // 12 x 32,002 pin bytes fit
    // A thirteenth fill would run past the buffer, so it returns 0 and the count stays within
    // VexBuffer::Size.
    EXPECT_EQ(VexBufferFill(big.data(), 2000, 1), 0);
    EXPECT_LE(vexBuffer.count, VexBuffer::Size);
    // A buffer that had a fill refused is not sent at all: VexBufferOut returns 0 and makes no
    // write.
    EXPECT_EQ(VexBufferOut(), 0);
    EXPECT_TRUE(rec.writes.empty());
    EXPECT_TRUE(LinkOpen()) << "a refused transfer does not close the board";
    // The next transfer goes out as usual.
    VexByteOut(0xAF, 0);
    EXPECT_EQ(rec.writes.size(), 1u);
}

// A board pulled out fails a write once: the link closes it, every later
// output does nothing, and the next board check opens it with a full reset
// and refresh that repairs the picture.
TEST_F(ModuleOutput, AFailedWriteClosesTheBoardUntilTheNextCheckReopensIt)
{
    attach(G2);
    // With plugged false, the backend's write returns false without recording or passing bytes on;
    // that is the failure the link reacts to.
    rec.plugged = false;
    VexBufferClear();
    Command2buffer(0xAF);
    EXPECT_EQ(VexBufferOut(), 0);
    EXPECT_EQ(rec.closes, 1);
    EXPECT_FALSE(LinkOpen());
    VexBufferClear();
    EXPECT_EQ(VexBufferOut(), 0);
    // Still unplugged, the check tries one open, which the backend refuses with nullptr. So opens
    // is 1 and the check returns 0.
    EXPECT_EQ(CheckVexStarterBoard(), 0);
    EXPECT_EQ(rec.opens, 1);

    // This pixel is set while the board is away, so only the refresh after reopening can bring it
    // to the glass.
    setPixel(3, 3, 15);
    rec.plugged = true;
    VBoardPlug(G2);   // a fresh module: noise in its memory
    EXPECT_EQ(CheckVexStarterBoard(), 1);
    EXPECT_EQ(errors(), "");
    VBoardPicture g = VBoardGlass();
    // Exactly one lit cell, at row 3 and column 3 of the 128-wide glass (index 3 × 128 + 3 = 387),
    // shows that the refresh overwrote every noisy cell.
    int lit = static_cast<int>(std::count(g.level.begin(), g.level.end(), 15));
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(g.level[3 * 128 + 3], 15);
}

// --- Controllers -------------------------------------------------------------------

TEST_F(ModuleOutput, TheTextModuleInitSendsEachByteInItsOwnTransfer)
{
    attach(T1_Middle);
    // Each of the 17 bytes is one frame and one link write. data 00 is the only one sent with RS
    // high.
    VexInit();
    std::vector<std::string> want;
    for (const char* b : {"cmd 3A", "cmd 09", "cmd 05", "cmd 14", "cmd 3C", "cmd 3A", "cmd 72", "data 00", "cmd 3C",
             "cmd 0D", "cmd 01", "cmd 3A", "cmd 79", "cmd 81", "cmd 03", "cmd 78", "cmd 3C"})
        want.push_back(std::string("frame: ") + b);
    EXPECT_EQ(transfers(), want);
    EXPECT_EQ(rec.writes.size(), want.size());
    EXPECT_EQ(errors(), "");
}

TEST_F(ModuleOutput, TheFontSettingPicksTheRomDataByte)
{
    // The data byte after cmd 72 selects the ROM: font A gives 00, B gives 04 and C gives 0C.
    for (auto [font, byte] : {std::pair{'A', "00"}, {'B', "04"}, {'C', "0C"}}) {
        attach(T1_4x20, 0, font);
        SetSSD1803Afont();
        std::vector<std::string> want = {"frame: cmd 3A", "frame: cmd 72", std::string("frame: data ") + byte,
            "frame: cmd 38"};
        EXPECT_EQ(transfers(), want) << font;
    }
    attach(G2);
    SetSSD1803Afont();
    EXPECT_TRUE(rec.writes.empty()) << "no ROM on a graphic module";
}

TEST_F(ModuleOutput, TextCursorAndBlocksAddressTheLinesThirtyTwoApart)
{
    attach(T1_4x20);
    // The arguments are one-based: column 5 of row 3 is address (3 − 1) × 32 + (5 − 1) = 68, sent
    // as 0x80 | 68 = 0xC4.
    VexTextCursorPos(5, 3);
    EXPECT_EQ(transfers(), std::vector<std::string>{"frame: cmd C4"});
    VBoardLogClear();
    // term.text is zero-based, so [3][19] is column 20 of row 4. That is address 3 × 32 + 19 =
    // 115, command 0x80 | 115 = 0xF3, followed by 'Q' = 0x51 as data.
    term.text[3][19] = 'Q';
    VexTextBereichOut(20, 4, 20, 4);
    EXPECT_EQ(transfers(), (std::vector<std::string>{"frame: cmd F3", "frame: data 51"}));
    EXPECT_EQ(rec.writes.size(), 2u) << "a block is one transfer";
}

struct InitCase {
    int module, view180;
    const char* first;   // the init's first transfer
    // The column-address command as logged, or nullptr where the case has no column address to
    // check.
    const char* columnBytes;
};

TEST_F(ModuleOutput, InitSequencesAndColumnOffsetsFollowTheView)
{
    const InitCase cases[] = {
        {G4, 0, "i2c: addr 7A cmd 40 A1 C8 A8 0F 8D 14 DA 02 AD 30 AF", "i2c: addr 7A cmd B0 10 00"},
        {G4, 1, "i2c: addr 7A cmd 40 A0 C0 A8 0F 8D 14 DA 02 AD 30 AF", "i2c: addr 7A cmd B0 12 00"},
        {G7, 0, "spi: cmd 60 A1 C8 A6 81 FF D5 40 D9 44 AF", "spi: cmd B0 10 04"},
        {G7, 1, "spi: cmd 40 A0 C0 A6 81 FF D5 40 D9 44 AF", "spi: cmd B0 10 00"},
        {G1, 0, "spi: cmd 40 A0 C0 2E 8D 10 20 02 81 FF D5 40 D9 F1 AD 30 ... (17 bytes)", "spi: cmd B0 10 0D"},
        {G9, 1, "spi: cmd A0 40 81 FF AF", nullptr},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(std::string(moduleCatalogue[c.module].name) + " view180 " + std::to_string(c.view180));
        // Brightness 63 is why 81 FF appears in the sequences that set contrast.
        attach(c.module, c.view180, 'A', 63);
        // A refresh of pixel (0, 0) runs init, brightness and the pixel transfer, so at least
        // three transfers are logged.
        VexGrafikBereichOut(0, 0, 0, 0);
        std::vector<std::string> t = transfers();
        ASSERT_GE(t.size(), 3u);
        // The view switches the segment and scan bytes (A1 C8 against A0 C0) and, on G7, the start
        // line (60 against 40).
        EXPECT_EQ(t[0], c.first);
        if (c.columnBytes) {
            // The first transfer holding B0 is taken as the page and column address.
            auto it = std::find_if(t.begin(), t.end(), [](const std::string& s) { return s.find("B0") != s.npos; });
            ASSERT_NE(it, t.end());
            // Cutting at " data" keeps only the command part where a transfer logs commands and
            // data together; a line without data stays whole. Column 10 04 is high nibble 0 and
            // low nibble 4, so G7 starts at column 4 upright and at 0 turned, while G4 turned
            // starts at 0x20 = 32.
            EXPECT_EQ(it->substr(0, it->find(" data")), c.columnBytes);
        }
        EXPECT_EQ(errors(), "");
    }
}

// --- Brightness and voltage ------------------------------------------------------

TEST_F(ModuleOutput, BrightnessIsSentAsTheContrastByte)
{
    // These pairs fit 3 + 4 × brightness over 0..63, e.g. 20 gives 83 = 0x53. 64 gives 03, as 0
    // does.
    for (auto [brightness, contrast] : {std::pair{0, "03"}, {63, "FF"}, {20, "53"}, {64, "03"}}) {
        attach(G2, 0, 'A', brightness);
        OLED_brightness();
        EXPECT_EQ(transfers(), std::vector<std::string>{std::string("spi: cmd 81 ") + contrast}) << brightness;
    }
    attach(G11, 0, 'A', 20);
    OLED_brightness();
    // G11 logs C1 and its argument as a command transfer and a data transfer, yet both leave in
    // one write.
    EXPECT_EQ(transfers(), (std::vector<std::string>{"spi: cmd C1", "spi: data 53"}));
    EXPECT_EQ(rec.writes.size(), 1u);
}

TEST_F(ModuleOutput, TheVoltageSetterGetsItsFrameInThirtyFiveBitModeCalls)
{
    struct Case {
        int percent, value;
        bool on;
        const char* log;
    };
    for (Case c : {Case{53, 58, true, "voltage 53 % (setter value 58), 12.0 V, supply on"},
             {71, 30, true, "voltage 71 % (setter value 30), 14.0 V, supply on"},
             {100, 0, true, "voltage 100 % (setter value 0), 17.2 V, supply on"},
             {0, 255, false, "voltage Off (setter value 255), supply off"}}) {
        attach(G2);
        // Percent 0 switches the supply off with setter value 255. Higher percents give smaller
        // setter values, and 100 % gives 0.
        DispVoltCbusOut(c.percent);
        // 35 calls: clock low, select low, then two calls per bit for the 16 bits of 0x1100 +
        // value, and one final bit-bang call.
        EXPECT_EQ(rec.modes, SetterCalls(c.value, c.on)) << c.percent;
        EXPECT_EQ(rec.modes.size(), 35u);
        // The last call returns the lines to mode 1. Its mask is 0xFF with the supply on and 0xF7
        // with it off.
        EXPECT_EQ(rec.modes.back(), (std::pair<uint8_t, uint8_t>{c.on ? 0xFF : 0xF7, 1}));
        EXPECT_NE(std::find(VBoardLog().begin(), VBoardLog().end(), c.log), VBoardLog().end()) << c.log;
    }
}

TEST_F(ModuleOutput, PanelVoltsBecomePercentOfTheScale)
{
    // Volts clamp to 0 at 6.1 and below, and to 100 at 17.2 and above. 12.0 V lands at 53 and 14.0
    // V at 71.
    for (auto [volts, percent] : {std::pair{6.1f, 0}, {5.0f, 0}, {17.2f, 100}, {30.0f, 100}, {12.0f, 53}, {14.0f, 71}})
        EXPECT_EQ(DispVccToPercent(volts), percent) << volts;
    // Attaching sets the dialog's percent from the module's voltage: 71 for G11 and 53 for G2, the
    // percents of 14.0 and 12.0 V.
    attach(G11);
    EXPECT_EQ(stromdlg.percent, 71);
    attach(G2);
    EXPECT_EQ(stromdlg.percent, 53);
}

// --- Refresh ----------------------------------------------------------------------

TEST_F(ModuleOutput, RefreshPathsSendTheRectangleWidenedToTheControllersUnits)
{
    struct Case {
        int module;
        int x1, y1, x2, y2;
        std::vector<std::string> pixels;   // the transfers after init and brightness
    };
    const Case cases[] = {
        // The single pixel (5, 10): page 1, column 5, bit 2.
        {G2, 5, 10, 5, 10, {"spi: cmd B1 10 05", "spi: data 04"}},
        // Rows 3..4 are page 0, all eight rows of it.
        {G2, 0, 3, 1, 4, {"spi: cmd B0 10 00", "spi: data 00 00"}},
        // Pixels 2..5 as columns 1..2.
        {G9, 3, 0, 4, 0, {"spi: cmd 15 01 02 75 00 00", "spi: data 70 00"}},
    };
    for (const Case& c : cases) {
        attach(c.module);
        setPixel(5, 10, 15);
        setPixel(2, 0, 0);
        setPixel(3, 0, 7);
        VexGrafikBereichOut(c.x1, c.y1, c.x2, c.y2);
        std::vector<std::string> t = transfers();
        ASSERT_GE(t.size(), 2u);
        // Only the trailing transfers, address and data for the widened rectangle, are compared;
        // init and brightness come before them.
        EXPECT_EQ(std::vector<std::string>(t.end() - static_cast<long>(c.pixels.size()), t.end()), c.pixels);
        EXPECT_EQ(rec.writes.size(), 3u) << "init, brightness and pixels";
        EXPECT_EQ(errors(), "");
    }
}

TEST_F(ModuleOutput, GreyLevelsOnThePagePathAndTheGreyPaths)
{
    attach(G2);
    setPixel(0, 0, 7);
    setPixel(0, 1, 8);
    setPixel(0, 2, 16);
    VexGrafikBereichOut(0, 0, 0, 0);
    // On the page path, level 7 in row 0 and level 16 in row 2 stay dark, while level 8 in row 1
    // sets bit 1, giving 02.
    EXPECT_EQ(transfers().back(), "spi: data 02");

    attach(G10);
    setPixel(64, 64, 7);
    setPixel(65, 64, 16);
    VexGrafikBereichOut(64, 64, 65, 64);
    // The grey path packs two pixels per byte with the even pixel in the low nibble. Pixel 64 at
    // level 7 and pixel 65 at level 16 give 07, so level 16 is sent as 0.
    EXPECT_EQ(transfers().back(), "spi: data 07");
}

TEST_F(ModuleOutput, AFullRefreshOfPnlG11OpensItsColumnWindow)
{
    attach(G11);
    setPixel(0, 0, 1);
    setPixel(1, 0, 2);
    setPixel(2, 0, 3);
    setPixel(3, 0, 4);
    VexGrafikBereichOut(0, 0, 255, 63);
    std::vector<std::string> t = transfers();
    // The window opens columns 0x1C..0x5B, which is 64 columns of four pixels for 256 pixels. Rows
    // 0x00..0x3F follow, then 5C starts the RAM write.
    auto window = std::find(t.begin(), t.end(), "spi: cmd 15");
    ASSERT_NE(window, t.end());
    std::vector<std::string> want = {"spi: cmd 15", "spi: data 1C", "spi: data 5B", "spi: cmd 75", "spi: data 00",
        "spi: data 3F", "spi: cmd 5C", "spi: data 43 21 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ... (128 bytes)"};
    ASSERT_GE(t.end() - window, 8);
    // Levels 1, 2, 3, 4 of pixels 0..3 arrive as 43 21. The byte for pixels 2 and 3 precedes the
    // one for pixels 0 and 1, and each byte holds the even pixel in its low nibble.
    EXPECT_EQ(std::vector<std::string>(window, window + 8), want);
    // Seven window transfers, then one 128-byte data transfer per row for the 64 rows: 7 + 64.
    EXPECT_EQ(t.end() - window, 7 + 64);
    EXPECT_EQ(errors(), "");
}

TEST_F(ModuleOutput, WithoutABoardNothingIsBuiltOrSent)
{
    attach(G2);
    // FTDIinit(None) detaches the board. Every call after it must leave both the writes and the
    // bit-mode calls empty, and the check must return 0.
    FTDIinit(BoardKind::None);
    VexGrafikBereichOut(0, 0, 127, 63);
    VexInit();
    OLED_brightness();
    DispVoltCbusOut(50);
    VexReset();
    EXPECT_EQ(CheckVexStarterBoard(), 0);
    EXPECT_TRUE(rec.writes.empty());
    EXPECT_TRUE(rec.modes.empty());
}

TEST_F(ModuleOutput, BoardSerialNumbersFollowTheProgramsLastDigit)
{
    // The program name's last character picks the suffix: 2 and 3 show through, and anything else,
    // even an empty name, gives 1.
    EXPECT_EQ(BoardSerialNumber("lumetta"), "QV4410-1");
    EXPECT_EQ(BoardSerialNumber("lumetta2"), "QV4410-2");
    EXPECT_EQ(BoardSerialNumber("lumetta3"), "QV4410-3");
    EXPECT_EQ(BoardSerialNumber("lumettaB"), "QV4410-1");
    EXPECT_EQ(BoardSerialNumber(""), "QV4410-1");
}

}   // namespace
