/*
 * Runs the interpreter on its own thread and the 100 ms clock that feeds it. KitLoop restarts
 * after each request, then reads one byte at a time through GetDat, which serves a running macro
 * before buffered input; plain bytes go to the terminal and ESC to KitCommand, whose argument
 * reads block in WaitDat. With nothing to read the thread sleeps in KitIdle or KitWaitTicks on
 * kitSync.wake until Kit100msInterrupt or KitWake raise a counter, and announces each sleep on
 * kitSync.parked for a waiting driver. Timers and requests are atomics written by other threads
 * and acted on in idleWork.
 */
#include "kit/kitmain.h"

#include <thread>

#include "graphics/bereich.h"
#include "graphics/terminal.h"
#include "kit/commands.h"
#include "kit/kitsync.h"
#include "kit/makro.h"
#include "kit/oled.h"
#include "kit/preview.h"
#include "kit/rbuf.h"
#include "module/contrastdlg.h"
#include "module/ftdi.h"
#include "module/stromdlg.h"
#include "module/vex.h"
#include "platform/commandids.h"
#include "platform/host.h"
#include "records/settings.h"
#include "records/trace.h"
#include "render/winbitmap.h"

Kit kit;
KitSync kitSync;

namespace {

constexpr uint8_t ESC = 0x1B;

// Menu items that only make sense with a starter board attached.
void showBoardMenus(bool open)
{
    Host_MenuEnable(IdView180, open);
    Host_MenuEnable(IdBrightness, open);
    if (!open)
        Host_MenuCheck(IdBrightness, false);
    if (settings.admin) {
        Host_MenuEnable(IdDisplayVcc, open);
        if (!open)
            Host_MenuCheck(IdDisplayVcc, false);
    }
}

void idleWork()
{
    // Counts idle passes up to 255; only initKitVar clears it, and process macros wait for two of
    // them.
    if (kit.idleCounter < 255)
        kit.idleCounter++;
    int32_t one = 1;
    // demoState 1 asks for the demo; the exchange to 2 starts it only once and hides the cursor
    // for it.
    if (kit.demoState.compare_exchange_strong(one, 2)) {
        term.cursorVisible = 0;
        MakroInit(MacroTableDemo, oled.macro);
    }
    // exchange(0) reads and clears in one step, so a request set by a tick afterwards stays set
    // for the next pass.
    if (kit.boardCheckRequest.exchange(0)) {
        CheckVexStarterBoard();
        if (!ftdi.handle) {
            showBoardMenus(false);
            CloseBrightness();
            if (settings.admin)
                CloseDispVolt();
            ftdi.boardOpen = 0;
        } else {
            showBoardMenus(true);
        }
        if (ShowNewVexFile()) {
            term.cursorVisible = 0;
            UpdateDisplay();
        }
    }
    if (kit.brightnessRequest.exchange(0))
        OLED_brightness();
    if (kit.voltageRequest.exchange(0))
        DispVoltCbusOut(stromdlg.percent);
    if (kit.termFontRequest.exchange(0) && oled.textModuleId) {
        SetTermFont();
        RedrawTerminal();
        TermCursorOn();
        SetSSD1803Afont();
    }
    // The tick counts blinkTimer down; reloading 6 toggles the cursor every sixth tick, never
    // while a scroll is pending.
    if (kit.blinkTimer == 0) {
        if (term.cursorVisible && !term.scrollPending)
            IntTermCursInv();
        kit.blinkTimer = 6;
    }
    // Only after two idle passes, and at most one due slot per pass, lowest index first.
    if (kit.idleCounter >= 2 && makro.procEnabled) {
        for (int s = 0; s < 4; s++) {
            if (makro.slot[s].due) {
                ProzMakroNext(s);
                break;
            }
        }
    }
    if (makro.autoMode && makro.autoTimer == 0)
        AutoMakroNext();
}

// Power-on macro, unless an editor program holds the display's content.
void startPowerOnMacro()
{
    // Editors are asked in turn and the first that answers decides: a non-zero answer skips the
    // macro, zero runs it; if none answers, the macro runs.
    if (oled.graphicModuleId) {
        for (const char* editor : {"DizaZozari", "RederiRazo"}) {
            uint32_t answer = 0;
            if (Host_AskEditor(editor, 0x43D, &answer)) {
                if (answer != 0) {
                    MarkPreviewShown();
                    return;
                }
                break;
            }
        }
    }
    MakroInit(MacroTablePowerOn, oled.macro);
}

void restart()
{
    if (Tracing())
        TraceCommandEnd();   // a command cut short by the restart
    // Request 2 changes the module; a running demo (2) goes back to requested (1) so idleWork
    // starts it again.
    if (kit.request == 2) {
        NewOled(1);
        int32_t running = 2;
        kit.demoState.compare_exchange_strong(running, 1);
        SetBrightnessSlider();
    }
    // Cleared here so that KitStopping turns false and the inner loop of KitLoop can run again.
    kit.request = 0;
    initKitVar();
    disp.akt = {0, 0, disp.lastCol, disp.lastRow};
    Bereich(4, 0);
    UpdateDisplay();
}

} // namespace

