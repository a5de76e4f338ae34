// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_DEMOLOCALE_H
#define VANTRELDEMO_DEMOLOCALE_H

#include "vantreldemo_shared_export.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QTime>

namespace VantrelDemo
{
/*!
 * \a time as \a locale writes a time of day, to the minute: "14:30",
 * "2:30 PM", "14.30". (The locale's short format without its seconds.)
 */
VANTRELDEMO_SHARED_EXPORT QString clockTime(const QTime &time, const QLocale &locale = QLocale());

/*!
 * \a day with its weekday and without the year, as \a locale writes a date:
 * "Mon, 2 Mar", "Mon, Mar 2", "Mo., 2. März", "3月2日月". (The locale's long
 * date format with the year left out and short names of days and months.)
 */
VANTRELDEMO_SHARED_EXPORT QString shortDay(const QDate &day, const QLocale &locale = QLocale());

/*! The format shortDay() writes a day of \a locale in. */
VANTRELDEMO_SHARED_EXPORT QString shortDayFormat(const QLocale &locale);
}

#endif
