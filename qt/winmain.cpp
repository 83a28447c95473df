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

QStringList arguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; i++)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

void describe(QCommandLineParser& cli)
{
    cli.setApplicationDescription("QV Lumetta: a simulator for QV OLED display modules.");
    cli.addHelpOption();
    cli.addVersionOption();
    cli.addOption({"serial", "Open the serial port for host software at start (Tools > Serial Port)."});
    cli.addOption({"paths", "Print the folders in use (settings, data image, preview files) and end."});
    cli.addPositionalArgument("file", "A command or picture file to load at start.", "[file]");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName("lumetta");
    QCoreApplication::setApplicationVersion(LUMETTA_VERSION);
    std::string baseName = ProgramBaseName(argv[0]);
    std::string socketPath = InstanceSocketPath(baseName);
    std::string programFolder = ProgramFolder();
    // --help, --version and --paths answer without a display, and before a
    // running instance would be asked to come to the front. Everything else
    // is checked once the application has taken its own options (-platform
    // ...).
    {
        QCommandLineParser early;
        describe(early);
        early.parse(arguments(argc, argv));
        if (early.isSet("help") || early.isSet("help-all")) {
            // Without the application object Qt does not know the program's name.
            QString text = early.helpText().replace("<executable_name>", QString::fromStdString(ProgramBaseName(argv[0])));
            std::fputs(qPrintable(text), stdout);
            return 0;
        }
        if (early.isSet("version")) {
            std::printf("lumetta %s\n", LUMETTA_VERSION);
            return 0;
        }
        if (early.isSet("paths")) {
            ProgramPaths paths = ProgramPathsFromEnvironment(programFolder, baseName);
            std::fputs(DescribePaths(programFolder, paths, socketPath).c_str(), stdout);
            return 0;
        }
    }

    // One instance per program name: a second start hands its file to the
    // first and ends, before it needs a display.
    std::string file = FirstFileArgument(argc, argv);
    if (HandOverToFirstInstance(socketPath, file.empty() ? file : std::filesystem::absolute(file).string()))
        return 0;

    QApplication app(argc, argv);
    QApplication::setWindowIcon(LumettaIcon());
    QCommandLineParser cli;
    describe(cli);
    cli.process(app);

    // Settings and data image live beside the program, named after it, so
    // that copies of the program keep their own; an installed program keeps
    // them in the user's folders.
    ProgramPaths paths = ProgramPathsFromEnvironment(programFolder, baseName);
    const std::string& iniPath = paths.settingsFile;
    GetPrivateProfile(iniPath);
    int x = settings.xpos, y = settings.ypos;
    CorrectPosition(x, y, 170, 200);
    settings.xpos = x;
    settings.ypos = y;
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
    window.showAtStart();

    int rc = app.exec();

    KitStop();
    mainWindow = nullptr;
    CloseRbufFile();
    WritePrivateProfile(iniPath);
    FTDIfree();
    return rc;
}
