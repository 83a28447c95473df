/*
 * Decodes fixed-size records from other programs' socket connections. WmServe reads, splits off
 * whole records and keeps a trailing fragment in the connection; WmUserMessage acts on each
 * record, and only the size query gets a four-byte answer sent back. A file name arrives as marker
 * 0, which clears wmUser.handOver, then chunk records that append up to eight bytes each, then
 * marker 2, which loads the collected name. That buffer is global, so it is shared by every
 * connection.
 */
#include "app/wm_user.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kit/kitmain.h"
#include "kit/rbuf.h"
#include "platform/commandids.h"
#include "platform/host.h"
#include "records/catalogue.h"
#include "records/settings.h"

WmUser wmUser;

namespace {

void appendHandOver(const uint8_t* text)
{
    // This relies on handOver staying NUL-terminated, which each append keeps by writing the
    // terminator.
    size_t have = std::strlen(wmUser.handOver);
    size_t add = std::strlen(reinterpret_cast<const char*>(text));
    // Longer hand-overs are cut: the string never grows past its 255 characters.
    add = std::min(add, WmUser::HandOverSize - 1 - have);
    std::memcpy(wmUser.handOver + have, text, add);
    wmUser.handOver[have + add] = 0;
}

} // namespace

WmServed WmServe(WmConnection& c)
{
    for (;;) {
        // At most as many records as the ring has room for raw bytes.
        uint32_t room = RbufRoom();
        // Fewer than 8 free bytes cannot hold one raw record of up to eight bytes, so reading
        // stops and the sender waits in the socket.
        if (room < 8)
            return WmServed::Full;
        uint8_t buf[4096];
        // Asks for whole records' worth, less the fragment already held; for example, room 100
        // allows 12 records, capped by the 4096-byte buffer.
        size_t want = std::min<size_t>(sizeof buf, room / 8 * WmRecordSize) - c.have;
        // The fragment goes to the front of the buffer, so parsing starts at offset 0.
        std::memcpy(buf, c.partial, c.have);
        ssize_t n = read(c.fd, buf + c.have, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return WmServed::Open;
        // n == 0 is the end of the stream, and any other error also ends the connection.
        if (n <= 0)
            return WmServed::Closed;
        size_t total = c.have + static_cast<size_t>(n), at = 0;
        for (; at + WmRecordSize <= total; at += WmRecordSize) {
            WmRecord r = GetWmRecord(buf + at);
            uint32_t answer = WmUserMessage(r);
            if (WmUserAnswers(r.msg)) {
                uint8_t a[4] = {static_cast<uint8_t>(answer), static_cast<uint8_t>(answer >> 8),
                                static_cast<uint8_t>(answer >> 16), static_cast<uint8_t>(answer >> 24)};
                // A program that asks and never reads its answers is let go
                // rather than allowed to block the window.
                if (send(c.fd, a, sizeof a, MSG_NOSIGNAL | MSG_DONTWAIT) != sizeof a)
                    return WmServed::Closed;
            }
        }
        // The leftover bytes, fewer than one record, are kept for the next read.
        c.have = static_cast<int>(total - at);
        std::memcpy(c.partial, buf + at, c.have);
    }
}

uint32_t SizeQueryAnswer()
{
    if (!oled.graphicModuleId)
        return 0;
    uint32_t grey = settings.greymode && oled.greyCapable ? 1 : 0;
    // For example, a 128 x 64 module in grey mode answers 128 x 65536 + 64 + 1 = 8388673.
    return static_cast<uint32_t>(oled.width) * 65536 + static_cast<uint32_t>(oled.height) + grey;
}

bool WmUserAnswers(uint32_t msg)
{
    return msg == WmSizeQuery;
}

uint32_t WmUserMessage(const WmRecord& r)
{
    uint8_t bytes[9];
    // Record numbers WmRawBytes+1 to WmRawBytes+8 carry that many bytes, packed in wParam and
    // lParam.
    if (r.msg > WmRawBytes && r.msg <= WmRawBytes + 8) {
        if (kit.demoState != 0)
            StopDemo();
        int n = static_cast<int>(r.msg - WmRawBytes);
        wlParam2buf(bytes, n, r.wParam, r.lParam);
        blk2Rbuf(bytes, n, TraceProgram);
    } else if (r.msg == WmMarker) {
        if (r.wParam == 0) {
            std::memset(wmUser.handOver, 0, sizeof wmUser.handOver);
        } else if (r.wParam == 2) {
            char path[WmUser::HandOverSize];
            std::memcpy(path, wmUser.handOver, sizeof path);
            FileOrBild2buffer(path, 0, 0);
        }
    } else if (r.msg > WmChunk && r.msg <= WmChunk + 8) {
        wlParam2buf(bytes, static_cast<int>(r.msg - WmChunk), r.wParam, r.lParam);
        appendHandOver(bytes);
    } else if (r.msg == WmSizeQuery) {
        return SizeQueryAnswer();
    } else if (r.msg == WmCommand && r.wParam == IdTrayOpen) {
        // Other programs may bring the window to the front, nothing more.
        Host_RunCommand(IdTrayOpen);
    }
    // Every message other than the size query answers 0.
    return 0;
}
