// SPDX-License-Identifier: LGPL-2.1-or-later
#include "processlookup_p.h"
#include "vantrelinterface_log.h"

#include <algorithm>

using namespace VantrelInterface;

void ProcessesPrivate::getProcessesIdForName(
    WinProcesses::Platform &platform, const QString &processName, QList<int> &pids)
{
    // QString and the system's wide strings are both UTF-16: compare the code
    // units as they are.
    const std::u16string_view name(
        reinterpret_cast<const char16_t *>(processName.utf16()), static_cast<std::size_t>(processName.size()));
    std::vector<std::uint32_t> found;
    if (!WinProcesses::findProcesses(platform, name, found))
        return;
    pids.clear();
    for (const std::uint32_t processId : found) {
        // The system's 32-bit ids are kept unchanged in the caller's ints.
        const int pid = static_cast<int>(processId);
        pids.append(pid);
        qCDebug(VANTRELINTERFACE_LOG) << "found PID: " << pid;
    }
}

void ProcessesPrivate::activateWindowForProcess(
    WinProcesses::Platform &platform, const QString &executableName, qint64 ownPid)
{
    QList<int> pids;
    getProcessesIdForName(platform, executableName, pids);
    const auto other = std::find_if(pids.cbegin(), pids.cend(), [ownPid](int pid) { return pid != ownPid; });
    if (other == pids.cend())
        return;
    qCDebug(VANTRELINTERFACE_LOG) << "activateWindowForProcess(): PID to activate:" << *other;
    // Only the first other process is tried, with or without a window.
    WinProcesses::activateProcessWindow(platform, static_cast<std::uint32_t>(*other));
}
