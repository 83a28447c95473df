/*
 * Tests the skin: the photograph whose marker pixels place the display and give its dot size, the
 * painting of the window from photograph and display bitmap, the window region cut where the key
 * colour is, and DIB creation and loading. Each test sets `settings`, starts a module through
 * `NewOled` or the `SkinTest` fixture, then inspects `skin`, `oled` and `headlessHost`. In-memory
 * BMP files built by `bmpFile` and `photograph` feed crafted input to `InitBitmaps` and `InitDib`.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kit/oled.h"
#include "render/winbitmap.h"
#include "tests/render_fixture.h"

namespace {

// Catalogue indices of modules, used as `settings.module` and as `moduleCatalogue` indices; they
// agree with the module column of the first test's table.
constexpr int PNL_G3 = 7, PNL_G5 = 9, PNL_G9 = 13, PNL_G12 = 16;

// Every photograph's markers give the display origin and the dot size the
// catalogue lists; the client area is the logical size times the zoom.
TEST(Skin, MarkersOfEveryPhotograph)
{
    struct Case {
        int module;
        int originX, originY, dot, logicalWidth, logicalHeight, clientWidth, clientHeight;   // at "ZoomWindow" 1
    };
    // The client size is not always the logical size times the dot size. Module 7 has dot 2 but a
    // client three times its logical size, and module 13 has dot 2 but a client equal to its
    // logical size. Module 16 gives 604 x 270 at zoom window 1 and 1208 x 540 at zoom window 2.
    const Case cases[] = {
        {0, 37, 24, 1, 316, 145, 316, 145},    {5, 6, 28, 2, 114, 107, 228, 214},
        {6, 5, 21, 2, 138, 94, 276, 188},      {7, 6, 19, 2, 140, 91, 420, 273},
        {8, 8, 9, 2, 178, 43, 356, 86},        {9, 8, 9, 2, 279, 43, 558, 86},
        {10, 12, 11, 2, 88, 134, 176, 268},    {11, 10, 10, 2, 148, 110, 296, 220},
        {12, 12, 7, 2, 151, 181, 302, 362},    {13, 23, 15, 2, 175, 312, 175, 312},
        {14, 19, 16, 2, 166, 285, 166, 285},   {15, 21, 10, 2, 297, 157, 297, 157},
        {16, 23, 8, 2, 302, 135, 604, 270},
    };
    InitPalette();
    for (const Case& c : cases) {
        for (int zoomWindow : {1, 2}) {
            // The host is reset so the client size checked below comes from this `NewOled` alone.
            HeadlessHost_Reset();
            settings = Settings{};
            settings.module = c.module;
            settings.zoomWindow = zoomWindow;
            NewOled(1);
            std::string name = std::string(moduleCatalogue[c.module].name) + " zoom " + std::to_string(zoomWindow);
            const Dib& d = skin.display;
            EXPECT_EQ(d.placement.left, c.originX) << name;
            EXPECT_EQ(d.placement.top, c.originY) << name;
            // Placement edges are inclusive, so a display `oled.width` pixels wide ends at origin
            // + width - 1.
            EXPECT_EQ(d.placement.right, c.originX + oled.width - 1) << name;
            EXPECT_EQ(d.placement.bottom, c.originY + oled.height - 1) << name;
            EXPECT_EQ(d.width, oled.width) << name;
            EXPECT_EQ(d.height, oled.height) << name;
            EXPECT_EQ(skin.photo.scale, static_cast<uint32_t>(c.dot)) << name;
            EXPECT_EQ(skin.photo.logicalWidth, static_cast<uint32_t>(c.logicalWidth)) << name;
            EXPECT_EQ(skin.photo.logicalHeight, static_cast<uint32_t>(c.logicalHeight)) << name;
            EXPECT_EQ(headlessHost.clientWidth, c.clientWidth * zoomWindow) << name;
            EXPECT_EQ(headlessHost.clientHeight, c.clientHeight * zoomWindow) << name;
        }
    }
}

class SkinTest : public KitTest {
protected:
    static void select(int module, int zoomWindow = 1)
    {
        // `zoomWindow` is set after `prepare` and before `NewOled`, so the new zoom is the one the
        // skin is built with.
        prepare(module);
        settings.zoomWindow = zoomWindow;
        NewOled(0);
    }

    // A photograph pixel's colour as loaded (after the marker fix-up).
    static uint32_t photoColour(int x, int y)
    {
        return DibColour(skin.photo, GetDIB256pix(x, y, skin.photo));
    }
};

TEST_F(SkinTest, PaintCoversWholeLogicalPixels)
{
    select(PNL_G1);   // zoom 2
    ASSERT_EQ(oled.zoom, 2);
    RgbImage img = WindowImage();
    const uint32_t untouched = 0xFF000000;   // no colour has these bits
    std::fill(img.pixels.begin(), img.pixels.end(), untouched);
    // The right and bottom bounds are exclusive here: window pixels 5..8 are asked for.
    DrawBitmaps(img, 5, 5, 9, 9, oled.zoom);
    // Window pixels 5..8 lie in logical pixels 2..4, window pixels 4..9.
    for (int y = 0; y < 14; y++)
        for (int x = 0; x < 14; x++)
            EXPECT_EQ(img.at(x, y) != untouched, x >= 4 && x <= 9 && y >= 4 && y <= 9) << x << "," << y;
}

TEST_F(SkinTest, PaintAwayFromTheActiveAreaShowsOnlyThePhotograph)
{
    select(PNL_G2);
    // Every display bit is set so the active area shows the lit colour.
    std::memset(disp.mem, 0xFF, sizeof disp.mem);
    UpdateDisplay();
    RgbImage img = WindowImage();
    const Rect& o = skin.display.placement;
    int z = oled.zoom;
    // Just left of the active area: the photograph's glass, scaled 1:1.
    EXPECT_EQ(img.at(o.left * z - 1, o.top * z), photoColour(o.left * 2 - 1, o.top * 2));
    EXPECT_EQ(img.at(o.left * z, o.top * z), Rgb(palette.row[ColourLit]));
    // Repainting the left half alone changes nothing there.
    RgbImage part = WindowImage();
    // The image is cleared to 0 so that any pixel left at 0 proves `DrawBitmaps` did not paint it.
    // The pixel just inside the active area stays 0 because it lies outside the repainted
    // rectangle.
    std::fill(part.pixels.begin(), part.pixels.end(), 0);
    DrawBitmaps(part, 0, 0, o.left * z, part.height, z);
    for (int y = 0; y < part.height; y++)
        ASSERT_EQ(part.at(o.left * z - 1, y), img.at(o.left * z - 1, y)) << y;
    EXPECT_EQ(part.at(o.left * z, o.top * z), 0u);
}

// Painting the window in tiles gives the same picture as painting it
// whole, whether the photograph is enlarged, shrunk or drawn 1:1.
TEST_F(SkinTest, TilesComposeToTheWholePicture)
{
    for (auto [module, zoomWindow] : {std::pair{PNL_G3, 2}, {PNL_G9, 1}, {PNL_G5, 2}, {0, 1}}) {
        select(module, zoomWindow);
        // Display memory gets a varied byte pattern, so a seam between tiles would show up as a
        // pixel mismatch.
        for (int i = 0; i < disp.bytesPerRow * disp.height; i++)
            disp.mem[i] = static_cast<uint8_t>(i * 37);
        UpdateDisplay();
        RgbImage whole = WindowImage();
        RgbImage tiled(whole.width, whole.height);
        // The 53 x 37 tiles are not multiples of the zoom, so tile edges fall inside logical
        // pixels. The last tiles also reach past the window's edge.
        for (int y = 0; y < whole.height; y += 37)
            for (int x = 0; x < whole.width; x += 53)
                DrawBitmaps(tiled, x, y, x + 53, y + 37, oled.zoom);
        EXPECT_TRUE(tiled.pixels == whole.pixels) << moduleCatalogue[module].name;
    }
}

TEST_F(SkinTest, PhotographScaling)
{
    // PNL-T1: dot size 1, module factor 1, drawn unscaled.
    select(0);
    RgbImage t1 = WindowImage();
    ASSERT_EQ(t1.width, skin.photo.width);
    // Only the top 24 rows are compared.
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < t1.width; x++)
            ASSERT_EQ(t1.at(x, y), photoColour(x, y)) << x << "," << y;

    // PNL-G9: dot size 2 at zoom 1, each window pixel the mean of 2 x 2.
    select(PNL_G9);
    RgbImage g9 = WindowImage();
    ASSERT_EQ(g9.width * 2, skin.photo.width);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < g9.width; x++) {
            int sum[3] = {};
            for (int k = 0; k < 4; k++) {
                uint32_t c = photoColour(2 * x + k % 2, 2 * y + k / 2);
                sum[0] += c >> 16;
                sum[1] += c >> 8 & 0xFF;
                sum[2] += c & 0xFF;
            }
            // The mean is rounded to nearest. For example, channel values 10, 11, 11, 12 sum to
            // 44, and (44 + 2) / 4 = 11.
            ASSERT_EQ(g9.at(x, y), Rgb((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4)) << x << "," << y;
        }
}

TEST_F(SkinTest, DisplayPixelsAreSolidSquaresAtTheirOrigin)
{
    select(PNL_G3, 2);   // 6 x 6 window pixels per display pixel
    ASSERT_EQ(oled.zoom, 6);
    // Lights display pixel (1,0) only, so of the 18 window pixels checked per row, just x 6..11
    // should be lit.
    setpixel(disp.mem, 1, 0, 1);
    UpdateDisplay();
    RgbImage img = WindowImage();
    const Rect& o = skin.display.placement;
    uint32_t lit = Rgb(palette.row[ColourLit]);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 18; x++)
            EXPECT_EQ(img.at(o.left * 6 + x, o.top * 6 + y), x >= 6 && x < 12 ? lit : 0u) << x << "," << y;
}

// The region as a mask of the client area.
std::vector<bool> regionMask(const std::vector<HostRect>& rects, int w, int h)
{
    // Rectangles are right/bottom exclusive. Each rectangle must be non-empty and inside the
    // client area, and no window pixel may be covered twice.
    std::vector<bool> m(static_cast<size_t>(w) * h, false);
    for (const HostRect& r : rects) {
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h && r.left < r.right && r.top < r.bottom);
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++) {
                EXPECT_FALSE(m[y * w + x]) << "rectangles overlap at " << x << "," << y;
                m[y * w + x] = true;
            }
    }
    return m;
}

// Window pixel p lies in photograph pixel a when a * zoom / dot <= p < (a + 1) * zoom / dot.
int pictureCoordinate(int p, int zoom, int dot)
{
    // Starts from the estimate p * dot / zoom and steps up until a's interval reaches past p. For
    // example, with zoom 3, dot 2 and p 4, the estimate is 8 / 3 = 2. Since 3 * 3 / 2 = 4 <= 4, a
    // becomes 3, whose interval 4..5 holds p.
    int a = p * dot / zoom;
    while ((a + 1) * zoom / dot <= p)
        a++;
    return a;
}

TEST_F(SkinTest, RegionIsThePhotographWithoutTheKeyColour)
{
    for (auto [module, zoomWindow] : {std::pair{PNL_G3, 1}, {PNL_G9, 1}, {5, 1}, {14, 2}, {PNL_G5, 2}}) {
        select(module, zoomWindow);
        // The host is reset so `regionSet` and `region` reflect only this `MakeRegion`.
        HeadlessHost_Reset();
        MakeRegion(1);
        ASSERT_TRUE(headlessHost.regionSet);
        ClientSize c = SkinClientSize(oled.zoom);
        std::vector<bool> m = regionMask(headlessHost.region, c.width, c.height);
        int dot = static_cast<int>(skin.photo.scale), mismatches = 0;
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                int px = pictureCoordinate(x, oled.zoom, dot), py = pictureCoordinate(y, oled.zoom, dot);
                // A window pixel belongs to the region exactly when its photograph pixel is not
                // the key index.
                mismatches += m[y * c.width + x] != (GetDIB256pix(px, py, skin.photo) != skin.key);
            }
        EXPECT_EQ(mismatches, 0) << moduleCatalogue[module].name;
        // Fewer than four rectangles per photograph row is only reachable when equal runs on
        // neighbouring rows share a rectangle.
        EXPECT_LT(headlessHost.region.size(), static_cast<size_t>(skin.photo.height) * 4) << "rows are not merged";
    }
}

TEST_F(SkinTest, FrameToggleTwiceRestoresTheKeyColour)
{
    select(PNL_G2);
    RGBQuad key = skin.photo.colours[skin.key];
    EXPECT_EQ(Rgb(key), Rgb(255, 255, 255));
    for (int round = 0; round < 2; round++) {
        MakeRegion(1);
        // While the region is set, the key's palette entry holds the fringe colour. `ClearRegion`
        // puts the saved key colour back, and a second round checks that this restore repeats.
        EXPECT_EQ(Rgb(skin.photo.colours[skin.key]), Rgb(skin.fringeColour));
        EXPECT_NE(Rgb(skin.fringeColour), Rgb(key));
        EXPECT_TRUE(headlessHost.regionSet);
        ClearRegion(1);
        EXPECT_EQ(Rgb(skin.photo.colours[skin.key]), Rgb(key));
        EXPECT_FALSE(headlessHost.regionSet);
    }
    EXPECT_EQ(WindowImage().at(0, 0), Rgb(255, 255, 255));
}

TEST_F(SkinTest, ModuleChangeWithTheFrameHiddenCutsTheNewOutline)
{
    prepare(PNL_G2);
    settings.showWindow = 0;
    settings.module = PNL_G12;
    NewOled(1);
    EXPECT_TRUE(headlessHost.regionSet);
    // 604 is module 16's client width at zoom window 1, from the first test's table.
    EXPECT_EQ(headlessHost.clientWidth, 604);
    EXPECT_EQ(Rgb(skin.photo.colours[skin.key]), Rgb(skin.fringeColour));
}

// A BMP file around a created bitmap.
std::vector<uint8_t> bmpFile(const Dib& d)
{
    // The 14-byte file header is followed by the DIB block: a 40-byte info header, 4 bytes per
    // palette entry, then the pixels. For 256 colours the pixel offset is 14 + 40 + 1024 = 1078.
    // Bytes 6..9 stay zero.
    std::vector<uint8_t> f(14 + d.block.size());
    uint32_t size = static_cast<uint32_t>(f.size()), offset = 14 + 40 + 4 * d.colourCount;
    f[0] = 'B';
    f[1] = 'M';
    std::memcpy(f.data() + 2, &size, 4);
    std::memcpy(f.data() + 10, &offset, 4);
    std::copy(d.block.begin(), d.block.end(), f.begin() + 14);
    return f;
}

// A 40 x 30 photograph with marker pixels 0 key, 1 fringe, 2 glass,
// 3 marker, and the marker colour over [x1, x2] x [y1, y2].
std::vector<uint8_t> photograph(int x1, int y1, int x2, int y2)
{
    Dib d;
    EXPECT_EQ(CreateDib(d, 40, 30, 256), 1);
    // Every pixel gets index 9 except (0,0), which gets 0; the next loop writes indices 1..3 into
    // the rest of the top row.
    for (int x = 0; x < 40; x++)
        for (int y = 0; y < 30; y++)
            PutDIB256pix(x, y, x == 0 && y == 0 ? 0 : 9, d);
    for (int x = 1; x < 4; x++)
        PutDIB256pix(x, 0, static_cast<uint8_t>(x), d);
    // An empty range, as with x2 = y2 = -1, draws no marker rectangle.
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            PutDIB256pix(x, y, 3, d);
    return bmpFile(d);
}

TEST_F(SkinTest, ActiveAreaSearch)
{
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        int ok, originX, originY, dot;
    };
    // With the 8 x 4 display, a 16-pixel-wide marker gives dot 2, and the origin is the marker
    // corner divided by the dot. For example, the first case gives 12 / 2, 2 / 2 = 6,1. The
    // three-row marker in "lower than the display" is refused.
    const Case cases[] = {
        {"under the middle column", 12, 2, 27, 9, 1, 6, 1, 2},
        {"found by the second scan only", 4, 6, 19, 13, 1, 2, 3, 2},
        {"middle column below the first rows", 10, 20, 25, 27, 1, 5, 10, 2},
        {"dot size 3", 1, 1, 24, 12, 1, 0, 0, 3},
        {"lower than the display", 12, 2, 27, 4, 0, 0, 0, 0},
        {"no marker pixels", 0, 0, -1, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        prepare(PNL_G2);
        // The display size is set to match the crafted 40 x 30 photograph.
        oled.width = 8;
        oled.height = 4;
        EXPECT_EQ(InitBitmaps(photograph(c.x1, c.y1, c.x2, c.y2), {}), c.ok) << c.name;
        // The display bitmap always matches the display, so drawing stays inside it.
        EXPECT_EQ(skin.display.width, 8) << c.name;
        EXPECT_EQ(skin.display.height, 4) << c.name;
        EXPECT_EQ(skin.display.placement.left, c.originX) << c.name;
        EXPECT_EQ(skin.display.placement.top, c.originY) << c.name;
        if (c.ok) {
            EXPECT_EQ(skin.photo.scale, static_cast<uint32_t>(c.dot)) << c.name;
            // After loading, marker pixel (3,0) holds key index 0.
            EXPECT_EQ(GetDIB256pix(3, 0, skin.photo), 0) << c.name << ": marker pixels take the key colour";
            EXPECT_EQ(Rgb(skin.photo.colours[3]), 0u) << c.name << ": the marker colour is black";
        } else {
            // A refused photograph leaves no photo bits, and the client width falls back to the
            // display width times the zoom.
            EXPECT_EQ(skin.photo.bits, nullptr) << c.name;
            EXPECT_EQ(SkinClientSize(oled.zoom).width, 8 * oled.zoom) << c.name;
        }
        std::memset(disp.mem, 0xFF, sizeof disp.mem);
        UpdateDisplay();
        // The fully lit display draws the same whether or not the photograph loaded.
        EXPECT_EQ(BitmapAscii(0, 0, 7, 3), "########\n########\n########\n########\n") << c.name;
    }
}

TEST(Dib, MalformedFilesAreRefused)
{
    Dib good;
    ASSERT_EQ(CreateDib(good, 9, 3, 16), 1);
    std::vector<uint8_t> file = bmpFile(good);
    Dib d;
    ASSERT_EQ(InitDib(d, file), 1);
    EXPECT_EQ(d.width, 9);
    // Nine pixels at 4 bits each take 36 bits, or 5 bytes, padded to a stride of 8.
    EXPECT_EQ(d.stride, 8u);
    EXPECT_EQ(d.colourCount, 16u);

    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
        int bytes;
    };
    // The offsets are the standard BMP fields: info header size, width, height, bit count,
    // compression and colours used. A height of 0xFFFFFFFD is -3, which marks top-down rows.
    const Case cases[] = {
        {"magic", 0, 'X', 1},           {"header size", 14, 12, 4},   {"zero width", 18, 0, 4},
        {"top-down rows", 22, 0xFFFFFFFD, 4}, {"24 bits", 28, 24, 2},  {"compressed", 30, 2, 4},
        {"too many colours", 46, 17, 4}, {"huge width", 18, 0x7FFFFFFF, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = file;
        std::memcpy(&bad[c.at], &c.value, c.bytes);
        EXPECT_EQ(InitDib(d, bad), 0) << c.name;
        // A refused load leaves `d` without bits, even though it held a good bitmap before.
        EXPECT_EQ(d.bits, nullptr) << c.name;
    }
    std::vector<uint8_t> cut(file.begin(), file.end() - 1);
    EXPECT_EQ(InitDib(d, cut), 0) << "pixels missing";
    EXPECT_EQ(InitDib(d, {}), 0) << "empty";
}

TEST(Dib, CreateDibTakesOnlyKnownColourCounts)
{
    Dib d;
    ASSERT_EQ(CreateDib(d, 102, 64, 256), 1);
    // 102 bytes per row are padded to 104, a multiple of four.
    EXPECT_EQ(d.stride, 104u);
    EXPECT_EQ(d.block.size(), 40u + 1024 + 104 * 64);
    uint8_t* kept = d.bits;
    EXPECT_EQ(CreateDib(d, 10, 10, 3), 0);
    EXPECT_EQ(d.bits, kept) << "a refused call keeps the bitmap";
    EXPECT_EQ(CreateDib(d, 0, 10, 2), 0);
    ASSERT_EQ(CreateDib(d, 9, 2, 2), 1);
    // Nine 1-bit pixels fill 2 bytes, padded to a stride of 4.
    EXPECT_EQ(d.stride, 4u);
    EXPECT_EQ(d.bitCount, 1);
    // Bottom-up rows: the top row is stored last.
    ASSERT_EQ(CreateDib(d, 3, 2, 256), 1);
    PutDIB256pix(1, 0, 7, d);
    PutDIB256pix(5, 0, 9, d);   // outside: ignored
    // With two bottom-up rows, row 0 is stored second, at offset `stride`.
    EXPECT_EQ(d.bits[d.stride + 1], 7);
    EXPECT_EQ(GetDIB256pix(1, 0, d), 7);
    EXPECT_EQ(GetDIB256pix(-1, 0, d), 0);
}

} // namespace
