// Messages between programs over local (Unix domain) sockets: what a second
// start hands to the first, what other programs send to a running simulator,
// and the requests to editor programs. A message is a record of three 32-bit
// little-endian words: message number, wParam, lParam. A message that asks
// something (the size query, the editor request) is answered with one 32-bit
// little-endian word.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WmRecord {
    uint32_t msg = 0, wParam = 0, lParam = 0;
    bool operator==(const WmRecord&) const = default;
};

constexpr int WmRecordSize = 12;
constexpr uint32_t WmRawBytes = 0x400;   // + n: n raw bytes (1..8) for the interpreter
constexpr uint32_t WmMarker = 0x40A;     // begin (wParam 0) or end (2: load the file) of a hand-over
constexpr uint32_t WmChunk = 0x40A;      // + n: n bytes of the hand-over string (1..8)
constexpr size_t WmHandOverLength = 255;   // the longest file name a hand-over carries
constexpr uint32_t WmCommand = 0x111;      // wParam: a menu command id
constexpr uint32_t WmSizeQuery = 0x43C;    // answered: display size and grey flag
constexpr uint32_t WmEditorRequest = 0x43D;   // answered by an editor: nonzero = it supplies the content

// n bytes (1..8), b0 first, into the two parameters: b0 and b2 in wParam's
// low bytes, b1, b3, b4, b5 in lParam, b6 and b7 in wParam's high bytes.
void buf2wlParam(const uint8_t* bytes, int n, uint32_t* wParam, uint32_t* lParam);
// The opposite; buf holds n + 1 bytes, a zero is stored after the n.
void wlParam2buf(uint8_t* buf, int n, uint32_t wParam, uint32_t lParam);

// The begin marker and the text in chunks of up to 8 bytes.
void SendString(std::vector<WmRecord>& out, const std::string& text);
// SendString and the end marker that loads the file the text names.
void SendCmdLine(std::vector<WmRecord>& out, const std::string& text);
// Raw bytes for the interpreter, in records of up to 8 bytes, in order.
void SendRawBytes(std::vector<WmRecord>& out, const uint8_t* bytes, size_t n);

void PutWmRecord(const WmRecord& r, uint8_t out[WmRecordSize]);
WmRecord GetWmRecord(const uint8_t in[WmRecordSize]);

// The folder of the user's sockets: $XDG_RUNTIME_DIR, else a folder of the
// user's own in the temporary folder (made, mode 0700, when missing).
std::string SocketFolder();
// The socket of the simulator whose program base name is `name`.
std::string InstanceSocketPath(const std::string& name);

// Listens on the socket at `path` (non-blocking); a socket file that nobody
// listens on any more (its program died) is taken over. -1 when another
// program listens there, or the socket cannot be made.
int ListenSocket(const std::string& path);
// Connects to the socket at `path`; -1 when nobody listens there.
int ConnectSocket(const std::string& path);
// Writes all records; false when the other side went away.
bool SendWmRecords(int fd, const std::vector<WmRecord>& records);
// Reads a 32-bit answer within `timeoutMs`; false on time-out or end.
bool ReadWmAnswer(int fd, uint32_t* answer, int timeoutMs);

// Asks the first program that listens on a socket of the socket folder whose
// name contains `namePart` (an editor: "DizaZozari", "RederiRazo"): sends
// `msg` with both parameters 0 and waits at most `timeoutMs` for the answer.
// False when no such program listens; an editor that does not answer in time
// counts as answering 0.
bool AskSocketProgram(const std::string& namePart, uint32_t msg, uint32_t* answer, int timeoutMs);
