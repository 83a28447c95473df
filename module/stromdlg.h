// Panel supply voltage of a real module, set through the voltage setter on
// the starter board's CBUS lines.
#pragma once
#include <atomic>
#include <cstdint>

struct StromDlg {
    // Voltage setting, 0..100; 0 switches the supply off. Set by the window
    // and the keys and by a module selection, sent by the interpreter.
    std::atomic<int> percent{0};
    std::atomic<int> open{0};   // the voltage window is open
};

extern StromDlg stromdlg;

// The setter's value for each percent of the voltage scale (a higher value
// gives a lower voltage).
extern const uint8_t voltTable[101];

// Closes the voltage window when it is open.
void CloseDispVolt();
// Its slider and labels follow the voltage percent.
void SetDispVoltSlider();
// Sends the percent to the voltage setter; leaves the data lines in
// asynchronous bit-bang mode.
void DispVoltCbusOut(int percent);
// Percent of the scale 6.1 V .. 17.2 V: 0 at or below 6.1, 100 at or above
// 17.2, else truncated.
int DispVccToPercent(float volts);
