// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_CLOSEPROMPT_H
#define VANTRELDEMO_CLOSEPROMPT_H

#include "vantreldemo_shared_export.h"

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QObject;
class QWidget;
QT_END_NAMESPACE

namespace VantrelDemo
{
/*!
 * Saves what \a part holds before its window closes (the program's window,
 * or the shell's with the part in it). When that fails the user is asked,
 * over \a window, with the reason: Save Again tries once more (and asks
 * again if it still fails), Close Anyway closes, and Cancel (or Escape)
 * keeps the window open. Returns whether the window may close: true at once
 * for a part that saved, and for a null part or one without ComponentPart,
 * which holds nothing to save. \a title names the component for people.
 */
VANTRELDEMO_SHARED_EXPORT bool flushOrAskBeforeClosing(QObject *part, QWidget *window, const QString &title);
}

#endif
