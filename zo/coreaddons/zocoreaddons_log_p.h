// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOCOREADDONS_LOG_P_H
#define ZOCOREADDONS_LOG_P_H

#include <QtCore/QLoggingCategory>

// Declares the log category that the module's sources write to.
Q_DECLARE_LOGGING_CATEGORY(ZOCOREADDONS_LOG)

#endif
