/*
 * Serves a pseudo-terminal as a serial port. SerialOpen creates the master and slave pair in raw
 * mode at 115200, stores both descriptors in the shared serialPort and lays a symlink to the slave
 * device. SerialServe, called repeatedly, drains the non-blocking master into the interpreter's
 * receive ring, and SerialClose undoes all of it. SerialOpen closes any earlier port first, so
 * calling it again reopens from scratch. SerialLineSettings and SerialDescribe only read the
 * slave's current terminal settings for display.
 */
#include "app/serial.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "kit/kitmain.h"
#include "kit/rbuf.h"
#include "platform/wmsocket.h"

SerialPort serialPort;

namespace {

// Pairs a termios speed constant with its baud number, because speed_t values are codes, not
// rates.
struct Speed {
    speed_t code;
    int baud;
};
const Speed speeds[] = {{B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
                        {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
                        {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
                        {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
                        {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};

} // namespace

bool SerialOpen(const std::string& baseName)
{
    SerialClose();
    int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0)
        return false;
    // A failure in grantpt, unlockpt or ptsname leaves name null and s at -1, so the master is
    // closed below.
    const char* name = grantpt(m) == 0 && unlockpt(m) == 0 ? ptsname(m) : nullptr;
    int s = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (s < 0) {
        close(m);
        return false;
    }
    termios t;
    // Raw mode lets every byte pass unchanged; the speed is only a starting value the other side
    // may change.
    tcgetattr(s, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B115200);
    tcsetattr(s, TCSANOW, &t);
    // The master is made non-blocking so that SerialServe's read returns at once when nothing
    // waits, instead of stalling the user-interface thread.
    fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
    serialPort.master = m;
    serialPort.slave = s;
    serialPort.device = name;
    std::string folder = SocketFolder() + "/lumetta";
    // A failing mkdir (for instance, when the folder already exists) is ignored; only symlink's
    // result decides whether the link is kept.
    mkdir(folder.c_str(), 0700);
    serialPort.link = folder + "/" + baseName + ".tty";
    // A link left from an earlier run would make symlink fail, so it is removed first.
    unlink(serialPort.link.c_str());
    if (symlink(name, serialPort.link.c_str()) != 0)
        serialPort.link.clear();
    return true;
}

void SerialClose()
{
    if (serialPort.master < 0)
        return;
    close(serialPort.master);
    close(serialPort.slave);
    if (!serialPort.link.empty())
        unlink(serialPort.link.c_str());
    // Resets the descriptors to -1 and clears the names, which is what the other functions test.
    serialPort = SerialPort{};
}

SerialServed SerialServe()
{
    if (serialPort.master < 0)
        return SerialServed::Idle;
    SerialServed result = SerialServed::Idle;
    for (;;) {
        uint8_t buf[4096];
        // It never reads more than the ring can take, so unread bytes stay in the pseudo-terminal
        // and hold the writer back.
        uint32_t room = std::min<uint32_t>(RbufRoom(), sizeof buf);
        if (room == 0)
            return SerialServed::Full;
        ssize_t n = read(serialPort.master, buf, room);
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing waiting, or nobody has the port open: both leave it as it is.
        if (n <= 0)
            return result;
        // Arriving bytes stop a running demo before they are queued.
        if (kit.demoState != 0)
            StopDemo();
        blk2Rbuf(buf, n, TraceProgram);
        result = SerialServed::Moved;
    }
}

std::string SerialLineSettings()
{
    termios t;
    if (serialPort.slave < 0 || tcgetattr(serialPort.slave, &t) != 0)
        return {};
    speed_t code = cfgetospeed(&t);
    int baud = 0;
    for (const Speed& s : speeds)
        if (s.code == code)
            baud = s.baud;
    // Any CSIZE value other than CS5, CS6 or CS7 is reported as 8 bits.
    int bits = (t.c_cflag & CSIZE) == CS5 ? 5 : (t.c_cflag & CSIZE) == CS6 ? 6 : (t.c_cflag & CSIZE) == CS7 ? 7 : 8;
    char parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
    // For example, B9600 with CS7, PARENB, PARODD and no CSTOPB gives "9600 7O1"; a speed missing
    // from the table shows as 0.
    return std::to_string(baud) + " " + std::to_string(bits) + parity + (t.c_cflag & CSTOPB ? "2" : "1");
}

std::string SerialDescribe()
{
    if (serialPort.master < 0)
        return "Serial port closed";
    std::string s = "Serial port " + serialPort.device + " (" + SerialLineSettings() + ")";
    if (!serialPort.link.empty())
        s += ", also " + serialPort.link;
    return s;
}
