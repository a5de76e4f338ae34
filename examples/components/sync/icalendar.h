// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_ICALENDAR_H
#define VANTRELDEMO_ICALENDAR_H

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace VantrelDemo::Sync
{
/*! What a component keeps on a calendar server: agenda entries as events, tasks as to-dos. */
enum class Kind { Events, Todos };

/*! "VEVENT" or "VTODO". */
QString componentName(Kind kind);

/*!
 * The item that the iCalendar text \a ics holds: {"id": UID, "date", "time",
 * "title", "zone", "start"} for an event, {"id", "title", "done"} for a to-do.
 * An empty object when \a ics holds no event (to-do) or cannot be read.
 *
 * An event's "date" and "time" are its first occurrence in the local time of
 * the moment it is read; "zone" (the TZID, "UTC", or empty for a floating or
 * all-day start) and "start" (the instant in UTC, or the wall time of a
 * floating or all-day start) say where it is, whatever the computer's zone.
 */
QJsonObject itemFromIcs(Kind kind, const QString &ics);

/*! Whether the events (or to-dos) \a a and \a b start at the same moment, read in whichever zone. */
bool sameStart(const QJsonObject &a, const QJsonObject &b);

/*! The server copy of an item with the changes made here, or why they cannot be written. */
struct Edit
{
    QString ics;
    /*! Why the change cannot be written, in words for the user; empty when it can. */
    QString error;
};

/*!
 * \a item as iCalendar text. When \a previous holds the item's copy as last
 * read, only what the user changed since \a base (the item as it was when
 * last the same as that copy) is written into it, line by line: every other
 * line stays byte for byte as the server sent it, also lines this program
 * cannot read. A changed start moves the event in its own time zone, and a
 * repeating event moves as a whole: its end, excluded and added dates, the
 * end of its rule and the dates its moved occurrences stand for. Without
 * \a base, what \a previous shows in local time now is taken as the base.
 * Without \a previous a new calendar object is made.
 */
Edit icsFromItem(Kind kind, const QJsonObject &item, const QString &previous, const QJsonObject &base = {});

/*! \a ics with every component's UID set to \a uid: a copy that can stand beside the original. */
QString withUid(const QString &ics, const QString &uid);

/*! What a calendar file (text/calendar) holds, split into the calendar objects a component keeps. */
struct CalendarFile
{
    /*! Whether the text is an iCalendar file: its first line is BEGIN:VCALENDAR. */
    bool isCalendar = false;
    /*!
     * One calendar object per UID of the kind asked for: the component and
     * its changed occurrences, the time zones they name and the calendar's
     * own properties (but METHOD, which a stored object does not carry),
     * every line as the file has it. A component without a UID gets one made
     * from its text, so that opening the file again finds it the same.
     */
    QStringList objects;
    /*! How many entries (UIDs) of the other kind the file holds: to-dos beside events, or events beside to-dos. */
    int others = 0;
};

/*! Splits the text of a calendar file into the events (or to-dos) it holds. */
CalendarFile splitCalendarFile(Kind kind, const QString &text);
}

#endif
