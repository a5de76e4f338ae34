// SPDX-License-Identifier: LGPL-2.1-or-later
#include "uniqueappwatcher.h"
#include "core/names_p.h"
#include "plugin.h"
#include "uniqueapphandler.h"
#include "vantrelinterface_log.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusReply>

#ifdef Q_OS_WIN
#include "processes.h"

#include <process.h>

#include <algorithm>
#endif

namespace VantrelInterface
{
class UniqueAppWatcherPrivate
{
public:
    UniqueAppWatcherPrivate(UniqueAppHandlerFactoryBase *factory, Plugin *plugin)
        : factory(factory)
        , plugin(plugin)
    {
    }
    ~UniqueAppWatcherPrivate() { delete factory; }

    UniqueAppHandlerFactoryBase *const factory;
    Plugin *const plugin;
    bool runningStandalone = false;
};
}

using namespace VantrelInterface;

UniqueAppWatcher::UniqueAppWatcher(UniqueAppHandlerFactoryBase *factory, Plugin *plugin)
    : QObject(plugin)
    , d(new UniqueAppWatcherPrivate(factory, plugin))
{
    Q_ASSERT(factory);
    Q_ASSERT(plugin);
    const QString service = Names::serviceName(plugin->objectName());
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *busInterface = bus.interface();

    // Follow the bus before asking it: a program that goes away between the
    // question and the subscription would otherwise never be noticed, and the
    // shell would not take its name. The subscription is dropped again below
    // unless the program is found running.
    if (busInterface)
        connect(busInterface, &QDBusConnectionInterface::serviceOwnerChanged, this,
                &UniqueAppWatcher::slotApplicationRemoved);

    if (busInterface) {
        const QDBusReply<bool> registered = busInterface->isServiceRegistered(service);
        d->runningStandalone = registered.isValid() && registered.value();
    }

#ifdef Q_OS_WIN
    if (d->runningStandalone) {
        // The process list names executables with their extension.
        QList<int> pids;
        getProcessesIdForName(plugin->objectName() + QLatin1String(".exe"), pids);
        const int ownPid = _getpid();
        d->runningStandalone = std::any_of(pids.cbegin(), pids.cend(), [ownPid](int pid) {
            return pid != ownPid;
        });
    }
#endif

    if (d->runningStandalone) {
        // A name held by this very process (say, a handler made before) is
        // not a standalone program.
        const QDBusReply<QString> owner = busInterface->serviceOwner(service);
        if ((owner.isValid() ? owner.value() : QString()) == bus.baseService())
            d->runningStandalone = false;
    }

    qCDebug(VANTRELINTERFACE_LOG) << " plugin->objectName()=" << plugin->objectName() << " running standalone:"
                                  << d->runningStandalone;

    if (!d->runningStandalone) {
        if (busInterface)
            disconnect(busInterface, &QDBusConnectionInterface::serviceOwnerChanged, this,
                       &UniqueAppWatcher::slotApplicationRemoved);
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
    if (name != Names::serviceName(d->plugin->objectName()))
        return;
    if (d->runningStandalone) {
        d->factory->makeHandler(d->plugin);
        d->runningStandalone = false;
    }
}
