// Command files: each line of the table, on the pin bytes of the three buses
// (SPI, I2C on PNL-G4, the text module's frames); the loader's routing; the
// brightness and voltage requests served between commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kitdriver.h"
#include "kit/kitmain.h"
#include "module/stromdlg.h"
#include "module/vex.h"
#include "tests/cli.h"
#include "tests/files.h"
#include "tests/fixture.h"
#include "tests/link_recorder.h"
#include "tests/pinwave.h"

namespace {

constexpr int T1_4x20 = 0, G2 = 6, G4 = 8;

struct Sent {
    uint8_t byte;
    bool data;
};

// The pin bytes of one byte in its own transfer on `module`'s bus.
std::vector<uint8_t> transferOf(int module, Sent s)
{
    PinWave w;
    if (module == G4)
        w.i2c({s.byte}, s.data);
    else if (module < TextLayouts)
        w.frame(s.byte, s.data);
    else
        w.spi({s.byte}, s.data);
    w.end();
    return w.pins;
}

struct LineCase {
    std::string line;
    std::vector<Sent> sent;
};

const std::vector<Sent> hello = {{'H', true}, {'e', true}, {'l', true}, {'l', true}, {'o', true}};

const LineCase lineCases[] = {
    {"C $AE, 0xAF", {{0xAE, false}, {0x00, false}}},
    {"D \"Hello\"", hello},
    {"D 'Hello", hello},   // the string ends with its line
    {"C $20~$23", {{0x20, false}, {0x21, false}, {0x22, false}, {0x23, false}}},
    {"C 5~3", {}},
    {"C $FE~$FF", {{0xFE, false}, {0xFF, false}}},
    {"C %1010", {{0x0A, false}}},
    {"C 300", {{44, false}}},
    {"C $40 + 5", {{0x45, false}}},
    {"C 1+2+3", {{6, false}}},
    {"C 1 ~", {}},          // a range without its end runs to 0
    {"C 7 + ;", {{7, false}}},
    {"c 1", {}},
    {" C 1", {}},
    {"\tC 1", {{0x01, false}}},
    {"D 1 2 3 ; 4 5", {{1, true}, {2, true}, {3, true}}},
    {"D \"a;'b\"", {{'a', true}, {';', true}, {'\'', true}, {'b', true}}},
    {"C -1, x2 $ % $g", {{1, false}, {2, false}, {0, false}, {0, false}, {0, false}}},
    {"; just a comment", {}},
};

class CommandFile : public ::testing::Test {
protected:
    void TearDown() override { FTDIinit(BoardKind::None); }

    static void attach(int module)
    {
        Settings chosen;
        chosen.module = module;
        AttachRecordedBoard(chosen);
        rec.clear();
        VBoardLogClear();
    }

