// A stand-in for the vendor's D2XX library, loaded by the tests through the
// link's real dlopen: it exports every entry point the link looks up, plays
// a starter board that can be pulled out and records each call. Built a
// second time without FT_EE_UARead, as a library the link must refuse.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Each function that reads or changes calls or plugged first locks this mutex.
std::mutex m;
// Lines pile up here until FakeD2xxTakeCalls copies them out and empties it.
std::string calls;   // one line per call
// Starts true. While false, FT_OpenEx returns DeviceNotFound, and FT_Write and FT_GetDriverVersion
// return IoError; the other entry points do not look at it.
bool plugged = true;
// Its value is never read; only its address matters. The recorded lines print 1 where the handle
// passed in is the one FT_OpenEx handed out and 0 for any other pointer.
int boardHandle;     // its address is the handle

// Appends the line and a newline under the lock, then returns 0, the success status. Entry points
// that only log can therefore return its result directly.
uint32_t record(const std::string& line)
{
    std::lock_guard<std::mutex> l(m);
    calls += line + "\n";
    return 0;
}

// The only failure codes this library returns; 0 means success everywhere.
constexpr uint32_t DeviceNotFound = 2, IoError = 4;

}   // namespace

extern "C" {

// --- What the tests steer and read ---------------------------------------------

void FakeD2xxPlug(int on)
{
    // Any nonzero on plugs the board and 0 pulls it out; the next open, write or driver-version
    // call sees the change.
    std::lock_guard<std::mutex> l(m);
    plugged = on;
}

// The calls since the last read, one a line.
const char* FakeD2xxTakeCalls()
{
    // Static so that the returned pointer stays valid after the function returns; the next call
    // overwrites it, so a caller must copy the text before asking again.
    static std::string taken;
    std::lock_guard<std::mutex> l(m);
    // Copying and clearing under one lock means a call recorded at that moment lands in either
    // this read or the next one, never in neither.
    taken = calls;
    calls.clear();
    return taken.c_str();
}

// --- The entry points the link calls ---------------------------------------------

uint32_t FT_OpenEx(void* arg, uint32_t flags, void** handle)
{
    // arg is read as a NUL-terminated serial text. The line is recorded before the plug check, so
    // a failed open is logged too; opening "ABC" with flags 1 logs "FT_OpenEx ABC 1".
    record(std::string("FT_OpenEx ") + static_cast<const char*>(arg) + " " + std::to_string(flags));
    // On failure *handle is left as the caller set it.
    if (!plugged)
        return DeviceNotFound;
    *handle = &boardHandle;
    return 0;
}

uint32_t FT_SetBaudRate(void* h, uint32_t baud)
{
    // With the board handle and 9600 baud this logs "FT_SetBaudRate 1 9600" and returns 0.
    return record("FT_SetBaudRate " + std::to_string(h == &boardHandle) + " " + std::to_string(baud));
}

uint32_t FT_SetBitMode(void* h, uint8_t mask, uint8_t mode)
{
    char s[64];
    // The mask and mode each print as two lowercase hex digits: mask 0xFF and mode 0x20 on the
    // board handle give "FT_SetBitMode 1 ff 20".
    std::snprintf(s, sizeof s, "FT_SetBitMode %d %02x %02x", h == &boardHandle, mask, mode);
    return record(s);
}

uint32_t FT_Write(void* h, void* bytes, uint32_t n, uint32_t* written)
{
    *written = 0;
    // *written was zeroed first, so a failed write reports 0 bytes. Only the count and the first
    // byte are logged: three bytes starting with ESC log "FT_Write 1 3 first 27".
    std::string line = "FT_Write " + std::to_string(h == &boardHandle) + " " + std::to_string(n);
    // The first byte is read only when n is positive, so an empty write never touches bytes.
    if (n > 0)
        line += " first " + std::to_string(static_cast<uint8_t*>(bytes)[0]);
    record(line);
    // The write is logged even when it then fails because the board is unplugged.
    if (!plugged)
        return IoError;
    *written = n;
    return 0;
}

uint32_t FT_Close(void* h)
{
    // Logs and succeeds whether or not the board is plugged.
    return record("FT_Close " + std::to_string(h == &boardHandle));
}

uint32_t FT_GetDriverVersion(void* h, uint32_t* version)
{
    // The version is stored even when the board is unplugged, yet the status is then IoError, so a
    // caller must check the status before trusting it.
    record("FT_GetDriverVersion " + std::to_string(h == &boardHandle));
    *version = 0x00021218;
    return plugged ? 0 : IoError;
}

// Not recorded, and succeeds whatever the plug state is.
uint32_t FT_GetLibraryVersion(uint32_t* version)
{
    *version = 0x00010426;
    return 0;
}

// --- The rest: never called by the link ------------------------------------------

uint32_t FT_CreateDeviceInfoList()
{
    // From here on, every entry point takes no arguments, logs just its own name and returns 0.
    // Any call to one of them therefore shows in the log as a bare name.
    return record("FT_CreateDeviceInfoList");
}

uint32_t FT_GetDeviceInfoList()
{
    return record("FT_GetDeviceInfoList");
}

uint32_t FT_GetDeviceInfoDetail()
{
    return record("FT_GetDeviceInfoDetail");
}

uint32_t FT_Open()
{
    return record("FT_Open");
}

uint32_t FT_ListDevices()
{
    return record("FT_ListDevices");
}

uint32_t FT_Read()
{
    return record("FT_Read");
}

uint32_t FT_IoCtl()
{
    return record("FT_IoCtl");
}

uint32_t FT_SetDivisor()
{
    return record("FT_SetDivisor");
}

uint32_t FT_SetDataCharacteristics()
{
    return record("FT_SetDataCharacteristics");
}

uint32_t FT_SetFlowControl()
{
    return record("FT_SetFlowControl");
}

uint32_t FT_ResetDevice()
{
    return record("FT_ResetDevice");
}

uint32_t FT_SetDtr()
{
    return record("FT_SetDtr");
}

uint32_t FT_ClrDtr()
{
    return record("FT_ClrDtr");
}

uint32_t FT_SetRts()
{
    return record("FT_SetRts");
}

uint32_t FT_ClrRts()
{
    return record("FT_ClrRts");
}

uint32_t FT_GetModemStatus()
{
    return record("FT_GetModemStatus");
}

uint32_t FT_SetChars()
{
    return record("FT_SetChars");
}

uint32_t FT_Purge()
{
    return record("FT_Purge");
}

uint32_t FT_SetTimeouts()
{
    return record("FT_SetTimeouts");
}

uint32_t FT_GetQueueStatus()
{
    return record("FT_GetQueueStatus");
}

uint32_t FT_SetEventNotification()
{
    return record("FT_SetEventNotification");
}

uint32_t FT_GetStatus()
{
    return record("FT_GetStatus");
}

uint32_t FT_SetBreakOn()
{
    return record("FT_SetBreakOn");
}

uint32_t FT_SetBreakOff()
{
    return record("FT_SetBreakOff");
}

uint32_t FT_SetWaitMask()
{
    return record("FT_SetWaitMask");
}

uint32_t FT_WaitOnMask()
{
    return record("FT_WaitOnMask");
}

uint32_t FT_GetEventStatus()
{
    return record("FT_GetEventStatus");
}

uint32_t FT_ReadEE()
{
    return record("FT_ReadEE");
}

uint32_t FT_WriteEE()
{
    return record("FT_WriteEE");
}

uint32_t FT_EraseEE()
{
    return record("FT_EraseEE");
}

uint32_t FT_EE_Program()
{
    return record("FT_EE_Program");
}

uint32_t FT_EE_ProgramEx()
{
    return record("FT_EE_ProgramEx");
}

uint32_t FT_EE_Read()
{
    return record("FT_EE_Read");
}

uint32_t FT_EE_ReadEx()
{
    return record("FT_EE_ReadEx");
}

uint32_t FT_EE_UASize()
{
    return record("FT_EE_UASize");
}

uint32_t FT_EE_UAWrite()
{
    return record("FT_EE_UAWrite");
}

#ifndef FAKE_D2XX_INCOMPLETE
// Exported only when FAKE_D2XX_INCOMPLETE is not defined.
uint32_t FT_EE_UARead()
{
    return record("FT_EE_UARead");
}
#endif

uint32_t FT_SetLatencyTimer()
{
    return record("FT_SetLatencyTimer");
}

uint32_t FT_GetLatencyTimer()
{
    return record("FT_GetLatencyTimer");
}

uint32_t FT_GetBitMode()
{
    return record("FT_GetBitMode");
}

uint32_t FT_SetUSBParameters()
{
    return record("FT_SetUSBParameters");
}

uint32_t FT_SetDeadmanTimeout()
{
    return record("FT_SetDeadmanTimeout");
}

uint32_t FT_GetDeviceInfo()
{
    return record("FT_GetDeviceInfo");
}

uint32_t FT_StopInTask()
{
    return record("FT_StopInTask");
}

uint32_t FT_RestartInTask()
{
    return record("FT_RestartInTask");
}

uint32_t FT_SetResetPipeRetryCount()
{
    return record("FT_SetResetPipeRetryCount");
}

uint32_t FT_ResetPort()
{
    return record("FT_ResetPort");
}

uint32_t FT_CyclePort()
{
    return record("FT_CyclePort");
}

// The FT_W32_ entry points follow the same log-and-succeed pattern.
uint32_t FT_W32_CreateFile()
{
    return record("FT_W32_CreateFile");
}

uint32_t FT_W32_CloseHandle()
{
    return record("FT_W32_CloseHandle");
}

uint32_t FT_W32_ReadFile()
{
    return record("FT_W32_ReadFile");
}

uint32_t FT_W32_WriteFile()
{
    return record("FT_W32_WriteFile");
}

uint32_t FT_W32_GetLastError()
{
    return record("FT_W32_GetLastError");
}

uint32_t FT_W32_GetOverlappedResult()
{
    return record("FT_W32_GetOverlappedResult");
}

uint32_t FT_W32_CancelIo()
{
    return record("FT_W32_CancelIo");
}

uint32_t FT_W32_ClearCommBreak()
{
    return record("FT_W32_ClearCommBreak");
}

uint32_t FT_W32_ClearCommError()
{
    return record("FT_W32_ClearCommError");
}

uint32_t FT_W32_EscapeCommFunction()
{
    return record("FT_W32_EscapeCommFunction");
}

uint32_t FT_W32_GetCommModemStatus()
{
    return record("FT_W32_GetCommModemStatus");
}

uint32_t FT_W32_GetCommState()
{
    return record("FT_W32_GetCommState");
}

uint32_t FT_W32_GetCommTimeouts()
{
    return record("FT_W32_GetCommTimeouts");
}

uint32_t FT_W32_PurgeComm()
{
    return record("FT_W32_PurgeComm");
}

uint32_t FT_W32_SetCommBreak()
{
    return record("FT_W32_SetCommBreak");
}

uint32_t FT_W32_SetCommMask()
{
    return record("FT_W32_SetCommMask");
}

uint32_t FT_W32_SetCommState()
{
    return record("FT_W32_SetCommState");
}

uint32_t FT_W32_SetCommTimeouts()
{
    return record("FT_W32_SetCommTimeouts");
}

uint32_t FT_W32_SetupComm()
{
    return record("FT_W32_SetupComm");
}

uint32_t FT_W32_WaitCommEvent()
{
    return record("FT_W32_WaitCommEvent");
}

}   // extern "C"
