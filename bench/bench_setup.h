// Shared set-up of the benchmarks: a module selected as at program start.
#pragma once
#include "app/oled.h"
#include "app/settings.h"
#include "kit/extflash.h"
#include "platform/host_headless.h"
#include "render/palette.h"

inline void SelectModule(int module)
{
    HeadlessHost_Reset();
    settings = Settings{};
    settings.module = module;
    LoadDataImage(nullptr, 0, nullptr);
    InitPalette();
    NewOled(0);
}
