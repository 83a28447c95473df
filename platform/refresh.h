// The module output as drawing and the terminal see it: what changed on the
// display goes on to a real module on the starter board. Declared here, below
// graphics/ and render/, and implemented by module/; without a board every
// call returns at once.
#pragma once
#include <cstdint>

// A rectangle of the display (inclusive) changed: send it to a graphic module.
void VexGrafikBereichOut(int x1, int y1, int x2, int y2);
// Cells col1..col2 of rows row1..row2 (from 1) changed: send them to the text
// module.
void VexTextBereichOut(int col1, int row1, int col2, int row2);
void VexTextCursorPos(int col, int row);
// One command (code) or data byte to the text module's controller.
void VexByteOut(uint8_t code, int data);
// Initialises the module's controller (after the terminal was set up).
void VexInit();
