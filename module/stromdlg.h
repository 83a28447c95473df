// Panel supply voltage of a real module.
#pragma once

struct StromDlg {
    int percent = 0;   // voltage setting, 0..100
};

extern StromDlg stromdlg;

void CloseDispVolt();
void DispVoltCbusOut(int percent);
