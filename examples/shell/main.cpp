// SPDX-License-Identifier: LGPL-2.1-or-later
// vantrel-shell: the Vantrel shell. It loads its components from plugin
// files, shows their summaries on an overview page and each component's
// part on demand, and takes over the components' programs while it runs.
#include "demolook.h"
#include "demotranslations.h"
#include "sampledata.h"
#include "shellwindow.h"
#include "toolbarpanelstyle.h"
#include "tour.h"
#include "windowbus.h"

#include <VantrelInterface/pimuniqueapplication.h>
#include <VantrelInterface/uniqueapphandler.h>

#include <Zo/zoaboutdata.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtCore/QPointer>

#include <cstdio>
#include <ctime>
#include <memory>

namespace
{
// Starts the shell as one instance per session and owns its window from creation to deletion.
// main() first looks for a tour, because the tour's environment must be in place before the
// application object exists; then it parses the options, hands over to a shell that already runs,
// or goes on to open a window. A component asked for on the command line travels through
// ShellApplication, which keeps the name until setWindow() gives it a window to select it in.
// openShell() builds the window for both the normal run and the tour, and main() deletes it after
// the event loop or the tour has ended.
QCommandLineOption componentOption()
{
    return QCommandLineOption(QStringLiteral("component"),
        QCoreApplication::translate("main", "Shows the component <id> (notes, agenda, tasks, overview)."),
        QStringLiteral("id"));
}

// The shell runs once per session too: a second start shows the running
// shell, on the component it asks for.
class ShellApplication : public VantrelInterface::PimUniqueApplication
{
public:
    ShellApplication(int &argc, char **argv[])
        : PimUniqueApplication(argc, argv)
    {
        // Before main() makes the program's texts.
        VantrelDemo::loadTranslations();
    }

    // The options are read again here with a parser of their own, since the arguments may come
    // from a later start and not from this process's command line. Without a window yet, the
    // component is kept in m_component for setWindow().
    int activate(const QStringList &arguments, const QString &) override
    {
        QCommandLineParser parser;
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(componentOption());
        parser.addOption(QCommandLineOption(QStringLiteral("sample-data")));
        // Not read here, but declared so that the parser takes the directory after --tour as its
        // value and not as a positional argument.
        parser.addOption(QCommandLineOption(QStringLiteral("tour"), QString(), QStringLiteral("dir")));
        // parse() and not process(): process() would end the running shell on --help or on a
        // mistyped option.
        parser.parse(arguments);
        if (parser.isSet(componentOption()))
            m_component = parser.value(componentOption());
        if (m_window && !m_component.isEmpty()) {
            m_window->selectPlugin(m_component);
            // Forgotten once used, so that a later start without --component leaves the user on
            // the component shown.
            m_component.clear();
        }
        return 0;
    }

