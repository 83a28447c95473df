// The edit-and-watch loop: the module's preview file beside the program is
// loaded whenever its modification time differs from the one last shown.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/startup.h"
#include "kit/preview.h"
#include "platform/wmsocket.h"
#include "tests/files.h"
#include "tests/fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string AllLit = "\r\x1b" "DS";   // a CR first: a file that begins with ESC is not run

class PreviewTest : public KitTest {
protected:
    fs::path folder = TestTempPath("program");

    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override
    {
        KitTest::TearDown();
        fs::remove_all(folder);
    }

    void startIn(int module)
    {
        HeadlessHost_Reset();
        CoreStart core;
        core.settings.module = module;
        core.erasedImage = true;
        core.programFolder = folder.string() + "/";
        StartCore(core);
        begin();
    }

    // Writes a preview file with the modification time `seconds`.
    void save(const std::string& name, const std::string& content, long seconds)
    {
        std::string path = (folder / name).string();
        WriteFile(path, content);
        timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    // One tick looks at the file, the next moves a loaded file into the input.
    static void watch() { KitDriverTicks(2); }
    static void clear() { run("\x1b" "DL"); }
};

TEST_F(PreviewTest, TheSameTimeLoadsOnceAnyOtherTimeLoadsAgain)
{
    startIn(PNL_G2);
    save("PNL-G2.bmp", AllLit, 1000);
    watch();
    EXPECT_EQ(LitPixels(), 128 * 64);

    clear();
    save("PNL-G2.bmp", AllLit, 1000);   // saved again within the same time stamp
    watch();
    EXPECT_EQ(LitPixels(), 0);

    save("PNL-G2.bmp", AllLit, 500);    // an older copy restored
    watch();
    EXPECT_EQ(LitPixels(), 128 * 64);
}

TEST_F(PreviewTest, ADeletedFileLeavesTheDisplayAndLoadsWhenItComesBack)
{
    startIn(PNL_G2);
    save("PNL-G2.bmp", AllLit, 1000);
    watch();
    clear();
    fs::remove(folder / "PNL-G2.bmp");
    watch();
    EXPECT_EQ(LitPixels(), 0);
    save("PNL-G2.bmp", AllLit, 1000);   // even with the time it had
    watch();
    EXPECT_EQ(LitPixels(), 0) << "the time shown last is still the same";
    save("PNL-G2.bmp", AllLit, 2000);
    watch();
    EXPECT_EQ(LitPixels(), 128 * 64);
}

TEST_F(PreviewTest, AModuleChangeShowsTheNewModulesFileUnlessTheDemoRuns)
{
    save("PNL-G1.bmp", AllLit, 1000);
    startIn(PNL_G2);
    watch();
    EXPECT_EQ(LitPixels(), 0);
    settings.module = PNL_G1;
    KitDriverRequest(2);
    watch();
    EXPECT_EQ(disp.width, 102);
    EXPECT_EQ(LitPixels(), 102 * 64);

    // In demo mode the selection takes the file as shown: the demo stays.
    settings.module = PNL_G2;
    KitDriverRequest(2);
    kit.demoState = 1;
    settings.module = PNL_G1;
    KitDriverRequest(2);
    watch();
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(PreviewTest, AFileFromTheCommandLineStaysOnTheDisplay)
{
    save("PNL-G2.bmp", AllLit, 1000);
    startIn(PNL_G2);
    GetAktModuleFileTime();   // as the window does at start, before it loads its file
    MarkPreviewShown();
    watch();
    EXPECT_EQ(LitPixels(), 0);
    save("PNL-G2.bmp", AllLit, 1001);
    watch();
    EXPECT_EQ(LitPixels(), 128 * 64);
}

TEST_F(PreviewTest, AnEditorThatSuppliesTheContentKeepsTheFileAway)
{
    save("PNL-G2.bmp", AllLit, 1000);
    startIn(PNL_G1);
    headlessHost.editors["DizaZozari"] = 1;
    settings.module = PNL_G2;
    KitDriverRequest(2);
    run("\x1bTC" + B(0));   // the new start shows the cursor again
    watch();
    EXPECT_EQ(LitPixels(), 0);
    save("PNL-G2.bmp", AllLit, 2000);
    watch();
    EXPECT_EQ(LitPixels(), 128 * 64);
}

TEST_F(PreviewTest, WithoutAProgramFolderNothingIsWatched)
{
    prepare(PNL_G2);
    begin();
    EXPECT_EQ(PreviewPath(), "");
    EXPECT_EQ(ShowNewVexFile(), 0);
}

// Editors are found by their socket's name in the user's socket folder and
// asked with a time limit.
class EditorSocket : public ::testing::Test {
protected:
    fs::path dir = TestTempPath("run");
    std::string oldRuntime;

    void SetUp() override
    {
        fs::create_directories(dir);
        if (const char* r = std::getenv("XDG_RUNTIME_DIR"))
            oldRuntime = r;
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    void TearDown() override
    {
        if (oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        fs::remove_all(dir);
    }
};

// A tiny editor: answers every request with `answer`, or never when it is
// negative.
struct FakeEditor {
    int fd;
    std::thread thread;
    FakeEditor(const std::string& path, long answer)
    {
        fd = ListenSocket(path);
        int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        thread = std::thread([this, answer] {
            int c = accept(fd, nullptr, nullptr);
            uint8_t record[WmRecordSize];
            if (c >= 0 && read(c, record, sizeof record) == WmRecordSize && answer >= 0 &&
                GetWmRecord(record).msg == WmEditorRequest) {
                uint8_t a[4] = {static_cast<uint8_t>(answer), 0, 0, 0};
                (void)!write(c, a, sizeof a);
            }
            if (c >= 0) {
                char b;
                (void)!read(c, &b, 1);   // until the simulator hangs up
                close(c);
            }
        });
    }
    ~FakeEditor()
    {
        thread.join();
        close(fd);
    }
};

TEST_F(EditorSocket, AnEditorIsAskedAndItsAnswerTaken)
{
    uint32_t answer = 7;
    EXPECT_FALSE(AskSocketProgram("DizaZozari", WmEditorRequest, &answer, 500));
    {
        FakeEditor editor((dir / "font-DizaZozari.sock").string(), 1);
        ASSERT_TRUE(AskSocketProgram("DizaZozari", WmEditorRequest, &answer, 500));
        EXPECT_EQ(answer, 1u);
    }
    {
        FakeEditor editor((dir / "RederiRazo").string(), 0);
        EXPECT_FALSE(AskSocketProgram("DizaZozari", WmEditorRequest, &answer, 500));
        ASSERT_TRUE(AskSocketProgram("RederiRazo", WmEditorRequest, &answer, 500));
        EXPECT_EQ(answer, 0u);
    }
}

TEST_F(EditorSocket, AnEditorThatNeverAnswersCountsAsZero)
{
    FakeEditor editor((dir / "DizaZozari").string(), -1);
    uint32_t answer = 7;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(AskSocketProgram("DizaZozari", WmEditorRequest, &answer, 300));
    EXPECT_EQ(answer, 0u);
    // Not a speed check: only that the wait ends instead of hanging.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
}

} // namespace
