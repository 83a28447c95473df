/*
 * Loads and stores the global Settings record as integer keys of one profile section, plus a
 * one-letter font and a board name. Tables of keys, each binding a name to a Settings member
 * through a pointer to member, drive both directions. Reading fills a fresh default record, clamps
 * it, and only then copies it into the global. Writing starts from the file as loaded and sets
 * keys on it.
 */
#include "records/settings.h"

#include <cstdio>

#include "platform/profile.h"

Settings settings;

namespace {

const char Section[] = "Lumetta";

// One integer key: its name, the Settings member it fills through a pointer to member, and whether
// WritePrivateProfile stores it from the table.
struct Key {
    const char* name;
    Settings::Int Settings::*field;
    bool saved;
};

// In file order. "font" sits between "brightness" and "greymode" and is
// handled apart, being a letter.
const Key keysBeforeFont[] = {
    {"xpos", &Settings::xpos, true},
    {"ypos", &Settings::ypos, true},
    {"ShowWindow", &Settings::showWindow, true},
    {"ZoomWindow", &Settings::zoomWindow, true},
    {"ontop", &Settings::ontop, true},
    {"TrayIcon", &Settings::trayIcon, false},
    {"module", &Settings::module, true},
    {"view180", &Settings::view180, true},
    {"color", &Settings::color, true},
    {"brightnessX", &Settings::brightnessX, true},
    {"brightnessY", &Settings::brightnessY, true},
    {"brightness", &Settings::brightness, true},
};

const Key keysAfterFont[] = {
    {"greymode", &Settings::greymode, true},
    {"voltX", &Settings::voltX, true},
    {"voltY", &Settings::voltY, true},
    {"admin", &Settings::admin, false},
};

const Key ownKeys[] = {
    {"serial", &Settings::serial, true},
};

void readInt(const Profile& p, const Key& k, Settings& s)
{
    // sscanf takes the leading number, so "12px" gives 12 while "px" leaves the default in place.
    if (auto v = ProfileGet(p, Section, k.name)) {
        int n;
        if (std::sscanf(v->c_str(), "%d", &n) == 1)
            s.*k.field = n;
    }
}

void writeInt(Profile& p, const Key& k, const Settings& s)
{
    // get() turns the atomic wrapper into a plain int for std::to_string.
    ProfileSet(p, Section, k.name, std::to_string((s.*k.field).get()));
}

const char* const boardNames[] = {"auto", "d2xx", "libftdi", "virtual", "none"};

} // namespace

BoardKind BoardKindFromName(const std::string& name)
{
    for (int k = 0; k < 5; k++)
        if (name == boardNames[k])
            return static_cast<BoardKind>(k);
    return BoardKind::Auto;
}

const char* BoardKindName(BoardKind kind)
{
    int k = static_cast<int>(kind);
    // An out-of-range kind is written as "auto", which is also what BoardKindFromName makes of an
    // unknown name.
    return boardNames[k >= 0 && k < 5 ? k : 0];
}

void SettingsClamp(Settings& s)
{
    const Settings defaults;
    if (s.module < 0 || s.module > 16)
        s.module = defaults.module;
    if (s.color < 0 || s.color > 4)
        s.color = defaults.color;
    if (s.zoomWindow != 1 && s.zoomWindow != 2)
        s.zoomWindow = defaults.zoomWindow;
    if (s.font != 'B' && s.font != 'C')
        s.font = 'A';
    // Any non-zero value becomes 1, so a stored 5 is read back as 1.
    s.serial = s.serial != 0;
}

void GetPrivateProfile(const std::string& path)
{
    Profile p = ProfileLoad(path);
    Settings s;
    for (const Key& k : keysBeforeFont)
        readInt(p, k, s);
    // Only exactly "B" or "C" picks another ROM; "b" or "Cyrillic" give A.
    if (auto v = ProfileGet(p, Section, "font"))
        s.font = *v == "B" || *v == "C" ? (*v)[0] : 'A';
    for (const Key& k : keysAfterFont)
        readInt(p, k, s);
    if (auto v = ProfileGet(p, Section, "board"))
        s.board = BoardKindFromName(*v);
    for (const Key& k : ownKeys)
        readInt(p, k, s);
    SettingsClamp(s);
    // The global receives only values that already went through SettingsClamp.
    settings = s;
}

bool WritePrivateProfile(const std::string& path)
{
    Profile p = ProfileLoad(path);
    for (const Key& k : keysBeforeFont)
        if (k.saved)
            writeInt(p, k, settings);
    ProfileSet(p, Section, "font", std::string(1, settings.font.get()));
    ProfileSet(p, Section, "greymode", std::to_string(settings.greymode));
    if (settings.admin) {
        ProfileSet(p, Section, "voltX", std::to_string(settings.voltX));
        ProfileSet(p, Section, "voltY", std::to_string(settings.voltY));
    }
    ProfileSet(p, Section, "board", BoardKindName(settings.board));
    for (const Key& k : ownKeys)
        writeInt(p, k, settings);
    return ProfileSave(p, path);
}
