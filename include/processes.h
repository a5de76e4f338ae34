// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_PROCESSES_H
#define VANTRELINTERFACE_PROCESSES_H

#include "vantrelinterface_export.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace VantrelInterface
{
/*!
 * Fills \a pids with the ids of the processes of the calling user whose
 * executable file name equals \a processName.
 */
VANTRELINTERFACE_EXPORT void getProcessesIdForName(const QString &processName, QList<int> &pids);

/*!
 * Brings to the front the first other process running \a executableName.
 */
VANTRELINTERFACE_EXPORT void activateWindowForProcess(const QString &executableName);
}

#endif
