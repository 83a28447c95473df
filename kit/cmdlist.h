// Command streams as readable source: one command a line, its arguments
// named (`ESC "GD" x1=0 y1=0 x2=127 y2=63`). The listing compiles back into
// the same bytes (docs/command-source.md), and the command monitor shows
// the same lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/trace.h"

// The source's name of a control byte (NUL .. US, SP, DEL), or nullptr.
const char* ByteName(uint8_t b);

// Whole listing, every byte included. With `brief`, the data of pictures
// and picture streams is summed up in a comment instead of listed, which
// no longer compiles back.
std::string ListCommands(const uint8_t* p, size_t n, bool brief = false);

// "file", "keys", "macro 12", "poweron macro 5", ...
std::string TraceSourceName(const TraceSource& s);
// A command monitor entry as lines: tick, source and the brief listing, or
// "warning: ..." for a warning.
std::string FormatTraceEntry(const TraceEntry& e);
