// The module's side of the data lines: SPI (chip select low, data taken on
// the rising clock edge, D/C with the eighth bit), the SSD1803A's serial
// frames (a start byte with RS, then each byte as two nibbles, least
// significant bit first) and I2C (start and stop conditions, address,
// control bytes, acknowledge clocks), and the reset line.
#include <array>
#include <cstdio>
#include <cstring>

#include "module/vboard_parts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint8_t Sda = 1, Sck = 2, Dc = 4, Cs = 8, Res = 16, Lines = 31;

const char* busName()
{
    switch (vboard.wiring.bus) {
    case VBus::Spi: return "spi";
    case VBus::I2c: return "i2c";
    case VBus::Frame24: return "frame";
    }
    return "";
}

void deliver(uint8_t v, bool data)
{
    if (vboard.logTransfers)
        VBoardLogByte(v, data);
    VBoardControllerByte(v, data);
}

void endTransfer()
{
    VBoardLogEnd(busName());
    vboard.selected = false;
    vboard.bits = 0;
    vboard.frameBytes = 0;
}

// The reset line went low: whatever was on the way is lost.
void resetAsserted()
{
    VBoard& b = vboard;
    if (b.selected)
        endTransfer();
    b.i2cAwaitAck = false;
    VBoardNote("reset");
    VBoardControllerReset();
}

// One byte of an SSD1803A frame: the start byte, then low and high nibbles.
void frameByte(uint8_t v)
{
    VBoard& b = vboard;
    int index = b.frameBytes++;
    if (b.frameBad)
        return;
    if (index == 0) {
        if ((v & 0x1F) != 0x1F || (v & 0x80)) {
            VBoardError("frame start byte %02X, 1F or 5F expected", v);
            b.frameBad = true;
        } else if (v & 0x20) {
            VBoardError("read frame (start byte %02X): the board does not read", v);
            b.frameBad = true;
        }
        b.rs = v & 0x40;
    } else if (index & 1) {
        b.lowNibble = v & 0x0F;
    } else {
        deliver(static_cast<uint8_t>(b.lowNibble | (v & 0x0F) << 4), b.rs);
    }
}

void clockedBit(uint8_t v, uint8_t changed)
{
    VBoard& b = vboard;
    if (changed & Sda)
        VBoardError("data line changes with the rising clock edge");
    if (b.wiring.bus == VBus::Frame24) {
        b.shift |= (v & Sda) << b.bits;
        if (++b.bits == 8) {
            frameByte(static_cast<uint8_t>(b.shift));
            b.bits = 0;
            b.shift = 0;
        }
        return;
    }
    b.shift = b.shift << 1 | (v & Sda);
    if (++b.bits == 8) {
        deliver(static_cast<uint8_t>(b.shift), v & Dc);
        b.bits = 0;
        b.shift = 0;
    }
}

void chipSelectRose()
{
    VBoard& b = vboard;
    if (b.wiring.bus == VBus::Frame24) {
        int bitsIn = b.frameBytes * 8 + b.bits;
        bool whole = b.bits == 0 && (b.frameBytes & 1);
        if (bitsIn && !whole && !b.frameBad)
            VBoardError("frame cut short by chip select after %d bits", bitsIn);
    } else if (b.bits) {
        VBoardError("byte cut short by chip select after %d bits", b.bits);
    }
    endTransfer();
}

// A pin byte that changes chip select or reset, or clocks outside a transfer.
void spiEvent(uint8_t v, uint8_t changed)
{
    VBoard& b = vboard;
    if ((changed & Res) && !(v & Res))
        resetAsserted();
    if (!(v & Res))
        return;   // held in reset, the controller ignores its inputs
    if ((changed & Cs) && !(v & Cs)) {
        b.selected = true;
        b.bits = 0;
        b.shift = 0;
        b.frameBytes = 0;
        b.frameBad = false;
    }
    if (b.selected && (changed & Cs) && (v & Cs)) {
        chipSelectRose();
        return;
    }
    if (b.selected && (changed & Sck) && (v & Sck))
        clockedBit(v, changed);
}

