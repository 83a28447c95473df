// The simulator core's only way to the window system. Every program links
// exactly one implementation: the Qt window in app/, or the headless host
// (tests, lumetta-render). Calls may arrive from the interpreter thread.
#pragma once
#include <cstdint>
#include <vector>

// A rectangle of window pixels; right and bottom are exclusive.
struct HostRect {
    int left, top, right, bottom;
    bool operator==(const HostRect&) const = default;
};

// Repaints a rectangle of the main window, in window pixels; right and
// bottom are exclusive.
void Host_Repaint(int left, int top, int right, int bottom);
// Sizes the main window so that its client area is width x height window
// pixels, keeping its top-left corner; a menu bar that wraps onto a second
// line must not take height from the client area. zoom is the window pixels
// per display pixel that the paint uses from now on.
void Host_ResizeToModule(int width, int height, int zoom);
// Clips the main window to the union of the rectangles, given in client
// pixels; the caption and the menu bar lie outside them.
void Host_SetRegion(const std::vector<HostRect>& rects, bool redraw);
// Removes the clipping: the whole window with its frame shows again.
void Host_ClearRegion(bool redraw);
void Host_SetTitle(const char* title);
void Host_MenuEnable(int id, bool enabled);
// Enables a popup of the menu bar by its position (0 is "&File").
void Host_MenuEnableTop(int position, bool enabled);
void Host_MenuCheck(int id, bool checked);
// Runs a command of the main window by its id (platform/commandids.h); a
// second start brings the first to the front this way.
void Host_RunCommand(int id);
// The brightness (IdBrightness) and supply-voltage (IdDisplayVcc) windows:
// closes one, or sets its slider and labels from the current value.
void Host_CloseToolWindow(int id);
void Host_RefreshToolWindow(int id);
// Message box with the caption "Error: QV Lumetta".
void Host_ShowError(const char* text);
// Sends message `msg` (both parameters 0) to an editor program that listens
// on a socket whose name contains `titlePart` (platform/wmsocket.h). Returns
// false when no such editor is there; one that does not answer in time
// counts as answering 0.
bool Host_AskEditor(const char* titlePart, uint32_t msg, uint32_t* answer);
