#include <gtest/gtest.h>

#include "records/catalogue.h"
#include "tests/cli.h"
#include "tests/png_read.h"
#include "tools/dataimage.h"

namespace {

CliResult render(const std::string& args)
{
    return RunCli(LUMETTA_RENDER, args);
}

TEST(RenderCli, UsageErrorsExitWith2AndOneLine)
{
    const char* bad[] = {
        "--module 17", "--module PNL-G13", "--module", "--ticks x", "--ticks -1", "--bytes 1b4", "--bytes zz",
        "--frobnicate", "/nonexistent/file.txt", "--color purple", "--color 5", "--color", "--zoom 3",
        "--zoom", "--png", "--display-png", "--png /nonexistent/dir/x.png", "--font D", "--font a", "--font",
        "--image", "--image /nonexistent/image.bin", "--image /", "--record", "--record-window",
    };
    for (const char* args : bad) {
        CliResult r = render(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("lumetta-render: ", 0), 0u) << r.err;
    }
    EXPECT_EQ(render("--help").status, 0);
    EXPECT_EQ(render("--version").status, 0);
}

TEST(RenderCli, EveryModuleWritesItsDisplay)
{
    std::string out = TestTempPath("out.pbm");
    for (int i = 0; i < ModuleCount; i++) {
        const ModuleEntry& m = moduleCatalogue[i];
        std::string arg = i >= 5 && i % 2 ? m.name : std::to_string(i);
        ASSERT_EQ(render("--module " + arg + " --bytes '1b 44 53' --pbm " + out).status, 0) << arg;
        std::string pbm = ReadFile(out);
        std::string header = "P4\n" + std::to_string(m.width) + " " + std::to_string(m.height) + "\n";
        ASSERT_EQ(pbm.substr(0, header.size()), header);
        int rowBytes = (m.width + 7) / 8;
        ASSERT_EQ(pbm.size(), header.size() + rowBytes * m.height) << arg;
        // ESC D S lit every pixel; the spare bits of each row stay clear.
        uint8_t last = static_cast<uint8_t>(0xFF << ((8 - m.width % 8) % 8));
        for (int y = 0; y < m.height; y++)
            ASSERT_EQ(static_cast<uint8_t>(pbm[header.size() + y * rowBytes + rowBytes - 1]), last) << arg;
    }
}

TEST(RenderCli, InputsRunInOrder)
{
    std::string file = TestTempPath("in.txt"), out = TestTempPath("out.pbm");
    std::ofstream(file, std::ios::binary) << "\r\x1b" "DI";
    ASSERT_EQ(render("--module PNL-G2 --bytes '1b 54 43 00 1b 44 53' " + file + " --bytes '1b 52 53 00 00 00 00' --pbm " + out).status, 0);
    std::string pbm = ReadFile(out);
    size_t start = pbm.size() - 16 * 64;
    EXPECT_EQ(static_cast<uint8_t>(pbm[start]), 0x80);
    EXPECT_EQ(pbm.find_first_not_of('\0', start + 1), std::string::npos);
    std::filesystem::remove(file);
}

// The window image is the client area at the module's zoom; the display
// image one pixel per display pixel; both lit in the module colour.
TEST(RenderCli, PngSizesAndColours)
{
    struct Case {
        std::string args;
        int width, height;
        int x, y;   // a lit pixel
        uint32_t lit;
    };
    const Case cases[] = {
        {"--module PNL-G3 --png", 420, 273, (6 + 64) * 3, (19 + 32) * 3, 0xF0F000},
        {"--module PNL-G3 --zoom 2 --color red --png", 840, 546, (6 + 64) * 6, (19 + 32) * 6, 0xF01928},
        {"--module PNL-G12 --color 4 --display-png", 256, 64, 128, 32, 0x00F000},
        {"--module 0 --color white --display-png", 240, 96, 120, 48, 0xD1D1D4},
    };
    std::string png = TestTempPath("out.png");
    for (const Case& c : cases) {
        ASSERT_EQ(render("--bytes '1b 44 53' " + c.args + " " + png).status, 0) << c.args;
        PngPicture p = ReadPng(ReadFileBytes(png));
        ASSERT_EQ(p.error, "") << c.args;
        ASSERT_EQ(p.width, c.width) << c.args;
        ASSERT_EQ(p.height, c.height) << c.args;
        EXPECT_EQ(p.pixels[c.y * p.width + c.x], c.lit) << c.args;
    }
    std::filesystem::remove(png);
}

// --image stands in for the built-in image; without it the built-in image
// alone counts, whatever Lumetta.bin lies in the working folder.
TEST(RenderCli, ImageReplacesTheBuiltInOneAndLumettaBinIsNotRead)
{
    std::filesystem::path dir = TestTempPath("dir");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "src.lis") << "macro poweron 5 ESC \"RS\" 0 0 7 0   # PNL-G2's power-on macro\n";
    std::vector<uint8_t> img;
    std::string err;
    ASSERT_TRUE(BuildDataImage((dir / "src.lis").string(), img, err)) << err;
    std::ofstream(dir / "Lumetta.bin", std::ios::binary).write(reinterpret_cast<const char*>(img.data()), img.size());
    std::string out = (dir / "out.pbm").string();

