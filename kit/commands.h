// The firmware's command set: everything after an ESC.
#pragma once
#include <cstdint>

// Executes the command whose group letter (already folded to upper case)
// has just been read. A letter that starts no group goes to the terminal.
void KitCommand(uint8_t group);
