/*
 * Reads macros from the flash image and runs the timed sequences that start them. MakroInit looks
 * up a macro and pushes it; GetMakroDat hands out its bytes and pops back to the caller as each
 * ends. AutoMakroNext and ProzMakroNext start the current macro of the automatic sequence or a
 * process slot, then step on by the sequence kind.
 */
#include "kit/makro.h"

#include "kit/cmdlist.h"

#include "records/extflash.h"

Makro makro;

void MakroReset()
{
    // Depth 0 ends every macro; the stack needs no clearing, as MakroInit writes an entry before
    // it is read.
    makro.depth = 0;
    makro.readOffset = makro.remaining = 0;
    makro.autoMode = KindOff;
    makro.autoTimer = 0;
    for (MacroSlot& s : makro.slot) {
        s.kind = KindOff;
        s.low = s.high = s.current = s.interval = 0;
        s.countdown = 0;
        s.due = 0;
    }
    makro.procEnabled = 1;
}

namespace {

TraceSource sourceOf(int table, int n)
{
    uint8_t kind = table == MacroTablePowerOn ? TraceMacroPowerOn : table == MacroTableDemo ? TraceMacroDemo
                                                                                           : TraceMacroNormal;
    return {kind, static_cast<uint8_t>(n)};
}

} // namespace

TraceSource MakroTraceSource(int depth)
{
    return sourceOf(makro.name[depth - 1].table, makro.name[depth - 1].n);
}

int MakroInit(int table, int n)
{
    // Nothing is pushed and the caller's macro goes on reading; 0 tells the start failed.
    if (makro.depth == Makro::MaxDepth) {
        if (Tracing())
            TraceWarning(TraceSourceName(sourceOf(table, n & 0xFF)) +
                         " is not started: 8 macros are running inside each other, the most there can be");
        return 0;
    }
    // Each entry is 4 bytes, offset then length, low byte first: macro 3 of the normal table sits
    // at 0x230 + 12 = 0x23C.
    ReadFlashStart(table + 4 * (n & 0xFF));
    uint32_t off = ReadFlashNext();
    off |= ReadFlashNext() << 8;
    uint32_t len = ReadFlashNext();
    len |= ReadFlashNext() << 8;
    if (len == 0 || len == 0xFFFF) {
        if (Tracing())
            TraceWarning(TraceSourceName(sourceOf(table, n & 0xFF)) + " does not exist in the data image");
        return 0;
    }
    // The innermost macro always lives in readOffset and remaining, so the stack needs only 7
    // entries for 8 depths.
    if (makro.depth > 0)
        makro.stack[makro.depth - 1] = {makro.readOffset, makro.remaining};
    makro.name[makro.depth] = {table, static_cast<uint8_t>(n)};
    makro.depth++;
    makro.readOffset = off;
    makro.remaining = len;
    return 1;
}

uint8_t GetMakroDat()
{
    // Offsets past the image read as 0 but still use up the length.
    uint8_t b = makro.readOffset < ExtFlash::Size ? flash.image[makro.readOffset] : 0;
    makro.readOffset++;
    makro.remaining--;
    // A macro ends as its last byte is taken, so a macro whose last command
    // starts another one does not nest deeper.
    while (makro.remaining == 0) {
        // Also pops outer macros whose saved remaining is 0.
        if (--makro.depth == 0)
            break;
        makro.readOffset = makro.stack[makro.depth - 1].readOffset;
        makro.remaining = makro.stack[makro.depth - 1].remaining;
    }
    return b;
}

namespace {

// The macro number after `cur`; `finished` tells that a once-sequence has
// run out.
uint8_t advance(uint8_t& kind, uint8_t cur, uint8_t low, uint8_t high, bool& finished)
{
    finished = false;
    switch (kind) {
    case LoopUp: return cur == high ? low : static_cast<uint8_t>(cur + 1);
    case LoopDown: return cur == low ? high : static_cast<uint8_t>(cur - 1);
    // Low 2, high 4 from 3: returns 4 and turns to PingDown, then 3, 2 and up again.
    case PingUp:
        cur++;
        if (cur == high)
            kind = PingDown;
        return cur;
    case PingDown:
        cur--;
        if (cur == low)
            kind = PingUp;
        return cur;
    case OnceUp:
        // Reports finished and returns the start, so a rerun begins there.
        if (cur == high) {
            finished = true;
            return low;
        }
        return static_cast<uint8_t>(cur + 1);
    case OnceDown:
        if (cur == low) {
            finished = true;
            return high;
        }
        return static_cast<uint8_t>(cur - 1);
    default: return cur;
    }
}

} // namespace

void AutoMakroNext()
{
    uint8_t kind = makro.autoMode;
    if (kind == KindOff)
        return;
    MakroInit(MacroTableNormal, makro.autoCur);
    bool finished;
    uint8_t running = kind;
    uint8_t next = advance(kind, makro.autoCur, makro.autoLow, makro.autoHigh, finished);
    makro.autoCur = next;
    // The user interface may have stopped the sequence meanwhile (typing,
    // the demo switched off); that stop stands.
    if (!makro.autoMode.compare_exchange_strong(running, finished ? uint8_t{KindOff} : kind) || finished)
        return;
    makro.autoTimer = makro.autoInterval;
}

void ProzMakroNext(int slot)
{
    MacroSlot& s = makro.slot[slot];
    MakroInit(MacroTableNormal, s.current);
    bool finished;
    s.current = advance(s.kind, s.current, s.low, s.high, finished);
    if (finished)
        s.interval = 0;
    s.countdown = s.interval;
    s.due = 0;
}

void AutoMakroStart(MacroKind upKind, uint8_t a, uint8_t b, uint8_t t)
{
    makro.autoLow = a < b ? a : b;
    makro.autoHigh = a < b ? b : a;
    makro.autoCur = a;
    makro.autoInterval = t;
    // Each down kind follows its up kind: a=5, b=2 with LoopUp gives LoopDown over 2..5, running 5
    // at once, then 4, 3, 2, 5.
    makro.autoMode = static_cast<uint8_t>(b >= a ? upKind : upKind + 1);
    AutoMakroNext();
}

void AutoMakroOnce(uint8_t n, uint8_t t)
{
    // With low = high = n the single run finishes the sequence; nothing runs until the timer
    // expires.
    makro.autoLow = makro.autoHigh = makro.autoCur = n;
    makro.autoInterval = t;
    makro.autoTimer = t;
    makro.autoMode = OnceUp;
}

void ProzMakroDefine(int p, int k, uint8_t a, uint8_t b, uint8_t t)
{
    if (p < 1 || p > 4)
        return;
    MacroSlot& s = makro.slot[p - 1];
    static constexpr MacroKind upKinds[4] = {OnceUp, OnceUp, LoopUp, PingUp};
    // Only k's low two bits count; 0 and 1 both give a once-sequence.
    MacroKind up = upKinds[k & 3];
    s.current = a;
    s.low = a < b ? a : b;
    s.high = a < b ? b : a;
    s.kind = static_cast<uint8_t>(b >= a ? up : up + 1);
    s.interval = t;
    s.countdown = t;
    s.due = 0;
}

void ProzMakroInterval(int p, uint8_t t)
{
    if (p < 1 || p > 4)
        return;
    MacroSlot& s = makro.slot[p - 1];
    if (s.kind == KindOff)
        return;
    s.interval = t;
    s.countdown = t;
    // Also clears a tick already flagged due.
    if (t == 0)
        s.due = 0;
}
