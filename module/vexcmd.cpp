// Command files: lines of raw controller commands (C) and data (D) that go
// straight to the real module, for trying out controller commands by hand.
#include <mutex>

#include "module/ftdi.h"
#include "module/vex.h"

namespace {

bool numberStart(char c)
{
    return (c >= '0' && c <= '9') || c == '$' || c == '%';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

uint8_t code(char c)
{
    return static_cast<uint8_t>(c);
}

// A quoted string: each character up to the same quote or a control
// character, one byte each. The position after it.
const char* sendString(const char* p, int dc)
{
    char quote = *p++;
    for (; code(*p) >= 32 && *p != quote; p++)
        VexByteOut(code(*p), dc);
    return *p == quote ? p + 1 : p;
}

// A number, a range "a ~ b" or a sum "a + b + ...". A "~" or "+" without a
// number counts 0; sums may be written with or without blanks.
const char* sendNumber(const char* p, int dc)
{
    uint8_t a, b;
    p = nextchar(getvalue(p, &a));
    if (*p == '~') {
        p = getvalue(nextchar(p + 1), &b);
        for (int v = a; v <= b; v++)
            VexByteOut(static_cast<uint8_t>(v), dc);
        return p;
    }
    while (*p == '+') {
        p = nextchar(getvalue(nextchar(p + 1), &b));
        a = static_cast<uint8_t>(a + b);
    }
    VexByteOut(a, dc);
    return p;
}

}   // namespace

const char* nextline(const char* p)
{
    while (code(*p) >= 32)
        p++;
    while (*p && code(*p) < 32)
        p++;
    return p;
}

const char* nextvalue(const char* p)
{
    while (*p && !numberStart(*p) && *p != '"' && *p != '\'' && *p != ';' && *p != '\r' && *p != '\n')
        p++;
    return p;
}

const char* nextchar(const char* p)
{
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}

const char* getvalue(const char* p, uint8_t* value)
{
    unsigned v = 0;
    if (*p == '$') {
        for (p++; hexDigit(*p) >= 0; p++)
            v = (v << 4 | hexDigit(*p)) & 0xFF;
    } else if (*p == '%') {
        for (p++; *p == '0' || *p == '1'; p++)
            v = (v << 1 | (*p - '0')) & 0xFF;
    } else {
        for (; *p >= '0' && *p <= '9'; p++)
            v = (v * 10 + (*p - '0')) & 0xFF;
    }
    *value = static_cast<uint8_t>(v);
    return p;
}

void VexCommandsOut(const char* text)
{
    // The file's bytes go out together: no refresh of the interpreter
    // thread lands between them.
    std::lock_guard<std::recursive_mutex> g(ftdi.lock);
    const char* p = nextline(text);
    while (*p) {
        if (*p == 'C' || *p == 'D') {
            int dc = *p == 'D';
            p = nextvalue(p + 1);
            while (code(*p) > 32 && *p != ';') {
                p = *p == '"' || *p == '\'' ? sendString(p, dc) : sendNumber(p, dc);
                p = nextvalue(p);
            }
        }
        p = nextline(p);
    }
}
