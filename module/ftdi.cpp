/*
 * Owns the single link record and sends every board operation through the function table of the
 * loaded backend, holding the recursive link lock so that calls from both threads serialise.
 * FTDIinit picks and loads a backend. OpenVexStarterBoard and CheckVexStarterBoard open the board
 * by serial number and keep it open, and the Link calls write or set bit modes on the open handle.
 * With no backend or no handle each call returns early and reports failure. While ftdi.trace is
 * set, opens, baud rates, bit modes, writes and closes are logged as text lines.
 */
#include "module/ftdi.h"

#include <cctype>
#include <cstdarg>
#include <cstring>

#include "module/stromdlg.h"
#include "module/vex.h"

Ftdi ftdi;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// One line of the trace (printf format), when a trace is kept.
__attribute__((format(printf, 1, 2))) void traceLine(const char* fmt, ...)
{
    if (!ftdi.trace)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(ftdi.trace, fmt, ap);
    va_end(ap);
    std::fputc('\n', ftdi.trace);
}

// Its one caller checks ftdi.trace first. The bytes {0x0A, 0xFF} give the line "write 2 0a ff":
// each byte takes three characters (a blank and two hex digits), and the last slot holds the
// newline.
void traceWrite(const uint8_t* bytes, size_t n)
{
    static const char hex[] = "0123456789abcdef";
    std::fprintf(ftdi.trace, "write %zu", n);
    std::string s(3 * n + 1, ' ');
    for (size_t i = 0; i < n; i++) {
        s[3 * i + 1] = hex[bytes[i] >> 4];
        s[3 * i + 2] = hex[bytes[i] & 15];
    }
    s[3 * n] = '\n';
    std::fwrite(s.data(), 1, s.size(), ftdi.trace);
}

// Forgets the board; a handle that is still there is closed.
void dropBoard()
{
    // The handle is nulled before it is closed, so LinkOpen, which reads it without the lock,
    // stops reporting a board as soon as closing starts.
    void* h = ftdi.handle.exchange(nullptr);
    if (h) {
        traceLine("close");
        ftdi.backend->close(h);
    }
}

}   // namespace

std::string BoardSerialNumber(const std::string& baseName)
{
    std::string serial = "QV4410-1";
    // "demo7" gives "QV4410-7"; an empty name or one that does not end in a digit keeps
    // "QV4410-1".
    if (!baseName.empty() && std::isdigit(static_cast<unsigned char>(baseName.back())))
        serial.back() = baseName.back();
    return serial;
}

int FTDIinitWith(const LinkBackend* backend)
{
    Guard g(ftdi.lock);
    // The old backend is always released first, so a failed load leaves backend null and the
    // program without board support, not with a half-set record.
    FTDIfree();
    ftdi.idle = 0xFF;
    if (!backend || !backend->load())
        return 0;
    ftdi.backend = backend;
    return 1;
}

int FTDIinit(BoardKind kind)
{
    switch (kind) {
    // The || stops at the first success, so libftdi1 is tried only when D2XX fails to load; each
    // attempt frees the previous one first.
    case BoardKind::Auto: return FTDIinitWith(&d2xxBackend) || FTDIinitWith(&libftdiBackend);
    case BoardKind::D2xx: return FTDIinitWith(&d2xxBackend);
    case BoardKind::Libftdi: return FTDIinitWith(&libftdiBackend);
    case BoardKind::Virtual: return FTDIinitWith(&virtualBackend);
    case BoardKind::None: break;
    }
    // None, and any value the switch does not name, frees everything and returns 0.
    return FTDIinitWith(nullptr);
}

void FTDIfree()
{
    Guard g(ftdi.lock);
    if (ftdi.backend) {
        dropBoard();
        // The board is closed before the library is unloaded, because closing calls into that
        // library.
        ftdi.backend->unload();
    }
    ftdi.backend = nullptr;
    ftdi.library = nullptr;
    std::memset(ftdi.entry, 0, sizeof ftdi.entry);
    ftdi.handle = nullptr;
    ftdi.boardOpen = 0;
}

int OpenVexStarterBoard()
{
    Guard g(ftdi.lock);
    if (!ftdi.backend)
        return 0;
    traceLine("open %s", ftdi.serial.c_str());
    ftdi.handle = ftdi.backend->open(ftdi.serial.c_str());
    ftdi.status = ftdi.handle ? 0 : 2;
    if (!ftdi.handle)
        return 0;
    traceLine("baud %d", 3000000);
    // The rate is fixed at 3,000,000 baud whichever backend is loaded.
    ftdi.backend->setBaudRate(ftdi.handle, 3000000);
    ftdi.boardOpen = 1;
    // Also puts the data lines into bit-bang mode, which all output needs.
    DispVoltCbusOut(stromdlg.percent);
    return 1;
}

int CheckVexStarterBoard()
{
    Guard g(ftdi.lock);
    if (!ftdi.backend)
        return 0;
    // A handle that no longer answers is dropped, and the open just below runs in the same call,
    // so a board that is unplugged and plugged back is reopened and reset on one check.
    if (ftdi.handle && !ftdi.backend->alive(ftdi.handle))
        dropBoard();
    if (!ftdi.handle && OpenVexStarterBoard())
        VexReset();
    return ftdi.handle ? 1 : 0;
}

long FtdiLibraryVersion()
{
    Guard g(ftdi.lock);
    uint32_t v = 0;
    // Also -1 for the virtual board, whose version query always fails.
    if (!ftdi.backend || !ftdi.backend->libraryVersion(&v))
        return -1;
    return v;
}

const char* FtdiBackendName()
{
    Guard g(ftdi.lock);
    return ftdi.backend ? ftdi.backend->name : nullptr;
}

bool LinkWrite(const uint8_t* bytes, size_t n)
{
    Guard g(ftdi.lock);
    return LinkWriteHeld(bytes, n);
}

bool LinkWriteHeld(const uint8_t* bytes, size_t n)
{
    // No lock is taken here; the caller must hold ftdi.lock. A failed write sets status to 4.
    void* h = ftdi.handle;
    if (!ftdi.backend || !h)
        return false;
    if (ftdi.trace)
        traceWrite(bytes, n);
    bool ok = ftdi.backend->write(h, bytes, n);
    ftdi.status = ok ? 0 : 4;
    return ok;
}

void LinkSetBitMode(uint8_t mask, uint8_t mode)
{
    Guard g(ftdi.lock);
    void* h = ftdi.handle;
    if (!ftdi.backend || !h)
        return;
    traceLine("bitmode %02x %02x", mask, mode);
    ftdi.backend->setBitMode(h, mask, mode);
}

bool LinkOpen()
{
    // This reads the atomic without the lock. OLED_brightness and DispVoltCbusOut take ftdi.lock
    // before asking, and every close runs under that lock, so the answer holds for the rest of
    // their transfer.
    return ftdi.handle.load() != nullptr;
}

bool LinkReal()
{
    Guard g(ftdi.lock);
    return ftdi.backend && ftdi.backend->real;
}

void LinkClose()
{
    Guard g(ftdi.lock);
    if (ftdi.backend)
        dropBoard();
}
