/*
 * Stands in for the window system by storing each Host_ call's arguments in the one global
 * headlessHost, where tests read them back. HeadlessHost_Reset returns every field to its default,
 * including recordRepaints, echoErrors and the editors table, so these must be set after a reset.
 */
#include "platform/host_headless.h"

#include <algorithm>
#include <cstdio>

#include "platform/host.h"

HeadlessHost headlessHost;

void HeadlessHost_Reset()
{
    headlessHost = HeadlessHost{};
}

void Host_Repaint(int left, int top, int right, int bottom)
{
    HeadlessHost& h = headlessHost;
    HostRect r{left, top, right, bottom};
    // The first repaint since a reset sets the bounding box and later ones widen it: (0,0,10,10)
    // then (5,5,20,8) give (0,0,20,10).
    if (h.repaintCount == 0) {
        h.repaintUnion = r;
    } else {
        h.repaintUnion.left = std::min(h.repaintUnion.left, left);
        h.repaintUnion.top = std::min(h.repaintUnion.top, top);
        h.repaintUnion.right = std::max(h.repaintUnion.right, right);
        h.repaintUnion.bottom = std::max(h.repaintUnion.bottom, bottom);
    }
    h.repaintCount++;
    if (h.recordRepaints)
        h.repaints.push_back(r);
}

void Host_ResizeToModule(int width, int height, int)
{
    headlessHost.resizes++;
    headlessHost.clientWidth = width;
    headlessHost.clientHeight = height;
}

void Host_SetRegion(const std::vector<HostRect>& rects, bool)
{
    headlessHost.regionSet = true;
    headlessHost.region = rects;
}

void Host_ClearRegion(bool)
{
    headlessHost.regionSet = false;
    headlessHost.region.clear();
}

void Host_SetTitle(const char* title)
{
    headlessHost.title = title;
}

void Host_MenuEnable(int id, bool enabled)
{
    headlessHost.enabled[id] = enabled;
}

void Host_MenuEnableTop(int position, bool enabled)
{
    headlessHost.topEnabled[position] = enabled;
}

void Host_MenuCheck(int id, bool checked)
{
    headlessHost.checked[id] = checked;
}

void Host_RunCommand(int id)
{
    headlessHost.commands.push_back(id);
}

// No windows to close or refresh without a window system.
void Host_CloseToolWindow(int) {}
void Host_RefreshToolWindow(int) {}

void Host_ShowError(const char* text)
{
    headlessHost.errors.emplace_back(text);
    if (headlessHost.echoErrors)
        std::fprintf(stderr, "Error: %s\n", text);
}

bool Host_AskEditor(const char* titlePart, uint32_t, uint32_t* answer)
{
    // The title part must equal a key of editors exactly; msg is not looked at.
    auto it = headlessHost.editors.find(titlePart);
    if (it == headlessHost.editors.end())
        return false;
    *answer = it->second;
    return true;
}
