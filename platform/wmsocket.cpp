/*
 * Packs messages into 12-byte records and carries them over Unix domain stream sockets. Strings
 * and raw bytes are cut into chunks of up to 8 bytes, and each chunk is spread over wParam and
 * lParam by the slots table, so that wlParam2buf rebuilds the same bytes in order. PutWmRecord
 * writes each word least significant byte first, SendWmRecords writes a whole batch, and
 * ReadWmAnswer reads a single 32-bit reply. SocketFolder decides where sockets live, ListenSocket
 * takes over a socket file that nobody listens on, and AskSocketProgram finds a listener by part
 * of its name and asks it one question.
 */
#include "platform/wmsocket.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Where byte i of a chunk travels: true for lParam, and the shift.
struct Slot {
    bool inL;
    int shift;
};
// The index is the byte's position in a chunk. For example, byte 2 goes to wParam bits 8..15 and
// byte 4 goes to lParam bits 16..23. Both packing directions read this one table, so changing an
// entry changes the format on both sides.
constexpr Slot slots[8] = {{false, 0}, {true, 0}, {false, 8}, {true, 8}, {true, 16}, {true, 24}, {false, 16}, {false, 24}};

// Stores v least significant byte first, whatever the host's byte order; 0x11223344 becomes 44 33
// 22 11.
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<uint8_t>(v >> 8 * i);
}

