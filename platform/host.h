// The simulator core's only way to the window system. Every program links
// exactly one implementation: the Qt window in app/, or the headless host
// (tests, lumetta-render). Calls may arrive from the interpreter thread.
#pragma once
#include <cstdint>

// Repaints a rectangle of the main window, in window pixels; right and
// bottom are exclusive.
void Host_Repaint(int left, int top, int right, int bottom);
// Sizes the main window to the current module's photograph and zoom.
void Host_ResizeToModule();
void Host_SetTitle(const char* title);
void Host_MenuEnable(int id, bool enabled);
void Host_MenuCheck(int id, bool checked);
// Message box with the caption "Error: QV Lumetta".
void Host_ShowError(const char* text);
// Sends message `msg` (both parameters 0) to an editor program whose window
// title contains `titlePart`. Returns false when no such editor answers.
bool Host_AskEditor(const char* titlePart, uint32_t msg, uint32_t* answer);
