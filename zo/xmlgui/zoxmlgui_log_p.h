// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOXMLGUI_LOG_P_H
#define ZOXMLGUI_LOG_P_H

#include <QtCore/QLoggingCategory>

// Declares the logging category that zoxmlguiclient.cpp defines and writes to.
Q_DECLARE_LOGGING_CATEGORY(ZOXMLGUI_LOG)

#endif
