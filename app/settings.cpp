/*
 * Holds the program-wide settings and repairs out-of-range fields.
 */
#include "app/settings.h"

Settings settings;

void SettingsClamp(Settings& s)
{
    const Settings defaults;
    // Each bad field takes the default-constructed value, except font, which falls back to 'A'.
    if (s.module < 0 || s.module > 16)
        s.module = defaults.module;
    if (s.color < 0 || s.color > 4)
        s.color = defaults.color;
    if (s.zoomWindow != 1 && s.zoomWindow != 2)
        s.zoomWindow = defaults.zoomWindow;
    if (s.font != 'B' && s.font != 'C')
        s.font = 'A';
}
