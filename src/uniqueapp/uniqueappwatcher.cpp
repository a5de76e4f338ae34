// SPDX-License-Identifier: LGPL-2.1-or-later
#include "uniqueappwatcher.h"
#include "busprotocol_p.h"
#include "plugin.h"
#include "uniqueapphandler.h"
#include "vantrelinterface_log.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusServiceWatcher>

#include <memory>

#ifdef Q_OS_WIN
#include "processes.h"

#include <process.h>

#include <algorithm>
// The Windows headers define "interface" as a keyword stand-in, which breaks QDBusConnection::interface().
#undef interface
#endif

namespace VantrelInterface
{
class UniqueAppWatcherPrivate
{
public:
    UniqueAppWatcherPrivate(UniqueAppHandlerFactoryBase *factory, Plugin *plugin)
        : factory(factory)
        , plugin(plugin)
    { }

    const std::unique_ptr<UniqueAppHandlerFactoryBase> factory;
    Plugin *const plugin;
    bool runningStandalone = false;
    /*! Reports the owner changes of the watched name while the program is taken to run. */
    QDBusServiceWatcher *ownerWatcher = nullptr;
};
}

using namespace VantrelInterface;

UniqueAppWatcher::UniqueAppWatcher(UniqueAppHandlerFactoryBase *factory, Plugin *plugin)
    : QObject(plugin)
    , d(new UniqueAppWatcherPrivate(factory, plugin))
{
    Q_ASSERT(factory);
    Q_ASSERT(plugin);
    const QString service = BusProtocol::serviceName(plugin->objectName());

    // Nobody holds the program's instance lock, so neither the program nor
    // a shell on its behalf runs: the handler takes the lock and the name at
    // once, without asking the bus whether the name has an owner first. Only
    // a process that keeps no lock can own the name then; the handler's
    // failed registration tells of it, and the watcher follows that process
    // as below.
    const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    if (HandOverProtocol::instanceLockState(
            runtimeFolder.isEmpty() ? nullptr : runtimeFolder.constData(), service.toStdString())
        == HandOverProtocol::LockState::Free) {
        UniqueAppHandler *handler = d->factory->makeHandler(plugin);
        if (!handler || handler->ownsName()) {
            qCDebug(VANTRELINTERFACE_LOG)
                << " plugin->objectName()=" << plugin->objectName() << " running standalone:" << false;
            return;
        }
        delete handler;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *busInterface = bus.interface();

    if (busInterface) {
        const QDBusReply<bool> registered = busInterface->isServiceRegistered(service);
        d->runningStandalone = registered.isValid() && registered.value();
    }

#ifdef Q_OS_WIN
    if (d->runningStandalone) {
        // The program is looked for by the file the plug-in declares for it
        // (vantrel-notes for the component vantrel_notes), or, without one,
        // by the application name it runs under. The process list names
        // executables with their extension.
        QString executable = plugin->executableName();
        if (executable.isEmpty())
            executable = plugin->objectName();
        if (!executable.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            executable += QLatin1String(".exe");
        QList<int> pids;
        getProcessesIdForName(executable, pids);
        const int ownPid = _getpid();
        d->runningStandalone = std::any_of(pids.cbegin(), pids.cend(), [ownPid](int pid) { return pid != ownPid; });
    }
#endif

    if (d->runningStandalone) {
        // Follow the name from here on, then ask who owns it. The question
        // reaches the bus after the subscription, so a program that went away
        // since the first question shows up as a name without owner instead of
        // a change that was never seen. A service watcher, rather than the bus
        // interface's deprecated serviceOwnerChanged, brings this process the
        // changes of this one name only; it is made only for a running
        // program, which keeps the shell's start-up to one question per
        // component that does not run.
        d->ownerWatcher = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(d->ownerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &UniqueAppWatcher::slotApplicationRemoved);

        const QDBusReply<QString> owner = busInterface->serviceOwner(service);
        if (!owner.isValid() && owner.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            // Gone before the subscription took effect.
            d->runningStandalone = false;
        } else if ((owner.isValid() ? owner.value() : QString()) == bus.baseService()) {
            // A name held by this very process (say, a handler made before)
            // is not a standalone program.
            d->runningStandalone = false;
        }
    }

    qCDebug(VANTRELINTERFACE_LOG) << " plugin->objectName()=" << plugin->objectName()
                                  << " running standalone:" << d->runningStandalone;

    if (!d->runningStandalone) {
        delete d->ownerWatcher;
        d->ownerWatcher = nullptr;
        d->factory->makeHandler(plugin);
    }
}

UniqueAppWatcher::~UniqueAppWatcher() = default;

bool UniqueAppWatcher::isRunningStandalone() const
{
    return d->runningStandalone;
}

void UniqueAppWatcher::slotApplicationRemoved(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    if (oldOwner.isEmpty() || !newOwner.isEmpty())
        return;
    if (name != BusProtocol::serviceName(d->plugin->objectName()))
        return;
    if (d->runningStandalone) {
        d->factory->makeHandler(d->plugin);
        d->runningStandalone = false;
    }
}
