// A serial port for the user's own host software: a pseudo-terminal whose
// other end a program opens like a serial device. Every byte written to it
// goes to the interpreter's input, in order, exactly like bytes from other
// programs. While the input is full nothing more is read, so the writer is
// held back by the terminal's own flow control and nothing is lost.
#pragma once
#include <string>

struct SerialPort {
    int master = -1;    // our end of the pseudo-terminal
    int slave = -1;     // held open, so that the port outlives its users
    std::string device; // /dev/pts/N
    std::string link;   // a stable name for scripts: <socket folder>/lumetta/<base name>.tty
};

extern SerialPort serialPort;

// Opens the port for the program `baseName` in raw mode and lays the link;
// false (and no port) when the system has no pseudo-terminals to give.
bool SerialOpen(const std::string& baseName);
void SerialClose();

enum class SerialServed { Idle, Moved, Full };
// Moves what has been written to the port into the interpreter's input, as
// far as it has room (user-interface thread). Idle: nothing was waiting;
// Moved: all that waited went in; Full: some waits still, call again
// shortly.
SerialServed SerialServe();

// The line settings the other side has set, e.g. "115200 8N1": shown, not
// enforced.
std::string SerialLineSettings();
// For the user: "Serial port /dev/pts/3 (9600 8N1), also <link>", or
// "Serial port closed".
std::string SerialDescribe();
