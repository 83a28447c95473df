/*
 * Runs lumetta-render as a child process and checks what its command line produces: exit statuses
 * and error lines, PBM and PNG pictures for catalogue modules, the order in which inputs run, the
 * data image used, module names and their list, the trace text, decoding back to source, and APNG
 * and GIF recordings. Tests build their inputs in temporary paths, often compiling a small data
 * image from .lis source with BuildDataImage. Results are compared with catalogue values, with the
 * README, with lumetta-image, or with further renders of the same input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/catalogue.h"
#include "tests/cli.h"
#include "tests/png_read.h"
#include "tools/dataimage.h"

namespace {

// Runs the lumetta-render binary with one argument string and returns its exit status and captured
// output.
CliResult render(const std::string& args)
{
    return RunCli(LUMETTA_RENDER, args);
}

TEST(RenderCli, UsageErrorsExitWith2AndOneLine)
{
    // Each entry is one complete argument string: unknown options, options missing their value,
    // out-of-range or unknown values, paths that cannot be read or written, and --bytes strings
    // the program refuses.
    const char* bad[] = {
        "--module 17", "--module PNL-G13", "--module", "--ticks x", "--ticks -1", "--bytes 1b4", "--bytes zz",
        "--frobnicate", "/nonexistent/file.txt", "--color purple", "--color 5", "--color", "--zoom 3",
        "--zoom", "--png", "--display-png", "--png /nonexistent/dir/x.png", "--font D", "--font a", "--font",
        "--image", "--image /nonexistent/image.bin", "--image /", "--bytes 1b",
        "--pbm x.pbm --image /etc/hostname", "--decode", "--decode /nonexistent", "--decode-bytes 1",
        "--record", "--record-window",
    };
    for (const char* args : bad) {
        CliResult r = render(args);
        EXPECT_EQ(r.status, 2) << args;
        // Exactly one newline in stderr means the error is reported as a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("lumetta-render: ", 0), 0u) << r.err;
    }
    // --help and --version succeed on their own, with no module or input.
    EXPECT_EQ(render("--help").status, 0);
    EXPECT_EQ(render("--version").status, 0);
}

TEST(RenderCli, EveryModuleWritesItsDisplay)
{
    std::string out = TestTempPath("out.pbm");
    // Odd indices from 5 on are passed by name and all others by number, so both ways of choosing
    // a module are covered. For example, i = 7 passes m.name and i = 6 passes "6".
    for (int i = 0; i < ModuleCount; i++) {
        const ModuleEntry& m = moduleCatalogue[i];
        std::string arg = i >= 5 && i % 2 ? m.name : std::to_string(i);
        ASSERT_EQ(render("--module " + arg + " --bytes '1b 44 53' --pbm " + out).status, 0) << arg;
        std::string pbm = ReadFile(out);
        // A binary PBM header is "P4\n", then width and height separated by a space, then a
        // newline, and the packed rows follow.
        std::string header = "P4\n" + std::to_string(m.width) + " " + std::to_string(m.height) + "\n";
        ASSERT_EQ(pbm.substr(0, header.size()), header);
        // Rows are padded to whole bytes. A width of 102 gives (102 + 7) / 8 = 13 bytes per row.
        int rowBytes = (m.width + 7) / 8;
        ASSERT_EQ(pbm.size(), header.size() + rowBytes * m.height) << arg;
        // ESC D S lit every pixel; the spare bits of each row stay clear.
        uint8_t last = static_cast<uint8_t>(0xFF << ((8 - m.width % 8) % 8));
        // For width 102: 102 % 8 = 6, (8 − 6) % 8 = 2, and 0xFF << 2 truncated to a byte is 0xFC,
        // i.e. six lit bits and two clear. For width 128 the shift is 0, giving 0xFF.
        for (int y = 0; y < m.height; y++)
            ASSERT_EQ(static_cast<uint8_t>(pbm[header.size() + y * rowBytes + rowBytes - 1]), last) << arg;
    }
}

TEST(RenderCli, InputsRunInOrder)
{
    std::string file = TestTempPath("in.txt"), out = TestTempPath("out.pbm");
    std::ofstream(file, std::ios::binary) << "\r\x1b" "DI";
    // Two --bytes inputs surround the file. The picture checked below is the state after all three
    // have run in command-line order.
    ASSERT_EQ(render("--module PNL-G2 --bytes '1b 54 43 00 1b 44 53' " + file + " --bytes '1b 52 53 00 00 00 00' --pbm " + out).status, 0);
    std::string pbm = ReadFile(out);
    // PNL-G2 has 128×64 pixels, i.e. 16 bytes × 64 rows of data at the end of the PBM. 0x80 in the
    // first byte is the top-left pixel alone.
    size_t start = pbm.size() - 16 * 64;
    EXPECT_EQ(static_cast<uint8_t>(pbm[start]), 0x80);
    // Every other byte must be zero, so nothing else is lit.
    EXPECT_EQ(pbm.find_first_not_of('\0', start + 1), std::string::npos);
    std::filesystem::remove(file);
}

// The window image is the client area at the module's zoom; the display
// image one pixel per display pixel; both lit in the module colour.
TEST(RenderCli, PngSizesAndColours)
{
    // One case per output kind. --png writes the window image and --display-png the display alone;
    // x and y are a pixel that ESC D S lights.
    struct Case {
        std::string args;
        int width, height;
        int x, y;   // a lit pixel
        uint32_t lit;
    };
    // The window coordinates are (placement + display pixel) × zoom, as in WindowPixelOfDisplay:
    // (6 + 64) × 3 = 210. --zoom 2 doubles both the size and the coordinates of the first case.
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
        // The lit pixel must have exactly the module colour, or the colour chosen by name or
        // number with --color.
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
    // A data image whose poweron macro draws during startup. The check below expects the first
    // eight pixels of row 0 to be lit.
    std::ofstream(dir / "src.lis") << "macro poweron 5 ESC \"RS\" 0 0 7 0   # PNL-G2's power-on macro\n";
    std::vector<uint8_t> img;
    std::string err;
    ASSERT_TRUE(BuildDataImage((dir / "src.lis").string(), img, err)) << err;
    // The compiled image is saved under the name Lumetta.bin in the test folder. It is used once
    // through --image and once only by lying in the working folder.
    std::ofstream(dir / "Lumetta.bin", std::ios::binary).write(reinterpret_cast<const char*>(img.data()), img.size());
    std::string out = (dir / "out.pbm").string();

    ASSERT_EQ(render("--module PNL-G2 --image " + (dir / "Lumetta.bin").string() + " --pbm " + out).status, 0);
    std::string pbm = ReadFile(out);
    EXPECT_EQ(static_cast<uint8_t>(pbm[pbm.size() - 16 * 64]), 0xFF);

    // std::system with cd runs the program inside the folder without --image. A fully dark display
    // shows that the Lumetta.bin beside it was not read.
    int rc = std::system(("cd " + dir.string() + " && " + LUMETTA_RENDER + " --module PNL-G2 --pbm " + out).c_str());
    ASSERT_EQ(rc, 0);
    pbm = ReadFile(out);
    EXPECT_EQ(pbm.find_first_not_of('\0', pbm.size() - 16 * 64), std::string::npos);
    std::filesystem::remove_all(dir);
}

// Exit status 1, a line on stderr, and the outputs still written, for every
// input that was not run or was refused.
TEST(RenderCli, InputsNotRunExitWith1)
{
    std::filesystem::path dir = TestTempPath("inputs");
    std::filesystem::create_directories(dir);
    WriteFile((dir / "ok.txt").string(), "\r\x1b" "DS");
    WriteFile((dir / "esc.txt").string(), "\x1b" "DS");
    // A .blh picture file that the program refuses, which must give status 1 and an "Error: "
    // line.
    WriteFile((dir / "wide.blh").string(), std::string("\xc8\x01", 2) + std::string(25, '\xff'));
    WriteFile((dir / "bad.src").string(), "ESC \"DS\" WHAT");
    struct Case {
        std::string inputs;
        int status;
        const char* err;
    } cases[] = {
        {"ok.txt", 0, ""},
        {"--source ok.txt", 1, "ok.txt:1: unknown name"},
        {"esc.txt", 1, "esc.txt begins with ESC"},
        {"wide.blh", 1, "Error: "},
        {".", 1, ". is a folder"},
        {"--source bad.src", 1, "bad.src:1: unknown name 'WHAT' (not run)"},
    };
    std::string out = (dir / "out.pbm").string();
    for (const Case& c : cases) {
        // The old output is removed first, so exists() below proves that this run wrote it.
        std::filesystem::remove(out);
        // The program path is prefixed with a cd, so the relative input names resolve inside the
        // test folder.
        CliResult r = RunCli("cd " + dir.string() + " && " LUMETTA_RENDER, "--module PNL-G2 " + c.inputs + " --pbm " + out);
        EXPECT_EQ(r.status, c.status) << c.inputs << ": " << r.err;
        // The ok.txt case expects an empty message, which find always matches, so that case only
        // checks the status and the output.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.inputs << ": " << r.err;
        EXPECT_TRUE(std::filesystem::exists(out)) << c.inputs;
    }
    std::filesystem::remove_all(dir);
}

TEST(RenderCli, ModulesByNameInAnyCaseAndTheirList)
{
    CliResult list = render("--list-modules");
    ASSERT_EQ(list.status, 0);
    std::istringstream lines(list.out);
    std::string line;
    int n = 0;
    // Line n must describe catalogue entry n. The name is the second tab-separated field, cut out
    // between the first and second tab.
    for (; std::getline(lines, line); n++) {
        const ModuleEntry& m = moduleCatalogue[n];
        std::string name = line.substr(line.find('\t') + 1);
        name = name.substr(0, name.find('\t'));
        EXPECT_EQ(line.rfind(std::to_string(n) + "\t" + name + "\t" + std::to_string(m.width) + "x" +
                                 std::to_string(m.height) + "\t",
                             0),
                  0u)
            << line;
        // Each listed name must map back to its index, both exactly and in lower case.
        EXPECT_EQ(ModuleIndexFromName(name), n) << name;
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(ModuleIndexFromName(lower), n) << lower;
    }
    EXPECT_EQ(n, ModuleCount);
    // Lookup ignores letter case: "pnl-t1" is module 0 and "3X20 MIDDLE" is module 2.
    EXPECT_EQ(ModuleIndexFromName("pnl-t1"), 0);
    EXPECT_EQ(ModuleIndexFromName("3X20 MIDDLE"), 2);
    // An empty string, a prefix, a partial name, a doubled space, a number, or a trailing space
    // all give −1. Only whole names match, apart from case.
    for (const char* none : {"", "PNL-G", "3x20", "3x20  Top", "17", "PNL-G1 "})
        EXPECT_EQ(ModuleIndexFromName(none), -1) << none;
}

// The README's module table is what --list-modules prints.
TEST(RenderCli, TheReadmeCarriesTheModuleList)
{
    // Only README lines starting "|" with a digit at index 2 are taken, i.e. the table's body
    // rows. The header and the separator rows are skipped.
    std::istringstream readme(ReadFile(std::string(LUMETTA_SOURCE_DIR) + "/README.md"));
    std::string table;
    for (std::string l; std::getline(readme, l);) {
        if (l.size() < 3 || l[0] != '|' || !std::isdigit(static_cast<unsigned char>(l[2])))
            continue;
        std::string row;
        // Each cell between bars is trimmed and joined with tabs. For "| 3 | a | b |" the cells
        // are "3", "a" and "b", and the loop stops when the last bar ends the line, giving
        // "3\ta\tb".
        for (size_t p = 1; p < l.size();) {
            size_t end = l.find('|', p);
            std::string cell = l.substr(p, end - p);
            cell = cell.substr(cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            row += (row.empty() ? "" : "\t") + cell;
            p = end + 1;
            if (p == l.size())
                break;
        }
        table += row + "\n";
    }
    // The joined rows, one per line, must equal the --list-modules output character for character.
    EXPECT_EQ(table, render("--list-modules").out);
}

TEST(RenderCli, HideCursorLeavesTheCursorCellDark)
{
    std::string out = TestTempPath("cursor.pbm");
    // Six ticks: the cursor's blink phase that shows it.
    ASSERT_EQ(render("--module PNL-G2 --ticks 6 --pbm " + out).status, 0);
    std::string shown = ReadFile(out);
    // Without --hide-cursor some pixel of the 16 × 64 data bytes must be lit by the cursor.
    EXPECT_NE(shown.find_first_not_of('\0', shown.size() - 16 * 64), std::string::npos);
    ASSERT_EQ(render("--module PNL-G2 --hide-cursor --ticks 6 --pbm " + out).status, 0);
    std::string hidden = ReadFile(out);
    // With --hide-cursor, after the same six ticks, every byte of the display data is zero.
    EXPECT_EQ(hidden.find_first_not_of('\0', hidden.size() - 16 * 64), std::string::npos);
}

// The trace names the tick and the source of each command, and warns once
// for each likely surprise.
TEST(RenderCli, TraceListsCommandsAndWarns)
{
    std::filesystem::path dir = TestTempPath("trace");
    std::filesystem::create_directories(dir);
    // Macros normal 1 and 2 and poweron 5, used by the cases that pass --image img.bin.
    std::ofstream(dir / "img.lis") << "macro normal 1 ESC \"MN\" 1 \"x\"\nmacro normal 2 ESC \"DI\"\n"
                                       "macro poweron 5 CR\n";
    std::vector<uint8_t> img;
    std::string err;
    ASSERT_TRUE(BuildDataImage((dir / "img.lis").string(), img, err)) << err;
    WriteFile((dir / "img.bin").string(), std::string(img.begin(), img.end()));
    WriteFile((dir / "esc.txt").string(), "\x1b" "DS");
    WriteFile((dir / "wide.blh").string(), std::string("\xc8\x01", 2) + std::string(25, '\xff'));
    WriteFile((dir / "ok.txt").string(), "\r\x1b" "DS");
    struct Case {
        std::string args;
        const char* line;
    } cases[] = {
        {"esc.txt", "warning: esc.txt begins with ESC and is therefore not run"},
        {"--bytes '1b 5a 4c 00 00 41 00'", "warning: text with no graphic font: font 5 is not in the data image"},
        {"--bytes '1b 5a 46 03 1b 5a 4c 00 00 41 00'", "warning: text with no graphic font: font 3"},
        {"--bytes '1b 5a 46 00 1b 5a 46 07 1b 5a 4c 00 00 41 00'",
         "warning: font 7 is not in the data image: the text uses the font selected before it"},
        {"wide.blh", "warning: picture refused: "},
        {"--bytes '1b 4d 4e 09'", "warning: macro 9 does not exist in the data image"},
        {"--image img.bin --bytes '1b 4d 4e 01'", "warning: macro 1 is not started: 8 macros are running"},
        {"--bytes '1b 47 50 80 40'", "warning: x 128 is beyond the display: clamped to 127\nwarning: y 64 is beyond"},
        {"ok.txt", "      0  file              CR\n      0  file              ESC \"DS\""},
        {"--bytes '1b 4d 47 33 03' --ticks 5", "      3  macro 51          ESC \"UI\" x=0 y=0 picture=51"},
        {"--image img.bin --bytes '1b 4d 47 02 03' --ticks 5", "      3  macro 2           ESC \"DI\""},
        {"--hide-cursor", "      0  poweron macro 5   ESC \"DL\""},
    };
    for (const Case& c : cases) {
        // "--trace -" writes the trace to stdout, where each case looks for its expected text.
        CliResult r = RunCli("cd " + dir.string() + " && " LUMETTA_RENDER, "--module PNL-G2 " + c.args + " --trace -");
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.args << "\n" << r.out;
        // A run must print "warning:" exactly when the expected line is a warning. This catches
        // extra warnings in the plain trace cases and missing ones in the others.
        EXPECT_EQ(r.out.find("warning:") != std::string::npos, std::string(c.line).find("warning:") == 0)
            << c.args << "\n" << r.out;
    }
    std::filesystem::remove_all(dir);
}

// --decode prints a file as source that lumetta-image compiles back.
TEST(RenderCli, DecodeGivesSourceThatCompilesBack)
{
    std::string file = TestTempPath("cmds.bin"), src = TestTempPath("cmds.src"), back = TestTempPath("back.bin");
    // The length is given explicitly because the bytes contain NULs, and a string built from a C
    // string would stop at the first one.
    std::string bytes("\x1b" "DL\x1bUL\x00\x00\x08\x02\xff\x81\x1bZC\x40\x00Hi\0\x1bQ\x84\r\n\x1b", 26);
    WriteFile(file, bytes);
    CliResult d = render("--decode " + file);
    ASSERT_EQ(d.status, 0) << d.err;
    // Decoding the file must print the same text as --decode-bytes given the same bytes in hex.
    // That form allows spaces between groups of hex digits.
    EXPECT_EQ(d.out, RunCli(LUMETTA_RENDER, "--decode-bytes '1b444c1b554c0000 0802ff81 1b5a43 4000 486900 1b51 840d0a1b'").out);
    WriteFile(src, d.out);
    // lumetta-image compiles the decoded source back, and the result must equal the original 26
    // bytes byte for byte.
    ASSERT_EQ(RunCli(LUMETTA_IMAGE, "--commands " + src + " -o " + back).status, 0);
    EXPECT_EQ(ReadFile(back), bytes);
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

    // Recording 22 ticks must give five frames, one for the start and one for each later change of
    // the display.
    ASSERT_EQ(render(common + "--ticks 22 --record " + apng).status, 0);
    auto frames = ReadApngFrames(ReadFileBytes(apng));
    ASSERT_EQ(frames.size(), 5u);
    // Frames start at ticks 0, 5, 10, 15 and 20. Five ticks last 500 ms, i.e. 100 ms per tick, so
    // the last frame covers 22 − 20 = 2 ticks, which is 200 ms.
    const int startTick[] = {0, 5, 10, 15, 20}, lastsMs[] = {500, 500, 500, 500, 200};
    for (size_t i = 0; i < frames.size(); i++) {
        std::string still = (dir / "still.png").string();
        // Each frame must equal a still picture rendered after running exactly that frame's start
        // tick count.
        ASSERT_EQ(render(common + "--ticks " + std::to_string(startTick[i]) + " --display-png " + still).status, 0);
        PngPicture want = ReadPng(ReadFileBytes(still));
        EXPECT_EQ(frames[i].first.width, 128) << i;
        EXPECT_EQ(frames[i].first.pixels, want.pixels) << i;
        EXPECT_EQ(frames[i].second, lastsMs[i]) << i;
    }

    // A display that never changes gives one frame; --record-window records
    // the window image.
    ASSERT_EQ(render("--module PNL-G2 --bytes '1b 54 43 00' --ticks 10 --record " + apng).status, 0);
    // Hiding the cursor keeps the display unchanged, so the whole run gives a single frame.
    EXPECT_EQ(ReadApngFrames(ReadFileBytes(apng)).size(), 1u);
    std::string window = (dir / "window.png").string();
    ASSERT_EQ(render(common + "--ticks 3 --record-window --record " + apng + " --png " + window).status, 0);
    // With --record-window the first frame must equal the --png window image of the same run.
    EXPECT_EQ(ReadApngFrames(ReadFileBytes(apng)).at(0).first.pixels, ReadPng(ReadFileBytes(window)).pixels);
    std::string gif = (dir / "rec.gif").string();
    ASSERT_EQ(render(common + "--ticks 6 --record " + gif).status, 0);
    // A .gif output name gives a GIF file, recognised by its GIF89a signature.
    EXPECT_EQ(ReadFile(gif).rfind("GIF89a", 0), 0u);
    // --record-window without --record is a usage error and exits with status 2.
    EXPECT_EQ(render("--record-window --pbm " + (dir / "x.pbm").string()).status, 2);
    std::filesystem::remove_all(dir);
}

} // namespace
