// The command monitor's record: what the interpreter executes, one command
// (or run of terminal text) an entry, with the tick it began at, where its
// bytes came from, and warnings where a user is likely surprised. Off
// unless a monitor is open; then the interpreter feeds it byte by byte and
// a reader takes the entries (lumetta-render --trace, the Command Monitor).
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

enum TraceSourceKind : uint8_t {
    TraceInput,     // bytes given to the simulator directly (lumetta-render, tests)
    TraceFile,      // a file opened, dropped, given on the command line, or the preview file
    TraceKeys,      // typed characters and the Clear Display menu
    TraceProgram,   // another program: window messages, the serial port
    TracePicture,   // a BMP that ESC S B completed, converted into a command
    TraceMacroNormal,
    TraceMacroPowerOn,
    TraceMacroDemo,
};

struct TraceSource {
    uint8_t kind = TraceInput;
    uint8_t macro = 0;   // the macro's number, for the macro kinds
    bool operator==(const TraceSource& o) const { return kind == o.kind && macro == o.macro; }
};

struct TraceEntry {
    uint32_t tick = 0;
    TraceSource source;
    std::vector<uint8_t> bytes;   // a command or terminal text; empty for a warning
    std::string warning;
};

struct Trace {
    std::atomic<bool> on{false};
    std::atomic<uint32_t> tick{0};   // counted by every 100 ms tick

    // The entry being collected (interpreter thread).
    TraceEntry open;
    bool atStart = true;   // the next byte begins a command or text
    std::vector<std::string> deferred;   // warnings that follow the open entry

    std::mutex lock;   // guards the entries taken by the reader
    std::deque<TraceEntry> entries;
    uint64_t dropped = 0;   // entries lost while nobody read them
};

extern Trace trace;

// The single test on the interpreter's paths while no monitor is open.
inline bool Tracing()
{
    return trace.on.load(std::memory_order_relaxed);
}

// Starts or stops collecting; stopping drops what nobody took.
void TraceEnable(bool on);
// A byte the interpreter fetched, and where it came from.
void TraceByte(uint8_t b, TraceSource source);
// The interpreter finished an ESC command, or a terminal byte.
void TraceCommandEnd();
void TraceTextEnd();
// The interpreter waits for input: terminal text so far becomes an entry.
void TraceIdle();
// Marks the calling thread as the interpreter's.
void TraceInterpreterThread();
// A warning: on the interpreter thread it follows the command being
// executed, elsewhere (a file that is not run, say) it is entered at once.
void TraceWarning(const std::string& text);
// Takes the entries collected so far.
std::vector<TraceEntry> TraceTake();
