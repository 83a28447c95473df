// Picture import: blh files, layered grey files and BMP files become one
// picture command in the command buffer.
#pragma once
#include <cstdint>

// The command buffer that a picture command is built in must hold this much.
constexpr int PictureCmdSize = 16384;

// The picture file being converted, with every header value of a BMP
// checked against the file.
struct BildImport {
    const uint8_t* file = nullptr;
    int32_t length = 0;
    int32_t width = 0, height = 0;   // height > 0; topDown tells the row order
    bool topDown = false;
    int bits = 0;
    uint32_t compression = 0;
    uint32_t dataOffset = 0;
    uint32_t paletteOffset = 0;
    uint32_t colours = 0;            // palette entries inside the file
    uint32_t stride = 0;
};

extern BildImport bildImport;

void BildImportReset();

// Converts a file (length bytes, with a zero after them) into a picture
// command in cmd (PictureCmdSize bytes) placed at (x, y), moved inwards so
// that the picture fits. Grey BMP files are taken only with greymode set.
// Returns the command's length, 0 when the file was handled and nothing is
// to run (first byte ESC, or an error already shown), or -1 when the file is
// no picture.
int loadbild(const uint8_t* file, int length, int x, int y, uint8_t* cmd, int greymode);
// Monochrome BMP being imported -> blh picture at out.
void bmp2blh(uint8_t* out);
// 4-, 8-, 16-, 24- or 32-bit BMP being imported -> grey picture at out.
void grey2blh(uint8_t* out);
// Message box "Error: QV Lumetta".
void showerror(const char* text);
