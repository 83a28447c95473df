// The module catalogue: everything that differs between the simulated
// modules, and the record of the current one.
#pragma once
#include <string>

#include "assets/embedded.h"

struct ModuleEntry {
    const char* name;        // "PNL-T1", "PNL-G1", ...
    const char* menuText;
    char accel;              // letter or digit of the Alt accelerator
    int width, height;       // display pixels
    int termCols, termRows;
    int magX, magY;          // terminal character magnification
    int macro;               // power-on and demo macro number
    bool greyCapable;
    int factor;              // window pixels per display pixel at zoom 1
    int voltage10;           // default panel voltage in tenths of a volt
    bool i2c;
    const char* preview;     // preview file beside the program
    const char* title;       // window title, %c = colour letter
    const EmbeddedBlob* photo;   // the module photograph, an 8-bit BMP
    const EmbeddedBlob* mask;    // the round module's visible circle, or null
};

constexpr int ModuleCount = 17;
constexpr int TextLayouts = 5;   // indexes 0..4: the text module's layouts
extern const ModuleEntry moduleCatalogue[ModuleCount];

// The current module's values, as the rest of the system reads them.
struct Oled {
    int index = 1;
    int textModuleId = 0;      // menu id 210..214 for the text layouts
    int graphicModuleId = 0;   // menu id 215..226 for graphic modules
    int width = 0, height = 0;
    int termCols = 0, termRows = 0;
    int magX = 1, magY = 1;
    int macro = 0;
    bool greyCapable = false;
    int zoom = 1;              // "ZoomWindow" x module factor
    int voltage10 = 120;
    bool i2c = false;
    std::string previewName;
};

extern Oled oled;

// Index from a command-line name, in any case: "0".."16", a text layout
// ("3x20 Top") or a module name ("PNL-G2"; "PNL-T1" is its 4x20 layout);
// -1 when it names no module.
int ModuleIndexFromName(const std::string& s);

// The "&OLED" menu item of a catalogue entry: label, tab, accelerator.
std::string ModuleMenuText(int index);
