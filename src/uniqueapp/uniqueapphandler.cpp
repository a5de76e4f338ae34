// SPDX-License-Identifier: LGPL-2.1-or-later
#include "uniqueapphandler.h"
#include "busprotocol_p.h"
#include "core.h"
#include "freedesktopapplication_p.h"
#include "plugin.h"
#include "vantrelinterface_log.h"

#include <Zo/zowindowsystem.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtWidgets/QWidget>

#include <memory>

namespace VantrelInterface
{
class UniqueAppHandlerPrivate
{
public:
    /*! Sets the token, parses \a args and calls activate(); returns its result, or -1 when they do not parse. */
    int carryOut(UniqueAppHandler *handler, const QByteArray &startupId, const QStringList &args,
        const QString &workingDirectory);

    Plugin *plugin = nullptr;
    /*! The bus name taken at construction, given up by the destructor. */
    QString serviceName;
    /*! The parser of the hand-over that activate() is running for, if any. */
    const QCommandLineParser *parsedArguments = nullptr;
    /*! Held on the program's behalf while this handler owns its name. */
    BusProtocol::InstanceLock instanceLock;
    /*! Whether the name was registered at construction. */
    bool ownsName = false;
};
}

using namespace VantrelInterface;

namespace
{
// The shell's main window, shared by every handler of the process. Guarded,
// so that a window destroyed without being unset is never raised.
QPointer<QWidget> &sharedMainWidget()
{
    static QPointer<QWidget> widget;
    return widget;
}
}

UniqueAppHandler::UniqueAppHandler(Plugin *plugin)
    : QObject(plugin)
    , d(new UniqueAppHandlerPrivate)
{
    Q_ASSERT(plugin);
    qCDebug(VANTRELINTERFACE_LOG) << "plugin->objectName():" << plugin->objectName();
    d->plugin = plugin;

    const QString name = plugin->objectName();
    d->serviceName = BusProtocol::serviceName(name);
    QDBusConnection bus = QDBusConnection::sessionBus();
    BusProtocol::keepReading(bus);
    // While the shell owns the program's name it holds the program's
    // instance lock, so that a start of the program knows somebody runs.
    d->instanceLock.take(d->serviceName);
    // Hand-overs may arrive from here on; from starts that gave up, they are dropped.
    BusProtocol::followDepartures(bus);
    d->ownsName = bus.registerService(d->serviceName);
    if (!d->ownsName)
        d->instanceLock.release();
    // Neither slot is marked scriptable: export both kinds.
    bus.registerObject(BusProtocol::objectPath(name), this,
        QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportNonScriptableSlots);
    // Desktop launchers of the component's program reach the shell the same way.
    FreedesktopApplication::serve(this, name);
}

UniqueAppHandler::~UniqueAppHandler()
{
    // The name read at construction: by now the plug-in may be half destroyed.
    // The lock goes with the private object, once the name is free: a start
    // that finds the lock free must find the name free too.
    QDBusConnection::sessionBus().unregisterService(d->serviceName);
}

int UniqueAppHandler::newInstance(const QByteArray &startupId, const QStringList &args, const QString &workingDirectory)
{
    if (!calledFromDBus())
        return d->carryOut(this, startupId, args, workingDirectory);

    // The name was taken while the lock was still held (by the program
    // whose end made the shell take over, say): it is free by now.
    if (d->ownsName && !d->instanceLock.isHeld())
        d->instanceLock.take(d->serviceName);
    setDelayedReply(true);
    const QDBusMessage call = message();
    if (BusProtocol::handOverTooLarge(startupId, args, workingDirectory)) {
        BusProtocol::refuseTooLarge(call, d->plugin->objectName());
        return -1;
    }
    // Carried out from the event loop, right after: by then the departure of
    // a start that gave up waiting before the call was read has arrived too.
    const auto watch = std::make_shared<const BusProtocol::CallerWatch>(call.service());
    QMetaObject::invokeMethod(
        this,
        [this, call, watch, startupId, args, workingDirectory] {
            if (watch->gone()) {
                qCWarning(VANTRELINTERFACE_LOG) << "newInstance(): dropped a start of" << d->plugin->objectName()
                                                << "that stopped waiting for the answer";
                return;
            }
            const int result = d->carryOut(this, startupId, args, workingDirectory);
            QDBusConnection::sessionBus().send(call.createReply(result));
        },
        Qt::QueuedConnection);
    return -1;
}

int UniqueAppHandlerPrivate::carryOut(
    UniqueAppHandler *handler, const QByteArray &startupId, const QStringList &args, const QString &workingDirectory)
{
    if (BusProtocol::usesActivationToken())
        ZoWindowSystem::setCurrentXdgActivationToken(QString::fromUtf8(startupId));

    // parse(), not process(): the arguments come from another process, and
    // an unknown option, --help or --version must not end the shell.
    QCommandLineParser parser;
    handler->addCommandLineOptions(&parser);
    if (!parser.parse(args)) {
        qCWarning(VANTRELINTERFACE_LOG) << "newInstance(): rejected the arguments handed over to"
                                        << plugin->objectName() << ":" << parser.errorText();
        return -1;
    }
    parsedArguments = &parser;
    const auto forget = qScopeGuard([this] { parsedArguments = nullptr; });
    return handler->activate(args, workingDirectory);
}

bool UniqueAppHandler::ownsName() const
{
    return d->ownsName;
}

const QCommandLineParser *UniqueAppHandler::parsedArguments() const
{
    return d->parsedArguments;
}

bool UniqueAppHandler::load()
{
    d->plugin->part();
    return true;
}

int UniqueAppHandler::activate(const QStringList &arguments, const QString &workingDirectory)
{
    Q_UNUSED(arguments)
    Q_UNUSED(workingDirectory)
    if (QWidget *widget = sharedMainWidget()) {
        widget->show();
        ZoWindowSystem::activateWindow(widget->windowHandle(), 0);
    }
    d->plugin->core()->showPlugin(d->plugin);
    return 0;
}

Plugin *UniqueAppHandler::plugin() const
{
    return d->plugin;
}

QWidget *UniqueAppHandler::mainWidget()
{
    return sharedMainWidget();
}

void UniqueAppHandler::setMainWidget(QWidget *widget)
{
    sharedMainWidget() = widget;
}

UniqueAppHandlerFactoryBase::~UniqueAppHandlerFactoryBase() = default;
