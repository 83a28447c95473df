// lumetta-render: runs command files and bytes through the simulator core
// without a window and writes what the display shows. Deterministic: the
// same arguments give the same output, wherever and whenever it runs.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "module/ftdi.h"
#include "module/vboard.h"
#include "tools/cmdsource.h"
#include "tools/dataimage.h"
#include "tools/hexbytes.h"
#include "tools/render_extras.h"
#include "kit/kitdriver.h"
#include "platform/anim.h"
#include "platform/host_headless.h"
#include "platform/png.h"
#include "records/catalogue.h"
#include "records/display.h"
#include "render/palette.h"
#include "render/skin.h"

namespace {

const char usage[] =
    "Usage: lumetta-render [--module M] [--font F] [--image FILE [--force]] [--ticks N]\n"
    "                      [--pbm OUT] [--png OUT] [--display-png OUT] [--trace OUT]\n"
    "                      [--record OUT [--record-window]] [--color C] [--zoom Z] [--grey]\n"
    "                      [--board virtual|none] [--view180] [--brightness N]\n"
    "                      [--board-trace OUT] [--board-log OUT] [--board-png OUT]\n"
    "                      [--hide-cursor] [--bytes HEX | --source SRC | FILE]...\n"
    "       lumetta-render --decode FILE | --decode-bytes HEX\n"
    "       lumetta-render --list-modules\n"
    "Runs command files and bytes through the QV Lumetta firmware emulation and\n"
    "writes the display.\n"
    "\n"
    "  --module M     module: catalogue index 0..16, a module name (PNL-G1 .. PNL-G12,\n"
    "                 PNL-T1) or a text layout (4x20, \"3x20 Top\", \"3x20 Middle\",\n"
    "                 \"3x20 Bottom\", 2x20), in any case (default 1)\n"
    "  --list-modules print the catalogue: index, name, display size, terminal grid,\n"
    "                 macro number, grey capability, preview file\n"
    "  --font F       character ROM of the text module: A European (default), B Cyrillic,\n"
    "                 C Japanese; the graphic modules always use C\n"
    "  --ticks N      after all inputs, run N ticks of 100 ms simulated time\n"
    "  --bytes HEX    raw input bytes as hex pairs, blanks allowed (\"1b 44 53\")\n"
    "  --source SRC   input written as a command source (docs/command-source.md)\n"
    "  --decode FILE, --decode-bytes HEX\n"
    "                 print a command stream as command source and run nothing\n"
    "  --trace OUT    write what the interpreter executes, command by command, with\n"
    "                 the tick, where the bytes came from and warnings (- for stdout)\n"
    "  --hide-cursor  hide the terminal cursor first (ESC T C 0)\n"
    "  --pbm OUT      write display memory as a binary PBM (1 = lit pixel)\n"
    "  --image FILE   use this data image instead of the built-in one, as the\n"
    "                 program uses Lumetta.bin (no Lumetta.bin is ever read here)\n"
    "  --force        take an --image that is no data image (wrong size or checksum)\n"
    "  --png OUT      write the window image: photograph and display, at the module's zoom\n"
    "  --display-png OUT  write the display alone, one pixel per display pixel\n"
    "  --color C      module colour: yellow, white, blue, red, green or 0..4 (default yellow)\n"
    "  --zoom Z       window zoom 1 or 2 (default 1)\n"
    "  --grey         grey mode on: grey pictures (ESC U G, ESC U T) are drawn\n"
    "  --record OUT   record the display over the --ticks: a frame after all inputs and one\n"
    "                 whenever a tick changed it; animated GIF (.gif) or animated PNG (else)\n"
    "  --record-window  record the window image instead of the display\n"
    "  --board B      virtual: a virtual starter board is attached from the start and the\n"
    "                 module on it is driven as a real one; none (default): no board\n"
    "  --view180      the module on the board is driven turned by 180 degrees\n"
    "  --brightness N brightness sent to the module, 0..64 (default 64, sent as 0)\n"
    "  --board-trace OUT  every call on the board's link, one line each\n"
    "  --board-log OUT    what the virtual board decoded, one line per transfer\n"
    "  --board-png OUT    what the module's glass shows, one pixel per panel pixel\n"
    "  FILE           a command or picture file, loaded as if opened from the menu\n"
    "  --help, --version\n"
    "Inputs run in command-line order; the interpreter runs until idle after each.\n"
    "Exit status: 0 done; 1 an input was not run or refused (a file that begins\n"
    "with ESC, a picture error, a folder, a source with an error), outputs are\n"
    "still written; 2 wrong usage.\n";

// One input in command-line order: isFile chooses between loading value by file name and feeding
// value's bytes straight to the interpreter; --bytes and a compiled --source both become byte
// inputs.
struct Input {
    bool isFile;
    std::string value;   // a file name, or the bytes
};

// Exits at once with status 2, also for output files that cannot be written after the inputs ran;
// refuse in main instead only sets status 1 and goes on.
[[noreturn]] void fail(const std::string& msg)
{
    std::fprintf(stderr, "lumetta-render: %s\n", msg.c_str());
    std::exit(2);
}

// Accepts only plain decimal digits, at most nine, so the largest value 999999999 fits a long and
// std::stol cannot throw; signs, blanks and an empty string are refused.
bool parseCount(const std::string& s, long& out)
{
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stol(s);
    return true;
}

// A colour by its menu name without the "LG " in front, or by its index.
int colourIndex(const std::string& s)
{
    // Matches either the text after the first space of menuText or the index written in decimal,
    // so "2" and the third colour's name both give 2; -1 when nothing matches.
    for (int i = 0; i < ModuleColourCount; i++)
        if (s == std::strchr(moduleColours[i].menuText, ' ') + 1 || s == std::to_string(i))
            return i;
    return -1;
}

void writePng(const std::string& path, const RgbImage& img)
{
    if (!WritePng(path, img.width, img.height, img.pixels.data()))
        fail("cannot write " + path);
}

void writePbm(const std::string& path)
{
    // P4 is the binary PBM form: a header with width and height, then rows of packed bits in which
    // 1 is black, so lit pixels come out black.
    std::ofstream f(path, std::ios::binary);
    if (!f)
        fail("cannot write " + path);
    f << "P4\n" << disp.width << " " << disp.height << "\n";
    // Display memory is written as is, bytesPerRow bytes for each of height rows; this gives a
    // valid PBM only when bytesPerRow equals (width + 7) / 8.
    f.write(reinterpret_cast<const char*>(disp.mem), static_cast<std::streamsize>(disp.bytesPerRow) * disp.height);
    if (!f)
        fail("cannot write " + path);
}

// The picture after all inputs, then one look after every tick: frames only
// where it changed, so a still display gives a single frame.
void record(const std::string& path, long ticks, bool window)
{
    Animation a;
    // Takes the current picture, the window at the module's zoom or the display alone, and hands
    // it to AnimLook stamped with its time in milliseconds.
    auto look = [&](int64_t ms) {
        RgbImage img = window ? WindowImage(oled.zoom) : DisplayImage();
        AnimLook(a, img.width, img.height, img.pixels, ms);
    };
    // The frame at time 0 shows the state after all inputs have run.
    look(0);
    // Ticks one at a time instead of a single KitDriverTicks(ticks) so a picture can be taken
    // after each; tick t lies at t * 100 ms, e.g. --ticks 3 looks at 0, 100, 200 and 300.
    for (long t = 1; t <= ticks; t++) {
        KitDriverTicks(1);
        look(t * 100);
    }
    // AnimFinish receives the total length, so the last frame lasts until ticks * 100 ms.
    AnimFinish(a, ticks * 100);
    if (!WriteAnimation(path, a))
        fail("cannot write " + path);
}

// --- The virtual starter board ---------------------------------------------------

struct BoardOptions {
    // Set by --board virtual; the three paths below are only allowed together with it, as
    // boardStart checks.
    bool attach = false;
    std::string trace, log, png;
    // Opened by boardStart when --board-trace is given and closed by boardFinish; nullptr
    // otherwise.
    std::FILE* traceFile = nullptr;
};

// Takes option `a` when it is one of the board's; false when it is not.
bool boardOption(const std::string& a, const std::function<std::string()>& value, BoardOptions& b, Settings& chosen)
{
    // --view180 and --brightness change the core's settings in chosen; the other board options
    // fill b.
    if (a == "--board") {
        std::string v = value();
        if (v != "virtual" && v != "none")
            fail("--board needs virtual or none, not '" + v + "'");
        b.attach = v == "virtual";
    } else if (a == "--view180") {
        chosen.view180 = 1;
    } else if (a == "--brightness") {
        std::string n = value();
        long v;
        // parseCount already refuses signs, so only the upper bound is checked here; "65" and "-1"
        // both fail.
        if (!parseCount(n, v) || v > 64)
            fail("--brightness needs 0..64, not '" + n + "'");
        chosen.brightness = static_cast<int>(v);
    } else if (a == "--board-trace") {
        b.trace = value();
    } else if (a == "--board-log") {
        b.log = value();
    } else if (a == "--board-png") {
        b.png = value();
    } else {
        return false;
    }
    return true;
}

// Opens the board before the first input, as the board check does when a
// board appears: open, then reset, initialise and send the whole display.
void boardStart(BoardOptions& b, const char* argv0)
{
    // Without a board there is nothing to trace, log or photograph, so asking for those outputs is
    // a usage error.
    if (!b.attach) {
        if (!b.trace.empty() || !b.log.empty() || !b.png.empty())
            fail("--board-trace, --board-log and --board-png need --board virtual");
        return;
    }
    // The serial and the trace file are set on ftdi before FTDIinit opens the virtual board.
    ftdi.serial = BoardSerialNumber(ProgramBaseName(argv0));
    if (!b.trace.empty()) {
        b.traceFile = std::fopen(b.trace.c_str(), "w");
        if (!b.traceFile)
            fail("cannot write " + b.trace);
        // A fully buffered 1 MiB stream: each call on the link adds a line, so buffering spares a
        // write per line; the buffer is flushed by fclose in boardFinish.
        std::setvbuf(b.traceFile, nullptr, _IOFBF, 1 << 20);
        ftdi.trace = b.traceFile;
    }
    FTDIinit(BoardKind::Virtual);
    // The board keeps its transfer log only when --board-log asks for it.
    vboard.logTransfers = !b.log.empty();
    CheckVexStarterBoard();
}

void boardFinish(BoardOptions& b)
{
    // The trace is detached from ftdi before the file is closed, and fclose's result catches a
    // failed flush of the buffered lines.
    if (b.traceFile) {
        ftdi.trace = nullptr;
        if (std::fclose(b.traceFile) != 0)
            fail("cannot write " + b.trace);
    }
    if (!b.log.empty()) {
        // One line per transfer the board logged over the whole run; the stream is tested once at
        // the end, which catches a failed open as well as a failed write.
        std::ofstream f(b.log);
        for (const std::string& line : VBoardLog())
            f << line << '\n';
        if (!f)
            fail("cannot write " + b.log);
    }
    if (!b.png.empty()) {
        // The glass picture holds one level per panel pixel; each level goes through DibColour
        // with the skin's display palette to become an RGB pixel.
        VBoardPicture g = VBoardGlass(true);
        RgbImage img(g.width, g.height);
        for (size_t i = 0; i < img.pixels.size(); i++)
            img.pixels[i] = DibColour(skin.display, g.level[i]);
        writePng(b.png, img);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Input> inputs;
    std::string pbm, png, displayPng, image, recording, tracePath;
    long ticks = 0;
    bool recordWindow = false;
    Settings chosen;
    BoardOptions board;
    bool hideCursor = false, force = false;
    // Set to 1 when an input is refused or raises an error; outputs are still written, and this is
    // the exit status.
    int status = 0;
    auto refuse = [&status](const std::string& msg) {
        std::fprintf(stderr, "lumetta-render: %s\n", msg.c_str());
        status = 1;
    };

    // The loop only gathers options and inputs; nothing runs until the core has started after it.
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("lumetta-render (QV Lumetta) %s\n", LUMETTA_VERSION);
            return 0;
        } else if (a == "--module") {
            std::string m = value();
            // ModuleIndexFromName takes an index, a module name or a text layout name; a negative
            // result means unknown.
            chosen.module = ModuleIndexFromName(m);
            if (chosen.module < 0)
                fail("unknown module '" + m + "' (see --list-modules)");
        } else if (a == "--font") {
            std::string f = value();
            if (f != "A" && f != "B" && f != "C")
                fail("--font needs A, B or C, not '" + f + "'");
            // The font is stored as its letter itself.
            chosen.font = f[0];
        } else if (a == "--ticks") {
            std::string n = value();
            if (!parseCount(n, ticks))
                fail("--ticks needs a count, not '" + n + "'");
        } else if (a == "--bytes") {
            std::string bytes, hex = value();
            if (!ParseHex(hex, bytes))
                fail("--bytes needs hex pairs, not '" + hex + "'");
            inputs.push_back({false, bytes});
        } else if (a == "--source") {
            std::string source = value(), err;
            std::vector<uint8_t> bytes;
            // A source with an error is not fatal: refuse sets status 1 and the other inputs still
            // run.
            if (CompileCommandSource(source, bytes, err))
                inputs.push_back({false, std::string(bytes.begin(), bytes.end())});
            else
                refuse(err + " (not run)");
        } else if (a == "--decode" || a == "--decode-bytes") {
            // Both decode options print their listing and return at once, ignoring every other
            // option and input, including those given before them.
            std::string in = value(), bytes;
            if (a == "--decode" ? !ReadWholeFile(in, bytes) : !ParseHex(in, bytes))
                fail(a == "--decode" ? "cannot read " + in : "--decode-bytes needs hex pairs, not '" + in + "'");
            std::fputs(DecodeListing(bytes).c_str(), stdout);
            return 0;
        } else if (a == "--list-modules") {
            std::fputs(ModuleList().c_str(), stdout);
            return 0;
        } else if (a == "--trace") {
            tracePath = value();
        } else if (a == "--hide-cursor") {
            hideCursor = true;
        } else if (a == "--force") {
            force = true;
        } else if (a == "--pbm") {
            pbm = value();
        } else if (a == "--png") {
            png = value();
        } else if (a == "--display-png") {
            displayPng = value();
        } else if (a == "--color") {
            std::string c = value();
            chosen.color = colourIndex(c);
            if (chosen.color < 0)
                fail("unknown colour '" + c + "' (yellow, white, blue, red, green or 0..4)");
        } else if (a == "--zoom") {
            std::string z = value();
            if (z != "1" && z != "2")
                fail("--zoom needs 1 or 2, not '" + z + "'");
            chosen.zoomWindow = z[0] - '0';
        } else if (a == "--grey") {
            chosen.greymode = 1;
        } else if (a == "--record") {
            recording = value();
        } else if (a == "--record-window") {
            recordWindow = true;
        } else if (a == "--image") {
            image = value();
        } else if (boardOption(a, value, board, chosen)) {
        } else if (a.size() > 1 && a[0] == '-') {
            fail("unknown option " + a + " (see --help)");
        } else {
            // A plain argument is a file; it is only probed here, so a missing file is a usage
            // error before anything runs, and it is loaded later by name.
            std::ifstream probe(a, std::ios::binary);
            if (!probe)
                fail("cannot read " + a);
            inputs.push_back({true, a});
        }
    }
    // Every run must write something; a board output counts as well.
    if (pbm.empty() && png.empty() && displayPng.empty() && tracePath.empty() && recording.empty() &&
        board.trace.empty() && board.log.empty() && board.png.empty())
        fail("nothing to write: give --pbm, --png, --display-png, --record, --trace or a --board- output "
             "(see --help)");
    // Unless --force is given, the image is checked here; StartCore still has to read it, and
    // fails with status 2 when it cannot.
    if (std::string why; !image.empty() && !force && !ImageFileOk(image, why))
        fail(image + " is no data image: " + why + " (--force takes it anyway)");

