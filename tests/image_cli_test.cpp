// lumetta-image as a program: arguments, exit codes, files written or not.
#include <gtest/gtest.h>

#include "tests/cli.h"
#include "tools/dataimage.h"

namespace {

namespace fs = std::filesystem;

CliResult image(const std::string& args)
{
    return RunCli(LUMETTA_IMAGE, args);
}

TEST(ImageCli, UsageErrorsExitWith2AndOneLine)
{
    const char* bad[] = {
        "", "-o", "src.lis", "-o out.bin", "a.lis b.lis -o out.bin", "--frobnicate", "--dump",
        "--dump img.bin -o out.bin", "src.lis --dump img.bin",
    };
    for (const char* args : bad) {
        CliResult r = image(args);
        EXPECT_EQ(r.status, 2) << args;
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
    fs::remove(out);
    std::ofstream(src) << "macro normal 1 ESC \"DS\"\n";
    CliResult ok = image(src + " -o " + out);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
    std::vector<uint8_t> expect;
    std::string err;
    ASSERT_TRUE(BuildDataImage(src, expect, err));
    EXPECT_EQ(ReadFile(out), std::string(expect.begin(), expect.end()));
    fs::remove(out);

    std::ofstream(src) << "macro normal 1 ESC \"DS\"\nmacro normal 2 ESC \"DS\" QQ\n";
    CliResult bad = image(src + " -o " + out);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, src + ":2: unknown name 'QQ'\n");
    EXPECT_FALSE(fs::exists(out));

    for (std::string unreadable : {TestTempPath("none.lis"), fs::temp_directory_path().string()}) {
        CliResult r = image(unreadable + " -o " + out);
        EXPECT_EQ(r.status, 1) << unreadable;
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }

    std::ofstream(src) << "macro normal 1 1\n";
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
    EXPECT_EQ(d.out.rfind("# " + bin + ": 3640 bytes\n# used length 3638 (0x0E36), CRC 0x", 0), 0u) << d.out;
    EXPECT_NE(d.out.find(" holds\n# no fonts\n# no pictures\nmacro demo 3 ESC \"MA\" 31 33 20\n"), std::string::npos)
        << d.out;

    for (std::string unreadable : {TestTempPath("none.bin"), fs::temp_directory_path().string()}) {
        CliResult r = image("--dump " + unreadable);
        EXPECT_EQ(r.status, 1) << unreadable;
        EXPECT_EQ(r.err, "lumetta-image: cannot read " + unreadable + "\n");
    }
    fs::remove(src);
    fs::remove(bin);
}

} // namespace
