#include "kit/rbuf.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kit/kitmain.h"
#include "module/vex.h"
#include "records/catalogue.h"
#include "records/settings.h"

Rbuf rbuf;

namespace {

constexpr uint32_t N = Rbuf::RingSize;

uint32_t used()
{
    return (rbuf.wr.load(std::memory_order_relaxed) + N - rbuf.rd.load(std::memory_order_acquire)) % N;
}

// Room in the ring; one slot stays free so that full and empty differ.
uint32_t room()
{
    return N - 1 - used();
}

// Caller holds appendLock. `sources` holds a source per byte, or is null
// when all came from `source`.
void ringWrite(const uint8_t* p, uint32_t n, TraceSourceKind source, const uint8_t* sources = nullptr)
{
    uint32_t w = rbuf.wr.load(std::memory_order_relaxed);
    uint32_t first = std::min(n, N - w);
    std::memcpy(rbuf.ring + w, p, first);
    std::memcpy(rbuf.ring, p + first, n - first);
    if (Tracing()) {
        if (sources) {
            std::memcpy(rbuf.ringSource + w, sources, first);
            std::memcpy(rbuf.ringSource, sources + first, n - first);
        } else {
            std::memset(rbuf.ringSource + w, source, first);
            std::memset(rbuf.ringSource, source, n - first);
        }
    }
    rbuf.wr.store((w + n) % N, std::memory_order_release);
}

// Caller holds appendLock: moves waiting overflow bytes into the ring.
void drainOverflow()
{
    uint32_t n = std::min<size_t>(room(), rbuf.overflow.size());
    ringWrite(rbuf.overflow.data(), n, TraceInput, rbuf.overflowSource.data());
    rbuf.overflow.erase(rbuf.overflow.begin(), rbuf.overflow.begin() + n);
    rbuf.overflowSource.erase(rbuf.overflowSource.begin(), rbuf.overflowSource.begin() + n);
    rbuf.hasOverflow = !rbuf.overflow.empty();
}

} // namespace

void RbufReset()
{
    std::lock_guard<std::mutex> l(rbuf.appendLock);
    rbuf.overflow.clear();
    rbuf.overflowSource.clear();
    rbuf.hasOverflow = false;
    rbuf.rd.store(0);
    rbuf.wr.store(0);
}

bool RbufHasData()
{
    if (rbuf.rd.load(std::memory_order_relaxed) != rbuf.wr.load(std::memory_order_acquire))
        return true;
    if (!rbuf.hasOverflow.load(std::memory_order_relaxed))
        return false;
    std::lock_guard<std::mutex> l(rbuf.appendLock);
    drainOverflow();
    return rbuf.rd.load() != rbuf.wr.load();
}

uint32_t RbufRoom()
{
    std::lock_guard<std::mutex> l(rbuf.appendLock);
    return rbuf.overflow.empty() ? room() : 0;
}

uint8_t getRbuf()
{
    uint32_t r = rbuf.rd.load(std::memory_order_relaxed);
    uint8_t b = rbuf.ring[r];
    rbuf.rd.store((r + 1) % N, std::memory_order_release);
    return b;
}

TraceSourceKind RbufLastSource()
{
    return static_cast<TraceSourceKind>(rbuf.ringSource[(rbuf.rd.load(std::memory_order_relaxed) + N - 1) % N]);
}

void blk2Rbuf(const uint8_t* p, long n, TraceSourceKind source)
{
    if (n <= 0)
        return;
    {
        std::lock_guard<std::mutex> l(rbuf.appendLock);
        uint32_t direct = 0;
        if (rbuf.overflow.empty()) {
            direct = static_cast<uint32_t>(std::min<long>(n, room()));
            ringWrite(p, direct, source);
        }
        if (direct < static_cast<unsigned long>(n)) {
            rbuf.overflow.insert(rbuf.overflow.end(), p + direct, p + n);
            rbuf.overflowSource.insert(rbuf.overflowSource.end(), n - direct, source);
            rbuf.hasOverflow = true;
        }
    }
    KitWake();
}

void putRbuf(uint8_t b, TraceSourceKind source)
{
    blk2Rbuf(&b, 1, source);
}

