// Golden pictures: every folder under tests/golden is a case with
//   args          lumetta-render options, one line
//   input.txt     the command file it runs
//   expected.pbm  the display it must produce
// LUMETTA_REBASELINE=1 writes the output as the new expected.pbm instead of
// comparing, for a reviewer to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path GoldenDir = fs::path(LUMETTA_SOURCE_DIR) / "tests" / "golden";

std::vector<std::string> goldenCases()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(GoldenDir))
        if (e.is_directory())
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The rows of two P4 pictures of the same size that differ, as "row N".
std::string differingRows(const std::string& got, const std::string& want)
{
    if (got.size() != want.size())
        return "sizes differ: " + std::to_string(got.size()) + " and " + std::to_string(want.size()) + " bytes";
    std::istringstream header(got);
    std::string magic;
    int width = 0, height = 0;
    header >> magic >> width >> height;
    int rowBytes = (width + 7) / 8;
    size_t start = got.size() - static_cast<size_t>(rowBytes) * height;
    std::string rows;
    for (int y = 0; y < height; y++)
        if (got.compare(start + y * rowBytes, rowBytes, want, start + y * rowBytes, rowBytes) != 0)
            rows += " " + std::to_string(y);
    return "rows" + rows;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, MatchesItsExpectedPicture)
{
    fs::path dir = GoldenDir / GetParam();
    std::string args = readFile(dir / "args");
    args.erase(std::remove(args.begin(), args.end(), '\n'), args.end());
    fs::path out = fs::temp_directory_path() / ("lumetta_golden_" + GetParam() + ".pbm");
    std::string cmd = std::string(LUMETTA_RENDER) + " " + args + " '" + (dir / "input.txt").string() + "' --pbm '" +
                      out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::string got = readFile(out);
    const char* rebaseline = std::getenv("LUMETTA_REBASELINE");
    if (rebaseline && std::string(rebaseline) == "1") {
        fs::copy_file(out, dir / "expected.pbm", fs::copy_options::overwrite_existing);
    } else {
        std::string want = readFile(dir / "expected.pbm");
        EXPECT_TRUE(got == want) << differingRows(got, want) << " differ; the output is kept in " << out;
    }
    if (!HasFailure())
        fs::remove(out);
}

INSTANTIATE_TEST_SUITE_P(Pages, Golden, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
