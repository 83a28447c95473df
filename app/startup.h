// How every program brings up the simulator core: the window, lumetta-render,
// the tests, the benchmarks and the fuzz targets all start through here, so
// that they run the same core in the same state.
#pragma once
#include <string>

#include "records/settings.h"

struct CoreStart {
    Settings settings;          // as read from the settings file, or chosen
    bool erasedImage = false;   // start from an erased data image instead of the built-in one
    std::string imageFile;      // a data image read over it (Lumetta.bin), when named
    std::string programFolder;  // with its separator: where preview files are looked up; empty: none
    BoardKind board = BoardKind::None;   // the way to the starter board (the program takes "board")
};

// Every record of the core as at program start: display memory and its
// registers, fonts and the character ROMs, the picture, picture-import and
// grey-layer records, the interpreter's words, macros and receive ring, and
// the colour table. The interpreter thread must not be running.
void ResetRecords();

// The program's base name from its path as started (argv[0]): the file name
// without folder and extension. It names the settings file, the instance
// socket and the board a copy drives.
std::string ProgramBaseName(const std::string& argv0);
// The first argument that is not an option; empty when there is none.
std::string FirstFileArgument(int argc, char** argv);

// The start-up before the window exists: records reset, settings taken, data
// image loaded, the starter-board link loaded (no board opened yet), the module of the settings selected without a window and its
// palette built (once). False when the named data image could not be read;
// the start goes on with the image as far as it was loaded.
bool StartCore(const CoreStart& start);
