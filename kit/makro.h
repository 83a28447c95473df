// Macros: stored input in the data image, started by commands, at power-on,
// by the demo and by two timers (one automatic sequence, four process slots).
#pragma once
#include <atomic>
#include <cstdint>

constexpr int MacroTableNormal = 0x230;
constexpr int MacroTablePowerOn = 0x630;
constexpr int MacroTableDemo = 0xA30;

// Sequence kinds shared by the automatic macro and the process slots.
enum MacroKind : uint8_t {
    KindOff = 0,
    LoopUp = 1,
    LoopDown = 2,
    PingUp = 3,
    PingDown = 4,
    OnceUp = 5,
    OnceDown = 6,
};

struct MacroSlot {
    uint8_t kind = KindOff;
    uint8_t low = 0, high = 0, current = 0;
    uint8_t interval = 0;                // 0 = stopped
    std::atomic<uint8_t> countdown{0};   // counted down by the tick
    std::atomic<uint8_t> due{0};         // set by the tick at 0
};

struct Makro {
    static constexpr int MaxDepth = 8;
    uint8_t depth = 0;
    uint32_t readOffset = 0;
    uint32_t remaining = 0;
    struct {
        uint32_t readOffset, remaining;
    } stack[MaxDepth - 1] = {};
    // Which macro each depth reads, for the command monitor.
    struct {
        int table;
        uint8_t n;
    } name[MaxDepth] = {};

    std::atomic<uint8_t> autoMode{KindOff};   // stopped by input from the user interface
    uint8_t autoCur = 0, autoLow = 0, autoHigh = 0, autoInterval = 0;
    std::atomic<uint8_t> autoTimer{0};

    MacroSlot slot[4];
    uint8_t procEnabled = 1;
};

extern Makro makro;

#include "records/trace.h"

// Where the macro read at `depth` (1..8) comes from, for the command monitor.
TraceSource MakroTraceSource(int depth);

// Ends every macro and timed sequence (interpreter restart).
void MakroReset();
int MakroInit(int table, int n);
uint8_t GetMakroDat();
void AutoMakroNext();
void ProzMakroNext(int slot);

// ESC M A, J, E: kind is LoopUp, PingUp or OnceUp for a <= b.
void AutoMakroStart(MacroKind upKind, uint8_t a, uint8_t b, uint8_t t);
// ESC M G
void AutoMakroOnce(uint8_t n, uint8_t t);
// ESC M D with slot p 1..4; other slot numbers change nothing.
void ProzMakroDefine(int p, int k, uint8_t a, uint8_t b, uint8_t t);
// ESC M Z
void ProzMakroInterval(int p, uint8_t t);
