// What the parts of the virtual board call between themselves: the bus
// decoder hands whole bytes to the controller models, and all of them write
// the log.
#pragma once
#include <cstddef>
#include <cstdint>

#include "module/vboard.h"

// An "error:" line (printf format).
void VBoardError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A line of its own that is no transfer (reset, bit mode, voltage).
void VBoardNote(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The transfer being decoded took a byte: `kind` 0 command, 1 data, 2 I2C address.
void VBoardLogByte(uint8_t b, int kind);
// The transfer ended: its line goes into the log.
void VBoardLogEnd(const char* bus);

// The plugged controller takes one byte (data = the D/C or RS level).
void VBoardControllerByte(uint8_t b, bool data);
// The same for n bytes of one kind in a row.
void VBoardControllerRun(const uint8_t* b, size_t n, bool data);
// Reset line low: the controller's registers return to their power-on state.
void VBoardControllerReset();
// Power-on memory: what a controller holds before anything was written.
void VBoardPowerOnMemory();

void PageByte(uint8_t b, bool data);
void PageRun(const uint8_t* b, size_t n, bool data);
void Ssd1327Byte(uint8_t b, bool data);
void Ssd1322Byte(uint8_t b, bool data);
void Ssd1803Byte(uint8_t b, bool data);

// Level 0..15 of the panel pixel at glass (gx, gy), the display switched on.
int PageLevel(int gx, int gy);
int Ssd1327Level(int gx, int gy);
int Ssd1322Level(int gx, int gy);
// The text module's glass, drawn into `pic` (already sized and dark).
void Ssd1803Glass(VBoardPicture& pic, bool blinkOn);
bool Ssd1803Shows();