    // main() calls this after restoreSession(), so a component asked for on the command line wins
    // over the one saved in the session.
    void setWindow(ShellWindow *window)
    {
        m_window = window;
        if (m_window && !m_component.isEmpty()) {
            m_window->selectPlugin(m_component);
            m_component.clear();
        }
    }

private:
    // Becomes null when main() deletes the window, so activate() cannot reach a deleted one.
    QPointer<ShellWindow> m_window;
    QString m_component;
};

// With VANTREL_DEMO_REPORT_SHOWN=1 the shell writes "shown <clock reading>"
// on stdout once its window has been painted and put on the screen for the
// first time (the system's monotonic clock, in nanoseconds): what
// scripts/bench times a start to. With VANTREL_DEMO_REPORT_SHOWN=quit it
// also quits then, for profiling a start.
class ShownReport : public QObject
{
public:
    static QString requested() { return qEnvironmentVariable("VANTREL_DEMO_REPORT_SHOWN"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The window paints all of its widgets and then puts the frame
            // on the screen in one go: a call queued now runs after both.
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    timespec now {};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    std::fflush(stdout);
                    if (requested() == QLatin1String("quit"))
                        QCoreApplication::quit();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The tour works in a data and settings folder of its own under its
// output folder, so that it never touches the user's notes.
QString tourDirectory(int argc, char **argv)
{
    // Both spellings are accepted: "--tour /tmp/t" gives the next argument, "--tour=/tmp/t" the
    // text after its first 7 characters. A last "--tour" without a directory gives an empty
    // string, which main() takes as no tour.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--tour") && i + 1 < argc)
            return QString::fromLocal8Bit(argv[i + 1]);
        if (arg.startsWith(QLatin1String("--tour=")))
            return arg.mid(7);
    }
    return QString();
}

ShellWindow *openShell()
{
    auto *window = new ShellWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->loadPlugins();
    if (VantrelDemo::WindowBus::scriptingRequested()) {
        auto *bus = new VantrelDemo::WindowBus(window);
        bus->setComponentAccess([window] { return window->currentComponent(); },
            [window](const QString &id) {
                if (id != QLatin1String("overview") && !window->plugin(id))
                    return false;
                window->selectPlugin(id);
                return true;
            });
    }
    VantrelInterface::UniqueAppHandler::setMainWidget(window);
    return window;
}
}

int main(int argc, char *argv[])
{
    const QString tour = tourDirectory(argc, argv);
    const QString base = tour.isEmpty() ? QString() : QDir(tour).absolutePath();
    // The folder is looked at before anything is written to it.
    const QString unsuitableFolder = tour.isEmpty() ? QString() : Tour::unsuitableFolder(base);
    if (!tour.isEmpty() && unsuitableFolder.isEmpty()) {
        // Only the environment is set here; the folder is prepared once the
        // session is known to suit the tour.
        qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(base + QStringLiteral("/cache")));
        // The tour drives the shell and the programs it starts over the bus.
        qputenv("VANTREL_DEMO_SCRIPTING", "1");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base + QStringLiteral("/runtime")));
    }

    ShellApplication app(argc, &argv);
    QCoreApplication::setOrganizationName(QStringLiteral("vantrel-demo"));
    ZoAboutData about(
        QStringLiteral("vantrel_shell"), QCoreApplication::translate("main", "Vantrel"), QStringLiteral("0.1"));
    about.setShortDescription(QCoreApplication::translate("main", "Notes, agenda and tasks in one window."));
    app.setAboutData(about);
    QCommandLineParser *parser = app.cmdArgs();
    parser->addOption(componentOption());
    const QCommandLineOption sampleOption(QStringLiteral("sample-data"),
        QCoreApplication::translate("main", "Gives empty components a few example items."));
    parser->addOption(sampleOption);
    const QCommandLineOption tourOption(QStringLiteral("tour"),
        QCoreApplication::translate("main", "Runs the scripted tour, writing screenshots and a report into <dir>."),
        QStringLiteral("dir"));
    parser->addOption(tourOption);
    parser->process(app);

    if (!tour.isEmpty()) {
        // Each tour starts from nothing, in a folder of its own: nothing is
        // deleted in a folder the tour did not make, nor while a shell runs.
        QString why = unsuitableFolder.isEmpty() ? Tour::unsuitableSession() : unsuitableFolder;
        if (why.isEmpty() && Tour::prepareFolder(base, &why)) {
            const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
            if (runtime == base + QStringLiteral("/runtime")) {
                QDir().mkpath(runtime);
                QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        }
        if (!why.isEmpty()) {
            std::fprintf(stderr, "%s\n",
                qPrintable(QCoreApplication::translate("main", "vantrel-shell: cannot run the tour: %1").arg(why)));
            return 2;
        }
    }
    if (!VantrelInterface::PimUniqueApplication::start(QCoreApplication::arguments())) {
        std::printf("%s\n",
            qPrintable(QCoreApplication::translate("main", "Vantrel already runs; it was brought to the front.")));
        return 0;
    }

    VantrelDemo::setUpLook();
    // Before the first widget: the window's bars are made with the style
    // they are drawn with.
    ToolBarPanelStyle::useForApplication();
    if (!tour.isEmpty() || parser->isSet(sampleOption))
        addSampleData();

    int result = 0;
    std::unique_ptr<ShellWindow> window;
    if (!tour.isEmpty()) {
        result = Tour(tour).run([&] {
            window.reset(openShell());
            app.setWindow(window.get());
            return window.get();
        });
    } else {
        if (ShownReport::requested() == QLatin1String("1") || ShownReport::requested() == QLatin1String("quit"))
            app.installEventFilter(new ShownReport);
        window.reset(openShell());
        window->restoreSession();
        app.setWindow(window.get());
        window->show();
        result = app.exec();
    }
    VantrelInterface::UniqueAppHandler::setMainWidget(nullptr);
    window.reset();
    return result;
}
