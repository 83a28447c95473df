/*
 * Decides where the settings file and the data folder live. FindProgramPaths works only from the
 * strings it is given and a few file-system checks. ProgramPathsFromEnvironment feeds it HOME and
 * the XDG variables, then creates the per-user folders when the program counts as installed.
 * ProgramFolder supplies the usual first argument from /proc/self/exe, and DescribePaths formats
 * the outcome as text.
 */
#include "app/paths.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Appends '/' unless one is already there, so an empty string becomes "/".
std::string withSeparator(std::string s)
{
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    // An unset variable becomes the empty string, the form FindProgramPaths expects.
    return v ? v : "";
}

} // namespace

ProgramPaths FindProgramPaths(const std::string& programFolder, const std::string& baseName, const std::string& home,
                              const std::string& configHome, const std::string& dataHome)
{
    ProgramPaths p;
    std::string folder = withSeparator(programFolder);
    std::string beside = folder + baseName + ".ini";
    // The trailing separator leaves an empty last component, so parent_path of "/opt/x/bin/" is
    // "/opt/x/bin" and its filename() is "bin".
    fs::path bin = fs::path(folder).parent_path();
    std::error_code e;
    // Errors land in e and read as "not there": an unreadable share folder makes the program
    // portable, while an unreadable settings file beside it counts as absent.
    p.installed = bin.filename() == "bin" && fs::is_directory(bin.parent_path() / "share" / "qv-lumetta", e) &&
                  !fs::exists(beside, e);
    if (!p.installed) {
        p.settingsFile = beside;
        p.dataFolder = folder;
        return p;
    }
    // The XDG base directories, with their specified fallbacks; a relative
    // value is to be ignored.
    std::string config = !configHome.empty() && configHome[0] == '/' ? configHome : home + "/.config";
    // For example, XDG_DATA_HOME set to "data" (relative) with home "/home/u" gives
    // "/home/u/.local/share".
    std::string data = !dataHome.empty() && dataHome[0] == '/' ? dataHome : home + "/.local/share";
    p.settingsFile = withSeparator(config) + "qv-lumetta/" + baseName + ".ini";
    p.dataFolder = withSeparator(data) + "qv-lumetta/";
    return p;
}

ProgramPaths ProgramPathsFromEnvironment(const std::string& programFolder, const std::string& baseName)
{
    ProgramPaths p =
        FindProgramPaths(programFolder, baseName, env("HOME"), env("XDG_CONFIG_HOME"), env("XDG_DATA_HOME"));
    if (p.installed) {
        std::error_code e;
        // Failures are ignored, and the paths are returned unchanged either way.
        fs::create_directories(fs::path(p.settingsFile).parent_path(), e);
        fs::create_directories(p.dataFolder, e);
    }
    return p;
}

std::string ProgramFolder()
{
    std::error_code e;
    fs::path exe = fs::read_symlink("/proc/self/exe", e);
    // A failed read yields the empty string rather than "/".
    return e ? std::string() : withSeparator(exe.parent_path().string());
}

std::string DescribePaths(const std::string& programFolder, const ProgramPaths& p, const std::string& socketPath)
{
    return "program folder: " + programFolder + "\n" + "installed: " + (p.installed ? "yes" : "no") + "\n" +
           "settings: " + p.settingsFile + "\n" + "data folder: " + p.dataFolder + "\n" + "instance socket: " +
           socketPath + "\n";
}
