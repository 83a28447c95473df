// A link backend for tests: it records every call and hands it on to the
// virtual board, whose log shows what the module decoded; its board can be
// pulled out.
#pragma once
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "module/ftdi.h"
#include "module/vboard.h"
#include "platform/host_headless.h"
#include "records/catalogue.h"

// Every call the link made, and a board that can be pulled.
struct Recorder {
    std::vector<std::vector<uint8_t>> writes;
    std::vector<std::pair<uint8_t, uint8_t>> modes;
    int opens = 0, closes = 0;
    bool plugged = true;
    void clear()
    {
        writes.clear();
        modes.clear();
        opens = closes = 0;
    }
};

inline Recorder rec;

inline const LinkBackend recordingBackend = {
    "recording",
    false,
    [] { return true; },
    [] {},
    [](const char*) -> void* {
        rec.opens++;
        if (!rec.plugged)
            return nullptr;
        if (vboard.module != oled.index)
            VBoardPlug(oled.index);
        return &rec;
    },
    [](void*, uint32_t) {},
    [](void*, uint8_t mask, uint8_t mode) {
        rec.modes.push_back({mask, mode});
        VBoardBitMode(mask, mode);
    },
    [](void*, const uint8_t* b, size_t n) {
        if (!rec.plugged)
            return false;
        rec.writes.emplace_back(b, b + n);
        VBoardWrite(b, n);
        return true;
    },
    [](void*) { rec.closes++; },
    [](void*) { return rec.plugged; },
    [](uint32_t*) { return false; },
};

// The core started with `chosen` (erased data image) and a recorded board
// attached: opened, the module reset and refreshed, as the board check does.
inline void AttachRecordedBoard(const Settings& chosen)
{
    HeadlessHost_Reset();
    CoreStart core;
    core.settings = chosen;
    core.erasedImage = true;
    StartCore(core);
    VBoardReset();
    rec = Recorder{};
    ASSERT_EQ(FTDIinitWith(&recordingBackend), 1);
    ASSERT_EQ(CheckVexStarterBoard(), 1);
}
