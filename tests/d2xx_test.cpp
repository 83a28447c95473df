// The D2XX backend through the real dlopen, on a stand-in library that plays
// a starter board: loading and its refusal, the calls the link makes, and a
// board that is pulled out and plugged in again.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "module/ftdi.h"
#include "module/vex.h"
#include "platform/host_headless.h"
#include "records/catalogue.h"

namespace {

// Each test starts with the core running PNL-G2 on an erased image, the link pointed at FAKE_D2XX
// and a board plugged in. The fixture dlopens the same library to reach its two controls:
// FakeD2xxPlug pulls or plugs the board, and FakeD2xxTakeCalls reads the calls recorded so far.
class D2xx : public ::testing::Test {
protected:
    void* fake = nullptr;
    void (*plug)(int) = nullptr;
    const char* (*takeCalls)() = nullptr;

    void SetUp() override
    {
        HeadlessHost_Reset();
        CoreStart core;
        core.settings.module = 6;   // PNL-G2
        core.erasedImage = true;
        StartCore(core);
        ftdi.d2xxPath = FAKE_D2XX;
        // The same library the link loads: its controls and its record.
        fake = dlopen(FAKE_D2XX, RTLD_NOW);
        ASSERT_NE(fake, nullptr) << dlerror();
        plug = reinterpret_cast<void (*)(int)>(dlsym(fake, "FakeD2xxPlug"));
        takeCalls = reinterpret_cast<const char* (*)()>(dlsym(fake, "FakeD2xxTakeCalls"));
        // Draining the record here means each test's first calls() holds only the calls that test
        // caused.
        plug(1);
        takeCalls();
    }

    void TearDown() override
    {
        FTDIinit(BoardKind::None);
        // The default paths come from a fresh Ftdi, so a test that points the link at another
        // library does not change the next test.
        ftdi.d2xxPath = Ftdi{}.d2xxPath;
        ftdi.libftdiPath = Ftdi{}.libftdiPath;
        if (fake)
            dlclose(fake);
    }

