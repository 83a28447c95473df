// Runs the command-line programs from tests.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/files.h"

struct CliResult {
    int status;
    std::string out, err;
};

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
