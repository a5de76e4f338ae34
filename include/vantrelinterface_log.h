// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_LOG_H
#define VANTRELINTERFACE_LOG_H

#include "vantrelinterface_export.h"

#include <QtCore/QLoggingCategory>

/*!
 * The library's logging category, named after the organisation prefix
 * followed by "pim.vantrelinterface". Debug messages are off unless logging
 * rules turn them on; warnings are on.
 */
VANTRELINTERFACE_EXPORT const QLoggingCategory &VANTRELINTERFACE_LOG();

#endif
