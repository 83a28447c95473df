// The emulated display firmware's main loop: byte fetch, argument readers,
// idle work and the 100 ms tick.
#pragma once
#include <atomic>
#include <cstdint>


struct Kit {
    // Control words shared with the user-interface thread.
    std::atomic<int32_t> request{0};   // 1 power-on reset, 2 restart after a module change
    std::atomic<int32_t> tickEnable{0};
    std::atomic<int32_t> boardCheckRequest{0};
    std::atomic<int32_t> yieldRequest{0};
    std::atomic<int32_t> brightnessRequest{0};
    std::atomic<int32_t> voltageRequest{0};
    std::atomic<int32_t> demoState{0};   // 0 off, 1 start requested, 2 running
    std::atomic<int32_t> termFontRequest{0};   // the character ROM was changed
    std::atomic<bool> quit{false};

    // Working fields of the interpreter thread.
    uint8_t cur = 0;            // the byte last fetched
    uint8_t idleCounter = 0;
    std::atomic<uint8_t> blinkTimer{0};
    int32_t lineX = 0, lineY = 0;   // end point of the last line
    int32_t picStreamLen = 0;   // expected size of a BMP arriving by ESC S B
    int32_t picStreamPos = 0;
};

extern Kit kit;

void KitLoop(void* unused);
// The control words, the working fields, the macros and the receive ring as
// at program start (no input pending). The interpreter thread must not run.
void KitReset();
// Starts the interpreter thread (KitLoop), once; KitStop ends and joins it.
void KitStart();
void KitStop();
void initKitVar();

int GetDat();
uint8_t WaitDat();
uint8_t WaitBuchst();
uint8_t WaitByte();
void WaitXYstart();
void WaitXYend();
void WaitXYecken();
uint8_t WaitZoom();

void Kit100msInterrupt();
// The user interface's 100 ms timer: a pending stream (a file being read)
// ends the demo and moves on into the ring as room allows; then the tick.
void KitTimer();

// True while a restart or quit is pending: every reader then returns 0 at
// once, so commands that read long runs of bytes may stop early.
bool KitStopping();

// A byte typed by the user: stops the demo, shows the cursor, appends.
void putTbuf(uint8_t b);
// Input from the user or a stream ends the demo and its automatic macro.
void StopDemo();

// Posts a request word (1 or 2) to the interpreter and wakes it.
void KitRequest(int value);
// The text module's character ROM (settings.font) was changed: the
// interpreter selects it and redraws the terminal between commands.
void KitRequestTermFont();
// Wakes the interpreter after new input or a changed flag.
void KitWake();
// Waits `ticks` ticks of 100 ms (ESC X); ends early on a restart or quit.
void KitWaitTicks(int ticks);
