/*
 * Drives the interpreter thread from the caller's thread: each call feeds input, a tick or a
 * request, then blocks in KitDriverRunUntilIdle until the interpreter reports itself parked. The
 * handshake runs through kitSync under its mutex, and syncDriver makes the interpreter bound its
 * busy idle passes and macro bytes.
 */
#include "kit/kitdriver.h"

#include <vector>

#include "kit/kitmain.h"
#include "kit/kitsync.h"
#include "kit/rbuf.h"

void KitDriverStart()
{
    {
        std::lock_guard<std::mutex> l(kitSync.m);
        kitSync.syncDriver = true;
        kitSync.state = KitSync::Running;
        kitSync.events = kitSync.seen = 0;
        kitSync.busyPasses = kitSync.macroBytes = 0;
    }
    KitStart();
    KitDriverRunUntilIdle();
}

void KitDriverStop()
{
    KitStop();
}

void KitDriverRunUntilIdle()
{
    std::unique_lock<std::mutex> l(kitSync.m);
    for (long served = 0;; served++) {
        kitSync.parked.wait(l, [] {
            return kitSync.ended || (kitSync.state == KitSync::IdleWait && kitSync.events == kitSync.seen) ||
                   (kitSync.state == KitSync::TickWait && kitSync.ticks == kitSync.waitTick);
        });
        // A tick wait is served with a tick here, which moves ticks past waitTick and wakes the
        // interpreter; maxServedTicks caps how many are served in one call.
        if (kitSync.ended || kitSync.state == KitSync::IdleWait || served == kitSync.maxServedTicks)
            return;
        l.unlock();
        Kit100msInterrupt();
        l.lock();
    }
}

void KitDriverInput(const uint8_t* p, size_t n)
{
    // Feed in ring-sized steps so that large inputs never wait in overflow.
    while (n > 0) {
        // At most half the ring goes in before the interpreter is run to idle again.
        size_t step = std::min<size_t>(n, Rbuf::RingSize / 2);
        blk2Rbuf(p, static_cast<long>(step));
        KitDriverRunUntilIdle();
        p += step;
        n -= step;
    }
}

void KitDriverInput(const std::string& bytes)
{
    KitDriverInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void KitDriverTicks(int n)
{
    for (int i = 0; i < n; i++) {
        KitTimer();
        KitDriverRunUntilIdle();
    }
}

void KitDriverFile(const std::string& path)
{
    std::vector<char> name(path.begin(), path.end());
    name.push_back(0);
    FileOrBild2buffer(name.data(), 0, 0);
    for (;;) {
        // Bytes still pending stop a running demo before each chunk, as KitTimer does.
        if (rbuf.pendingLen > 0)
            StopDemo();
        bool more = File2Rbuf();
        KitDriverRunUntilIdle();
        if (!more)
            break;
    }
}

void KitDriverRequest(int value)
{
    KitRequest(value);
    KitDriverRunUntilIdle();
}