    // takeCalls drains the record, so each calls() returns only the lines added since the previous
    // one, one entry point call per line.
    std::vector<std::string> calls()
    {
        std::vector<std::string> out;
        std::istringstream in(takeCalls());
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

    static int count(const std::vector<std::string>& c, const std::string& prefix)
    {
        int n = 0;
        // rfind(prefix, 0) == 0 is a starts-with test, and the bool adds 1 for each match.
        for (const std::string& s : c)
            n += s.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(D2xx, AllSeventyFiveEntryPointsAreLookedUpInOrder)
{
    ASSERT_EQ(FTDIinit(BoardKind::D2xx), 1);
    EXPECT_STREQ(FtdiBackendName(), "d2xx");
    for (int i = 0; i < D2xxEntryPoints; i++)
        EXPECT_EQ(ftdi.entry[i], dlsym(fake, d2xxNames[i])) << d2xxNames[i];
    EXPECT_EQ(FtdiLibraryVersion(), 0x010426);
    EXPECT_TRUE(calls().empty()) << "loading calls nothing";
}

TEST_F(D2xx, ALibraryThatLacksOneEntryPointIsNotUsed)
{
    ftdi.d2xxPath = FAKE_D2XX_INCOMPLETE;
    EXPECT_EQ(FTDIinit(BoardKind::D2xx), 0);
    EXPECT_EQ(FtdiBackendName(), nullptr);
    EXPECT_EQ(ftdi.library, nullptr);
    // RTLD_NOLOAD only finds a library that is still loaded, so null shows the refused library was
    // closed again.
    EXPECT_EQ(dlopen(FAKE_D2XX_INCOMPLETE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "released again";
    // Without a backend the check reports no board, the byte goes nowhere and the version reads
    // -1.
    EXPECT_EQ(CheckVexStarterBoard(), 0);
    VexByteOut(0xAF, 0);
    EXPECT_EQ(FtdiLibraryVersion(), -1);

    ftdi.d2xxPath = "/nonexistent/libftd2xx.so";
    EXPECT_EQ(FTDIinit(BoardKind::D2xx), 0);
}

// "auto" takes D2XX when it loads, else libftdi1 (installed here; no board
// is attached to this machine, so it opens none).
TEST_F(D2xx, AutoTriesD2xxThenLibftdi)
{
    ASSERT_EQ(FTDIinit(BoardKind::Auto), 1);
    EXPECT_STREQ(FtdiBackendName(), "d2xx");

    ftdi.d2xxPath = "/nonexistent/libftd2xx.so";
    // With D2XX unloadable, auto falls back to libftdi, which loads but finds no board.
    ASSERT_EQ(FTDIinit(BoardKind::Auto), 1);
    EXPECT_STREQ(FtdiBackendName(), "libftdi");
    EXPECT_GT(FtdiLibraryVersion(), 0x010000);
    EXPECT_EQ(CheckVexStarterBoard(), 0);

    ftdi.libftdiPath = "/nonexistent/libftdi1.so.2";
    EXPECT_EQ(FTDIinit(BoardKind::Auto), 0);
}

TEST_F(D2xx, OpeningTheBoardResetsAndRefreshesTheModuleWithTheSevenCallsOnly)
{
    ASSERT_EQ(FTDIinit(BoardKind::D2xx), 1);
    ASSERT_EQ(CheckVexStarterBoard(), 1);
    std::vector<std::string> c = calls();
    ASSERT_GT(c.size(), 80u);
    EXPECT_EQ(c[0], "FT_OpenEx QV4410-1 1");
    EXPECT_EQ(c[1], "FT_SetBaudRate 1 3000000");
    EXPECT_EQ(c[2], "FT_SetBitMode 1 fd 20");
    EXPECT_EQ(c[36], "FT_SetBitMode 1 ff 01");
    EXPECT_EQ(c[72], "FT_Write 1 1 first 239") << "reset line low";
    EXPECT_EQ(c[73], "FT_Write 1 1 first 255");
    // That is 3 * 35 = 105 bit-mode calls in all.
    EXPECT_EQ(count(c, "FT_SetBitMode 1 "), 3 * 35);
    // Init and brightness, then the refresh (init, brightness and the whole
    // display): one write each.
    EXPECT_EQ(count(c, "FT_Write 1 "), 2 + 2 + 3);
    // 8 * (50 + 2 + 16 * 128) + 1 = 8 * 2100 + 1 = 16801, so the last call must start with a write
    // of that many bytes.
    EXPECT_EQ(c.back().rfind("FT_Write 1 " + std::to_string(8 * (50 + 2 + 16 * 128) + 1), 0), 0u) << c.back();
    // Because the four counts add up to the record's size, no other call can be in it.
    EXPECT_EQ(count(c, "FT_OpenEx") + count(c, "FT_SetBaudRate") + count(c, "FT_SetBitMode") + count(c, "FT_Write"),
        static_cast<int>(c.size()))
        << "no other entry point is called";

    // The board stays: the next check only asks for the driver version.
    EXPECT_EQ(CheckVexStarterBoard(), 1);
    EXPECT_EQ(calls(), std::vector<std::string>{"FT_GetDriverVersion 1"});
}

TEST_F(D2xx, APulledBoardFailsOneWriteAndIsOpenedAgainWithAFullReset)
{
    ASSERT_EQ(FTDIinit(BoardKind::D2xx), 1);
    ASSERT_EQ(CheckVexStarterBoard(), 1);
    calls();
    plug(0);
    VexByteOut(0xAF, 0);
    // The first write after the pull fails, and the link closes the handle at once.
    EXPECT_EQ(calls(), (std::vector<std::string>{"FT_Write 1 19 first 247", "FT_Close 1"}));
    VexByteOut(0xAF, 0);
    EXPECT_TRUE(calls().empty()) << "nothing goes out while the board is closed";
    EXPECT_EQ(CheckVexStarterBoard(), 0);
    // With the handle closed, the check tries to open the board again, and the open fails while
    // the board is out.
    EXPECT_EQ(calls(), std::vector<std::string>{"FT_OpenEx QV4410-1 1"});

    plug(1);
    EXPECT_EQ(CheckVexStarterBoard(), 1);
    std::vector<std::string> c = calls();
    EXPECT_EQ(c.at(0), "FT_OpenEx QV4410-1 1");
    // Reopening repeats the whole reset: one reset-low write among seven writes, as on the first
    // open.
    EXPECT_EQ(count(c, "FT_Write 1 1 first 239"), 1) << "a full reset";
    EXPECT_EQ(count(c, "FT_Write 1 "), 7);
}

TEST_F(D2xx, AFailedLivenessQueryDropsTheHandleAndTheNextCheckReopens)
{
    ASSERT_EQ(FTDIinit(BoardKind::D2xx), 1);
    ASSERT_EQ(CheckVexStarterBoard(), 1);
    calls();
    plug(0);
    EXPECT_EQ(CheckVexStarterBoard(), 0);
    // A failed driver-version query closes the handle, and the same check tries to reopen it.
    EXPECT_EQ(calls(), (std::vector<std::string>{"FT_GetDriverVersion 1", "FT_Close 1", "FT_OpenEx QV4410-1 1"}));
    EXPECT_FALSE(LinkOpen());
    plug(1);
    EXPECT_EQ(CheckVexStarterBoard(), 1);
    EXPECT_EQ(count(calls(), "FT_Write 1 1 first 239"), 1);
}

TEST_F(D2xx, FreeingTheLinkClosesTheBoard)
{
    ASSERT_EQ(FTDIinit(BoardKind::D2xx), 1);
    ASSERT_EQ(CheckVexStarterBoard(), 1);
    calls();
    FTDIfree();
    // FTDIfree closes the open board and unloads the backend, so no name is reported and checks
    // fail.
    EXPECT_EQ(calls(), std::vector<std::string>{"FT_Close 1"});
    EXPECT_EQ(FtdiBackendName(), nullptr);
    EXPECT_EQ(CheckVexStarterBoard(), 0);
}

}   // namespace
