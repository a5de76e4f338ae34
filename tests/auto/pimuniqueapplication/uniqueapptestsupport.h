// SPDX-License-Identifier: LGPL-2.1-or-later
// Shared by the single-instance tests: starting the helper program, reading its handshake and its log.
#ifndef UNIQUEAPPTESTSUPPORT_H
#define UNIQUEAPPTESTSUPPORT_H

#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtTest/QTest>

#include <memory>
#include <vector>

namespace UniqueAppTest
{
inline QString helperPath()
{
    return QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel_unique_helper");
}

inline QString prefix()
{
    return QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX);
}

inline QString serviceName(const QString &app)
{
    return prefix() + app;
}

inline QString objectPath(const QString &app)
{
    return QLatin1Char('/') + app + QLatin1String("_PimApplication");
}

inline QString interfaceName()
{
    return prefix() + QLatin1String("PIMUniqueApplication");
}

/*! An application name no other run uses: valid in bus names and object paths. */
inline QString uniqueAppName(const char *stem)
{
    static int counter = 0;
    return QString::fromLatin1(stem) + QLatin1Char('_') + QString::number(QCoreApplication::applicationPid())
        + QLatin1Char('_') + QString::number(++counter) + QLatin1Char('_')
        + QString::number(QRandomGenerator::global()->bounded(1 << 30));
}

/*! The processes a test started; all are killed when it goes. */
class Processes
{
public:
    ~Processes() { killAll(); }

    /*!
     * Starts the helper as application \a app with \a args in \a workingDirectory,
     * logging to \a log, with \a extra added to the environment (a value of
     * null QString removes the variable).
     */
    QProcess *start(const QString &app, const QString &log, const QStringList &args = {},
        const QString &workingDirectory = {}, const QList<QPair<QString, QString>> &extra = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VANTREL_HELPER_APP"), app);
        env.insert(QStringLiteral("VANTREL_HELPER_LOG"), log);
        for (const auto &pair : extra) {
            if (pair.second.isNull())
                env.remove(pair.first);
            else
                env.insert(pair.first, pair.second);
        }
        process->setProcessEnvironment(env);
        if (!workingDirectory.isEmpty())
            process->setWorkingDirectory(workingDirectory);
        process->setProgram(helperPath());
        process->setArguments(args);
        process->start();
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    void killAll()
    {
        for (const auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
        m_processes.clear();
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

/*!
 * Waits for the helper's one-line handshake and returns it ("instance <pid>"
 * or "handed-over <pid>"), or the empty string when the process ended or the
 * wait ran out; \a error then says why.
 */
inline QString handshake(QProcess *process, QString *error = nullptr)
{
    (void)QTest::qWaitFor(
        [process] { return process->canReadLine() || process->state() == QProcess::NotRunning; }, 30000);
    if (process->canReadLine())
        return QString::fromUtf8(process->readLine()).trimmed();
    if (error) {
        *error = QStringLiteral("no handshake; exit code %1, stderr: %2")
                     .arg(process->exitCode())
                     .arg(QString::fromUtf8(process->readAllStandardError()));
    }
    return QString();
}

/*! The helper's log, one object per line. */
inline QList<QJsonObject> readLog(const QString &path)
{
    QList<QJsonObject> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty())
            entries.append(QJsonDocument::fromJson(line).object());
    }
    return entries;
}

/*! The entries of \a log whose event is \a event. */
inline QList<QJsonObject> events(const QList<QJsonObject> &log, const QString &event)
{
    QList<QJsonObject> result;
    for (const QJsonObject &entry : log) {
        if (entry.value(QLatin1String("event")).toString() == event)
            result.append(entry);
    }
    return result;
}

/*!
 * Waits until the log at \a path holds at least \a count activate entries
 * and returns them all: the running program answers a hand-over first and
 * acts on it just after.
 */
inline QList<QJsonObject> waitForActivations(const QString &path, int count, int timeout = 15000)
{
    QList<QJsonObject> activations;
    (void)QTest::qWaitFor(
        [&] {
            activations = events(readLog(path), QStringLiteral("activate"));
            return activations.size() >= count;
        },
        timeout);
    return activations;
}

inline QStringList args(const QJsonObject &entry)
{
    QStringList list;
    const QJsonArray array = entry.value(QLatin1String("args")).toArray();
    for (const QJsonValue &value : array)
        list.append(value.toString());
    return list;
}

/*!
 * Sends \a message on \a connection without blocking this thread, so that the
 * receiver may live in this very process, and waits for the answer.
 */
inline QDBusMessage callAndWait(const QDBusConnection &connection, const QDBusMessage &message, int timeout = 30000)
{
    QDBusPendingCall call = connection.asyncCall(message, timeout);
    (void)QTest::qWaitFor([&call] { return call.isFinished(); }, timeout + 5000);
    return call.reply();
}
}

#endif
