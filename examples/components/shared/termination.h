// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_TERMINATION_H
#define VANTRELDEMO_TERMINATION_H

#include "vantreldemo_shared_export.h"

namespace VantrelDemo
{
/*!
 * Makes the process end its event loop, instead of dying at once, when it
 * is asked to end (SIGTERM, SIGHUP at the end of a session, SIGINT; on
 * Windows Ctrl+C and the other console events), so that
 * QCoreApplication::aboutToQuit() and the destructors save what is being
 * edited. Installed once per process, and only where nothing else handles
 * these signals; does nothing without an application object.
 */
VANTRELDEMO_SHARED_EXPORT void endGracefullyOnSignals();
}

#endif
