// The window rules that need no window system.
#include <gtest/gtest.h>

#include "app/winproc.h"

TEST(CorrectPosition, WindowsComeBackOntoTheScreens)
{
    struct Case {
        int x, y, w, h;
        int vx, vy, vw, vh;   // all monitors
        int wantX, wantY;
    };
    const Case cases[] = {
        {100, 60, 170, 200, 0, 0, 1920, 1080, 100, 60},      // on the screen: kept
        {5000, 60, 170, 200, 0, 0, 1920, 1080, 1750, 60},    // past the right edge
        {100, 1000, 170, 200, 0, 0, 1920, 1080, 100, 880},   // past the bottom
        {-5, -1, 70, 180, 0, 0, 1920, 1080, 10, 10},         // off the left and top
        {0, 0, 3000, 200, 0, 0, 1920, 1080, 10, 0},          // wider than the screen
        {-2000, 0, 170, 200, -1920, 0, 3840, 1080, -1910, 0},  // a monitor left of the primary
        {-1500, 0, 170, 200, -1920, 0, 3840, 1080, -1500, 0},
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        CorrectPosition(x, y, c.w, c.h, c.vx, c.vy, c.vw, c.vh);
        EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
    }
}
