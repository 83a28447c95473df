#include "module/ftdi.h"

Ftdi ftdi;

void CheckVexStarterBoard()
{
    // No USB backend is linked yet, so no board is ever found.
    ftdi.handle = nullptr;
}
