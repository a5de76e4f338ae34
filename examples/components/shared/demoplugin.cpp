// SPDX-License-Identifier: LGPL-2.1-or-later
#include "demoplugin.h"
#include "demolook.h"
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
#include <QtWidgets/QMessageBox>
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
// to the part. Answers non-zero when something could not be added, so that
// the program that handed over can say so.
class StandaloneHandler : public VantrelInterface::UniqueAppHandler
{
public:
    using AddOptions = std::function<void(QCommandLineParser *)>;
    using Requests = std::function<QStringList(const QCommandLineParser &)>;
    using Work = DemoPlugin::BackgroundWork;

    StandaloneHandler(VantrelInterface::Plugin *plugin, AddOptions addOptions, Requests requests, QByteArray addMethod,
        QByteArray openMethod, Work work)
        : UniqueAppHandler(plugin)
        , m_addOptions(std::move(addOptions))
        , m_requests(std::move(requests))
        , m_addMethod(std::move(addMethod))
        , m_openMethod(std::move(openMethod))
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
        const QStringList files
            = m_openMethod.isEmpty() ? QStringList() : filePaths(parser->positionalArguments(), workingDirectory);
        // Raises the shell and shows the component, once for the whole request.
        const int result = UniqueAppHandler::activate(arguments, workingDirectory);
        ZoParts::Part *part = plugin()->part();
        int failed = 0;
        for (const QString &text : texts) {
            QString id;
            if (!part
                || !QMetaObject::invokeMethod(part, m_addMethod.constData(), Qt::DirectConnection,
                    Q_RETURN_ARG(QString, id), Q_ARG(QString, text))
                || id.isEmpty())
                ++failed;
        }
        if (!files.isEmpty()) {
            bool opened = false;
            if (!part
                || !QMetaObject::invokeMethod(part, m_openMethod.constData(), Qt::DirectConnection,
                    Q_RETURN_ARG(bool, opened), Q_ARG(QStringList, files))
                || !opened)
                ++failed;
        }
        return failed > 0 ? DemoPlugin::addFailed : result;
    }

private:
    AddOptions m_addOptions;
    Requests m_requests;
    QByteArray m_addMethod;
    QByteArray m_openMethod;
    Work m_work;
};

class StandaloneHandlerFactory : public VantrelInterface::UniqueAppHandlerFactoryBase
{
public:
    StandaloneHandlerFactory(StandaloneHandler::AddOptions addOptions, StandaloneHandler::Requests requests,
        QByteArray addMethod, QByteArray openMethod, StandaloneHandler::Work work)
        : m_addOptions(std::move(addOptions))
        , m_requests(std::move(requests))
        , m_addMethod(std::move(addMethod))
        , m_openMethod(std::move(openMethod))
        , m_work(std::move(work))
    { }

    VantrelInterface::UniqueAppHandler *makeHandler(VantrelInterface::Plugin *plugin) override
    {
        return new StandaloneHandler(plugin, m_addOptions, m_requests, m_addMethod, m_openMethod, m_work);
    }

private:
    StandaloneHandler::AddOptions m_addOptions;
    StandaloneHandler::Requests m_requests;
    QByteArray m_addMethod;
    QByteArray m_openMethod;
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
    ZoParts::Part *part = m_part.data();
    if (!part || part->metaObject()->indexOfMethod("flush()") < 0)
        return true;
    bool saved = true;
    QMetaObject::invokeMethod(part, "flush", Qt::DirectConnection, Q_RETURN_ARG(bool, saved));
    if (saved)
        return true;
    QString problem;
    QMetaObject::invokeMethod(part, "problem", Qt::DirectConnection, Q_RETURN_ARG(QString, problem));
    return QMessageBox::warning(core(), title(),
               tr("Your latest changes in %1 could not be saved:\n%2\n\nClose anyway?").arg(title(), problem),
               QMessageBox::Close | QMessageBox::Cancel)
        == QMessageBox::Close;
}

bool DemoPlugin::showAndCall(const char *method, const QVariant &argument)
{
    core()->selectPlugin(identifier());
    ZoParts::Part *part = this->part();
    if (!part)
        return false;
    if (!argument.isValid())
        return QMetaObject::invokeMethod(part, method, Qt::DirectConnection);
    QString result;
    return QMetaObject::invokeMethod(
        part, method, Qt::DirectConnection, Q_RETURN_ARG(QString, result), Q_ARG(QString, argument.toString()));
}

QAction *DemoPlugin::addNewAction(const QIcon &icon, const QString &text, const char *method)
{
    auto *action = new QAction(icon, text, this);
    action->setObjectName(identifier() + QStringLiteral("_new"));
    const QByteArray name(method);
    connect(action, &QAction::triggered, this, [this, name] { showAndCall(name.constData()); });
    insertNewAction(action);
    return action;
}

QAction *DemoPlugin::addBackUpAction(const QString &text, const QString &storeKind)
{
    auto *action = new QAction(VantrelDemo::icon(QStringLiteral("view-refresh")), text, this);
    action->setObjectName(identifier() + QStringLiteral("_backup"));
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
    const std::function<QStringList(const QCommandLineParser &parser)> &requests, const char *addMethod,
    const char *openMethod, const BackgroundWork &work)
{
    m_watcher = new VantrelInterface::UniqueAppWatcher(
        new StandaloneHandlerFactory(addOptions, requests, QByteArray(addMethod), QByteArray(openMethod), work), this);
}
