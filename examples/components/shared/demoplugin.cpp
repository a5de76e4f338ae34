// SPDX-License-Identifier: LGPL-2.1-or-later
#include "demoplugin.h"
#include "closeprompt.h"
#include "componentpart.h"
#include "demolook.h"
#include "demopart.h"
#include "itemstore.h"
#include "openedfile.h"

#include <VantrelInterface/core.h>
#include <VantrelInterface/uniqueapphandler.h>
#include <VantrelInterface/uniqueappwatcher.h>

#include <Zo/zoaboutdata.h>
#include <Zo/zoparts_part.h>
#include <Zo/zopluginmetadata.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtWidgets/QStatusBar>

using namespace VantrelDemo;

namespace
{
VantrelInterface::Core *coreOf(QObject *parent)
{
    auto *core = qobject_cast<VantrelInterface::Core *>(parent);
    Q_ASSERT_X(core, "DemoPlugin", "a shell plug-in is made with the shell's window as parent");
    return core;
}

// The shell's side of a component's program: brings the shell to the front
// showing the component, then adds what the handed-over command line asks for
// to the part, and opens the files it names there. Answers non-zero when
// something could not be added, so that the program that handed over can say
// so; the part shows why.
class StandaloneHandler : public VantrelInterface::UniqueAppHandler
{
public:
    using AddOptions = std::function<void(QCommandLineParser *)>;
    using Requests = std::function<QStringList(const QCommandLineParser &)>;
    using Work = DemoPlugin::BackgroundWork;

    StandaloneHandler(VantrelInterface::Plugin *plugin, AddOptions addOptions, Requests requests, Work work)
        : UniqueAppHandler(plugin)
        , m_addOptions(std::move(addOptions))
        , m_requests(std::move(requests))
        , m_work(std::move(work))
    { }

    void addCommandLineOptions(QCommandLineParser *parser) override { m_addOptions(parser); }

    int activate(const QStringList &arguments, const QString &workingDirectory) override
    {
        // newInstance() has parsed the arguments already: read its parser.
        // A call from elsewhere parses here.
        QCommandLineParser own;
        const QCommandLineParser *parser = parsedArguments();
        if (!parser) {
            m_addOptions(&own);
            own.parse(arguments);
            parser = &own;
        }
        // Work in the background leaves the shell where it is.
        if (m_work) {
            if (const std::optional<int> answer = m_work(*parser))
                return *answer;
        }
        const QStringList texts = m_requests(*parser);
        const QStringList files = filePaths(parser->positionalArguments(), workingDirectory);
        // Raises the shell and shows the component, once for the whole request.
        const int result = UniqueAppHandler::activate(arguments, workingDirectory);
        // The sender is told whether what it could not add is kept.
        switch (handOver(componentPart(plugin()->part()), texts, files)) {
        case HandedOver::Saved:
            return result;
        case HandedOver::Kept:
            return DemoPlugin::addFailed;
        case HandedOver::Refused:
            return handOverRefused;
        }
        return handOverRefused;
    }

private:
    AddOptions m_addOptions;
    Requests m_requests;
    Work m_work;
};

class StandaloneHandlerFactory : public VantrelInterface::UniqueAppHandlerFactoryBase
{
public:
    StandaloneHandlerFactory(
        StandaloneHandler::AddOptions addOptions, StandaloneHandler::Requests requests, StandaloneHandler::Work work)
        : m_addOptions(std::move(addOptions))
        , m_requests(std::move(requests))
        , m_work(std::move(work))
    { }

    VantrelInterface::UniqueAppHandler *makeHandler(VantrelInterface::Plugin *plugin) override
    {
        return new StandaloneHandler(plugin, m_addOptions, m_requests, m_work);
    }

private:
    StandaloneHandler::AddOptions m_addOptions;
    StandaloneHandler::Requests m_requests;
    StandaloneHandler::Work m_work;
};
}

DemoPlugin::DemoPlugin(QObject *parent, const QVariantList &args, const char *appName)
    : Plugin(coreOf(parent), parent, ZoPluginMetaData(args.value(0).toString()), appName)
{ }

DemoPlugin::~DemoPlugin() = default;

ZoAboutData DemoPlugin::aboutData()
{
    ZoAboutData about(QString::fromLatin1(objectName().toLatin1()), title(), QStringLiteral("0.1"));
    about.setShortDescription(tr("a component of the Vantrel demo, in a plugin file of its own"));
    return about;
}

ZoParts::Part *DemoPlugin::buildPart()
{
    m_part = loadPart();
    return m_part;
}

bool DemoPlugin::queryClose() const
{
    return flushOrAskBeforeClosing(m_part.data(), core(), title());
}

void DemoPlugin::showAndStartNew()
{
    core()->selectPlugin(identifier());
    if (ComponentPart *part = componentPart(this->part()))
        part->startNewItem();
}

void DemoPlugin::syncThroughPart()
{
    // The part's own sync, so that one sync at a time runs on the store it shows.
    ComponentPart *component = componentPart(part());
    if (!component || !component->startSync(core()))
        core()->statusBar()->showMessage(
            tr("%1 could not be synced: the component could not be loaded.").arg(title()), 8000);
}

QAction *DemoPlugin::addNewAction(const QIcon &icon, const QString &text)
{
    auto *action = new QAction(icon, text, this);
    action->setObjectName(identifier() + QStringLiteral("_new"));
    connect(action, &QAction::triggered, this, &DemoPlugin::showAndStartNew);
    insertNewAction(action);
    return action;
}

QAction *DemoPlugin::addBackUpAction(const QString &text, const QString &storeKind)
{
    auto *action = new QAction(VantrelDemo::icon(QStringLiteral("view-refresh")), text, this);
    action->setObjectName(identifier() + QStringLiteral("_backup"));
    action->setProperty("backUp", true);
    connect(action, &QAction::triggered, this, [this, storeKind] {
        // The process's store of the kind, the one the summary and the part show.
        const QSharedPointer<ItemStore> store = ItemStore::forKind(storeKind);
        QString error;
        const QString copy = store->backUp(&error);
        const QString message = copy.isEmpty() ? tr("%1 could not be backed up: %2").arg(title(), error)
                                               : tr("%1 backed up to %2").arg(title(), QDir::toNativeSeparators(copy));
        core()->statusBar()->showMessage(message, 8000);
    });
    insertSyncAction(action);
    return action;
}

bool DemoPlugin::isRunningStandalone() const
{
    return m_watcher ? m_watcher->isRunningStandalone() : Plugin::isRunningStandalone();
}

void DemoPlugin::watchStandalone(const std::function<void(QCommandLineParser *parser)> &addOptions,
    const std::function<QStringList(const QCommandLineParser &parser)> &requests, const BackgroundWork &work)
{
    m_watcher = new VantrelInterface::UniqueAppWatcher(new StandaloneHandlerFactory(addOptions, requests, work), this);
}
