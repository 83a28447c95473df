// The settings of the simulator (section "Lumetta" of the settings file),
// with their defaults.
#pragma once
#include <atomic>
#include <string>

// Which way to the starter board (key "board"); Auto tries the vendor's
// D2XX library, then libftdi1.
enum class BoardKind { Auto, D2xx, Libftdi, Virtual, None };

// "auto", "d2xx", "libftdi", "virtual" or "none"; anything else is Auto.
BoardKind BoardKindFromName(const std::string& name);
const char* BoardKindName(BoardKind kind);

// A setting that the user interface changes while the interpreter thread
// reads it (the colour, the character ROM, the module): every access is
// atomic, yet the record copies like plain values.
template <typename T>
class SharedValue {
public:
    SharedValue(T v = T{}) : value(v) {}
    SharedValue(const SharedValue& o) : value(o.get()) {}
    SharedValue& operator=(const SharedValue& o)
    {
        value.store(o.get());
        return *this;
    }
    SharedValue& operator=(T v)
    {
        value.store(v);
        return *this;
    }
    operator T() const { return get(); }
    T get() const { return value.load(); }

private:
    std::atomic<T> value;
};

struct Settings {
    using Int = SharedValue<int>;
    Int xpos = 100, ypos = 60;
    Int showWindow = 1;
    Int zoomWindow = 1;     // 1 or 2
    Int ontop = 0;
    Int trayIcon = 0;
    Int module = 1;         // catalogue index 0..16
    Int view180 = 0;
    Int color = 0;          // 0..4
    Int brightnessX = 100, brightnessY = 100;
    Int brightness = 64;
    SharedValue<char> font = 'A';   // character ROM of the text module: A, B or C
    Int greymode = 0;
    Int voltX = 100, voltY = 300;
    Int admin = 0;
    // Keys of our own, after the firmware's.
    BoardKind board = BoardKind::Auto;
    Int serial = 0;         // 1: the serial port is opened at start
};

extern Settings settings;

// Brings values that index tables into their ranges: a module, colour or
// zoom outside them takes its default, a font other than B or C is A.
void SettingsClamp(Settings& s);

// Reads section "Lumetta" of the settings file; missing keys and values that
// are no number keep their defaults.
void GetPrivateProfile(const std::string& path);
// Writes the settings back, keeping everything else in the file. "TrayIcon"
// and "admin" are never written, "voltX" and "voltY" only in admin mode; our
// own keys ("board", "serial") come after the firmware's.
bool WritePrivateProfile(const std::string& path);
