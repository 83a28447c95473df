// Where an installed program and a program in any other folder keep their
// files.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/paths.h"
#include "tests/files.h"

namespace {

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
protected:
    fs::path root = TestTempPath("root");
    void TearDown() override { fs::remove_all(root); }

    std::string folder(const std::string& rel)
    {
        fs::create_directories(root / rel);
        return (root / rel).string() + "/";
    }
};

TEST_F(PathsTest, AnInstalledProgramUsesTheUsersFolders)
{
    std::string bin = folder("usr/bin");
    fs::create_directories(root / "usr/share/qv-lumetta");
    ProgramPaths p = FindProgramPaths(bin, "lumetta", "/home/ann", "", "");
    EXPECT_TRUE(p.installed);
    EXPECT_EQ(p.settingsFile, "/home/ann/.config/qv-lumetta/lumetta.ini");
    EXPECT_EQ(p.dataFolder, "/home/ann/.local/share/qv-lumetta/");

    p = FindProgramPaths(bin, "lumetta2", "/home/ann", "/cfg", "/data/");
    EXPECT_EQ(p.settingsFile, "/cfg/qv-lumetta/lumetta2.ini");
    EXPECT_EQ(p.dataFolder, "/data/qv-lumetta/");

    // Relative XDG values do not count.
    p = FindProgramPaths(bin, "lumetta", "/home/ann", "cfg", "data");
    EXPECT_EQ(p.settingsFile, "/home/ann/.config/qv-lumetta/lumetta.ini");
}

TEST_F(PathsTest, EveryOtherProgramKeepsEverythingBesideItself)
{
    struct Case {
        const char* folder;
        bool share;        // a sibling share/qv-lumetta/
        bool iniBeside;    // a settings file beside the program
    };
    const Case cases[] = {
        {"build", false, false},        // a build tree
        {"opt/bin", false, false},      // a bin/ folder without our share folder
        {"usr/bin", true, true},        // installed, but made portable on purpose
        {"usr/games", true, false},     // not a bin/ folder
    };
    for (const Case& c : cases) {
        std::string f = folder(c.folder);
        if (c.share)
            fs::create_directories(fs::path(f).parent_path().parent_path() / "share/qv-lumetta");
        if (c.iniBeside)
            WriteFile(f + "lumetta.ini", "[Lumetta]\n");
        ProgramPaths p = FindProgramPaths(f, "lumetta", "/home/ann", "", "");
        EXPECT_FALSE(p.installed) << c.folder;
        EXPECT_EQ(p.settingsFile, f + "lumetta.ini") << c.folder;
        EXPECT_EQ(p.dataFolder, f) << c.folder;
    }
}

} // namespace
