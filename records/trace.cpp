/*
 * Groups the interpreter's input into entries. The interpreter thread grows one open entry byte by
 * byte and closes it at command or text boundaries. Each closed entry is queued under the mutex,
 * and a reader thread takes the whole queue at once. Warnings raised on the interpreter thread
 * wait in a side list and are queued right after the entry being built, so they land behind the
 * command that caused them.
 */
#include "records/trace.h"

Trace trace;

namespace {

constexpr uint8_t ESC = 0x1B;
// Entries kept for a reader that does not come; older ones are dropped.
constexpr size_t MaxEntries = 100000;

thread_local bool onInterpreter = false;

// When the queue is full, the oldest entry is discarded and counted, so TraceTake can report the
// loss.
void put(TraceEntry&& e)
{
    std::lock_guard<std::mutex> l(trace.lock);
    if (trace.entries.size() >= MaxEntries) {
        trace.entries.pop_front();
        trace.dropped++;
    }
    trace.entries.push_back(std::move(e));
}

void flushOpen()
{
    if (!trace.open.bytes.empty())
        put(std::move(trace.open));
    trace.open = TraceEntry{};
    for (std::string& w : trace.deferred)
        put(TraceEntry{trace.tick.load(), {}, {}, std::move(w)});
    trace.deferred.clear();
}

} // namespace

void TraceEnable(bool on)
{
    trace.on = on;
    if (!on) {
        std::lock_guard<std::mutex> l(trace.lock);
        trace.entries.clear();
        trace.dropped = 0;
    }
}

void TraceByte(uint8_t b, TraceSource source)
{
    TraceEntry& o = trace.open;
    if (trace.atStart) {
        // Text runs on until a command, another source or a line feed.
        bool text = !o.bytes.empty() && o.bytes[0] != ESC;
        // A text run of "AB\n" from the keys stays one entry across TraceTextEnd calls; the byte
        // after the line feed, an ESC, or a byte from another source starts a new one.
        if (!o.bytes.empty() && (!text || b == ESC || !(source == o.source) || o.bytes.back() == 0x0A))
            flushOpen();
        if (o.bytes.empty()) {
            o.tick = trace.tick.load(std::memory_order_relaxed);
            o.source = source;
        }
        trace.atStart = false;
    }
    o.bytes.push_back(b);
}

void TraceCommandEnd()
{
    flushOpen();
    trace.atStart = true;
}

void TraceTextEnd()
{
    trace.atStart = true;
}

void TraceIdle()
{
    if (trace.atStart && (!trace.open.bytes.empty() || !trace.deferred.empty()))
        flushOpen();
}

void TraceInterpreterThread()
{
    onInterpreter = true;
}

void TraceWarning(const std::string& text)
{
    if (onInterpreter)
        trace.deferred.push_back(text);
    else
        put(TraceEntry{trace.tick.load(), {}, {}, text});
}

std::vector<TraceEntry> TraceTake()
{
    std::lock_guard<std::mutex> l(trace.lock);
    std::vector<TraceEntry> out;
    if (trace.dropped) {
        out.push_back(TraceEntry{trace.tick.load(), {}, {},
                                 std::to_string(trace.dropped) + " entries were dropped: nobody read them in time"});
        trace.dropped = 0;
    }
    out.insert(out.end(), std::make_move_iterator(trace.entries.begin()), std::make_move_iterator(trace.entries.end()));
    trace.entries.clear();
    return out;
}
