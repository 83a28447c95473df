// The three ways to the starter board. Both USB libraries are loaded at run
// time, so that the program starts and runs on a machine that has neither.
#include <dlfcn.h>

#include <string_view>

#include "module/ftdi.h"
#include "module/vboard.h"
#include "records/catalogue.h"

namespace {

// --- D2XX: the vendor's library -----------------------------------------------

// Its status codes, counts and versions are 32-bit on every platform.
using FtStatus = uint32_t;

// A linear search that runs at compile time for the constants below; it gives -1 for a name that
// is not in d2xxNames.
constexpr int entryIndex(std::string_view name)
{
    for (int i = 0; i < D2xxEntryPoints; i++)
        if (name == d2xxNames[i])
            return i;
    return -1;
}

constexpr int FtGetDriverVersion = entryIndex("FT_GetDriverVersion");
constexpr int FtGetLibraryVersion = entryIndex("FT_GetLibraryVersion");
constexpr int FtOpenEx = entryIndex("FT_OpenEx");
constexpr int FtClose = entryIndex("FT_Close");
constexpr int FtWrite = entryIndex("FT_Write");
constexpr int FtSetBaudRate = entryIndex("FT_SetBaudRate");
constexpr int FtSetBitMode = entryIndex("FT_SetBitMode");
// Compilation stops if any entry point used here is missing from d2xxNames.
static_assert(FtGetDriverVersion >= 0 && FtGetLibraryVersion >= 0 && FtOpenEx >= 0 && FtClose >= 0 && FtWrite >= 0 &&
              FtSetBaudRate >= 0 && FtSetBitMode >= 0);

// D2XX open flag: the first argument of FT_OpenEx is a serial number.
constexpr uint32_t OpenBySerialNumber = 1;

// Casts a stored entry to the caller's function type, which must match the library's signature.
// Entries are valid only after GetFTDIfunctions has succeeded.
template <typename F>
F d2xx(int index)
{
    return reinterpret_cast<F>(ftdi.entry[index]);
}

bool d2xxLoad()
{
    // RTLD_NOW resolves every symbol at load time, so a broken library fails here and not at its
    // first call; RTLD_LOCAL keeps its symbols out of the global namespace.
    ftdi.library = dlopen(ftdi.d2xxPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!ftdi.library)
        return false;
    // All 75 names must resolve. On any miss the library is closed and ftdi.library is nulled, so
    // FTDIfree finds nothing to release.
    if (!GetFTDIfunctions()) {
        dlclose(ftdi.library);
        ftdi.library = nullptr;
        return false;
    }
    return true;
}

void d2xxUnload()
{
    // ftdi.library is left set here; FTDIfree clears it afterwards.
    if (ftdi.library)
        dlclose(ftdi.library);
}

void* d2xxOpen(const char* serial)
{
    void* h = nullptr;
    auto openEx = d2xx<FtStatus (*)(void*, uint32_t, void**)>(FtOpenEx);
    // Any nonzero status yields null, which OpenVexStarterBoard takes as "no board".
    if (openEx(const_cast<char*>(serial), OpenBySerialNumber, &h) != 0)
        return nullptr;
    return h;
}

void d2xxSetBaudRate(void* h, uint32_t baud)
{
    d2xx<FtStatus (*)(void*, uint32_t)>(FtSetBaudRate)(h, baud);
}

void d2xxSetBitMode(void* h, uint8_t mask, uint8_t mode)
{
    d2xx<FtStatus (*)(void*, uint8_t, uint8_t)>(FtSetBitMode)(h, mask, mode);
}

bool d2xxWrite(void* h, const uint8_t* bytes, size_t n)
{
    uint32_t written = 0;
    auto write = d2xx<FtStatus (*)(void*, void*, uint32_t, uint32_t*)>(FtWrite);
    FtStatus s = write(h, const_cast<uint8_t*>(bytes), static_cast<uint32_t>(n), &written);
    // Succeeds only when the status is 0 and every byte went out; the count is passed to the
    // library as 32 bits.
    return s == 0 && written == n;
}

void d2xxClose(void* h)
{
    d2xx<FtStatus (*)(void*)>(FtClose)(h);
}

bool d2xxAlive(void* h)
{
    // Used only as a probe: a query on a handle whose board has gone returns a nonzero status.
    uint32_t version = 0;
    return d2xx<FtStatus (*)(void*, uint32_t*)>(FtGetDriverVersion)(h, &version) == 0;
}

bool d2xxLibraryVersion(uint32_t* version)
{
    return d2xx<FtStatus (*)(uint32_t*)>(FtGetLibraryVersion)(version) == 0;
}

// --- libftdi1 -------------------------------------------------------------------

struct FtdiVersionInfo {
    // Returned by value from ftdi_get_library_version, so the layout must match libftdi1's
    // ftdi_version_info.
    int major, minor, micro;
    const char* versionStr;
    const char* snapshotStr;
};

// Filled by libftdiLoad through dlsym; calling any member before a successful load calls through
// an unset pointer.
struct Libftdi {
    void* (*ftdiNew)();
    void (*ftdiFree)(void*);
    int (*usbOpenDesc)(void*, int, int, const char*, const char*);
    int (*setBaudrate)(void*, int);
    int (*setBitmode)(void*, unsigned char, unsigned char);
    int (*writeData)(void*, const unsigned char*, int);
    int (*usbClose)(void*);
    int (*readPins)(void*, unsigned char*);
    FtdiVersionInfo (*libraryVersion)();
} lf;

// Created once by ftdi_new at load and used as the handle of every open board, so the libftdi
// handle always equals this pointer.
void* libftdiContext = nullptr;

// FTDI's USB vendor id.
constexpr int FtdiVendor = 0x0403;
// The chips with four CBUS lines for bit-bang: FT232R, then FT-X.
constexpr int FtdiProducts[] = {0x6001, 0x6015};

template <typename F>
bool symbol(F& f, const char* name)
{
    f = reinterpret_cast<F>(dlsym(ftdi.library, name));
    return f != nullptr;
}

bool libftdiLoad()
{
    ftdi.library = dlopen(ftdi.libftdiPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!ftdi.library)
        return false;
    // The && chain stops at the first missing symbol. Its last step creates the context, so a null
    // context also fails the load.
    if (symbol(lf.ftdiNew, "ftdi_new") && symbol(lf.ftdiFree, "ftdi_free") &&
        symbol(lf.usbOpenDesc, "ftdi_usb_open_desc") && symbol(lf.setBaudrate, "ftdi_set_baudrate") &&
        symbol(lf.setBitmode, "ftdi_set_bitmode") && symbol(lf.writeData, "ftdi_write_data") &&
        symbol(lf.usbClose, "ftdi_usb_close") && symbol(lf.readPins, "ftdi_read_pins") &&
        symbol(lf.libraryVersion, "ftdi_get_library_version") && (libftdiContext = lf.ftdiNew()))
        return true;
    dlclose(ftdi.library);
    ftdi.library = nullptr;
    return false;
}

void libftdiUnload()
{
    // The context is freed before the library is closed, because ftdi_free lives in that library.
    lf.ftdiFree(libftdiContext);
    libftdiContext = nullptr;
    dlclose(ftdi.library);
}

// One context for the whole run: the board check tries an open every tenth
// of a second while no board is there.
void* libftdiOpen(const char* serial)
{
    // Tries FT232R, then FT-X, with this serial; a null description matches any. The first open
    // that succeeds returns the shared context.
    for (int product : FtdiProducts)
        if (lf.usbOpenDesc(libftdiContext, FtdiVendor, product, nullptr, serial) == 0)
            return libftdiContext;
    return nullptr;
}

void libftdiSetBaudRate(void* ctx, uint32_t baud)
{
    lf.setBaudrate(ctx, static_cast<int>(baud));
}

void libftdiSetBitMode(void* ctx, uint8_t mask, uint8_t mode)
{
    lf.setBitmode(ctx, mask, mode);
}

bool libftdiWrite(void* ctx, const uint8_t* bytes, size_t n)
{
    // A negative error code or a short write both fail.
    return lf.writeData(ctx, bytes, static_cast<int>(n)) == static_cast<int>(n);
}

void libftdiClose(void* ctx)
{
    lf.usbClose(ctx);
}

bool libftdiAlive(void* ctx)
{
    // A negative return means the device no longer answers.
    unsigned char pins;
    return lf.readPins(ctx, &pins) >= 0;
}

bool libftdiLibraryVersion(uint32_t* version)
{
    FtdiVersionInfo v = lf.libraryVersion();
    *version = static_cast<uint32_t>((v.major & 0xFF) << 16 | (v.minor & 0xFF) << 8 | (v.micro & 0xFF));
    return true;
}

// --- The virtual board ----------------------------------------------------------

// A fresh board, nothing plugged until the first open.
bool virtualLoad()
{
    VBoardReset();
    return true;
}

// Plugs a module; the log and what it keeps go on.
void plugKeepingLog(int index)
{
    // VBoardPlug resets the whole board, which would wipe the log and the logTransfers switch.
    // Both are saved first, and the lines the plug writes are appended after the old ones.
    std::vector<std::string> log = std::move(vboard.log);
    bool logTransfers = vboard.logTransfers;
    VBoardPlug(index);
    log.insert(log.end(), vboard.log.begin(), vboard.log.end());
    vboard.log = std::move(log);
    vboard.logTransfers = logTransfers;
}

void virtualUnload() {}

// The board always answers; it holds the module selected when it was first
// opened, and follows every later selection (VexReset).
void* virtualOpen(const char*)
{
    // Only the first open plugs a module; a later open after a close keeps the module already
    // plugged.
    if (vboard.module < 0)
        plugKeepingLog(oled.index);
    // The handle is the board record itself and is never null, so opening the virtual board always
    // succeeds.
    return &vboard;
}

void virtualSetBaudRate(void*, uint32_t) {}

void keepLogShort()
{
    std::vector<std::string>& log = vboard.log;
    if (ftdi.virtualLogLines && log.size() > ftdi.virtualLogLines)
        log.erase(log.begin(), log.end() - static_cast<long>(ftdi.virtualLogLines / 2));
}

void virtualSetBitMode(void*, uint8_t mask, uint8_t mode)
{
    VBoardBitMode(mask, mode);
    keepLogShort();
}

bool virtualWrite(void*, const uint8_t* bytes, size_t n)
{
    VBoardWrite(bytes, n);
    keepLogShort();
    return true;
}

void virtualClose(void*) {}

// Always true, so CheckVexStarterBoard never drops the virtual board.
bool virtualAlive(void*)
{
    return true;
}

bool virtualLibraryVersion(uint32_t*)
{
    // Returns false, so FtdiLibraryVersion reports -1.
    return false;
}

}   // namespace

