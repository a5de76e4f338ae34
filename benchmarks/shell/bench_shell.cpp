// SPDX-License-Identifier: LGPL-2.1-or-later
// A small shell built on Core and Plugin, the subject of the start-up and
// idle figures. It does per component what the demo shell does: it loads the
// component's plugin file, makes the plug-in (which joins the window's GUI
// factory and takes its bus name through its watcher), lists it in the side
// bar and puts its summary on the overview page.
//
//   bench_shell [--components <dir>] [--quit-when-shown]
//
// The components are those the library lists in <dir> alone
// (VANTRELINTERFACE_PLUGIN_PATH with VANTRELINTERFACE_PLUGIN_PATH_ONLY=1),
// as a shell finds installed ones; a damaged file is named on stderr. When the window has painted
// for the first time the shell writes "shown <clock reading>" on stdout and,
// with --quit-when-shown, quits; otherwise it stays idle until it is killed.
// The application name comes from VANTREL_BENCH_APP.
#include "benchclock.h"

#include <VantrelInterface/componentplugins.h>
#include <VantrelInterface/core.h>
#include <VantrelInterface/pimuniqueapplication.h>
#include <VantrelInterface/plugin.h>
#include <VantrelInterface/summary.h>
#include <VantrelInterface/uniqueapphandler.h>

#include <Zo/zoaboutdata.h>
#include <Zo/zopluginfactory.h>
#include <Zo/zopluginmetadata.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QFile>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

using VantrelInterface::Plugin;

namespace
{
bool quitWhenShown = false;

// A status bar label that reports the window's first paint: by then the
// whole window, this label included, has been laid out and drawn.
class ShownMarker : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (m_reported)
            return;
        m_reported = true;
        BenchClock::report("shown", BenchClock::now());
        if (quitWhenShown)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }

private:
    bool m_reported = false;
};

class ShellWindow : public VantrelInterface::Core
{
public:
    ShellWindow()
        : m_sideBar(new QListWidget(this))
        , m_stack(new QStackedWidget(this))
    {
        auto *central = new QWidget(this);
        auto *layout = new QHBoxLayout(central);
        layout->addWidget(m_sideBar);
        layout->addWidget(m_stack, 1);
        setCentralWidget(central);
        m_sideBar->addItem(QStringLiteral("Overview"));

        auto *scroll = new QScrollArea(m_stack);
        scroll->setWidgetResizable(true);
        m_overview = new QWidget(scroll);
        m_overviewLayout = new QVBoxLayout(m_overview);
        scroll->setWidget(m_overview);
        m_stack->addWidget(scroll);
        statusBar()->addPermanentWidget(new ShownMarker(QStringLiteral("Ready"), this));
        resize(1000, 700);
    }

    ~ShellWindow() override
    {
        const QList<Plugin *> plugins = m_plugins;
        m_plugins.clear();
        qDeleteAll(plugins);
    }

    void loadPlugins(const QString &directory)
    {
        qputenv("VANTRELINTERFACE_PLUGIN_PATH", QFile::encodeName(directory));
        qputenv("VANTRELINTERFACE_PLUGIN_PATH_ONLY", "1");
        QMap<QString, QString> damaged;
        const QList<ZoPluginMetaData> found = VantrelInterface::installedComponentPlugins(&damaged);
        for (const QString &message : std::as_const(damaged))
            std::fprintf(stderr, "bench_shell: %s\n", qPrintable(message));
        for (const ZoPluginMetaData &metaData : found) {
            const auto result = ZoPluginFactory::instantiatePlugin<Plugin>(metaData, this, { metaData.fileName() });
            if (!result.plugin) {
                std::fprintf(stderr, "bench_shell: %s\n", qPrintable(result.errorString));
                continue;
            }
            Plugin *plugin = result.plugin;
            m_plugins.append(plugin);
            m_sideBar->addItem(plugin->title());
            if (VantrelInterface::Summary *summary = plugin->createSummaryWidget(m_overview))
                m_overviewLayout->addWidget(summary);
        }
        m_overviewLayout->addStretch(1);
    }

    void showPlugin(Plugin *) override { }
    void selectPlugin(const QString &) override { }
    Plugin *currentPlugin() const override { return nullptr; }
    void pluginPartCreated(Plugin *, ZoParts::Part *) override { }

private:
    QListWidget *m_sideBar;
    QStackedWidget *m_stack;
    QWidget *m_overview = nullptr;
    QVBoxLayout *m_overviewLayout = nullptr;
    QList<Plugin *> m_plugins;
};
}

int main(int argc, char **argv)
{
    VantrelInterface::PimUniqueApplication app(argc, &argv);
    const QString name = qEnvironmentVariable("VANTREL_BENCH_APP", QStringLiteral("vantrel_bench_shell"));
    ZoAboutData about(name, name, QStringLiteral("1.0"));
    app.setAboutData(about);
    QCommandLineParser *parser = app.cmdArgs();
    const QCommandLineOption componentsOption(QStringLiteral("components"), QString(), QStringLiteral("dir"));
    const QCommandLineOption quitOption(QStringLiteral("quit-when-shown"));
    parser->addOption(componentsOption);
    parser->addOption(quitOption);
    parser->process(app);
    quitWhenShown = parser->isSet(quitOption);

    if (!VantrelInterface::PimUniqueApplication::start(QCoreApplication::arguments()))
        return 0;

    ShellWindow window;
    if (parser->isSet(componentsOption))
        window.loadPlugins(parser->value(componentsOption));
    VantrelInterface::UniqueAppHandler::setMainWidget(&window);
    window.show();
    const int result = app.exec();
    VantrelInterface::UniqueAppHandler::setMainWidget(nullptr);
    return result;
}
