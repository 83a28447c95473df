// Output to a real module on the starter board. Without a board every call
// returns at once.
#pragma once
#include <cstdint>

// Raw controller commands from a command file (the text after its header).
void VexCommandsOut(const char* text);
void VexGrafikBereichOut(int x1, int y1, int x2, int y2);
void VexTextBereichOut(int col1, int row1, int col2, int row2);
void VexTextCursorPos(int col, int row);
void VexByteOut(uint8_t code, int data);
void VexInit();
void VexReset();
