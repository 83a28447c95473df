// Any sequence of message records from other programs, on any module: the
// receiver must neither fault nor write past the hand-over string, and what
// it hands to the interpreter must run. Input: a module byte, then records
// of 12 bytes (message, wParam, lParam, little-endian).
#include <cstddef>
#include <cstdint>

#include "app/startup.h"
#include "app/wm_user.h"
#include "records/catalogue.h"
#include "kit/kitdriver.h"
#include "kit/kitmain.h"
#include "platform/host_headless.h"
#include "platform/wmsocket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    HeadlessHost_Reset();
    CoreStart start;
    start.settings.module = data[0] % ModuleCount;
    start.erasedImage = true;
    StartCore(start);
    KitDriverStart();
    data++;
    size--;
    for (int n = 0; size >= WmRecordSize; data += WmRecordSize, size -= WmRecordSize, n++) {
        WmRecord r = GetWmRecord(data);
        // Keep the message numbers near the ones that mean something.
        r.msg = 0x3FF + r.msg % 0x48;
        WmUserMessage(r);
        if (n % 16 == 15)
            KitDriverTicks(1);
    }
    KitDriverTicks(3);
    KitDriverStop();
    return 0;
}
