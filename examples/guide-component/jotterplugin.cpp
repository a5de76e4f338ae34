// SPDX-License-Identifier: LGPL-2.1-or-later
//! [plugin-includes]
// The shell's plug-in for Jotter: names the component, gets its part from the
// part plugin file, hides the part's Keep Above action from the shell's tool
// bar, shows a summary on the overview page and takes guide_jotter's bus name
// while that program does not run.
#include "jotterinterface.h"
#include "jotteroptions.h"

#include <VantrelInterface/Core>
#include <VantrelInterface/Plugin>
#include <VantrelInterface/Summary>
#include <VantrelInterface/UniqueAppHandler>
#include <VantrelInterface/UniqueAppWatcher>

#include <Zo/ZoPluginFactory>
#include <Zo/ZoPluginMetaData>
#include <ZoParts/Part>

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
//! [plugin-includes]

//! [handler]
// Stands in for guide_jotter on the bus while Jotter runs inside the shell.
class JotterHandler : public VantrelInterface::UniqueAppHandler
{
public:
    explicit JotterHandler(VantrelInterface::Plugin *plugin)
        : UniqueAppHandler(plugin)
    { }

    // The handler parses a handed-over command line with the program's options.
    void addCommandLineOptions(QCommandLineParser *parser) override { Jotter::addOptions(parser); }

    // A start of guide_jotter: the default raises the shell and shows Jotter;
    // then the jots given on the command line are added.
    int activate(const QStringList &arguments, const QString &workingDirectory) override
    {
        const int result = UniqueAppHandler::activate(arguments, workingDirectory);
        QCommandLineParser parser;
        Jotter::addOptions(&parser);
        parser.parse(arguments);
        const QStringList texts = parser.values(Jotter::jotOption());
        if (auto *jotter = qobject_cast<Jotter::PartInterface *>(plugin()->part())) {
            for (const QString &text : texts)
                jotter->addJot(text);
        }
        return result;
    }
};
//! [handler]

//! [plugin]
class JotterPlugin : public VantrelInterface::Plugin
{
    Q_OBJECT
public:
    // The shell makes the plug-in from its plugin file, with the shell's
    // window as parent and the plugin file's name as first argument.
    JotterPlugin(QWidget *, QObject *parent, const QVariantList &args)
        : Plugin(qobject_cast<VantrelInterface::Core *>(parent), parent, ZoPluginMetaData(args.value(0).toString()),
            Jotter::applicationName)
    {
        Jotter::loadTranslations(); // before the first text
        setIdentifier(QStringLiteral("jotter"));
        setTitle(tr("Jotter"));
        setIcon(QStringLiteral("accessories-text-editor"));
        setExecutableName(QStringLiteral("guide_jotter"));
        setPartLibraryName("guide_jotter_part");

        auto *newJot = new QAction(QIcon::fromTheme(QStringLiteral("document-new")), tr("New &Jot"), this);
        connect(newJot, &QAction::triggered, this, [this] { core()->selectPlugin(identifier()); });
        insertNewAction(newJot);

        // Makes the handler at once unless guide_jotter runs, and when it ends.
        m_watcher = new VantrelInterface::UniqueAppWatcher(
            new VantrelInterface::UniqueAppHandlerFactory<JotterHandler>(), this);
    }

    // The part if the shell has asked for it, without creating it.
    ZoParts::Part *existingPart() const { return m_part; }

    bool isRunningStandalone() const override { return m_watcher->isRunningStandalone(); }

    // Pinning the shell's one window from a component would surprise people.
    QStringList invisibleToolbarActions() const override { return { QStringLiteral("jotter_keep_above") }; }

    VantrelInterface::Summary *createSummaryWidget(QWidget *parent) override;

protected:
    // Called by part() when the shell first needs the part.
    ZoParts::Part *buildPart() override
    {
        m_part = loadPart(); // the host window loads "guide_jotter_part"
        return m_part;
    }

private:
    VantrelInterface::UniqueAppWatcher *m_watcher;
    QPointer<ZoParts::Part> m_part;
};
//! [plugin]

//! [summary]
// Jotter on the shell's overview page: the standard header and the latest jots.
class JotterSummary : public VantrelInterface::Summary
{
    Q_OBJECT
public:
    JotterSummary(JotterPlugin *plugin, QWidget *parent)
        : Summary(parent)
        , m_plugin(plugin)
        , m_text(new QLabel(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(createHeader(this, plugin->icon(), plugin->title()));
        layout->addWidget(m_text);
        updateSummary(true);
    }

    // The shell calls this when it shows the overview page.
    void updateSummary(bool) override
    {
        ZoParts::Part *part = m_plugin ? m_plugin->existingPart() : nullptr;
        const auto *jotter = qobject_cast<Jotter::PartInterface *>(part);
        const QStringList jots = jotter ? jotter->jots() : QStringList();
        m_text->setText(jots.isEmpty() ? tr("No jots yet.") : jots.mid(0, 3).join(QLatin1Char('\n')));
    }

private:
    QPointer<JotterPlugin> m_plugin;
    QLabel *m_text;
};

VantrelInterface::Summary *JotterPlugin::createSummaryWidget(QWidget *parent)
{
    return new JotterSummary(this, parent);
}
//! [summary]

//! [plugin-factory]
class JotterPluginFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "jotterplugin.json")
public:
    JotterPluginFactory() { registerPlugin<JotterPlugin>(); }
};

#include "jotterplugin.moc"
//! [plugin-factory]
