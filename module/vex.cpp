#include "module/vex.h"

#include "module/ftdi.h"

// The starter-board link is not open on this build: nothing goes out.

void VexCommandsOut(const char*) {}
void VexGrafikBereichOut(int, int, int, int) {}
void VexTextBereichOut(int, int, int, int) {}
void VexTextCursorPos(int, int) {}
void VexByteOut(uint8_t, int) {}
void VexInit() {}
void VexReset() {}
