// Any byte stream, on any module: the interpreter must neither fault nor
// hang. The first byte picks the module; ticks are interleaved so that timed
// macros and waits run too.
#include <cstddef>
#include <cstdint>

#include "app/startup.h"
#include "records/catalogue.h"
#include "records/settings.h"
#include "records/extflash.h"
#include "kit/kitdriver.h"
#include "platform/host_headless.h"
#include "render/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    HeadlessHost_Reset();
    CoreStart start;
    start.settings.module = data[0] % ModuleCount;
    start.settings.greymode = data[0] >> 7;
    start.erasedImage = true;
    StartCore(start);
    KitDriverStart();
    data++;
    size--;
    while (size > 0) {
        size_t n = size < 512 ? size : 512;
        KitDriverInput(data, n);
        KitDriverTicks(1);
        data += n;
        size -= n;
    }
    KitDriverTicks(20);
    KitDriverStop();
    return 0;
}