    ASSERT_EQ(render("--module PNL-G2 --image " + (dir / "Lumetta.bin").string() + " --pbm " + out).status, 0);
    std::string pbm = ReadFile(out);
    EXPECT_EQ(static_cast<uint8_t>(pbm[pbm.size() - 16 * 64]), 0xFF);

    int rc = std::system(("cd " + dir.string() + " && " + LUMETTA_RENDER + " --module PNL-G2 --pbm " + out).c_str());
    ASSERT_EQ(rc, 0);
    pbm = ReadFile(out);
    EXPECT_EQ(pbm.find_first_not_of('\0', pbm.size() - 16 * 64), std::string::npos);
    std::filesystem::remove_all(dir);
}

// Three macros fill three different areas; ESC M A 1 3 5 shows them in turn,
// (the cursor hidden first, or its blinking would add frames)
// one every 5 ticks. Over 22 ticks the display changes at 0.5, 1.0, 1.5 and
// 2.0 s: five frames, each equal to lumetta-render's display at its tick.
TEST(RenderCli, RecordingHasAFrameForEveryChangeOfATimedSequence)
{
    std::filesystem::path dir = TestTempPath("rec");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "src.lis") << "macro normal 1 ESC \"DL\" ESC \"RS\" 0 0 9 9\n"
                                      "macro normal 2 ESC \"DL\" ESC \"RS\" 20 5 40 30\n"
                                      "macro normal 3 ESC \"DL\" ESC \"RS\" 100 0 127 63\n";
    std::vector<uint8_t> img;
    std::string err;
    ASSERT_TRUE(BuildDataImage((dir / "src.lis").string(), img, err)) << err;
    std::string image = (dir / "img.bin").string();
    WriteFile(image, std::string(img.begin(), img.end()));
    std::string common = "--module PNL-G2 --image " + image + " --bytes '1b 54 43 00 1b 4d 41 01 03 05' ";
    std::string apng = (dir / "rec.png").string();

    ASSERT_EQ(render(common + "--ticks 22 --record " + apng).status, 0);
    auto frames = ReadApngFrames(ReadFileBytes(apng));
    ASSERT_EQ(frames.size(), 5u);
    const int startTick[] = {0, 5, 10, 15, 20}, lastsMs[] = {500, 500, 500, 500, 200};
    for (size_t i = 0; i < frames.size(); i++) {
        std::string still = (dir / "still.png").string();
        ASSERT_EQ(render(common + "--ticks " + std::to_string(startTick[i]) + " --display-png " + still).status, 0);
        PngPicture want = ReadPng(ReadFileBytes(still));
        EXPECT_EQ(frames[i].first.width, 128) << i;
        EXPECT_EQ(frames[i].first.pixels, want.pixels) << i;
        EXPECT_EQ(frames[i].second, lastsMs[i]) << i;
    }

    // A display that never changes gives one frame; --record-window records
    // the window image.
    ASSERT_EQ(render("--module PNL-G2 --bytes '1b 54 43 00' --ticks 10 --record " + apng).status, 0);
    EXPECT_EQ(ReadApngFrames(ReadFileBytes(apng)).size(), 1u);
    std::string window = (dir / "window.png").string();
    ASSERT_EQ(render(common + "--ticks 3 --record-window --record " + apng + " --png " + window).status, 0);
    EXPECT_EQ(ReadApngFrames(ReadFileBytes(apng)).at(0).first.pixels, ReadPng(ReadFileBytes(window)).pixels);
    std::string gif = (dir / "rec.gif").string();
    ASSERT_EQ(render(common + "--ticks 6 --record " + gif).status, 0);
    EXPECT_EQ(ReadFile(gif).rfind("GIF89a", 0), 0u);
    EXPECT_EQ(render("--record-window --pbm " + (dir / "x.pbm").string()).status, 2);
    std::filesystem::remove_all(dir);
}

} // namespace
