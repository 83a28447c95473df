// Brightness of a real module.
#pragma once

void SetBrightnessSlider();
void CloseBrightness();
// Sends the brightness setting to the module (interpreter thread).
void OLED_brightness();
