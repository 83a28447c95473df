// The Qt window as the core's host. The interpreter thread calls in here;
// everything that touches a widget is queued onto the user-interface thread.
#include <QMetaObject>

#include "qt/mainwindow.h"
#include "platform/host.h"
#include "platform/wmsocket.h"

namespace {

// Posts the work to mainWindow's thread as a queued call. Each caller's lambda captures its
// arguments by value, so the call does not depend on the caller's stack when it runs later. With
// no main window, the call is dropped.
template <typename F>
void onUiThread(F f)
{
    if (mainWindow)
        QMetaObject::invokeMethod(mainWindow, f, Qt::QueuedConnection);
}

} // namespace

void Host_Repaint(int left, int top, int right, int bottom)
{
    // This call is not queued: noteRepaint protects its rectangle with a mutex and queues its own
    // flush. The host's right and bottom edges are exclusive while QRect's are inclusive, hence
    // the -1; (0, 0, 128, 64) becomes columns 0..127 and rows 0..63.
    if (mainWindow)
        mainWindow->noteRepaint(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void Host_ResizeToModule(int width, int height, int zoom)
{
    onUiThread([width, height, zoom] { mainWindow->resizeToModule(width, height, zoom); });
}

void Host_SetRegion(const std::vector<HostRect>& rects, bool redraw)
{
    onUiThread([rects, redraw] { mainWindow->setRegion(rects, redraw); });
}

void Host_ClearRegion(bool redraw)
{
    // An empty rectangle list makes setRegion return to the framed window.
    onUiThread([redraw] { mainWindow->setRegion({}, redraw); });
}

void Host_SetTitle(const char* title)
{
    // The text is converted on the calling thread, so the queued call holds its own copy rather
    // than the caller's pointer.
    QString t = QString::fromLatin1(title);
    onUiThread([t] { mainWindow->setWindowTitle(t); });
}

void Host_MenuEnable(int id, bool enabled)
{
    onUiThread([id, enabled] { mainWindow->menuEnable(id, enabled); });
}

void Host_MenuEnableTop(int position, bool enabled)
{
    onUiThread([position, enabled] { mainWindow->menuEnableTop(position, enabled); });
}

void Host_MenuCheck(int id, bool checked)
{
    onUiThread([id, checked] { mainWindow->menuCheck(id, checked); });
}

void Host_RunCommand(int id)
{
    onUiThread([id] { mainWindow->menuCommand(id); });
}

void Host_CloseToolWindow(int id)
{
    onUiThread([id] { mainWindow->closeToolWindow(id); });
}

void Host_RefreshToolWindow(int id)
{
    onUiThread([id] { mainWindow->refreshToolWindow(id); });
}

void Host_ShowError(const char* text)
{
    QString t = QString::fromLatin1(text);
    onUiThread([t] { mainWindow->showError(t); });
}

// This runs on the calling thread, not queued, because the caller needs the answer right away.
bool Host_AskEditor(const char* titlePart, uint32_t msg, uint32_t* answer)
{
    // An editor that does not answer in time must not freeze the interpreter.
    return AskSocketProgram(titlePart, msg, answer, 500);
}
