// Panel supply voltage of a real module, set through the voltage setter on
// the starter board's CBUS lines.
#pragma once
#include <cstdint>

struct StromDlg {
    int percent = 0;   // voltage setting, 0..100; 0 switches the supply off
};

extern StromDlg stromdlg;

// The setter's value for each percent of the voltage scale (a higher value
// gives a lower voltage).
extern const uint8_t voltTable[101];

void CloseDispVolt();
// Sends the percent to the voltage setter; leaves the data lines in
// asynchronous bit-bang mode.
void DispVoltCbusOut(int percent);
// Percent of the scale 6.1 V .. 17.2 V: 0 at or below 6.1, 100 at or above
// 17.2, else truncated.
int DispVccToPercent(float volts);
