// Any file content offered as a picture: the import must stay inside its
// buffers, and a command it builds must be exactly as long as it says.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/bitmap.h"
#include "platform/host_headless.h"
#include "records/display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int sizes[][2] = {{128, 64}, {256, 64}, {128, 128}, {96, 16}, {240, 96}, {102, 64}};
    const int* s = sizes[data[0] % 6];
    SetDisplaySize(s[0], s[1]);
    int grey = data[0] >> 7;
    int x = data[0] >> 3 & 7, y = data[0] >> 5 & 3;
    data++;
    size--;
    // As the loader hands it over: at most the file buffer, with a zero after it.
    std::vector<uint8_t> file(data, data + std::min<size_t>(size, 93184));
    int length = static_cast<int>(file.size());
    file.push_back(0);
    static uint8_t cmd[PictureCmdSize];
    HeadlessHost_Reset();
    int n = loadbild(file.data(), length, x * 40, y * 40, cmd, grey);
    if (n > PictureCmdSize)
        std::abort();
    return 0;
}
