// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_LOG_H
#define VANTRELINTERFACE_LOG_H

#include "vantrelinterface_export.h"

#include <QtCore/QLoggingCategory>

/*!
 * \file vantrelinterface_log.h
 * \brief The library's logging category.
 */

/*!
 * Returns the library's logging category, the one every message of the
 * library goes to. Its name is the organisation prefix followed by
 * "pim.vantrelinterface" ("org.vantrel.pim.vantrelinterface" with the
 * default prefix). Debug messages, which trace requests, are off unless
 * logging rules turn them on, for example with
 * QT_LOGGING_RULES="org.vantrel.pim.vantrelinterface.debug=true"; warnings,
 * which mark failures, are on.
 *
 * The category is made on the first call and lives until the library is
 * unloaded. Components may log on it too, with qCDebug(VANTRELINTERFACE_LOG).
 */
VANTRELINTERFACE_EXPORT const QLoggingCategory &VANTRELINTERFACE_LOG();

#endif
