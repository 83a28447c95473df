// Any text as a command file, through the parser into the virtual board:
// never a read past the text's end, never a hang, and the board decodes
// whatever comes out.
//
// Input: the first byte picks the module (modulo 17); the rest is the text
// after the header line, zero-terminated here as the loader does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/startup.h"
#include "module/ftdi.h"
#include "module/vboard.h"
#include "module/vex.h"
#include "platform/host_headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static int module = -1;
    if (module != data[0] % 17) {
        module = data[0] % 17;
        HeadlessHost_Reset();
        CoreStart core;
        core.settings.module = module;
        core.erasedImage = true;
        core.board = BoardKind::Virtual;
        StartCore(core);
        CheckVexStarterBoard();
        vboard.logTransfers = false;
    }
    // A copy without the room after it, so that a read past the zero shows.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    VexCommandsOut(text.c_str());
    VBoardLogClear();
    return 0;
}
