// Pin bytes of the starter board's data lines, built from the pin table
// alone (bit 0 serial data, 1 clock, 2 D/C, 3 chip select, 4 reset, idle
// 0xFF), and the voltage setter's CBUS calls: what a correct link sends, and
// the pieces to build a faulty one. Used by the virtual board's tests, its
// benchmark and its fuzz seeds.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

struct PinWave {
    static constexpr uint8_t Idle = 0xFF, Sda = 1, Sck = 2, Dc = 4, Cs = 8, Res = 16;
    std::vector<uint8_t> pins;

    // One SPI group of raw bits (first bit first): chip select low, D/C,
    // each bit set with the falling clock and taken on the rising one.
    void spiBits(const std::vector<int>& bits, bool data)
    {
        uint8_t p = Idle & ~Cs;
        pins.push_back(p);
        p = data ? p | Dc : p & ~Dc;
        for (int bit : bits) {
            p = static_cast<uint8_t>(bit ? p | Sda : p & ~Sda);
            pins.push_back(p & ~Sck);
            pins.push_back(p | Sck);
        }
        pins.push_back(p | Sck | Cs);
    }

    static std::vector<int> msbFirst(const std::vector<uint8_t>& bytes)
    {
        std::vector<int> bits;
        for (uint8_t b : bytes)
            for (int i = 7; i >= 0; i--)
                bits.push_back(b >> i & 1);
        return bits;
    }

    void spi(const std::vector<uint8_t>& bytes, bool data) { spiBits(msbFirst(bytes), data); }

    // The SSD1803A frame: start byte 1F or 5F, the low nibble, the high
    // nibble, each padded with four 0 bits, all least significant bit first.
    static std::vector<int> frameBits(uint8_t value, bool rs)
    {
        uint32_t w = (rs ? 0x5Fu : 0x1Fu) | (value & 0x0Fu) << 8 | (value >> 4 & 0x0Fu) << 16;
        std::vector<int> bits;
        for (int i = 0; i < 24; i++)
            bits.push_back(w >> i & 1);
        return bits;
    }

    // Unlike an SPI group, the frame shows RS on D/C from its first step on.
    void frame(uint8_t value, bool rs)
    {
        size_t first = pins.size();
        spiBits(frameBits(value, rs), rs);
        if (!rs)
            pins[first] &= ~Dc;
    }

    void i2cStart()
    {
        uint8_t p = Idle & ~Cs & ~Sda;
        pins.insert(pins.end(), 2, p);
        pins.insert(pins.end(), 2, static_cast<uint8_t>(p & ~Sck));
    }

    // Eight bits and, unless left out, the acknowledge clock with SDA high.
    void i2cByte(uint8_t v, bool ackClock = true)
    {
        uint8_t p = Idle & ~Cs & ~Sck;
        for (int i = 0; i < (ackClock ? 9 : 8); i++) {
            int bit = i < 8 ? v >> (7 - i) & 1 : 1;
            p = static_cast<uint8_t>(bit ? p | Sda : p & ~Sda);
            pins.insert(pins.end(), 2, p);
            pins.insert(pins.end(), 2, static_cast<uint8_t>(p | Sck));
            pins.insert(pins.end(), 2, p);
        }
    }

    void i2cStop()
    {
        uint8_t p = Idle & ~Cs & ~Sck & ~Sda;
        pins.insert(pins.end(), 2, p);
        pins.insert(pins.end(), 2, static_cast<uint8_t>(p | Sck));
        pins.insert(pins.end(), 2, static_cast<uint8_t>(p | Sck | Sda));
        pins.push_back(p | Sck | Sda | Cs);
    }

    // Bytes behind the 0x7A address, each with its control byte.
    void i2c(const std::vector<uint8_t>& bytes, bool data)
    {
        i2cStart();
        i2cByte(0x7A);
        for (uint8_t b : bytes) {
            i2cByte(data ? 0xC0 : 0x80);
            i2cByte(b);
        }
        i2cStop();
    }

    void end() { pins.push_back(Idle); }
};

// The voltage setter's frame as a list of FT_SetBitMode calls (mask, mode):
// clock low, select low, 16 bits (command 0x11, then the value) each set
// with the clock low and clocked high, then the data lines back in bit-bang
// mode with their direction.
inline std::vector<std::pair<uint8_t, uint8_t>> SetterCalls(int value, bool supplyOn)
{
    std::vector<std::pair<uint8_t, uint8_t>> calls;
    uint8_t v = supplyOn ? 0xFF : 0xF7;
    v &= ~2;
    calls.push_back({v, 0x20});
    v &= ~4;
    calls.push_back({v, 0x20});
    int w = 0x1100 + value;
    for (int i = 15; i >= 0; i--) {
        v = static_cast<uint8_t>((v & ~1) | (w >> i & 1));
        calls.push_back({v, 0x20});
        v |= 2;
        calls.push_back({v, 0x20});
        v &= ~2;
    }
    calls.push_back({static_cast<uint8_t>(v | 7), 1});
    return calls;
}