// The link's own rhythm inside an SPI transfer: eight pairs of pin bytes,
// the clock low then high with the data bit unchanged, chip select low,
// reset high (all data lines driven). Decoded at once, eight pin bytes a
// word, it reads as the bit-by-bit path would read it; anything else goes
// that path.
[[gnu::always_inline]] inline bool wholeByte(const uint8_t* p, uint8_t prev, uint8_t& byte, uint8_t& last)
{
    uint8_t base = static_cast<uint8_t>(p[0] & Lines & ~Sda);
    if ((base & (Sck | Cs | Res)) != Res || (prev & (Cs | Res)) != Res)
        return false;
#if defined(__SSE2__)
    // All 16 at once: every line but the data as the rhythm wants it, and
    // each pair's two data bits alike.
    __m128i w = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(Lines));
    __m128i want = _mm_set1_epi16(static_cast<short>(base | (base | Sck) << 8));
    __m128i rest = _mm_andnot_si128(_mm_set1_epi8(Sda), w);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(rest, want)) != 0xFFFF)
        return false;
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(w, 7)));
    if ((bits ^ bits >> 1) & 0x5555)
        return false;
    // The even bits, first pair first, packed into a byte.
    unsigned t = bits & 0x5555;
    t = (t | t >> 1) & 0x3333;
    t = (t | t >> 2) & 0x0F0F;
    t = (t | t >> 4) & 0x00FF;
    static const auto reversed = [] {
        std::array<uint8_t, 256> r{};
        for (int i = 0; i < 256; i++)
            for (int k = 0; k < 8; k++)
                r[i] |= static_cast<uint8_t>((i >> k & 1) << (7 - k));
        return r;
    }();
    byte = reversed[t];
#else
    constexpr uint64_t Each = 0x0001000100010001, LinesW = 0x1F1F1F1F1F1F1F1F;
    // Moves the data bits of lanes 0..3 to bits 51..48, first pair first.
    constexpr uint64_t Gather = 1ull << 51 | 1ull << 34 | 1ull << 17 | 1;
    unsigned v = 0;
    for (int half = 0; half < 2; half++) {
        uint64_t w;
        std::memcpy(&w, p + 8 * half, 8);
        w &= LinesW;
        uint64_t lo = w & 0x00FF * Each, hi = w >> 8 & 0x00FF * Each;   // clock low, clock high
        if (hi != (lo | Sck * Each) || (lo & ~(Sda * Each)) != base * Each)
            return false;
        v = v << 4 | ((lo & Each) * Gather >> 48 & 15);
    }
    byte = static_cast<uint8_t>(v);
#endif
    last = p[15] & Lines;
    return true;
}

// Decodes whole bytes from pins[i] on while the rhythm holds; returns where
// it stopped. Without a transfer log the controller takes them in runs.
size_t wholeBytes(const uint8_t* pins, size_t n, size_t i, uint8_t& prev)
{
    uint8_t byte, last;
    if (vboard.logTransfers) {
        for (; i + 16 <= n && wholeByte(pins + i, prev, byte, last); i += 16) {
            deliver(byte, last & Dc);
            prev = last;
        }
        return i;
    }
    uint8_t run[64];
    size_t k = 0;
    bool dc = false;
    for (; i + 16 <= n && wholeByte(pins + i, prev, byte, last); i += 16) {
        if (k == sizeof run || (k && dc != static_cast<bool>(last & Dc))) {
            VBoardControllerRun(run, k, dc);
            k = 0;
        }
        dc = last & Dc;
        run[k++] = byte;
        prev = last;
    }
    if (k)
        VBoardControllerRun(run, k, dc);
    return i;
}

void spiRun(const uint8_t* pins, size_t n, uint8_t inputs)
{
    VBoard& b = vboard;
    uint8_t prev = b.lines;
    bool whole = b.wiring.bus == VBus::Spi && inputs == 0;
    for (size_t i = 0; i < n; i++) {
        if (whole && b.selected && b.bits == 0) {
            size_t from = i;
            i = wholeBytes(pins, n, i, prev);
            if (i == n)
                break;
            if (i != from) {
                i--;   // the loop steps on to the first pin byte after the run
                continue;
            }
        }
        uint8_t v = (pins[i] | inputs) & Lines;
        uint8_t changed = v ^ prev;
        if (!changed)
            continue;
        prev = v;
        // Inside a transfer only the clock's rising edge matters.
        if (!(changed & (Cs | Res)) && b.selected) {
            if ((changed & Sck) && (v & Sck))
                clockedBit(v, changed);
        } else {
            spiEvent(v, changed);
        }
    }
    b.lines = prev;
}

// --- I2C ---------------------------------------------------------------------

