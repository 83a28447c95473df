// lumetta: the desktop simulator.
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/paths.h"
#include "app/startup.h"
#include "kit/preview.h"
#include "module/ftdi.h"
#include "platform/wmsocket.h"
#include "qt/instance.h"
#include "qt/monitor.h"
#include "qt/recorder.h"
#include "qt/serialport.h"
#include "kit/kitmain.h"
#include "kit/oled.h"
#include "kit/rbuf.h"
#include "qt/mainwindow.h"

namespace {

int signalPipe[2];

// The position check: a window that would reach past the screens is moved
// back onto them.
void CorrectPosition(int& x, int& y, int w, int h)
{
    QRect v = QGuiApplication::primaryScreen()->virtualGeometry();
    if (x + w > v.x() + v.width())
        x = v.x() + v.width() - w;
    if (x < v.x())
        x = v.x() + 10;
    if (y + h > v.y() + v.height())
        y = v.y() + v.height() - h;
    if (y < v.y())
        y = v.y() + 10;
}

} // namespace

int main(int argc, char** argv)
{
    // One instance per program name: a second start hands its file to the
    // first and ends, before it needs a display.
    std::string baseName = ProgramBaseName(argv[0]);
    std::string socketPath = InstanceSocketPath(baseName);
    std::string programFolder = ProgramFolder();
    if (argc == 2 && std::string(argv[1]) == "--paths") {
        std::fputs(DescribePaths(programFolder, ProgramPathsFromEnvironment(programFolder, baseName), socketPath).c_str(),
                   stdout);
        return 0;
    }
    std::string file = FirstFileArgument(argc, argv);
    if (HandOverToFirstInstance(socketPath, file.empty() ? file : std::filesystem::absolute(file).string()))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName("lumetta");
    QApplication::setApplicationVersion(LUMETTA_VERSION);
    QCommandLineParser cli;
    cli.setApplicationDescription("QV Lumetta: a simulator for QV OLED display modules.");
    cli.addHelpOption();
    cli.addVersionOption();
    cli.addOption({"serial", "Open the serial port for host software at start (Tools > Serial Port)."});
    cli.addOption({"paths", "Print the folders in use (settings, data image, preview files) and end."});
    cli.addPositionalArgument("file", "A command or picture file to load at start.", "[file]");
    cli.process(app);

    // Settings and data image live beside the program, named after it, so
    // that copies of the program keep their own; an installed program keeps
    // them in the user's folders.
    ProgramPaths paths = ProgramPathsFromEnvironment(programFolder, baseName);
    const std::string& iniPath = paths.settingsFile;
    GetPrivateProfile(iniPath);
    CorrectPosition(settings.xpos, settings.ypos, 170, 200);
    CoreStart start;
    start.settings = settings;
    // Lumetta.bin beside the program replaces the built-in image; without it
    // the built-in image alone counts.
    start.imageFile = paths.dataFolder + "Lumetta.bin";
    start.programFolder = paths.dataFolder;
    start.board = settings.board;
    ftdi.serial = BoardSerialNumber(baseName);
    ftdi.virtualLogLines = 2000;   // the Virtual Module window shows the latest
    StartCore(start);

    MainWindow window;
    InstanceServer instance(&window);
    instance.listen(socketPath);
    SerialPortServer serial(&window, baseName);
    CommandMonitor monitor(&window);
    if (settings.serial || cli.isSet("serial"))
        serial.open();
    Recorder recorder(&window);
    window.move(settings.xpos, settings.ypos);
    if (settings.ontop)
        window.setWindowFlag(Qt::WindowStaysOnTopHint);

    // A polite end (logout, kill) closes the window like the menu does, so
    // that the settings are saved.
    if (pipe(signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
        QObject::connect(notifier, &QSocketNotifier::activated, &window, &QWidget::close);
        std::signal(SIGTERM, [](int) { (void)!write(signalPipe[1], "x", 1); });
        std::signal(SIGINT, [](int) { (void)!write(signalPipe[1], "x", 1); });
    }

    KitStart();
    // Qt ends the process with exit() when the display goes away; the
    // interpreter thread must be stopped before the records it waits on are
    // destroyed, or the exit never completes.
    std::atexit([] { KitStop(); });
    // A file named on the command line stays on the display: the preview
    // file shows only once it changes.
    GetAktModuleFileTime();
    if (!cli.positionalArguments().isEmpty()) {
        MarkPreviewShown();
        window.loadFile(cli.positionalArguments().first());
    }
    SetTitle();
    window.show();

    int rc = app.exec();

    KitStop();
    mainWindow = nullptr;
    CloseRbufFile();
    settings.xpos = window.x();
    settings.ypos = window.y();
    WritePrivateProfile(iniPath);
    FTDIfree();
    return rc;
}
