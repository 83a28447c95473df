#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "app/oled.h"

namespace {

struct Result {
    int status;
    std::string err;
};

// Per-test file names: ctest runs the tests of this file in parallel.
std::string tmp(const std::string& suffix)
{
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return (std::filesystem::temp_directory_path() / ("lumetta_cli_" + test + suffix)).string();
}

Result render(const std::string& args)
{
    std::string errPath = tmp(".err");
    int rc = std::system((std::string(LUMETTA_RENDER) + " " + args + " >/dev/null 2>" + errPath).c_str());
    std::ifstream f(errPath);
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, std::string(std::istreambuf_iterator<char>(f), {})};
}

std::string readFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(RenderCli, UsageErrorsExitWith2AndOneLine)
{
    const char* bad[] = {
        "--module 17", "--module PNL-G13", "--module", "--ticks x", "--ticks -1", "--bytes 1b4", "--bytes zz",
        "--frobnicate", "/nonexistent/file.txt", "--font D", "--font a", "--font",
    };
    for (const char* args : bad) {
        Result r = render(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("lumetta-render: ", 0), 0u) << r.err;
    }
    EXPECT_EQ(render("--help").status, 0);
    EXPECT_EQ(render("--version").status, 0);
}

TEST(RenderCli, EveryModuleWritesItsDisplay)
{
    std::string out = tmp(".pbm");
    for (int i = 0; i < ModuleCount; i++) {
        const ModuleEntry& m = moduleCatalogue[i];
        std::string arg = i >= 5 && i % 2 ? m.name : std::to_string(i);
        ASSERT_EQ(render("--module " + arg + " --bytes '1b 44 53' --pbm " + out).status, 0) << arg;
        std::string pbm = readFile(out);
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
    std::string file = tmp(".txt"), out = tmp(".pbm");
    std::ofstream(file, std::ios::binary) << "\r\x1b" "DI";
    ASSERT_EQ(render("--module PNL-G2 --bytes '1b 54 43 00 1b 44 53' " + file + " --bytes '1b 52 53 00 00 00 00' --pbm " + out).status, 0);
    std::string pbm = readFile(out);
    size_t start = pbm.size() - 16 * 64;
    EXPECT_EQ(static_cast<uint8_t>(pbm[start]), 0x80);
    EXPECT_EQ(pbm.find_first_not_of('\0', start + 1), std::string::npos);
    std::filesystem::remove(file);
}

} // namespace
