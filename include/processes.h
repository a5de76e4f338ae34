// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_PROCESSES_H
#define VANTRELINTERFACE_PROCESSES_H

#include "vantrelinterface_export.h"

#include <QtCore/QList>
#include <QtCore/QString>

#ifdef Q_OS_WIN
#include <QtCore/qt_windows.h>
#endif

/*!
 * \file processes.h
 * \brief Process lookup by executable name and activation of another
 * instance of a program.
 *
 * Plugin::bringToForeground() uses activateWindowForProcess(); on Windows,
 * UniqueAppWatcher uses getProcessesIdForName() to confirm that a
 * component's standalone program runs.
 */

namespace VantrelInterface
{
/*!
 * Fills \a pids with the ids of the processes of the calling user whose
 * executable file name equals \a processName: on Windows the file name with
 * its extension, compared exactly, in the order of the system's process list;
 * elsewhere the file name of the process's executable, in ascending order.
 * Once the process list could be read, \a pids is cleared and filled with
 * the matches (none when no process matches); the caller's own process is
 * among them when it matches. \a pids is left as it was when the process
 * list cannot be read.
 */
VANTRELINTERFACE_EXPORT void getProcessesIdForName(const QString &processName, QList<int> &pids);

/*!
 * Brings to the front the first process other than the calling one that runs
 * \a executableName: on Windows its first visible top-level window is put in
 * the foreground; elsewhere its executable is started again, so that its own
 * single-instance hand-over raises its main window.
 */
VANTRELINTERFACE_EXPORT void activateWindowForProcess(const QString &executableName);
}

#ifdef Q_OS_WIN
/*!
 * The window-enumeration callback of activateWindowForProcess(): \a lParam
 * points to the search record, which holds the process id sought and receives
 * the window found. Returns FALSE once \a window is a visible window of that
 * process, TRUE otherwise.
 */
VANTRELINTERFACE_EXPORT BOOL CALLBACK EnumWindowsProc(HWND window, LPARAM lParam);

/*!
 * Returns a malloc() copy of the security identifier \a sid, or null when
 * \a sid is null or no memory is left. Release the copy with free().
 */
VANTRELINTERFACE_EXPORT void *copySid(void *sid);
#endif

#endif
