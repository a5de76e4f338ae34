// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zocoreaddons_log_p.h"

#include <VantrelInterface/vantrelinterface_config.h>

// Defines this library's logging category; by default, debug messages stay off.
Q_LOGGING_CATEGORY(ZOCOREADDONS_LOG, VANTRELINTERFACE_ORGANISATION_PREFIX "zo.coreaddons", QtInfoMsg)
