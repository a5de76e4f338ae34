// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_WINPROCESSES_PROCESSLOOKUP_P_H
#define VANTRELINTERFACE_WINPROCESSES_PROCESSLOOKUP_P_H

#include "snapshotwalk.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace VantrelInterface
{
namespace ProcessesPrivate
{
    /*!
     * The Qt face of the Windows lookup on \a platform: replaces \a pids with the
     * matching processes of the calling user, or leaves it untouched when the
     * process list cannot be read, and traces each process found.
     */
    void getProcessesIdForName(WinProcesses::Platform &platform, const QString &processName, QList<int> &pids);

    /*!
     * Puts in the foreground the first visible window of the first process other
     * than \a ownPid that runs \a executableName.
     */
    void activateWindowForProcess(WinProcesses::Platform &platform, const QString &executableName, qint64 ownPid);
}
}

#endif
