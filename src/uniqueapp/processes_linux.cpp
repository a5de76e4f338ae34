// SPDX-License-Identifier: LGPL-2.1-or-later
#include "processes.h"
#include "vantrelinterface_log.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <algorithm>

namespace
{
QString procPath(qint64 pid, const QString &entry = QString())
{
    QString path = QStringLiteral("/proc/") + QString::number(pid);
    if (!entry.isEmpty())
        path += QLatin1Char('/') + entry;
    return path;
}

// The file the process runs, resolved through /proc/<pid>/exe; empty when the
// process is gone or its executable cannot be read (kernel threads, processes
// of other users without the right to look at them).
QString executablePath(qint64 pid)
{
    return QFileInfo(procPath(pid, QStringLiteral("exe"))).symLinkTarget();
}
}

/*!
 * Lists, in ascending order, the processes of the calling user whose
 * executable file name (of /proc/<pid>/exe) equals \a processName. \a pids is
 * left untouched when the process list cannot be read at all.
 */
void VantrelInterface::getProcessesIdForName(const QString &processName, QList<int> &pids)
{
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QList<int> candidates;
    for (const QString &entry : entries) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (ok && pid > 0)
            candidates.append(pid);
    }
    // Not even our own process is listed: there is no process list to read.
    if (candidates.isEmpty())
        return;
    std::sort(candidates.begin(), candidates.end());

    pids.clear();
    // /proc/<pid> belongs to the effective user of the process. When our own
    // user cannot be read, every process with the name is taken.
    const uint ownUser = QFileInfo(QStringLiteral("/proc/self")).ownerId();
    const bool ownUserKnown = ownUser != uint(-2);
    for (const int pid : std::as_const(candidates)) {
        const QString path = executablePath(pid);
        if (path.isEmpty() || QFileInfo(path).fileName() != processName)
            continue;
        if (ownUserKnown && QFileInfo(procPath(pid)).ownerId() != ownUser)
            continue;
        pids.append(pid);
        qCDebug(VANTRELINTERFACE_LOG) << "found PID: " << pid;
    }
}

/*!
 * Starts the executable of the first other process running \a executableName
 * again, without arguments: its own single-instance hand-over then raises the
 * running instance's main window, which also works where one process may not
 * raise another's window. Does nothing when no other process runs it.
 */
void VantrelInterface::activateWindowForProcess(const QString &executableName)
{
    QList<int> pids;
    getProcessesIdForName(executableName, pids);
    const qint64 ownPid = QCoreApplication::applicationPid();
    const auto other = std::find_if(pids.cbegin(), pids.cend(), [ownPid](int pid) { return pid != ownPid; });
    if (other == pids.cend())
        return;
    const int pid = *other;
    qCDebug(VANTRELINTERFACE_LOG) << "activateWindowForProcess(): PID to activate:" << pid;
    const QString path = executablePath(pid);
    if (path.isEmpty() || !QProcess::startDetached(path, QStringList()))
        qCWarning(VANTRELINTERFACE_LOG) << "Could not start" << path << "to activate process" << pid;
}
