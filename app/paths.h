// Where the program keeps its files. A program in a build tree or copied
// anywhere keeps everything beside itself, so copies stay apart. An
// installed program (its folder is a bin/ folder with a sibling
// share/qv-lumetta/) keeps its settings in the user's configuration folder
// and looks for Lumetta.bin and the preview files in the user's data folder,
// unless a settings file lies beside it (a deliberately portable install).
#pragma once
#include <string>

struct ProgramPaths {
    bool installed = false;
    std::string settingsFile;   // the settings file (INI)
    std::string dataFolder;     // Lumetta.bin and the preview files, with a trailing separator
};

// `programFolder` with a trailing separator; `home`, `configHome` and
// `dataHome` as the environment gives them (empty when unset).
ProgramPaths FindProgramPaths(const std::string& programFolder, const std::string& baseName, const std::string& home,
                              const std::string& configHome, const std::string& dataHome);
// The same from this process's environment; makes the user's folders of an
// installed program when they are missing.
ProgramPaths ProgramPathsFromEnvironment(const std::string& programFolder, const std::string& baseName);

// The folder of the running program, with a trailing separator (from
// /proc/self/exe, so it needs no window system); empty when unknown.
std::string ProgramFolder();
// What `lumetta --paths` prints: one "name: value" line each for the program
// folder, whether it counts as installed, the settings file, the data folder
// (Lumetta.bin, preview files) and the instance socket.
std::string DescribePaths(const std::string& programFolder, const ProgramPaths& p, const std::string& socketPath);
