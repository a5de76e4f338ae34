// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_ICALENDAR_H
#define VANTRELDEMO_ICALENDAR_H

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace VantrelDemo::Sync
{
/*! What a component keeps on a calendar server: agenda entries as events, tasks as to-dos. */
enum class Kind { Events, Todos };

/*! "VEVENT" or "VTODO". */
QString componentName(Kind kind);

/*!
 * The item that the iCalendar text \a ics holds: {"id": UID, "date", "time",
 * "title"} for an event (its first occurrence, in local time), {"id",
 * "title", "done"} for a to-do. An empty object when \a ics holds no event
 * (to-do) or cannot be read.
 */
QJsonObject itemFromIcs(Kind kind, const QString &ics);

/*!
 * \a item as iCalendar text. When \a previous holds the item's copy as last
 * read, that copy is changed only where the item differs from it, so that
 * everything the item does not show (alarms, recurrence, attendees, other
 * properties) is kept as it was; otherwise a new calendar object is made.
 */
QString icsFromItem(Kind kind, const QJsonObject &item, const QString &previous);
}

#endif
