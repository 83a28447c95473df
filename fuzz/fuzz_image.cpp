// Any data image, on any module: its power-on, demo and timed macros, its
// fonts and pictures must neither fault nor hang. Input: a module byte, a
// macro number, then the image (erased beyond the input, as a short
// Lumetta.bin leaves it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/startup.h"
#include "records/catalogue.h"
#include "records/settings.h"
#include "records/extflash.h"
#include "kit/kitdriver.h"
#include "kit/kitmain.h"
#include "kit/kitsync.h"
#include "platform/host_headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    uint8_t module = data[0], n = data[1];
    HeadlessHost_Reset();
    CoreStart start;
    start.settings.module = module % ModuleCount;
    start.erasedImage = true;
    StartCore(start);
    std::copy(data + 2, data + std::min<size_t>(size, 2 + ExtFlash::Size), flash.image);
    // Endless macro loops are fine; a short run of them is enough.
    kitSync.maxBusyPasses = 500;
    kitSync.maxMacroBytes = 4000;
    kitSync.maxServedTicks = 100;
    KitDriverStart();   // the power-on macro

    const uint8_t m1 = static_cast<uint8_t>(n + 1), m2 = static_cast<uint8_t>(n + 2);
    const std::string commands[] = {
        std::string("\x1bMN") + char(n),
        std::string("\x1bMT") + char(n),
        std::string("\x1bMM") + char(n),
        std::string("\x1bZF") + char(n & 15) + "\x1bZL" + '\0' + '\0' + "Ab|\\|z" + '\0',
        std::string("\x1bUI") + '\0' + '\0' + char(n),
        std::string("\x1bMJ") + char(n) + char(m2) + '\1',
        std::string("\x1bMD") + '\1' + '\2' + char(m1) + char(n) + '\2',
    };
    for (const std::string& c : commands) {
        KitDriverInput(c);
        KitDriverTicks(3);
    }
    kit.demoState = 1;
    KitDriverTicks(5);
    KitDriverStop();
    return 0;
}
