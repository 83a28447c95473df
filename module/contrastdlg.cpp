#include "module/contrastdlg.h"

#include "module/ftdi.h"

void SetBrightnessSlider() {}
void CloseBrightness() {}
void OLED_brightness() {}
