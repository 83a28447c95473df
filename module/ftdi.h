// The USB link to the starter board: one record, one small interface and
// three ways to reach the board behind it (the vendor's D2XX library, the
// free libftdi1, both loaded at run time, and the virtual board in memory).
// Without a backend, or without a board, every operation does nothing and
// reports failure.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "records/settings.h"


// What a backend offers the link. Every call runs with the link's lock held.
struct LinkBackend {
    const char* name;
    bool real;   // a board on a USB port: the controller needs its waits
    // Loads what the backend needs; false when it cannot work here.
    bool (*load)();
    void (*unload)();
    // Opens the board with this serial number; the handle, or null.
    void* (*open)(const char* serial);
    void (*setBaudRate)(void* h, uint32_t baud);
    void (*setBitMode)(void* h, uint8_t mask, uint8_t mode);
    // True when every byte was written.
    bool (*write)(void* h, const uint8_t* bytes, size_t n);
    void (*close)(void* h);
    // False once the board is gone.
    bool (*alive)(void* h);
    // Library version as 0x00MMmmpp; false when unknown.
    bool (*libraryVersion)(uint32_t* version);
};

// The D2XX entry points, in the order they are looked up.
constexpr int D2xxEntryPoints = 75;
inline constexpr const char* d2xxNames[D2xxEntryPoints] = {"FT_CreateDeviceInfoList", "FT_GetDeviceInfoList",
    "FT_GetDeviceInfoDetail", "FT_GetDriverVersion", "FT_GetLibraryVersion", "FT_Open", "FT_OpenEx", "FT_ListDevices",
    "FT_Close", "FT_Read", "FT_Write", "FT_IoCtl", "FT_SetBaudRate", "FT_SetDivisor", "FT_SetDataCharacteristics",
    "FT_SetFlowControl", "FT_ResetDevice", "FT_SetDtr", "FT_ClrDtr", "FT_SetRts", "FT_ClrRts", "FT_GetModemStatus",
    "FT_SetChars", "FT_Purge", "FT_SetTimeouts", "FT_GetQueueStatus", "FT_SetEventNotification", "FT_GetStatus",
    "FT_SetBreakOn", "FT_SetBreakOff", "FT_SetWaitMask", "FT_WaitOnMask", "FT_GetEventStatus", "FT_ReadEE",
    "FT_WriteEE", "FT_EraseEE", "FT_EE_Program", "FT_EE_ProgramEx", "FT_EE_Read", "FT_EE_ReadEx", "FT_EE_UASize",
    "FT_EE_UAWrite", "FT_EE_UARead", "FT_SetLatencyTimer", "FT_GetLatencyTimer", "FT_SetBitMode", "FT_GetBitMode",
    "FT_SetUSBParameters", "FT_SetDeadmanTimeout", "FT_GetDeviceInfo", "FT_StopInTask", "FT_RestartInTask",
    "FT_SetResetPipeRetryCount", "FT_ResetPort", "FT_CyclePort", "FT_W32_CreateFile", "FT_W32_CloseHandle",
    "FT_W32_ReadFile", "FT_W32_WriteFile", "FT_W32_GetLastError", "FT_W32_GetOverlappedResult", "FT_W32_CancelIo",
    "FT_W32_ClearCommBreak", "FT_W32_ClearCommError", "FT_W32_EscapeCommFunction", "FT_W32_GetCommModemStatus",
    "FT_W32_GetCommState", "FT_W32_GetCommTimeouts", "FT_W32_PurgeComm", "FT_W32_SetCommBreak", "FT_W32_SetCommMask",
    "FT_W32_SetCommState", "FT_W32_SetCommTimeouts", "FT_W32_SetupComm", "FT_W32_WaitCommEvent"};

struct Ftdi {
    // Held by every link call, and by the module output from the start of a
    // transfer's build to its end, so that transfers built on two threads
    // never interleave. Recursive: a transfer calls the link.
    std::recursive_mutex lock;
    const LinkBackend* backend = nullptr;   // null: no board support
    void* library = nullptr;                // the dlopen handle of D2XX or libftdi1
    void* entry[D2xxEntryPoints] = {};      // D2XX entry points, in d2xxNames order
    std::atomic<void*> handle{nullptr};     // the open board, or null
    uint32_t status = 0;                    // 0 when the last open or write succeeded
    std::atomic<int> boardOpen{0};          // set by an open, cleared by the idle work
    uint8_t idle = 0xFF;                    // all data lines high
    std::string serial = "QV4410-1";
    // Where the libraries are loaded from (tests point them elsewhere).
    std::string d2xxPath = "libftd2xx.so";
    std::string libftdiPath = "libftdi1.so.2";
    // Every link call as a line of text (lumetta-render --board-trace).
    std::FILE* trace = nullptr;
    // The virtual board keeps only so many log lines (0: all of them).
    size_t virtualLogLines = 0;
};

extern Ftdi ftdi;

// The serial number of the board a program drives: "QV4410-1", the last
// character replaced by a decimal digit that ends the program's base name.
std::string BoardSerialNumber(const std::string& baseName);

// Loads the backend of `kind` (Auto: D2XX, then libftdi1). 1 when one is
// loaded; 0 leaves the program without board support.
int FTDIinit(BoardKind kind);
// Same with a backend of the caller's (benchmarks, tests).
int FTDIinitWith(const LinkBackend* backend);
// Looks up the D2XX entry points in order; 0 at the first missing one.
int GetFTDIfunctions();
// Closes the board and releases the library.
void FTDIfree();
// 1 when the board was opened and set up.
int OpenVexStarterBoard();
// Idle work: drops a board that is gone, opens one that appeared (then
// resets and refreshes the module). 1 when a board is open afterwards.
int CheckVexStarterBoard();
// The loaded backend's library version as 0x00MMmmpp, or -1.
long FtdiLibraryVersion();
// The name of the loaded backend, or null.
const char* FtdiBackendName();

// --- The link calls the module output makes (lock held inside) --------------

// Writes pin bytes on the data lines; false when no board is open or the
// write failed (the caller then closes the link).
bool LinkWrite(const uint8_t* bytes, size_t n);
// The same for a caller that holds ftdi.lock (a transfer being written).
bool LinkWriteHeld(const uint8_t* bytes, size_t n);
// Closes and forgets the board.
void LinkClose();
void LinkSetBitMode(uint8_t mask, uint8_t mode);
// True when a board is open.
bool LinkOpen();
// A real board is attached: the controller's waits are real waits.
bool LinkReal();

// The three backends.
extern const LinkBackend d2xxBackend, libftdiBackend, virtualBackend;
// The virtual board holds the module that is selected now.
void VirtualBoardFollowModule(int index);
