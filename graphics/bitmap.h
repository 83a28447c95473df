// Picture import: blh files, layered grey files and BMP files become one
// picture command in the command buffer.
#pragma once
#include <cstdint>

// Converts the file in the file buffer (length bytes) into a picture command
// placed at (x, y), moved inwards so that the picture fits. Returns the
// command's length, 0 when the file was handled and nothing is to run (first
// byte ESC, or an error already shown), or -1 when the file is no picture.
int loadbild(int length, int x, int y);
// Monochrome BMP in the file buffer -> blh picture at out.
void bmp2blh(uint8_t* out);
// 4-, 8-, 16-, 24- or 32-bit BMP in the file buffer -> grey picture at out.
void grey2blh(uint8_t* out);
// Message box "Error: QV Lumetta".
void showerror(const char* text);
