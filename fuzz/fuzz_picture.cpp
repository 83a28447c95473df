// Any file content offered as a picture: the import must stay inside its
// buffers, and a command it builds must be exactly as long as it says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/settings.h"
#include "graphics/bereich.h"
#include "graphics/bitmap.h"
#include "kit/rbuf.h"
#include "platform/host_headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int sizes[][2] = {{128, 64}, {256, 64}, {128, 128}, {96, 16}, {240, 96}, {102, 64}};
    const int* s = sizes[data[0] % 6];
    SetDisplaySize(s[0], s[1]);
    settings.greymode = data[0] >> 7;
    int x = data[0] >> 3 & 7, y = data[0] >> 5 & 3;
    data++;
    size--;
    size = std::min<size_t>(size, Rbuf::FileBufSize);
    std::memcpy(rbuf.fileBuf, data, size);
    HeadlessHost_Reset();
    int n = loadbild(static_cast<int>(size), x * 40, y * 40);
    if (n > static_cast<int>(Rbuf::CmdBufSize))
        std::abort();
    return 0;
}
