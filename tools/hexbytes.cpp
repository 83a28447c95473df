/*
 * Turns hex text into bytes, one byte per two digits; blanks, tabs and commas may sit anywhere,
 * even inside a pair, so "1 b" gives one byte.
 */
#include "tools/hexbytes.h"

bool ParseHex(const std::string& s, std::string& out)
{
    int nibbles = 0;
    unsigned v = 0;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == ',')
            continue;
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v << 4 | d;
        if (++nibbles % 2 == 0) {
            out.push_back(static_cast<char>(v));
            v = 0;
        }
    }
    // An odd digit count fails, but bytes already appended stay in out.
    return nibbles % 2 == 0;
}