    if (recordWindow && recording.empty())
        fail("--record-window needs --record OUT");

    // The input loop compares the size of headlessHost.errors before and after each input, so
    // echoed errors both reach stderr and set status.
    headlessHost.echoErrors = true;
    // start carries the chosen settings and the --image path into StartCore.
    CoreStart start;
    start.settings = chosen;
    start.imageFile = image;
    if (!StartCore(start))
        fail("cannot read the data image " + image);
    boardStart(board, argv[0]);
    // The trace begins before KitDriverStart, so it also covers the hidden cursor and every input.
    if (!tracePath.empty())
        TraceBegin();
    KitDriverStart();
    if (hideCursor)
        KitDriverInput(std::string("\x1bTC\x00", 4));
    for (const Input& in : inputs) {
        // The error count before this input, so only errors it raised are noticed.
        size_t errors = headlessHost.errors.size();
        if (in.isFile) {
            // A refusal prints why and sets status 1; KitDriverFile is still called for the file
            // either way.
            if (std::string why; !FileRuns(in.value, why))
                refuse(in.value + " " + why);
            KitDriverFile(in.value);
        } else {
            KitDriverInput(in.value);
        }
        if (headlessHost.errors.size() > errors)
            status = 1;   // the picture's error is on stderr already
    }
    // With --record the ticks run inside record, one at a time, so pictures can be taken;
    // otherwise they run all at once. The same number of ticks elapse in both cases.
    if (!recording.empty())
        record(recording, ticks, recordWindow);
    else
        KitDriverTicks(static_cast<int>(ticks));
    // Outputs are written only after the driver has stopped.
    KitDriverStop();
    if (!tracePath.empty() && !TraceWrite(tracePath))
        fail("cannot write " + tracePath);

    // Outputs are written in this order: PBM, window PNG, display PNG, then the board files; a
    // failed write exits with 2 and skips the later ones.
    if (!pbm.empty())
        writePbm(pbm);
    if (!png.empty())
        writePng(png, WindowImage(oled.zoom));
    if (!displayPng.empty())
        writePng(displayPng, DisplayImage());
    boardFinish(board);
    return status;
}
