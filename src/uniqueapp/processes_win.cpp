// SPDX-License-Identifier: LGPL-2.1-or-later
#include "processes.h"
#include "winprocesses/processlookup_p.h"
#include "winprocesses/windowsplatform.h"

#include <QtCore/QCoreApplication>

// Forwards the process lookup and the window activation to ProcessesPrivate, supplying the
// platform object that its logic takes as a parameter.
void VantrelInterface::getProcessesIdForName(const QString &processName, QList<int> &pids)
{
    ProcessesPrivate::getProcessesIdForName(WinProcesses::windowsPlatform(), processName, pids);
}

void VantrelInterface::activateWindowForProcess(const QString &executableName)
{
    // This process's own id goes along so that the search skips it and picks another instance.
    ProcessesPrivate::activateWindowForProcess(
        WinProcesses::windowsPlatform(), executableName, QCoreApplication::applicationPid());
}
