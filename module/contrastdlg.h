// Brightness of a real module: the contrast byte its controller takes.
#pragma once
#include <cstdint>

void SetBrightnessSlider();
void CloseBrightness();
// (brightness mod 64) x 4 + 3: 3 for the darkest, 255 for the brightest.
uint8_t ContrastByte();
// Sends the brightness setting to the module.
void OLED_brightness();