    // The text after the 20 header characters, as the loader hands it on.
    static void send(const std::string& lines) { VexCommandsOut(("\r\n" + lines + "\r\n").c_str()); }
};

TEST_F(CommandFile, EachLineSendsItsValuesOneTransferEachOnEveryBus)
{
    for (int module : {G2, G4, T1_4x20})
        for (const LineCase& c : lineCases) {
            SCOPED_TRACE(std::string(moduleCatalogue[module].name) + ": " + c.line);
            attach(module);
            send(c.line);
            std::vector<std::vector<uint8_t>> want;
            for (Sent s : c.sent)
                want.push_back(transferOf(module, s));
            EXPECT_EQ(rec.writes, want);
        }
}

TEST_F(CommandFile, LinesEndWithCrLfOrCrLfAndTheHeaderLineIsSkipped)
{
    attach(G2);
    VexCommandsOut(" rest of the header C 9\rC 1\nC 2\r\nC 3\n\n\t\tC 4");
    std::vector<std::vector<uint8_t>> want;
    for (uint8_t b : {1, 2, 3, 4})
        want.push_back(transferOf(G2, {b, false}));
    EXPECT_EQ(rec.writes, want);
}

TEST_F(CommandFile, ANumberOrStringAtTheVeryEndOfTheTextStopsThere)
{
    attach(G2);
    for (const char* text : {"\nC $", "\nC 12", "\nD \"ab", "\nC 1 +", "\nC 1 ~ ", "\nC", "\n", ""})
        VexCommandsOut(text);
    EXPECT_EQ(rec.writes.size(), 1u + 1 + 2 + 1 + 0);
}

TEST_F(CommandFile, WithoutABoardNothingIsSent)
{
    attach(G2);
    FTDIinit(BoardKind::None);
    send("C 1 2 3");
    EXPECT_TRUE(rec.writes.empty());
}

// A file that begins with the header goes to the module from whichever
// loader read it; nothing of it reaches the interpreter or the display.
TEST_F(CommandFile, TheLoaderSendsAHeaderFileToTheModuleAndNotToTheDisplay)
{
    attach(G2);
    std::string path = TestTempPath("cmds.txt");
    // Were it run by the interpreter, the comment's ESC D S would light
    // every pixel.
    WriteFile(path, ";Command-File-Header\r\nC $A5 ; all on: \x1b" "DS\r\nD \"ABC\"\r\n");
    KitDriverStart();
    rec.clear();
    KitDriverFile(path);
    KitDriverStop();
    std::vector<std::vector<uint8_t>> want = {transferOf(G2, {0xA5, false}), transferOf(G2, {'A', true}),
        transferOf(G2, {'B', true}), transferOf(G2, {'C', true})};
    EXPECT_EQ(rec.writes, want);
    EXPECT_LT(LitPixels(), 100);
}

// The dialogs' requests are served by the interpreter between commands.
TEST_F(CommandFile, BrightnessAndVoltageRequestsAreServedBetweenCommands)
{
    attach(G2);
    KitDriverStart();
    rec.clear();
    VBoardLogClear();
    settings.brightness = 20;
    stromdlg.percent = 71;
    kit.brightnessRequest = 1;
    kit.voltageRequest = 1;
    KitDriverTicks(1);
    KitDriverStop();
    bool contrast = false, voltage = false;
    for (const std::string& l : VBoardLog()) {
        contrast |= l == "spi: cmd 81 53";
        voltage |= l == "voltage 71 % (setter value 30), 14.0 V, supply on";
    }
    EXPECT_TRUE(contrast);
    EXPECT_TRUE(voltage);
    EXPECT_EQ(kit.brightnessRequest, 0);
    EXPECT_EQ(kit.voltageRequest, 0);
}

TEST(CommandFileCli, LumettaRenderRunsACommandFileIntoTheBoardsLog)
{
    std::string cmds = TestTempPath("cmds.txt"), log = TestTempPath("log.txt");
    WriteFile(cmds, ";Command-File-Header\nC $A5\nC $81 $10\n");
    CliResult r = RunCli(LUMETTA_RENDER, "--module PNL-G2 --board virtual --board-log " + log + " " + cmds);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = ReadFile(log);
    EXPECT_NE(text.find("spi: cmd A5\nspi: cmd 81\nspi: cmd 10\n"), std::string::npos) << text;

    // The last link call is the file's one byte, framed for I2C.
    std::string trace = TestTempPath("trace.txt");
    WriteFile(cmds, ";Command-File-Header\nC $AE\n");
    ASSERT_EQ(RunCli(LUMETTA_RENDER, "--module PNL-G4 --board virtual --board-trace " + trace + " " + cmds).status, 0);
    std::string lines = ReadFile(trace);
    std::string last = lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
    std::string want = "write " + std::to_string(transferOf(G4, {0xAE, false}).size());
    for (uint8_t b : transferOf(G4, {0xAE, false})) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", b);
        want += hex;
    }
    EXPECT_EQ(last, want + "\n");
}

}   // namespace