bool KitStopping()
{
    return kit.request.load(std::memory_order_relaxed) != 0 || kit.quit.load(std::memory_order_relaxed);
}

void initKitVar()
{
    kit.idleCounter = 0;
    kit.blinkTimer = 0;
    kit.lineX = kit.lineY = 0;
    ResetDrawRegisters();
    kit.picStreamLen = 0;
    kit.picStreamPos = 0;
    MakroReset();
    RbufReset();
    SetTermFont();
    term.attr = OutAttr{static_cast<uint8_t>(oled.magX), static_cast<uint8_t>(oled.magY), 4, 0};
    disp.akt = {0, 0, disp.lastCol, disp.lastRow};
    IntTermInit();
    SetGrafikFont(5);
}

void KitLoop(void*)
{
    TraceInterpreterThread();
    // Once per restart: a request breaks the inner loop, restart() clears it and reinitialises,
    // and only quit leaves.
    while (!kit.quit) {
        restart();
        startPowerOnMacro();
        kit.tickEnable = 1;
        while (!KitStopping()) {
            for (;;) {
                // Idle work, which can start macros, runs only while no macro is executing.
                bool atRest = makro.depth == 0;
                if (atRest) {
                    // In driver mode idle work that stays due would spin; after maxBusyPasses the
                    // thread parks until the next event.
                    if (kitSync.syncDriver && ++kitSync.busyPasses > kitSync.maxBusyPasses)
                        KitIdle(false);
                    idleWork();
                }
                if (GetDat())
                    break;
                if (Tracing())
                    TraceIdle();
                KitIdle(atRest);
            }
            if (KitStopping())
                break;
            if (kit.cur != ESC) {
                TerminalOut(kit.cur, kit.demoState != 0);
                if (Tracing())
                    TraceTextEnd();
                continue;
            }
            TermCursorOff();
            KitCommand(WaitBuchst());
            TermCursorOn();
            if (Tracing())
                TraceCommandEnd();
        }
    }
}

int GetDat()
{
    if (KitStopping()) {
        // While stopping, every read succeeds with 0, so a command waiting for arguments runs out
        // instead of blocking, and KitLoop then breaks.
        kit.cur = 0;
        return 1;
    }
    if (kit.yieldRequest.load(std::memory_order_relaxed)) {
        kit.yieldRequest = 0;
        // Let the user interface repaint; the driver has no one to yield to.
        if (!kitSync.syncDriver)
            std::this_thread::yield();
    }
    // Macros come before buffered input. In driver mode a macro that never ends parks after
    // maxMacroBytes bytes, giving the driver control back.
    if (uint8_t depth = makro.depth; depth > 0) {
        if (kitSync.syncDriver && ++kitSync.macroBytes > kitSync.maxMacroBytes)
            KitIdle(false);
        kit.cur = GetMakroDat();
        if (Tracing())
            TraceByte(kit.cur, MakroTraceSource(depth));
        return 1;
    }
    if (RbufHasData()) {
        kit.cur = getRbuf();
        if (Tracing())
            TraceByte(kit.cur, {RbufLastSource(), 0});
        kitSync.busyPasses = 0;   // input is progress: however long, it runs to its end
        return 1;
    }
    return 0;
}

