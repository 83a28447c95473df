// lumetta-render with the virtual starter board: the link trace, the board's
// log and the glass as a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/cli.h"
#include "tests/png_read.h"

namespace {

// Runs the lumetta-render binary with one argument string and returns its exit status together
// with its captured stdout and stderr.
CliResult render(const std::string& args)
{
    return RunCli(LUMETTA_RENDER, args);
}

// Splits on newlines. getline drops each '\n', so a text ending in a newline gives no empty last
// element and ReadFile output can be indexed line by line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A single --bytes argument shared by the board tests, so that the link carries real transfers
// beyond the power-up sequence.
const char drawing[] = "--bytes '1b 52 53 03 02 30 14 1b 47 44 00 3f 7f 00 1b 5a 4c 28 28 4f 4b 00'";

TEST(RenderBoardCli, BoardOptionErrorsExitWith2)
{
    // Each string is a missing or wrong board or brightness value, a board output option without a
    // virtual board, or a trace path in a folder that does not exist.
    for (const char* args : {"--board", "--board real", "--board VIRTUAL", "--brightness 65", "--brightness -1",
             "--brightness x", "--board-log x.txt", "--board-png x.png", "--board-trace x.txt",
             "--board none --board-log x.txt", "--board virtual --board-trace /nonexistent/dir/t.txt"}) {
        CliResult r = render(args);
        EXPECT_EQ(r.status, 2) << args;
        // rfind with position 0 only matches at the start, so this checks that the message begins
        // with the program name prefix.
        EXPECT_EQ(r.err.rfind("lumetta-render: ", 0), 0u) << args << ": " << r.err;
    }
}

// Each line one link call: the open with its serial number, the baud rate,
// the 35 bit-mode calls of each voltage frame, the reset pulse, then the
// transfers, written as decimal count and lower-case hex bytes.
TEST(RenderBoardCli, TheTraceHasOneLinePerLinkCallInCallOrder)
{
    std::string trace = TestTempPath("trace.txt");
    ASSERT_EQ(render(std::string("--module PNL-G2 --board virtual --board-trace ") + trace + " " + drawing).status, 0);
    std::vector<std::string> t = lines(ReadFile(trace));
    ASSERT_GT(t.size(), 80u);
    EXPECT_EQ(t[0], "open QV4410-1");
    EXPECT_EQ(t[1], "baud 3000000");
    // Every line that is not a write must be one of these whole-line forms: open, baud, a bitmode
    // with two lower-case hex bytes, or close.
    std::regex call("open \\S+|baud [0-9]+|bitmode [0-9a-f]{2} [0-9a-f]{2}|close");
    std::regex write("write [0-9]+");
    std::regex byte(" [0-9a-f]{2}");
    for (const std::string& line : t) {
        if (line.rfind("write ", 0) != 0) {
            EXPECT_TRUE(std::regex_match(line, call)) << line;
            continue;
        }
        // The count ends at the first space after "write " (index 6). Each byte then takes three
        // characters. For "write 1 ef" the space is at 7, so the expected length is 7 + 3 × 1 =
        // 10.
        size_t end = line.find(' ', 6);
        ASSERT_TRUE(std::regex_match(line.substr(0, end), write)) << line.substr(0, 40);
        size_t n = std::stoul(line.substr(6));
        ASSERT_EQ(line.size(), end + 3 * n) << line.substr(0, 40);
        for (size_t i = end; i < line.size(); i += 3)
            ASSERT_TRUE(std::regex_match(line.substr(i, 3), byte)) << line.substr(0, 40);
    }
    // Supply on at the open, off for the reset, the pulse, on again.
    EXPECT_EQ(t[2 + 34], "bitmode ff 01");
    // Indices count the open and baud lines, then blocks of 35 bitmode calls. 2+34 ends the first
    // frame, 2+35 to 2+69 is the second, 2+70 and 2+71 are two one-byte writes, and 2+72 to 2+106
    // is the third frame.
    EXPECT_EQ(t[2 + 35], "bitmode f5 20");
    EXPECT_EQ(t[2 + 69], "bitmode f7 01");
    EXPECT_EQ(t[2 + 70], "write 1 ef");
    EXPECT_EQ(t[2 + 71], "write 1 ff");
    EXPECT_EQ(t[2 + 72 + 34], "bitmode ff 01");
    // The first transfer after the third frame must be 211 bytes long and begin with these bytes.
    EXPECT_EQ(t[2 + 72 + 35].rfind("write 211 f7 f0 f2 f1 f3 f0 f2", 0), 0u) << "the init: 13 commands";
}

TEST(RenderBoardCli, AProgramCopyEndingInADigitOpensThatBoard)
{
    // A symlink to the real binary whose name ends in 3. The first trace line must then name board
    // -3 instead of the -1 seen without a digit.
    std::filesystem::path copy = TestTempPath("lumetta-render3");
    std::filesystem::create_symlink(LUMETTA_RENDER, copy);
    std::string trace = TestTempPath("trace.txt");
    CliResult r = RunCli(copy.string(), "--board virtual --board-trace " + trace);
    // The link is removed before any assertion, so a failing run does not leave it behind in the
    // temp folder.
    std::filesystem::remove(copy);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(ReadFile(trace)).at(0), "open QV4410-3");
}