uint32_t get32(const uint8_t* p)
{
    // Only the top byte is cast. Without the cast, p[3] would be promoted to int, and shifting a
    // value of 0x80 or more left by 24 would overflow int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool writeAll(int fd, const uint8_t* p, size_t n)
{
    while (n > 0) {
        // MSG_NOSIGNAL makes a vanished peer show up as an error instead of SIGPIPE, so the caller
        // gets false and the process keeps running.
        ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

void buf2wlParam(const uint8_t* bytes, int n, uint32_t* wParam, uint32_t* lParam)
{
    *wParam = *lParam = 0;
    // Bytes past the eighth are ignored, and a short chunk leaves its unused slots zero.
    for (int i = 0; i < n && i < 8; i++)
        (slots[i].inL ? *lParam : *wParam) |= static_cast<uint32_t>(bytes[i]) << slots[i].shift;
}

void wlParam2buf(uint8_t* buf, int n, uint32_t wParam, uint32_t lParam)
{
    // The clamp keeps the terminator at buf[8] at most, so a 9-byte buffer is enough for any n.
    n = std::min(n, 8);
    for (int i = 0; i < n; i++)
        buf[i] = static_cast<uint8_t>((slots[i].inL ? lParam : wParam) >> slots[i].shift);
    buf[n] = 0;
}

void SendString(std::vector<WmRecord>& out, const std::string& text)
{
    out.push_back({WmMarker, 0, 0});
    // An empty text gives only the begin marker. A 20-byte text gives records WmChunk+8, WmChunk+8
    // and WmChunk+4. The marker shares WmChunk's number and stands for the n = 0 case.
    for (size_t at = 0; at < text.size(); at += 8) {
        int n = static_cast<int>(std::min<size_t>(8, text.size() - at));
        WmRecord r{WmChunk + static_cast<uint32_t>(n), 0, 0};
        buf2wlParam(reinterpret_cast<const uint8_t*>(text.data()) + at, n, &r.wParam, &r.lParam);
        out.push_back(r);
    }
}

void SendCmdLine(std::vector<WmRecord>& out, const std::string& text)
{
    SendString(out, text);
    out.push_back({WmMarker, 2, 0});
}

void SendRawBytes(std::vector<WmRecord>& out, const uint8_t* bytes, size_t n)
{
    for (size_t at = 0; at < n; at += 8) {
        int k = static_cast<int>(std::min<size_t>(8, n - at));
        WmRecord r{WmRawBytes + static_cast<uint32_t>(k), 0, 0};
        buf2wlParam(bytes + at, k, &r.wParam, &r.lParam);
        out.push_back(r);
    }
}

void PutWmRecord(const WmRecord& r, uint8_t out[WmRecordSize])
{
    put32(out, r.msg);
    put32(out + 4, r.wParam);
    put32(out + 8, r.lParam);
}

WmRecord GetWmRecord(const uint8_t in[WmRecordSize])
{
    return {get32(in), get32(in + 4), get32(in + 8)};
}

std::string SocketFolder()
{
    // An empty XDG_RUNTIME_DIR is treated as unset.
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        return run;
    const char* tmp = std::getenv("TMPDIR");
    // The user id in the folder name keeps users apart in a shared temporary folder.
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumetta-" + std::to_string(getuid());
    // When the folder already exists, mkdir fails with no harm done; the path is returned either
    // way.
    mkdir(folder.c_str(), 0700);
    return folder;
}

std::string InstanceSocketPath(const std::string& name)
{
    return SocketFolder() + "/" + name + ".lumetta";
}

namespace {

bool socketAddress(const std::string& path, sockaddr_un& a)
{
    a = sockaddr_un{};
    a.sun_family = AF_UNIX;
    // sun_path also needs room for the terminating zero, so a path as long as sun_path is refused
    // rather than cut short.
    if (path.size() >= sizeof a.sun_path)
        return false;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

int ListenSocket(const std::string& path)
{
    sockaddr_un a;
    if (!socketAddress(path, a))
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // A bind that fails with EADDRINUSE means the socket file exists. If a connect succeeds, a
        // live program owns the file, so this call gives up. If the connect is refused, the file
        // was left behind by a dead program, so it is removed and bound again. Any other error
        // gives up. The check relies on ConnectSocket keeping connect's errno.
        int other = errno == EADDRINUSE ? ConnectSocket(path) : -1;
        if (other >= 0 || errno != ECONNREFUSED) {
            if (other >= 0)
                close(other);
            close(fd);
            return -1;
        }
        unlink(path.c_str());
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            return -1;
        }
    }
    if (listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectSocket(const std::string& path)
{
    sockaddr_un a;
    if (!socketAddress(path, a))
        return -1;
    // Unlike the listening socket, this one blocks, so writes to it wait for the reader.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // errno is saved around close so that callers such as ListenSocket can still test
        // connect's error.
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

bool SendWmRecords(int fd, const std::vector<WmRecord>& records)
{
    std::vector<uint8_t> bytes(records.size() * WmRecordSize);
    for (size_t i = 0; i < records.size(); i++)
        PutWmRecord(records[i], bytes.data() + i * WmRecordSize);
    return writeAll(fd, bytes.data(), bytes.size());
}

bool ReadWmAnswer(int fd, uint32_t* answer, int timeoutMs)
{
    uint8_t b[4];
    size_t have = 0;
    while (have < sizeof b) {
        pollfd p{fd, POLLIN, 0};
        // Each poll waits the full timeout again, so an answer that arrives in pieces can take
        // longer than timeoutMs in total.
        int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        ssize_t r = read(fd, b + have, sizeof b - have);
        // A read of zero means the peer closed before four bytes arrived.
        if (r <= 0)
            return false;
        have += static_cast<size_t>(r);
    }
    *answer = get32(b);
    return true;
}

bool AskSocketProgram(const std::string& namePart, uint32_t msg, uint32_t* answer, int timeoutMs)
{
    std::string folder = SocketFolder();
    DIR* d = opendir(folder.c_str());
    if (!d)
        return false;
    int fd = -1;
    // Directory order decides which match is tried first. A match that refuses the connection is
    // skipped and the search goes on.
    while (dirent* e = readdir(d)) {
        if (std::strstr(e->d_name, namePart.c_str()) && (fd = ConnectSocket(folder + "/" + e->d_name)) >= 0)
            break;
    }
    closedir(d);
    if (fd < 0)
        return false;
    *answer = 0;
    // Once a connection is made the result is true, even if the send or the read fails; in both of
    // those cases *answer ends as 0.
    if (SendWmRecords(fd, {{msg, 0, 0}}) && !ReadWmAnswer(fd, answer, timeoutMs))
        *answer = 0;
    close(fd);
    return true;
}
