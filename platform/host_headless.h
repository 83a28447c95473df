// A host without a window: it records what the core asked of it, so that
// tests can check it and lumetta-render can report errors on stderr.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"

struct HeadlessHost {
    bool recordRepaints = false;   // keep every rectangle (tests only; unbounded)
    std::vector<HostRect> repaints;
    long repaintCount = 0;
    HostRect repaintUnion{0, 0, 0, 0};   // bounding box since the last reset
    int resizes = 0;
    int clientWidth = 0, clientHeight = 0;   // the last resize
    bool regionSet = false;
    std::vector<HostRect> region;
    std::string title;
    std::map<int, bool> enabled;
    std::map<int, bool> topEnabled;   // menu-bar popups by position
    std::map<int, bool> checked;
    std::vector<std::string> errors;
    std::vector<int> commands;     // window commands run
    bool echoErrors = false;       // also print errors on stderr
    // Editors that answer message requests: title part -> answer.
    std::map<std::string, uint32_t> editors;
};

extern HeadlessHost headlessHost;

void HeadlessHost_Reset();
