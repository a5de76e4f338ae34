// SPDX-License-Identifier: LGPL-2.1-or-later
#include "busprotocol_p.h"
#include "vantrelinterface_log.h"

#include <Zo/zowindowsystem.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <utility>

#ifdef VANTRELINTERFACE_HAVE_LIBDBUS
#include <dbus/dbus.h>
#endif

namespace VantrelInterface::BusProtocol
{
bool usesActivationToken()
{
    return !ZoWindowSystem::isPlatformX11() && ZoWindowSystem::isPlatformWayland();
}

QString text(const char *english, const QStringList &arguments)
{
    const QString translated = QCoreApplication::translate("PimUniqueApplication", english);
    const auto argument = [&arguments](qsizetype i) { return arguments.value(i).toStdString(); };
    // As many as any text has.
    return QString::fromStdString(
        HandOverProtocol::format(translated.toStdString(), { argument(0), argument(1), argument(2) }));
}

bool handOverTooLarge(const QByteArray &startupId, const QStringList &arguments, const QString &workingDirectory)
{
    qsizetype total = startupId.size() + workingDirectory.size();
    for (const QString &argument : arguments) {
        total += qMax<qsizetype>(argument.size(), 1);
        if (total > maxHandOverCharacters)
            return true;
    }
    return total > maxHandOverCharacters;
}

void refuseTooLarge(const QDBusMessage &call, const QString &receiver)
{
    qCWarning(VANTRELINTERFACE_LOG) << "newInstance(): refused a hand-over to" << receiver << "from" << call.service()
                                    << "larger than" << maxHandOverCharacters << "characters";
    QDBusConnection::sessionBus().send(call.createErrorReply(QDBusError::LimitsExceeded,
        QCoreApplication::translate(
            "BusProtocol", "The request is larger than any command line can be (%1 characters at most).")
            .arg(maxHandOverCharacters)));
}

namespace
{
    /*! The names that lose their owner on the bus, for those CallerWatch follows. */
    class Departures : public QObject
    {
        Q_OBJECT

    public:
        static Departures &instance()
        {
            // Never destroyed: it would go after the bus connection it follows.
            static Departures *const departures = new Departures;
            return *departures;
        }

        void follow(const QDBusConnection &bus)
        {
            if (m_following)
                return;
            // Only losses (an empty new owner), so that names being taken do not
            // wake the process. The match rule is sent without waiting for it to
            // be confirmed; the bus daemon applies it before any later message
            // of this connection, such as the request for a name.
            // QDBusConnection::connect() takes the slot by its name.
            QDBusConnection connection = bus;
            m_following = connection.connect(QStringLiteral("org.freedesktop.DBus"),
                QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                QStringLiteral("NameOwnerChanged"), { QString(), QString(), QLatin1String("") }, QStringLiteral("sss"),
                this, SLOT(nameOwnerChanged(QString, QString, QString)));
        }

        QHash<QString, int> followed; // callers and how many of their hand-overs wait
        QSet<QString> gone; // followed callers that have left

    public Q_SLOTS:
        void nameOwnerChanged(const QString &name, const QString &, const QString &newOwner)
        {
            if (newOwner.isEmpty() && followed.contains(name))
                gone.insert(name);
        }

    private:
        bool m_following = false;
    };
}

CallerWatch::CallerWatch(const QString &caller)
    : m_caller(caller)
{
    Departures &departures = Departures::instance();
    departures.follow(QDBusConnection::sessionBus());
    ++departures.followed[m_caller];
}

CallerWatch::~CallerWatch()
{
    Departures &departures = Departures::instance();
    const auto it = departures.followed.find(m_caller);
    if (it != departures.followed.end() && --it.value() <= 0) {
        departures.followed.erase(it);
        departures.gone.remove(m_caller);
    }
}

bool CallerWatch::gone() const
{
    return Departures::instance().gone.contains(m_caller);
}

void followDepartures(const QDBusConnection &bus)
{
    Departures::instance().follow(bus);
}

bool InstanceLock::take(const QString &service)
{
    if (m_fd < 0) {
        const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
        m_fd = HandOverProtocol::takeInstanceLock(
            folder.isEmpty() ? nullptr : folder.constData(), service.toStdString());
    }
    return m_fd >= 0;
}

void InstanceLock::release()
{
    HandOverProtocol::releaseInstanceLock(std::exchange(m_fd, -1));
}

void keepReading(const QDBusConnection &bus)
{
#ifdef VANTRELINTERFACE_HAVE_LIBDBUS
    // libdbus stops reading a connection's socket while the messages it has
    // received and not yet freed add up to more than a limit (63 MiB by
    // default), and starts again when enough of them are freed. Qt reads the
    // socket in its own bus thread but frees a method call in the thread of
    // the object that handled it, here the GUI thread; Qt 6.4 then fails to
    // re-enable the socket notifier from that thread ("Socket notifiers
    // cannot be enabled or disabled from another thread"), and the
    // connection is never read again: one call of that size from any peer
    // would cut the process off the bus for good. The limit is raised so far
    // that it is never reached in practice: no single message can exceed
    // 128 MiB (the protocol's maximum), so it would take eight of them at
    // once, all unhandled. newInstance() refuses every hand-over larger than
    // a command line, so such a call costs a moment of memory, not the bus.
    static constexpr long maxReceived = 1024L * 1024L * 1024L;
    if (auto *connection = static_cast<DBusConnection *>(bus.internalPointer()))
        dbus_connection_set_max_received_size(connection, maxReceived);
#else
    Q_UNUSED(bus)
#endif
}
}

#include "busprotocol.moc"
