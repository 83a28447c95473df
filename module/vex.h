// Output to a real module on the starter board. Without a board every call
// returns at once.
#pragma once
#include <cstdint>

#include "platform/refresh.h"

// Raw controller commands from a command file (the text after its header).
void VexCommandsOut(const char* text);
void VexReset();
