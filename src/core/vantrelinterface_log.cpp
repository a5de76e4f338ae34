// SPDX-License-Identifier: LGPL-2.1-or-later
#include "vantrelinterface_log.h"
#include "vantrelinterface_config.h"

// Defines the library's log category; its qCDebug lines stay silent until logging rules enable
// them.
Q_LOGGING_CATEGORY(VANTRELINTERFACE_LOG, VANTRELINTERFACE_ORGANISATION_PREFIX "pim.vantrelinterface", QtInfoMsg)