namespace {

// Caller holds pendingLock.
void closePending()
{
    if (rbuf.pendingFile)
        std::fclose(rbuf.pendingFile);
    rbuf.pendingFile = nullptr;
    rbuf.pendingMem = nullptr;
    rbuf.pendingLen = 0;
}

// Caller holds pendingLock.
void pendMemory(const uint8_t* p, long n)
{
    closePending();
    rbuf.pendingMem = p;
    rbuf.pendingLen = std::max<long>(n, 0);
}

} // namespace

void Ram2buffer(const uint8_t* p, long n)
{
    std::lock_guard<std::mutex> l(rbuf.pendingLock);
    pendMemory(p, n);
}

bool File2Rbuf()
{
    std::lock_guard<std::mutex> l(rbuf.pendingLock);
    while (rbuf.pendingLen > 0) {
        uint32_t n;
        {
            std::lock_guard<std::mutex> a(rbuf.appendLock);
            // Stay behind the reader: only what fits now, and only once input
            // that is already waiting has gone in.
            if (!rbuf.overflow.empty())
                break;
            n = static_cast<uint32_t>(std::min<int64_t>({rbuf.pendingLen.load(), Rbuf::ChunkSize, room()}));
            if (n == 0)
                break;
            if (rbuf.pendingFile) {
                n = static_cast<uint32_t>(std::fread(rbuf.chunk, 1, n, rbuf.pendingFile));
                if (n == 0) {   // the file shrank or failed: nothing more will come
                    closePending();
                    break;
                }
                ringWrite(rbuf.chunk, n, TraceFile);
            } else {
                ringWrite(rbuf.pendingMem, n, TraceFile);
                rbuf.pendingMem += n;
            }
        }
        rbuf.pendingLen -= n;
        if (rbuf.pendingLen <= 0)
            closePending();
    }
    bool more = rbuf.pendingLen > 0;
    KitWake();
    return more;
}

void CloseRbufFile()
{
    std::lock_guard<std::mutex> l(rbuf.pendingLock);
    closePending();
}

void FileOrBild2buffer(char* path, int x, int y)
{
    if (path[0] == '"' || path[0] == '\'')
        std::memmove(path, path + 1, std::strlen(path));
    size_t len = std::strlen(path);
    if (len > 0 && (path[len - 1] == '"' || path[len - 1] == '\''))
        path[len - 1] = 0;

    // Only plain files: a name handed over by another program must not make
    // the window wait on a pipe or a device.
    struct stat s;
    if (stat(path, &s) != 0 || !S_ISREG(s.st_mode))
        return;
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return;
    // Files are loaded on both threads (a changed preview file on the
    // interpreter's), and the pending stream may still be reading the
    // command buffer: one load at a time, the stream held meanwhile.
    std::lock_guard<std::mutex> l(rbuf.pendingLock);
    size_t n = std::fread(rbuf.fileBuf, 1, Rbuf::FileBufSize, f);
    std::fclose(f);
    rbuf.fileBuf[n] = 0;

    static const char header[] = ";Command-File-Header";
    if (n >= 20 && std::memcmp(rbuf.fileBuf, header, 20) == 0) {
        VexCommandsOut(reinterpret_cast<const char*>(rbuf.fileBuf + 20));
        return;
    }
    int size = loadbild(rbuf.fileBuf, static_cast<int>(n), x, y, rbuf.cmdBuf, settings.greymode);
    if (size > 0) {
        if (oled.graphicModuleId)
            pendMemory(rbuf.cmdBuf, size);
        return;
    }
    if (size == 0) {
        if (n > 0 && rbuf.fileBuf[0] == 0x1B && Tracing())
            TraceWarning(std::string(path) + " begins with ESC and is therefore not run; begin it with another byte "
                                             "(CR, say)");
        return;
    }
    FILE* stream = std::fopen(path, "rb");
    if (!stream)
        return;
    std::fseek(stream, 0, SEEK_END);
    long total = std::ftell(stream);
    std::fseek(stream, 0, SEEK_SET);
    closePending();
    if (total <= 0) {
        std::fclose(stream);
        return;
    }
    rbuf.pendingFile = stream;
    rbuf.pendingLen = total;
}
