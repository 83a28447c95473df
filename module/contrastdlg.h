// Brightness of a real module: the contrast byte its controller takes.
#pragma once
#include <atomic>
#include <cstdint>

struct ContrastDlg {
    // The brightness window is open (user interface); the board check
    // closes it from the interpreter thread.
    std::atomic<int> open{0};
};

extern ContrastDlg contrastdlg;

// The window's slider and label follow the brightness setting.
void SetBrightnessSlider();
// Closes the window when it is open.
void CloseBrightness();
// (brightness mod 64) x 4 + 3: 3 for the darkest, 255 for the brightest.
uint8_t ContrastByte();
// Sends the brightness setting to the module.
void OLED_brightness();
