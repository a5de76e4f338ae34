// SPDX-License-Identifier: LGPL-2.1-or-later
// A minimal shell window on Core: loads the part of one part plugin, shows it
// and prints the clock's signals.
#include <VantrelInterface/core.h>

#include <Zo/zoparts_part.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolBar>

#include <cstdio>

namespace
{
// Parses the command line, asks the window to create the named part, and puts that part's widget
// in the middle of the window. A part that cannot be created ends the program with exit code 1
// before the window is shown. After that the event loop runs, and the window's clock signals are
// printed until the window closes or the requested number of minute signals has arrived.
void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    // Output to a pipe or file is usually block buffered; flushing lets a reader see each line as
    // it is printed.
    std::fflush(stdout);
}

// No plug-ins are kept here, so there is nothing to select or report as current, and main() places
// the part's widget itself.
class HostWindow : public VantrelInterface::Core
{
public:
    void showPlugin(VantrelInterface::Plugin *) override { }
    void selectPlugin(const QString &) override { }
    VantrelInterface::Plugin *currentPlugin() const override { return nullptr; }
    void pluginPartCreated(VantrelInterface::Plugin *, ZoParts::Part *) override { }
};
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrel-host-example"));
    QCoreApplication::addLibraryPath(QStringLiteral(VANTREL_EXAMPLE_PLUGIN_DIR));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loads a part into a host window and prints the clock."));
    parser.addHelpOption();
    const QCommandLineOption minutes(QStringLiteral("minutes"),
        QStringLiteral("Quit after <n> minute signals (0: run until closed)."), QStringLiteral("n"),
        QStringLiteral("0"));
    const QCommandLineOption library(QStringLiteral("part"), QStringLiteral("Part library to load."),
        QStringLiteral("name"), QStringLiteral("hellopart"));
    parser.addOption(minutes);
    parser.addOption(library);
    parser.process(app);

    HostWindow window;
    window.setWindowTitle(QStringLiteral("Vantrel host example"));
    // The temporary byte array lives until the end of this full expression, so the pointer is
    // valid only during the call.
    ZoParts::Part *part = window.createPart(parser.value(library).toLatin1().constData());
    if (!part) {
        say(QStringLiteral("Could not load the part: %1").arg(window.lastErrorMessage()));
        return 1;
    }
    window.setCentralWidget(part->widget());
    window.activatePart(part);
    window.resize(640, 400);
    window.show();
    const QToolBar *bar = window.toolBar(QStringLiteral("mainToolBar"));
    say(QStringLiteral("Loaded part \"%1\" on the %2 platform; its tool bar shows %3 action(s).")
            .arg(parser.value(library), QGuiApplication::platformName())
            .arg(bar ? bar->actions().size() : 0));

    // Text that is not a number gives 0, which also means no limit.
    const int quitAfter = parser.value(minutes).toInt();
    int seen = 0;
    QObject::connect(&window, &VantrelInterface::Core::dayChanged, &window,
        [](const QDate &day) { say(QStringLiteral("dayChanged %1").arg(day.toString(Qt::ISODate))); });
    // Capturing the counters by reference works because both live in main() until exec() returns.
    // With a limit of 2, the first signal makes seen 1 and the second makes it 2 and quits; with 0
    // the count is never touched.
    QObject::connect(&window, &VantrelInterface::Core::minuteChanged, &window, [&](const QDateTime &now) {
        say(QStringLiteral("minuteChanged %1").arg(now.toString(Qt::ISODate)));
        if (quitAfter > 0 && ++seen >= quitAfter)
            QCoreApplication::quit();
    });
    return app.exec();
}
