// Runs the command-line programs from tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct CliResult {
    int status;
    std::string out, err;
};

// A path of the running test's own: ctest runs tests in parallel, and other
// test runs may share the folder.
inline std::string TestTempPath(const std::string& name)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return (std::filesystem::temp_directory_path() / ("lumetta_" + std::to_string(getpid()) + "_" +
                                                      test->test_suite_name() + "_" + test->name() + "_" + name))
        .string();
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs `program args` through the shell; the exit status, stdout and stderr.
inline CliResult RunCli(const std::string& program, const std::string& args)
{
    std::string out = TestTempPath("stdout.txt"), err = TestTempPath("stderr.txt");
    int rc = std::system((program + " " + args + " >" + out + " 2>" + err).c_str());
    CliResult r{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(out), ReadFile(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}
