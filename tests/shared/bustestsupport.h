// SPDX-License-Identifier: LGPL-2.1-or-later
// What the bus tests watch on their private session bus: the calls each
// connection makes (through dbus-monitor), and a bus name the bus daemon
// could start a program for.
#ifndef BUSTESTSUPPORT_H
#define BUSTESTSUPPORT_H

#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtTest/QTest>

namespace BusTest
{
/*! One method call the bus carried. */
struct Call
{
    QString sender;
    QString destination;
    QString member;
};

/*!
 * Watches every method call on the session bus from construction until
 * calls() is asked, through dbus-monitor (a monitor connection of the bus
 * daemon). isWatching() tells whether it got going.
 */
class Monitor
{
public:
    Monitor()
    {
        m_process.start(QStringLiteral("dbus-monitor"), { QStringLiteral("--session") });
        // A monitor loses its unique name when it begins to watch.
        m_watching = QTest::qWaitFor(
                         [this] {
                             m_output += m_process.readAllStandardOutput();
                             return m_output.contains("member=NameLost") || m_process.state() == QProcess::NotRunning;
                         },
                         10000)
            && m_process.state() == QProcess::Running;
    }
    ~Monitor()
    {
        QDBusConnection::disconnectFromBus(markerConnection());
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    Q_DISABLE_COPY_MOVE(Monitor)

    bool isWatching() const { return m_watching; }

    /*! The calls seen so far, in the order the bus carried them. */
    QList<Call> calls()
    {
        // A call of our own connection to the bus daemon marks the end:
        // every message the bus carried before it has been written out once
        // it shows.
        // On a connection of its own, so that the marks are nobody's calls.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, markerConnection());
        const QString marker
            = QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX "test.monitor.end%1").arg(++m_markers);
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                     QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                     QStringLiteral("NameHasOwner"))
            << marker);
        (void)QTest::qWaitFor(
            [&] {
                m_output += m_process.readAllStandardOutput();
                return m_output.contains(marker.toUtf8());
            },
            10000);
        QList<Call> calls;
        for (const QByteArray &line : m_output.split('\n')) {
            if (!line.startsWith("method call "))
                continue;
            const auto field = [&line](const char *name) {
                const QByteArray key = QByteArray(name) + '=';
                const qsizetype from = line.indexOf(' ' + key);
                if (from < 0)
                    return QString();
                const qsizetype start = from + 1 + key.size();
                qsizetype end = line.indexOf(' ', start);
                if (end < 0)
                    end = line.size();
                QByteArray value = line.mid(start, end - start);
                if (value.endsWith(';'))
                    value.chop(1);
                return QString::fromUtf8(value);
            };
            calls.append({ field("sender"), field("destination"), field("member") });
        }
        return calls;
    }

    /*! The members \a sender called on the bus daemon itself. */
    QStringList askedOfTheBus(const QString &sender)
    {
        QStringList members;
        for (const Call &call : calls()) {
            if (call.sender == sender && call.destination == QLatin1String("org.freedesktop.DBus"))
                members.append(call.member);
        }
        return members;
    }

private:
    static QString markerConnection() { return QStringLiteral("bustest-monitor-marker"); }

    QProcess m_process;
    QByteArray m_output;
    bool m_watching = false;
    int m_markers = 0;
};

/*!
 * Makes \a service a name the bus daemon can start a program for, as a
 * desktop's D-Bus service file does: the program it would start only writes
 * a line into \a marker, which therefore exists once the bus started it.
 * Returns an empty string, or what went wrong. The service file lives in
 * $XDG_DATA_HOME, one of the session bus's service folders.
 */
inline QString makeActivatable(const QString &service, const QString &marker)
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/dbus-1/services");
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make ") + folder;
    QFile file(folder + QLatin1Char('/') + service + QLatin1String(".service"));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write("[D-BUS Service]\nName=" + service.toUtf8() + "\nExec=/bin/sh -c 'echo started >> \""
        + QFileInfo(marker).absoluteFilePath().toUtf8() + "\"'\n");
    file.close();
    // The daemon reads its service folders again when told.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")));
    return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorMessage();
}
}

#endif
