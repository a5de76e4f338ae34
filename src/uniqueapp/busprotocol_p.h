// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_BUSPROTOCOL_P_H
#define VANTRELINTERFACE_BUSPROTOCOL_P_H

// The single-instance protocol on the session bus, shared by the program's
// side (PimUniqueApplication), the shell's side (UniqueAppHandler,
// UniqueAppWatcher) and the plug-in's own bus name: every name, path and
// bound both sides must agree on is built here, in Qt's types, from the
// rules the launcher shares (handoverprotocol.h).

#include "handoverprotocol.h"
#include "vantrelinterface_config.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QDBusConnection;
class QDBusMessage;
QT_END_NAMESPACE

namespace VantrelInterface::BusProtocol
{
/*! The organisation prefix, ending in a dot. */
inline QString organisationPrefix()
{
    return QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX);
}

/*! The bus name of a program or a component: the prefix and the application name. */
inline QString serviceName(const QString &applicationName)
{
    return organisationPrefix() + applicationName;
}

/*!
 * The bus name a plug-in takes for itself: the prefix, its object name read
 * as Latin-1, ".unique-" and this process's id, so that every shell process
 * has its own.
 */
inline QString pluginUniqueName(const QString &objectName)
{
    return organisationPrefix() + QString::fromLatin1(objectName.toLatin1()) + QLatin1String(".unique-")
        + QString::number(QCoreApplication::applicationPid(), 10);
}

/*!
 * \a text as one object path element: every character such an element
 * cannot hold (HandOverProtocol::isPathElementUnit()) is written as an
 * underscore.
 */
inline QString toPathElement(QString text)
{
    for (QChar &c : text) {
        if (!HandOverProtocol::isPathElementUnit(c.unicode()))
            c = QLatin1Char('_');
    }
    return text;
}

/*! The object path of the single-instance interface: HandOverProtocol::objectPath(). */
inline QString objectPath(const QString &applicationName)
{
    return QLatin1Char('/') + toPathElement(applicationName + QLatin1String(HandOverProtocol::objectPathSuffix));
}

/*! The single-instance D-Bus interface. */
inline QString interfaceName()
{
    return QStringLiteral(VANTRELINTERFACE_DBUS_INTERFACE);
}

using HandOverProtocol::busNoticeDelay;
using HandOverProtocol::outcomeWait;

/*! Where a start asks how its request ended: see HandOverProtocol::outcomeMethod. */
inline QString outcomePath(const QString &applicationName)
{
    return objectPath(applicationName) + QLatin1String(HandOverProtocol::outcomePathSuffix);
}
inline QString outcomeMethod()
{
    return QLatin1String(HandOverProtocol::outcomeMethod);
}

/*!
 * A text of HandOverProtocol::Text in the user's language, with \a arguments
 * filled in as the launcher fills in the English one.
 */
QString text(const char *english, const QStringList &arguments);

/*!
 * Whether a hand-over carries the window-activation token: only on Wayland
 * (a session that also offers X11 activates through X11 instead).
 */
bool usesActivationToken();

/*!
 * The most characters a hand-over may carry, counting every argument, the
 * working directory and the token (an empty argument counts as one). A real
 * start cannot come near it: the kernel limits a whole command line with its
 * environment to a few MiB (ARG_MAX, 2 MiB here). Anything larger is not a
 * start of the program but a peer flooding the bus.
 */
constexpr qsizetype maxHandOverCharacters = 4 * 1024 * 1024;

/*! Whether a hand-over of these parts exceeds maxHandOverCharacters. */
bool handOverTooLarge(const QByteArray &startupId, const QStringList &arguments, const QString &workingDirectory);

/*!
 * Answers \a call with an error saying the hand-over is too large, and
 * writes a warning naming \a receiver.
 */
void refuseTooLarge(const QDBusMessage &call, const QString &receiver);

/*!
 * Whether the process that sent a hand-over has left the bus, asked when
 * the hand-over is about to be carried out. A start that waited too long
 * for its answer told its user that the request was not delivered and
 * ended; carrying it out afterwards would act on a request the user was told
 * had failed.
 *
 * Nothing is asked of the bus for it: this process follows the bus's
 * NameOwnerChanged signal for names that lose their owner (see
 * followDepartures()). A caller's departure reaches the connection after its
 * call, and both are handed to the receiving thread in that order, so a
 * hand-over carried out from the event loop after the call was read finds
 * the departure of a caller that left before it was read.
 */
class CallerWatch
{
public:
    /*! Follows \a caller, the unique name that sent a hand-over, from now on. */
    explicit CallerWatch(const QString &caller);
    ~CallerWatch();
    Q_DISABLE_COPY_MOVE(CallerWatch)

    /*! Whether the caller has left the bus since it was followed. */
    bool gone() const;

private:
    const QString m_caller;
};

/*!
 * Makes this process follow the departures CallerWatch reports, once per
 * process, from the thread of its first call. Called before the process
 * takes a name others hand over to; it costs no wait on the bus.
 */
void followDepartures(const QDBusConnection &bus);

/*!
 * Keeps \a bus reading its socket whatever the size of the messages peers
 * send. See the definition for why this is needed.
 */
void keepReading(const QDBusConnection &bus);

/*!
 * The instance lock of a program (HandOverProtocol explains it), held by
 * whoever owns the program's bus name for as long as it does. Released when
 * this object goes, or by the kernel when the process ends.
 */
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock() { release(); }
    Q_DISABLE_COPY_MOVE(InstanceLock)

    /*!
     * Takes the lock of \a service, in the folder $XDG_RUNTIME_DIR names;
     * returns whether this object holds it now. False when another process
     * holds it, and when there is no private runtime folder to keep it in.
     */
    bool take(const QString &service);
    /*! Gives the lock up, if held. */
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
}

/*!
 * The desktop's activation protocol, beside our own single-instance
 * interface: the names it fixes and the bounds we put on what a peer sends.
 */
namespace VantrelInterface::FreedesktopNames
{
/*! The interface that launchers, docks and file managers call. */
inline QString interfaceName()
{
    return QStringLiteral("org.freedesktop.Application");
}

/*! Platform data keys whose string value becomes the startup id, in order of preference. */
inline QString activationTokenKey()
{
    return QStringLiteral("activation-token");
}
inline QString desktopStartupIdKey()
{
    return QStringLiteral("desktop-startup-id");
}

/*! At most this many URIs in one Open call. */
constexpr int maxUris = 1024;
/*! At most this many characters in one URI. */
constexpr int maxUriLength = 16 * 1024;
/*! At most this many characters in all URIs of one Open call together. */
constexpr qsizetype maxUrisTotalLength = 1024 * 1024;
/*! At most this many bytes in a startup id. */
constexpr int maxStartupIdLength = 4096;
/*! At most this many characters in an action name. */
constexpr int maxActionNameLength = 255;
/*! At most this many characters in an action's string parameter. */
constexpr int maxActionParameterLength = 64 * 1024;

/*!
 * The object path at which a launcher looks for the interface of
 * \a serviceName: "/" and the bus name with each '.' written as '/' and
 * each other character an object path does not allow ('-', for one) as '_'
 * ("org.vantrel.vantrel_notes" serves at "/org/vantrel/vantrel_notes").
 */
inline QString objectPath(const QString &serviceName)
{
    QString path;
    const QStringList elements = serviceName.split(QLatin1Char('.'));
    for (const QString &element : elements)
        path += QLatin1Char('/') + BusProtocol::toPathElement(element);
    return path;
}
}

#endif
