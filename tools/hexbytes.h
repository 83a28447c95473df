// Bytes written as hex pairs on a command line: "1b 44 53", "1B4453" and
// "1b,44,53" are the same three bytes.
#pragma once
#include <string>

// Appends the bytes to `out`; false for anything but hex digits, blanks and
// commas, or an odd number of digits.
bool ParseHex(const std::string& s, std::string& out);
