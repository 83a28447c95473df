#include "module/stromdlg.h"

StromDlg stromdlg;

void CloseDispVolt() {}
void DispVoltCbusOut(int) {}
