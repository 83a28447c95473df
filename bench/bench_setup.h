// Shared set-up of the benchmarks: a module selected as at program start.
#pragma once
#include "app/startup.h"
#include "platform/host_headless.h"

inline void SelectModule(int module)
{
    HeadlessHost_Reset();
    CoreStart start;
    start.settings.module = module;
    start.erasedImage = true;
    StartCore(start);
}