uint8_t WaitDat()
{
    // KitIdle(false) skips the idle-work check, so timers and macro slots are acted on only after
    // the command is complete.
    while (!GetDat())
        KitIdle(false);
    return kit.cur;
}

uint8_t WaitBuchst()
{
    uint8_t c = WaitDat();
    // a to z become A to Z by clearing bit 5; every other byte passes unchanged.
    if (c >= 0x61 && c <= 0x7A)
        c &= 0xDF;
    return c;
}

uint8_t WaitByte()
{
    return WaitDat();
}

namespace {

// A coordinate clamped to the last column or row.
int32_t coordinate(const char* name, int32_t last)
{
    uint8_t v = WaitDat();
    // A byte beyond the last column or row, e.g. x 200 with last column 127, becomes 127, with a
    // warning while tracing.
    if (v <= last)
        return v;
    if (Tracing())
        TraceWarning(std::string(name) + " " + std::to_string(v) + " is beyond the display: clamped to " +
                     std::to_string(last));
    return last;
}

} // namespace

void WaitXYstart()
{
    disp.akt.x1 = coordinate("x", disp.lastCol);
    disp.akt.y1 = coordinate("y", disp.lastRow);
}

void WaitXYend()
{
    disp.akt.x2 = coordinate("x", disp.lastCol);
    disp.akt.y2 = coordinate("y", disp.lastRow);
}

void WaitXYecken()
{
    WaitXYstart();
    WaitXYend();
    // Corners may come in any order; after the swaps x1 <= x2 and y1 <= y2.
    if (disp.akt.x2 < disp.akt.x1)
        std::swap(disp.akt.x1, disp.akt.x2);
    if (disp.akt.y2 < disp.akt.y1)
        std::swap(disp.akt.y1, disp.akt.y2);
}

uint8_t WaitZoom()
{
    // Maps any byte to 1 to 4: 1 to 4 stay, 0 becomes 4, 5 becomes 1.
    return static_cast<uint8_t>(((WaitDat() - 1) & 3) + 1);
}

namespace {

// Counts an 8-bit timer down unless it is 0. The interpreter may reload the
// timer meanwhile; then this tick leaves the new value alone.
void countDown(std::atomic<uint8_t>& t)
{
    uint8_t v = t.load();
    // If the value changed since the load, the exchange fails and this tick is skipped rather than
    // overwriting the reload.
    if (v > 0)
        t.compare_exchange_strong(v, static_cast<uint8_t>(v - 1));
}

} // namespace

void Kit100msInterrupt()
{
    trace.tick++;
    if (kit.tickEnable) {
        countDown(kit.blinkTimer);
        countDown(makro.autoTimer);
        for (MacroSlot& s : makro.slot) {
            uint8_t v = s.countdown.load();
            // A slot becomes due only on the tick that takes its countdown from 1 to 0.
            if (v > 0 && s.countdown.compare_exchange_strong(v, static_cast<uint8_t>(v - 1)) && v == 1)
                s.due = 1;
        }
        // Ticks only raise these requests; idleWork and GetDat act on them in the interpreter
        // thread.
        kit.boardCheckRequest = 1;
        kit.yieldRequest = 1;
    }
    {
        std::lock_guard<std::mutex> l(kitSync.m);
        // ticks ends a KitWaitTicks wait, and events wakes an idle interpreter, so each tick also
        // causes one idle pass.
        kitSync.ticks++;
        kitSync.events++;
    }
    kitSync.wake.notify_all();
}

void KitReset()
{
    kit.request = 0;
    kit.tickEnable = 0;
    kit.boardCheckRequest = 0;
    kit.yieldRequest = 0;
    kit.brightnessRequest = 0;
    kit.voltageRequest = 0;
    kit.demoState = 0;
    kit.termFontRequest = 0;
    kit.quit = false;
    kit.cur = 0;
    kit.idleCounter = 0;
    kit.blinkTimer = 0;
    kit.lineX = kit.lineY = 0;
    kit.picStreamLen = kit.picStreamPos = 0;
    MakroReset();
    CloseRbufFile();
    RbufReset();
    kitSync.ticks = kitSync.waitTick = 0;
}