TEST(RenderBoardCli, TheGlassShowsTheDisplayTurnedForView180)
{
    std::string glass = TestTempPath("glass.png"), display = TestTempPath("display.png"), log = TestTempPath("log.txt");
    // Four modules, each rendered once normally and once with --view180, comparing the board's
    // glass picture with the plain display picture.
    for (const char* module : {"PNL-G1", "PNL-G4", "PNL-G9", "PNL-G11"})
        for (int view = 0; view < 2; view++) {
            SCOPED_TRACE(std::string(module) + " view180 " + std::to_string(view));
            std::string args = std::string("--module ") + module + " --board virtual --board-png " + glass +
                               " --display-png " + display + " --board-log " + log + " " + drawing;
            ASSERT_EQ(render(args + (view ? " --view180" : "")).status, 0);
            PngPicture g = ReadPng(ReadFileBytes(glass)), d = ReadPng(ReadFileBytes(display));
            ASSERT_EQ(g.error, "");
            ASSERT_EQ(g.width, d.width);
            ASSERT_EQ(g.height, d.height);
            // Mismatches are counted instead of asserted one by one, so a wrong picture gives a
            // single failure with the total.
            int wrong = 0;
            for (int y = 0; y < d.height; y++)
                for (int x = 0; x < d.width; x++) {
                    // With view180 the glass is mirrored in both axes, i.e. turned by 180 degrees.
                    // For a glass of width W, display x = 0 must match glass x = W − 1, and
                    // likewise for rows.
                    int gx = view ? g.width - 1 - x : x, gy = view ? g.height - 1 - y : y;
                    wrong += g.pixels[gy * g.width + gx] != d.pixels[y * d.width + x];
                }
            EXPECT_EQ(wrong, 0);
            // The board log of each run must contain no error line and must record the supply
            // being switched on.
            std::string text = ReadFile(log);
            EXPECT_EQ(text.find("error:"), std::string::npos) << text;
            EXPECT_NE(text.find("supply on"), std::string::npos);
        }
}

TEST(RenderBoardCli, TheLogShowsTheBrightnessAndTheTextModulesCharacters)
{
    std::string log = TestTempPath("log.txt"), glass = TestTempPath("glass.png");
    // --brightness 20 must appear in the board log as exactly this SPI command line.
    ASSERT_EQ(render("--module PNL-G2 --board virtual --brightness 20 --board-log " + log).status, 0);
    EXPECT_NE(ReadFile(log).find("spi: cmd 81 53\n"), std::string::npos);

    // Module 0 is the text module. Its log must show the frame command followed by the first
    // character byte, and its glass picture must be 240×96.
    ASSERT_EQ(render("--module 0 --font B --board virtual --board-log " + log + " --board-png " + glass +
                     " --bytes '48 69'")
                  .status,
        0);
    std::string text = ReadFile(log);
    EXPECT_NE(text.find("frame: cmd 80\nframe: data 48\n"), std::string::npos) << text;
    EXPECT_NE(text.find("frame: data 04\n"), std::string::npos) << "ROM B selected";
    PngPicture g = ReadPng(ReadFileBytes(glass));
    EXPECT_EQ(g.width, 240);
    EXPECT_EQ(g.height, 96);
}

}   // namespace
