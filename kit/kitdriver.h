// Runs the interpreter synchronously for tests, benchmarks and lumetta-render:
// put input in, run until the interpreter is idle, tick by hand. Simulated
// time only advances through ticks, so every run is deterministic.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Starts the interpreter thread on the current module, data image and
// settings, and runs its start-up (display cleared, power-on macro) to idle.
void KitDriverStart();
// Stops and joins the interpreter thread.
void KitDriverStop();
// Waits until the interpreter sleeps with nothing to do; ESC X waits are
// served with ticks meanwhile.
void KitDriverRunUntilIdle();
void KitDriverInput(const uint8_t* p, size_t n);
void KitDriverInput(const std::string& bytes);
// n ticks of the 100 ms timer (a pending stream moves on, then the tick),
// running until idle after each.
void KitDriverTicks(int n);
// Loads a file as if opened from the menu and runs all of it.
void KitDriverFile(const std::string& path);
// Posts a request word (1 reset, 2 module change) and runs until idle.
void KitDriverRequest(int value);
