// Golden pictures from lumetta-render. Each folder tests/golden/<case>/
// holds `args`, the program's arguments ending in the output option
// (--png or --display-png) that the runner completes with a file name, and
// expected.png. LUMETTA_REBASELINE=1 rewrites every expected.png from what
// lumetta-render writes now, for a reviewer to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/png_read.h"

namespace {

namespace fs = std::filesystem;

const fs::path goldenDir = fs::path(LUMETTA_SOURCE_DIR) / "tests" / "golden";

std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(goldenDir))
        if (fs::exists(e.path() / "args"))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, RenderMatchesTheExpectedPicture)
{
    fs::path dir = goldenDir / GetParam();
    std::ifstream argsFile(dir / "args");
    std::string args((std::istreambuf_iterator<char>(argsFile)), {});
    std::replace(args.begin(), args.end(), '\n', ' ');
    fs::path out = fs::temp_directory_path() / ("lumetta_golden_" + std::to_string(getpid()) + "_" + GetParam() + ".png");
    std::string cmd = "cd '" + dir.string() + "' && " LUMETTA_RENDER " " + args + " '" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    PngPicture got = ReadPng(ReadFileBytes(out.string()));
    ASSERT_EQ(got.error, "");

    const char* rebaseline = std::getenv("LUMETTA_REBASELINE");
    if (rebaseline && std::string(rebaseline) == "1") {
        fs::copy_file(out, dir / "expected.png", fs::copy_options::overwrite_existing);
        fs::remove(out);
        return;
    }
    PngPicture want = ReadPng(ReadFileBytes((dir / "expected.png").string()));
    ASSERT_EQ(want.error, "") << "expected.png: rebaseline with LUMETTA_REBASELINE=1";
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    long differ = 0;
    for (size_t i = 0; i < got.pixels.size(); i++)
        differ += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(differ, 0) << "pixels differ; this run's picture is " << out;
    if (differ == 0)
        fs::remove(out);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(caseNames()),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

} // namespace
