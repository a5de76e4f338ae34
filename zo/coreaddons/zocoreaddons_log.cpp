// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zocoreaddons_log_p.h"

// Defines the module's log category; debug messages are off by default.
Q_LOGGING_CATEGORY(ZOCOREADDONS_LOG, VANTREL_ORGANISATION_PREFIX "zo.coreaddons", QtInfoMsg)
