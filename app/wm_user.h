// The receiver of the messages of other programs and of a second start
// (platform/wmsocket.h): raw bytes for the interpreter, a file name handed
// over in chunks, the size query. The window's instance server feeds it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wmsocket.h"

struct WmUser {
    static constexpr int HandOverSize = WmHandOverLength + 1;
    char handOver[HandOverSize] = {};
};

extern WmUser wmUser;

// The answer to the size query: width x 65,536 + height, plus 1 with grey
// mode on a grey-capable module; 0 for the text layouts.
uint32_t SizeQueryAnswer();

// One connection of another program: the bytes of a record not yet whole.
struct WmConnection {
    int fd = -1;
    uint8_t partial[WmRecordSize] = {};
    int have = 0;
};

enum class WmServed { Open, Closed, Full };

// Reads what the connection has sent and handles every whole record
// (user-interface thread). Raw bytes are read only as far as the
// interpreter's ring has room for them: Full means some wait in the socket,
// holding the sender back; serve the connection again later. Closed: the
// other side has gone (or misbehaved); close the connection.
WmServed WmServe(WmConnection& c);

// Handles one received record (user-interface thread); returns the answer
// of a message that has one (the size query), else 0. Records of other
// numbers are ignored.
uint32_t WmUserMessage(const WmRecord& r);
// True for the messages whose sender waits for an answer.
bool WmUserAnswers(uint32_t msg);