// Returns 0 at the first missing name, with the earlier entries already filled; FTDIfree zeroes
// the whole table later.
int GetFTDIfunctions()
{
    for (int i = 0; i < D2xxEntryPoints; i++) {
        ftdi.entry[i] = dlsym(ftdi.library, d2xxNames[i]);
        if (!ftdi.entry[i])
            return 0;
    }
    return 1;
}

// The initialisers follow LinkBackend's field order: name, real, then the nine functions.
const LinkBackend d2xxBackend = {"d2xx", true, d2xxLoad, d2xxUnload, d2xxOpen, d2xxSetBaudRate, d2xxSetBitMode,
    d2xxWrite, d2xxClose, d2xxAlive, d2xxLibraryVersion};

const LinkBackend libftdiBackend = {"libftdi", true, libftdiLoad, libftdiUnload, libftdiOpen, libftdiSetBaudRate,
    libftdiSetBitMode, libftdiWrite, libftdiClose, libftdiAlive, libftdiLibraryVersion};

// real is false, so LinkReal reports false and the controller's waits are not real waits.
const LinkBackend virtualBackend = {"virtual", false, virtualLoad, virtualUnload, virtualOpen, virtualSetBaudRate,
    virtualSetBitMode, virtualWrite, virtualClose, virtualAlive, virtualLibraryVersion};

void VirtualBoardFollowModule(int index)
{
    std::lock_guard<std::recursive_mutex> g(ftdi.lock);
    // Does nothing unless the virtual backend is loaded and a different module is asked for, so
    // choosing the plugged module again keeps its memory and state.
    if (ftdi.backend != &virtualBackend || vboard.module == index)
        return;
    plugKeepingLog(index);
}