void KitStart()
{
    if (kitSync.thread.joinable())
        return;
    kit.quit = false;
    {
        std::lock_guard<std::mutex> l(kitSync.m);
        kitSync.ended = false;
    }
    // Setting ended under the lock and notifying parked lets a driver waiting in
    // KitDriverRunUntilIdle return once the thread has ended.
    kitSync.thread = std::thread([] {
        KitLoop(nullptr);
        std::lock_guard<std::mutex> l(kitSync.m);
        kitSync.ended = true;
        kitSync.parked.notify_all();
    });
}

void KitStop()
{
    // Joining from the interpreter thread itself would never return, so that call does nothing.
    if (!kitSync.thread.joinable() || kitSync.thread.get_id() == std::this_thread::get_id())
        return;
    kit.quit = true;
    KitWake();
    kitSync.thread.join();
    kit.quit = false;
}

void StopDemo()
{
    makro.autoMode = KindOff;
    kit.demoState = 0;
    Host_MenuCheck(IdDemo, false);   // the File menu's other checks stay as they are
}

void putTbuf(uint8_t b)
{
    StopDemo();
    term.cursorVisible = 1;
    putRbuf(b, TraceKeys);
}

void KitTimer()
{
    // Pending file bytes stop the demo and move into the ring before the tick is counted.
    if (rbuf.pendingLen > 0) {
        StopDemo();
        File2Rbuf();
    }
    Kit100msInterrupt();
}

void KitWake()
{
    {
        std::lock_guard<std::mutex> l(kitSync.m);
        kitSync.events++;
    }
    kitSync.wake.notify_all();
}

void KitRequestTermFont()
{
    kit.termFontRequest = 1;
    KitWake();
}

void KitRequest(int value)
{
    kit.request = value;
    KitWake();
}

bool KitIdleWorkDue()
{
    // The same conditions idleWork acts on, so KitIdle knows whether sleeping would delay work.
    if (kit.demoState == 1 || kit.boardCheckRequest || kit.brightnessRequest || kit.voltageRequest ||
        kit.termFontRequest)
        return true;
    if (kit.blinkTimer == 0)
        return true;
    if (makro.autoMode && makro.autoTimer == 0)
        return true;
    if (makro.procEnabled)
        for (const MacroSlot& s : makro.slot)
            if (s.due)
                return true;
    return false;
}

void KitIdle(bool idleWork)
{
    std::unique_lock<std::mutex> l(kitSync.m);
    // Something happened since the last look: return at once so the caller checks before sleeping.
    if (kitSync.events != kitSync.seen) {
        kitSync.seen = kitSync.events;   // look again before sleeping
        kitSync.busyPasses = kitSync.macroBytes = 0;
        return;
    }
    if (idleWork && KitIdleWorkDue()) {
        if (kitSync.syncDriver) {
            return;   // the main loop bounds these passes
        } else {
            // Idle work with nothing to wait for: poll, as the firmware does.
            kitSync.wake.wait_for(l, std::chrono::milliseconds(5));
            kitSync.seen = kitSync.events;
            return;
        }
    }
    // Only here does the thread announce itself idle, the state KitDriverRunUntilIdle waits for
    // alongside TickWait.
    kitSync.state = KitSync::IdleWait;
    kitSync.parked.notify_all();
    kitSync.wake.wait(l, [] { return kitSync.events != kitSync.seen; });
    kitSync.seen = kitSync.events;
    kitSync.busyPasses = kitSync.macroBytes = 0;
    kitSync.state = KitSync::Running;
}

void KitWaitTicks(int ticks)
{
    for (int i = 0; i < ticks && !KitStopping(); i++) {
        std::unique_lock<std::mutex> l(kitSync.m);
        // Each round waits for one tick: the current count is stored, the driver sees TickWait on
        // parked and serves a tick, and the wait ends when ticks moves past the stored count or a
        // stop is requested.
        kitSync.waitTick = kitSync.ticks;
        kitSync.state = KitSync::TickWait;
        kitSync.parked.notify_all();
        kitSync.wake.wait(l, [] { return kitSync.ticks != kitSync.waitTick || KitStopping(); });
        kitSync.state = KitSync::Running;
    }
}
