// Everything the interpreter executes, apart from macros, arrives through the
// receive ring: typed characters, files, bytes from other programs and
// pictures converted into commands.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "graphics/bitmap.h"
#include "records/trace.h"

struct Rbuf {
    static constexpr uint32_t RingSize = 0x14000;     // 81,920
    static constexpr uint32_t FileBufSize = 0x16C00;  // 93,184
    static constexpr uint32_t ChunkSize = 4096;

    // The ring has one reader (the interpreter) and writers on both threads.
    // Writers serialise on appendLock; the reader needs no lock.
    uint8_t ring[RingSize];
    // Where each byte came from (a TraceSourceKind), kept while tracing.
    uint8_t ringSource[RingSize];
    std::atomic<uint32_t> wr{0}, rd{0};
    std::mutex appendLock;
    // Input that found the ring full waits here, in order, instead of
    // overwriting bytes not yet read.
    std::vector<uint8_t> overflow;
    std::vector<uint8_t> overflowSource;
    std::atomic<bool> hasOverflow{false};

    // Pending stream: a file or memory block that the timer moves into the
    // ring as room allows. The lock also guards the file and command buffers,
    // which a pending memory block points into.
    std::mutex pendingLock;
    std::atomic<int64_t> pendingLen{0};
    FILE* pendingFile = nullptr;
    const uint8_t* pendingMem = nullptr;

    uint8_t fileBuf[FileBufSize + 1];
    uint8_t cmdBuf[PictureCmdSize];
    uint8_t chunk[ChunkSize];
};

extern Rbuf rbuf;

// Empties the ring, discarding unread input (interpreter restart).
void RbufReset();
bool RbufHasData();
// How many more bytes fit the ring now; 0 while input waits for room.
uint32_t RbufRoom();

void putRbuf(uint8_t b, TraceSourceKind source = TraceInput);
uint8_t getRbuf();
// Where the byte that getRbuf returned last came from.
TraceSourceKind RbufLastSource();
void blk2Rbuf(const uint8_t* p, long n, TraceSourceKind source = TraceInput);

void Ram2buffer(const uint8_t* p, long n);
// Moves as much of the pending stream into the ring as there is room for;
// returns true while some of it is still pending.
bool File2Rbuf();
// Closes a pending file (program exit).
void CloseRbufFile();

void FileOrBild2buffer(char* path, int x, int y);
