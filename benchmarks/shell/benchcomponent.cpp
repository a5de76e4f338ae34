// SPDX-License-Identifier: LGPL-2.1-or-later
// The generated component of the start-up and idle figures: a shell plug-in
// made the way the demo's components are (identity, a "new" action, a
// watcher with its bus handler, a summary with the standard header), and
// nothing else. The driver gives each component a plugin file of its own
// name, a hard link to this one file: the code is loaded once, so what a
// component adds beyond it is the library's and the shell's per-component
// work. The file's base name is the component's application name, and, as
// the metadata names no id, its plug-in id.
#include <VantrelInterface/core.h>
#include <VantrelInterface/plugin.h>
#include <VantrelInterface/summary.h>
#include <VantrelInterface/uniqueapphandler.h>
#include <VantrelInterface/uniqueappwatcher.h>

#include <Zo/zopluginfactory.h>
#include <Zo/zopluginmetadata.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace
{
class BenchSummary : public VantrelInterface::Summary
{
    Q_OBJECT
public:
    BenchSummary(const QString &title, QWidget *parent)
        : Summary(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(createHeader(this, QStringLiteral("view-list-details"), title));
        layout->addWidget(new QLabel(tr("Nothing yet."), this));
    }
};

class BenchHandler : public VantrelInterface::UniqueAppHandler
{
public:
    using UniqueAppHandler::UniqueAppHandler;
    void addCommandLineOptions(QCommandLineParser *parser) override
    {
        parser->addOption(QCommandLineOption(QStringLiteral("new")));
    }
};

class BenchComponent : public VantrelInterface::Plugin
{
    Q_OBJECT
public:
    BenchComponent(QWidget *, QObject *parent, const QVariantList &args)
        : Plugin(qobject_cast<VantrelInterface::Core *>(parent), parent, ZoPluginMetaData(), appName(args).constData())
    {
        const QString name = objectName();
        setIdentifier(name);
        setTitle(name);
        setIcon(QStringLiteral("view-list-details"));
        setExecutableName(name);
        setPartLibraryName(name.toLatin1() + "_part");
        auto *action = new QAction(tr("New %1").arg(name), this);
        action->setObjectName(name + QStringLiteral("_new"));
        insertNewAction(action);
        m_watcher = new VantrelInterface::UniqueAppWatcher(
            new VantrelInterface::UniqueAppHandlerFactory<BenchHandler>(), this);
    }

    bool isRunningStandalone() const override { return m_watcher->isRunningStandalone(); }

    VantrelInterface::Summary *createSummaryWidget(QWidget *parent) override
    {
        return new BenchSummary(title(), parent);
    }

protected:
    ZoParts::Part *buildPart() override { return loadPart(); }

private:
    static QByteArray appName(const QVariantList &args)
    {
        return QFileInfo(args.value(0).toString()).completeBaseName().toLatin1();
    }

    VantrelInterface::UniqueAppWatcher *m_watcher = nullptr;
};
}

class BenchComponentFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "benchcomponent.json")
public:
    BenchComponentFactory() { registerPlugin<BenchComponent>(); }
};

#include "benchcomponent.moc"
