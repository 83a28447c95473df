// The settings of the simulator (section "Lumetta" of the settings file),
// with their defaults.
#pragma once
#include <string>

// Which way to the starter board (key "board"); Auto tries the vendor's
// D2XX library, then libftdi1.
enum class BoardKind { Auto, D2xx, Libftdi, Virtual, None };

// "auto", "d2xx", "libftdi", "virtual" or "none"; anything else is Auto.
BoardKind BoardKindFromName(const std::string& name);
const char* BoardKindName(BoardKind kind);

struct Settings {
    int xpos = 100, ypos = 60;
    int showWindow = 1;
    int zoomWindow = 1;     // 1 or 2
    int ontop = 0;
    int trayIcon = 0;
    int module = 1;         // catalogue index 0..16
    int view180 = 0;
    int color = 0;          // 0..4
    int brightnessX = 100, brightnessY = 100;
    int brightness = 64;
    char font = 'A';        // character ROM of the text module: A, B or C
    int greymode = 0;
    int voltX = 100, voltY = 300;
    int admin = 0;
    // Keys of our own, after the firmware's.
    BoardKind board = BoardKind::Auto;
    int serial = 0;         // 1: the serial port is opened at start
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
