// Check marks and enabled states of the menus, set from the settings and the
// interpreter's state.
#pragma once

// "&Demo", "&Show Window", "&Zoom Window (2x)", "Always On &Top".
void CheckMenuFile();
// The module items, the character-ROM items (enabled for the text layouts
// only) and "Set extern View 180°"; enables "&Color" and "&Help".
void CheckMenuModule();
// The colour items: the current module colour is checked; "Set Brightness"
// while its window is open, and with "admin" set "Set Display VCC" likewise.
void CheckMenuColor();
