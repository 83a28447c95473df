// Golden pictures from lumetta-render. Every folder under tests/golden is a
// case: `args` holds a line "# what the case shows" and the program's
// options and inputs (run inside the folder, so a case brings its input,
// usually a command source input.src), and the expected outputs it must
// produce, any of
//   expected.pbm          display memory (--pbm)
//   expected.png          the window image (--png)
//   expected-display.png  the display bitmap alone (--display-png)
// LUMETTA_REBASELINE=1 writes this run's outputs as the new expectations
// instead of comparing, for a reviewer to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/files.h"
#include "tests/png_read.h"

namespace {

namespace fs = std::filesystem;

const fs::path GoldenDir = fs::path(LUMETTA_SOURCE_DIR) / "tests" / "golden";

struct Output {
    const char* file;
    const char* option;
};
const Output outputs[] = {
    {"expected.pbm", "--pbm"},
    {"expected.png", "--png"},
    {"expected-display.png", "--display-png"},
};

std::vector<std::string> goldenCases()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(GoldenDir))
        if (fs::exists(e.path() / "args"))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What differs between two outputs, for the failure message.
std::string difference(const fs::path& got, const fs::path& want)
{
    if (got.extension() == ".png") {
        PngPicture g = ReadPng(ReadFileBytes(got.string())), w = ReadPng(ReadFileBytes(want.string()));
        if (!w.error.empty())
            return "expected picture: " + w.error;
        if (g.width != w.width || g.height != w.height)
            return "sizes differ";
        long n = 0;
        for (size_t i = 0; i < g.pixels.size(); i++)
            n += g.pixels[i] != w.pixels[i];
        return n ? std::to_string(n) + " pixels differ" : "";
    }
    std::string g = ReadFile(got), w = ReadFile(want);
    if (g.size() != w.size())
        return "sizes differ";
    std::istringstream header(g);
    std::string magic;
    int width = 0, height = 0;
    header >> magic >> width >> height;
    int rowBytes = (width + 7) / 8;
    size_t start = g.size() - static_cast<size_t>(rowBytes) * height;
    std::string rows;
    for (int y = 0; y < height; y++)
        if (g.compare(start + y * rowBytes, rowBytes, w, start + y * rowBytes, rowBytes) != 0)
            rows += " " + std::to_string(y);
    return rows.empty() ? "" : "rows" + rows + " differ";
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, MatchesItsExpectedPictures)
{
    fs::path dir = GoldenDir / GetParam();
    std::istringstream lines(ReadFile(dir / "args"));
    std::string args, about, line;
    while (std::getline(lines, line))
        (line.rfind("# ", 0) == 0 ? about : args) += line.substr(line.rfind("# ", 0) == 0 ? 2 : 0) + " ";
    ASSERT_FALSE(about.empty()) << dir << "/args needs a line \"# what the case shows\"";
    SCOPED_TRACE(about);
    std::string tag = "lumetta_golden_" + std::to_string(getpid()) + "_" + GetParam();
    std::vector<std::pair<fs::path, fs::path>> made;   // this run's file, expected file
    std::string cmd = "cd '" + dir.string() + "' && " LUMETTA_RENDER " " + args;
    for (const Output& o : outputs) {
        if (!fs::exists(dir / o.file))
            continue;
        fs::path out = fs::temp_directory_path() / (tag + "_" + o.file);
        cmd += std::string(" ") + o.option + " '" + out.string() + "'";
        made.emplace_back(out, dir / o.file);
    }
    ASSERT_FALSE(made.empty()) << "no expected output in " << dir;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const char* rebaseline = std::getenv("LUMETTA_REBASELINE");
    for (const auto& [out, want] : made) {
        if (rebaseline && std::string(rebaseline) == "1")
            fs::copy_file(out, want, fs::copy_options::overwrite_existing);
        else
            EXPECT_EQ(difference(out, want), "") << want.filename() << "; this run's output is kept in " << out;
    }
    if (!HasFailure())
        for (const auto& m : made)
            fs::remove(m.first);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(goldenCases()), [](const auto& info) {
    std::string n = info.param;
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
});

// The examples gallery: every examples/NAME.src is rendered by the build
// into the build folder (CMakeLists.txt says for which module); the picture
// must be examples/NAME.png, which examples/README.md shows.
class Example : public ::testing::TestWithParam<std::string> {};

std::vector<std::string> examples()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(LUMETTA_SOURCE_DIR) / "examples"))
        if (e.path().extension() == ".src")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(Example, RendersAsItsPicture)
{
    fs::path made = fs::path(LUMETTA_BINARY_DIR) / "examples" / (GetParam() + ".png");
    fs::path want = fs::path(LUMETTA_SOURCE_DIR) / "examples" / (GetParam() + ".png");
    ASSERT_TRUE(fs::exists(made)) << made << ": no lumetta_example() in CMakeLists.txt renders it";
    const char* rebaseline = std::getenv("LUMETTA_REBASELINE");
    if (rebaseline && std::string(rebaseline) == "1")
        fs::copy_file(made, want, fs::copy_options::overwrite_existing);
    else
        EXPECT_EQ(difference(made, want), "") << want;
}

INSTANTIATE_TEST_SUITE_P(Gallery, Example, ::testing::ValuesIn(examples()));

} // namespace
