// How the interpreter thread sleeps and is woken. In the program the user
// interface wakes it (input, ticks, requests); under the synchronous driver
// the driver also waits for it to fall idle, and supplies the ticks that
// ESC X waits for, so that simulated time is deterministic.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct KitSync {
    enum State { Running, IdleWait, TickWait };
    std::thread thread;   // the interpreter thread, while it runs
    std::mutex m;
    std::condition_variable wake;     // the interpreter waits on it
    std::condition_variable parked;   // the driver waits on it
    uint64_t events = 0;     // raised by input, ticks, requests and quit
    uint64_t seen = 0;       // events the interpreter has looked at
    uint64_t ticks = 0;      // ticks since program start
    uint64_t waitTick = 0;   // tick count when the current ESC X step began
    State state = Running;
    bool syncDriver = false;
    bool ended = true;       // the interpreter thread is not running
    // Under the driver, endless work counts as idle after so much of it
    // without an event, so that every run ends: a chain of idle work (an
    // automatic macro with interval 0) after maxBusyPasses passes, a macro
    // that restarts itself after maxMacroBytes bytes, and waits (ESC X) in
    // such loops after maxServedTicks ticks in one run.
    long busyPasses = 0;
    long macroBytes = 0;
    long maxBusyPasses = 10000;
    long maxMacroBytes = 1L << 22;
    long maxServedTicks = 1L << 20;
};

extern KitSync kitSync;

// The byte fetch found nothing: sleep until something happens. `idleWork`
// tells that the main loop's idle work would run before the next fetch.
void KitIdle(bool idleWork);
// True when idle work would do something if it ran now.
bool KitIdleWorkDue();
