/*
 * Tests the INI settings file through GetPrivateProfile, which fills the global `settings`, and
 * WritePrivateProfile, which saves it back. Each test works on one temporary path that is deleted
 * before and after, so every case starts with no file. Reads check that bad values fall back to
 * fixed ones as they are parsed, and writes check that the file's other sections and keys survive
 * and that admin-only keys are written only with `admin` set.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "records/settings.h"
#include "tests/files.h"

namespace {

class SettingsFile : public ::testing::Test {
protected:
    std::string path = TestTempPath("lumetta.ini");

    // Removing at the start as well keeps a file left by an interrupted run from feeding this
    // test.
    void SetUp() override { std::filesystem::remove(path); }
    void TearDown() override { std::filesystem::remove(path); }

    void write(const std::string& s) { WriteFile(path, s); }
    std::string read() { return ReadFile(path); }
};

TEST_F(SettingsFile, MissingFileGivesDefaults)
{
    // Setting a non-default value first shows that a missing file resets every field instead of
    // leaving the old value in place.
    settings.module = 9;
    GetPrivateProfile(path);
    Settings d;
    EXPECT_EQ(settings.module, d.module);
    EXPECT_EQ(settings.xpos, 100);
    EXPECT_EQ(settings.ypos, 60);
    EXPECT_EQ(settings.brightness, 64);
    EXPECT_EQ(settings.voltY, 300);
    EXPECT_EQ(settings.font, 'A');
}

TEST_F(SettingsFile, ValuesAreCheckedAsTheyAreRead)
{
    struct Case {
        std::string line;
        // A pointer to member lets one loop check a different field for each line.
        Settings::Int Settings::*field;
        int expect;
    };
    // Key names match without regard to case and spaces around a number are accepted, but
    // out-of-range or unparsable values fall back: module 17, -1 or abc give 1, color 5 gives 0,
    // ZoomWindow 3 gives 1, serial 7 gives 1 and serial x gives 0.
    const Case cases[] = {
        {"module=16", &Settings::module, 16},   {"module=17", &Settings::module, 1},
        {"module=-1", &Settings::module, 1},    {"MODULE=6", &Settings::module, 6},
        {"module=abc", &Settings::module, 1},   {"module= 7 ", &Settings::module, 7},
        {"color=4", &Settings::color, 4},       {"color=5", &Settings::color, 0},
        {"ZoomWindow=2", &Settings::zoomWindow, 2}, {"ZoomWindow=3", &Settings::zoomWindow, 1},
        {"greymode=1", &Settings::greymode, 1}, {"xpos=5000", &Settings::xpos, 5000},
        {"serial=1", &Settings::serial, 1},     {"serial=7", &Settings::serial, 1},
        {"serial=x", &Settings::serial, 0},
    };
    for (const Case& c : cases) {
        write("[Lumetta]\n" + c.line + "\n");
        GetPrivateProfile(path);
        EXPECT_EQ(settings.*c.field, c.expect) << c.line;
    }
    struct FontCase {
        const char* value;
        char expect;
    };
    // Only an exact upper-case B or C is taken; lower case, longer words and the empty value all
    // give A. The section header here is lower case, so section names also match without regard to
    // case.
    for (FontCase f : {FontCase{"B", 'B'}, {"C", 'C'}, {"b", 'A'}, {"Cyrillic", 'A'}, {"", 'A'}, {"A", 'A'}}) {
        write(std::string("[lumetta]\nfont=") + f.value + "\n");
        GetPrivateProfile(path);
        EXPECT_EQ(settings.font, f.expect) << f.value;
    }
}

TEST_F(SettingsFile, WritingKeepsOtherContentAndLeavesAdminKeysAlone)
{
    // The [Other] section has its own module key, which must neither be read nor rewritten. voltX,
    // voltY, admin and TrayIcon are written only with admin set, so with admin=0 their lines must
    // stay exactly as found.
    write("; my notes\n[Other]\nmodule=3\n\n[Lumetta]\nvoltX=7\nvoltY=8\nadmin=0\nTrayIcon=1\nextra=keep\n");
    GetPrivateProfile(path);
    EXPECT_EQ(settings.trayIcon, 1);
    settings.module = 12;
    settings.font = 'C';
    ASSERT_TRUE(WritePrivateProfile(path));
    std::string s = read();
    EXPECT_NE(s.find("; my notes\n[Other]\nmodule=3\n"), std::string::npos) << s;
    EXPECT_NE(s.find("voltX=7\nvoltY=8\nadmin=0\nTrayIcon=1\nextra=keep\n"), std::string::npos) << s;
    EXPECT_NE(s.find("module=12\n"), std::string::npos);
    EXPECT_NE(s.find("font=C\n"), std::string::npos);
    // Saving goes through a ".tmp" file beside the target, which must not be left behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    GetPrivateProfile(path);
    EXPECT_EQ(settings.module, 12);
    EXPECT_EQ(settings.font, 'C');
    EXPECT_EQ(settings.voltX, 7);

    // With admin on, the voltage position is written over the value from the file.
    settings.admin = 1;
    settings.voltX = 55;
    ASSERT_TRUE(WritePrivateProfile(path));
    EXPECT_NE(read().find("voltX=55\n"), std::string::npos);
}

TEST_F(SettingsFile, NewFileHoldsTheSavedKeysInOrder)
{
    // With default settings admin is 0, so the new file lacks the voltage and admin keys and holds
    // exactly these keys in this order.
    settings = Settings{};
    ASSERT_TRUE(WritePrivateProfile(path));
    EXPECT_EQ(read(),
              "[Lumetta]\nxpos=100\nypos=60\nShowWindow=1\nZoomWindow=1\nontop=0\nmodule=1\nview180=0\ncolor=0\n"
              "brightnessX=100\nbrightnessY=100\nbrightness=64\nfont=A\ngreymode=0\nboard=auto\nserial=0\n");
}

TEST_F(SettingsFile, BoardNamesTheWayToTheStarterBoardAndAnythingElseIsAuto)
{
    struct Case {
        const char* value;
        BoardKind expect;
    };
    // Only the exact lower-case names are known; any other spelling, including "Virtual", "NONE"
    // and empty, reads as Auto.
    for (Case c : {Case{"auto", BoardKind::Auto}, {"d2xx", BoardKind::D2xx}, {"libftdi", BoardKind::Libftdi},
             {"virtual", BoardKind::Virtual}, {"none", BoardKind::None}, {"Virtual", BoardKind::Auto},
             {"", BoardKind::Auto}, {"usb", BoardKind::Auto}, {"NONE", BoardKind::Auto}}) {
        write(std::string("[Lumetta]\nboard=") + c.value + "\n");
        GetPrivateProfile(path);
        EXPECT_EQ(settings.board, c.expect) << c.value;
    }
    write("[Lumetta]\nmodule=6\n");
    GetPrivateProfile(path);
    settings.board = BoardKind::Virtual;
    // admin=1 makes the voltage keys appear, and voltY is written just before board.
    settings.admin = 1;
    ASSERT_TRUE(WritePrivateProfile(path));
    std::string s = read();
    EXPECT_NE(s.find("voltY=300\nboard=virtual\nserial=0\n"), std::string::npos) << s;
}

TEST_F(SettingsFile, UnwritableFolderReportsFailure)
{
    EXPECT_FALSE(WritePrivateProfile("/nonexistent-folder/lumetta.ini"));
}

} // namespace
