// Selection of the current module: its record, photograph, bitmaps, window
// size and title. Runs on the interpreter thread for a module change and once
// at start-up.
#pragma once
#include <string>

#include "records/catalogue.h"

// Selects the module of settings.module (brought into range first): its
// values, photograph, bitmaps and, when the window exists, the window.
void NewOled(int windowExists);
// Sizes the window's client area to the photograph at the module's zoom.
void ResizeOled();
void SetTitle();
// The title SetTitle would set.
std::string ModuleTitle();
