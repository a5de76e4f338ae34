// SPDX-License-Identifier: LGPL-2.1-or-later
// Starting the demo's programs from tests and asking them what they show.
#ifndef VANTRELDEMO_TEST_DEMOPROCESSES_H
#define VANTRELDEMO_TEST_DEMOPROCESSES_H

#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusReply>

#include <memory>
#include <vector>

namespace DemoTest
{
inline QString service(const QString &program)
{
    return QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX) + program;
}

/*! Calls \a method of the window interface of the program owning \a service. */
template<typename T> T ask(const QString &service, const QString &method, const QVariantList &arguments = {})
{
    QDBusInterface window(
        service, QStringLiteral("/MainWindow"), QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX "demo.MainWindow"));
    const QDBusReply<T> reply = window.callWithArgumentList(QDBus::Block, method, arguments);
    return reply.isValid() ? reply.value() : T();
}

/*!
 * The process id owning \a service on the session bus, 0 when none. On
 * Windows, whose programs reach the bus over TCP, the bus cannot tell it: the
 * owner's window says it.
 */
inline qint64 owner(const QString &service)
{
#ifdef Q_OS_WIN
    return ask<qlonglong>(service, QStringLiteral("processId"));
#else
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().interface()->servicePid(service);
    return reply.isValid() ? qint64(reply.value()) : 0;
#endif
}

/*! The demo programs a test started; whatever still runs at the end is killed. */
class Programs
{
public:
    ~Programs()
    {
        for (const auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    /*! Starts \a program of the build with \a arguments, in \a workingDirectory when one is given. */
    QProcess *start(const QString &program, const QStringList &arguments = {}, const QString &workingDirectory = {})
    {
        m_processes.push_back(std::make_unique<QProcess>());
        QProcess *process = m_processes.back().get();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setWorkingDirectory(workingDirectory);
        process->start(QStringLiteral(VANTREL_TEST_BIN_DIR "/") + program, arguments);
        return process;
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
}

#endif
