// lumetta-image as a program: arguments, exit codes, files written or not.
#include <gtest/gtest.h>

#include "tests/cli.h"
#include "tools/dataimage.h"

namespace {

namespace fs = std::filesystem;

// Runs the built lumetta-image with args and collects its exit status, standard output and
// standard error.
CliResult image(const std::string& args)
{
    return RunCli(LUMETTA_IMAGE, args);
}

TEST(ImageCli, UsageErrorsExitWith2AndOneLine)
{
    // Each command line lacks a source or an output, names too many sources, uses an unknown
    // option, or combines --dump with a source or -o, so each is a usage error.
    const char* bad[] = {
        "", "-o", "src.lis", "-o out.bin", "a.lis b.lis -o out.bin", "--frobnicate", "--dump",
        "--dump img.bin -o out.bin", "src.lis --dump img.bin",
    };
    for (const char* args : bad) {
        CliResult r = image(args);
        EXPECT_EQ(r.status, 2) << args;
        // Exactly one newline means the usage error is a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("lumetta-image: ", 0), 0u) << r.err;
    }
    EXPECT_EQ(image("--help").status, 0);
    CliResult v = image("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind("lumetta-image (QV Lumetta) ", 0), 0u);
}

TEST(ImageCli, BuildsTheImageAndWritesNothingOnAnError)
{
    std::string src = TestTempPath("src.lis"), out = TestTempPath("out.bin");
    // Removed first so that a file left by an earlier run cannot satisfy or upset the later
    // existence checks.
    fs::remove(out);
    std::ofstream(src) << "macro normal 1 ESC \"DS\"\n";
    CliResult ok = image(src + " -o " + out);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
    std::vector<uint8_t> expect;
    std::string err;
    // The program's output must match, byte for byte, what the library builds from the same
    // source.
    ASSERT_TRUE(BuildDataImage(src, expect, err));
    EXPECT_EQ(ReadFile(out), std::string(expect.begin(), expect.end()));
    fs::remove(out);

    std::ofstream(src) << "macro normal 1 ESC \"DS\"\nmacro normal 2 ESC \"DS\" QQ\n";
    CliResult bad = image(src + " -o " + out);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, src + ":2: unknown name 'QQ'\n");
    EXPECT_FALSE(fs::exists(out));

    // Both a missing file and a folder must be reported as unreadable, and neither may leave an
    // output.
    for (std::string unreadable : {TestTempPath("none.lis"), fs::temp_directory_path().string()}) {
        CliResult r = image(unreadable + " -o " + out);
        EXPECT_EQ(r.status, 1) << unreadable;
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }

    std::ofstream(src) << "macro normal 1 1\n";
    // The folder does not exist, so the output cannot be opened for writing.
    CliResult unwritable = image(src + " -o " + TestTempPath("no/such/folder.bin"));
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
    fs::remove(src);
}

TEST(ImageCli, DumpsAnImage)
{
    std::string src = TestTempPath("src.lis"), bin = TestTempPath("img.bin");
    std::ofstream(src) << "macro demo 3 ESC \"MA\" 31 33 20\n";
    ASSERT_EQ(image(src + " -o " + bin).status, 0);
    CliResult d = image("--dump " + bin);
    EXPECT_EQ(d.status, 0);
    // The dump starts with comment lines giving the file size, the used length in decimal and hex,
    // and the CRC.
    EXPECT_EQ(d.out.rfind("# " + bin + ": 3640 bytes\n# used length 3638 (0x0E36), CRC 0x", 0), 0u) << d.out;
    // The macro's parameters come back as named fields, so 31 33 20 reads from=31 to=33 ticks=20.
    EXPECT_NE(d.out.find(" holds\n# no fonts\n# no pictures\nmacro demo 3\n    ESC \"MA\" from=31 to=33 ticks=20 "),
              std::string::npos)
        << d.out;

    for (std::string unreadable : {TestTempPath("none.bin"), fs::temp_directory_path().string()}) {
        CliResult r = image("--dump " + unreadable);
        EXPECT_EQ(r.status, 1) << unreadable;
        EXPECT_EQ(r.err, "lumetta-image: cannot read " + unreadable + "\n");
    }
    fs::remove(src);
    fs::remove(bin);
}

// A file that is no data image is refused, unless forced; a shorter image
// that holds its used length and checksum is one.
TEST(ImageCli, DumpRefusesWhatIsNoImage)
{
    std::string src = TestTempPath("src.lis"), bin = TestTempPath("img.bin");
    std::ofstream(src) << "macro normal 1 \"ABCDEFGH\"\n";
    ASSERT_EQ(image(src + " -o " + bin).status, 0);
    std::string good = ReadFile(bin);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"too large", std::string(65537, '\0'), "larger than 64 KB"},
        {"text", "hello, world\n", "too short"},
        {"checksum", good.substr(0, good.size() - 1) + static_cast<char>(good.back() ^ 1), "checksum does not hold"},
        {"cut short", good.substr(0, good.size() - 2), "does not fit the file"},
    };
    for (const Case& c : cases) {
        WriteFile(bin, c.bytes);
        CliResult r = image("--dump " + bin);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find("is no data image: "), std::string::npos) << c.what << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        // --force dumps even a refused file, exits 0 and still prints the used-length line.
        CliResult forced = image("--force --dump " + bin);
        EXPECT_EQ(forced.status, 0) << c.what;
        EXPECT_NE(forced.out.find("# used length"), std::string::npos) << c.what;
    }
    fs::remove(src);
    fs::remove(bin);
}

// --commands compiles a command source; a result that begins with ESC is
// written with a warning, since the simulator would not run it as a file.
TEST(ImageCli, CompilesCommandSources)
{
    std::string src = TestTempPath("cmd.src"), out = TestTempPath("cmd.bin");
    // The first source yields 11 bytes: CR, ESC DL, ESC GD, then x1, y1, x2 and y2 as single
    // bytes, where 10 and 0x0A both give 0x0a. The length is passed explicitly because the bytes
    // include zeros.
    struct Case {
        const char* source;
        std::string bytes;
        bool warns;
    } cases[] = {
        {"CR ESC \"DL\"  # clear\nESC \"GD\" x1=0 y1=0 x2=10 y2=0x0A\n", std::string("\r\x1b" "DL\x1bGD\0\0\x0a\x0a", 11), false},
        {"ESC \"DS\"", "\x1b" "DS", true},
    };
    for (const Case& c : cases) {
        std::ofstream(src) << c.source;
        CliResult r = image("--commands " + src + " -o " + out);
        EXPECT_EQ(r.status, 0) << c.source << r.err;
        EXPECT_EQ(ReadFile(out), c.bytes) << c.source;
        // Only the second output begins with ESC and must warn; the first begins with CR.
        EXPECT_EQ(r.err.find("warning: " + out + " begins with ESC") != std::string::npos, c.warns) << r.err;
    }
    std::ofstream(src) << "ESC \"DL\"\n  \"text\" BOGUS\n";
    CliResult bad = image("--commands " + src + " -o " + out);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, src + ":2: unknown name 'BOGUS'\n");
    fs::remove(src);
    fs::remove(out);
}

} // namespace