// A stop or a repeated start is set up with one more clock pulse, which
// the module shifts in like a bit; more than that is a byte cut short.
int bitsCutShort()
{
    return vboard.bits > 1 ? vboard.bits - 1 : 0;
}

void i2cStart()
{
    VBoard& b = vboard;
    if (b.selected) {
        if (b.i2cAwaitAck)
            VBoardError("missing acknowledge clock before a repeated start");
        else if (bitsCutShort())
            VBoardError("byte cut short by a start condition after %d bits", bitsCutShort());
        endTransfer();
    }
    b.selected = true;
    b.bits = 0;
    b.shift = 0;
    b.frameBytes = 0;
    b.i2cAwaitAck = false;
    b.i2cAddressed = false;
    b.i2cControl = 0;
}

void i2cStop()
{
    VBoard& b = vboard;
    if (!b.selected)
        return;
    if (b.i2cAwaitAck)
        VBoardError("missing acknowledge clock before the stop condition");
    else if (bitsCutShort())
        VBoardError("byte cut short by the stop condition after %d bits", bitsCutShort());
    if (b.i2cAddressed && b.i2cControl == 1)
        VBoardError("control byte without the byte it announces");
    b.i2cAwaitAck = false;
    endTransfer();
}

void i2cByte(uint8_t v, uint8_t lines)
{
    VBoard& b = vboard;
    if (b.frameBytes++ == 0) {
        // The controller's SA0 input is the D/C line.
        uint8_t own = (lines & Dc) ? 0x7A : 0x78;
        VBoardLogByte(v, 2);
        b.i2cAddressed = (v & 0xFE) == own && !(v & 1);
        if ((v & 0xFE) != own)
            VBoardError("I2C address %02X, the module answers to %02X", v, own);
        else if (v & 1)
            VBoardError("I2C read from the module: the board does not read");
        return;
    }
    if (!b.i2cAddressed)
        return;
    if (b.i2cControl == 0) {
        if (v & 0x3F)
            VBoardError("I2C control byte %02X, 80 C0 00 or 40 expected", v);
        b.i2cData = v & 0x40;
        b.i2cControl = (v & 0x80) ? 1 : 2;
        return;
    }
    if (b.i2cControl == 1)
        b.i2cControl = 0;
    deliver(v, b.i2cData);
}

void i2cEvent(uint8_t v, uint8_t prev)
{
    VBoard& b = vboard;
    uint8_t changed = v ^ prev;
    if ((changed & Res) && !(v & Res))
        resetAsserted();
    if (!(v & Res))
        return;
    if ((changed & Sda) && (v & Sck) && (prev & Sck)) {
        if (v & Sda)
            i2cStop();
        else
            i2cStart();
        return;
    }
    if (!(changed & Sck) || !(v & Sck) || !b.selected)
        return;
    if (changed & Sda)
        VBoardError("data line changes with the rising clock edge");
    if (b.i2cAwaitAck) {
        // The board drives the data line high for the module's acknowledge;
        // low here means the bits have slipped against the clocks.
        if (!(v & Sda))
            VBoardError("acknowledge clock with the data line held low: a missing acknowledge clock?");
        b.i2cAwaitAck = false;
        return;
    }
    b.shift = b.shift << 1 | (v & Sda);
    if (++b.bits == 8) {
        b.bits = 0;
        b.i2cAwaitAck = true;
        i2cByte(static_cast<uint8_t>(b.shift), v);
        b.shift = 0;
    }
}

void i2cRun(const uint8_t* pins, size_t n, uint8_t inputs)
{
    VBoard& b = vboard;
    uint8_t prev = b.lines;
    for (size_t i = 0; i < n; i++) {
        uint8_t v = (pins[i] | inputs) & Lines;
        if (v == prev)
            continue;
        i2cEvent(v, prev);
        prev = v;
    }
    b.lines = prev;
}

}   // namespace

void VBoardWrite(const uint8_t* pins, size_t n)
{
    VBoard& b = vboard;
    if (n == 0)
        return;
    if (b.module < 0) {
        VBoardError("no module plugged: %zu pin bytes dropped", n);
        return;
    }
    if (!b.bitBang) {
        VBoardError("data lines not in bit-bang mode: %zu pin bytes dropped", n);
        return;
    }
    uint8_t inputs = static_cast<uint8_t>(~b.direction);
    if (b.wiring.bus == VBus::I2c)
        i2cRun(pins, n, inputs);
    else
        spiRun(pins, n, inputs);
}
