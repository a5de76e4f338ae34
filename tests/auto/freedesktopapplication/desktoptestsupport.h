// SPDX-License-Identifier: LGPL-2.1-or-later
// Shared by the desktop activation tests: calling org.freedesktop.Application with gdbus, as launchers do, and
// running a bus daemon of a test's own that starts programs from service files.
#ifndef DESKTOPTESTSUPPORT_H
#define DESKTOPTESTSUPPORT_H

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <csignal>
#include <memory>
#include <vector>

namespace DesktopTest
{
/*! The path launchers derive from a bus name, written out here rather than taken from the library. */
inline QString desktopPath(const QString &service)
{
    QString path = QLatin1Char('/') + service;
    path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

struct Reply
{
    bool ok = false;
    QString text;
};

/*! Calls org.freedesktop.Application.<method> on \a service through gdbus, as a launcher does. */
inline Reply gdbusCall(
    const QStringList &bus, const QString &service, const QString &method, const QStringList &arguments)
{
    QProcess gdbus;
    gdbus.start(QStringLiteral(VANTREL_TEST_GDBUS),
        QStringList { QStringLiteral("call") } + bus
            + QStringList { QStringLiteral("--dest"), service, QStringLiteral("--object-path"), desktopPath(service),
                QStringLiteral("--method"), QStringLiteral("org.freedesktop.Application.") + method }
            + arguments);
    Reply reply;
    if (!gdbus.waitForFinished(30000)) {
        gdbus.kill();
        gdbus.waitForFinished();
        reply.text = QStringLiteral("gdbus did not finish");
        return reply;
    }
    reply.ok = gdbus.exitStatus() == QProcess::NormalExit && gdbus.exitCode() == 0;
    reply.text = QString::fromUtf8(gdbus.readAllStandardOutput() + gdbus.readAllStandardError()).trimmed();
    return reply;
}

inline const QStringList sessionBus = { QStringLiteral("--session") };

/*! gdbus's text form of a list of strings. */
inline QString stringList(const QStringList &items)
{
    QStringList quoted;
    for (const QString &item : items)
        quoted.append(QLatin1Char('\'') + item + QLatin1Char('\''));
    return QLatin1Char('[') + quoted.join(QLatin1String(", ")) + QLatin1Char(']');
}

/*! The helpers and bus daemons a test started, and processes those started, all ended when it goes. */
class Started
{
public:
    ~Started()
    {
        for (const qint64 pid : pids)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        for (const auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
    }

    QProcess *start(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
        const QString &workingDirectory = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        if (!workingDirectory.isEmpty())
            process->setWorkingDirectory(workingDirectory);
        process->start(program, arguments);
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    /*! Processes started by others (a bus daemon) to kill too. */
    QList<qint64> pids;

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

/*! The first line \a process writes, or the empty string when it ends first. */
inline QString firstLine(QProcess *process)
{
    (void)QTest::qWaitFor(
        [process] { return process->canReadLine() || process->state() == QProcess::NotRunning; }, 30000);
    return process->canReadLine() ? QString::fromUtf8(process->readLine()).trimmed()
                                  : QString::fromUtf8(process->readAllStandardError());
}

/*!
 * Starts a session bus daemon of its own that starts programs from the
 * service files in \a services with \a environment added to its own,
 * writing its configuration into \a dir;
 * returns its address, empty when it did not start.
 */
inline QString startBus(Started &started, const QString &dir, const QString &services,
    const QList<QPair<QString, QString>> &environment = {})
{
    // A file of its own for each daemon: a running daemon may read its file again.
    static int daemons = 0;
    const QString config = dir + QStringLiteral("/bus-%1.conf").arg(++daemons);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig>\n"
                              "  <type>session</type>\n"
                              "  <listen>unix:tmpdir=/tmp</listen>\n"
                              "  <servicedir>%1</servicedir>\n"
                              "  <policy context=\"default\">\n"
                              "    <allow send_destination=\"*\"/>\n"
                              "    <allow receive_sender=\"*\"/>\n"
                              "    <allow own=\"*\"/>\n"
                              "  </policy>\n"
                              "</busconfig>\n")
                   .arg(services)
                   .toUtf8());
    file.close();
    // The programs it starts inherit its environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &variable : environment)
        env.insert(variable.first, variable.second);
    QProcess *daemon = started.start(QStringLiteral(VANTREL_TEST_DBUS_DAEMON),
        { QStringLiteral("--nofork"), QStringLiteral("--print-address"), QLatin1String("--config-file=") + config },
        env);
    const QString address = firstLine(daemon);
    return address.startsWith(QLatin1String("unix:")) ? address : QString();
}

}

#endif
